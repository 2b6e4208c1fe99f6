#pragma once

#include "TRestoreWaarnemer.h"

#include <QDateTime>
#include <QString>
#include <QStringList>

class TCheckBoom;
struct TRestoreStand;

// What the restore page holds when "Zet de geselecteerde bestanden / mappen terug" is pressed.
struct TRestoreKeuze
{
    const TCheckBoom* boom = nullptr;
    bool viaFTP = false;     // RestoreLocatie item 1
    QString wachtwoord;      // RWachtwoord as typed
    bool origineel = true;   // ROrigineel checked
    QString plaatsRestore;   // PlaatsRestore as typed
    bool overschrijf = true; // ROverschrijf
};

// The busy panel of a restore run.
class TRestorePaneel
{
public:
    virtual ~TRestorePaneel() = default;
    // "Bestanden worden gerestored", figures unknown, "Root bepalen", bar 0, empty list.
    virtual void Begin(const QDateTime& start) = 0;
    // The latest state of the engine; nieuweRegels are the problem lines not yet shown.
    virtual void Toon(const TRestoreStand& stand, const QStringList& nieuweRegels,
                      const QDateTime& start) = 0;
    // "Klaar!", "Bestanden zijn gerestored", "Voltooid op" and the end time.
    virtual void Klaar(const QDateTime& eind) = 0;
    // The end of a run that was stopped or ran out of room: never read as a completed one.
    virtual void Afgebroken(const QDateTime& eind) { Klaar(eind); }
    // A check run: the panel's texts speak of checking (set before Begin), and at the end its
    // verdict, after Klaar.
    virtual void ZetControle(bool controle) { (void)controle; }
    virtual void ControleUitslag(int foutNiveau, bool zonderLijst)
    {
        (void)foutNiveau;
        (void)zonderLijst;
    }
};

// The window as a restore run needs it; the run's checks and its end work through it only.
class TRestoreVenster
{
public:
    virtual ~TRestoreVenster() = default;

    virtual TRestoreKeuze RestoreKeuze() const = 0;
    // While the checks run, "Zet ... terug" is disabled and nothing on the page changes.
    virtual void ZetRestoreControleBezig(bool bezig) = 0;
    // A refused start: "Menu" shows (tag 2), nothing else changes.
    virtual void RestoreGeweigerd() = 0;
    // The pages give way to the restore busy panel, "Einde" and "Menu" hidden or disabled.
    virtual void ToonRestorePanel() = 0;
    // The run ended: "Einde" enabled, "Menu" shown (tag 2).
    virtual void RestoreKlaar() = 0;
    virtual void ZetRestoreZandloper(bool aan) = 0;
    virtual TRestorePaneel& RestorePaneel() = 0;
};
