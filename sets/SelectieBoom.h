#pragma once

#include "TCheckBoom.h"

// The selection tree of the backup page: "Deze computer", the drives below it, folders and files
// loaded one level at a time when a node is first expanded.
namespace SelectieBoom {

inline const QString kWortelTekst = QStringLiteral("Deze computer");

// Rebuilds the tree with the root and one node per present drive; a drive with a medium gets a
// placeholder so that it can be expanded.
void VulSchijvenBoom(TCheckBoom& boom);

// "C:" from a drive caption that ends with "(C:)": its last three characters minus the bracket.
QString StationVanTekst(const QString& tekst);

// The folder path of a drive, folder or file node in the internal form, ending with a backslash
// ("C:\Data\"); empty for the root.
QString KnoopPad(const TCheckKnoop* knoop);

// Loads a node's folders and files when only its placeholder is there: subfolders first, then
// files, each sorted without regard to case; each subfolder that holds anything gets a
// placeholder. The node's state is given again to the new children. False when nothing was
// loaded (the root, or a node already loaded).
bool LaadKnoop(TCheckBoom& boom, TCheckKnoop* knoop);

// The node of an internal path ("D:\Map\a.txt"), loading the folders on the way as expanding
// would; null when a part of the path is not in the tree.
TCheckKnoop* KnoopVoorPad(TCheckBoom& boom, const QString& pad);

// Whether a folder holds at least one entry; stops at the first.
bool MapHeeftInhoud(const QString& map);

// Sorting of a listing, as the tree shows it.
void SorteerNamen(QStringList& namen);

} // namespace SelectieBoom
