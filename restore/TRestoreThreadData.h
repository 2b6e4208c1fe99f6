#pragma once

#include <QDateTime>
#include <QString>
#include <QStringList>

// The one record of a restore run: filled by the start checks, extended by the worker, read by
// the end handler after the worker ended.
struct TRestoreThreadData
{
    bool MeerdereSchijven = false;
    bool ViaFTP = false;
    bool FTPVerbonden = false;
    // Target folder, ending in a backslash: Origineel for the original location (empty for a
    // several-drive backup), or the chosen folder.
    QString NaarPad;
    int FoutNiveau = 0;
    QStringList LogEntries;
    // Structure lines of a server backup.
    QStringList DirStructuur;
    QDateTime StartTijd;

    // The page's options as they stood at the start: "Originele locatie", the other location
    // (normalised, ending in a backslash) and "Bestaande bestanden overschrijven".
    bool Origineel = true;
    QString PlaatsRestore;
    bool Overschrijf = true;
    // The run checks the store instead of restoring it ("Controleer back-up"): every stored file
    // is read and verified, nothing is written, and the lines name what is wrong with the store.
    bool Controle = false;
    // A check of a store without a run list: only the stored files themselves could be verified,
    // not that every file and folder the backup made is there.
    bool ZonderLijst = false;
    // The password typed on the page that the start matched against the backup's verifier; the
    // worker extracts with it.
    QString Wachtwoord;
};
