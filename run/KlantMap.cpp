/*
 * Stops at the first step that fails, because the login folder is entered from within the
 * customers folder.
 */
#include "KlantMap.h"

#include "common/KVQVars.h"
#include "remote/TFTPModule.h"

namespace KlantMap {

Aansluiting Open(TFTPModule& ftp)
{
    if (!ftp.MaakFTPVerbinding())
        return Aansluiting::GeenVerbinding;
    if (!ftp.FTPClient.WijzigMap(kKlantenMap) || !ftp.FTPClient.WijzigMap(FTPLoginNaam))
        return Aansluiting::GeenKlantMap;
    return Aansluiting::Verbonden;
}

} // namespace KlantMap
