#pragma once

#include "TStoreDoel.h"

#include <QList>
#include <QSet>
#include <QString>
#include <QStringList>

#include <functional>

class TFTPModule;

// A store on the FTP server, over the program's one FTP connection. The server's current folder
// is the walk's position: a folder is entered one name at a time and listed on entering, and
// that listing answers for what the folder holds. Each file is compressed into the temporary
// folder and uploaded; where a stored copy stands, under a temporary name beside it and renamed
// over it, so a copy on the server is only ever replaced by a whole one. The run index and the structure file
// are replaced the same way at the end; until then those of the last run describe the store. A run that did
// not store everything writes the structure of what the server holds: its own lines, with the earlier run's
// entries it neither replaced nor removed. A session the server closed is opened again and the run goes on.
// Uses the connection on the engine's thread, which has it to itself during the run.
class TFTPStore : public TStoreDoel
{
public:
    // metLijst false: no run list and no hashes (the benchmark measures what they cost).
    explicit TFTPStore(TFTPModule& ftp, bool metLijst = true);
    ~TFTPStore() override;

    void Begin(TBackUpWerk& werk) override;
    // Only for an old store the new run cannot share (other data, compression or password):
    // empties "BackUpData" in the customer folder and deletes the old run index and structure file.
    bool VerwijderOudeBackUp() override;
    // A full run replaces each copy in turn and removes what is no longer selected as it goes.
    bool LeegtVoorVolledigeRun() const override { return false; }
    // Stages the run index; it goes to the server at the end, with the structure file.
    bool SchrijfIndex(const TIndexGegevens& gegevens) override;
    // Uploads the run index and the structure file, also after a run that stopped early.
    void RondAf() override;
    bool RondtAfgebrokenAf() const override { return true; }
    QStringList AfgebrokenRegels() const override;
    QStringList Achtergelaten() override;

    bool AltijdGecomprimeerd() const override { return true; }
    bool Gesorteerd() const override { return true; }
    bool StoptBijVol() const override { return false; }
    bool NaamGeldig(const QString& naam) const override;

    bool BetreedMap(const QString& naam, bool& gelezen) override;
    // A folder that could not be left aborts the run.
    void VerlaatMap(const QString& naam) override;
    QList<TStoreItem> LeesStoreMap() override;
    TStoreItem Zoek(const QString& naam) override;
    bool MaakMap(const QString& naam) override;
    bool Verwijder(const TStoreItem& item) override;
    bool Ongewijzigd(const Platform::MapItem& bron, const TStoreItem& opgeslagen, qint64& grootte) override;
    TBewaarUitslag Bewaar(const QString& bronPad, const Platform::MapItem& item,
                          const TStoreItem& bestaand) override;
    void NoteerMap(const QString& naam) override;
    void NoteerBestand(const QString& naam, qint64 grootte) override;
    QString MapNietGemaakt() const override;
    QString MapNietBetreden() const override;
    QString MapNietGelezen() const override;
    QString VerwijderReden() const override { return m_verwijderReden; }

    // The run list stands beside the run index in the customer folder and is replaced like it.
    // The server keeps no mark of a clean end, so every run writes it; the trace of the paths
    // about to change is a local file of this account and folder (TFTPModule::LijstSpoor).
    bool HoudtLijst() const override { return m_metLijst; }
    bool StoreLeeg() override;
    bool HeeftLijst() const override;
    bool LeesLijst(QByteArray& tekst, QString& reden) override;
    bool SchrijfLijst(const QByteArray& tekst, QString& reden) override;
    void Spoor(const QString& pad) override;
    // Fetches the archive at pad and reads its entry: rare, only after a killed run.
    TLijstWerk::Opgeslagen Herlees(const QString& pad, TLijstBestand& bestand) override;
    QStringList Sporen() override;
    void WisSpoor() override;

    // How often the old run index is deleted before the old-store phase gives up (a second apart).
    static constexpr int kIndexPogingen = 3;
    // Uploads refused one after another before the run stops: a full server refuses them all.
    static constexpr int kMaxMisluktOpRij = 5;
    // A session silent this long gets a NOOP while a file is being compressed.
    static constexpr qint64 kStilMs = 20000;

private:
    // Calls doe; when it failed on a connection the server closed, connects again and calls it
    // once more. A server that stays unreachable ends the run.
    bool opServer(const std::function<bool()>& doe);
    bool herverbind();
    // True once the server stayed unreachable; the first call reports it and ends the storing.
    bool meldOnbereikbaar();
    // Puts the uploaded tijdelijk in place as naam: one rename, or where the server will not
    // rename over a file, the old copy aside, the new one in, the old one deleted (and back in
    // place when the new one cannot go in).
    bool plaats(const QString& tijdelijk, const QString& naam);
    // Uploads a staged local file as naam of the current server folder; over a copy that bestond
    // by way of a temporary name.
    bool plaatsBestand(const QString& lokaal, const QString& naam, bool bestond);
    // The lines of the structure file: this run's, with what an unfinished run left of the earlier
    // run's (read from the server) laid under them.
    QStringList structuurRegels();
    // The path of naam in the current folder below "BackUpData".
    QString storePad(const QString& naam) const;
    bool verwijderMap(const QString& naam, bool zelf);
    bool verwijderBestand(const QString& naam);
    bool verlaat(const QString& naam);
    // Where naam of the current server folder (without one: that folder) lies, from the log-in
    // folder.
    QString serverPad(const QString& naam = {}) const;
    // Keeps the first reason of a removal that fails; the server's word is added.
    void noteerVerwijderFout(const QString& tekst);
    // Back in the customer folder, where a walk that broke off may not have returned.
    bool naarBasis();

    TFTPModule& m_ftp;
    // Level of the current folder below the customer folder: 1 inside "BackUpData".
    int m_diepte = 0;
    QStringList m_structuur;
    // The listing of each folder entered, the current one last.
    QList<QList<TStoreItem>> m_lijsten;
    // Why the folder entered last could not be listed.
    QString m_leesFout;
    QString m_verwijderReden;
    // Why the last upload or rename failed, the server's reply with it.
    QString m_uploadReden;
    // Why the last operation through opServer failed, before any new log-in.
    QString m_reden;
    // It failed on a lost connection also when tried again over a new one.
    bool m_tweeKeerVerbroken = false;
    // An earlier run's structure file stands on the server.
    bool m_vorigeStructuur = false;
    // The folders entered, the store folder first.
    QStringList m_namen;
    // Where the run started: the customer folder.
    QStringList m_basis;
    // Paths below "BackUpData" of what the run removed from the server.
    QSet<QString> m_weg;
    bool m_geleegd = false;
    bool m_indexGestaagd = false;
    QString m_indexPad; // the staged run index
    bool m_structuurGeschreven = false;
    bool m_onbereikbaar = false;
    bool m_afgebroken = false;
    QString m_onbereikbaarReden;
    int m_misluktOpRij = 0;
    bool m_metLijst;
    // Whether the customer folder holds a run list: unknown until asked (once per run).
    mutable int m_lijstOpServer = -1;
    QString m_spoorPad;
    int m_spoor = -1;
};
