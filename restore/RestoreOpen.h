#pragma once

#include "TBackUpData.h"

#include <QString>

class TCheckBoom;
class TFTPModule;

// Opening a local backup for the restore page.
namespace RestoreOpen {

inline const QString kGeenBackUp =
    QStringLiteral("Op de door u gekozen plaats is geen (met dit programma gemaakte) back-up aangetroffen.");

enum class Uitkomst
{
    Geopend,
    Leeg,       // no location given: no message
    GeenBackUp, // no run index there: kGeenBackUp as information
    Onleesbaar, // the run index cannot be read: melding as a warning
};

// The folder text with a trailing "\BackUpData" or "\BackUpData\" (any case) taken off when the
// text is longer than 12 characters, so that it names the folder holding the store.
QString ZonderStoreMap(const QString& tekst);

// A folder as the file system names it: links resolved, in the internal form, ending in a
// backslash. A folder that does not exist comes back as written, with the backslash.
QString NormaliseerMap(const QString& tekst);

// The location the page shows after a server backup was opened.
inline const QString kServerLocatie = QStringLiteral("-KVQFTP");

// Fetches the backup of the customer folder on the FTP server: connects, enters "Backup_Klanten"
// and the login folder, downloads the run index and the structure file into the temporary folder,
// reads them with the local open's rules and the server structure reader, and deletes both
// downloads again; disconnects in every case. Blocks on the network and touches no tree, so it may
// run off the window thread. On success data holds the record (Plaats: the temporary folder +
// "BackUpData", OpServer, Structuur) and weggelaten the number of entries left out for their
// names; otherwise melding holds the message to show.
bool HaalServerBackUp(TFTPModule& ftp, TBackUpData& data, int& weggelaten, QString& melding);

// The information message about server entries left out of the tree; empty when none were.
QString WeggelatenServerMelding(int weggelaten);

// Opens the backup in the folder tekst (ZonderStoreMap already applied): reads its run index,
// sets Plaats and builds the tree. data changes only on success; the tree is cleared first in
// every case. melding holds the message of a failure; after a successful open it is empty, or
// an information message naming the store entries left out of the tree.
Uitkomst OpenLokaal(const QString& tekst, TBackUpData& data, TCheckBoom& boom, QString& melding);

} // namespace RestoreOpen
