#include "RestoreRapport.h"

#include "TRestoreWerk.h"
#include "backup/BackUpRapport.h"

#include <QLocale>

#include <cstdio>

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

QString ControleUitslag(int foutNiveau)
{
    if (foutNiveau == 0)
        return QStringLiteral("De back-up is in orde.");
    // Entries nothing accounts for leave the backup itself whole.
    if (foutNiveau == 1)
        return QStringLiteral("De back-up is in orde, maar bevat bestanden die er niet bij horen.");
    return QStringLiteral("De back-up bevat problemen; niet alles kan worden teruggezet.");
}

QStringList ControleVerslag(const QString& setNaam, const QString& plaats, const QString& datum,
                            const TRestoreStand& stand, const QStringList& log, int foutNiveau)
{
    QStringList regels{QStringLiteral("CONTROLE VAN DE BACK-UP"), QString()};
    if (!setNaam.isEmpty())
        regels << QStringLiteral("Back-up set              : ") + setNaam;
    regels << QStringLiteral("Plaats van de back-up    : ") +
                  (plaats.isEmpty() ? QStringLiteral("FTP server van KVQ Halvik B.V.") : plaats);
    if (!datum.isEmpty())
        regels << QStringLiteral("Datum back-up            : ") + datum;
    regels << QStringLiteral("Gecontroleerde bestanden : ") + Aantal(stand.FTotaal)
           << QStringLiteral("In orde                  : ") + Aantal(stand.FGedaan)
           << QStringLiteral("Met problemen            : ") + Aantal(stand.FNietGedaan) << QString();
    if (!log.isEmpty())
        regels << QStringLiteral("OVERZICHT VAN DE GEVONDEN PROBLEMEN") << QString() << log << QString();
    regels << ControleUitslag(foutNiveau);
    return regels;
}

void SchrijfVerslag(const QStringList& regels)
{
    std::fputs((regels.join(QLatin1Char('\n')) + QLatin1Char('\n')).toUtf8().constData(), stdout);
    std::fflush(stdout);
}

} // namespace RestoreRapport
