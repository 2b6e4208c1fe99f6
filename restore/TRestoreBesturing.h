#pragma once

#include "TBackUpData.h"
#include "TFTPBron.h"
#include "TRestoreThreadData.h"

#include <QObject>

#include <functional>

class QTimer;
class TFTPModule;
class TRestoreThread;
class TRestoreVenster;
class TCheckBoom;
struct TRestoreKeuze;

// One restore run from "Zet de geselecteerde bestanden / mappen terug" to its end: the start
// checks in their order with their messages, the worker, the panel fed on a timer from the
// engine's state, and on the window thread after the worker ended the end handler (disconnect,
// end texts, sound).
class TRestoreBesturing : public QObject
{
    Q_OBJECT

public:
    TRestoreBesturing(TRestoreVenster& venster, TFTPModule& ftp, QObject* ouder = nullptr);
    ~TRestoreBesturing() override;

    // The backup open on the page (filled by the page's open).
    TBackUpData& BackUp() { return m_backup; }
    const TBackUpData& BackUp() const { return m_backup; }

    void RestoreStartClick();
    // End of the worker, on the window thread.
    void RestoreKlaar();

    bool Bezig() const { return m_bezig || m_werker; }
    // The user (or a signal) stops the running worker; without one nothing happens.
    void Stop();
    const TRestoreThreadData& RunData() const { return m_run; }
    TRestoreThread* Werker() const { return m_werker; }

private:
    bool controles(const TRestoreKeuze& keuze);
    // The start's server steps: connected, in the customer folder and its "BackUpData".
    bool serverStart();
    void startWerker(const TCheckBoom& boom);
    // The panel shows the engine's latest state and the lines it has not shown yet.
    void toon();
    void verbreek();

    TRestoreVenster& m_venster;
    TFTPModule& m_ftp;
    TFTPBron m_ftpBron;
    TBackUpData m_backup;
    TRestoreThreadData m_run;
    TRestoreThread* m_werker = nullptr;
    QTimer* m_klok = nullptr;
    int m_getoondeRegels = 0;
    bool m_bezig = false;
};
