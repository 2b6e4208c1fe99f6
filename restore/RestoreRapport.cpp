#include "RestoreRapport.h"

#include "TRestoreWerk.h"
#include "backup/BackUpRapport.h"

#include <QLocale>

namespace RestoreRapport {

namespace {

const QLocale& Nederlands()
{
    static const QLocale taal(QLocale::Dutch, QLocale::Netherlands);
    return taal;
}

} // namespace

QString Aantal(qint64 aantal)
{
    return Nederlands().toString(aantal);
}

double Voortgang(qint64 gGedaan, qint64 gTotaal)
{
    if (gTotaal <= 0)
        return 0.0;
    // A folder that could not be made counts all its stored files, ticked or not.
    return qBound(0.0, static_cast<double>(gGedaan) / static_cast<double>(gTotaal) * 100.0, 100.0);
}

double Voortgang(const TRestoreStand& stand)
{
    if (stand.GTotaal <= 0)
        return stand.Klaar ? 100.0 : 0.0;
    return Voortgang(stand.GGedaan + stand.GBinnen, stand.GTotaal);
}

// The bar, the estimate, the times and the sounds read as the backup panel's do.
QString VoortgangTekst(double voortgang)
{
    return BackUpRapport::VoortgangTekst(voortgang);
}

QDateTime GeschatEinde(const QDateTime& start, const QDateTime& nu, double voortgang)
{
    return BackUpRapport::GeschatEinde(start, nu, voortgang);
}

QDateTime GeschatEinde(const QDateTime& start, const QDateTime& nu, const TRestoreStand& stand)
{
    if (stand.GTotaal <= 0)
        return {};
    return GeschatEinde(start, nu, Voortgang(stand));
}

QString PanelTijd(const QDateTime& tijd)
{
    return BackUpRapport::PanelTijd(tijd);
}

QString GeluidNaam(int foutNiveau)
{
    // Read as an unsigned number: a negative level is the most serious one.
    return BackUpRapport::GeluidNaam(foutNiveau < 0 ? 20 : foutNiveau);
}

} // namespace RestoreRapport
