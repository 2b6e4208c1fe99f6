#pragma once

#include "TRestoreWerk.h"

#include <QThread>

// Runs one restore on its own thread. The engine is made here, on the creating thread, so the
// selection is copied before the run starts.
class TRestoreThread : public QThread
{
    Q_OBJECT

public:
    // data, backup and waarnemer must outlive the thread; boom is copied.
    TRestoreThread(TRestoreThreadData& data, const TBackUpData& backup, const TCheckBoom& boom,
                   TRestoreWaarnemer* waarnemer = nullptr, QObject* parent = nullptr);
    // The same with another source than the local store folder; bron must outlive the thread.
    TRestoreThread(TRestoreThreadData& data, const TBackUpData& backup, const TCheckBoom& boom,
                   TRestoreWaarnemer* waarnemer, TRestoreBron& bron, QObject* parent = nullptr);

    TRestoreWerk& Werk() { return m_werk; }
    const TRestoreWerk& Werk() const { return m_werk; }

protected:
    void run() override;

private:
    TRestoreWerk m_werk;
};
