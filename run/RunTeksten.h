#pragma once

#include <QDateTime>
#include <QString>
#include <QStringList>

class QLocale;

// What the texts of a backup and a restore run share: the progress bar, the estimated end, the
// times and the sound of a result level. Numbers always carry the Dutch separators, whatever the
// system's locale is.
namespace RunTeksten {

const QLocale& Nederlands();
// The text on the progress bar, a whole percentage ("8%").
QString VoortgangTekst(double voortgang);
// The estimated end, invalid up to 5 percent (too early to say anything).
QDateTime GeschatEinde(const QDateTime& start, const QDateTime& nu, double voortgang);
// "dinsdag 10 april 2012 14:05:09".
QString PanelTijd(const QDateTime& tijd);
// The sound of an outcome by result level: "GESLAAGD", "FOUTKLEIN", "FOUTMATIG", "FOUTERNSTIG".
QString GeluidNaam(int foutNiveau);
// A report line with its control characters shown as \xNN (a name may hold a line break, an
// escape sequence or a NUL): one line stays one line on a terminal and in a mail.
QString Zichtbaar(const QString& regel);
QStringList Zichtbaar(const QStringList& regels);

} // namespace RunTeksten
