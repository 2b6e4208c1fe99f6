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
class TUitvoer;
struct TRestoreKeuze;
struct TRestoreStand;
struct TSetOpties;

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
    // "Controleer back-up": the open backup is checked in the restore busy panel. Only the
    // password is asked of the page; the whole store is read and nothing is written.
    void ControleerClick();
    // The check of the store a set points at, without the page (the command line): opens the
    // local folder or the server store into boom, then checks it with the set's password. False,
    // with the reason reported, when the store cannot be opened or the password does not match.
    bool ControleerSet(const QString& setNaam, const TSetOpties& opties, TCheckBoom& boom);

    // A run nobody watches (the command line, cron): refusals and the report go here, and only
    // Klaar ends it.
    TUitvoer* Uitvoer = nullptr;
    // The whole restore as the command line asks for it: the page's choice without the page.
    // False, with the reason reported, when the checks refused it.
    bool Terugzetten(const TRestoreKeuze& keuze);
    // End of the worker, on the window thread.
    void RestoreKlaar();

    bool Bezig() const { return m_bezig || m_werker; }
    // The user (or a signal) stops the running worker; without one nothing happens.
    void Stop();
    const TRestoreThreadData& RunData() const { return m_run; }
    TRestoreThread* Werker() const { return m_werker; }

signals:
    // The run is over (refused, or ended), with its result level as exit status: 20 for a
    // refusal.
    void Klaar(int status);

private:
    void start(const TRestoreKeuze& keuze, bool controle);
    bool controles(const TRestoreKeuze& keuze, bool controle);
    bool weiger(const QString& tekst);
    // The report of a run nobody watches.
    QStringList verslag(const QStringList& log, const TRestoreStand& stand,
                        const QString& weigering = {}) const;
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
    // The place a check names in its report: the folder of the store or the FTP server.
    QString m_setNaam;
    QString m_controlePlaats;
    bool m_bezig = false;
};
