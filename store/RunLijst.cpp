/*
 * Keeps the record of what a store holds as sorted, tab-separated text inside one encrypted ZIP
 * entry, and parses it back. A full load extracts the text and then fills the hash and the set; a
 * save runs the other way. VoegSamen skips the parsing and edits the text itself, comparing paths
 * as escaped bytes, so it depends on PadTekst giving one spelling per path. The trace functions at
 * the end use the same escaping in a plain file that grows while a run is busy.
 */
#include "RunLijst.h"

#include "BackUpIndex.h"
#include "common/TInstellingen.h"
#include "platform/Bestanden.h"
#include "platform/zip/TZipComponent.h"

#include <QFile>
#include <QList>

#include <algorithm>
#include <fcntl.h>
#include <unistd.h>

namespace {

const QByteArray kKop = QByteArrayLiteral("KVQ-Lijst 1");

// An empty hash becomes "-", because LeesTekst refuses a hash field that is neither "-" nor 32
// bytes long.
QByteArray hex(const QByteArray& hash)
{
    return hash.isEmpty() ? QByteArrayLiteral("-") : hash.toHex();
}

} // namespace

void TRunLijst::ZetBestand(const QString& pad, const TLijstBestand& bestand)
{
    bestanden.insert(pad, bestand);
    // For "a/b/c.txt" this adds "a/b" and then "a". Stopping at i > 0 keeps a leading slash from
    // adding an empty name, and keeps i - 1 from becoming -1, which lastIndexOf takes as the last
    // character.
    for (qsizetype i = pad.lastIndexOf(QLatin1Char('/')); i > 0; i = pad.lastIndexOf(QLatin1Char('/'), i - 1))
        mappen.insert(pad.left(i));
}

void TRunLijst::ZetMap(const QString& pad)
{
    if (pad.isEmpty())
        return;
    mappen.insert(pad);
    for (qsizetype i = pad.lastIndexOf(QLatin1Char('/')); i > 0; i = pad.lastIndexOf(QLatin1Char('/'), i - 1))
        mappen.insert(pad.left(i));
}

void TRunLijst::Verwijder(const QString& pad)
{
    // Folders above a removed file stay, even when nothing is left in them.
    if (bestanden.remove(pad))
        return;
    if (!mappen.remove(pad))
        return;
    // The slash keeps "map2/x" in place when "map" is removed.
    const QString binnen = pad + QLatin1Char('/');
    bestanden.removeIf([&binnen](const auto& it) { return it.key().startsWith(binnen); });
    mappen.removeIf([&binnen](const QString& map) { return map.startsWith(binnen); });
}

// '%' is escaped too, so the text can be turned back without doubt: "50%", a tab and "x" become
// "50%25%09x".
QByteArray TRunLijst::PadTekst(const QString& pad)
{
    const QByteArray utf8 = pad.toUtf8();
    QByteArray uit;
    uit.reserve(utf8.size());
    for (const char c : utf8) {
        // Without the cast, a signed char would make UTF-8 bytes from 0x80 up negative, and they
        // would be escaped as control characters.
        const auto b = static_cast<unsigned char>(c);
        if (b < 0x20 || b == 0x7f || b == '%') {
            uit += '%';
            uit += QByteArray::number(b, 16).rightJustified(2, '0').toUpper();
        } else {
            uit += c;
        }
    }
    return uit;
}

QString TRunLijst::PadVan(const QByteArray& tekst)
{
    return tekst.contains('%') ? QString::fromUtf8(QByteArray::fromPercentEncoding(tekst))
                               : QString::fromUtf8(tekst);
}

// Sorting makes equal lists give equal text, whatever order the hash and the set hold their
// entries in.
QByteArray TRunLijst::Tekst() const
{
    QList<QString> mapNamen(mappen.cbegin(), mappen.cend());
    std::sort(mapNamen.begin(), mapNamen.end());
    QList<QString> namen = bestanden.keys();
    std::sort(namen.begin(), namen.end());
    QByteArray uit;
    uit.reserve(64 + mapNamen.size() * 32 + namen.size() * 140);
    uit += kKop + '\n';
    uit += volledig ? QByteArrayLiteral("Volledig\tja\n") : QByteArrayLiteral("Volledig\tnee\n");
    for (const QString& map : std::as_const(mapNamen))
        uit += "M\t" + PadTekst(map) + '\n';
    for (const QString& naam : std::as_const(namen)) {
        const TLijstBestand& b = bestanden.value(naam);
        uit += "B\t" + PadTekst(naam) + '\t' + QByteArray::number(b.grootte) + '\t' +
               QByteArray::number(b.tijd) + '\t' + QByteArray::number(b.opgeslagen) + '\t' + hex(b.hash) +
               '\n';
    }
    return uit;
}

// Clears the list first and fills it line by line, so after a failure it can hold the lines before
// the damaged one. A path that occurs twice keeps its last record.
bool TRunLijst::LeesTekst(const QByteArray& tekst, QString& reden)
{
    bestanden.clear();
    mappen.clear();
    // A text without a state line therefore counts as unfinished.
    volledig = false;
    const QList<QByteArray> regels = tekst.split('\n');
    if (regels.isEmpty() || regels.first() != kKop) {
        reden = QStringLiteral("de lijst van bestanden heeft een onbekende vorm");
        return false;
    }
    for (qsizetype i = 1; i < regels.size(); ++i) {
        const QByteArray& regel = regels.at(i);
        // The newline that ends the last record leaves one empty piece after the split.
        if (regel.isEmpty())
            continue;
        const QList<QByteArray> velden = regel.split('\t');
        bool goed = false;
        if (velden.size() == 2 && velden.at(0) == "Volledig") {
            volledig = velden.at(1) == "ja";
            goed = true;
        } else if (velden.size() == 2 && velden.at(0) == "M") {
            mappen.insert(PadVan(velden.at(1)));
            goed = true;
        } else if (velden.size() == 6 && velden.at(0) == "B") {
            TLijstBestand b;
            bool g1 = false, g2 = false, g3 = false;
            b.grootte = velden.at(2).toLongLong(&g1);
            b.tijd = velden.at(3).toLongLong(&g2);
            b.opgeslagen = velden.at(4).toLongLong(&g3);
            if (velden.at(5) != "-")
                b.hash = QByteArray::fromHex(velden.at(5));
            // fromHex skips characters that are not hexadecimal, so the length check is what
            // catches a damaged hash.
            goed = g1 && g2 && g3 && (velden.at(5) == "-" || b.hash.size() == 32);
            if (goed)
                bestanden.insert(PadVan(velden.at(1)), b);
        }
        if (!goed) {
            reden = QStringLiteral("regel %1 van de lijst van bestanden is beschadigd").arg(i + 1);
            return false;
        }
    }
    return true;
}

bool SchrijfRunLijst(const QString& archief, const TRunLijst& lijst, QString& reden)
{
    return SchrijfRunLijstTekst(archief, lijst.Tekst(), reden);
}

bool SchrijfRunLijstTekst(const QString& archief, const QByteArray& tekst, QString& reden)
{
    reden.clear();
    // The old archive goes before the new one is written, so a caller cannot count on the previous
    // list after a failure.
    Platform::VerwijderBestand(archief);
    TZipComponent zip;
    zip.ZetAES(ArchiefVersleutelingAES());
    // Fast deflate: the list is rewritten by every run that changes the store.
    if (zip.AddStreamToFile(archief, kRunLijstItem, tekst, IndexArchiefWachtwoord(), 1))
        return true;
    reden = zip.FoutMelding();
    return false;
}

bool LeesRunLijstTekst(const QString& archief, QByteArray& tekst, QString& reden)
{
    reden.clear();
    TZipComponent zip;
    if (!zip.ExtractFileToStream(archief, kRunLijstItem, IndexArchiefWachtwoord(), tekst)) {
        reden = zip.FoutMelding();
        return false;
    }
    return true;
}

bool LeesRunLijst(const QString& archief, TRunLijst& lijst, QString& reden)
{
    QByteArray tekst;
    // When extraction fails, lijst is not touched; when the text is damaged, its former content is
    // gone.
    return LeesRunLijstTekst(archief, tekst, reden) && lijst.LeesTekst(tekst, reden);
}

// Walks the old text once without decoding it. The changes' records end up behind the old ones, so
// the result is not sorted, which LeesTekst does not need.
bool VoegSamen(const QByteArray& oud, const TRunLijst& wijzigingen, const QSet<QString>& weg,
               QByteArray& nieuw)
{
    if (!oud.startsWith(kKop + '\n'))
        return false;
    QSet<QByteArray> genoemd;
    for (const QString& map : wijzigingen.mappen)
        genoemd.insert(TRunLijst::PadTekst(map));
    for (auto it = wijzigingen.bestanden.cbegin(); it != wijzigingen.bestanden.cend(); ++it)
        genoemd.insert(TRunLijst::PadTekst(it.key()));
    QSet<QByteArray> wegTekst;
    for (const QString& pad : weg)
        wegTekst.insert(TRunLijst::PadTekst(pad));
    const QByteArray eigen = wijzigingen.Tekst();
    nieuw.clear();
    nieuw.reserve(oud.size() + eigen.size());
    // The header and the state line of the changes, then the old lines that stay.
    const qsizetype kopEinde = eigen.indexOf('\n', kKop.size() + 1) + 1;
    // The header line takes 12 bytes and "Volledig", tab, "ja" with its newline another 12, so
    // kopEinde is 24 here, or 25 with "nee".
    nieuw += eigen.left(kopEinde);
    qsizetype begin = kKop.size() + 1;
    while (begin < oud.size()) {
        qsizetype einde = oud.indexOf('\n', begin);
        if (einde < 0)
            einde = oud.size();
        const qsizetype lengte = einde - begin;
        const char* regel = oud.constData() + begin;
        bool blijft = lengte > 0;
        if (lengte > 2 && (regel[0] == 'B' || regel[0] == 'M') && regel[1] == '\t') {
            qsizetype padEinde = 2;
            while (padEinde < lengte && regel[padEinde] != '\t')
                ++padEinde;
            // A view into oud without a copy; it serves for lookups while oud stays unchanged.
            const QByteArray pad = QByteArray::fromRawData(regel + 2, padEinde - 2);
            if (genoemd.contains(pad)) {
                blijft = false;
            } else if (!wegTekst.isEmpty()) {
                // For "a/b/c" this tests "a", "a/b" and the whole path, so an entry goes when it
                // or a folder above it was removed.
                for (qsizetype i = 0; i <= pad.size() && blijft; ++i) {
                    if ((i == pad.size() || pad.at(i) == '/') &&
                        wegTekst.contains(QByteArray(pad.constData(), i)))
                        blijft = false;
                }
            }
        } else if (lengte > 0 && QByteArray::fromRawData(regel, lengte).startsWith("Volledig\t")) {
            // The state line of the changes is already in nieuw; a second one would override it
            // when read.
            blijft = false;
        }
        if (blijft)
            nieuw.append(regel, lengte).append('\n');
        begin = einde + 1;
    }
    nieuw += eigen.mid(kopEinde);
    return true;
}

// The caller starts with a negative fd and has to close it. When opening fails fd stays negative,
// so the next call tries again.
void SchrijfSpoor(int& fd, const QByteArray& natief, const QString& pad)
{
    if (fd < 0)
        fd = ::open(natief.constData(), O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC | O_NOFOLLOW, 0600);
    if (fd < 0)
        return;
    const QByteArray regel = TRunLijst::PadTekst(pad) + '\n';
    [[maybe_unused]] const ssize_t n = ::write(fd, regel.constData(), static_cast<size_t>(regel.size()));
}

// A file that cannot be opened gives the same empty list as an empty trace. Paths come in the
// order written, repeats included.
QStringList LeesSpoor(const QByteArray& natief)
{
    QStringList paden;
    QFile bestand(QFile::decodeName(natief));
    if (!bestand.open(QIODevice::ReadOnly))
        return paden;
    for (const QByteArray& regel : bestand.readAll().split('\n')) {
        if (!regel.isEmpty())
            paden.append(TRunLijst::PadVan(regel));
    }
    return paden;
}
