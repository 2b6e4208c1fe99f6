#include "Opstart.h"

#include "common/AlgemeneFuncties.h"
#include "platform/Omgeving.h"
#include "platform/Stations.h"

#include <QFile>

#include <sys/stat.h>
#include <unistd.h>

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

bool LeesControle(QStringList& parameters)
{
    if (parameters.isEmpty() || parameters.first() != QLatin1String("--controleer"))
        return false;
    parameters.removeFirst();
    return true;
}

bool HeeftScherm()
{
    const QByteArray platform = qgetenv("QT_QPA_PLATFORM");
    if (!platform.isEmpty())
        return !platform.startsWith("offscreen") && !platform.startsWith("minimal");
    return !qEnvironmentVariableIsEmpty("DISPLAY") || !qEnvironmentVariableIsEmpty("WAYLAND_DISPLAY");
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

bool RuntimeMapGeldig(const QString& map)
{
    struct stat st
    {
    };
    if (map.isEmpty() || ::lstat(QFile::encodeName(map).constData(), &st) != 0)
        return false;
    return S_ISDIR(st.st_mode) && st.st_uid == ::geteuid() && (st.st_mode & 07777) == 0700;
}
