#pragma once

#include "TBackUpData.h"
#include "TRestoreStand.h"
#include "TRestoreThreadData.h"
#include "platform/Bestanden.h"

#include <QMutex>
#include <QString>
#include <QStringList>

#include <memory>
#include <optional>

class TCheckBoom;
class TRestoreBron;
class TRestoreWaarnemer;
struct TRestoreKnoop;

// The restore engine: finds the root node of the selection, counts what is to be restored and
// puts each ticked file back, extracted from its archive or copied, at its original place or
// below the chosen folder. It works on a copy of the tree's selection made when it is created
// (on the window thread); it never waits for the window: it publishes its state, which the
// window reads on a timer (Stand, Log), and notifies the observer without blocking.
class TRestoreWerk
{
public:
    // data, backup and waarnemer must outlive the engine; boom is copied here. The store is the
    // local folder backup.Plaats.
    TRestoreWerk(TRestoreThreadData& data, const TBackUpData& backup, const TCheckBoom& boom,
                 TRestoreWaarnemer* waarnemer = nullptr);
    // The same with another source (the FTP server), which must outlive the engine too.
    TRestoreWerk(TRestoreThreadData& data, const TBackUpData& backup, const TCheckBoom& boom,
                 TRestoreWaarnemer* waarnemer, TRestoreBron& bron);
    ~TRestoreWerk();

    void Uitvoeren();
    // Thread-safe: the run ends after the file it is at, which it finishes or abandons whole
    // (the user's file as it was; "Terugzetten afgebroken door de gebruiker.", level 20).
    void Stop();
    // For a source that fetches the stored file first: the share (0..1) of its stored size fetched.
    void OphalenDeel(qint64 grootte, double deel);

    // Thread-safe copies of the state and of the problem lines from line vanaf on.
    TRestoreStand Stand() const;
    QStringList Log(int vanaf = 0) const;
    bool DiskVol() const;
    // The walk is to end: the target is full or the user stopped the run.
    bool Afgebroken() const;

    // For the source, on the engine's thread during the run.
    TRestoreThreadData& Data();
    const TBackUpData& BackUp() const;
    // The copy of the tree's top node; null when the tree was empty.
    const TRestoreKnoop* Wortel() const;

    // The highest node below which the selection branches, or the folder holding the single
    // ticked leaf. A drive node is a root of its own: an empty drive never hands the choice to
    // the top node.
    static const TRestoreKnoop* BepaalRootKnoop(const TRestoreKnoop* knoop);

    // What stands at a path, without following a link.
    enum class Soort
    {
        Geen,
        Bestand,
        Map,
        Link,
    };
    static Soort SoortVan(const QString& pad);

    // A check run (the run data's Controle): the walk verifies what it would restore and writes
    // nothing; every node of the tree counts as ticked, so the whole store is checked.
    bool Controle() const;
    // The run's target folder exists or is made with its parents; a check makes nothing.
    bool MaakDoel(const QString& pad);
    // The current action for one stored file: "Terugzetten", "Restoren" or "Controleren" + naam.
    void ZetBezigBestand(const QString& naam);
    // A problem of a check with one item of the store: "- Het bestand " or "- De map " + pad,
    // then the reason (starting with two spaces).
    void MeldControle(int niveau, bool map, const QString& pad, const QString& reden);
    // A check's handling of one stored file in place of Plaats: the archive (or plain copy) is
    // read through and verified, counted, and reported when it fails. opgeslagen: the stored size
    // the structure file gives, when there is one.
    // inLijst: the file's run list path, where the store is not a local folder.
    void Controleer(const QString& archief, const QString& naam, const QString& meldPad, qint64 grootte,
                    qint64 opgeslagen = -1, const QString& inLijst = QString());

    void ZetBezig(const QString& tekst);
    // Raises the level to at least niveau and adds the lines to the problem list.
    void Meld(int niveau, const QStringList& regels);
    // A file selected, with its stored size.
    void TelTotaal(qint64 grootte);
    // A file not restored; its stored bytes count as handled.
    void TelNietGedaan(qint64 grootte);
    // Every selected file not handled yet counts as not restored (a run broken off).
    void TelRestNietGedaan();
    void ToonTotaal();
    void ToonVoortgang();

    // The folder rule at the target: naam in dst is reused (attributes cleared) or made; nieuw
    // tells which. False, with the lines reported (bronPad names the store folder), when that is
    // not possible; the caller then counts the folder's files as not restored.
    // prive: a folder made is owner-only until the caller gives it its stored mode.
    bool MaakDoelMap(const QString& dst, const QString& naam, const QString& bronPad, bool* nieuw = nullptr,
                     bool prive = false);

    // One file of the store, from the local store folder src: extracted or copied to dst.
    // doelNieuw: this run made dst, so nothing of the user's can stand in the way there.
    void ZetBestandTerug(const QString& src, const Platform::MapItem& item, const QString& dst,
                         bool doelNieuw = false);

    // The two halves of one file, for a source that fetches the stored file in between. Looks at
    // dst + naam: vervang when the user's current file (or a link) is there and may be replaced.
    // False, reported and counted, when the file cannot go there. meldPad names the file in the
    // lines; grootte is its stored size.
    bool MaakPlek(const QString& dst, const QString& naam, const QString& meldPad, qint64 grootte,
                  bool& vervang);
    // Writes the stored file archief (extracted or copied) beside dst + naam and renames it into
    // place: over the user's file (vervang), its data on the disk first, or only where nothing
    // stands. Until the rename the user's file stands unchanged under its name; a failure leaves
    // it so. attributen: those of the stored file, when set.
    void Plaats(const QString& archief, const QString& dst, const QString& naam, const QString& meldPad,
                qint64 grootte, std::optional<quint32> attributen, bool vervang,
                const QString& inLijst = QString());
    // What an interrupted restore left in the target folder dst: this program's temporary names go,
    // and a user's file an earlier version set aside (.kvq~<name>.<random>) whose name is missing
    // is put back under it and reported.
    void HeelAchtergelaten(const QString& dst);
    // A check's walk found the store folder pad.
    void ZagMap(const QString& pad);
    // The same by its run list path, for a store that is not a local folder; also a file or
    // folder the walk reported as missing itself (metInhoud: with all the list has in it).
    void ZagInLijst(const QString& lijstPad, bool metInhoud = false);

private:
    void bereidVoor();
    // The store path of a file this run put in place that the target takes doel for; empty when
    // there is none.
    QString zelfdeAls(const QString& doel) const;
    void onderweg(qint64 bytes);
    // After a check's walk: the store's bytes against the total the run index recorded.
    void controleerTotaal();
    void leesLijst();
    void controleerLijst();
    // A store path as the run list names it.
    QString lijstPad(const QString& pad) const;
    void toonBezig();
    void toonLog();

    struct Staat;
    std::unique_ptr<Staat> m_staat;
};
