#pragma once

#include <QDateTime>
#include <QString>

// What a run writes into its index.
struct TIndexGegevens
{
    QDateTime StartTijd;
    qint64 TotGrootte = 0;
    bool Gecomprimeerd = false;
    bool Beveilig = false;
    QString Wachtwoord; // only turned into a verifier; never written
    bool MeerdereSchijven = false;
    QString RootPad; // "C:\" or "C:\Data\Klanten\"; unused with several drives
};
