#include "VooruitTaken.h"

using Platform::MapItem;

namespace {

const QString kBackslash = QStringLiteral("\\");

} // namespace

void TGrootteTaak::Voer()
{
    // On ext4 about 2,700 names; a folder that large is looked up on every thread.
    constexpr qint64 kGroot = 64 * 1024;
    if (map.heel && delen == 0 && Platform::MapOmvang(map.pad) >= kGroot) {
        teVerdelen = std::min(16, 2 * (TTakenPool::DradenNaastEigen() + 1));
        return;
    }
    if (delen > 0) {
        QList<MapItem> items;
        Platform::LeesMapDeel(map.pad, items, deel, delen);
        for (const MapItem& item : std::as_const(items))
            tel(item.naam, map.knoop, item.isMap(), map.heel, item.ongeldigeNaam, item.grootte);
        return;
    }
    // A checked folder is sized whole, also below a partly checked one: its content may never
    // have been loaded into the tree. Sizes only: the walk reads the register with its own
    // listing.
    for (const TSelectieStap& stap : SelectieVan(map.knoop, map.pad, map.heel, nullptr, false)) {
        MapItem item;
        if (stap.isMap)
            tel(stap.naam, stap.knoop, true, stap.heel, stap.Ongeldig(), 0);
        else if (VindBestand(map.pad, stap, item))
            som += item.grootte;
    }
}

void TGrootteTaak::tel(const QString& naam, const TCheckKnoop* knoop, bool isMap, bool heel, bool ongeldig,
                       qint64 grootte)
{
    if (!isMap)
        som += grootte;
    else if (!ongeldig)
        mappen.push_back({knoop, map.pad + naam + kBackslash, heel});
}

void TZoekTaak::Voer()
{
    uit.reserve(static_cast<size_t>(namen.size()));
    for (const QString& naam : std::as_const(namen))
        uit.push_back(naam.isEmpty() ? TStoreItem() : zoeker(naam));
}
