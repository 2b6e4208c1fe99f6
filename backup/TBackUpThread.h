#pragma once

#include "TBackupThreadData.h"
#include "platform/Bestanden.h"
#include "platform/zip/TZipComponent.h"

#include <QStringList>
#include <QThread>

class TBackUpWaarnemer;
class TFTPBackUpStappen;

// The backup worker: sizes the selection, clears the old store when asked, writes the run index,
// walks the selection and stores every file, and removes what no longer belongs in the store. It
// reads the selection tree and the option snapshot of the run data; it reports only through the
// observer. run() does the work on the thread; Uitvoeren() does the same on the calling thread.
class TBackUpThread : public QThread
{
    Q_OBJECT

public:
    // The run data and the observer must outlive the worker; ftp is needed only for a run to the
    // server.
    TBackUpThread(TBackupThreadData& data, TBackUpWaarnemer* waarnemer, TFTPBackUpStappen* ftp = nullptr,
                  QObject* parent = nullptr);

    void Uitvoeren();

    // What the notifications show.
    const TBackupThreadData& Data() const { return m_data; }
    const QString& Bezig() const { return m_bezig; }
    int DeelStand() const { return m_deelStand; }
    qint64 TotGrootte() const { return m_totGrootte; }
    qint64 ComprGrootte() const { return m_comprGrootte; }
    qint64 AlGedaan() const { return m_alGedaan; }
    qint64 NietGedaan() const { return m_nietGedaan; }
    qint64 FNietGedaan() const { return m_fNietGedaan; }
    bool DiskVol() const { return m_diskVol; }

    // For the remote steps, which share the worker's counters, list and level.
    TBackupThreadData& RunData() { return m_data; }
    int StructDiepte = 0;
    QStringList DirStructuur;
    void ZetBezig(const QString& tekst);
    void ZetDiskVol() { m_diskVol = true; }
    void VerhoogNiveau(int niveau);
    void VoegLogToe(const QStringList& regels);
    void TelGedaan(qint64 grootte, qint64 opgeslagen);
    void TelNietGedaanBestand(qint64 grootte);
    // The run's ZIP component, prepared at the start of the storing phase.
    TZipComponent& Zip() { return m_zip; }
    void MeldMapMislukt(const QString& map, bool eenRegel);
    void MeldOngeldigeNaam(const QString& bron, const Platform::MapItem& item);

    void BepaalGrootte(const TCheckKnoop* knoop, const QString& pad, bool heel);
    void TelNietGedaan(const TCheckKnoop* knoop, const QString& pad, bool gecomprimeerd, bool heel);
    void BackUpMapGecomprimeerd(const TCheckKnoop* knoop, const QString& bron, bool heel,
                                const QString& store);
    void BackUpMapKopie(const TCheckKnoop* knoop, const QString& bron, bool heel, const QString& store);
    void BewaarGecomprimeerd(const QString& bron, const QString& store, const Platform::MapItem& item);
    void BewaarKopie(const QString& bron, const QString& store, const Platform::MapItem& item);
    void MeldNietVerwijderd(const QString& pad, qint64 grootte);
    void VerwijderNietOrigineel(const QString& bron, const QString& store);
    void VerwijderNietGeselecteerd(const QString& store, const QString& namen);

    void ToonBezig();
    void ToonTotaal();
    void ToonVoortgangCompressie();
    void ToonVoortgangKopie();
    void ToonNietGedaan();
    void ToonLog();

protected:
    void run() override;

private:
    void reset();
    bool verwijderOudeBackUp();
    void schrijfBackUpInfo();
    void bereidZipVoor();
    void backUpStations();
    void backUpMap(const TCheckKnoop* knoop, const QString& bron, bool heel, const QString& store,
                   bool gecomprimeerd);
    bool mapStap(const QString& map);
    void bewaar(const QString& bron, const QString& store, const Platform::MapItem& item, bool gecomprimeerd);
    bool schrijfGecomprimeerd(const QString& s, const QString& p, int& foutCode, QString& foutMelding);
    void verwijderUitStore(const QString& store, const QString& naam);
    void voortgang(bool gecomprimeerd);

    TBackupThreadData& m_data;
    TBackUpWaarnemer* m_waarnemer;
    TFTPBackUpStappen* m_ftp;
    TZipComponent m_zip;

    QString m_bezig;
    int m_deelStand = 0;
    bool m_diskVol = false;
    qint64 m_totGrootte = 0;
    qint64 m_comprGrootte = 0;
    qint64 m_alGedaan = 0;
    qint64 m_nietGedaan = 0;
    qint64 m_fNietGedaan = 0;
    QStringList m_ftpMapNamen;
};
