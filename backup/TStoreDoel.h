#pragma once

#include "LijstWerk.h"
#include "StoreItems.h"
#include "common/TTakenPool.h"
#include "platform/Bestanden.h"
#include "store/RunLijst.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <atomic>
#include <functional>
#include <memory>

class TBackUpWerk;
struct TIndexGegevens;

// What stands under one name in the current store folder.
struct TStoreItem
{
    QString naam; // as the store spells it
    StoreItems::Soort soort = StoreItems::Soort::Geen;
    qint64 grootte = 0; // a file's stored size where the listing gives it
    // A file's modification time where the lookup gave it (tv_nsec -1: not looked at).
    struct timespec tijd = {0, -1};
};

// How storing one file ended.
struct TBewaarUitslag
{
    enum Soort
    {
        Gelukt,
        NietVerwijderd, // the earlier copy could not make way
        Vol,            // no room left: the run stops
        Mislukt,
    };
    Soort soort = Gelukt;
    qint64 opgeslagen = 0; // Gelukt: the size the stored copy counts with
    QString regel;         // Mislukt: the second line of the report
    QByteArray hash;       // Gelukt: the SHA-256 of the content as it was read, when taken
};

// A file's storing prepared off the walk's thread, put in place by the target afterwards.
class TVoorbereiding : public TTaak
{
public:
    // Bytes of the file the task read so far: they show as done until the file is placed.
    std::atomic<qint64> gemeld{0};
};

// Where a backup run stores: a local folder or the FTP server. The engine walks the selection and
// decides what is stored, replaced and removed; the target does it in its own store and answers
// for what it finds there. The walk has one current store folder, entered and left one name at a
// time; every name is relative to it.
class TStoreDoel
{
public:
    virtual ~TStoreDoel() = default;

    // Ties the target to one run and forgets the state of an earlier one.
    virtual void Begin(TBackUpWerk& werk) { m_werk = &werk; }
    // Empties the store folder and deletes the run index.
    virtual bool VerwijderOudeBackUp() = 0;
    virtual bool SchrijfIndex(const TIndexGegevens& gegevens) = 0;
    // After the walk.
    virtual void RondAf() {}
    // RondAf also after a run that stopped storing halfway (stopped, full, unreachable).
    virtual bool RondtAfgebrokenAf() const { return false; }
    // A full run that removes what is no longer selected empties the store first; otherwise it
    // replaces what is stored and removes the rest as it goes.
    virtual bool LeegtVoorVolledigeRun() const { return true; }
    // The lines a run adds when it stopped storing halfway.
    virtual QStringList AfgebrokenRegels() const = 0;

    // Every stored file is an archive, whatever the check box says.
    virtual bool AltijdGecomprimeerd() const { return false; }
    // Each folder's entries are visited folders first, then files, each sorted by name; otherwise
    // in the order the source listing or the tree gives them.
    virtual bool Gesorteerd() const { return false; }
    // A full store stops the walk at once; otherwise the rest is counted as not done.
    virtual bool StoptBijVol() const { return true; }
    // Whether a file may be abandoned halfway when the user stops: not where its earlier copy is
    // gone by then.
    virtual bool StoptBinnenBestand() const { return true; }
    virtual bool NaamGeldig(const QString& naam) const
    {
        (void)naam;
        return true;
    }

    // Enters the folder naam. False when it could not be entered; gelezen tells whether its
    // content is known. A folder entered is left again with VerlaatMap.
    virtual bool BetreedMap(const QString& naam, bool& gelezen) = 0;
    virtual void VerlaatMap(const QString& naam) = 0;
    // The entries of the current folder that the store can name.
    virtual QList<TStoreItem> LeesStoreMap() = 0;
    virtual TStoreItem Zoek(const QString& naam) = 0;
    // Zoek for the current folder, safe on any thread while the walk is in this folder or below
    // it; empty where the store has none (the walk then asks Zoek name by name).
    virtual std::function<TStoreItem(const QString& naam)> ZoekerHier() { return {}; }
    // The names of the program's own temporary files in the current folder: a run that was
    // stopped while writing leaves them.
    virtual QStringList Achtergelaten() { return {}; }
    virtual bool MaakMap(const QString& naam) = 0;
    // An earlier run's folder where one is needed again.
    virtual bool HergebruikMap(const TStoreItem& map)
    {
        (void)map;
        return true;
    }
    // A folder with all its content.
    virtual bool Verwijder(const TStoreItem& item) = 0;
    // After its content: the stored folder takes over what it can of its source folder.
    virtual void ZetMapAttributen(const QString& naam, const Platform::MapItem& bron)
    {
        (void)naam;
        (void)bron;
    }
    // The same as a step to take later, after files still on their way into the folder, by the
    // folder's full place; none where the store puts files in place only in their own folder.
    virtual std::function<void()> MapAttributenStap(const QString& naam, const Platform::MapItem& bron)
    {
        (void)naam;
        (void)bron;
        return {};
    }

    // Fast mode: whether the stored copy still stands for the source file; grootte is then what
    // it counts with.
    virtual bool Ongewijzigd(const Platform::MapItem& bron, const TStoreItem& opgeslagen,
                             qint64& grootte) = 0;
    // Stores the file bronPad under item's name; bestaand is an earlier copy to replace.
    virtual TBewaarUitslag Bewaar(const QString& bronPad, const Platform::MapItem& item,
                                  const TStoreItem& bestaand) = 0;

    // A file may be stored in two steps: prepared by a task on any thread (Voorbereid), then
    // reported on the walk's thread in the walk's order (Vastleggen), which ends as Bewaar would:
    // it puts the file in place there, in the folder it was prepared in, unless the task did so
    // itself. A task that ran and is not put in place is undone with Verwerp.
    virtual bool KanVoorbereiden(const Platform::MapItem& item) const
    {
        (void)item;
        return false;
    }
    virtual std::shared_ptr<TVoorbereiding> Voorbereid(const QString& bronPad, const Platform::MapItem& item,
                                                       const TStoreItem& bestaand)
    {
        (void)bronPad;
        (void)item;
        (void)bestaand;
        return nullptr;
    }
    virtual TBewaarUitslag Vastleggen(TVoorbereiding& taak, const QString& bronPad,
                                      const Platform::MapItem& item, const TStoreItem& bestaand)
    {
        (void)taak;
        return Bewaar(bronPad, item, bestaand);
    }
    virtual void Verwerp(TVoorbereiding& taak) { (void)taak; }
    // As Bewaar, one file at a time after all, where the undone task was prepared.
    virtual TBewaarUitslag BewaarOpnieuw(TVoorbereiding& taak, const QString& bronPad,
                                         const Platform::MapItem& item, const TStoreItem& bestaand)
    {
        (void)taak;
        return Bewaar(bronPad, item, bestaand);
    }
    // Whether Vastleggen works by full paths, so prepared files may still be put in place after the
    // walk went on into the folders below or beside theirs.
    virtual bool LegtVastBuitenMap() const { return false; }
    // Free room in the store in bytes, -1 when unknown.
    virtual qint64 VrijeRuimte() const { return -1; }

    // The run list (store/RunLijst.h), where the store keeps one. HeeftLijst: there is one;
    // LijstActueel: it stands for the store as it is (the last run finished and wrote it, and no
    // run changed the store since), so a run that changes nothing leaves it alone.
    virtual bool HoudtLijst() const { return false; }
    // The store folder holds nothing (or is not there): a list of this run alone is whole.
    virtual bool StoreLeeg() { return false; }
    virtual bool HeeftLijst() const { return false; }
    virtual bool LijstActueel() const { return false; }
    // The list's text (store/RunLijst.h).
    virtual bool LeesLijst(QByteArray& tekst, QString& reden)
    {
        (void)tekst;
        reden.clear();
        return false;
    }
    // Whole, durably, so that a crash leaves the list before or the new one. A failure without a
    // reason was reported by the store itself.
    virtual bool SchrijfLijst(const QByteArray& tekst, QString& reden)
    {
        (void)tekst;
        reden.clear();
        return false;
    }
    // The trace of the list paths about to change (durable enough to survive a killed process),
    // read back with those a killed run left, and removed once a list holds the changes.
    virtual void Spoor(const QString& pad) { (void)pad; }
    // What stands at a traced list path now, read from the store itself with its content hashed.
    virtual TLijstWerk::Opgeslagen Herlees(const QString& pad, TLijstBestand& bestand)
    {
        (void)pad;
        (void)bestand;
        return TLijstWerk::Opgeslagen::Geen;
    }
    virtual QStringList Sporen() { return {}; }
    virtual void WisSpoor() {}

    // What the store keeps of the walk besides the files themselves.
    virtual void NoteerMap(const QString& naam) { (void)naam; }
    virtual void NoteerBestand(const QString& naam, qint64 grootte)
    {
        (void)naam;
        (void)grootte;
    }

    // The last report line of a folder that could not be made or entered, when the store has one.
    virtual QString MapNietGemaakt() const { return {}; }
    virtual QString MapNietBetreden() const { return {}; }
    // The same for a folder entered whose content could not be read (BetreedMap with gelezen false).
    virtual QString MapNietGelezen() const { return MapNietBetreden(); }
    // Why the last Verwijder or VerwijderOudeBackUp that failed left something behind, as one report
    // line without its indent; empty when the store cannot tell.
    virtual QString VerwijderReden() const { return {}; }

    // The second report line of a file whose archive could not be made or put in place.
    static QString FoutcodeRegel(int foutCode, const QString& foutMelding)
    {
        return QStringLiteral("  kon geen back-up worden gemaakt; foutcode: ") + QString::number(foutCode) +
               QLatin1Char(' ') + foutMelding + QLatin1Char('.');
    }

protected:
    TBackUpWerk* m_werk = nullptr;
};
