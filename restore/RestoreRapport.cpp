/*
 * Turns the figures and result level of a check or restore into the Dutch texts of the busy panel
 * and the written reports. The percentage, time and sound functions do little themselves: they
 * settle the cases peculiar to a restore, such as an empty selection or a negative level, and pass
 * the rest to RunTeksten. The report functions put a heading, aligned figures and the problem
 * lines in one list and close it with the verdict for the level. Nothing here keeps state, so the
 * calls may come in any order.
 */
#include "RestoreRapport.h"

#include "TRestoreStand.h"
#include "run/RunTeksten.h"

#include <QLocale>

#include <cstdio>

namespace RestoreRapport {

namespace {

using RunTeksten::Nederlands;

} // namespace

QString Aantal(qint64 aantal)
{
    return Nederlands().toString(aantal);
}

double Voortgang(qint64 gGedaan, qint64 gTotaal)
{
    // Catches the empty selection before the division. The conversion to double keeps the
    // fraction: 250 of 1000 bytes gives 25.0, where whole numbers would give 0. A count of 1100 of
    // 1000 would give 110 and is held at 100.
    if (gTotaal <= 0)
        return 0.0;
    // A folder that could not be made counts all its stored files, ticked or not.
    return qBound(0.0, static_cast<double>(gGedaan) / static_cast<double>(gTotaal) * 100.0, 100.0);
}

double Voortgang(const TRestoreStand& stand)
{
    if (stand.GTotaal <= 0)
        return stand.Klaar ? 100.0 : 0.0;
    // GBinnen is added to the finished bytes so the bar also moves within a file: 600 done and 150
    // in GBinnen, out of 1000, shows 75.
    return Voortgang(stand.GGedaan + stand.GBinnen, stand.GTotaal);
}

// The bar, the estimate, the times and the sounds read as the backup panel's do.
QString VoortgangTekst(double voortgang)
{
    return RunTeksten::VoortgangTekst(voortgang);
}

QDateTime GeschatEinde(const QDateTime& start, const QDateTime& nu, double voortgang)
{
    return RunTeksten::GeschatEinde(start, nu, voortgang);
}

QDateTime GeschatEinde(const QDateTime& start, const QDateTime& nu, const TRestoreStand& stand)
{
    // Needed because Voortgang gives 100 for an empty selection that has ended, which would pass
    // for a real measurement in the estimate.
    if (stand.GTotaal <= 0)
        return {};
    return GeschatEinde(start, nu, Voortgang(stand));
}

QString PanelTijd(const QDateTime& tijd)
{
    return RunTeksten::PanelTijd(tijd);
}

QString GeluidNaam(int foutNiveau)
{
    // Read as an unsigned number: a negative level is the most serious one.
    return RunTeksten::GeluidNaam(foutNiveau < 0 ? 20 : foutNiveau);
}

QString ControleUitslag(int foutNiveau, bool zonderLijst)
{
    // zonderLijst only changes the wording at level 0; from level 1 up the verdict is the same
    // with or without a run list.
    if (foutNiveau == 0 && zonderLijst)
        return QStringLiteral(
            "De back-up is in orde (zonder lijst van bestanden; alleen de archieven zijn gecontroleerd).");
    if (foutNiveau == 0)
        return QStringLiteral("De back-up is in orde.");
    // Entries nothing accounts for leave the backup itself whole.
    if (foutNiveau == 1)
        return QStringLiteral("De back-up is in orde, maar bevat bestanden die er niet bij horen.");
    return QStringLiteral("De back-up bevat problemen; niet alles kan worden teruggezet.");
}

QStringList ControleVerslag(const QString& setNaam, const QString& plaats, const QString& datum,
                            const TRestoreStand& stand, const QStringList& log, int foutNiveau,
                            bool zonderLijst)
{
    // The empty strings become blank lines in the report, and the labels are padded to one width
    // so the colons line up.
    QStringList regels{QStringLiteral("CONTROLE VAN DE BACK-UP"), QString()};
    if (!setNaam.isEmpty())
        regels << QStringLiteral("Back-up set              : ") + RunTeksten::Zichtbaar(setNaam);
    // An empty plaats stands for the server here, so a caller reporting on a local store has to
    // pass its folder.
    regels << QStringLiteral("Plaats van de back-up    : ") +
                  (plaats.isEmpty() ? QStringLiteral("FTP server van KVQ Halvik B.V.")
                                    : RunTeksten::Zichtbaar(plaats));
    // The date comes from the run index, which anyone who can write to the store can change.
    if (!datum.isEmpty())
        regels << QStringLiteral("Datum back-up            : ") + RunTeksten::Zichtbaar(datum);
    regels << QStringLiteral("Gecontroleerde bestanden : ") + Aantal(stand.FTotaal)
           << QStringLiteral("In orde                  : ") + Aantal(stand.FGedaan)
           << QStringLiteral("Met problemen            : ") + Aantal(stand.FNietGedaan) << QString();
    // Without problem lines the heading is dropped as well, and the verdict follows straight after
    // the figures.
    if (!log.isEmpty())
        regels << QStringLiteral("OVERZICHT VAN DE GEVONDEN PROBLEMEN") << QString() << log << QString();
    regels << ControleUitslag(foutNiveau, zonderLijst);
    return regels;
}

QStringList RestoreVerslag(const QString& plaats, const QString& datum, const QString& naar,
                           const TRestoreStand& stand, const QStringList& log, int foutNiveau)
{
    QStringList regels{QStringLiteral("TERUGZETTEN VAN DE BACK-UP"), QString()};
    regels << QStringLiteral("Plaats van de back-up    : ") +
                  (plaats.isEmpty() ? QStringLiteral("FTP server van KVQ Halvik B.V.") : plaats);
    if (!datum.isEmpty())
        regels << QStringLiteral("Datum back-up            : ") + datum;
    // The target line is left out when naar is empty, so a report without one names no target
    // folder.
    if (!naar.isEmpty())
        regels << QStringLiteral("Teruggezet naar          : ") + naar;
    regels << QStringLiteral("Te restoren bestanden    : ") + Aantal(stand.FTotaal)
           << QStringLiteral("Gerestored               : ") + Aantal(stand.FGedaan)
           << QStringLiteral("Niet gerestored          : ") + Aantal(stand.FNietGedaan) << QString();
    if (!log.isEmpty())
        regels << QStringLiteral("OVERZICHT VAN DE GEVONDEN PROBLEMEN") << QString() << log << QString();
    regels << RestoreUitslag(foutNiveau);
    return regels;
}

QStringList WeigeringsRegels(const QString& melding, bool controle)
{
    // Fixed order of three lines; controle only selects the last one.
    return {QStringLiteral("FOUT"), melding,
            controle ? QStringLiteral("De back-up kon niet worden gecontroleerd.")
                     : QStringLiteral("Er is niets teruggezet.")};
}

QStringList ControleGeweigerd(const QString& melding)
{
    return QStringList{QStringLiteral("CONTROLE VAN DE BACK-UP"), QString()} +
           WeigeringsRegels(melding, true);
}

QString RestoreUitslag(int foutNiveau)
{
    // The limits are tested from low to high and each includes its upper value: level 5 still
    // reads as small problems, 10 as partly restored, and 20 as a serious problem.
    if (foutNiveau == 0)
        return QStringLiteral("Alle geselecteerde bestanden zijn teruggezet.");
    if (foutNiveau <= 5)
        return QStringLiteral(
            "De bestanden zijn teruggezet, er zijn echter een paar kleine problemen opgetreden.");
    if (foutNiveau <= 10)
        return QStringLiteral("De bestanden zijn deels teruggezet, er zijn echter problemen opgetreden.");
    return QStringLiteral("Er is een ernstig probleem opgetreden bij het terugzetten.");
}

} // namespace RestoreRapport
