#include "Opstart.h"

#include "common/AlgemeneFuncties.h"
#include "platform/Omgeving.h"
#include "platform/Stations.h"

QString LeesTeOpenenSet(const QStringList& parameters)
{
    if (parameters.isEmpty())
        return {};
    QString parameter = parameters.first();
    if (parameter.isEmpty())
        return {};
    if (parameter.size() >= 2 && parameter.startsWith(QLatin1Char('"')) &&
        parameter.endsWith(QLatin1Char('"')))
        parameter = parameter.mid(1, parameter.size() - 2);
    if (!parameter.startsWith(QLatin1Char('/')))
        return {};
    return parameter.mid(1);
}

QString TijdelijkeBasis()
{
    QString basis = OmgevingsVariabele(QStringLiteral("TEMP"));
    if (basis.isEmpty())
        basis = OmgevingsVariabele(QStringLiteral("TMP"));
    if (!basis.isEmpty())
        basis = Platform::NaarIntern(basis);
    if (basis.isEmpty())
        basis = SpecialeMap(Platform::CSIDL_COMMON_APPDATA) + QStringLiteral("\\KVQ Halvik BV");
    if (!basis.endsWith(QLatin1Char('\\')))
        basis += QLatin1Char('\\');
    return basis;
}
