#pragma once

#include "sets/TCheckKnoop.h"
#include "sets/TSetOpties.h"

#include <QDateTime>
#include <QString>
#include <QStringList>

// The one record of a backup run: filled by the start checks before the worker starts, changed by
// the worker, read again by the end-of-run handler after the worker ended. No locks: the window
// touches it only inside the notifications, while the worker waits.
struct TBackupThreadData
{
    bool MeerdereSchijven = false;
    bool BackUpWeg = false;
    bool CheckBestaat = false;
    bool CheckDirFiles = false;
    bool ViaFTP = false;
    bool FTPVerbonden = false;
    // Single root: the node of the root; several drives: the tree's first node, whose children are
    // the drives. The tree does not change during a run.
    const TCheckKnoop* RootKnoop = nullptr;
    QString RootPad;
    // Local destination ending in a backslash; the worker appends "BackUpData\" before the walk.
    QString NaarPad;
    int FoutNiveau = 0;
    QStringList LogEntries;
    QDateTime StartTijd;
    // The option controls as they stood when the run started (compression, level, fast mode and
    // its kind, removal of non-originals, password).
    TSetOpties Opties;
};
