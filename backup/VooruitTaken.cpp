#include "VooruitTaken.h"

using Platform::MapItem;

namespace {

const QString kBackslash = QStringLiteral("\\");

} // namespace

void TGrootteTaak::Voer()
{
    // On ext4 about 2,700 names; a folder that large is looked up on every thread.
    constexpr qint64 kGroot = 64 * 1024;
    if (map.heel && delen == 0 && Platform::MapOmvang(map.pad) >= kGroot) {
        teVerdelen = std::min(16, 2 * (TTakenPool::DradenNaastEigen() + 1));
        return;
    }
    if (delen > 0) {
        QList<MapItem> items;
        Platform::LeesMapDeel(map.pad, items, deel, delen);
        for (const MapItem& item : std::as_const(items))
            tel(item.naam, map.knoop, item.isMap(), map.heel, item.ongeldigeNaam, item.grootte);
        return;
    }
    // A checked folder is sized whole, also below a partly checked one: its content may never
    // have been loaded into the tree. Sizes only, unless the walk is to take the listing over.
    int fout = 0;
    QList<TSelectieStap> lijst = SelectieVan(map.knoop, map.pad, map.heel, &fout, bewaarLijst);
    tijd = std::chrono::steady_clock::now();
    for (const TSelectieStap& stap : std::as_const(lijst)) {
        MapItem item;
        if (stap.isMap)
            tel(stap.naam, stap.knoop, true, stap.heel, stap.Ongeldig(), 0);
        else if (VindBestand(map.pad, stap, item))
            som += item.grootte;
    }
    // A listing that failed is the walk's to take and report.
    if (bewaarLijst && fout == 0) {
        gelezen = true;
        stappen = std::move(lijst);
    }
}

void TGrootteTaak::tel(const QString& naam, const TCheckKnoop* knoop, bool isMap, bool heel, bool ongeldig,
                       qint64 grootte)
{
    if (!isMap)
        som += grootte;
    else if (!ongeldig)
        mappen.push_back({knoop, map.pad + naam + kBackslash, heel});
}

void TZoekTaak::Voer()
{
    uit.reserve(static_cast<size_t>(namen.size()));
    for (const QString& naam : std::as_const(namen))
        uit.push_back(naam.isEmpty() ? TStoreItem() : zoeker(naam));
}

void TLijstTaak::Voer()
{
    stappen = SelectieVan(knoop, pad, heel, &fout);
    gelezen = std::chrono::steady_clock::now();
}

TLijstVooruit::TLijstVooruit(TTakenPool& pool, const QString& bron, const QList<TSelectieStap>& stappen,
                             std::function<bool(const QString& pad)> bekend)
    : m_pool(pool), m_bron(bron), m_stappen(stappen), m_bekend(std::move(bekend))
{
    voegToe();
}

TLijstVooruit::~TLijstVooruit()
{
    for (const auto& [index, taak] : m_uit)
        m_pool.Annuleer(*taak);
}

void TLijstVooruit::voegToe()
{
    while (m_volgende < m_stappen.size()) {
        const TSelectieStap& stap = m_stappen.at(m_volgende++);
        if (!stap.isMap || stap.Ongeldig())
            continue;
        QString pad = m_bron + stap.naam + kBackslash;
        if (m_bekend && m_bekend(pad))
            continue;
        auto taak = std::make_shared<TLijstTaak>();
        taak->knoop = stap.knoop;
        taak->pad = std::move(pad);
        taak->heel = stap.heel;
        m_pool.Voeg(taak);
        m_uit.emplace_back(m_volgende - 1, std::move(taak));
        return;
    }
}

std::shared_ptr<TLijstTaak> TLijstVooruit::Neem(qsizetype index)
{
    while (!m_uit.empty() && m_uit.front().first < index) {
        m_pool.Annuleer(*m_uit.front().second);
        m_uit.pop_front();
    }
    std::shared_ptr<TLijstTaak> taak;
    if (!m_uit.empty() && m_uit.front().first == index) {
        taak = std::move(m_uit.front().second);
        m_uit.pop_front();
    }
    if (m_volgende <= index)
        m_volgende = index + 1;
    voegToe();
    if (!taak)
        return nullptr;
    // A listing that broke off is taken again by the walk.
    if (!m_pool.Voltooi(*taak) || std::chrono::steady_clock::now() - taak->gelezen > kLijstVers)
        return nullptr;
    return taak;
}
