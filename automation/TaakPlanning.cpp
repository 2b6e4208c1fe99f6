/*
 * Turns a weekly backup of one set into a line of the user's crontab and finds it again by the
 * marker at its end. MaakTaak gathers program, arguments and environment, and CronRegel writes
 * them as one quoted line. ZetRegel and HaalWeg work on bytes in memory and leave other lines as
 * they are. Plan and Verwijder put such an edit between reading the whole list and writing it
 * back.
 */
#include "TaakPlanning.h"

#include "TTaakLijst.h"

#include "common/KVQVars.h"
#include "platform/Stations.h"

#include <QDir>
#include <QFileInfo>

#include <pwd.h>
#include <unistd.h>

namespace TaakPlanning {

namespace {

const QString kExtensie = QStringLiteral(".KVQBckSet");

// Cron turns an unescaped "%" into the end of the command; "\%" reaches the shell as "%".
QString CronTekst(const QString& tekst)
{
    QString uit;
    for (const QChar c : tekst) {
        if (c == QLatin1Char('%'))
            uit += QStringLiteral("\\%");
        else
            uit += c;
    }
    return uit;
}

QByteArray Merk(const QString& naam)
{
    // For the set "Mijn set" this gives " # KVQBackUp_Mijn_set". The shell takes a # after a space
    // as the start of a comment, so the marker never reaches the program.
    return QByteArrayLiteral(" # ") + CronTekst(naam).toUtf8();
}

// A job line (no comment, no blank line) that ends with the task's marker. The marker holds no
// space, so it cannot be the tail of another task's marker.
bool IsTaakRegel(const QByteArray& regel, const QByteArray& merk)
{
    qsizetype i = 0;
    while (i < regel.size() && (regel.at(i) == ' ' || regel.at(i) == '\t'))
        ++i;
    // A task line the user has commented out is therefore neither replaced nor removed.
    if (i == regel.size() || regel.at(i) == '#')
        return false;
    return regel.endsWith(merk);
}

} // namespace

QStringList SetNamen()
{
    const QDir map(Platform::NaarNatief(DataPad + QStringLiteral("\\BackUpSets")));
    QStringList namen;
    for (const QString& bestand :
         map.entryList({QLatin1Char('*') + kExtensie}, QDir::Files | QDir::Hidden | QDir::System,
                       QDir::Name | QDir::IgnoreCase))
        namen.append(bestand.left(bestand.size() - kExtensie.size()));
    return namen;
}

QString Gebruikersnaam()
{
    // The account's own name: crontab writes the crontab of that account, whatever LOGNAME says.
    if (const passwd* pw = ::getpwuid(::geteuid()); pw && pw->pw_name)
        return QString::fromLocal8Bit(pw->pw_name);
    // Without an account record the name is empty, and the form refuses an empty user name.
    return QString();
}

QString TaakNaam(const QString& set)
{
    // IsTaakRegel depends on this replacement: it keeps spaces out of the marker's name.
    QString naam = set;
    naam.replace(QLatin1Char(' '), QLatin1Char('_'));
    return QStringLiteral("KVQBackUp_") + naam;
}

bool Planbaar(const QString& set)
{
    for (const QChar c : set) {
        if (c.unicode() < 0x20 || c.unicode() == 0x7f || c.category() == QChar::Separator_Line ||
            c.category() == QChar::Separator_Paragraph)
            return false;
    }
    return !set.isEmpty();
}

TTaak MaakTaak(const QString& set, int dagMasker, const QTime& start)
{
    TTaak taak;
    taak.naam = TaakNaam(set);
    // The command line needs no display and makes no window: cron has neither.
    taak.programma = Platform::NaarNatief(PrgPad + QStringLiteral("\\kvq-backup"));
    taak.werkMap = Platform::NaarNatief(PrgPad);
    taak.argumenten = {QStringLiteral("backup"), set};
    taak.dagMasker = dagMasker;
    taak.start = start;
    // Cron knows nothing of the session: the run must find the same settings as this one.
    const QString vast = qEnvironmentVariable("KVQ_COMMON_APPDATA");
    // Made absolute because the job first changes to werkMap, where a relative path would point
    // somewhere else.
    if (!vast.isEmpty())
        taak.omgeving.append({QStringLiteral("KVQ_COMMON_APPDATA"), QFileInfo(vast).absoluteFilePath()});
    const QString xdg = qEnvironmentVariable("XDG_CONFIG_HOME");
    // A relative value is left out; the XDG standard has such paths ignored.
    if (!xdg.isEmpty() && QDir::isAbsolutePath(xdg))
        taak.omgeving.append({QStringLiteral("XDG_CONFIG_HOME"), xdg});
    return taak;
}

QString CronCitaat(const QString& tekst)
{
    QString uit = QStringLiteral("'");
    for (const QChar c : tekst) {
        if (c == QLatin1Char('\'')) {
            // Single quotes have no escape inside them, so the text closes them, adds an escaped
            // quote and opens them again: foto's becomes 'foto'\''s'.
            uit += QStringLiteral("'\\''");
        } else if (c == QLatin1Char('%')) {
            // A backslash of the text would take cron's escape for itself: the shell's empty
            // quotes keep them apart.
            if (uit.endsWith(QLatin1Char('\\')))
                uit += QStringLiteral("''");
            // The text a\% ends up as 'a\''\%'; cron makes that 'a\''%' and the shell reads a\%
            // again.
            uit += QStringLiteral("\\%");
        } else {
            uit += c;
        }
    }
    return uit + QLatin1Char('\'');
}

QString CronRegel(const TTaak& taak)
{
    QStringList dagen;
    // Bit n stands for cron's day n: a mask of 62 gives 1,2,3,4,5, Monday to Friday.
    for (int dag = 0; dag < 7; ++dag) {
        if (taak.dagMasker & (1 << dag))
            dagen.append(QString::number(dag));
    }
    QString opdracht;
    // With && the backup does not start when its folder cannot be entered.
    if (!taak.werkMap.isEmpty())
        opdracht += QStringLiteral("cd ") + CronCitaat(taak.werkMap) + QStringLiteral(" && ");
    // These stand after the cd and right before the program, so the shell sets them for the
    // program alone. The names go in unquoted, because a quoted name is no assignment.
    for (const auto& [naam, waarde] : taak.omgeving)
        opdracht += naam + QLatin1Char('=') + CronCitaat(waarde) + QLatin1Char(' ');
    opdracht += CronCitaat(taak.programma);
    for (const QString& argument : taak.argumenten)
        opdracht += QLatin1Char(' ') + CronCitaat(argument);
    // Cron wants the minute before the hour: 21:30 on Monday and Friday starts with "30 21 * *
    // 1,5".
    return QString::number(taak.start.minute()) + QLatin1Char(' ') + QString::number(taak.start.hour()) +
           QStringLiteral(" * * ") + dagen.join(QLatin1Char(',')) + QLatin1Char(' ') + opdracht +
           QString::fromUtf8(Merk(taak.naam));
}

QByteArray ZetRegel(const QByteArray& crontab, const QString& naam, const QByteArray& regel, bool& bestond)
{
    const QByteArray merk = Merk(naam);
    QList<QByteArray> regels = crontab.split('\n');
    bestond = false;
    // The first match is replaced where it stands and further matches are dropped. The index stays
    // put after a removal, as the next line has moved into its place.
    for (qsizetype i = 0; i < regels.size();) {
        if (!IsTaakRegel(regels.at(i), merk)) {
            ++i;
        } else if (!bestond) {
            regels[i++] = regel;
            bestond = true;
        } else {
            regels.removeAt(i);
        }
    }
    QByteArray uit = regels.join('\n');
    if (!bestond) {
        // Without this line end the new task would be glued to an unfinished last line; an empty
        // crontab needs none.
        if (!uit.isEmpty() && !uit.endsWith('\n'))
            uit += '\n';
        uit += regel;
    }
    // crontab refuses a last line without its line end.
    if (!uit.endsWith('\n'))
        uit += '\n';
    return uit;
}

QByteArray HaalWeg(const QByteArray& crontab, const QString& naam, bool& bestond)
{
    const QByteArray merk = Merk(naam);
    QList<QByteArray> regels = crontab.split('\n');
    const qsizetype voor = regels.size();
    regels.removeIf([&merk](const QByteArray& r) { return IsTaakRegel(r, merk); });
    bestond = regels.size() != voor;
    QByteArray uit = regels.join('\n');
    // When the task was the only line, the result stays empty and gets no loose line end.
    if (!uit.isEmpty() && !uit.endsWith('\n'))
        uit += '\n';
    return uit;
}

Uitslag Plan(const TTaak& taak, QString& fout)
{
    TTaakLijst lijst;
    QByteArray inhoud;
    // Going on after a failed read would write a list without the user's other lines.
    if (!lijst.Lees(inhoud)) {
        fout = lijst.Foutmelding;
        return Uitslag::Fout;
    }
    bool bestond = false;
    const QByteArray nieuw = ZetRegel(inhoud, taak.naam, CronRegel(taak).toUtf8(), bestond);
    if (!lijst.Schrijf(nieuw)) {
        fout = lijst.Foutmelding;
        return Uitslag::Fout;
    }
    return bestond ? Uitslag::Gewijzigd : Uitslag::Toegevoegd;
}

Uitslag Verwijder(const QString& naam, QString& fout)
{
    TTaakLijst lijst;
    QByteArray inhoud;
    if (!lijst.Lees(inhoud)) {
        fout = lijst.Foutmelding;
        return Uitslag::Fout;
    }
    bool bestond = false;
    const QByteArray nieuw = HaalWeg(inhoud, naam, bestond);
    // Nothing matched, so the crontab is not written at all.
    if (!bestond)
        return Uitslag::NietGepland;
    if (!lijst.Schrijf(nieuw)) {
        fout = lijst.Foutmelding;
        return Uitslag::Fout;
    }
    return Uitslag::Verwijderd;
}

} // namespace TaakPlanning
