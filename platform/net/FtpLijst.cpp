/*
 * Turns what an FTP server sends, folder listings and MDTM replies, into values the program can
 * use, and makes names for temporary copies on that server. A listing is cut into lines; each is
 * decoded and goes to the MLSD reader, or to the Unix reader with the DOS reader as fallback. The
 * line readers fill an item in place and return false for a line to skip, so a refused item may be
 * half filled. An item that was read still has to pass the name check before it joins the result.
 */
#include "FtpLijst.h"

#include "platform/Bestanden.h"
#include "platform/TekstCodering.h"

#include <QRandomGenerator>

#include <QRegularExpression>
#include <QTimeZone>

namespace Platform {

namespace {

bool leesMlsdRegel(const QString& regel, FtpItem& item)
{
    // "fact=value;fact=value; name": facts hold no spaces, the name is all after the first space.
    const qsizetype spatie = regel.indexOf(QLatin1Char(' '));
    if (spatie < 0)
        return false;
    // Further spaces belong to the name: "type=file;size=5;  a b" gives " a b", with its leading
    // space.
    item.naam = regel.mid(spatie + 1);
    item.soort = FtpItem::Anders;
    item.grootte = 0;
    bool heeftSoort = false;
    const auto feiten = QStringView(regel).left(spatie).split(QLatin1Char(';'), Qt::SkipEmptyParts);
    for (const QStringView feit : feiten) {
        const qsizetype is = feit.indexOf(QLatin1Char('='));
        if (is < 0)
            continue;
        const QStringView sleutel = feit.left(is);
        const QStringView waarde = feit.mid(is + 1);
        if (sleutel.compare(QLatin1String("type"), Qt::CaseInsensitive) == 0) {
            heeftSoort = true;
            if (waarde.compare(QLatin1String("dir"), Qt::CaseInsensitive) == 0)
                item.soort = FtpItem::Map;
            else if (waarde.compare(QLatin1String("file"), Qt::CaseInsensitive) == 0)
                item.soort = FtpItem::Bestand;
            else if (waarde.compare(QLatin1String("cdir"), Qt::CaseInsensitive) == 0 ||
                     waarde.compare(QLatin1String("pdir"), Qt::CaseInsensitive) == 0)
                return false; // the folder itself or its parent, not an entry
        } else if (sleutel.compare(QLatin1String("size"), Qt::CaseInsensitive) == 0) {
            // The server's word: a size that is no whole number of bytes is no size at all.
            item.grootte = qMax<qint64>(0, waarde.toLongLong());
        }
    }
    // Facts may come in any order, so the size is dropped only after the loop:
    // "size=4096;type=dir; x" gives a folder of 0 bytes.
    if (item.soort != FtpItem::Bestand)
        item.grootte = 0;
    // A line without a type fact is refused, while one with an unknown type is kept as Anders.
    return heeftSoort;
}

bool leesUnixRegel(const QString& regel, FtpItem& item)
{
    // "drwxr-xr-x 2 owner group 4096 Jan  1 12:00 name"; the group may be missing, so the size
    // is found as the number right before the date.
    static const QRegularExpression unixRegel(
        QStringLiteral("^([-dlbcpsD])\\S{9}\\S*\\s+.*?(\\d+)\\s+[A-Za-z]{3}\\s+\\d{1,2}\\s+(?:\\d{1,2}:\\d{2}"
                       "|\\d{4})\\s(.*)$"));
    // The lazy middle part stops at the first digit of the size, so 1234 is not cut down to 4. One
    // blank is taken after the time or year, which leaves a name its own leading spaces.
    const QRegularExpressionMatch m = unixRegel.match(regel);
    if (!m.hasMatch())
        return false;
    const QChar soort = m.captured(1).at(0);
    item.naam = m.captured(3);
    item.grootte = 0;
    if (soort == QLatin1Char('d') || soort == QLatin1Char('D')) {
        item.soort = FtpItem::Map;
    } else if (soort == QLatin1Char('-')) {
        item.soort = FtpItem::Bestand;
        item.grootte = m.captured(2).toLongLong();
    } else {
        item.soort = FtpItem::Anders;
        if (soort == QLatin1Char('l')) {
            // A link reads "name -> target"; the cut at the first arrow leaves the link's own
            // name.
            const qsizetype pijl = item.naam.indexOf(QLatin1String(" -> "));
            if (pijl >= 0)
                item.naam.truncate(pijl);
        }
    }
    return true;
}

bool leesDosRegel(const QString& regel, FtpItem& item)
{
    // "01-16-20  03:32PM       <DIR>          name" or "01-16-2020  15:32   1234 name"
    static const QRegularExpression dos(QStringLiteral(
        "^\\d{2}-\\d{2}-\\d{2,4}\\s+\\d{1,2}:\\d{2}(?:\\s*[AaPp][Mm])?\\s+(<DIR>|\\d+)\\s+(.+)$"));
    // The first capture holds either <DIR> or the size, so it decides both the kind and the
    // length.
    const QRegularExpressionMatch m = dos.match(regel);
    if (!m.hasMatch())
        return false;
    item.naam = m.captured(2);
    if (m.captured(1) == QLatin1String("<DIR>")) {
        item.soort = FtpItem::Map;
        item.grootte = 0;
    } else {
        item.soort = FtpItem::Bestand;
        item.grootte = m.captured(1).toLongLong();
    }
    return true;
}

} // namespace

QDateTime LeesMdtmDatum(const QString& antwoordTekst)
{
    // Skips the reply code with its separator and drops a fraction: "213 20240131120000.5" gives
    // "20240131120000".
    const QString tekst = antwoordTekst.mid(4).trimmed().left(14);
    QDateTime tijd = QDateTime::fromString(tekst, QStringLiteral("yyyyMMddHHmmss"));
    // The digits were read as local time; setting the zone keeps them and changes only what they
    // mean, so the hours do not shift.
    if (tijd.isValid())
        tijd.setTimeZone(QTimeZone::utc());
    return tijd;
}

bool FtpNaamBruikbaar(const QString& naam)
{
    if (naam.isEmpty() || naam == QLatin1String(".") || naam == QLatin1String(".."))
        return false;
    for (const QChar c : naam) {
        // Separators would reach another folder; control characters (CR, LF) would end the
        // command line and start another.
        if (c == QLatin1Char('/') || c == QLatin1Char('\\') || c.unicode() < 0x20 || c.unicode() == 0x7F)
            return false;
    }
    return true;
}

namespace {

// 32 random bits in base 36: digits and lower-case letters, at most seven of them.
QString willekeurig()
{
    return QString::number(QRandomGenerator::system()->generate(), 36);
}

} // namespace

QString TijdelijkeFtpNaam(const QString& naam)
{
    return QString::fromUtf8(TijdelijkBegin(naam.toUtf8())) + willekeurig();
}

QString ErnaastFtpNaam(const QString& naam)
{
    return QString::fromUtf8(TijdelijkBegin(naam.toUtf8()).chopped(1)) + QLatin1Char('.') + willekeurig();
}

QList<FtpItem> LeesFtpLijst(const QByteArray& lijst, bool mlsd)
{
    QList<FtpItem> items;
    for (QByteArray ruw : lijst.split('\n')) {
        // Lines may end in CR LF or LF alone; the empty piece after the last LF is skipped below.
        if (ruw.endsWith('\r'))
            ruw.chop(1);
        if (ruw.isEmpty())
            continue;
        const QString regel = DecodeerAnsi(ruw);
        FtpItem item;
        const bool gelezen =
            mlsd ? leesMlsdRegel(regel, item) : (leesUnixRegel(regel, item) || leesDosRegel(regel, item));
        if (gelezen && FtpNaamBruikbaar(item.naam))
            items.append(item);
    }
    return items;
}

} // namespace Platform
