#include "Selectie.h"

#include "StoreItems.h"

using Platform::MapItem;

namespace {

// A placeholder stands for content never loaded; its empty text would name the folder itself.
bool EchtKind(const TCheckKnoop* kind)
{
    return kind->soort() != TCheckKnoop::Plaatshouder && !kind->Tekst().isEmpty();
}

} // namespace

QList<TSelectieStap> SelectieVan(const TCheckKnoop* knoop, const QString& pad, bool heel)
{
    QList<TSelectieStap> stappen;
    if (heel) {
        QList<MapItem> items;
        Platform::LeesMap(pad, items);
        stappen.reserve(items.size());
        for (const MapItem& item : std::as_const(items))
            stappen.append({item.naam, knoop, item.isMap(), true, item});
        return stappen;
    }
    for (int i = 0; i < knoop->AantalKinderen(); ++i) {
        const TCheckKnoop* kind = knoop->Kind(i);
        if (!EchtKind(kind) || kind->Staat() == CheckStaat::Uit)
            continue;
        const bool aan = kind->Staat() == CheckStaat::Aan;
        const bool isMap = StoreItems::IsMap(pad + kind->Tekst());
        if (isMap || aan)
            stappen.append({kind->Tekst(), kind, isMap, aan, std::nullopt});
    }
    return stappen;
}

QString StationLetter(const TCheckKnoop* station)
{
    const QString& tekst = station->Tekst();
    return tekst.size() >= 3 ? QString(tekst.at(tekst.size() - 3)) : QString();
}
