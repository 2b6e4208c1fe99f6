#pragma once

#include "TBackUpData.h"

#include <QStringList>

class TCheckBoom;
class TCheckKnoop;

// The tree of an open local backup: "Deze computer", one node per drive of the backup (the
// present drive's display name, else "Onbekend station (X:)"), the chain of Origineel's folders
// for a single-root backup, and the store's folders and files, loaded when a node is first
// expanded. Every drive caption ends in "X:)".
namespace RestoreBoom {

inline const QString kWortelTekst = QStringLiteral("Deze computer");

// Builds the tree of the store data.Plaats; sets data.RootDiepte and data.SourceOnbekend. In a
// several-drive store only one-letter folders are drives. Names the store's paths cannot carry
// (a backslash) are left out and listed in weggelaten.
void BouwMapBoom(TCheckBoom& boom, TBackUpData& data, QStringList* weggelaten = nullptr);

// Builds the tree of a server backup from data.Structuur, whole at once (no placeholders): the
// drives or the chain of Origineel as BouwMapBoom makes them, then every stored folder and file in
// the structure file's order. Sets data.RootDiepte and data.SourceOnbekend.
void BouwStructuurBoom(TCheckBoom& boom, TBackUpData& data);

// Loads the content of a node that has only its placeholder: folders, then files, each sorted
// without regard to case; a folder that holds anything gets a placeholder; the node's check state
// is given again to the new children. False when nothing was loaded (the top node, a node already
// loaded). Names with a backslash are left out and listed in weggelaten.
bool LaadKnoop(TCheckBoom& boom, TCheckKnoop* knoop, const TBackUpData& data,
               QStringList* weggelaten = nullptr);

// The store-relative path of a node ("" for the last chain node or, with several drives, "X\"
// for a drive node), ending in a backslash when not empty; data.Plaats + it is the node's store
// folder.
QString RelatiefPad(const TCheckKnoop* knoop, const TBackUpData& data);

// The information message about names left out of the tree; empty when none were.
QString WeggelatenMelding(const QStringList& weggelaten);

} // namespace RestoreBoom
