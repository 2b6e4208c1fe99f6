#pragma once

#include "TFTPBackUpStappen.h"
#include "platform/Bestanden.h"
#include "platform/net/FtpLijst.h"

#include <QList>
#include <QString>

class TFTPModule;

// The server branches of a backup run over the program's one FTP connection. The server's
// current folder is the walk's position: every operation names an entry of it, and a folder is
// mirrored by changing into it one name at a time. Each file is compressed into the temporary
// folder and uploaded; the structure lines are collected in the worker and written at the end.
// Runs on the worker's thread, which has the connection to itself during the run.
class TFTPBackUp : public TFTPBackUpStappen
{
public:
    explicit TFTPBackUp(TFTPModule& ftp);

    bool VerwijderOudeBackUp(TBackUpThread& werker) override;
    bool PlaatsBackUpInfo(TBackUpThread& werker, const QString& gestaagd) override;
    bool OpenStoreMap(TBackUpThread& werker, QStringList& mapNamen) override;
    bool MaakStationMap(TBackUpThread& werker, const QString& letter) override;
    void VerlaatStoreMap(TBackUpThread& werker) override;
    void BackUpMapFTP(TBackUpThread& werker, const TCheckKnoop* knoop, const QString& bron, bool heel,
                      const QString& map) override;
    void SchrijfStructuur(TBackUpThread& werker) override;

    // Stores one file of bron in the current server folder; lijst is that folder's listing.
    void BewaarFTP(TBackUpThread& werker, const QString& bron, const Platform::MapItem& item,
                   const QList<Platform::FtpItem>& lijst);
    // Removes the folder naam of the current server folder with all its content (itself only with
    // zelf). False when anything stayed; a folder that could not be left aborts the run.
    bool VerwijderFTPMap(TBackUpThread& werker, const QString& naam, bool zelf);

    // How often the old run index is deleted before the old-store phase gives up (a second apart).
    static constexpr int kIndexPogingen = 3;

private:
    void verwijderNietOrigineel(TBackUpThread& werker, const QString& bron,
                                const QList<Platform::FtpItem>& lijst);
    void verwijderNietGeselecteerd(TBackUpThread& werker, const QString& namen,
                                   const QList<Platform::FtpItem>& lijst);
    void verwijderItem(TBackUpThread& werker, const Platform::FtpItem& item);
    bool verlaat(TBackUpThread& werker, const QString& naam, bool diepte);

    TFTPModule& m_ftp;
};
