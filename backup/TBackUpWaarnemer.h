#pragma once

class TBackUpThread;

// The worker's notifications. Each is called on the worker's thread; a window delivers it with a
// blocking queued call so the worker waits while the panel reads the figures. The worker's fields
// are read through the reference and only during the call.
class TBackUpWaarnemer
{
public:
    virtual ~TBackUpWaarnemer() = default;

    virtual void ToonBezig(const TBackUpThread& werker) { (void)werker; }
    virtual void ToonTotaal(const TBackUpThread& werker) { (void)werker; }
    virtual void ToonVoortgangCompressie(const TBackUpThread& werker) { (void)werker; }
    virtual void ToonVoortgangKopie(const TBackUpThread& werker) { (void)werker; }
    virtual void ToonNietGedaan(const TBackUpThread& werker) { (void)werker; }
    virtual void ToonLog(const TBackUpThread& werker) { (void)werker; }
};
