/*
 * Reads and changes INI files as a list of sections, each with its lines in file order. Every
 * public call parses the file anew through lees, and a change edits that list and hands it to
 * schrijf, which replaces the file. Nothing but the path is kept between calls. Comments and other
 * lines without a key travel along in the list, so a change to one value keeps them.
 */
#include "IniBestand.h"

#include "TekstCodering.h"

#include <QFile>
#include <QFileInfo>
#include <QSaveFile>

#include <cerrno>
#include <sys/stat.h>

namespace Platform {

namespace {

bool gelijk(const QString& a, const QString& b)
{
    return a.compare(b, Qt::CaseInsensitive) == 0;
}

QString eenRegel(QString tekst)
{
    // A line break in a value would start a new key in the file.
    tekst.replace(QLatin1Char('\r'), QLatin1Char(' '));
    tekst.replace(QLatin1Char('\n'), QLatin1Char(' '));
    return tekst;
}

} // namespace

IniBestand::IniBestand(QString natiefPad) : m_pad(std::move(natiefPad)) {}

QList<IniBestand::Sectie> IniBestand::lees() const
{
    QList<Sectie> secties;
    // The nameless section comes first even when it stays empty, so that secties.last() below is
    // valid before any header is seen.
    secties.append(Sectie{});
    QFile bestand(m_pad);
    if (!bestand.open(QIODevice::ReadOnly))
        return secties;
    const QString tekst = DecodeerAnsi(bestand.readAll());
    const auto regels = QStringView(tekst).split(QLatin1Char('\n'));
    for (QStringView regel : regels) {
        if (regel.endsWith(QLatin1Char('\r')))
            regel.chop(1);
        const QStringView kaal = regel.trimmed();
        if (kaal.startsWith(QLatin1Char('[')) && kaal.endsWith(QLatin1Char(']'))) {
            secties.append(Sectie{kaal.mid(1, kaal.size() - 2).trimmed().toString(), {}});
            continue;
        }
        Regel r;
        r.ruw = regel.toString();
        const qsizetype is = kaal.indexOf(QLatin1Char('='));
        // The first '=' splits the line: "a=b=c" gives key "a" with value "b=c". A line such as
        // "=x" or ";a=b" gets no key and lives on only as raw text.
        if (is > 0 && !kaal.startsWith(QLatin1Char(';'))) {
            r.sleutel = kaal.left(is).trimmed().toString();
            r.waarde = kaal.mid(is + 1).trimmed().toString();
        }
        secties.last().regels.append(r);
    }
    // Trailing blank lines are rewritten fresh.
    for (Sectie& s : secties)
        while (!s.regels.isEmpty() && s.regels.last().sleutel.isEmpty() &&
               s.regels.last().ruw.trimmed().isEmpty())
            s.regels.removeLast();
    return secties;
}

bool IniBestand::schrijf(const QList<Sectie>& secties) const
{
    const QFileInfo info(m_pad);
    // The temporary file is made beside the target, so the folder has to exist before the open.
    if (!MaakMappenPrive(info.absolutePath()))
        return false;
    QString tekst;
    bool naSectie = false; // a blank line separates named sections
    for (const Sectie& s : secties) {
        if (s.naam.isEmpty() && s.regels.isEmpty())
            continue;
        if (!s.naam.isEmpty()) {
            // Blank lines at the end of a section were dropped by lees. Adding one here therefore
            // keeps the spacing at one line, however often the file is rewritten.
            if (naSectie)
                tekst += QLatin1Char('\n');
            tekst += QLatin1Char('[') + s.naam + QStringLiteral("]\n");
            naSectie = true;
        }
        // Lines without a key go back as they were read. The others are rebuilt, so "a = 1"
        // returns as "a=1".
        for (const Regel& r : s.regels)
            tekst +=
                (r.sleutel.isEmpty() ? r.ruw : r.sleutel + QLatin1Char('=') + r.waarde) + QLatin1Char('\n');
    }
    QSaveFile bestand(m_pad);
    if (!bestand.open(QIODevice::WriteOnly))
        return false;
    // Set while the temporary file is still empty, so the text is at no moment readable by other
    // users.
    bestand.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    const QByteArray bytes = CodeerAnsi(tekst);
    if (bestand.write(bytes) != bytes.size()) {
        bestand.cancelWriting();
        return false;
    }
    return bestand.commit();
}

QString IniBestand::LeesTekst(const QString& sectie, const QString& sleutel, const QString& standaard) const
{
    const auto secties = lees();
    // Sections with the same name act as one: when the key is not in the first, the search goes on
    // in the next. The first match wins.
    for (const Sectie& s : secties) {
        if (s.naam.isEmpty() || !gelijk(s.naam, sectie))
            continue;
        for (const Regel& r : s.regels)
            if (!r.sleutel.isEmpty() && gelijk(r.sleutel, sleutel))
                return r.waarde;
    }
    return standaard;
}

bool IniBestand::SleutelBestaat(const QString& sectie, const QString& sleutel) const
{
    // A default that is not expected as a real value tells a missing key from one that is present
    // but empty.
    static const QString kGeen = QStringLiteral("\x01geen\x01");
    return LeesTekst(sectie, sleutel, kGeen) != kGeen;
}

int IniBestand::LeesGetal(const QString& sectie, const QString& sleutel, int standaard) const
{
    const QString tekst = LeesTekst(sectie, sleutel, QString());
    bool ok = false;
    int waarde = tekst.toInt(&ok, 10);
    // Decimal is tried first, then hexadecimal with either prefix: "0x10" gives 16 and "$1F" gives
    // 31. A missing key, other text such as "12abc", or a number that does not fit an int gives
    // the default.
    if (!ok &&
        (tekst.startsWith(QStringLiteral("0x"), Qt::CaseInsensitive) || tekst.startsWith(QLatin1Char('$'))))
        waarde = tekst.mid(tekst.startsWith(QLatin1Char('$')) ? 1 : 2).toInt(&ok, 16);
    return ok ? waarde : standaard;
}

bool IniBestand::LeesBool(const QString& sectie, const QString& sleutel, bool standaard) const
{
    // The default passes through as 1 or 0. A word such as "true" is no number and so also yields
    // the default.
    return LeesGetal(sectie, sleutel, standaard ? 1 : 0) != 0;
}

QList<QPair<QString, QString>> IniBestand::LeesSectie(const QString& sectie) const
{
    QList<QPair<QString, QString>> paren;
    const auto secties = lees();
    for (const Sectie& s : secties) {
        if (s.naam.isEmpty() || !gelijk(s.naam, sectie))
            continue;
        for (const Regel& r : s.regels) {
            if (r.sleutel.isEmpty())
                continue;
            // Of a repeated key only the first value is kept, also across sections of the same
            // name, so the list agrees with what LeesTekst returns.
            const bool alGezien = std::any_of(paren.cbegin(), paren.cend(),
                                              [&](const auto& p) { return gelijk(p.first, r.sleutel); });
            if (!alGezien)
                paren.append({r.sleutel, r.waarde});
        }
    }
    return paren;
}

QStringList IniBestand::LeesSleutels(const QString& sectie) const
{
    QStringList sleutels;
    const auto paren = LeesSectie(sectie);
    for (const auto& p : paren)
        sleutels.append(p.first);
    return sleutels;
}

QStringList IniBestand::LeesSecties() const
{
    QStringList namen;
    const auto secties = lees();
    for (const Sectie& s : secties)
        if (!s.naam.isEmpty() && !namen.contains(s.naam, Qt::CaseInsensitive))
            namen.append(s.naam);
    return namen;
}

bool IniBestand::SchrijfTekst(const QString& sectie, const QString& sleutel, const QString& waarde)
{
    const QString schoneSleutel = eenRegel(sleutel).trimmed();
    // A key with '=' in it would be split elsewhere on reading: "a=b" with value "c" would come
    // back as key "a" with value "b=c".
    if (schoneSleutel.isEmpty() || schoneSleutel.contains(QLatin1Char('=')) || sectie.trimmed().isEmpty())
        return false;
    auto secties = lees();
    const QString schoneWaarde = eenRegel(waarde);
    // All sections of this name are searched before anything is added. The key may stand in a
    // later one, and a second copy in the first would then hide it.
    for (Sectie& s : secties) {
        if (s.naam.isEmpty() || !gelijk(s.naam, sectie))
            continue;
        for (Regel& r : s.regels) {
            if (!r.sleutel.isEmpty() && gelijk(r.sleutel, schoneSleutel)) {
                // Every start writes the program's folders: the same value costs no rewrite and
                // no flush of the disk.
                if (r.waarde == schoneWaarde)
                    return true;
                r.waarde = schoneWaarde;
                return schrijf(secties);
            }
        }
    }
    for (Sectie& s : secties) {
        if (!s.naam.isEmpty() && gelijk(s.naam, sectie)) {
            s.regels.append(Regel{schoneSleutel, schoneWaarde, {}});
            return schrijf(secties);
        }
    }
    secties.append(Sectie{eenRegel(sectie).trimmed(), {Regel{schoneSleutel, schoneWaarde, {}}}});
    return schrijf(secties);
}

bool IniBestand::SchrijfGetal(const QString& sectie, const QString& sleutel, int waarde)
{
    return SchrijfTekst(sectie, sleutel, QString::number(waarde));
}

bool IniBestand::SchrijfBool(const QString& sectie, const QString& sleutel, bool waarde)
{
    return SchrijfTekst(sectie, sleutel, waarde ? QStringLiteral("1") : QStringLiteral("0"));
}

bool IniBestand::VerwijderSleutel(const QString& sectie, const QString& sleutel)
{
    auto secties = lees();
    bool gewijzigd = false;
    for (Sectie& s : secties) {
        if (s.naam.isEmpty() || !gelijk(s.naam, sectie))
            continue;
        const auto voor = s.regels.size();
        // Removes every copy of the key. If a later duplicate stayed, LeesTekst would start
        // returning that one.
        s.regels.removeIf([&](const Regel& r) { return !r.sleutel.isEmpty() && gelijk(r.sleutel, sleutel); });
        gewijzigd = gewijzigd || s.regels.size() != voor;
    }
    // A key that was not there counts as removed, without a write.
    return !gewijzigd || schrijf(secties);
}

bool IniBestand::VerwijderSectie(const QString& sectie)
{
    auto secties = lees();
    const auto voor = secties.size();
    // The nameless section is spared, so the lines above the first header survive.
    secties.removeIf([&](const Sectie& s) { return !s.naam.isEmpty() && gelijk(s.naam, sectie); });
    return secties.size() == voor || schrijf(secties);
}

// Works upwards by recursion until a folder exists, then makes the missing ones on the way back.
// For "/a/b/c" with only "/a" present, it makes "/a/b" first and then "/a/b/c".
bool MaakMappenPrive(const QString& natiefPad)
{
    if (natiefPad.isEmpty())
        return false;
    QFileInfo info(natiefPad);
    if (info.isDir())
        return true;
    const QString ouder = info.absolutePath();
    // The root is its own parent; without this comparison the recursion would have no end there.
    if (ouder != info.absoluteFilePath() && !MaakMappenPrive(ouder))
        return false;
    // EEXIST can mean that another process made the folder after the check above, or that
    // something else has the name. The second isDir decides between them.
    if (::mkdir(QFile::encodeName(info.absoluteFilePath()).constData(), 0700) == 0 || errno == EEXIST)
        return QFileInfo(natiefPad).isDir();
    return false;
}

} // namespace Platform
