#pragma once

#include "sets/TCheckKnoop.h"

#include <QString>

#include <memory>
#include <vector>

class TCheckBoom;

// A node of the restore tree as it stood when the run started. The worker walks this copy, so
// nothing it reads belongs to the window.
struct TRestoreKnoop
{
    TCheckKnoop::Soort soort = TCheckKnoop::Wortel;
    QString tekst;
    CheckStaat staat = CheckStaat::Uit;
    const TRestoreKnoop* ouder = nullptr;
    std::vector<TRestoreKnoop> kinderen;

    // A drive caption ends in "X:)".
    QChar StationLetter() const { return tekst.size() >= 3 ? tekst.at(tekst.size() - 3) : QChar(); }

    // The tree's first top node with everything below it; null for an empty tree.
    static std::unique_ptr<TRestoreKnoop> Kopie(const TCheckBoom& boom);
};
