/*
 * Writes and reads the index of a back-up run, five text lines inside an encrypted ZIP entry.
 * BackUpInfoTekst and VulBackUpInfo are each other's counterpart and rely on the same line order,
 * so a change in one needs the same change in the other. Writing goes from the password
 * verification to the text and then into the archive. Reading goes from extraction through
 * TekstRegels to the checks that fill TBackUpInfo. Failures come back as false with a reason in
 * reden.
 */
#include "BackUpIndex.h"

#include "WachtwoordVerificatie.h"
#include "common/TInstellingen.h"
#include "platform/TekstCodering.h"
#include "platform/zip/TZipComponent.h"

#include <QLocale>

namespace {

const QString kCrLf = QStringLiteral("\r\n");

// Accepts only the 52 ASCII letters; QChar's own letter test would also take accented and
// non-Latin ones.
bool IsStationsLetter(QChar c)
{
    const char16_t u = c.unicode();
    return (u >= 'A' && u <= 'Z') || (u >= 'a' && u <= 'z');
}

// A root the restore side can turn into chain nodes and target folders: "X:\" followed by
// components that each end in a backslash and could not leave the folder they name.
bool RootPadGeldig(const QString& pad)
{
    // The length test comes first, because at(0) needs a character. "C:\" is the shortest path
    // that passes.
    if (pad.size() < 3 || !IsStationsLetter(pad.at(0)) || pad.mid(1, 2) != QLatin1String(":\\") ||
        !pad.endsWith(QLatin1Char('\\')))
        return false;
    const QStringList delen = pad.mid(3).split(QLatin1Char('\\'));
    // "C:\Data\Foto\" leaves "Data", "Foto" and an empty part after the last backslash, which the
    // loop bound skips. For "C:\" that empty part is the only one, so the loop does not run. An
    // empty part anywhere else means a double backslash and is refused.
    for (qsizetype i = 0; i + 1 < delen.size(); ++i) {
        const QString& d = delen.at(i);
        if (d.isEmpty() || d == QLatin1String(".") || d == QLatin1String("..") ||
            d.contains(QLatin1Char('/')) || d.contains(QLatin1Char(':')))
            return false;
    }
    return true;
}

// Line 4 from its second character: at most 254 characters, without surrounding blanks and
// control characters.
QString WachtwoordVeld(const QString& regel4)
{
    // Skips the "J" and cuts to length before trimming, so blanks count towards the 254.
    QString w = regel4.mid(1, 254);
    qsizetype begin = 0;
    qsizetype eind = w.size();
    // Everything up to and including the space counts as blank. Unlike trimmed(), this keeps
    // Unicode spaces such as the no-break space. A field of blanks only ends with begin equal to
    // eind and gives an empty text.
    while (begin < eind && w.at(begin).unicode() <= ' ')
        ++begin;
    while (eind > begin && w.at(eind - 1).unicode() <= ' ')
        --eind;
    return w.mid(begin, eind - begin);
}

} // namespace

QString StartTijdTekst(const QDateTime& tijd)
{
    return QLocale(QLocale::Dutch, QLocale::Netherlands)
        .toString(tijd, QStringLiteral("dddd d MMMM yyyy HH:mm"));
}

QByteArray BackUpInfoTekst(const TIndexGegevens& gegevens, const QString& verificatie)
{
    // The position is the meaning: VulBackUpInfo reads these lines by index. With several disks
    // the marker takes the place of the root path, which is then not stored.
    const QStringList regels{
        StartTijdTekst(gegevens.StartTijd),
        QString::number(gegevens.TotGrootte),
        gegevens.Gecomprimeerd ? QStringLiteral("J") : QStringLiteral("N"),
        gegevens.Beveilig ? QStringLiteral("J") + verificatie : QStringLiteral("N"),
        gegevens.MeerdereSchijven ? kSchijvenRegel : gegevens.RootPad,
    };
    // The closing line end is the single one TekstRegels takes off again, so five lines are read
    // back as five.
    return Platform::CodeerAnsi(regels.join(kCrLf) + kCrLf);
}

bool SchrijfBackUpInfo(const QString& archief, const TIndexGegevens& gegevens, QString& reden)
{
    reden.clear();
    QString verificatie;
    // Done before the archive is touched, so a failure here leaves an existing index as it was.
    // The index text receives the verification, not the password field itself.
    if (gegevens.Beveilig && !MaakWachtwoordVerificatie(gegevens.Wachtwoord, verificatie)) {
        reden = QStringLiteral("Het wachtwoord kon niet worden vastgelegd.");
        return false;
    }
    TZipComponent zip;
    zip.ZetAES(ArchiefVersleutelingAES());
    if (zip.AddStreamToFile(archief, kIndexItem, BackUpInfoTekst(gegevens, verificatie),
                            IndexArchiefWachtwoord()))
        return true;
    reden = zip.FoutMelding();
    return false;
}

QStringList TekstRegels(const QByteArray& bytes)
{
    QString tekst = Platform::DecodeerAnsi(bytes);
    // Pairs go first: replacing lone CRs earlier would turn "a CR LF b" into three lines with an
    // empty one in the middle.
    tekst.replace(kCrLf, QStringLiteral("\n"));
    tekst.replace(QLatin1Char('\r'), QLatin1Char('\n'));
    // Splitting an empty text would give one empty line instead of none.
    if (tekst.isEmpty())
        return {};
    // Takes off one line end only, so an empty last line in the text survives as a line.
    if (tekst.endsWith(QLatin1Char('\n')))
        tekst.chop(1);
    return tekst.split(QLatin1Char('\n'));
}

bool LeesIndexRegels(const QString& archief, QStringList& regels, QString& reden)
{
    // Cleared up front, so on failure the caller is left with no lines instead of old ones.
    regels.clear();
    reden.clear();
    TZipComponent zip;
    QByteArray data;
    if (!zip.ExtractFileToStream(archief, kIndexItem, IndexArchiefWachtwoord(), data)) {
        reden = zip.FoutMelding();
        return false;
    }
    regels = TekstRegels(data);
    return true;
}

bool VulBackUpInfo(const QStringList& regels, TBackUpInfo& info, QString& reden)
{
    reden.clear();
    // The count is tested before at(4), which needs a fifth line; the condition below relies on
    // the same order.
    const bool meerdere = regels.size() == 5 && regels.at(4) == kSchijvenRegel;
    if (regels.size() != 5 || (!meerdere && !RootPadGeldig(regels.at(4)))) {
        reden = kInfoBeschadigd;
        return false;
    }
    // The size is only shown: a line that is not a whole number of bytes counts as nothing.
    bool getal = false;
    const qint64 grootte = regels.at(1).toLongLong(&getal);
    // Filled apart and copied at the end, so info keeps its old content when the lines are
    // refused.
    TBackUpInfo nieuw;
    nieuw.BackupDatum = regels.at(0);
    // A negative number also becomes 0, so "-5" and "12,5" both read as nothing.
    nieuw.BackupGrootte = getal && grootte > 0 ? grootte : 0;
    // Only a capital J at the start means yes; anything else, an empty line included, means no.
    nieuw.Gecomprimeerd = regels.at(2).startsWith(QLatin1Char('J'));
    nieuw.HeeftWachtwoord = regels.at(3).startsWith(QLatin1Char('J'));
    if (nieuw.HeeftWachtwoord)
        nieuw.Wachtwoord = WachtwoordVeld(regels.at(3));
    nieuw.MultiDisk = meerdere;
    if (!meerdere)
        nieuw.Origineel = regels.at(4);
    info = nieuw;
    return true;
}

bool LeesBackupInfo(const QString& archief, TBackUpInfo& info, QString& reden)
{
    QStringList regels;
    if (!LeesIndexRegels(archief, regels, reden)) {
        // Replaces the ZIP component's message with one general text; callers that need the detail
        // use LeesIndexRegels.
        reden = kInfoOnleesbaar;
        return false;
    }
    return VulBackUpInfo(regels, info, reden);
}

bool WachtwoordRegelPast(const QString& regel4, const QString& wachtwoord)
{
    // Compares everything after the "J", without the trimming and the limit that WachtwoordVeld
    // applies.
    return regel4.startsWith(QLatin1Char('J')) && WachtwoordPast(regel4.mid(1), wachtwoord);
}

// Each element is one line of the report, and the empty string makes a blank line between the
// message and the warning.
QStringList AfbreekRegelsBackUpInfo()
{
    return {QStringLiteral(
                "Het back-up configuratiebestand kon niet worden weggeschreven. Maken back-up afgebroken."),
            QString(),
            QStringLiteral("WAARSCHUWING"),
            QStringLiteral("============"),
            QStringLiteral("Er is geen back-up gemaakt; bovendien kan de back-up die hier"),
            QStringLiteral("stond inmiddels deels zijn verwijderd!")};
}

// Here the back-up itself exists but cannot be restored, whereas AfbreekRegelsBackUpInfo reports
// that none was made.
QStringList AfbreekRegelsStructuur()
{
    return {QStringLiteral(
                "Het back-up structuurbestand kon niet worden weggeschreven. Maken back-up afgebroken."),
            QString(),
            QStringLiteral("WAARSCHUWING"),
            QStringLiteral("============"),
            QStringLiteral("Er is een back-up gemaakt; maar deze kan niet teruggezet worden door het"),
            QStringLiteral("ontbreken van het structuurbestand!")};
}
