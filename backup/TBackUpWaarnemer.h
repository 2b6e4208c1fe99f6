#pragma once

class TBackUpWerk;

// The engine's notifications. Each is called on the engine's thread; a window delivers it with a
// blocking queued call so the engine waits while the panel reads the figures. The engine's fields
// are read through the reference and only during the call.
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
