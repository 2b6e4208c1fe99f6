/*
 * Runs the backup engine on a thread; m_lokaal is declared before m_werk, which may need it.
 */
#include "TBackUpThread.h"

TBackUpThread::TBackUpThread(TBackupThreadData& data, TBackUpWaarnemer* waarnemer, TStoreDoel* doel,
                             QObject* parent)
    : QThread(parent), m_werk(data, waarnemer, doel ? *doel : m_lokaal)
{
}

void TBackUpThread::run()
{
    m_werk.Uitvoeren();
}
