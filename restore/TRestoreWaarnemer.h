#pragma once

class TRestoreWerk;

// The restore engine's notifications, called on the engine's thread. They must not block: the
// window reads the engine's state on a timer instead; tests and benchmarks record here.
class TRestoreWaarnemer
{
public:
    virtual ~TRestoreWaarnemer() = default;

    virtual void ToonBezig(const TRestoreWerk& werk) { (void)werk; }
    virtual void ToonTotaal(const TRestoreWerk& werk) { (void)werk; }
    virtual void ToonVoortgang(const TRestoreWerk& werk) { (void)werk; }
    virtual void ToonLog(const TRestoreWerk& werk) { (void)werk; }
};
