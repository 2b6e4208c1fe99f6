#pragma once

#include "run/KlantMap.h"

#include <QString>
#include <QStringList>

class TFTPModule;

// The server side of the start checks of a backup to the FTP server: reading the run index already there and
// making the store folder. Messages are worded by the caller; these answer with what happened.
namespace FTPBackUpStart {

using KlantMap::Aansluiting;
using KlantMap::kKlantenMap;
inline Aansluiting OpenKlantMap(TFTPModule& ftp)
{
    return KlantMap::Open(ftp);
}

enum class ServerIndex
{
    Geen,       // the server reports no date for the run index: a new store
    Gelezen,    // regels holds the index's lines, as many as it has
    Onleesbaar, // downloaded, but its entry could not be extracted
    Onbekend,   // a server operation failed: the store's state cannot be checked
};

// Reads "BackUpData.KVQBckDat" of the customer folder through the temporary folder, so the checks
// can apply the same rules as to a local index (fewer than five lines is unreadable there too).
// The downloaded copy is removed again in every case.
ServerIndex LeesServerIndex(TFTPModule& ftp, QStringList& regels);

// Makes "BackUpData" in the customer folder when no folder of that name is there; nieuw tells
// that it was made (the run then has nothing to compare or remove). False when it could not be,
// and also when the customer folder could not be listed: nothing is made then, and leesFout (when
// asked) holds the reason; after a refused MKD it is empty.
bool MaakStoreMap(TFTPModule& ftp, bool& nieuw, QString* leesFout = nullptr);

} // namespace FTPBackUpStart
