#pragma once

#include "TStoreDoel.h"

#include <QList>
#include <QString>
#include <QStringList>

class TFTPModule;

// A store on the FTP server, over the program's one FTP connection. The server's current folder
// is the walk's position: a folder is entered one name at a time and listed on entering, and
// that listing answers for what the folder holds. Each file is compressed into the temporary
// folder and uploaded; the structure lines are collected as the walk goes and written at the
// end. Uses the connection on the engine's thread, which has it to itself during the run.
class TFTPStore : public TStoreDoel
{
public:
    explicit TFTPStore(TFTPModule& ftp);

    void Begin(TBackUpWerk& werk) override;
    // Empties "BackUpData" in the customer folder and deletes the old run index.
    bool VerwijderOudeBackUp() override;
    // Stages the run index, uploads it and drops a structure file of an earlier run.
    bool SchrijfIndex(const TIndexGegevens& gegevens) override;
    // Writes the structure file.
    void RondAf() override;
    QStringList AfgebrokenRegels() const override;

    bool StoptBinnenBestand() const override { return false; }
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

    // How often the old run index is deleted before the old-store phase gives up (a second apart).
    static constexpr int kIndexPogingen = 3;

private:
    bool verwijderMap(const QString& naam, bool zelf);
    bool verwijderBestand(const QString& naam);
    bool verlaat(const QString& naam);
    // Where naam of the current server folder (without one: that folder) lies, from the log-in
    // folder.
    QString serverPad(const QString& naam = {}) const;
    // Keeps the first reason of a removal that fails; the server's word is added.
    void noteerVerwijderFout(const QString& tekst);

    TFTPModule& m_ftp;
    // Level of the current folder below the customer folder: 1 inside "BackUpData".
    int m_diepte = 0;
    QStringList m_structuur;
    // The listing of each folder entered, the current one last.
    QList<QList<TStoreItem>> m_lijsten;
    // Why the folder entered last could not be listed.
    QString m_leesFout;
    QString m_verwijderReden;
};
