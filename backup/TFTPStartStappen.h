#pragma once

#include <QString>
#include <QStringList>

class TStoreDoel;

// The server side of the start checks for a run to the FTP store ("Bij KVQ Halvik B.V.") and the
// store target of that run. The remote backup supplies it; without it such a run is refused.
class TFTPStartStappen
{
public:
    virtual ~TFTPStartStappen() = default;

    // Connects and enters "Backup_Klanten" and then the login folder. verbonden: a connection was
    // made (Verbreek closes it again); without one the reason, ready to be shown, is in foutmelding.
    virtual bool OpenKlantMap(bool& verbonden, QString& foutmelding) = 0;
    // The run index of the customer folder. False when a server operation failed; otherwise
    // bestaat, and when it does, gelezen with its lines (through the temporary folder, which keeps
    // no copy).
    virtual bool LeesServerIndex(bool& bestaat, bool& gelezen, QStringList& regels) = 0;
    // Makes "BackUpData" in the customer folder when it is not there; nieuw tells that it was made.
    virtual bool MaakStoreMap(bool& nieuw) = 0;
    virtual void Verbreek() = 0;
    // The server store the run's engine stores in, over the same connection.
    virtual TStoreDoel* WerkerStappen() = 0;
};
