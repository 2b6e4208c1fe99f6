#pragma once

#include "TCheckKnoop.h"

class TCheckBoomWaarnemer;

// A tree of nodes with three check states, shared by the selection tree and the restore tree.
// Setting a node checked or unchecked carries the state to everything beneath it; every ancestor
// then follows from its children. Changes pass the state-change rule first.
class TCheckBoom
{
public:
    TCheckBoom() = default;
    TCheckBoom(const TCheckBoom&) = delete;
    TCheckBoom& operator=(const TCheckBoom&) = delete;

    int AantalWortels() const { return static_cast<int>(m_wortels.size()); }
    TCheckKnoop* Wortel(int rij) const { return m_wortels[static_cast<size_t>(rij)].get(); }

    void Wis();
    // Appends a node (unchecked); ouder null adds to the top level.
    TCheckKnoop* Voeg(TCheckKnoop* ouder, TCheckKnoop::Soort soort, const QString& tekst);
    // Adds many children at once, in the given order.
    void VoegKinderen(TCheckKnoop* ouder, TCheckKnoop::Soort soort, const QStringList& teksten);
    void WisKinderen(TCheckKnoop* ouder);

    // The state-change rule of both trees: a node without parent and without children keeps its
    // state.
    static bool StaatWijzigenToegestaan(const TCheckKnoop* knoop);
    // Sets a state through the rule and the cascade; false when the rule refused it.
    bool ZetStaat(TCheckKnoop* knoop, CheckStaat staat);

    // Finds a node by its captions from the top down, separated by backslashes, without regard to
    // case; a trailing backslash is allowed.
    TCheckKnoop* Zoek(const QString& pad) const;

    void ZetWaarnemer(TCheckBoomWaarnemer* waarnemer) { m_waarnemer = waarnemer; }

private:
    static void zetOnder(TCheckKnoop* knoop, CheckStaat staat);
    static CheckStaat uitKinderen(const TCheckKnoop* knoop);

    std::vector<std::unique_ptr<TCheckKnoop>> m_wortels;
    TCheckBoomWaarnemer* m_waarnemer = nullptr;
};
