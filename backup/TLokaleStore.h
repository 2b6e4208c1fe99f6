#pragma once

#include <atomic>

#include "TStoreDoel.h"

#include <vector>

// A store in a local folder (the run data's destination): each file is copied or compressed
// into its own archive, written beside the earlier copy and renamed over it, or, where there is
// none, written without a name and linked in place. A full destination stops the run at once.
class TLokaleStore : public TStoreDoel
{
public:
    // How the run's files reach the disk before the run counts as done: one flush of the
    // destination's file system at the end, or each file's data on its own as it is stored (the
    // benchmark compares both).
    enum class Spoelen
    {
        Einde,
        PerBestand,
    };
    // metLijst false: no run list and no hashes (the benchmark measures what they cost).
    explicit TLokaleStore(Spoelen spoelen = Spoelen::Einde, bool metLijst = true);
    ~TLokaleStore() override;
    TLokaleStore(const TLokaleStore&) = delete;
    TLokaleStore& operator=(const TLokaleStore&) = delete;

    void Begin(TBackUpWerk& werk) override;
    bool VerwijderOudeBackUp() override;
    bool SchrijfIndex(const TIndexGegevens& gegevens) override;
    // Flushes the destination's file system.
    void RondAf() override;
    QStringList AfgebrokenRegels() const override;

    bool BetreedMap(const QString& naam, bool& gelezen) override;
    void VerlaatMap(const QString& naam) override;
    QList<TStoreItem> LeesStoreMap() override;
    TStoreItem Zoek(const QString& naam) override;
    std::function<TStoreItem(const QString& naam)> ZoekerHier() override;
    bool MaakMap(const QString& naam) override;
    QStringList Achtergelaten() override;
    bool HergebruikMap(const TStoreItem& map) override;
    bool Verwijder(const TStoreItem& item) override;
    void ZetMapAttributen(const QString& naam, const Platform::MapItem& bron) override;
    std::function<void()> MapAttributenStap(const QString& naam, const Platform::MapItem& bron) override;
    bool Ongewijzigd(const Platform::MapItem& bron, const TStoreItem& opgeslagen, qint64& grootte) override;
    TBewaarUitslag Bewaar(const QString& bronPad, const Platform::MapItem& item,
                          const TStoreItem& bestaand) override;
    // Every file: its copy or archive is made by the task, put in place by Vastleggen.
    bool KanVoorbereiden(const Platform::MapItem& item) const override;
    bool LegtVastBuitenMap() const override { return true; }
    std::shared_ptr<TVoorbereiding> Voorbereid(const QString& bronPad, const Platform::MapItem& item,
                                               const TStoreItem& bestaand) override;
    TBewaarUitslag Vastleggen(TVoorbereiding& taak, const QString& bronPad, const Platform::MapItem& item,
                              const TStoreItem& bestaand) override;
    void Verwerp(TVoorbereiding& taak) override;
    TBewaarUitslag BewaarOpnieuw(TVoorbereiding& taak, const QString& bronPad, const Platform::MapItem& item,
                                 const TStoreItem& bestaand) override;
    qint64 VrijeRuimte() const override;

    bool HoudtLijst() const override { return m_metLijst; }
    bool HeeftLijst() const override;
    bool StoreLeeg() override;
    bool LijstActueel() const override { return m_schoon && HeeftLijst(); }
    bool LeesLijst(QByteArray& tekst, QString& reden) override;
    bool SchrijfLijst(const QByteArray& tekst, QString& reden) override;
    void Spoor(const QString& pad) override;
    TLijstWerk::Opgeslagen Herlees(const QString& pad, TLijstBestand& bestand) override;
    QStringList Sporen() override;
    void WisSpoor() override;

private:
    void sluitMappen();
    void zetMapAttributen(const QString& pad, const Platform::MapItem& bron);
    TBewaarUitslag bewaarIn(const QString& map, const QString& bronPad, const Platform::MapItem& item,
                            const TStoreItem& bestaand);
    bool schrijfGecomprimeerd(const QString& s, const QString& p, quint32 modus, TBewaarUitslag& uitslag);

    Spoelen m_spoelen;
    bool m_metLijst;
    QString m_naarPad; // the destination, ending in a backslash
    QString m_pad;     // the current store folder, ending in a backslash
    // The entered store folders, innermost last, held open so a lookup in them walks no path; -1
    // where one could not be opened (its lookups then go by path).
    std::vector<int> m_mappen;
    bool m_gecomprimeerd = false;
    // Something in the store changed this run: the end flushes the whole file system. A run that
    // changed nothing makes only its run index durable.
    std::atomic<bool> m_gewijzigd{false};
    qint64 m_tijdStap = 1; // how finely the store's file system keeps times, in ns
    // The last run into the store ended with nothing of its own left behind: no folder needs to be
    // searched for temporary files.
    bool m_schoon = false;
    // The trace of the run list, opened at its first path.
    int m_spoor = -1;
};
