#pragma once

#include "TFTPStore.h"

#include <QString>
#include <QStringList>

class TFTPModule;

// The server side of the start checks for a run to the FTP store ("Bij KVQ Halvik B.V.") and the
// store target of that run, over the program's one FTP connection. Messages are worded by the
// caller.
class TFTPStart
{
public:
    explicit TFTPStart(TFTPModule& ftp);

    // Connects and enters "Backup_Klanten" and then the login folder. verbonden: a connection was
    // made (Verbreek closes it again); without one the reason, ready to be shown, is in foutmelding.
    bool OpenKlantMap(bool& verbonden, QString& foutmelding);
    // The run index of the customer folder. False when a server operation failed; otherwise
    // bestaat, and when it does, gelezen with its lines (through the temporary folder, which keeps
    // no copy).
    bool LeesServerIndex(bool& bestaat, bool& gelezen, QStringList& regels);
    // Makes "BackUpData" in the customer folder when it is not there; nieuw tells that it was made.
    // When the customer folder could not be listed, nothing is made and leesFout holds the reason.
    bool MaakStoreMap(bool& nieuw, QString& leesFout);
    void Verbreek();
    // A log-in of this run (its reconnections included) went through in plain text.
    bool Onversleuteld() const;
    // Where the worker of a run to the server stores.
    TStoreDoel* WerkerStappen() { return &m_store; }

private:
    TFTPModule& m_ftp;
    TFTPStore m_store;
};
