#pragma once

#include <QString>

class TFTPModule;

// The customer folder on the FTP server, where a backup, a restore and a check all begin.
namespace KlantMap {

inline const QString kKlantenMap = QStringLiteral("Backup_Klanten");

enum class Aansluiting
{
    Verbonden,      // the current server folder is the customer folder
    GeenVerbinding, // reason in TFTPModule::Foutmelding
    GeenKlantMap,   // connected, but "Backup_Klanten" or the login folder could not be entered
};

// Connects and changes to "Backup_Klanten" and then to the login name. After GeenKlantMap the
// connection is still open. Blocks on the network: call it off the window thread.
Aansluiting Open(TFTPModule& ftp);

} // namespace KlantMap
