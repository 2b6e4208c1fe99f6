#pragma once

#include "platform/Bestanden.h"
#include "sets/TCheckKnoop.h"

#include <QList>
#include <QString>

#include <optional>

// One selected entry of a source folder, as every walk over the selection visits it.
struct TSelectieStap
{
    QString naam;
    // The node whose selection holds the entry's content: the folder's own node when the whole
    // folder is selected (its content may never have been loaded into the tree), else the child.
    const TCheckKnoop* knoop = nullptr;
    bool isMap = false;
    bool heel = false; // a folder selected whole
    // The entry as the listing of a wholly selected folder gave it.
    std::optional<Platform::MapItem> item;

    // A name the source's own paths cannot carry.
    bool Ongeldig() const { return item && item->ongeldigeNaam; }
    // Of those, a name whose bytes are no UTF-8.
    bool VreemdeCodering() const { return item && item->vreemdeCodering; }
};

// The selected entries of the source folder pad (ending in a backslash). heel: every entry of the
// listing, in listing order. Otherwise the checked and partly checked children of knoop, in tree
// order: those that are folders on disk, and checked ones that are not (a checked file, also
// when it has gone missing). With fout: the errno when the folder could not be read (its listing
// or the lookup of a chosen name failed for another reason than the name not being there), else 0;
// the selection is then empty. metAttributen false: a listing for the sizes alone, which leaves
// the archive register unread (the attributes then hold no archive attribute).
QList<TSelectieStap> SelectieVan(const TCheckKnoop* knoop, const QString& pad, bool heel, int* fout = nullptr,
                                 bool metAttributen = true);

// A restore's leftovers among a folder's steps: its temporary copies, and what an earlier version
// wrote beside a name that stands, are no files of the user's and go. A file an earlier version
// set aside whose own name is missing is the user's last version of it: it stays, and its name is
// added to opzij.
void LaatRestoreRestenWeg(QList<TSelectieStap>& stappen, QStringList& opzij);

// The file a step stands for: as its listing gave it, or looked up now (a checked file of the
// tree); false when it is not there.
bool VindBestand(const QString& bron, const TSelectieStap& stap, Platform::MapItem& item);

// The drive letter of a drive node, whose text ends in "X:)".
QString StationLetter(const TCheckKnoop* station);
