#pragma once

#include "TRunOmschrijving.h"
#include "backup/TBackUpTekstPaneel.h"
#include "backup/TBackUpVenster.h"
#include "restore/TBackUpData.h"
#include "restore/TRestoreVenster.h"

#include <QString>

#include <functional>

class QObject;
class TFTPModule;
class TUitvoer;

// Runs one run description to its end without a window: the start checks, the worker and the end
// rules of the same controllers the window drives, with the report going to an output. Needs a
// QCoreApplication (the workers end through its event loop); creates no widget. Returns the
// exit status; it never ends the process.
class TRunner : private TBackUpVenster, private TRestoreVenster
{
public:
    TRunner(TFTPModule& ftp, TUitvoer& uitvoer);
    ~TRunner() override;
    TRunner(const TRunner&) = delete;
    TRunner& operator=(const TRunner&) = delete;

    int Voer(const TRunOmschrijving& run);

    // A signal arrived: the running worker stops after its current file, and the run's status
    // becomes 128 + signaal unless it failed on its own.
    void Beeindig(int signaal);

    // The statuses of a run that could not begin.
    static constexpr int kGeweigerd = 1;
    static constexpr int kFout = 20;

private:
    int backUp(const TRunOmschrijving& run);
    int controleer(const TRunOmschrijving& run);
    int terugzetten(const TRunOmschrijving& run);
    int lijst(const TRunOmschrijving& run);
    // Opens the store of a restore or list into data and boom; false with the message reported.
    bool open(const TRunOmschrijving& run, TBackUpData& data, TCheckBoom& boom);
    // The password of a protected store: known, from KVQ_WACHTWOORD, or asked on the terminal.
    bool wachtwoord(const TRunOmschrijving& run, const TBackUpData& data, QString& wachtwoord);
    int weiger(const QString& melding, int status);

    TBackUpKeuze Keuze() const override { return m_keuze; }
    void ZetControleBezig(bool) override {}
    void ToonBezigPanel() override {}
    void RunKlaar() override {}
    void ZetZandloper(bool) override {}
    TBackUpPaneel& Paneel() override { return m_paneel; }
    void Sluit() override {}

    TRestoreKeuze RestoreKeuze() const override { return m_restoreKeuze; }
    void ZetRestoreControleBezig(bool) override {}
    void RestoreGeweigerd() override {}
    void ToonRestorePanel() override {}
    void RestoreKlaar() override {}
    void ZetRestoreZandloper(bool) override {}
    TRestorePaneel& RestorePaneel() override { return m_restorePaneel; }

    // A restore's panel without a window: its report is made from the engine's state at the end.
    class TStilRestorePaneel : public TRestorePaneel
    {
    public:
        void Begin(const QDateTime&) override {}
        void Toon(const TRestoreStand&, const QStringList&, const QDateTime&) override {}
        void Klaar(const QDateTime&) override {}
    };

    TFTPModule& m_ftp;
    TUitvoer& m_uitvoer;
    TBackUpKeuze m_keuze;
    TRestoreKeuze m_restoreKeuze;
    TBackUpTekstPaneel m_paneel;
    TStilRestorePaneel m_restorePaneel;
    std::function<void()> m_stop;
    int m_signaal = 0;
};
