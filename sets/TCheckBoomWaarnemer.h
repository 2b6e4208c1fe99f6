#pragma once

class TCheckKnoop;

// Told by a check tree about every change, so that an item model over it can follow.
class TCheckBoomWaarnemer
{
public:
    virtual ~TCheckBoomWaarnemer() = default;
    // ouder null: the top level.
    virtual void VoorInvoegen(TCheckKnoop* ouder, int eerste, int laatste) = 0;
    virtual void NaInvoegen() = 0;
    virtual void VoorVerwijderen(TCheckKnoop* ouder, int eerste, int laatste) = 0;
    virtual void NaVerwijderen() = 0;
    // The state of knoop, of everything beneath it and of its ancestors may have changed.
    virtual void StaatGewijzigd(TCheckKnoop* knoop) = 0;
};
