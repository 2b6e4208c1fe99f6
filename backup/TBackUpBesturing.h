#pragma once

#include "BackUpRapport.h"
#include "TBackupThreadData.h"
#include "automation/TStoreSlot.h"

#include <QObject>

#include <memory>

class TBackUpThread;
class TBackUpVenster;
class TUitvoer;
class TCheckBoom;
class TFTPModule;
class TFTPStart;
class QTimer;

// One backup run from "Maak back-up" to its end: the start checks in their order with their
// messages (unattended: problem lines), the reconciliation with a store already at the
// destination, the worker and, on the window thread after it ended, the end-of-run rules (report,
// mail, sound, exit status). Server waits run off the window thread.
class TBackUpBesturing : public QObject
{
    Q_OBJECT

public:
    TBackUpBesturing(TBackUpVenster& venster, TFTPModule& ftp, QObject* ouder = nullptr);
    ~TBackUpBesturing() override;

    // A run nobody watches (the command line, cron): the report goes here, and only Klaar ends it.
    TUitvoer* Uitvoer = nullptr;

    // The start checks; when they pass, the busy panel and the worker. Unattended, a refusal
    // becomes the failure panel (and the report mail) instead of a message.
    void StartBackUp();
    // End of the worker, on the window thread: final figures, mail, sound, end of the program.
    void BackUpKlaar();

    // The start checks, the worker or its end are busy: the window may not close.
    bool Bezig() const { return m_bezig || m_werker; }
    // The user (or a signal) stops the running worker; without one nothing happens.
    void Stop();
    const TBackupThreadData& RunData() const { return m_run; }
    TBackUpThread* Werker() const { return m_werker; }
    // Exit status of the run: 0 only when the run had no problems and a report mail
    // it was to send went out; else the result level, 1 for a run refused before it started, and
    // kMailMislukt for a run without problems whose report mail could not be sent.
    int EindStatus() const { return m_eindStatus; }
    static constexpr int kMailMislukt = 4;

signals:
    // The run is over (refused, or its end rules done), with its exit status.
    void Klaar(int status);

private:
    void weiger(const QString& tekst, bool& ok);
    bool controles(const TCheckBoom& boom);
    bool ftpStartControles();
    bool neemSlot();
    bool controleerBestaandeBackUp();
    bool maakStoreMap(bool& ok);
    void startWerker();
    // The engine's latest state on the panel.
    void toon();
    bool weigerOnbeheerd();
    BackUpRapport::TPanelTeksten panelTeksten() const;
    // Mails the report; on failure the line that says so, else an empty text.
    QString mail(const QStringList& rapport);
    // Where an unattended run tells that its report mail did not go out: standard error, the end of
    // the report and the panel's problem list.
    void meldMailMislukt(const QString& regel, QStringList& rapport, QStringList log);
    void verbreek();

    TBackUpVenster& m_venster;
    std::unique_ptr<TFTPStart> m_ftpStart;
    TBackupThreadData m_run;
    // The destination store, this run's alone from the start checks to the end of the worker.
    TStoreSlot m_slot;
    QString m_set;
    TBackUpThread* m_werker = nullptr;
    QTimer* m_klok = nullptr;
    int m_getoondeRegels = 0;
    bool m_bezig = false;
    // Refusals become problem lines and the end mails the report: nobody answers questions.
    bool m_onbeheerd = false;
    bool m_zandloper = false;
    int m_eindStatus = 0;
};
