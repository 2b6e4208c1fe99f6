#include "RunTeksten.h"

#include <QLocale>

namespace RunTeksten {

const QLocale& Nederlands()
{
    static const QLocale taal(QLocale::Dutch, QLocale::Netherlands);
    return taal;
}

QString VoortgangTekst(double voortgang)
{
    return QString::asprintf("%.0f%%", voortgang);
}

QDateTime GeschatEinde(const QDateTime& start, const QDateTime& nu, double voortgang)
{
    if (!(voortgang > 5.0))
        return {};
    const double ms = static_cast<double>(start.msecsTo(nu)) * 100.0 / voortgang;
    return start.addMSecs(static_cast<qint64>(ms));
}

QString PanelTijd(const QDateTime& tijd)
{
    return Nederlands().toString(tijd, QStringLiteral("dddd d MMMM yyyy HH:mm:ss"));
}

QString GeluidNaam(int foutNiveau)
{
    if (foutNiveau <= 0)
        return QStringLiteral("GESLAAGD");
    if (foutNiveau <= 5)
        return QStringLiteral("FOUTKLEIN");
    if (foutNiveau <= 10)
        return QStringLiteral("FOUTMATIG");
    return QStringLiteral("FOUTERNSTIG");
}

} // namespace RunTeksten
