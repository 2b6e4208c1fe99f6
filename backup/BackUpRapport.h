#pragma once

#include <QDateTime>
#include <QString>
#include <QStringList>

// The figures of the busy panel and the report of a backup run, as text. Numbers always carry the
// Dutch separators ("1.024,00 Kb"), whatever the system's locale is: the report is read beside
// reports of other machines.
namespace BackUpRapport {

// Units of the size texts: 0 Kb, 1 Mb, 2 Gb.
QString GrootteTekst(qint64 bytes, int deelStand);
// The unit that "Niet gedaan" chooses for itself each time.
int EigenDeelStand(qint64 bytes);
// "/ 1.234 bestand(en)"; empty while nothing was left undone.
QString BestandenTekst(qint64 aantal);
// Percentage saved, "##0.00 %"; nothing saved yet while nothing was done.
QString CompressieTekst(qint64 comprGrootte, qint64 alGedaan);
// Progress in percent; compressed runs cut it to a whole number. An empty selection counts as
// done rather than dividing by nothing.
double Voortgang(qint64 alGedaan, qint64 nietGedaan, qint64 totGrootte, bool gecomprimeerd);
// The text on the progress bar.
QString VoortgangTekst(double voortgang);
// The estimated end, invalid up to 5 percent (too early to say anything).
QDateTime GeschatEinde(const QDateTime& start, const QDateTime& nu, double voortgang);
// "dinsdag 10 april 2012 14:05:09".
QString PanelTijd(const QDateTime& tijd);

// A caption padded to 25 characters and ": ", so the values line up in a fixed-pitch font.
QString Label(const QString& kop);

// What the panel showed at the end of the run.
struct TPanelTeksten
{
    QString set;
    QString start;
    QString eind;
    QString totaal;
    QString gedaan;
    QString nietGedaan;
    QString fNietGedaan;
    QString backUpGrootte;
    QString compressie;
};

// Lines 1 to 10 of the report: set, times and figures, ending with an empty line.
QStringList Kop(const TPanelTeksten& panel);
// The sentence of an outcome by result level.
QString UitkomstZin(int foutNiveau);
// The sound of an outcome by result level.
QString GeluidNaam(int foutNiveau);
// The whole report of a finished run.
QStringList Rapport(const TPanelTeksten& panel, int foutNiveau, const QStringList& logEntries);
// The problem memo of a run refused before it started.
QStringList GeweigerdLog(const QStringList& logEntries);
// The line that tells that the report mail of an unattended run could not be sent, and why.
QString MailMislukt(const QString& reden);

} // namespace BackUpRapport
