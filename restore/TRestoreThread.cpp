/*
 * Runs the restore engine on a thread of its own: both constructors only build it, and run carries
 * it through.
 */
#include "TRestoreThread.h"

TRestoreThread::TRestoreThread(TRestoreThreadData& data, const TBackUpData& backup, const TCheckBoom& boom,
                               TRestoreWaarnemer* waarnemer, QObject* parent)
    : QThread(parent), m_werk(data, backup, boom, waarnemer)
{
}

TRestoreThread::TRestoreThread(TRestoreThreadData& data, const TBackUpData& backup, const TCheckBoom& boom,
                               TRestoreWaarnemer* waarnemer, TRestoreBron& bron, QObject* parent)
    : QThread(parent), m_werk(data, backup, boom, waarnemer, bron)
{
}

void TRestoreThread::run()
{
    // No exec follows, so the thread ends when this returns.
    m_werk.Uitvoeren();
}
