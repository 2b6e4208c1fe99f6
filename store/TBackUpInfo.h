#pragma once

#include <QString>

// What a run index says about its store, as the start checks and the restore page use it.
struct TBackUpInfo
{
    bool Gecomprimeerd = false;   // line 3 begins with "J"
    bool HeeftWachtwoord = false; // line 4 begins with "J"
    // Line 4 after the "J", trimmed, at most 254 characters: the verifier, or in an index of the
    // earlier form the password itself. Empty without a password.
    QString Wachtwoord;
    bool MultiDisk = false; // line 5 is "\>Schijven"
    QString Origineel;      // line 5 otherwise: the root folder, "X:\...\"
    QString BackupDatum;    // line 1, shown as written
    qint64 BackupGrootte = 0;
};
