#pragma once

#include "Selectie.h"
#include "TStoreDoel.h"
#include "common/TTakenPool.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <algorithm>
#include <chrono>
#include <deque>
#include <functional>
#include <memory>
#include <vector>

// The pool's work for a backup run beside making the stored files: the size walk, the store's
// entries looked up ahead of the walk, and the source folders listed ahead of their turn. None
// changes what the run finds or reports.

// One folder of the size walk, or one part of a large folder: the sizes of its selected files,
// and its folders to size next.
// How long a listing made ahead stays the walk's own: long enough for a folder of a few thousand
// files before it; short beside any user's edit, so the walk sees a folder as it is when its turn
// comes.
inline constexpr auto kLijstVers = std::chrono::milliseconds(500);

struct TGrootteTaak : TTaak
{
    struct Map
    {
        const TCheckKnoop* knoop;
        QString pad;
        bool heel;
    };
    Map map;
    // delen 0: a whole folder, shared out in teVerdelen parts instead when it is large.
    int deel = 0;
    int delen = 0;
    int teVerdelen = 0;
    qint64 som = 0;
    std::vector<Map> mappen;
    // With bewaarLijst: the whole folder's listing as the walk takes it, when it could be read.
    bool bewaarLijst = false;
    bool gelezen = false;
    QList<TSelectieStap> stappen;
    std::chrono::steady_clock::time_point tijd;

    TGrootteTaak(Map m, int d = 0, int n = 0) : map(std::move(m)), deel(d), delen(n) {}

    void Voer() override;

private:
    void tel(const QString& naam, const TCheckKnoop* knoop, bool isMap, bool heel, bool ongeldig,
             qint64 grootte);
};

// The store's entries for a run of a folder's files, looked up on the pool.
struct TZoekTaak : TTaak
{
    std::function<TStoreItem(const QString& naam)> zoeker;
    QStringList namen; // empty where nothing is to be looked up
    std::vector<TStoreItem> uit;

    void Voer() override;
};

// A folder's files are looked up in the store ahead of the walk, a few runs at a time, so the
// walk's own lookups are shared with the pool. Nothing the walk does in the folder before a file's
// turn touches that file's entry: each step changes only the entry of its own name.
class TZoekVooruit
{
public:
    TZoekVooruit(TTakenPool& pool, std::function<TStoreItem(const QString&)> zoeker,
                 const QList<TSelectieStap>& stappen, const TStoreDoel& doel)
        : m_pool(pool), m_zoeker(std::move(zoeker)), m_stappen(stappen), m_doel(doel),
          m_stuk(std::clamp<qsizetype>(stappen.size() / 4, 8, 256))
    {
    }
    ~TZoekVooruit()
    {
        // The lookups use the folder, which the walk leaves after this.
        for (const auto& taak : m_uit)
            m_pool.Annuleer(*taak);
    }
    TZoekVooruit(const TZoekVooruit&) = delete;
    TZoekVooruit& operator=(const TZoekVooruit&) = delete;

    TStoreItem Neem(qsizetype index)
    {
        const qsizetype stuk = index / m_stuk;
        while (m_eerste + static_cast<qsizetype>(m_uit.size()) <= stuk + kVooruit &&
               (m_eerste + static_cast<qsizetype>(m_uit.size())) * m_stuk < m_stappen.size())
            voegToe();
        while (m_eerste < stuk) {
            m_pool.Annuleer(*m_uit.front());
            m_uit.pop_front();
            ++m_eerste;
        }
        TZoekTaak& taak = *m_uit.front();
        const qsizetype i = index % m_stuk;
        if (m_pool.Voltooi(taak))
            return std::move(taak.uit[static_cast<size_t>(i)]);
        // A run that broke off is looked up here.
        const QString& naam = taak.namen.at(i);
        return naam.isEmpty() ? TStoreItem() : m_zoeker(naam);
    }

private:
    static constexpr qsizetype kVooruit = 2;

    void voegToe()
    {
        auto taak = std::make_shared<TZoekTaak>();
        taak->zoeker = m_zoeker;
        const qsizetype van = (m_eerste + static_cast<qsizetype>(m_uit.size())) * m_stuk;
        const qsizetype tot = std::min(van + m_stuk, m_stappen.size());
        for (qsizetype i = van; i < tot; ++i) {
            const TSelectieStap& stap = m_stappen.at(i);
            const bool bestand = !stap.isMap && !stap.Ongeldig() && m_doel.NaamGeldig(stap.naam);
            taak->namen.append(bestand ? stap.naam : QString());
        }
        m_pool.Voeg(taak);
        m_uit.push_back(std::move(taak));
    }

    TTakenPool& m_pool;
    std::function<TStoreItem(const QString&)> m_zoeker;
    const QList<TSelectieStap>& m_stappen;
    const TStoreDoel& m_doel;
    const qsizetype m_stuk;
    qsizetype m_eerste = 0; // the run m_uit starts with
    std::deque<std::shared_ptr<TZoekTaak>> m_uit;
};

// One source folder's selection, listed on the pool ahead of the walk's visit.
struct TLijstTaak : TTaak
{
    const TCheckKnoop* knoop = nullptr;
    QString pad; // ending in a backslash
    bool heel = false;
    QList<TSelectieStap> stappen;
    int fout = 0;
    std::chrono::steady_clock::time_point gelezen;

    void Voer() override;
};

// The folders among a folder's steps are listed on the pool while the walk is busy with the step
// before them. A listing is the walk's own only while it is fresh: one that waited longer than a
// moment (a large folder before it) is taken again, so the walk sees a folder as it is when its
// turn comes, as it always did.
class TLijstVooruit
{
public:
    ~TLijstVooruit();
    TLijstVooruit(const TLijstVooruit&) = delete;
    TLijstVooruit& operator=(const TLijstVooruit&) = delete;

    // bekend: folders whose listing the walk has already, left out.
    TLijstVooruit(TTakenPool& pool, const QString& bron, const QList<TSelectieStap>& stappen,
                  std::function<bool(const QString& pad)> bekend);
    // The listing of the folder at step index, when it was made ahead and is fresh; queues the
    // next folder's.
    std::shared_ptr<TLijstTaak> Neem(qsizetype index);

private:
    void voegToe();

    TTakenPool& m_pool;
    const QString& m_bron;
    const QList<TSelectieStap>& m_stappen;
    std::function<bool(const QString& pad)> m_bekend;
    qsizetype m_volgende = 0; // the step from which the next folder to list is looked for
    std::deque<std::pair<qsizetype, std::shared_ptr<TLijstTaak>>> m_uit;
};
