#pragma once

#include "platform/Bestanden.h"

#include <QString>

// What stands at a path of the store or the source, without following a link.
namespace StoreItems {

enum class Soort
{
    Geen,
    Bestand,
    Map,
    Link,
};

// Geen also when the path cannot be looked up; Platform::LaatsteFoutCode then says why.
Soort SoortVan(const QString& pad);
// The same, and of a file its size and its modification time as the file system keeps it, from
// the one lookup.
Soort SoortVan(const QString& pad, qint64& grootte, struct timespec& tijd);
// The same for the entry naam (native bytes) of the open folder map: no walk of the whole path.
Soort SoortIn(int map, const QByteArray& naam, qint64& grootte, struct timespec& tijd);

// A real folder (a link to one is not entered by any walk).
inline bool IsMap(const QString& pad)
{
    return SoortVan(pad) == Soort::Map;
}

// Empties a folder with all its subfolders and, with zelf, removes it. A link is removed as a
// link, never followed. True only when everything went: anything left over is a failure.
bool VerwijderMap(const QString& pad, bool zelf);

// Removes a file or link after clearing read-only, hidden and system.
bool VerwijderBestand(const QString& pad);

// The directory entry of one file, as a listing gives it; false when no file is there.
bool ZoekBestand(const QString& pad, const QString& naam, Platform::MapItem& item);

} // namespace StoreItems
