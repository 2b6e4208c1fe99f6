#pragma once

#include "LijstWerk.h"
#include "Selectie.h"
#include "StoreItems.h"
#include "TBackUpStand.h"
#include "TBackupThreadData.h"
#include "TStoreDoel.h"
#include "common/MeldKlok.h"
#include "platform/Bestanden.h"
#include "platform/zip/TZipComponent.h"

#include <QHash>
#include <QMutex>
#include <QSet>
#include <QString>
#include <QStringList>

#include <atomic>
#include <chrono>
#include <deque>
#include <functional>
#include <memory>
#include <thread>

class TBackUpWaarnemer;
struct TLijstTaak;

// The backup engine: sizes the selection, clears the old store when asked, writes the run index,
// walks the selection and stores every file in the store target, and removes what no longer
// belongs there. It reads the selection tree and the option snapshot of the run data. It never
// waits for a window: it publishes what the panel shows (Stand, Log), which the window reads on a
// timer, and notifies the observer without blocking. Runs on the calling thread (TBackUpThread
// gives it its own).
class TBackUpWerk
{
public:
    // The run data, the observer and the target must outlive the engine.
    TBackUpWerk(TBackupThreadData& data, TBackUpWaarnemer* waarnemer, TStoreDoel& doel);

    void Uitvoeren();
    // Thread-safe: the run ends after the file it is at, which it finishes or abandons whole
    // ("Back-up afgebroken door de gebruiker.", level 20).
    void Stop() { m_stop.store(true, std::memory_order_relaxed); }

    // Thread-safe copies of the panel's state and of the problem lines from line vanaf on.
    TBackUpStand Stand() const;
    QStringList Log(int vanaf = 0) const;

    // What the notifications show, on the engine's thread.
    const TBackupThreadData& Data() const { return m_data; }
    const QString& Bezig() const { return m_bezig; }
    int DeelStand() const { return m_deelStand; }
    qint64 TotGrootte() const { return m_totGrootte; }
    qint64 ComprGrootte() const { return m_comprGrootte; }
    qint64 AlGedaan() const { return m_alGedaan; }
    qint64 NietGedaan() const { return m_nietGedaan; }
    qint64 FNietGedaan() const { return m_fNietGedaan; }
    bool DiskVol() const { return m_diskVol; }

    // For the store target during the run. The ZIP component is prepared at the start of the
    // storing phase.
    TZipComponent& Zip() { return m_zip; }
    void ZetBezig(const QString& tekst);
    // Raises the level to at least niveau and adds the lines to the problem list.
    void Meld(int niveau, const QStringList& regels);
    // The store's position is lost: the lines go to the problem list and nothing more is stored.
    void BreekAf(const QStringList& regels);
    // For the store while a file is read, copied or sent: the bytes as they go, and whether the
    // user asked to stop (then the file is abandoned).
    void Onderweg(qint64 bytes);
    // The same as a share (0..1) of the file, for a store that does more than read it once.
    void OnderwegDeel(double deel);
    bool StopGevraagd();
    // The same for a file prepared ahead (TStoreDoel::Voorbereid), from the task's thread.
    void OnderwegVooruit(TVoorbereiding& taak, qint64 bytes);
    bool StopVerzocht() const { return m_stop.load(std::memory_order_relaxed); }

private:
    void reset();
    void verwijderOudeBackUp();
    void schrijfBackUpInfo();
    void bereidZipVoor();
    void backUpStations();
    void bepaalGrootte(const TCheckKnoop* knoop, const QString& pad, bool heel);
    // The size walk's listing of the folder at pad, while it is fresh; false without one.
    bool neemLijst(const TCheckKnoop* knoop, const QString& pad, bool heel, QList<TSelectieStap>& stappen);
    bool heeftLijst(const QString& pad) const { return m_lijsten.contains(pad); }
    void telNietGedaan(const TCheckKnoop* knoop, const QString& pad, bool heel);
    void backUpMap(const TCheckKnoop* knoop, const QString& bron, bool heel, const QString& naam);
    void vulMap(const TCheckKnoop* knoop, const QString& bron, bool heel, const QString& naam,
                QList<TSelectieStap>& stappen);
    void ruimOp(const QString& bron);
    void meldOnleesbaar(const TCheckKnoop* knoop, const QString& bron, bool heel, int fout);
    void orden(const QString& bron, QList<TSelectieStap>& stappen);
    void bewaarStappen(const QString& bron, bool heel, const QList<TSelectieStap>& stappen);
    // lijst: the folder's listing made ahead, if any.
    void bewaarMap(const QString& bron, const TSelectieStap& stap, bool inHeel,
                   std::shared_ptr<TLijstTaak> lijst);
    void bewaarBestand(const QString& bron, const TSelectieStap& stap, const TStoreItem* bestaand);
    bool maakStoreMap(const QString& naam);
    // bestaand: the store's entry of that name when it was looked up already.
    void bewaar(const QString& bron, const Platform::MapItem& item, const TStoreItem* bestaand);
    void verwerkUitslag(const QString& s, const Platform::MapItem& item, const TBewaarUitslag& uitslag,
                        const QString& lijstPad);
    // Files prepared ahead are reported in the walk's order; every problem line and every removal
    // wait for them, and so does the next folder unless the store puts files in place by full
    // paths, so a run reports and decides as one file at a time would. What a full store or a stop
    // leaves unplaced is undone (a store may have put a replaced copy in place already).
    void stelUit(std::shared_ptr<TVoorbereiding> taak, const QString& s, const Platform::MapItem& item,
                 const TStoreItem& bestaand, qint64 opgeslagen);
    void legEersteVast();
    void legAllesVast();
    struct TUitgesteld;
    void verwerp(TUitgesteld& u);
    void toonWachten();
    bool krapte(const TUitgesteld& u, const TBewaarUitslag& uitslag) const;
    void verwerpUitgesteld();
    void telRest(const QString& bron, const TSelectieStap& stap);
    void verwijderNietOrigineel(const QString& bron, const QSet<QString>* gekozen);
    // The store's Verwijder, kept in the run list.
    bool verwijder(const TStoreItem& item);
    bool betreed(const QString& naam, bool& gelezen);
    void verlaat(const QString& naam);
    void schrijfLijst();
    TLijstBestand lijstBestand(const Platform::MapItem& item, qint64 opgeslagen,
                               const QByteArray& hash) const;
    static bool origineelWeg(const QString& pad, StoreItems::Soort opgeslagen);
    void meldOngeldig(const QString& bron, const TSelectieStap& stap);
    void meldBestand(int niveau, const QString& pad, qint64 grootte, const QStringList& regels);
    // The store's reason of the removal that just failed, as an indented report line.
    QStringList redenRegels() const;
    void telGedaan(const QString& naam, qint64 grootte, qint64 opgeslagen);

    void voortgang();
    void toonBezig();
    void toonTotaal();
    void toonNietGedaan();
    void toonLog();

    TBackupThreadData& m_data;
    TBackUpWaarnemer* m_waarnemer;
    TStoreDoel& m_doel;
    TZipComponent m_zip;
    TLijstWerk m_lijst{m_doel};
    bool m_leeggemaakt = false; // the run emptied the store first

    bool m_gecomprimeerd = false;
    // A stored file was kept or replaced by its source's archive attribute: a register that had to
    // start afresh then made a difference the report must name.
    bool m_archiefVergeleken = false;
    QString m_bezig;
    int m_deelStand = 0;
    bool m_diskVol = false;
    qint64 m_totGrootte = 0;
    qint64 m_comprGrootte = 0;
    qint64 m_alGedaan = 0;
    qint64 m_nietGedaan = 0;
    qint64 m_fNietGedaan = 0;

    std::atomic<bool> m_stop{false};
    bool m_gestopt = false;
    // Bytes of the file being stored so far, and when the panel's state was last published for it.
    qint64 m_binnen = 0;
    qint64 m_huidigeGrootte = 0;
    TMeldKlok m_meldKlok;

    struct TUitgesteld
    {
        // none: a file fast mode kept, counted in turn; kept, undone, for a file stored again
        std::shared_ptr<TVoorbereiding> taak;
        QString bronPad;
        Platform::MapItem item;
        TStoreItem bestaand;
        qint64 opgeslagen = 0;
        QString lijstPad;     // in the run list
        bool opnieuw = false; // stored here after all, one file at a time
        // Instead of a file: what the store does to a folder once the files before it are in.
        std::function<void()> mapStap;
    };
    std::unique_ptr<TTakenPool> m_pool;
    TTakenPool& pool();
    // The size walk's listings, by folder, for the walk that follows it; a few only.
    struct TVooraf
    {
        const TCheckKnoop* knoop = nullptr;
        bool heel = false;
        QList<TSelectieStap> stappen;
        std::chrono::steady_clock::time_point gelezen;
    };
    QHash<QString, TVooraf> m_lijsten;
    qsizetype m_inLijsten = 0;
    std::deque<TUitgesteld> m_uitgesteld;
    int m_taken = 0; // of m_uitgesteld, those with a task
    bool m_legtVast = false;
    bool m_eenVoorEen = false;
    std::atomic<qint64> m_vooruit{0}; // read of the files prepared ahead, until they are placed
    std::thread::id m_draad;
    const QString* m_wachtNaam = nullptr; // the file the walk waits for

    mutable QMutex m_slot;
    TBackUpStand m_stand;
    QStringList m_log;
};
