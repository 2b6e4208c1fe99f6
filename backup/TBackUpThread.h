#pragma once

#include "TBackUpWerk.h"
#include "TLokaleStore.h"

#include <QThread>

// Runs one backup on its own thread.
class TBackUpThread : public QThread
{
    Q_OBJECT

public:
    // The run data, the observer and the target must outlive the thread; without a target the
    // store is the local destination of the run data.
    TBackUpThread(TBackupThreadData& data, TBackUpWaarnemer* waarnemer, TStoreDoel* doel = nullptr,
                  QObject* parent = nullptr);

    const TBackUpWerk& Werk() const { return m_werk; }
    // Thread-safe; see TBackUpWerk::Stop.
    void Stop() { m_werk.Stop(); }

protected:
    void run() override;

private:
    TLokaleStore m_lokaal;
    TBackUpWerk m_werk;
};
