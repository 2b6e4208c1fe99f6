#pragma once

#include <QString>

// The updater's window as the update flow sees it. The window implements it in a few lines; a
// test implements it to drive the flow without widgets. Called on the window thread only.
class TUpdateVenster
{
public:
    virtual ~TUpdateVenster() = default;

    // The start page: where the installation is, its version and the version it becomes.
    virtual void VulStartPagina(const QString& plaats, const QString& huidigeVersie,
                                const QString& nieuweVersie) = 0;
    // Leaves the start page for the progress page.
    virtual void ToonUitvoeren() = 0;
    virtual void ZetBezigMet(const QString& tekst) = 0;
    // The arrow of a step (1: version and safety copy, 3: installing): shown or not, and its text
    // ("-->" while busy, "OK" when done).
    virtual void ZetPijl(int stap, bool zichtbaar, const QString& tekst) = 0;
    // "Voortgang" with its bar.
    virtual void ZetVoortgangZichtbaar(bool zichtbaar) = 0;
    virtual void ZetVoortgang(int procent) = 0;
    // The line with the name of the file being copied.
    virtual void ZetBestandZichtbaar(bool zichtbaar) = 0;
    virtual void ZetBestand(const QString& naam) = 0;
    // "Einde": while it is off the window refuses to close.
    virtual void ZetEindeKnop(bool aan) = 0;
    virtual void ZetZandloper(bool aan) = 0;
    // Lets the window handle what is pending, so it keeps painting during a long step on its thread.
    virtual void Verwerk() = 0;
    virtual void Sluit() = 0;
};
