#include "TLokaleStore.h"

#include "TBackUpWerk.h"
#include "platform/InhoudHash.h"
#include "platform/Stations.h"
#include "platform/zip/ZipArchiefTaak.h"
#include "store/BackUpIndex.h"

#include <QFile>
#include <QRandomGenerator>

#include <algorithm>
#include <fcntl.h>
#include <unistd.h>

using Platform::MapItem;
using StoreItems::Soort;

namespace {

// Beside the run index: the last run into the store ended and left no temporary file of its own.
const QString kSchoonMerk = QStringLiteral("BackUpData.Schoon");

// A folder of the store is named after its source folder, so a name beside it that no source can
// have is needed while a new version is written. Short: the ZIP library adds its own suffix, and
// a long source name must still fit.
QString NaamErnaast(const QString& store)
{
    for (;;) {
        const QString kandidaat = store + QLatin1String(Platform::kTijdelijkVoorvoegsel) +
                                  QString::number(QRandomGenerator::global()->generate(), 36);
        if (StoreItems::SoortVan(kandidaat) == Soort::Geen)
            return kandidaat;
    }
}

struct TLokaleVoorbereiding;
TBewaarUitslag legVast(TLokaleVoorbereiding& taak);

// One file's copy or archive, made whole under a temporary name in its store folder. One that
// replaces an earlier copy is put in place by the task itself: a rename over a file costs the file
// system more than the copy of a small one, and the walk need not wait for it. A new file is put in
// place by the walk, so that a store that fills up holds the files before it in the walk's order.
// The outcome is reported in the walk's order all the same.
struct TLokaleVoorbereiding : TVoorbereiding
{
    QString map; // the store folder, internal form
    QString bronPad;
    Platform::MapItem item;
    bool bestaandBestand = false; // an earlier copy is replaced
    bool spoelen = false;
    TBewaarUitslag uitslag;
    bool archief = false;
    ZipArchiefTaak::Opdracht opdracht;
    ZipArchiefTaak::Uitkomst uitkomst;
    Platform::KopieOpties kopieOpties;
    Platform::KopieVoorbereiding kopie;
    QByteArray hash; // of the copy's content

    // A copy or archive still without a name is given up with its task.
    ~TLokaleVoorbereiding() override { geefOp(); }

    void geefOp()
    {
        Platform::VerwerpKopie(kopie);
        if (uitkomst.naamloos >= 0)
            ::close(uitkomst.naamloos);
        uitkomst.naamloos = -1;
    }

    void Voer() override
    {
        if (archief)
            uitkomst = ZipArchiefTaak::Maak(opdracht);
        else
            kopie = Platform::BereidKopieVoor(opdracht.bron, opdracht.map + QFile::encodeName(opdracht.naam),
                                              kopieOpties);
        if (bestaandBestand)
            uitslag = legVast(*this);
    }
};

// Makes room for the new copy at p: false when the earlier copy cannot be changed.
bool maakPlaats(const QString& p, bool bestaandBestand, quint32& oudeAttributen)
{
    oudeAttributen = Platform::kGeenAttributen;
    if (!bestaandBestand)
        return true;
    oudeAttributen = Platform::LeesAttributen(p);
    return Platform::WisAttributen(p);
}

// The earlier copy stays: it gets its attributes back, and the failure says whether the store
// folder's file system is full.
TBewaarUitslag mislukt(const QString& p, const QString& map, quint32 oudeAttributen, qint64 grootte,
                       TBewaarUitslag uitslag)
{
    if (oudeAttributen != Platform::kGeenAttributen)
        Platform::ZetAttributen(p, oudeAttributen);
    // Only a known lack of room is a full destination; unknown free space is an ordinary failure.
    const qint64 vrij = Platform::VrijeRuimte(map);
    uitslag.soort = vrij >= 0 && grootte > vrij ? TBewaarUitslag::Vol : TBewaarUitslag::Mislukt;
    return uitslag;
}

QByteArray natief(const QString& pad)
{
    return QFile::encodeName(Platform::NaarNatief(pad));
}

// Why a copy failed, read before anything else can overwrite the thread's error.
QString kopieRegel(int fout)
{
    if (fout == 0)
        return QStringLiteral("  kon geen back-up worden gemaakt.");
    return QStringLiteral("  kon geen back-up worden gemaakt; foutcode: ") + QString::number(fout) +
           QLatin1Char(' ') + Platform::FoutTekst(fout) + QLatin1Char('.');
}

} // namespace

TLokaleStore::TLokaleStore(Spoelen spoelen, bool metLijst) : m_spoelen(spoelen), m_metLijst(metLijst) {}

TLokaleStore::~TLokaleStore()
{
    sluitMappen();
    if (m_spoor >= 0)
        ::close(m_spoor);
}

void TLokaleStore::sluitMappen()
{
    for (const int map : m_mappen)
        if (map >= 0)
            ::close(map);
    m_mappen.clear();
}

void TLokaleStore::Begin(TBackUpWerk& werk)
{
    TStoreDoel::Begin(werk);
    m_naarPad = m_pad = werk.Data().NaarPad;
    sluitMappen();
    m_gecomprimeerd = werk.Data().Opties.comprimeren;
    m_gewijzigd = false;
    if (m_spoor >= 0)
        ::close(m_spoor);
    m_spoor = -1;
    m_tijdStap = Platform::TijdStap(m_naarPad);
    // The mark goes, durably, before this run can leave anything: a run that is killed leaves the
    // next one a store to search.
    const QString merk = m_naarPad + kSchoonMerk;
    m_schoon = Platform::BestandBestaat(merk) && Platform::VerwijderBestand(merk) &&
               Platform::SpoelBestand(m_naarPad);
}

bool TLokaleStore::VerwijderOudeBackUp()
{
    m_gewijzigd = true;
    if (!StoreItems::VerwijderMap(m_naarPad + kStoreMap, false))
        return false;
    Platform::VerwijderBestand(m_naarPad + kBackUpInfoBestand);
    // The list of what was there goes with it: a run that fails before its own list is written
    // must not leave one that names the removed files.
    Platform::VerwijderBestand(m_naarPad + kRunLijstBestand);
    return true;
}

bool TLokaleStore::SchrijfIndex(const TIndexGegevens& gegevens)
{
    QString reden;
    return SchrijfBackUpInfo(m_naarPad + kBackUpInfoBestand, gegevens, reden);
}

// Until the file system has written them, the run's files may be only in memory: a disk pulled
// after "met succes" must still hold the whole run.
void TLokaleStore::RondAf()
{
    m_werk->ZetBezig(QStringLiteral("Back-up naar de schijf schrijven"));
    // Nothing but the run index changed: it and the folder that names it suffice, and the flush
    // of a whole file system (with whatever other programs wrote to it) is spared.
    if (!m_gewijzigd
            ? Platform::SpoelBestand(m_naarPad + kBackUpInfoBestand) && Platform::SpoelBestand(m_naarPad)
            : Platform::SpoelBestandssysteem(m_naarPad)) {
        // After the flush: the mark never stands for temporary files that are not yet gone on
        // the disk. A mark that is lost only makes the next run search.
        const int fd = ::open(natief(m_naarPad + kSchoonMerk).constData(),
                              O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC | O_NOFOLLOW, 0600);
        if (fd >= 0)
            ::close(fd);
        return;
    }
    const int fout = Platform::LaatsteFoutCode();
    m_werk->Meld(20,
                 {QStringLiteral("De back-up kon niet volledig naar de plaats voor de back-up worden "
                                 "geschreven; foutcode: ") +
                      QString::number(fout) + QLatin1Char(' ') + Platform::FoutTekst(fout) + QLatin1Char('.'),
                  QString(), QStringLiteral("WAARSCHUWING"), QStringLiteral("============"),
                  QStringLiteral("Er is geen volledige back-up gemaakt!")});
}

bool TLokaleStore::StoreLeeg()
{
    QStringList namen;
    if (!Platform::LeesNamen(m_naarPad + kStoreMap + QLatin1Char('\\'), QString(), namen))
        return Platform::BestaatNiet(m_naarPad + kStoreMap);
    return std::all_of(namen.cbegin(), namen.cend(), [](const QString& naam) {
        return naam == QLatin1String(".") || naam == QLatin1String("..");
    });
}

bool TLokaleStore::HeeftLijst() const
{
    return Platform::BestandBestaat(m_naarPad + kRunLijstBestand);
}

bool TLokaleStore::LeesLijst(QByteArray& tekst, QString& reden)
{
    return LeesRunLijstTekst(m_naarPad + kRunLijstBestand, tekst, reden);
}

// Written beside the list and renamed over it once its data is on the disk: a crash leaves the
// earlier list or the new one, never a part.
bool TLokaleStore::SchrijfLijst(const QByteArray& tekst, QString& reden)
{
    const QString nieuw = m_naarPad + kRunLijstBestand + QStringLiteral(".nieuw");
    if (SchrijfRunLijstTekst(nieuw, tekst, reden) && Platform::SpoelBestand(nieuw) &&
        Platform::HernoemBestand(nieuw, m_naarPad + kRunLijstBestand) && Platform::SpoelBestand(m_naarPad))
        return true;
    if (reden.isEmpty())
        reden = Platform::LaatsteFoutTekst();
    Platform::VerwijderBestand(nieuw);
    return false;
}

// What a killed run may have left at a path: read from the store itself, the content hashed.
TLijstWerk::Opgeslagen TLokaleStore::Herlees(const QString& pad, TLijstBestand& b)
{
    const QString volledig =
        m_naarPad + kStoreMap + QLatin1Char('\\') + QString(pad).replace(QLatin1Char('/'), QLatin1Char('\\'));
    MapItem item;
    if (!Platform::LeesItem(volledig, item))
        return TLijstWerk::Opgeslagen::Geen;
    if (item.isMap())
        return TLijstWerk::Opgeslagen::Map;
    b = TLijstBestand();
    b.opgeslagen = item.grootte;
    if (m_gecomprimeerd) {
        QDateTime tijd;
        TZipComponent zip;
        if (zip.ItemGegevens(volledig, b.grootte, tijd) &&
            zip.ControleerInhoud(volledig, item.naam, m_werk->Zip().Wachtwoord(), b.grootte)) {
            b.tijd = tijd.toMSecsSinceEpoch() * 1000000LL;
            b.hash = zip.InhoudHash();
        }
        return TLijstWerk::Opgeslagen::Bestand;
    }
    b.grootte = item.grootte;
    b.tijd = static_cast<qint64>(item.tijd.tv_sec) * 1000000000LL + item.tijd.tv_nsec;
    const int fd = Platform::OpenLezen(Platform::NatiefPad(volledig));
    if (fd >= 0) {
        qint64 gelezen = 0;
        b.hash = TInhoudHash::VanBestand(fd, gelezen);
        ::close(fd);
    }
    return TLijstWerk::Opgeslagen::Bestand;
}

void TLokaleStore::Spoor(const QString& pad)
{
    SchrijfSpoor(m_spoor, natief(m_naarPad + kRunLijstSpoor), pad);
}

QStringList TLokaleStore::Sporen()
{
    return LeesSpoor(natief(m_naarPad + kRunLijstSpoor));
}

void TLokaleStore::WisSpoor()
{
    if (m_spoor >= 0)
        ::close(m_spoor);
    m_spoor = -1;
    Platform::VerwijderBestand(m_naarPad + kRunLijstSpoor);
}

QStringList TLokaleStore::AfgebrokenRegels() const
{
    return {QStringLiteral("Er is niet voldoende ruimte op de plaats voor de back-up beschikbaar. "
                           "Maken back-up afgebroken."),
            QString(), QStringLiteral("WAARSCHUWING"), QStringLiteral("============"),
            QStringLiteral("Er is geen volledige back-up gemaakt!")};
}

bool TLokaleStore::BetreedMap(const QString& naam, bool& gelezen)
{
    // The content is looked up name by name when needed.
    m_pad += naam + QLatin1Char('\\');
    m_mappen.push_back(::open(natief(m_pad).constData(), O_PATH | O_DIRECTORY | O_CLOEXEC));
    gelezen = true;
    return true;
}

void TLokaleStore::VerlaatMap(const QString& naam)
{
    m_pad.chop(naam.size() + 1);
    if (!m_mappen.empty()) {
        if (m_mappen.back() >= 0)
            ::close(m_mappen.back());
        m_mappen.pop_back();
    }
}

QList<TStoreItem> TLokaleStore::LeesStoreMap()
{
    QList<MapItem> items;
    Platform::LeesMap(m_pad, items);
    QList<TStoreItem> lijst;
    for (const MapItem& item : std::as_const(items)) {
        if (!item.ongeldigeNaam)
            lijst.append({item.naam, item.isMap() ? Soort::Map : Soort::Bestand, item.grootte});
    }
    return lijst;
}

namespace {

// Relative to the open folder map when there is one: no walk of the whole path for each name.
TStoreItem zoekIn(int map, const QString& pad, const QString& naam)
{
    TStoreItem item;
    item.naam = naam;
    // A backslash would be a folder boundary in the path form.
    if (map >= 0 && !naam.contains(QLatin1Char('\\')))
        item.soort = StoreItems::SoortIn(map, QFile::encodeName(naam), item.grootte, item.tijd);
    else
        item.soort = StoreItems::SoortVan(pad + naam, item.grootte, item.tijd);
    return item;
}

} // namespace

// What fast mode by date compares comes with the lookup, which the walk makes anyway.
TStoreItem TLokaleStore::Zoek(const QString& naam)
{
    return zoekIn(m_mappen.empty() ? -1 : m_mappen.back(), m_pad, naam);
}

std::function<TStoreItem(const QString& naam)> TLokaleStore::ZoekerHier()
{
    return [map = m_mappen.empty() ? -1 : m_mappen.back(), pad = m_pad](const QString& naam) {
        return zoekIn(map, pad, naam);
    };
}

// Owner-only until its source's permission bits come with ZetMapAttributen.
bool TLokaleStore::MaakMap(const QString& naam)
{
    m_gewijzigd = true;
    return Platform::MaakMapPrive(m_pad + naam);
}

QStringList TLokaleStore::Achtergelaten()
{
    if (m_schoon)
        return {};
    QStringList namen;
    Platform::LeesNamen(m_pad, QLatin1String(Platform::kTijdelijkVoorvoegsel), namen);
    return namen;
}

bool TLokaleStore::HergebruikMap(const TStoreItem& map)
{
    return Platform::WisAttributen(m_pad + map.naam);
}

bool TLokaleStore::Verwijder(const TStoreItem& item)
{
    m_gewijzigd = true;
    const QString p = m_pad + item.naam;
    // A link is removed as a link, never followed.
    if (StoreItems::IsMap(p))
        return StoreItems::VerwijderMap(p, true);
    return StoreItems::VerwijderBestand(p);
}

// The owner keeps full access, so a later run can still update and clear the folder. A folder
// carries no other attribute; a re-run finds most modes as they were and changes nothing.
void TLokaleStore::ZetMapAttributen(const QString& naam, const MapItem& bron)
{
    zetMapAttributen(m_pad + naam, bron);
}

std::function<void()> TLokaleStore::MapAttributenStap(const QString& naam, const MapItem& bron)
{
    return [this, pad = m_pad + naam, bron] { zetMapAttributen(pad, bron); };
}

// The source folder's time too, once its content is in: a restore gives it back. A re-run that
// changed nothing in the folder finds both as they were and sets nothing.
void TLokaleStore::zetMapAttributen(const QString& pad, const MapItem& bron)
{
    const quint32 modus = (bron.modus | 0700) & 07777;
    bool gewijzigd = false;
    Platform::ZetModusEnTijd(pad, modus, bron.tijd, &gewijzigd);
    if (gewijzigd)
        m_gewijzigd = true;
}

bool TLokaleStore::Ongewijzigd(const MapItem& bron, const TStoreItem& opgeslagen, qint64& grootte)
{
    bool schrijf;
    qint64 kopieGrootte = -1;
    if (m_werk->Data().Opties.snelleModusSoort == 1) {
        schrijf = bron.attributen & Platform::faArchive;
    } else {
        // A stored copy that cannot be looked at is stored again.
        struct timespec tijd = opgeslagen.tijd;
        bool gelezen = tijd.tv_nsec >= 0;
        if (gelezen)
            kopieGrootte = opgeslagen.grootte;
        else
            gelezen = StoreItems::SoortVan(m_pad + opgeslagen.naam, kopieGrootte, tijd) == Soort::Bestand;
        // An archive carries its entry's DOS time, a copy the source's own time as far as the
        // store's file system keeps it: anything coarser would take an edit made shortly after
        // the stored one for no change.
        if (!gelezen)
            schrijf = true;
        else if (m_gecomprimeerd)
            schrijf = Platform::DosTijdVan(tijd.tv_sec) != bron.dosTijd;
        else
            schrijf = !Platform::ZelfdeTijd(bron.tijd, tijd, m_tijdStap);
    }
    // An unmeasurable stored size counts as 0; it must not stop the run.
    if (!schrijf && m_gecomprimeerd)
        grootte = qMax<qint64>(0, kopieGrootte >= 0 ? kopieGrootte
                                                    : Platform::BestandGrootte(m_pad + opgeslagen.naam));
    else if (!schrijf)
        grootte = 0;
    return !schrijf;
}

// The earlier copy at p is replaced only once the new archive is complete: the archive is
// written beside it and renamed over it. It keeps the source's permission bits without the
// execute bits: no one gets to read the stored copy who could not read the source.
bool TLokaleStore::schrijfGecomprimeerd(const QString& s, const QString& p, quint32 modus,
                                        TBewaarUitslag& uitslag)
{
    TZipComponent& zip = m_werk->Zip();
    const QString tijdelijk = NaamErnaast(p.left(p.lastIndexOf(QLatin1Char('\\')) + 1));
    zip.WisFout();
    zip.ZetHashen(m_metLijst);
    int foutCode = 0;
    QString foutMelding;
    if (!zip.Add(tijdelijk, s)) {
        foutCode = zip.FoutCode();
        foutMelding = zip.FoutMelding();
        Platform::VerwijderBestand(tijdelijk);
    } else if (Platform::ZetModus(tijdelijk, modus & 0666) && Platform::HernoemBestand(tijdelijk, p)) {
        // Only now: before the rename a crash would leave the old copy under a cleared attribute.
        Platform::WisArchiefAttribuut(s, zip.BronToestand());
        uitslag.opgeslagen = zip.ArchiefGrootte();
        uitslag.hash = zip.InhoudHash();
        return true;
    } else {
        foutCode = Platform::LaatsteFoutCode();
        foutMelding = Platform::LaatsteFoutTekst();
        Platform::VerwijderBestand(tijdelijk);
    }
    uitslag.regel = FoutcodeRegel(foutCode, foutMelding);
    return false;
}

TBewaarUitslag TLokaleStore::Bewaar(const QString& bronPad, const MapItem& item, const TStoreItem& bestaand)
{
    return bewaarIn(m_pad, bronPad, item, bestaand);
}

TBewaarUitslag TLokaleStore::BewaarOpnieuw(TVoorbereiding& taak, const QString& bronPad, const MapItem& item,
                                           const TStoreItem& bestaand)
{
    return bewaarIn(static_cast<TLokaleVoorbereiding&>(taak).map, bronPad, item, bestaand);
}

// map: the store folder, ending in a backslash.
TBewaarUitslag TLokaleStore::bewaarIn(const QString& map, const QString& bronPad, const MapItem& item,
                                      const TStoreItem& bestaand)
{
    m_gewijzigd = true;
    const QString p = map + item.naam;
    TBewaarUitslag uitslag;
    quint32 oudeAttributen;
    if (!maakPlaats(p, bestaand.soort == Soort::Bestand, oudeAttributen)) {
        uitslag.soort = TBewaarUitslag::NietVerwijderd;
        return uitslag;
    }

    bool gelukt;
    if (m_gecomprimeerd) {
        gelukt = schrijfGecomprimeerd(bronPad, p, item.modus, uitslag);
        if (gelukt)
            Platform::ZetAttributen(p, item.attributen & ~Platform::faArchive);
    } else {
        Platform::KopieOpties kopie;
        kopie.doelAttributen = item.attributen & ~Platform::faArchive;
        kopie.wisBronArchief = true;
        kopie.setIdAlleenEigen = true;
        kopie.onderweg = [this](qint64 bytes) { m_werk->Onderweg(bytes); };
        kopie.afbreken = [this] { return m_werk->StopGevraagd(); };
        kopie.hash = m_metLijst ? &uitslag.hash : nullptr;
        gelukt = Platform::KopieerBestand(bronPad, p, kopie);
        if (!gelukt)
            uitslag.regel = kopieRegel(Platform::LaatsteFoutCode());
    }
    if (gelukt) {
        if (m_spoelen == Spoelen::PerBestand && !Platform::SpoelBestand(p)) {
            uitslag.soort = TBewaarUitslag::Mislukt;
            uitslag.regel = FoutcodeRegel(Platform::LaatsteFoutCode(), Platform::LaatsteFoutTekst());
        }
        return uitslag;
    }
    return mislukt(p, map, oudeAttributen, item.grootte, uitslag);
}

qint64 TLokaleStore::VrijeRuimte() const
{
    return Platform::VrijeRuimte(m_pad);
}

bool TLokaleStore::KanVoorbereiden(const MapItem& item) const
{
    (void)item;
    return true;
}

// Everything the task needs is copied in: it runs while the walk goes on.
std::shared_ptr<TVoorbereiding> TLokaleStore::Voorbereid(const QString& bronPad, const MapItem& item,
                                                         const TStoreItem& bestaand)
{
    m_gewijzigd = true;
    auto taak = std::make_shared<TLokaleVoorbereiding>();
    taak->archief = m_gecomprimeerd;
    ZipArchiefTaak::Opdracht& o = taak->opdracht;
    o.bron = natief(bronPad);
    o.map = natief(m_pad);
    if (o.bron.isEmpty() || o.map.isEmpty())
        return nullptr;
    if (!o.map.endsWith('/'))
        o.map += '/';
    o.naam = item.naam;
    TBackUpWerk* werk = m_werk;
    TLokaleVoorbereiding* t = taak.get();
    const auto onderweg = [werk, t](qint64 bytes) { werk->OnderwegVooruit(*t, bytes); };
    const auto afbreken = [werk] { return werk->StopVerzocht(); };
    if (m_gecomprimeerd) {
        o.voorvoegsel = Platform::kTijdelijkVoorvoegsel;
        o.niveau = m_werk->Zip().Niveau();
        o.wachtwoord = m_werk->Zip().Wachtwoord().toUtf8();
        o.aes = m_werk->Zip().AES();
        o.modus = item.modus;
        o.spoelen = m_spoelen == Spoelen::PerBestand;
        o.nieuw = bestaand.soort == Soort::Geen;
        o.onderweg = onderweg;
        o.afbreken = afbreken;
        o.hashen = m_metLijst;
    } else {
        Platform::KopieOpties& k = taak->kopieOpties;
        k.hash = m_metLijst ? &taak->hash : nullptr;
        k.doelAttributen = item.attributen & ~Platform::faArchive;
        k.wisBronArchief = true;
        k.setIdAlleenEigen = true;
        k.doelNieuw = bestaand.soort == Soort::Geen;
        k.onderweg = onderweg;
        k.afbreken = afbreken;
    }
    taak->map = m_pad;
    taak->bronPad = bronPad;
    taak->item = item;
    taak->bestaandBestand = bestaand.soort == Soort::Bestand;
    taak->spoelen = m_spoelen == Spoelen::PerBestand;
    return taak;
}

namespace {

// The archive the task wrote put under its entry's name, linked or renamed; errno, or 0 with
// nothing of it left.
int legArchiefNeer(TLokaleVoorbereiding& taak)
{
    ZipArchiefTaak::Uitkomst& u = taak.uitkomst;
    const QByteArray naar = taak.opdracht.map + QFile::encodeName(taak.opdracht.naam);
    QByteArray tijdelijk = u.tijdelijk.isEmpty() ? QByteArray() : taak.opdracht.map + u.tijdelijk;
    u.tijdelijk.clear();
    if (u.naamloos >= 0) {
        if (const int fout = Platform::Koppel(u.naamloos, naar, false, tijdelijk))
            return fout;
        if (tijdelijk.isEmpty())
            return 0;
    }
    if (::rename(tijdelijk.constData(), naar.constData()) == 0)
        return 0;
    const int fout = errno;
    ::unlink(tijdelijk.constData());
    return fout;
}

// Puts the task's copy or archive in place, where it was written; by full paths, on the task's
// thread.
TBewaarUitslag legVast(TLokaleVoorbereiding& taak)
{
    const MapItem& item = taak.item;
    const QString p = taak.map + item.naam;
    TBewaarUitslag uitslag;
    quint32 oudeAttributen;
    if (!maakPlaats(p, taak.bestaandBestand, oudeAttributen)) {
        taak.geefOp();
        if (!taak.uitkomst.tijdelijk.isEmpty())
            Platform::VerwijderBestand(taak.map + QString::fromLatin1(taak.uitkomst.tijdelijk));
        taak.uitkomst.tijdelijk.clear();
        uitslag.soort = TBewaarUitslag::NietVerwijderd;
        return uitslag;
    }
    if (!taak.archief) {
        if (!Platform::LegKopieVast(taak.kopie, taak.kopieOpties)) {
            uitslag.regel = kopieRegel(Platform::LaatsteFoutCode());
            return mislukt(p, taak.map, oudeAttributen, item.grootte, uitslag);
        }
        if (taak.spoelen && !Platform::SpoelBestand(p)) {
            uitslag.soort = TBewaarUitslag::Mislukt;
            uitslag.regel =
                TStoreDoel::FoutcodeRegel(Platform::LaatsteFoutCode(), Platform::LaatsteFoutTekst());
        }
        uitslag.hash = taak.hash;
        return uitslag;
    }
    const ZipArchiefTaak::Uitkomst& u = taak.uitkomst;
    if (!u.gelukt) {
        uitslag.regel = TStoreDoel::FoutcodeRegel(u.foutCode, u.foutMelding);
        return mislukt(p, taak.map, oudeAttributen, item.grootte, uitslag);
    }
    if (const int fout = legArchiefNeer(taak)) {
        uitslag.regel = TStoreDoel::FoutcodeRegel(fout, Platform::FoutTekst(fout));
        return mislukt(p, taak.map, oudeAttributen, item.grootte, uitslag);
    }
    // Only now: before the rename a crash would leave the old copy under a cleared attribute.
    Platform::WisArchiefAttribuut(taak.bronPad, u.bronToestand);
    if (u.archief)
        Platform::ZetAttributen(p, item.attributen & ~Platform::faArchive, *u.archief);
    else
        Platform::ZetAttributen(p, item.attributen & ~Platform::faArchive);
    uitslag.opgeslagen = u.grootte;
    uitslag.hash = u.hash;
    return uitslag;
}

} // namespace

// As Bewaar, the copy or archive being written already, or put in place by its task.
TBewaarUitslag TLokaleStore::Vastleggen(TVoorbereiding& voorbereiding, const QString& bronPad,
                                        const MapItem& item, const TStoreItem& bestaand)
{
    (void)bronPad;
    (void)item;
    (void)bestaand;
    auto& taak = static_cast<TLokaleVoorbereiding&>(voorbereiding);
    return taak.bestaandBestand ? taak.uitslag : legVast(taak);
}

void TLokaleStore::Verwerp(TVoorbereiding& voorbereiding)
{
    auto& taak = static_cast<TLokaleVoorbereiding&>(voorbereiding);
    taak.geefOp();
    if (!taak.uitkomst.tijdelijk.isEmpty())
        Platform::VerwijderBestand(taak.map + QString::fromLatin1(taak.uitkomst.tijdelijk));
    taak.uitkomst.tijdelijk.clear();
}
