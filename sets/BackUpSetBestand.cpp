/*
 * Keeps a backup set, its options and its ticked selection, as lines of text in an archive with a
 * password, and reads it back. MaakSetRegels writes the option lines and then a block per drive,
 * closed by kEindeBlok. On the way back LeesSet fills the tree with the drives and unpacks the
 * text, SplitsRegels cuts it into lines, and PasSetRegelsToe gives these to leesOpties and then to
 * Lezer, which ticks the nodes. Writer and reader share the line layout, so a change to one needs
 * the same change in the other.
 */
#include "BackUpSetBestand.h"

#include "SelectieBoom.h"

#include "common/AlgemeneFuncties.h"
#include "common/Berichten.h"
#include "common/KVQVars.h"
#include "common/TInstellingen.h"
#include "platform/Stations.h"
#include "platform/TekstCodering.h"
#include "platform/zip/TZipComponent.h"

#include <QFile>

namespace BackUpSetBestand {

namespace {

const QString kCrLf = QStringLiteral("\r\n");

QString niveauTekst(int niveau)
{
    // Level 1 becomes "001". The fixed width matters: Lezer takes exactly three digits and
    // compares levels as text.
    return NulOpvullen(QString::number(niveau), 3);
}

QChar jn(bool aan)
{
    return aan ? QLatin1Char('J') : QLatin1Char('N');
}

// Writes a node and what is selected beneath it. A fully ticked node is one "X" line and its
// contents are not listed; a partly ticked one is a "-" line followed by its children a level
// deeper, such as "X002Klanten" beneath a "-001" drive line.
void schrijfKnoop(const TCheckKnoop* knoop, int niveau, QStringList& regels)
{
    const bool aan = knoop->Staat() == CheckStaat::Aan;
    regels << (aan ? QStringLiteral("X") : QStringLiteral("-")) + niveauTekst(niveau) + knoop->Tekst();
    if (aan)
        return;
    for (int i = 0; i < knoop->AantalKinderen(); ++i) {
        const TCheckKnoop* kind = knoop->Kind(i);
        // An unticked child gets no line, so on reading, absence means not selected. A placeholder
        // is no real entry and is left out as well.
        if (kind->soort() != TCheckKnoop::Plaatshouder && kind->Staat() != CheckStaat::Uit)
            schrijfKnoop(kind, niveau + 1, regels);
    }
}

bool isCijfer(QChar c)
{
    // Only the ASCII digits count; QChar::isDigit would also accept those of other scripts.
    return c >= QLatin1Char('0') && c <= QLatin1Char('9');
}

// Reads one set's selection lines. Every step checks the end of the lines: a damaged text stops
// the reading instead of running past it.
class Lezer
{
public:
    Lezer(const QStringList& regels, TCheckBoom& boom) : m_regels(regels), m_boom(boom) {}

    // Reads block after block from line start: a drive line, its node lines, kEindeBlok. Ending
    // exactly after a block is correct, and so is having no blocks at all.
    bool Lees(int start)
    {
        TCheckKnoop* wortel = m_boom.AantalWortels() > 0 ? m_boom.Wortel(0) : nullptr;
        m_i = start;
        while (m_i < m_regels.size()) {
            const QString stationRegel = m_regels[m_i];
            TCheckKnoop* station = nullptr;
            for (int s = 0; wortel && s < wortel->AantalKinderen(); ++s) {
                if (SelectieBoom::StationVanTekst(wortel->Kind(s)->Tekst()) == stationRegel) {
                    station = wortel->Kind(s);
                    break;
                }
            }
            ++m_i;
            if (!station) {
                // A drive that is not in the tree now is no damage: its block is skipped and the
                // other drives are still read.
                while (m_i < m_regels.size() && m_regels[m_i] != kEindeBlok)
                    ++m_i;
            } else if (!pasToe(station, QStringLiteral("001"))) {
                return false;
            }
            // pasToe and the skipping both stop at the end mark at the latest; if it is not there,
            // the text was cut off or holds lines that belong nowhere.
            if (m_i >= m_regels.size() || m_regels[m_i] != kEindeBlok)
                return false;
            ++m_i;
        }
        return true;
    }

private:
    // The level of a line, or empty when the line is too short or its level is no number.
    QString niveau(qsizetype i) const
    {
        const QString& r = m_regels[i];
        if (r.size() < 4 || !isCijfer(r[1]) || !isCijfer(r[2]) || !isCijfer(r[3]))
            return QString();
        return r.mid(1, 3);
    }

    // Applies the current line to `knoop` (the drive) or to the child of `ouder` that the line
    // names; false on a damaged text.
    bool pasToe(TCheckKnoop* knoop, const QString& niv)
    {
        if (m_i >= m_regels.size() || m_regels[m_i] == kEindeBlok || niveau(m_i).isEmpty())
            return false;
        const QString regel = m_regels[m_i];
        if (!knoop) {
            // Gone from disk: this line and all beneath it are skipped.
            ++m_i;
            while (m_i < m_regels.size()) {
                const QString n = niveau(m_i);
                if (m_regels[m_i] == kEindeBlok)
                    break;
                if (n.isEmpty())
                    return false;
                // A line of the same or a higher level no longer belongs to the missing folder.
                // After a missing folder at "002" the lines "003" and "004" are skipped and the
                // next "002" stops the loop. Comparing as text works because the levels have equal
                // width.
                if (n <= niv)
                    break;
                ++m_i;
            }
            return true;
        }
        if (regel[0] == QLatin1Char('X')) {
            m_boom.ZetStaat(knoop, CheckStaat::Aan);
            ++m_i;
            return true;
        }
        // The children must be loaded before kind can find them by name.
        SelectieBoom::LaadKnoop(m_boom, knoop);
        ++m_i;
        const QString volgend = niveauTekst(niv.toInt() + 1);
        // The first child line is taken whatever its level says; a "-" needs one.
        if (!pasToe(kind(knoop), volgend))
            return false;
        // Handles the remaining children of this node. A line of another level ends the loop and
        // is left to the caller, which may be at that level.
        while (m_i < m_regels.size() && niveau(m_i) == volgend && m_regels[m_i] != kEindeBlok) {
            if (!pasToe(kind(knoop), volgend))
                return false;
        }
        return true;
    }

    // The child named by the current line (characters 5 on, at most 255), null when gone.
    TCheckKnoop* kind(TCheckKnoop* ouder) const
    {
        if (m_i >= m_regels.size())
            return nullptr;
        const QString naam = m_regels[m_i].mid(4, 255);
        for (int k = 0; k < ouder->AantalKinderen(); ++k) {
            TCheckKnoop* kind = ouder->Kind(k);
            if (kind->soort() != TCheckKnoop::Plaatshouder &&
                kind->Tekst().compare(naam, Qt::CaseInsensitive) == 0)
                return kind;
        }
        return nullptr;
    }

    const QStringList& m_regels;
    TCheckBoom& m_boom;
    // The current line, shared by all methods: pasToe moves it past what it has handled, and kind
    // only looks at it.
    qsizetype m_i = 0;
};

// Reads the option lines in one of two layouts and sets start to the first selection line. It
// works on a copy, so uit changes only on success. The caller guarantees at least three lines.
bool leesOpties(const QStringList& regels, TSetOpties& uit, int& start, bool ftpKeuze)
{
    TSetOpties o = uit;
    if (regels[0] == QStringLiteral("V2")) {
        if (regels.size() < 4)
            return false;
        const QString& s = regels[2];
        // The line "0J9J1JN" means: local, compressed, level 9, snelleModus on with kind 1,
        // verwijderRest on, no password. Digits and length are checked before anything is taken
        // over; a letter other than J counts as off.
        if (s.size() < 7 || !isCijfer(s[0]) || !isCijfer(s[2]) || !isCijfer(s[4]) ||
            s[0] > QLatin1Char('1') || s[4] > QLatin1Char('1'))
            return false;
        o.plaats = regels[1];
        o.locatie = ftpKeuze ? s[0].digitValue() : 0;
        o.comprimeren = s[1] == QLatin1Char('J');
        o.niveau = s[2].digitValue();
        o.snelleModus = s[3] == QLatin1Char('J');
        if (o.locatie == 1) {
            o.snelleModusSoort = 1;
            o.verwijderRest = true;
        } else {
            o.snelleModusSoort = s[4].digitValue();
            o.verwijderRest = s[5] == QLatin1Char('J');
        }
        o.beveilig = s[6] == QLatin1Char('J');
        o.wachtwoord = regels[3];
        start = 4;
    } else {
        const QString& s = regels[1];
        if (s.size() < 6 || !isCijfer(s[1]))
            return false;
        o.locatie = 0;
        o.plaats = regels[0];
        o.comprimeren = s[0] == QLatin1Char('J');
        o.niveau = s[1].digitValue();
        o.snelleModus = s[2] == QLatin1Char('J');
        // In this layout the character is reversed: "0" gives kind 1 and anything else gives 0.
        o.snelleModusSoort = s[3] == QLatin1Char('0') ? 1 : 0;
        o.verwijderRest = s[4] == QLatin1Char('J');
        o.beveilig = s[5] == QLatin1Char('J');
        o.wachtwoord = regels[2];
        start = 3;
    }
    uit = o;
    return true;
}

} // namespace

QString SetBestand(const QString& naam)
{
    return DataPad + QStringLiteral("\\BackUpSets\\") + naam + kExtensie;
}

QStringList MaakSetRegels(const TSetOpties& o, const TCheckBoom& boom)
{
    QStringList regels;
    regels << QStringLiteral("V2") << o.plaats;
    QString opties;
    opties += QString::number(o.locatie);
    opties += jn(o.comprimeren);
    opties += QString::number(o.niveau);
    opties += jn(o.snelleModus);
    opties += QString::number(o.snelleModusSoort);
    opties += jn(o.verwijderRest);
    opties += jn(o.beveilig);
    regels << opties << o.wachtwoord;
    // With an empty tree only the four option lines remain, which the reader accepts as a set
    // without a selection.
    if (boom.AantalWortels() == 0)
        return regels;
    const TCheckKnoop* wortel = boom.Wortel(0);
    for (int i = 0; i < wortel->AantalKinderen(); ++i) {
        const TCheckKnoop* station = wortel->Kind(i);
        if (station->Staat() == CheckStaat::Uit)
            continue;
        // Lezer finds the drive again by comparing this same StationVanTekst result, not the full
        // text of the node.
        regels << SelectieBoom::StationVanTekst(station->Tekst());
        schrijfKnoop(station, 1, regels);
        regels << kEindeBlok;
    }
    return regels;
}

bool SchrijfSet(const QString& naam, const TSetOpties& opties, const TCheckBoom& boom, QString* fout)
{
    const QByteArray tekst = Platform::CodeerAnsi(MaakSetRegels(opties, boom).join(kCrLf) + kCrLf);
    const QString bestand = SetBestand(naam);
    TZipComponent zip;
    // The entry in the archive carries the name of the set, and LeesSet asks for it by that name.
    const bool gelukt = zip.AddStreamToFile(bestand, naam, tekst, SetArchiefWachtwoord());
    if (!gelukt) {
        if (fout)
            *fout = zip.FoutMelding();
        return false;
    }
    // The set holds the backup password in its text: owner only.
    QFile::setPermissions(Platform::NaarNatief(bestand), QFile::ReadOwner | QFile::WriteOwner);
    return true;
}

// Accepts CR LF, a lone CR and a lone LF. Empty lines are kept, because the option lines go by
// position and the password line can be empty: "a\r\n\r\nb" gives "a", "" and "b". A line end at
// the very end adds no extra line.
QStringList SplitsRegels(const QString& tekst)
{
    QStringList regels;
    qsizetype begin = 0;
    const qsizetype n = tekst.size();
    for (qsizetype i = 0; i < n; ++i) {
        const QChar c = tekst[i];
        if (c != QLatin1Char('\r') && c != QLatin1Char('\n'))
            continue;
        regels << tekst.mid(begin, i - begin);
        if (c == QLatin1Char('\r') && i + 1 < n && tekst[i + 1] == QLatin1Char('\n'))
            ++i;
        begin = i + 1;
    }
    if (begin < n)
        regels << tekst.mid(begin);
    return regels;
}

LeesUitslag PasSetRegelsToe(const QStringList& regels, TCheckBoom& boom, TSetOpties& opties, bool ftpKeuze)
{
    TSetOpties gelezen = opties;
    int start = 0;
    bool gelukt = regels.size() >= 3 && leesOpties(regels, gelezen, start, ftpKeuze);
    if (gelukt)
        gelukt = Lezer(regels, boom).Lees(start);
    if (!gelukt) {
        // Lezer may already have ticked nodes before it met the damage; filling the tree again
        // removes that half selection. opties has not been touched yet.
        SelectieBoom::VulSchijvenBoom(boom);
        return LeesUitslag::Beschadigd;
    }
    opties = gelezen;
    return LeesUitslag::Gelukt;
}

LeesUitslag LeesSet(const QString& naam, TCheckBoom& boom, TSetOpties& opties, bool ftpKeuze)
{
    // ToonZandloper is shared by the program, so its earlier value is put back, and before any
    // warning is shown.
    const bool zandloper = ToonZandloper;
    ToonZandloper = false;
    SelectieBoom::VulSchijvenBoom(boom);
    TZipComponent zip;
    QByteArray data;
    // This result stands when the archive cannot be unpacked; otherwise PasSetRegelsToe decides.
    LeesUitslag uitslag = LeesUitslag::LeesFout;
    if (zip.ExtractFileToStream(SetBestand(naam), naam, SetArchiefWachtwoord(), data))
        uitslag = PasSetRegelsToe(SplitsRegels(Platform::DecodeerAnsi(data)), boom, opties, ftpKeuze);
    ToonZandloper = zandloper;
    if (uitslag == LeesUitslag::LeesFout)
        ToonWaarschuwing(kLeesFout);
    else if (uitslag == LeesUitslag::Beschadigd)
        ToonWaarschuwing(kBeschadigd);
    return uitslag;
}

} // namespace BackUpSetBestand
