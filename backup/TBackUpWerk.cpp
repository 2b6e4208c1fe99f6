#include "TBackUpWerk.h"

#include "BackUpRapport.h"
#include "Selectie.h"
#include "TBackUpWaarnemer.h"
#include "TStoreDoel.h"
#include "VooruitTaken.h"
#include "common/TInstellingen.h"
#include "run/RunTeksten.h"
#include "store/BackUpIndex.h"

#include <QCollator>
#include <QMutexLocker>

#include <algorithm>
#include <numeric>
#include <unistd.h>

using Platform::MapItem;
using StoreItems::Soort;

namespace {

// Entries of the size walk's listings kept for the walk at most: a few MB.
constexpr qsizetype kMaxInLijsten = 50000;

const QString kBackslash = QStringLiteral("\\");

QStringList WaarschuwingKop()
{
    return {QString(), QStringLiteral("WAARSCHUWING"), QStringLiteral("============")};
}

// The report of a folder whose selected content could not be stored; the copy walk's whole
// folders say it on one line.
QStringList MapRegels(const QString& map, bool eenRegel, const QString& reden)
{
    QStringList regels;
    if (eenRegel)
        regels << QStringLiteral("- Van map ") + map +
                      QStringLiteral(
                          " (met alle daar geselecteerde bestanden) kon geen back-up worden gemaakt.");
    else
        regels << QStringLiteral("- Van map ") + map
               << QStringLiteral(
                      "  (met alle daar geselecteerde bestanden) kon geen back-up worden gemaakt.");
    if (!reden.isEmpty())
        regels << reden;
    return regels;
}

// A source folder whose content is unknown: nothing of it is stored or removed.
QStringList OnleesbaarRegels(const QString& map, int fout)
{
    return {QStringLiteral("- Van map ") + map,
            QStringLiteral("  kon geen back-up worden gemaakt; de map kan niet worden gelezen, foutcode: ") +
                QString::number(fout) + QLatin1Char(' ') + Platform::FoutTekst(fout) + QLatin1Char('.')};
}

const QString kVreemdeCodering = QStringLiteral("is geen geldige UTF-8 en kan niet worden opgeslagen.");

} // namespace

TBackUpWerk::TBackUpWerk(TBackupThreadData& data, TBackUpWaarnemer* waarnemer, TStoreDoel& doel)
    : m_data(data), m_waarnemer(waarnemer), m_doel(doel)
{
}

void TBackUpWerk::reset()
{
    m_bezig.clear();
    m_deelStand = 0;
    m_diskVol = false;
    m_totGrootte = m_comprGrootte = m_alGedaan = m_nietGedaan = m_fNietGedaan = 0;
    m_gecomprimeerd = m_data.Opties.comprimeren || m_doel.AltijdGecomprimeerd();
    m_archiefVergeleken = false;
    m_gestopt = false;
    m_eenVoorEen = false;
    m_binnen = 0;
    m_lijsten.clear();
    m_inLijsten = 0;
    {
        QMutexLocker slot(&m_slot);
        m_stand = TBackUpStand{};
        m_log.clear();
    }
    m_doel.Begin(*this);
}

void TBackUpWerk::Uitvoeren()
{
    reset();
    m_draad = std::this_thread::get_id();
    // The run's own register, its place taken once: every file operation of the run, on the pool
    // too, records through it, and it outlives the pool.
    Platform::TArchiefRegister archiefRegister;
    const Platform::TArchiefRegister::Gebruik registerInGebruik(archiefRegister);
    // Taken before anything is looked at, so what this run finds is what it reports.
    const bool archiefVernieuwd = archiefRegister.Vernieuwd();
    const TSetOpties& opties = m_data.Opties;
    const TCheckKnoop* root = m_data.RootKnoop;

    ZetBezig(QStringLiteral("Grootte origineel bepalen"));
    if (root && m_data.MeerdereSchijven) {
        for (int i = 0; i < root->AantalKinderen(); ++i) {
            const TCheckKnoop* station = root->Kind(i);
            if (station->Staat() != CheckStaat::Uit)
                bepaalGrootte(station, StationLetter(station) + QStringLiteral(":\\"),
                              station->Staat() == CheckStaat::Aan);
        }
    } else if (root) {
        bepaalGrootte(root, m_data.RootPad, root->Staat() == CheckStaat::Aan);
    }
    toonTotaal();

    if (!StopGevraagd() && (m_data.BackUpWeg || (opties.verwijderRest && !opties.snelleModus &&
                                                 m_doel.LeegtVoorVolledigeRun()))) {
        ZetBezig(QStringLiteral("Oude back-up verwijderen"));
        verwijderOudeBackUp();
    }

    if (m_data.FoutNiveau == 0 && !StopGevraagd())
        schrijfBackUpInfo();

    if (m_data.FoutNiveau == 0 && root && !m_gestopt) {
        if (!m_data.ViaFTP)
            m_data.NaarPad += kStoreMap + kBackslash;
        // Every run sets all options, so nothing of an earlier run's level or password is used.
        bereidZipVoor();
        m_lijst.Begin(m_leeggemaakt || (m_doel.HoudtLijst() && m_doel.StoreLeeg()));
        if (m_data.MeerdereSchijven)
            backUpStations();
        else
            backUpMap(root, m_data.RootPad, root->Staat() == CheckStaat::Aan, kStoreMap);
        // Files may still be on their way after the walk left their folders.
        legAllesVast();
        // Before the end's flush, which then takes the list along.
        schrijfLijst();
        // A stopped run leaves the store as a full destination does: what got in stays.
        if ((!m_diskVol && !m_gestopt) || m_doel.RondtAfgebrokenAf())
            m_doel.RondAf();
        if (m_diskVol)
            Meld(20, m_doel.AfgebrokenRegels());
        // Also a register found damaged during the walk.
        const bool vernieuwd = archiefRegister.Vernieuwd() || archiefVernieuwd;
        if (vernieuwd && m_archiefVergeleken)
            Meld(3,
                 {QStringLiteral(
                      "- De snelle modus (archief vlag) is opnieuw begonnen: de gegevens van de vorige"),
                  QStringLiteral("  back-ups ontbraken of waren beschadigd, daarom worden bestanden opnieuw "
                                 "opgeslagen.")});
    }
    verwerpUitgesteld();
    m_lijsten.clear();
    m_inLijsten = 0;
    m_pool.reset();
    if (m_gestopt)
        Meld(20, {QStringLiteral("Back-up afgebroken door de gebruiker.")});
    // The next run, maybe another process, finds every record of this one.
    archiefRegister.Bewaar();
}

void TBackUpWerk::verwijderOudeBackUp()
{
    if (m_doel.VerwijderOudeBackUp()) {
        m_leeggemaakt = true;
        m_data.CheckBestaat = false;
        m_data.CheckDirFiles = false;
        return;
    }
    Meld(20, QStringList{QStringLiteral(
                 "De vorige back-up kon niet verwijderd worden; maken back-up afgebroken.")} +
                 redenRegels() + WaarschuwingKop() +
                 QStringList{QStringLiteral("Er is geen back-up gemaakt; bovendien kan de back-up die hier"),
                             QStringLiteral("stond inmiddels deels zijn verwijderd!")});
}

TLijstBestand TBackUpWerk::lijstBestand(const MapItem& item, qint64 opgeslagen, const QByteArray& hash) const
{
    TLijstBestand b;
    b.grootte = item.grootte;
    b.tijd = static_cast<qint64>(item.tijd.tv_sec) * 1000000000LL + item.tijd.tv_nsec;
    b.opgeslagen = m_gecomprimeerd ? opgeslagen : item.grootte;
    b.hash = hash;
    return b;
}

// A stopped run, or one that filled its store, writes the list all the same: what it holds now,
// marked as the list of a run that did not finish.
void TBackUpWerk::schrijfLijst()
{
    if (!m_doel.HoudtLijst())
        return;
    ZetBezig(QStringLiteral("Lijst van de opgeslagen bestanden wegschrijven"));
    QString reden;
    // Without a reason the store has reported why already.
    if (!m_lijst.Schrijf(
            !m_diskVol && !m_gestopt,
            [this](const QString& pad, TLijstBestand& b) { return m_doel.Herlees(pad, b); }, reden) &&
        !reden.isEmpty())
        Meld(5,
             {QStringLiteral("- De lijst van de opgeslagen bestanden kon niet worden geschreven: ") + reden,
              QStringLiteral("  een controle van deze back-up kan daardoor niet alles nagaan.")});
}

void TBackUpWerk::schrijfBackUpInfo()
{
    ZetBezig(QStringLiteral("Back-up informatie wegschrijven"));
    TIndexGegevens gegevens;
    gegevens.StartTijd = m_data.StartTijd;
    gegevens.TotGrootte = m_totGrootte;
    gegevens.Gecomprimeerd = m_gecomprimeerd;
    gegevens.Beveilig = m_data.Opties.beveilig;
    gegevens.Wachtwoord = m_data.Opties.wachtwoord;
    gegevens.MeerdereSchijven = m_data.MeerdereSchijven;
    gegevens.RootPad = m_data.RootPad;
    if (!m_doel.SchrijfIndex(gegevens))
        Meld(20, AfbreekRegelsBackUpInfo());
}

void TBackUpWerk::bereidZipVoor()
{
    m_zip.WisFout();
    // A run that compresses with the check box off (the server's) does so at the highest level.
    m_zip.ZetNiveau(m_data.Opties.comprimeren ? qBound(0, m_data.Opties.niveau, 9) : 9);
    m_zip.ZetWachtwoord(m_data.Opties.beveilig ? m_data.Opties.wachtwoord : QString());
    m_zip.ZetAES(ArchiefVersleutelingAES());
    // The stores clear the source's attribute once its copy is in place.
    m_zip.ZetWisArchief(false);
    m_zip.ZetOnderweg([this](qint64 bytes) { Onderweg(bytes); },
                      [this] { return m_doel.StoptBinnenBestand() && StopGevraagd(); });
}

void TBackUpWerk::backUpStations()
{
    bool gelezen = false;
    const bool binnen = betreed(kStoreMap, gelezen);
    // Without its listing no drive folder can be told to be there: none is made.
    if (!binnen || !gelezen) {
        Meld(10, MapRegels(kStoreMap, false, binnen ? m_doel.MapNietGelezen() : m_doel.MapNietBetreden()));
        m_diskVol = true;
    }
    const TCheckKnoop* root = m_data.RootKnoop;
    for (int i = 0; i < root->AantalKinderen(); ++i) {
        const TCheckKnoop* station = root->Kind(i);
        if (station->Staat() == CheckStaat::Uit)
            continue;
        if (StopGevraagd())
            break;
        const QString x = StationLetter(station);
        const bool heel = station->Staat() == CheckStaat::Aan;
        if (m_diskVol) {
            if (m_doel.StoptBijVol())
                break;
            telNietGedaan(station, x + QStringLiteral(":\\"), heel);
            continue;
        }
        m_doel.NoteerMap(x);
        bool daar = m_doel.Zoek(x).soort == Soort::Map;
        if (!daar) {
            m_lijst.VoorWijziging(x);
            daar = m_doel.MaakMap(x);
        }
        if (daar) {
            m_lijst.Map(x);
            backUpMap(station, x + QStringLiteral(":\\"), heel, x);
        } else {
            Meld(10, {QStringLiteral("- Van station ") + x +
                      QStringLiteral(
                          ": (met alle daar geselecteerde bestanden) kon geen back-up worden gemaakt.")});
        }
    }
    if (binnen)
        verlaat(kStoreMap);
}

// Folders are listed on the pool as well: a sum does not care about the order, and listing is most
// of what a run that finds nothing changed does. Those listings are kept for the walk that follows,
// which takes each while it is fresh instead of listing the folder again.
void TBackUpWerk::bepaalGrootte(const TCheckKnoop* knoop, const QString& pad, bool heel)
{
    constexpr size_t kVooruit = 8;
    std::vector<TGrootteTaak::Map> teDoen{{knoop, pad, heel}};
    std::deque<std::shared_ptr<TGrootteTaak>> uit;
    while (!teDoen.empty() || !uit.empty()) {
        while (!teDoen.empty() && uit.size() < kVooruit) {
            uit.push_back(std::make_shared<TGrootteTaak>(std::move(teDoen.back())));
            teDoen.pop_back();
            uit.back()->bewaarLijst = m_inLijsten < kMaxInLijsten;
            pool().Voeg(uit.back());
        }
        toonTotaal();
        if (StopGevraagd()) {
            for (const auto& taak : uit)
                m_pool->Annuleer(*taak);
            return;
        }
        const std::shared_ptr<TGrootteTaak> taak = std::move(uit.front());
        uit.pop_front();
        // A folder whose sizes could not be taken only leaves the total short.
        if (!m_pool->Voltooi(*taak))
            continue;
        for (int deel = 0; deel < taak->teVerdelen; ++deel) {
            uit.push_front(std::make_shared<TGrootteTaak>(taak->map, deel, taak->teVerdelen));
            m_pool->Voeg(uit.front());
        }
        m_totGrootte += taak->som;
        if (taak->gelezen) {
            m_inLijsten += taak->stappen.size();
            m_lijsten.insert(taak->map.pad,
                             {taak->map.knoop, taak->map.heel, std::move(taak->stappen), taak->tijd});
        }
        // Depth first, so the folders waiting stay few.
        for (auto it = taak->mappen.rbegin(); it != taak->mappen.rend(); ++it)
            teDoen.push_back(std::move(*it));
    }
}

bool TBackUpWerk::neemLijst(const TCheckKnoop* knoop, const QString& pad, bool heel,
                            QList<TSelectieStap>& stappen)
{
    const auto it = m_lijsten.find(pad);
    if (it == m_lijsten.end())
        return false;
    TVooraf lijst = std::move(*it);
    m_lijsten.erase(it);
    m_inLijsten -= lijst.stappen.size();
    if (lijst.knoop != knoop || lijst.heel != heel ||
        std::chrono::steady_clock::now() - lijst.gelezen > kLijstVers)
        return false;
    stappen = std::move(lijst.stappen);
    return true;
}

TTakenPool& TBackUpWerk::pool()
{
    if (!m_pool)
        m_pool = std::make_unique<TTakenPool>(TTakenPool::DradenNaastEigen());
    return *m_pool;
}

void TBackUpWerk::telNietGedaan(const TCheckKnoop* knoop, const QString& pad, bool heel)
{
    voortgang();
    for (const TSelectieStap& stap : SelectieVan(knoop, pad, heel, nullptr, false)) {
        MapItem item;
        if (stap.isMap) {
            telNietGedaan(stap.knoop, pad + stap.naam + kBackslash, stap.heel);
            continue;
        }
        if (VindBestand(pad, stap, item))
            m_nietGedaan += item.grootte;
        ++m_fNietGedaan;
    }
    toonNietGedaan();
}

void TBackUpWerk::backUpMap(const TCheckKnoop* knoop, const QString& bron, bool heel, const QString& naam)
{
    if (m_gestopt)
        return;
    // Only what is selected counts as not done.
    if (m_diskVol) {
        telNietGedaan(knoop, bron, heel);
        return;
    }
    int fout = 0;
    QList<TSelectieStap> stappen;
    if (!neemLijst(knoop, bron, heel, stappen))
        stappen = SelectieVan(knoop, bron, heel, &fout);
    if (fout)
        meldOnleesbaar(knoop, bron, heel, fout);
    else
        vulMap(knoop, bron, heel, naam, stappen);
}

void TBackUpWerk::vulMap(const TCheckKnoop* knoop, const QString& bron, bool heel, const QString& naam,
                         QList<TSelectieStap>& stappen)
{
    QStringList opzij;
    LaatRestoreRestenWeg(stappen, opzij);
    for (const QString& naam : std::as_const(opzij))
        Meld(3, {QStringLiteral("- Van bestand ") + bron + naam,
                 QStringLiteral("  is door een onderbroken terugzetten opzij gezet en onder deze naam "
                                "opgeslagen; terugzetten in deze map zet het weer onder zijn eigen naam.")});
    if (m_doel.Gesorteerd())
        orden(bron, stappen);

    bool gelezen = false;
    const bool binnen = betreed(naam, gelezen);
    if (binnen && gelezen) {
        ruimOp(bron);
        bewaarStappen(bron, heel, stappen);
    } else {
        // A listing that failed is no empty folder: nothing is stored, made or removed in it.
        telNietGedaan(knoop, bron, heel);
        Meld(10, MapRegels(bron, false, binnen ? m_doel.MapNietGelezen() : m_doel.MapNietBetreden()));
    }
    if (binnen)
        verlaat(naam);
}

// Temporary files of a stopped run go whenever their folder is visited; a source file that happens
// to carry such a name keeps its stored copy.
void TBackUpWerk::ruimOp(const QString& bron)
{
    const QStringList namen = m_doel.Achtergelaten();
    for (const QString& naam : namen) {
        if (Platform::BestaatNiet(bron + naam))
            m_doel.Verwijder({naam, m_doel.Zoek(naam).soort, 0});
    }
}

// The folder's lines, and what the tree knows of its selected files counted as not done.
void TBackUpWerk::meldOnleesbaar(const TCheckKnoop* knoop, const QString& bron, bool heel, int fout)
{
    telNietGedaan(knoop, bron, heel);
    Meld(10, OnleesbaarRegels(bron.chopped(1), fout));
}

// The names the store cannot carry are reported first; a sorted visit may come long after the
// listing, so each file is looked up again when its turn comes.
void TBackUpWerk::orden(const QString& bron, QList<TSelectieStap>& stappen)
{
    QList<TSelectieStap> geldig;
    for (TSelectieStap& stap : stappen) {
        if (stap.Ongeldig() || !m_doel.NaamGeldig(stap.naam)) {
            meldOngeldig(bron, stap);
            continue;
        }
        if (!stap.isMap)
            stap.item.reset();
        geldig.append(std::move(stap));
    }
    QCollator collator;
    collator.setCaseSensitivity(Qt::CaseInsensitive);
    // The positions are sorted, not the steps: moving steps with their listing entry around is
    // needless work.
    QList<qsizetype> volgorde(geldig.size());
    std::iota(volgorde.begin(), volgorde.end(), 0);
    std::stable_sort(volgorde.begin(), volgorde.end(), [&collator, &geldig](qsizetype i, qsizetype j) {
        const TSelectieStap& a = geldig.at(i);
        const TSelectieStap& b = geldig.at(j);
        if (a.isMap != b.isMap)
            return a.isMap;
        return collator.compare(a.naam, b.naam) < 0;
    });
    stappen.clear();
    stappen.reserve(geldig.size());
    for (const qsizetype i : std::as_const(volgorde))
        stappen.append(std::move(geldig[i]));
}

void TBackUpWerk::bewaarStappen(const QString& bron, bool heel, const QList<TSelectieStap>& stappen)
{
    // A partly selected folder keeps in the store only what is chosen in it now.
    QSet<QString> gekozen;
    TLijstVooruit lijsten(pool(), bron, stappen, [this](const QString& pad) { return heeftLijst(pad); });
    std::optional<TZoekVooruit> vooruit;
    if (m_data.CheckBestaat && stappen.size() > 1) {
        if (auto zoeker = m_doel.ZoekerHier())
            vooruit.emplace(pool(), std::move(zoeker), stappen, m_doel);
    }
    for (qsizetype i = 0; i < stappen.size(); ++i) {
        const TSelectieStap& stap = stappen.at(i);
        if (StopGevraagd()) {
            verwerpUitgesteld();
            return;
        }
        if (m_diskVol) {
            if (m_doel.StoptBijVol())
                break;
            telRest(bron, stap);
            continue;
        }
        if (stap.Ongeldig() || !m_doel.NaamGeldig(stap.naam)) {
            meldOngeldig(bron, stap);
            continue;
        }
        // A checked file that vanished keeps its place, so its stored copy is not removed.
        if (!heel)
            gekozen.insert(stap.naam.toCaseFolded());
        if (stap.isMap) {
            // Files still on their way would keep the walk here until the last is in place; where
            // the store allows it they are put in place while the walk goes on.
            if (!m_doel.LegtVastBuitenMap())
                legAllesVast();
            bewaarMap(bron, stap, heel, lijsten.Neem(i));
        } else if (vooruit) {
            const TStoreItem bestaand = vooruit->Neem(i);
            bewaarBestand(bron, stap, &bestaand);
        } else {
            bewaarBestand(bron, stap, nullptr);
        }
    }
    // The removal of non-originals lists the folder: no temporary file of a copy on its way may be
    // in it then.
    if (!m_doel.LegtVastBuitenMap() || m_data.CheckDirFiles)
        legAllesVast();
    if (m_data.CheckDirFiles && !m_diskVol)
        verwijderNietOrigineel(bron, heel ? nullptr : &gekozen);
}

void TBackUpWerk::bewaarMap(const QString& bron, const TSelectieStap& stap, bool inHeel,
                            std::shared_ptr<TLijstTaak> lijst)
{
    const QString pad = bron + stap.naam;
    // Read before the store folder is made or reused: a folder that cannot be read leaves its
    // stored copy as it is.
    int fout = 0;
    QList<TSelectieStap> stappen;
    if (lijst) {
        stappen = std::move(lijst->stappen);
        fout = lijst->fout;
        lijst.reset();
    } else if (!neemLijst(stap.knoop, pad + kBackslash, stap.heel, stappen)) {
        stappen = SelectieVan(stap.knoop, pad + kBackslash, stap.heel, &fout);
    }
    if (fout) {
        meldOnleesbaar(stap.knoop, pad + kBackslash, stap.heel, fout);
        return;
    }
    if (maakStoreMap(stap.naam)) {
        m_doel.NoteerMap(stap.naam);
        vulMap(stap.knoop, pad + kBackslash, stap.heel, stap.naam, stappen);
        MapItem item;
        const MapItem* bron = stap.item ? &*stap.item : Platform::LeesItem(pad, item) ? &item : nullptr;
        if (!bron)
            return;
        // Files of the folder may still be on their way: the folder's mode waits for them.
        std::function<void()> mapStap;
        if (!m_uitgesteld.empty())
            mapStap = m_doel.MapAttributenStap(stap.naam, *bron);
        if (mapStap) {
            TUitgesteld u;
            u.mapStap = std::move(mapStap);
            m_uitgesteld.push_back(std::move(u));
        } else {
            m_doel.ZetMapAttributen(stap.naam, *bron);
        }
        return;
    }
    // Only what is selected below the folder counts as not done.
    telNietGedaan(stap.knoop, pad + kBackslash, stap.heel);
    Meld(10, MapRegels(pad, inHeel && !m_gecomprimeerd, m_doel.MapNietGemaakt()));
}

void TBackUpWerk::bewaarBestand(const QString& bron, const TSelectieStap& stap, const TStoreItem* bestaand)
{
    MapItem item;
    if (VindBestand(bron, stap, item))
        bewaar(bron, item, bestaand);
    else
        meldBestand(
            3, bron + stap.naam, 0,
            {QStringLiteral("  kon geen back-up worden gemaakt; het bestand is niet meer aanwezig.")});
    voortgang();
}

bool TBackUpWerk::maakStoreMap(const QString& naam)
{
    const QString lijstPad = m_lijst.Pad(naam);
    if (m_data.CheckBestaat) {
        const TStoreItem bestaand = m_doel.Zoek(naam);
        if (bestaand.soort == Soort::Map) {
            if (!m_doel.HergebruikMap(bestaand))
                return false;
            m_lijst.Map(lijstPad);
            return true;
        }
        // An earlier run stored a file of this name.
        if (bestaand.soort != Soort::Geen && !verwijder(bestaand))
            return false;
    }
    m_lijst.VoorWijziging(lijstPad);
    if (!m_doel.MaakMap(naam))
        return false;
    m_lijst.Map(lijstPad);
    return true;
}

bool TBackUpWerk::verwijder(const TStoreItem& item)
{
    const QString lijstPad = m_lijst.Pad(item.naam);
    m_lijst.VoorWijziging(lijstPad);
    if (!m_doel.Verwijder(item))
        return false;
    m_lijst.Weg(lijstPad);
    return true;
}

bool TBackUpWerk::betreed(const QString& naam, bool& gelezen)
{
    if (!m_doel.BetreedMap(naam, gelezen))
        return false;
    m_lijst.Betreed(naam);
    return true;
}

void TBackUpWerk::verlaat(const QString& naam)
{
    m_doel.VerlaatMap(naam);
    m_lijst.Verlaat();
}

void TBackUpWerk::bewaar(const QString& bron, const MapItem& item, const TStoreItem* gezocht)
{
    const QString s = bron + item.naam;
    m_binnen = 0;
    m_huidigeGrootte = item.grootte;
    ZetBezig(QStringLiteral("Back-up van ") + item.naam);
    const QString nietVerwijderd = QStringLiteral("  kon geen back-up worden gemaakt; de vorige back-up "
                                                  "versie met deze naam kon niet worden verwijderd.");

    TStoreItem bestaand;
    if (m_data.CheckBestaat) {
        bestaand = gezocht ? *gezocht : m_doel.Zoek(item.naam);
        if (bestaand.soort == Soort::Map || bestaand.soort == Soort::Link) {
            legAllesVast();
            if (m_diskVol || m_gestopt)
                return;
            if (!verwijder(bestaand)) {
                meldBestand(5, s, item.grootte, QStringList{nietVerwijderd} + redenRegels());
                return;
            }
            bestaand = TStoreItem();
        } else if (bestaand.soort == Soort::Bestand && m_data.Opties.snelleModus) {
            qint64 opgeslagen = 0;
            // The server keeps no times: it always goes by the attribute.
            m_archiefVergeleken = m_archiefVergeleken || m_data.Opties.snelleModusSoort == 1 || m_data.ViaFTP;
            if (m_doel.Ongewijzigd(item, bestaand, opgeslagen)) {
                if (m_lijst.GehoudenNodig())
                    m_lijst.Gehouden(m_lijst.Pad(item.naam), lijstBestand(item, opgeslagen, {}));
                if (m_uitgesteld.empty())
                    telGedaan(item.naam, item.grootte, opgeslagen);
                else
                    stelUit(nullptr, s, item, bestaand, opgeslagen);
                return;
            }
        }
    }

    const QString lijstPad = m_lijst.Pad(item.naam);
    m_lijst.VoorWijziging(lijstPad);
    if (!m_eenVoorEen && m_doel.KanVoorbereiden(item)) {
        if (std::shared_ptr<TVoorbereiding> taak = m_doel.Voorbereid(s, item, bestaand)) {
            stelUit(std::move(taak), s, item, bestaand, 0);
            return;
        }
    }
    // A full store found here must not overtake the files before it.
    legAllesVast();
    if (m_diskVol || m_gestopt)
        return;
    const TBewaarUitslag uitslag = m_doel.Bewaar(s, item, bestaand);
    m_binnen = 0;
    verwerkUitslag(s, item, uitslag, lijstPad);
}

void TBackUpWerk::verwerkUitslag(const QString& s, const MapItem& item, const TBewaarUitslag& uitslag,
                                 const QString& lijstPad)
{
    const QString nietVerwijderd = QStringLiteral("  kon geen back-up worden gemaakt; de vorige back-up "
                                                  "versie met deze naam kon niet worden verwijderd.");
    // An abandoned file left everything as it was; the stop is reported at the end.
    if (m_gestopt && uitslag.soort != TBewaarUitslag::Gelukt)
        return;
    switch (uitslag.soort) {
    case TBewaarUitslag::Gelukt:
        m_lijst.Bestand(lijstPad, lijstBestand(item, uitslag.opgeslagen, uitslag.hash));
        telGedaan(item.naam, item.grootte, uitslag.opgeslagen);
        break;
    case TBewaarUitslag::NietVerwijderd:
        meldBestand(5, s, item.grootte, QStringList{nietVerwijderd} + redenRegels());
        break;
    case TBewaarUitslag::Vol:
        m_diskVol = true;
        break;
    case TBewaarUitslag::Mislukt:
        meldBestand(5, s, item.grootte, {uitslag.regel});
        break;
    }
}

void TBackUpWerk::stelUit(std::shared_ptr<TVoorbereiding> taak, const QString& s, const MapItem& item,
                          const TStoreItem& bestaand, qint64 opgeslagen)
{
    // Enough to keep every thread busy while the walk looks at the next files; each task holds at
    // most one small file in memory, and only while it runs.
    constexpr int kVooruit = 8;
    if (taak) {
        pool().Voeg(taak);
        ++m_taken;
    }
    m_uitgesteld.push_back(
        {std::move(taak), s, item, bestaand, opgeslagen, m_lijst.Pad(item.naam), false, {}});
    // Files fast mode kept wait only for the tasks before them.
    constexpr size_t kMaxUitgesteld = 256;
    while (m_taken > kVooruit || m_uitgesteld.size() > kMaxUitgesteld)
        legEersteVast();
}

void TBackUpWerk::legEersteVast()
{
    TUitgesteld u = std::move(m_uitgesteld.front());
    m_uitgesteld.pop_front();
    // A folder's mode is set as a walk one file at a time sets it: also after a full store or a stop.
    if (u.mapStap) {
        u.mapStap();
        return;
    }
    if (u.taak && !u.opnieuw)
        --m_taken;
    // The walk would not have reached this file.
    if (m_diskVol || StopGevraagd()) {
        verwerp(u);
        return;
    }
    if (!u.opnieuw && u.taak) {
        m_huidigeGrootte = u.item.grootte;
        m_wachtNaam = &u.item.naam;
        const bool voorbereid = m_pool->Voltooi(*u.taak, [this] { toonWachten(); });
        m_wachtNaam = nullptr;
        m_vooruit -= u.taak->gemeld.load();
        // Stopped while it was made: abandoned whole.
        if (StopGevraagd()) {
            m_doel.Verwerp(*u.taak);
            return;
        }
        // A task that broke off left no file to put in place: the file is stored here instead.
        if (!voorbereid) {
            m_doel.Verwerp(*u.taak);
            u.opnieuw = true;
        }
    }
    if (u.opnieuw) {
        m_legtVast = true;
        // In the folder it was prepared in, which the walk may have left.
        const TBewaarUitslag uitslag = u.taak ? m_doel.BewaarOpnieuw(*u.taak, u.bronPad, u.item, u.bestaand)
                                              : m_doel.Bewaar(u.bronPad, u.item, u.bestaand);
        m_binnen = 0;
        verwerkUitslag(u.bronPad, u.item, uitslag, u.lijstPad);
        m_legtVast = false;
        voortgang();
        return;
    }
    if (!u.taak) {
        telGedaan(u.item.naam, u.item.grootte, u.opgeslagen);
        voortgang();
        return;
    }
    m_legtVast = true;
    TBewaarUitslag uitslag = m_doel.Vastleggen(*u.taak, u.bronPad, u.item, u.bestaand);
    if (krapte(u, uitslag)) {
        // The files after it may have taken the room it needed: without them it is tried again,
        // and the rest of the run goes one file at a time, as a run that fills its store must.
        m_eenVoorEen = true;
        for (TUitgesteld& later : m_uitgesteld) {
            if (later.taak) {
                verwerp(later);
                later.opnieuw = true;
            }
        }
        m_taken = 0;
        uitslag = m_doel.BewaarOpnieuw(*u.taak, u.bronPad, u.item, u.bestaand);
        m_binnen = 0;
    }
    verwerkUitslag(u.bronPad, u.item, uitslag, u.lijstPad);
    m_legtVast = false;
    voortgang();
}

// Whether a file made ahead may have failed only for the room the files made after it took: the
// store is full, or it fails with less room left than all of them together need.
bool TBackUpWerk::krapte(const TUitgesteld& u, const TBewaarUitslag& uitslag) const
{
    if (m_taken == 0 || uitslag.soort == TBewaarUitslag::Gelukt ||
        uitslag.soort == TBewaarUitslag::NietVerwijderd)
        return false;
    if (uitslag.soort == TBewaarUitslag::Vol)
        return true;
    // Room for each archive's own headers besides its data.
    constexpr qint64 kMarge = 64 * 1024;
    qint64 nodig = u.item.grootte + kMarge;
    for (const TUitgesteld& later : m_uitgesteld) {
        if (later.taak)
            nodig += later.item.grootte + kMarge;
    }
    const qint64 vrij = m_doel.VrijeRuimte();
    return vrij >= 0 && vrij < nodig;
}

// The walk waits for a file prepared ahead: the panel names that file and shows how far it got.
void TBackUpWerk::toonWachten()
{
    if (m_wachtNaam) {
        const QString tekst = QStringLiteral("Back-up van ") + *m_wachtNaam;
        if (tekst != m_bezig)
            ZetBezig(tekst);
    }
    voortgang();
}

void TBackUpWerk::verwerp(TUitgesteld& u)
{
    // A file to store again had its task undone already.
    if (!u.taak || u.opnieuw || m_pool->Annuleer(*u.taak))
        return;
    m_vooruit -= u.taak->gemeld.load();
    m_doel.Verwerp(*u.taak);
}

void TBackUpWerk::legAllesVast()
{
    while (!m_uitgesteld.empty())
        legEersteVast();
}

void TBackUpWerk::verwerpUitgesteld()
{
    for (TUitgesteld& u : m_uitgesteld) {
        if (u.mapStap)
            u.mapStap();
        else
            verwerp(u);
    }
    m_uitgesteld.clear();
    m_taken = 0;
}

// After the store filled up or was lost: the rest of the folder did not get in.
void TBackUpWerk::telRest(const QString& bron, const TSelectieStap& stap)
{
    if (stap.isMap) {
        telNietGedaan(stap.knoop, bron + stap.naam + kBackslash, stap.heel);
        return;
    }
    MapItem item;
    if (VindBestand(bron, stap, item)) {
        m_nietGedaan += item.grootte;
        ++m_fNietGedaan;
    }
    toonNietGedaan();
    voortgang();
}

// Without gekozen every stored entry whose source is gone goes; with it every entry not among the
// chosen names, compared without regard to case.
void TBackUpWerk::verwijderNietOrigineel(const QString& bron, const QSet<QString>* gekozen)
{
    const QList<TStoreItem> items = m_doel.LeesStoreMap();
    for (const TStoreItem& item : items) {
        if (m_diskVol || StopGevraagd())
            return;
        ZetBezig(QStringLiteral("Niet-originelen controleren: ") + item.naam);
        const QString pad = bron + item.naam;
        const bool blijft =
            gekozen ? gekozen->contains(item.naam.toCaseFolded()) : !origineelWeg(pad, item.soort);
        if (blijft)
            continue;
        ZetBezig(QStringLiteral("Niet-originelen verwijderen: ") + item.naam);
        // What cannot go stays; the removal reports nothing.
        verwijder(item);
    }
}

// Only the file system's word that the original is not there, or is now of the other kind, removes
// a stored entry; a lookup that fails for another reason keeps it.
bool TBackUpWerk::origineelWeg(const QString& pad, Soort opgeslagen)
{
    const Soort soort = StoreItems::SoortVan(pad);
    if (soort == Soort::Geen)
        return Platform::BestaatNiet(pad);
    if (opgeslagen == Soort::Map)
        return soort != Soort::Map;
    // A link counts as the file it leads to.
    return soort == Soort::Map || (soort == Soort::Link && !Platform::BestandBestaat(pad));
}

// A name the source's paths or the store cannot carry: reported, never dropped.
void TBackUpWerk::meldOngeldig(const QString& bron, const TSelectieStap& stap)
{
    const QString pad = bron + stap.naam;
    if (stap.isMap) {
        if (!stap.Ongeldig())
            telNietGedaan(stap.knoop, pad + kBackslash, stap.heel);
        Meld(10, MapRegels(pad, false,
                           stap.VreemdeCodering() ? QStringLiteral("  De naam van de map ") + kVreemdeCodering
                                                  : QString()));
        return;
    }
    // A file that cannot be looked up counts with what the lookup found of it.
    MapItem item;
    VindBestand(bron, stap, item);
    meldBestand(5, pad, item.grootte,
                {stap.VreemdeCodering()
                     ? QStringLiteral("  kon geen back-up worden gemaakt; de naam ") + kVreemdeCodering
                     : QStringLiteral("  kon geen back-up worden gemaakt.")});
}

void TBackUpWerk::meldBestand(int niveau, const QString& pad, qint64 grootte, const QStringList& regels)
{
    m_nietGedaan += grootte;
    ++m_fNietGedaan;
    Meld(niveau, QStringList{QStringLiteral("- Van bestand ") + pad} + regels);
    toonNietGedaan();
}

QStringList TBackUpWerk::redenRegels() const
{
    const QString reden = m_doel.VerwijderReden();
    return reden.isEmpty() ? QStringList() : QStringList{QStringLiteral("  ") + reden};
}

void TBackUpWerk::telGedaan(const QString& naam, qint64 grootte, qint64 opgeslagen)
{
    m_alGedaan += grootte;
    m_comprGrootte += opgeslagen;
    m_doel.NoteerBestand(naam, opgeslagen);
}

void TBackUpWerk::ZetBezig(const QString& tekst)
{
    m_bezig = tekst;
    toonBezig();
}

void TBackUpWerk::Meld(int niveau, const QStringList& regels)
{
    if (!m_legtVast)
        legAllesVast();
    if (m_data.FoutNiveau < niveau)
        m_data.FoutNiveau = niveau;
    m_data.LogEntries << RunTeksten::Zichtbaar(regels);
    toonLog();
}

void TBackUpWerk::BreekAf(const QStringList& regels)
{
    if (!m_legtVast)
        legAllesVast();
    m_data.LogEntries << regels;
    toonLog();
    toonNietGedaan();
    m_diskVol = true;
}

bool TBackUpWerk::StopGevraagd()
{
    if (!m_gestopt && m_stop.load(std::memory_order_relaxed))
        m_gestopt = true;
    return m_gestopt;
}

void TBackUpWerk::OnderwegDeel(double deel)
{
    Onderweg(static_cast<qint64>(m_huidigeGrootte * qBound(0.0, deel, 1.0)) - m_binnen);
}

void TBackUpWerk::Onderweg(qint64 bytes)
{
    m_binnen += bytes;
    if (!m_meldKlok.Tijd())
        return;
    voortgang();
}

void TBackUpWerk::OnderwegVooruit(TVoorbereiding& taak, qint64 bytes)
{
    taak.gemeld += bytes;
    m_vooruit += bytes;
    // Another thread's task shows when the walk waits for it.
    if (std::this_thread::get_id() == m_draad && m_meldKlok.Tijd())
        toonWachten();
}

TBackUpStand TBackUpWerk::Stand() const
{
    QMutexLocker slot(&m_slot);
    return m_stand;
}

QStringList TBackUpWerk::Log(int vanaf) const
{
    QMutexLocker slot(&m_slot);
    return m_log.mid(vanaf);
}

void TBackUpWerk::voortgang()
{
    {
        QMutexLocker slot(&m_slot);
        // Within a file what is read of it counts as done; the counters take it at its end.
        const qint64 gedaan = m_alGedaan + m_binnen + m_vooruit.load(std::memory_order_relaxed);
        m_stand.Gedaan = {gedaan, m_deelStand, true};
        m_stand.BackUpGrootte = {m_gecomprimeerd ? m_comprGrootte : gedaan, m_deelStand, true};
        if (m_gecomprimeerd) {
            m_stand.Compressie = true;
            m_stand.ComprGrootte = m_comprGrootte;
            m_stand.ComprVan = m_alGedaan;
        }
        m_stand.Voortgang = true;
        m_stand.VoortgangWaarde =
            BackUpRapport::Voortgang(gedaan, m_nietGedaan, m_totGrootte, m_gecomprimeerd);
    }
    if (!m_waarnemer)
        return;
    if (m_gecomprimeerd)
        m_waarnemer->ToonVoortgangCompressie(*this);
    else
        m_waarnemer->ToonVoortgangKopie(*this);
}

void TBackUpWerk::toonBezig()
{
    {
        QMutexLocker slot(&m_slot);
        m_stand.Bezig = m_bezig;
    }
    if (m_waarnemer)
        m_waarnemer->ToonBezig(*this);
}

void TBackUpWerk::toonTotaal()
{
    // The unit only grows, so figures already shown never shrink to a smaller unit.
    constexpr qint64 kMb = 1048576;
    constexpr qint64 kGb = 1073741824;
    if (m_deelStand == 0 && m_totGrootte > kMb)
        m_deelStand = m_totGrootte <= kGb ? 1 : 2;
    else if (m_deelStand == 1 && m_totGrootte > kGb)
        m_deelStand = 2;
    {
        QMutexLocker slot(&m_slot);
        // Until the unit reached gigabytes, showing the total shows nothing done in its unit.
        if (m_stand.Totaal.deel != 2) {
            m_stand.Gedaan = {0, m_deelStand, true};
            m_stand.NietGedaan = {0, m_deelStand, true};
        }
        m_stand.Totaal = {m_totGrootte, m_deelStand, true};
    }
    if (m_waarnemer)
        m_waarnemer->ToonTotaal(*this);
}

void TBackUpWerk::toonNietGedaan()
{
    {
        QMutexLocker slot(&m_slot);
        m_stand.NietGedaan = {m_nietGedaan, BackUpRapport::EigenDeelStand(m_nietGedaan), true};
        if (m_fNietGedaan > 0)
            m_stand.FNietGedaan = m_fNietGedaan;
    }
    if (m_waarnemer)
        m_waarnemer->ToonNietGedaan(*this);
}

void TBackUpWerk::toonLog()
{
    {
        QMutexLocker slot(&m_slot);
        // Lines are only ever added to the list.
        m_log.append(m_data.LogEntries.mid(m_log.size()));
        m_stand.LogRegels = static_cast<int>(m_log.size());
    }
    if (m_waarnemer)
        m_waarnemer->ToonLog(*this);
}
