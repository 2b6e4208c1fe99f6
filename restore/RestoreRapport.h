#pragma once

#include <QDateTime>
#include <QString>
#include <QStringList>

struct TRestoreStand;

// The texts of the restore busy panel. Numbers carry the Dutch separators whatever the system's
// locale is, as the backup panel's do.
namespace RestoreRapport {

// A file count with the thousands grouped ("1.234"; zero is "0").
QString Aantal(qint64 aantal);
// Bytes handled as a percentage of the bytes selected, at most 100; 0 while nothing is selected.
double Voortgang(qint64 gGedaan, qint64 gTotaal);
// The bar of a state: an empty selection shows 0 while the run lasts and 100 once it ended.
double Voortgang(const TRestoreStand& stand);
// The bar's text, a whole percentage ("8%").
QString VoortgangTekst(double voortgang);
// The estimated end above 5 percent; invalid up to it.
QDateTime GeschatEinde(const QDateTime& start, const QDateTime& nu, double voortgang);
// The same for a state: never for an empty selection, whose percentage says nothing.
QDateTime GeschatEinde(const QDateTime& start, const QDateTime& nu, const TRestoreStand& stand);
// "dinsdag 15 december 2026 08:39:25".
QString PanelTijd(const QDateTime& tijd);
// The sound of a run's result level, read as an unsigned number ("GESLAAGD", "FOUTKLEIN",
// "FOUTMATIG", "FOUTERNSTIG").
QString GeluidNaam(int foutNiveau);

// The report of a check run without a display: the set, the store (a folder, or the FTP server when
// plaats is empty), the backup's date, the figures, the problem lines and the verdict.
QStringList ControleVerslag(const QString& setNaam, const QString& plaats, const QString& datum,
                            const TRestoreStand& stand, const QStringList& log, int foutNiveau,
                            bool zonderLijst = false);
// The report of a restore nobody watches: the store (a folder, or the FTP server when plaats is
// empty), the backup's date, the target, the figures, the problem lines and the outcome.
QStringList RestoreVerslag(const QString& plaats, const QString& datum, const QString& naar,
                           const TRestoreStand& stand, const QStringList& log, int foutNiveau);
// The problem lines of a run refused before it began: "FOUT", the reason, and what did not happen.
QStringList WeigeringsRegels(const QString& melding, bool controle);
// The report of a check refused before its store was even opened (no such set, no credentials).
QStringList ControleGeweigerd(const QString& melding);
// The outcome of a restore by its result level.
QString RestoreUitslag(int foutNiveau);
// The verdict of a check as its panel and report say it. zonderLijst: the store had no run list,
// so a verdict of no problems says what it could not look at.
QString ControleUitslag(int foutNiveau, bool zonderLijst = false);

} // namespace RestoreRapport
