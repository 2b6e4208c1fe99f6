#pragma once

class TBackUpWerk;

// The engine's notifications, called on the engine's thread. They must not block: the window reads
// the engine's published state on a timer instead; tests and benchmarks record here, reading the
// engine's fields through the reference during the call.
class TBackUpWaarnemer
{
public:
    virtual ~TBackUpWaarnemer() = default;

    virtual void ToonBezig(const TBackUpWerk& werk) { (void)werk; }
    virtual void ToonTotaal(const TBackUpWerk& werk) { (void)werk; }
    virtual void ToonVoortgangCompressie(const TBackUpWerk& werk) { (void)werk; }
    virtual void ToonVoortgangKopie(const TBackUpWerk& werk) { (void)werk; }
    virtual void ToonNietGedaan(const TBackUpWerk& werk) { (void)werk; }
    virtual void ToonLog(const TBackUpWerk& werk) { (void)werk; }
};
