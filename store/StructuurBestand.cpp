/*
 * Converts between a tree of folders and files and the flat lines of a structure file, where a
 * four-digit level stands for the nesting. Reading is one recursive descent over a shared
 * position: a folder line is taken, its content is read one level deeper, and then the files of
 * the level follow. The writing side emits that same order, folders before files, since the reader
 * depends on it. LeesStructuur stops at the first line that does not fit, while
 * LeesServerStructuur checks the form of the lines first and refuses leftovers. LegOver merges two
 * trees before they are turned into lines again.
 */
#include "StructuurBestand.h"

#include "BackUpIndex.h"
#include "common/AlgemeneFuncties.h"
#include "common/TInstellingen.h"
#include "platform/TekstCodering.h"
#include "platform/zip/TZipComponent.h"

#include <algorithm>
#include <utility>

namespace {

// The closing "|" has to fall inside this window, which leaves 253 characters for the name.
constexpr qsizetype kNaamVenster = 254;
// The level has four digits; deeper lines end the level, which also bounds the recursion.
constexpr int kDiepsteNiveau = 9999;

QString Niveau(int niveau)
{
    return NulOpvullen(QString::number(niveau), 4);
}

// Drive letters come from the drive list, which names them in capitals.
bool IsStationsNaam(const QString& naam)
{
    return naam.size() == 1 && naam.at(0) >= QLatin1Char('A') && naam.at(0) <= QLatin1Char('Z');
}

// The form every line before the end line has: "nnnn|D|name|n" or "nnnn|F|name|n", the number a
// whole one of at least zero. The name itself is judged later, item by item.
bool RegelVorm(const QString& regel)
{
    // Eight characters is the shortest length at which the fixed positions and the search from 7
    // make sense; "0001|D||" passes here and fails below on its empty number.
    if (regel.size() < 8 || regel.at(4) != QLatin1Char('|') || regel.at(6) != QLatin1Char('|'))
        return false;
    for (int i = 0; i < 4; ++i) {
        if (regel.at(i) < QLatin1Char('0') || regel.at(i) > QLatin1Char('9'))
            return false;
    }
    if (regel.at(5) != QLatin1Char('D') && regel.at(5) != QLatin1Char('F'))
        return false;
    const qsizetype streep = regel.indexOf(QLatin1Char('|'), 7);
    if (streep < 0)
        return false;
    // The number runs to the end of the line, so "0001|F|a|b|5" fails on "b|5". Testing the digits
    // one by one also refuses the signs and spaces that toLongLong would accept.
    const QStringView getal = QStringView(regel).mid(streep + 1);
    bool ok = !getal.isEmpty();
    for (const QChar c : getal)
        ok = ok && c >= QLatin1Char('0') && c <= QLatin1Char('9');
    // A number of digits beyond the 64-bit range, such as 9223372036854775808, clears ok here.
    return ok && getal.toLongLong(&ok) >= 0 && ok;
}

// Takes lines from the front, and the nested calls share m_pos, so a line is used at most once. It
// keeps a reference to the lines, which must outlive it.
class StructuurLezer
{
public:
    StructuurLezer(const QStringList& regels, bool meerdereSchijven, QStringList* afgewezen)
        : m_regels(regels), m_meerdere(meerdereSchijven), m_afgewezen(afgewezen)
    {
    }

    // One level: its folder lines (each followed by its content), then its file lines.
    void LeesNiveau(TStructuurKnoop& ouder, int niveau)
    {
        if (niveau > kDiepsteNiveau)
            return;
        const QString map = Niveau(niveau) + QStringLiteral("|D|");
        while (huidige().startsWith(map)) {
            // The position moves on before the nested call, which must start at the folder's first
            // content line.
            const QString regel = m_regels.at(m_pos++);
            TStructuurKnoop knoop;
            const bool bruikbaar =
                LeesNaam(regel, knoop.Naam) &&
                (m_meerdere && niveau == 1 ? IsStationsNaam(knoop.Naam) : StructuurNaamGeldig(knoop.Naam));
            // The content is read in any case, so a refused folder takes its own lines along.
            LeesNiveau(knoop, niveau + 1);
            if (bruikbaar)
                ouder.Kinderen.append(std::move(knoop));
            else
                wijsAf(regel);
        }
        // With several drives the top level holds no files, so a file line there ends the reading.
        if (m_meerdere && niveau == 1)
            return;
        const QString bestand = Niveau(niveau) + QStringLiteral("|F|");
        while (huidige().startsWith(bestand)) {
            const QString regel = m_regels.at(m_pos++);
            TStructuurKnoop knoop;
            knoop.IsMap = false;
            bool getal = false;
            if (LeesNaam(regel, knoop.Naam) && StructuurNaamGeldig(knoop.Naam)) {
                // Seven characters of prefix, the name and its "|" come before the size: in
                // "0002|F|a.txt|12" it starts at 8 + 5 = 13.
                knoop.Grootte = regel.mid(8 + knoop.Naam.size()).toLongLong(&getal);
            }
            if (getal && knoop.Grootte >= 0)
                ouder.Kinderen.append(std::move(knoop));
            else
                wijsAf(regel);
        }
    }

    qsizetype Gelezen() const { return m_pos; }

private:
    // Past the end this gives an empty string, which matches no prefix and so ends the loops.
    QString huidige() const { return m_pos < m_regels.size() ? m_regels.at(m_pos) : QString(); }

    static bool LeesNaam(const QString& regel, QString& naam)
    {
        const QString venster = regel.mid(7, kNaamVenster);
        const qsizetype streep = venster.indexOf(QLatin1Char('|'));
        if (streep < 0)
            return false;
        naam = venster.left(streep);
        return true;
    }

    void wijsAf(const QString& regel)
    {
        if (m_afgewezen)
            m_afgewezen->append(regel);
    }

    const QStringList& m_regels;
    const bool m_meerdere;
    QStringList* m_afgewezen;
    qsizetype m_pos = 0;
};

// Two passes put the folders before the files. Names must be valid, because the line functions
// return an empty string for others.
void VoegRegelsToe(const TStructuurKnoop& ouder, int niveau, QStringList& regels)
{
    for (const TStructuurKnoop& k : ouder.Kinderen) {
        if (k.IsMap) {
            regels.append(StructuurMapRegel(niveau, k.Naam));
            VoegRegelsToe(k, niveau + 1, regels);
        }
    }
    for (const TStructuurKnoop& k : ouder.Kinderen) {
        if (!k.IsMap)
            regels.append(StructuurBestandRegel(niveau, k.Naam, k.Grootte));
    }
}

} // namespace

bool StructuurNaamGeldig(const QString& naam)
{
    if (naam.isEmpty() || naam.size() >= kNaamVenster || naam == QLatin1String(".") ||
        naam == QLatin1String(".."))
        return false;
    for (const QChar c : naam) {
        if (c.unicode() < 0x20 || c.unicode() == 0x7F || c == QLatin1Char('|') || c == QLatin1Char('\\') ||
            c == QLatin1Char('/') || c == QLatin1Char(':'))
            return false;
    }
    return true;
}

QString StructuurMapRegel(int niveau, const QString& naam)
{
    if (!StructuurNaamGeldig(naam))
        return {};
    // The fixed 0 fills the number field that RegelVorm demands of folder lines too.
    return Niveau(niveau) + QStringLiteral("|D|") + naam + QStringLiteral("|0");
}

// grootte must not be negative; both ways of reading refuse such a line.
QString StructuurBestandRegel(int niveau, const QString& naam, qint64 grootte)
{
    if (!StructuurNaamGeldig(naam))
        return {};
    return Niveau(niveau) + QStringLiteral("|F|") + naam + QLatin1Char('|') + QString::number(grootte);
}

// Adds the end line itself, so regels should come without one.
bool SchrijfStructuurBestand(const QString& archief, const QStringList& regels, QString& reden)
{
    reden.clear();
    TZipComponent zip;
    zip.ZetAES(ArchiefVersleutelingAES());
    const QByteArray tekst = Platform::CodeerAnsi(
        (regels + QStringList{kStructuurEinde}).join(QStringLiteral("\r\n")) + QStringLiteral("\r\n"));
    if (zip.AddStreamToFile(archief, kIndexItem, tekst, IndexArchiefWachtwoord()))
        return true;
    reden = zip.FoutMelding();
    return false;
}

bool LeesStructuurBestand(const QString& archief, QStringList& regels, QString& reden)
{
    if (LeesIndexRegels(archief, regels, reden))
        return true;
    // The specific reason is replaced by one fixed message.
    reden = kStructuurOnleesbaar;
    return false;
}

TStructuurKnoop LeesStructuur(const QStringList& regels, bool meerdereSchijven, QStringList* afgewezen)
{
    TStructuurKnoop wortel;
    StructuurLezer(regels, meerdereSchijven, afgewezen).LeesNiveau(wortel, 1);
    return wortel;
}

// The result is emptied first and filled last, so a false return leaves an empty tree and a count
// of zero.
bool LeesServerStructuur(const QStringList& regels, bool meerdereSchijven, TStructuurKnoop& wortel,
                         int& weggelaten)
{
    wortel = TStructuurKnoop{};
    weggelaten = 0;
    qsizetype einde = regels.indexOf(kStructuurEinde);
    if (einde < 0)
        einde = regels.size();
    const QStringList inhoud = regels.mid(0, einde);
    for (const QString& regel : inhoud) {
        if (!RegelVorm(regel))
            return false;
    }
    StructuurLezer lezer(inhoud, meerdereSchijven, nullptr);
    TStructuurKnoop gelezen;
    lezer.LeesNiveau(gelezen, 1);
    // Lines the levels did not take (a level skipped, a folder after the files of its level)
    // mean the file is not what a run wrote.
    if (lezer.Gelezen() != inhoud.size())
        return false;
    // Counts the lines that did not reach the tree. With five lines, three of them a refused
    // folder and its two files, StructuurRegels gives two lines and the end line: 5 - (3 - 1) = 3.
    weggelaten = static_cast<int>(inhoud.size() - (StructuurRegels(gelezen).size() - 1));
    wortel = std::move(gelezen);
    return true;
}

namespace {

void legOver(TStructuurKnoop& doel, const TStructuurKnoop& bron, const QSet<QString>& weg, const QString& pad)
{
    for (const TStructuurKnoop& kind : bron.Kinderen) {
        const QString kindPad = pad.isEmpty() ? kind.Naam : pad + QLatin1Char('/') + kind.Naam;
        // Skipping a folder here skips its content as well, so weg needs just the folder's own
        // path.
        if (weg.contains(kindPad))
            continue;
        const auto it = std::find_if(doel.Kinderen.begin(), doel.Kinderen.end(),
                                     [&kind](const TStructuurKnoop& k) { return k.Naam == kind.Naam; });
        // An entry missing from doel is copied whole only when its own path is not in weg; paths
        // in weg below it are not looked at. Where one side has a file and the other a folder of
        // that name, doel keeps its own.
        if (it == doel.Kinderen.end())
            doel.Kinderen.append(kind);
        else if (it->IsMap && kind.IsMap)
            legOver(*it, kind, weg, kindPad);
    }
}

} // namespace

void LegOver(TStructuurKnoop& nieuw, const TStructuurKnoop& eerder, const QSet<QString>& weg)
{
    legOver(nieuw, eerder, weg, QString());
}

QStringList StructuurRegels(const TStructuurKnoop& wortel)
{
    QStringList regels;
    VoegRegelsToe(wortel, 1, regels);
    regels.append(kStructuurEinde);
    return regels;
}
