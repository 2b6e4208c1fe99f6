/*
 * Counts, restores or checks a backup kept in a local folder by walking the ticked tree and the
 * stored folders side by side. Begin clears the state, BepaalRoot sets m_rootKnoop and m_rootPad,
 * and TelGrootte and ZetTerug both start from those two, so they have to run in that order. While
 * restoring, zetMapTerug and zetSubmapTerug call each other one folder level at a time. Results,
 * totals and messages go to TRestoreWerk, whose Controle() turns the same walk into a check.
 * Source paths are passed with a closing backslash, so that a name can be appended directly.
 */
#include "TLokaleBron.h"

#include "TRestoreKnoop.h"
#include "TRestoreWerk.h"

#include <QList>
#include <QSet>

using Platform::MapItem;

namespace {

// Separator of all paths built here, source and target alike.
const QChar kSchuin = QLatin1Char('\\');

bool IsMap(const QString& pad)
{
    return TRestoreWerk::SoortVan(pad) == TRestoreWerk::Soort::Map;
}

// The directory entry of one stored file, as a listing gives it; false when no file is there.
bool ZoekBestand(const QString& pad, const QString& naam, MapItem& item)
{
    // A negative size means there is no file; zero is a valid size, so an empty file is found.
    const qint64 grootte = Platform::BestandGrootte(pad);
    if (grootte < 0)
        return false;
    item.naam = naam;
    item.grootte = grootte;
    item.attributen = Platform::LeesAttributen(pad);
    // By now item is filled even when the answer is false, so a caller must test the result before
    // using it.
    return item.attributen != Platform::kGeenAttributen && !item.isMap();
}

// A several-drive store holds one folder per drive, named by its letter; the tree shows no more.
bool IsStationsMap(const MapItem& item)
{
    // Only a folder with a one-character, upper-case name passes: "C" does, "c" and "CD" do not.
    return item.isMap() && item.naam.size() == 1 && item.naam.at(0) >= QLatin1Char('A') &&
           item.naam.at(0) <= QLatin1Char('Z');
}

} // namespace

void TLokaleBron::Begin(TRestoreWerk& werk)
{
    TRestoreBron::Begin(werk);
    // BepaalRoot takes a null root to mean that nothing was ticked, so a node from an earlier run
    // must not stay behind.
    m_rootKnoop = nullptr;
    m_rootPad.clear();
}

void TLokaleBron::BepaalRoot()
{
    TRestoreThreadData& data = m_werk->Data();
    const TBackUpData& backup = m_werk->BackUp();
    const TRestoreKnoop* wortel = m_werk->Wortel();
    // With several drives the root is the top node and the store folder itself; the drive letters
    // are added later, per drive, by TelGrootte and ZetTerug.
    if (data.MeerdereSchijven) {
        m_rootKnoop = wortel;
        m_rootPad = backup.Plaats;
        return;
    }
    for (const TRestoreKnoop& station : wortel->kinderen) {
        if (station.staat != CheckStaat::Uit)
            m_rootKnoop = TRestoreWerk::BepaalRootKnoop(&station);
    }
    if (!m_rootKnoop)
        return;

    // The root's path below the node that stands for the store folder itself; with several drives
    // the drive node's caption becomes its letter.
    QList<const TRestoreKnoop*> keten;
    // Walks from the root up to the top node; prepending puts the top node at index 0, which the
    // index test below relies on.
    for (const TRestoreKnoop* k = m_rootKnoop; k; k = k->ouder)
        keten.prepend(k);
    // Example with several drives in the store, RootDiepte 1 and the chain top node, drive C,
    // "Data": p becomes "C\Data\", the store path gets exactly that behind Plaats, and the
    // original target gets "C:\Data\".
    QString p;
    for (qsizetype i = backup.RootDiepte; i < keten.size(); ++i)
        p += (backup.MultiDisk && i == 1 ? QString(keten.at(i)->StationLetter()) : keten.at(i)->tekst) +
             kSchuin;
    // The path is added to what NaarPad already holds, so this may run only once for each filled
    // NaarPad. For another location NaarPad stays as chosen, and the content of the root lands
    // directly in it.
    if (data.Origineel)
        data.NaarPad += backup.MultiDisk ? p.left(1) + QLatin1Char(':') + p.mid(1) : p;
    m_rootPad = backup.Plaats + p;
}

void TLokaleBron::TelGrootte()
{
    if (!m_rootKnoop)
        return;
    if (m_werk->Data().MeerdereSchijven) {
        // Skips the same drives as ZetTerug, so the total matches what is handled later.
        for (const TRestoreKnoop& station : m_rootKnoop->kinderen) {
            if (station.staat != CheckStaat::Uit)
                telGrootte(&station, m_rootPad + station.StationLetter() + kSchuin,
                           station.staat == CheckStaat::Aan);
        }
    } else {
        telGrootte(m_rootKnoop, m_rootPad, m_rootKnoop->staat == CheckStaat::Aan);
    }
}

void TLokaleBron::ZetTerug()
{
    if (!m_rootKnoop)
        return;
    TRestoreThreadData& data = m_werk->Data();
    // Looks beside the drive folders, which the walk over the tree nodes below would not see.
    if (m_werk->Controle() && m_werk->BackUp().MultiDisk)
        controleerStationsNiveau();
    if (!data.MeerdereSchijven) {
        // A check writes nothing, so it neither looks for the target folder nor makes it.
        const bool nieuw = !m_werk->Controle() && !Platform::MapBestaat(data.NaarPad);
        if (nieuw && !Platform::MaakMappen(data.NaarPad)) {
            m_werk->Meld(
                20, {QStringLiteral("- De geselecteerde bestanden konden niet worden teruggezet, de map kon "
                                    "niet worden aangemaakt.")});
            return;
        }
        zetMapTerug(m_rootKnoop, m_rootPad, m_rootKnoop->staat == CheckStaat::Aan, data.NaarPad, nieuw);
        return;
    }
    for (const TRestoreKnoop& station : m_rootKnoop->kinderen) {
        // Tested between drives as well, so that no target folder is made for a next drive after a
        // stop.
        if (m_werk->Afgebroken())
            break;
        if (station.staat == CheckStaat::Uit)
            continue;
        const QChar x = station.StationLetter();
        QString doel;
        bool gemaakt = true;
        bool nieuw = false;
        // For drive C the original target is "C:\". With another location "E:\Terug\" it is
        // "E:\Terug\C\", so PlaatsRestore must already end in a backslash.
        if (data.Origineel || m_werk->Controle()) {
            doel = QString(x) + QStringLiteral(":\\");
        } else {
            doel = data.PlaatsRestore + x + kSchuin;
            // An existing folder is used and a missing one is made. Anything else under that name
            // leaves gemaakt false: the drive is reported and the loop goes on with the next one.
            const TRestoreWerk::Soort soort = TRestoreWerk::SoortVan(doel);
            nieuw = soort == TRestoreWerk::Soort::Geen;
            gemaakt = soort == TRestoreWerk::Soort::Map || (nieuw && Platform::MaakMap(doel));
        }
        if (gemaakt)
            zetMapTerug(&station, m_rootPad + x + kSchuin, station.staat == CheckStaat::Aan, doel, nieuw);
        else
            m_werk->Meld(10, {QStringLiteral("- De geselecteerde bestanden van station ") + x +
                              QStringLiteral(": konden niet worden teruggezet.")});
    }
}

// Adds the sizes below src to the total. With heel the listing alone decides and knoop may be
// null; without it knoop is read and must be given.
void TLokaleBron::telGrootte(const TRestoreKnoop* knoop, const QString& src, bool heel)
{
    m_werk->ToonTotaal();
    if (heel) {
        QList<MapItem> items;
        // A folder that cannot be read adds nothing here; the restore or check that follows
        // reports it.
        Platform::LeesMap(src, items, false);
        for (const MapItem& item : std::as_const(items)) {
            if (!item.isMap())
                m_werk->TelTotaal(item.grootte);
            else if (!item.ongeldigeNaam)
                telGrootte(nullptr, src + item.naam + kSchuin, true);
        }
    } else {
        for (const TRestoreKnoop& kind : knoop->kinderen) {
            // A placeholder stands for no stored entry, so its text must not become part of a
            // path.
            if (kind.soort == TCheckKnoop::Plaatshouder)
                continue;
            const QString pad = src + kind.tekst;
            MapItem item;
            if (kind.staat == CheckStaat::Aan) {
                // The store, not the node, decides whether this is a folder or a file; an entry
                // that is neither adds nothing.
                if (IsMap(pad))
                    telGrootte(&kind, pad + kSchuin, true);
                else if (ZoekBestand(pad, kind.tekst, item))
                    m_werk->TelTotaal(item.grootte);
            } else if (kind.staat == CheckStaat::Deels) {
                telGrootte(&kind, pad + kSchuin, false);
            }
        }
    }
    m_werk->ToonTotaal();
}

// Handles the content of one stored folder. dst ends in a backslash and, outside a check, has to
// exist already. knoop is read only when heel is false.
void TLokaleBron::zetMapTerug(const TRestoreKnoop* knoop, const QString& src, bool heel, const QString& dst,
                              bool nieuw)
{
    if (m_werk->Afgebroken())
        return;
    m_werk->ZagMap(src);
    // A folder made a moment ago cannot hold anything from before, so only an existing target
    // needs this step.
    if (!nieuw)
        m_werk->HeelAchtergelaten(dst);
    if (!heel) {
        for (const TRestoreKnoop& kind : knoop->kinderen) {
            if (m_werk->Afgebroken())
                return;
            if (kind.staat == CheckStaat::Uit || kind.soort == TCheckKnoop::Plaatshouder)
                continue;
            const QString pad = src + kind.tekst;
            // A folder goes down with its own node, so that a partly ticked one is again taken
            // node by node.
            if (IsMap(pad)) {
                zetSubmapTerug(&kind, kind.tekst, kind.staat == CheckStaat::Aan,
                               Platform::LeesAttributen(pad), src, dst);
            } else if (kind.staat == CheckStaat::Aan) {
                MapItem item;
                if (ZoekBestand(pad, kind.tekst, item))
                    m_werk->ZetBestandTerug(src, item, dst, nieuw);
                m_werk->ToonVoortgang();
            }
        }
        return;
    }

    QList<MapItem> items;
    if (!Platform::LeesMap(src, items)) {
        // A store folder that cannot be read is a failure of that folder, never an empty one.
        if (m_werk->Controle()) {
            // chopped(1) drops the closing backslash, so that the message names the folder itself.
            m_werk->MeldControle(10, true, src.chopped(1), QStringLiteral("  kan niet worden gelezen."));
            return;
        }
        m_werk->Meld(10,
                     {QStringLiteral("- De bestanden uit map ") + src.chopped(1),
                      QStringLiteral("  konden niet worden teruggezet; de map in de back-up kon niet worden "
                                     "gelezen.")});
        return;
    }
    // Comes before the entries are handled and needs the listing just read, to find out which
    // names it lacks.
    meldOvergeslagen(src, items);
    for (const MapItem& item : std::as_const(items)) {
        if (m_werk->Afgebroken())
            return;
        if (item.ongeldigeNaam) {
            meldOngeldig(src, item);
        } else if (item.isMap()) {
            // Below a fully ticked folder the tree is no longer consulted: no node, and heel stays
            // true all the way down.
            zetSubmapTerug(nullptr, item.naam, true, item.attributen, src, dst);
        } else {
            m_werk->ZetBestandTerug(src, item, dst, nieuw);
            m_werk->ToonVoortgang();
        }
    }
}

// Makes the target folder, fills it through zetMapTerug and only then sets its attributes, mode
// and time. The deepest folders are therefore finished first.
void TLokaleBron::zetSubmapTerug(const TRestoreKnoop* knoop, const QString& naam, bool heel,
                                 quint32 attributen, const QString& src, const QString& dst)
{
    const QString bron = src + naam + kSchuin;
    bool nieuw = false;
    if (!m_werk->MaakDoelMap(dst, naam, src + naam, &nieuw, true)) {
        // Every stored file of the folder counts, also when only part of it was ticked.
        telNietGedaan(knoop, bron, true);
        return;
    }
    zetMapTerug(knoop, bron, heel, dst + naam + kSchuin, nieuw);
    // A check made no folder, so there is nothing to set attributes on.
    if (m_werk->Controle())
        return;
    Platform::ZetAttributen(dst + naam, attributen);
    // A folder this run made gets its stored mode and time once its content is in: until then no one else
    // could look into a folder that was private.
    MapItem opgeslagen;
    // Filling a folder changes its time, which is why the time comes last. The mask drops the
    // set-user-ID bit and the OR keeps the owner's access: a stored 04555 becomes 0755. A folder
    // that was already there keeps its own mode and time.
    if (nieuw && Platform::LeesItem(src + naam, opgeslagen))
        Platform::ZetModusEnTijd(dst + naam, (opgeslagen.modus & 03777) | 0700, opgeslagen.tijd);
}

// Takes the same path through the store as telGrootte, so that files already in the total are also
// accounted for when their folder could not be made.
void TLokaleBron::telNietGedaan(const TRestoreKnoop* knoop, const QString& src, bool heel)
{
    m_werk->ToonVoortgang();
    if (heel) {
        QList<MapItem> items;
        Platform::LeesMap(src, items, false);
        for (const MapItem& item : std::as_const(items)) {
            if (!item.isMap())
                m_werk->TelNietGedaan(item.grootte);
            else if (!item.ongeldigeNaam)
                telNietGedaan(nullptr, src + item.naam + kSchuin, true);
        }
    } else {
        for (const TRestoreKnoop& kind : knoop->kinderen) {
            if (kind.soort == TCheckKnoop::Plaatshouder)
                continue;
            const QString pad = src + kind.tekst;
            if (kind.staat == CheckStaat::Aan) {
                if (IsMap(pad)) {
                    telNietGedaan(&kind, pad + kSchuin, true);
                } else {
                    MapItem item;
                    m_werk->TelNietGedaan(ZoekBestand(pad, kind.tekst, item) ? item.grootte : 0);
                }
            } else if (kind.staat == CheckStaat::Deels) {
                telNietGedaan(&kind, pad + kSchuin, false);
            }
        }
    }
    m_werk->ToonVoortgang();
}

// A stored name holding a backslash cannot become a path here.
void TLokaleBron::meldOvergeslagen(const QString& src, const QList<MapItem>& items)
{
    // The names can include "." and "..", which the listing lacks, hence the margin of 2. With 5
    // listed items, 7 names mean nothing was left out and the method ends; with 8 at least one is
    // looked up.
    QStringList namen;
    // Names only: nothing is looked up unless the listing left something out.
    if (!Platform::LeesNamen(src, QString(), namen) || namen.size() <= items.size() + 2)
        return;
    // A set keeps the lookup per name quick in a folder with many entries.
    QSet<QString> gelijst;
    for (const MapItem& item : items)
        gelijst.insert(item.naam);
    for (const QString& naam : std::as_const(namen)) {
        if (naam == QStringLiteral(".") || naam == QStringLiteral("..") || gelijst.contains(naam))
            continue;
        // Geen covers an entry that has disappeared since the names were read.
        const TRestoreWerk::Soort soort = TRestoreWerk::SoortVan(src + naam);
        // A folder left out is a mount point, never part of a store.
        if (soort == TRestoreWerk::Soort::Geen || soort == TRestoreWerk::Soort::Map)
            continue;
        const QString reden =
            soort == TRestoreWerk::Soort::Link
                ? QStringLiteral("  is in de back-up een koppeling (symbolische link), die niet "
                                 "wordt gevolgd.")
                : QStringLiteral("  is in de back-up geen gewoon bestand of map en wordt "
                                 "overgeslagen.");
        m_werk->Meld(5, {QStringLiteral("- ") + src + naam, reden});
    }
}

// Reports an entry whose name cannot be used in a path, a folder at level 10 and a file at level
// 5. Only a file is counted as not done: telGrootte put its size in the total, but never entered
// such a folder.
void TLokaleBron::meldOngeldig(const QString& src, const MapItem& item)
{
    if (m_werk->Controle()) {
        m_werk->MeldControle(
            item.isMap() ? 10 : 5, item.isMap(), src + item.naam,
            QStringLiteral("  heeft een naam met een backslash en kan niet worden gecontroleerd "
                           "of teruggezet."));
        if (!item.isMap())
            m_werk->TelNietGedaan(item.grootte);
        return;
    }
    if (item.isMap()) {
        m_werk->Meld(10, {QStringLiteral("- De bestanden uit map ") + src + item.naam,
                          QStringLiteral("  konden niet worden teruggezet.")});
        return;
    }
    m_werk->Meld(5, {QStringLiteral("- Het bestand ") + src + item.naam,
                     QStringLiteral("  kon niet worden teruggezet.")});
    m_werk->TelNietGedaan(item.grootte);
    m_werk->ToonVoortgang();
}

// Runs before the drives are checked. An unreadable store folder is reported at level 10 and the
// caller still goes on with the drives.
void TLokaleBron::controleerStationsNiveau()
{
    // Anything beside the drive folders is never shown, so never restored: the store did not get it
    // from a run.
    const QString& plaats = m_werk->BackUp().Plaats;
    QList<MapItem> items;
    if (!Platform::LeesMap(plaats, items, false)) {
        m_werk->MeldControle(10, true, plaats.chopped(1), QStringLiteral("  kan niet worden gelezen."));
        return;
    }
    for (const MapItem& item : std::as_const(items)) {
        // With folders "C" and "D" and a file "lijst.txt" in the store, only the file is reported,
        // at level 1.
        if (!IsStationsMap(item))
            m_werk->MeldControle(
                1, item.isMap(), plaats + item.naam,
                QStringLiteral("  hoort niet bij de back-up: het is geen map van een station."));
    }
}

// The caller owns the new source and knows it only by its base type.
std::unique_ptr<TRestoreBron> MaakLokaleBron()
{
    return std::make_unique<TLokaleBron>();
}
