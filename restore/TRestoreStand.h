#pragma once

#include <QString>
#include <QtGlobal>

// What the busy panel shows of a running restore, copied out under the engine's lock.
struct TRestoreStand
{
    QString Bezig;
    qint64 FTotaal = 0;
    qint64 FGedaan = 0;
    qint64 FNietGedaan = 0;
    qint64 GTotaal = 0;
    qint64 GGedaan = 0;
    // Of the file being restored, the part of its stored size written so far.
    qint64 GBinnen = 0;
    // Number of problem lines so far (LogEntries grows only).
    int LogRegels = 0;
    // The run has ended: an empty selection's bar then stands at 100.
    bool Klaar = false;
};
