#include "StoreItems.h"

#include "platform/Stations.h"

#include <QDir>
#include <QFileInfo>

namespace StoreItems {

namespace {

QString natief(const QString& pad)
{
    QString n = Platform::NaarNatief(pad);
    while (n.size() > 1 && n.endsWith(QLatin1Char('/')))
        n.chop(1);
    return n;
}

} // namespace

Soort SoortVan(const QString& pad)
{
    const QString n = natief(pad);
    if (n.isEmpty())
        return Soort::Geen;
    const QFileInfo info(n);
    if (info.isSymLink())
        return Soort::Link;
    if (info.isDir())
        return Soort::Map;
    return info.exists() ? Soort::Bestand : Soort::Geen;
}

bool VerwijderMap(const QString& pad, bool zelf)
{
    switch (SoortVan(pad)) {
    case Soort::Geen:
        return true;
    case Soort::Link:
        return zelf && Platform::VerwijderBestand(pad);
    case Soort::Bestand:
        return false;
    case Soort::Map:
        break;
    }
    Platform::WisAttributen(pad);
    Platform::LeegMap(pad, true);
    // The emptying answers for its last entry only; what is left decides.
    if (!QDir(natief(pad)).isEmpty(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot))
        return false;
    return !zelf || Platform::VerwijderMap(pad);
}

bool VerwijderBestand(const QString& pad)
{
    if (SoortVan(pad) != Soort::Link && !Platform::WisAttributen(pad))
        return false;
    return Platform::VerwijderBestand(pad);
}

bool ZoekBestand(const QString& pad, const QString& naam, Platform::MapItem& item)
{
    const Soort soort = SoortVan(pad);
    if (soort != Soort::Bestand && !(soort == Soort::Link && Platform::BestandBestaat(pad)))
        return false;
    item = Platform::MapItem();
    item.naam = naam;
    item.grootte = Platform::BestandGrootte(pad);
    item.attributen = Platform::LeesAttributen(pad);
    item.dosTijd = Platform::NaarDosTijd(Platform::LeesBestandTijd(pad));
    return item.grootte >= 0 && item.attributen != Platform::kGeenAttributen;
}

} // namespace StoreItems
