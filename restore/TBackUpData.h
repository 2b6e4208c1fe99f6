#pragma once

#include "store/TBackUpInfo.h"
#include "store/TStructuurKnoop.h"

#include <QString>

// The backup open on the restore page: what its run index says, where its store is, and how deep
// the tree's nodes go before the store's top-level entries.
struct TBackUpData : TBackUpInfo
{
    // A drive of the backup is not present on this computer (set while the tree is built).
    bool SourceOnbekend = false;
    // The store folder, ending in a backslash: the chosen folder + "BackUpData\".
    QString Plaats;
    // Nodes from the top node down to the node whose children are the store's top-level entries,
    // both counted: 1 for several drives, 2 + the folder components of Origineel otherwise.
    int RootDiepte = 0;
    // A backup on the FTP server: the stored tree as its structure file lists it, in file order.
    // The page's tree and the run walk it in step, child for child.
    bool OpServer = false;
    TStructuurKnoop Structuur;
};
