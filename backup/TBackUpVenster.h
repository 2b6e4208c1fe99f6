#pragma once

#include "BackUpRapport.h"
#include "TBackUpStand.h"
#include "sets/TSetOpties.h"

#include <QDateTime>
#include <QString>
#include <QStringList>

class TCheckBoom;

// What the backup page holds when "Maak back-up" is pressed.
struct TBackUpKeuze
{
    const TCheckBoom* boom = nullptr;
    // The option controls as they stand: location and "Back-up plaats" as typed, compression,
    // level, fast mode, removal, password.
    TSetOpties opties;
    // The chosen set's name as the page shows it; empty without one.
    QString set;
    // Nobody answers questions: refusals become problem lines, the report is mailed.
    bool onbeheerd = false;
};

// The busy panel of a backup run: the worker's latest state and what the run's end writes on it.
class TBackUpPaneel
{
public:
    virtual ~TBackUpPaneel() = default;
    // All figures back to unknown under the heading kop; the compression figure says "n.v.t."
    // when nothing is compressed and compressieOnbekend asks for it.
    virtual void Begin(const QString& kop, const QDateTime& start, bool compressieOnbekend,
                       bool comprimeren) = 0;
    // The end of a run that ran: "Klaar!", the heading and the completion time.
    virtual void Klaar(const QDateTime& eind) = 0;
    // The end of a run that was stopped or ran out of room: never read as a completed one.
    virtual void Afgebroken(const QDateTime& eind) { Klaar(eind); }
    // The engine's latest state; nieuweRegels are the problem lines not yet shown.
    virtual void Toon(const TBackUpStand& stand, const QStringList& nieuweRegels) = 0;
    virtual void ZetLog(const QStringList& regels) = 0;
    // The panel's figures as the report repeats them (the set name is the caller's).
    virtual BackUpRapport::TPanelTeksten Teksten() const = 0;
};

// The window as a backup run needs it. The run's sequence and its end rules work through this
// interface only, so they run and are tested without a window.
class TBackUpVenster
{
public:
    virtual ~TBackUpVenster() = default;

    virtual TBackUpKeuze Keuze() const = 0;
    // While the start checks run nothing on the page may change and no second run may start.
    virtual void ZetControleBezig(bool bezig) = 0;
    // The pages give way to the busy panel; closing is refused until RunKlaar.
    virtual void ToonBezigPanel() = 0;
    // The run ended: closing allowed again, "Menu" leads back to the pages.
    virtual void RunKlaar() = 0;
    virtual void ZetZandloper(bool aan) = 0;
    virtual TBackUpPaneel& Paneel() = 0;
    // An unattended run ended well (or its report went out): the window closes, and with it the
    // program. A run without a window has nothing to close.
    virtual void Sluit() = 0;
};
