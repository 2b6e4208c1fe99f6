#include "FTPBackUpStart.h"

#include "common/KVQVars.h"
#include "platform/Bestanden.h"
#include "remote/TFTPModule.h"
#include "store/BackUpIndex.h"

namespace FTPBackUpStart {

ServerIndex LeesServerIndex(TFTPModule& ftp, QStringList& regels)
{
    regels.clear();
    if (!ftp.FTPClient.WijzigingsDatum(kBackUpInfoBestand).isValid()) {
        // Only the server's own refusal means "not there" (or no MDTM at all); a lost connection
        // or an unreadable date leaves the state unknown.
        const int antwoord = ftp.FTPClient.LaatsteAntwoord();
        return antwoord >= 500 && antwoord < 600 ? ServerIndex::Geen : ServerIndex::Onbekend;
    }
    if (!ftp.FTPGetFile(kBackUpInfoBestand))
        return ServerIndex::Onbekend;
    const QString kopie = TempPad + kBackUpInfoBestand;
    QString reden;
    const bool gelezen = LeesIndexRegels(kopie, regels, reden);
    Platform::VerwijderBestand(kopie);
    return gelezen ? ServerIndex::Gelezen : ServerIndex::Onleesbaar;
}

bool MaakStoreMap(TFTPModule& ftp, bool& nieuw, QString* leesFout)
{
    nieuw = false;
    if (leesFout)
        leesFout->clear();
    bool gelezen = false;
    if (ftp.FTPDirExists(kStoreMap, &gelezen))
        return true;
    // A listing that failed says nothing about the folder.
    if (!gelezen) {
        if (leesFout)
            *leesFout = ftp.FTPClient.Reden();
        return false;
    }
    nieuw = true;
    return ftp.FTPCreateDir(kStoreMap);
}

} // namespace FTPBackUpStart
