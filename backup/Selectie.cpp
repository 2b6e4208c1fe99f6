/*
 * Turns the check marks of the source tree into the list of entries a walk visits in one folder.
 * SelectieVan builds that list from the disk listing for a wholly selected folder, or else from
 * the marked children, each looked up on disk. LaatRestoreRestenWeg can then thin the list, and
 * VindBestand supplies the directory entry of a step, reusing what the listing gave. Source paths
 * are joined to names without adding a separator, so they must already end in one.
 */
#include "Selectie.h"

#include "StoreItems.h"

#include <QSet>

#include <algorithm>

using Platform::MapItem;

namespace {

// A placeholder stands for content never loaded; its empty text would name the folder itself.
bool EchtKind(const TCheckKnoop* kind)
{
    return kind->soort() != TCheckKnoop::Plaatshouder && !kind->Tekst().isEmpty();
}

} // namespace

QList<TSelectieStap> SelectieVan(const TCheckKnoop* knoop, const QString& pad, bool heel, int* fout,
                                 bool metAttributen)
{
    QList<TSelectieStap> stappen;
    if (fout)
        *fout = 0;
    if (heel) {
        QList<MapItem> items;
        if (!Platform::LeesMap(pad, items, metAttributen) && fout)
            *fout = Platform::LaatsteFoutCode();
        stappen.reserve(items.size());
        for (MapItem& item : items) {
            const bool isMap = item.isMap();
            // The name is copied out first, because item itself is moved into the same step.
            QString naam = item.naam;
            stappen.append({std::move(naam), knoop, isMap, true, std::move(item)});
        }
        return stappen;
    }
    for (int i = 0; i < knoop->AantalKinderen(); ++i) {
        const TCheckKnoop* kind = knoop->Kind(i);
        if (!EchtKind(kind) || kind->Staat() == CheckStaat::Uit)
            continue;
        const QString naam = kind->Tekst();
        const bool aan = kind->Staat() == CheckStaat::Aan;
        const StoreItems::Soort soort = StoreItems::SoortVan(pad + naam);
        // Missing is acceptable, but a lookup that failed for another reason, such as a denied
        // folder, discards the steps gathered so far: a partial selection would look like a
        // complete one.
        if (soort == StoreItems::Soort::Geen && !Platform::BestaatNiet(pad + naam)) {
            if (fout)
                *fout = Platform::LaatsteFoutCode();
            return {};
        }
        // The disk decides, not the node's kind. A link to a folder is no Map here, so it is never
        // entered.
        const bool isMap = soort == StoreItems::Soort::Map;
        std::optional<MapItem> item;
        // A name the tree got by decoding bytes that are no UTF-8 leads nowhere: reported, as a
        // listing would have marked it.
        if (soort == StoreItems::Soort::Geen && naam.contains(QChar::ReplacementCharacter)) {
            item = MapItem();
            item->naam = naam;
            // The disk cannot tell what this entry is, so the node's kind sets the directory
            // attribute that isMap is to answer from.
            item->attributen = kind->soort() == TCheckKnoop::Map ? quint32(Platform::faDirectory) : 0u;
            item->ongeldigeNaam = item->vreemdeCodering = true;
            stappen.append({naam, kind, item->isMap(), aan, item});
            continue;
        }
        // A partly checked child that is no folder on disk is dropped. A checked file that has
        // gone missing stays, without an item, so that VindBestand reports it absent.
        if (isMap || aan)
            stappen.append({naam, kind, isMap, aan, std::nullopt});
    }
    return stappen;
}

void LaatRestoreRestenWeg(QList<TSelectieStap>& stappen, QStringList& opzij)
{
    const QLatin1String merk(Platform::kTijdelijkVoorvoegsel);
    const auto heeftMerk = [&merk](const TSelectieStap& stap) { return stap.naam.startsWith(merk); };
    if (std::none_of(stappen.cbegin(), stappen.cend(), heeftMerk))
        return;
    // Holds the names of all steps, folders too, before any is removed, so the outcome does not
    // depend on the order of removal.
    QSet<QString> namen;
    for (const TSelectieStap& stap : std::as_const(stappen))
        namen.insert(stap.naam);
    stappen.removeIf([&](const TSelectieStap& stap) {
        QString voor;
        // Folders stay even when their name carries the mark.
        if (stap.isMap || !heeftMerk(stap))
            return false;
        switch (Platform::SoortTijdelijk(stap.naam, &voor)) {
        case Platform::TijdelijkeSoort::Geen:
            return false;
        case Platform::TijdelijkeSoort::Tijdelijk:
            return true;
        case Platform::TijdelijkeSoort::Ernaast:
            if (namen.contains(voor))
                return true;
            opzij << stap.naam;
            return false;
        }
        return false;
    });
}

bool VindBestand(const QString& bron, const TSelectieStap& stap, MapItem& item)
{
    if (stap.item) {
        item = *stap.item;
        return true;
    }
    return StoreItems::ZoekBestand(bron + stap.naam, stap.naam, item);
}

QString StationLetter(const TCheckKnoop* station)
{
    // Counts from the end because the label before it varies in length: "Bron (D:)" has 9
    // characters, so index 6 gives "D". A text under three characters gives an empty string.
    const QString& tekst = station->Tekst();
    return tekst.size() >= 3 ? QString(tekst.at(tekst.size() - 3)) : QString();
}
