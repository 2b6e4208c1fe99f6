#include "TFTPStore.h"

#include "TBackUpWerk.h"
#include "common/AlgemeneFuncties.h"
#include "common/KVQVars.h"
#include "remote/TFTPModule.h"
#include "store/BackUpIndex.h"
#include "store/StructuurBestand.h"

#include <QScopeGuard>
#include <QThread>

#include <algorithm>
#include <unistd.h>

using Platform::FtpItem;
using Platform::MapItem;
using StoreItems::Soort;

namespace {

// The folders and files of a listing. A name with a separator never reaches a command.
QList<TStoreItem> Bruikbaar(const QList<FtpItem>& lijst)
{
    QList<TStoreItem> uit;
    for (const FtpItem& item : lijst) {
        if (item.soort != FtpItem::Anders && Platform::FtpNaamBruikbaar(item.naam))
            uit.append({item.naam, item.soort == FtpItem::Map ? Soort::Map : Soort::Bestand, item.grootte});
    }
    return uit;
}

} // namespace

TFTPStore::TFTPStore(TFTPModule& ftp, bool metLijst) : m_ftp(ftp), m_metLijst(metLijst) {}

TFTPStore::~TFTPStore()
{
    if (m_spoor >= 0)
        ::close(m_spoor);
}

void TFTPStore::Begin(TBackUpWerk& werk)
{
    TStoreDoel::Begin(werk);
    m_diepte = 0;
    m_structuur.clear();
    m_lijsten.clear();
    m_leesFout.clear();
    m_verwijderReden.clear();
    m_namen.clear();
    m_basis = m_ftp.FTPClient.HuidigeMap();
    m_weg.clear();
    m_geleegd = false;
    if (!m_indexPad.isEmpty())
        Platform::VerwijderBestand(m_indexPad);
    m_indexPad.clear();
    m_indexGestaagd = false;
    m_structuurGeschreven = false;
    m_onbereikbaar = false;
    m_afgebroken = false;
    m_onbereikbaarReden.clear();
    m_misluktOpRij = 0;
    m_uploadReden.clear();
    m_reden.clear();
    m_vorigeStructuur = false;
    m_lijstOpServer = -1;
    if (m_spoor >= 0)
        ::close(m_spoor);
    m_spoor = -1;
    m_spoorPad = m_metLijst ? m_ftp.LijstSpoor(m_basis) : QString();
}

bool TFTPStore::herverbind()
{
    if (m_onbereikbaar)
        return false;
    // Taken once: a connection that fails again forgets its folder.
    const QStringList map = m_ftp.FTPClient.HuidigeMap();
    // A server that closed an idle session or restarts takes new ones within seconds.
    for (const int wacht : {0, 1, 3, 8}) {
        QThread::sleep(static_cast<unsigned long>(wacht));
        if (m_ftp.MaakFTPVerbinding() && (map.isEmpty() || m_ftp.FTPClient.GaNaar(map)))
            return true;
    }
    m_onbereikbaar = true;
    m_onbereikbaarReden = m_ftp.FTPClient.Reden();
    return false;
}

// After the report of what failed on the lost connection: the run stops storing.
bool TFTPStore::meldOnbereikbaar()
{
    if (!m_onbereikbaar)
        return false;
    if (!m_afgebroken) {
        m_afgebroken = true;
        m_werk->BreekAf(
            {QStringLiteral("- De verbinding met de FTP server is verbroken en kon niet worden hersteld: ") +
                 MetPunt(m_onbereikbaarReden),
             QStringLiteral("  De back-up kon verder niet meer worden gemaakt.")});
    }
    return true;
}

bool TFTPStore::opServer(const std::function<bool()>& doe)
{
    m_tweeKeerVerbroken = false;
    if (doe())
        return true;
    m_reden = m_ftp.FTPClient.Reden();
    if (!m_ftp.FTPClient.VerbindingWeg())
        return false;
    // A refusal that took the session with it (a transfer the server broke off) is not asked
    // again; the session is, for what follows.
    const int antwoord = m_ftp.FTPClient.LaatsteAntwoord();
    const bool geweigerd = antwoord >= 400 && antwoord != 421;
    if (!herverbind() || geweigerd)
        return false;
    if (doe())
        return true;
    m_reden = m_ftp.FTPClient.Reden();
    m_tweeKeerVerbroken = m_ftp.FTPClient.VerbindingWeg();
    return false;
}

bool TFTPStore::VerwijderOudeBackUp()
{
    m_verwijderReden.clear();
    if (!verwijderMap(kStoreMap, false))
        return false;
    m_geleegd = true;
    m_lijstOpServer = 0;
    // What described the old store goes with it; the new run writes its own at the end.
    for (const QString& naam : {kStructuurBestand, kBackUpInfoBestand, kRunLijstBestand}) {
        for (int poging = 1;; ++poging) {
            if (m_ftp.FTPDelFile(naam))
                break;
            const QString reden = m_ftp.FTPClient.Reden();
            // A file that is not there has nothing left to describe; only the server's refusal of
            // MDTM says so, a failing connection does not.
            if (!m_ftp.FTPClient.WijzigingsDatum(naam).isValid() &&
                m_ftp.FTPClient.LaatsteAntwoord() >= 500 && m_ftp.FTPClient.LaatsteAntwoord() < 600)
                break;
            if (poging >= kIndexPogingen) {
                m_verwijderReden =
                    MetPunt(QStringLiteral("Het bestand ") + serverPad(naam) +
                            QStringLiteral(" op de FTP server kon niet worden verwijderd: ") + reden);
                return false;
            }
            QThread::sleep(1);
        }
    }
    return true;
}

bool TFTPStore::SchrijfIndex(const TIndexGegevens& gegevens)
{
    // Staged under a name of this run's own: it waits for the end of the run, while another
    // window of the program may fetch the server's index into the same folder.
    m_indexPad = TempPad + Platform::TijdelijkeFtpNaam(kBackUpInfoBestand);
    const QString& gestaagd = m_indexPad;
    QString reden;
    if (!SchrijfBackUpInfo(gestaagd, gegevens, reden)) {
        Platform::VerwijderBestand(gestaagd);
        return false;
    }
    m_indexGestaagd = true;
    // Until this run's replaces it, the earlier run's structure file describes the store.
    m_vorigeStructuur = !m_geleegd && m_ftp.FTPClient.WijzigingsDatum(kStructuurBestand).isValid();
    return true;
}

bool TFTPStore::plaatsBestand(const QString& lokaal, const QString& naam, bool bestond)
{
    // Where no copy stands, nothing can be lost: the upload goes straight to its name and saves
    // the rename's round trips. A part of it left by a cut is in no structure file, and the
    // source keeps its archive attribute, so the next run uploads it again.
    const QString tijdelijk = bestond ? Platform::TijdelijkeFtpNaam(naam) : naam;
    if (!opServer([&] { return m_ftp.FTPClient.Verstuur(lokaal, tijdelijk); })) {
        m_uploadReden = m_reden;
        // A server that cuts an upload off by closing its connection while the data flows leaves
        // no reply to read; cut off twice, it is out of room or over its limit.
        if (m_tweeKeerVerbroken)
            m_uploadReden +=
                QStringLiteral("; de server brak de overdracht twee keer af: de schijf van de FTP server "
                               "is waarschijnlijk vol, of het bestand is groter dan de server toestaat");
        // What arrived of it takes room on the server: it goes now, over a new session where the
        // old one went with the transfer, else with the next run.
        if (!m_ftp.FTPClient.VerbindingWeg() || herverbind())
            m_ftp.FTPClient.VerwijderBestand(tijdelijk);
        return false;
    }
    if (!bestond || plaats(tijdelijk, naam))
        return true;
    if (!m_ftp.FTPClient.VerbindingWeg())
        m_ftp.FTPClient.VerwijderBestand(tijdelijk);
    return false;
}

bool TFTPStore::plaats(const QString& tijdelijk, const QString& naam)
{
    if (opServer([&] { return m_ftp.FTPClient.Hernoem(tijdelijk, naam); }))
        return true;
    m_uploadReden = m_reden;
    if (m_ftp.FTPClient.VerbindingWeg())
        return false;
    // A server that will not rename over a file: the stored copy makes way under a name the next
    // run puts back should this one end here.
    const QString opzij = Platform::ErnaastFtpNaam(naam);
    if (!m_ftp.FTPClient.Hernoem(naam, opzij))
        return false;
    if (!m_ftp.FTPClient.Hernoem(tijdelijk, naam)) {
        m_uploadReden = m_ftp.FTPClient.Reden();
        m_ftp.FTPClient.Hernoem(opzij, naam);
        return false;
    }
    // Left behind, it is removed by the next run, which finds its name in use.
    m_ftp.FTPClient.VerwijderBestand(opzij);
    return true;
}

void TFTPStore::RondAf()
{
    m_werk->ZetBezig(QStringLiteral("Back-up structuur wegschrijven"));
    const auto opruimen = qScopeGuard([this] {
        if (!m_indexPad.isEmpty())
            Platform::VerwijderBestand(m_indexPad);
    });
    // The earlier run's index and structure file still describe what the server holds.
    if (meldOnbereikbaar())
        return;
    naarBasis();
    const QString gestaagd = TempPad + Platform::TijdelijkeFtpNaam(kStructuurBestand);
    QString reden;
    const QStringList regels = structuurRegels();
    bool gelukt = m_ftp.FTPClient.HuidigeMap() == m_basis && m_indexGestaagd &&
                  SchrijfStructuurBestand(gestaagd, regels, reden);
    // The index first: a structure file never describes a store whose index is of another run.
    if (gelukt)
        gelukt = plaatsBestand(m_indexPad, kBackUpInfoBestand, true) &&
                 plaatsBestand(gestaagd, kStructuurBestand, true);
    Platform::VerwijderBestand(gestaagd);
    m_structuurGeschreven = gelukt;
    // A run that broke off says it in its closing block.
    if (!gelukt && !m_werk->DiskVol())
        m_werk->Meld(20, m_vorigeStructuur
                             ? QStringList{QStringLiteral("Het back-up structuurbestand kon niet worden "
                                                          "weggeschreven. Maken back-up afgebroken."),
                                           QString(), QStringLiteral("WAARSCHUWING"),
                                           QStringLiteral("============"),
                                           QStringLiteral("Er is een back-up gemaakt; maar terug te "
                                                          "zetten is alleen wat het structuurbestand"),
                                           QStringLiteral("van de vorige back-up op de FTP server "
                                                          "beschrijft.")}
                             : AfbreekRegelsStructuur());
}

bool TFTPStore::naarBasis()
{
    return m_ftp.FTPClient.HuidigeMap() == m_basis ||
           (opServer([this] { return m_ftp.FTPClient.GaNaar(m_basis); }) &&
            m_ftp.FTPClient.HuidigeMap() == m_basis);
}

QStringList TFTPStore::structuurRegels()
{
    const bool onvolledig = m_werk->DiskVol() || m_werk->StopVerzocht() || m_werk->Data().FoutNiveau >= 5;
    if (!onvolledig || !m_vorigeStructuur)
        return m_structuur;
    // The earlier run's structure, while it is still the one on the server.
    QStringList oud;
    QString reden;
    const QString opgehaald = TempPad + Platform::TijdelijkeFtpNaam(kStructuurBestand);
    if (!m_ftp.FTPClient.Haal(kStructuurBestand, opgehaald))
        return m_structuur;
    const bool gelezen = LeesStructuurBestand(opgehaald, oud, reden);
    Platform::VerwijderBestand(opgehaald);
    if (!gelezen)
        return m_structuur;
    const bool meer = m_werk->Data().MeerdereSchijven;
    TStructuurKnoop nieuw = LeesStructuur(m_structuur + QStringList{kStructuurEinde}, meer);
    LegOver(nieuw, LeesStructuur(oud, meer), m_weg);
    QStringList regels = StructuurRegels(nieuw);
    regels.removeLast(); // the end line, which the writer adds
    return regels;
}

QStringList TFTPStore::AfgebrokenRegels() const
{
    if (m_structuurGeschreven)
        return {QString(),
                QStringLiteral("WAARSCHUWING"),
                QStringLiteral("============"),
                QStringLiteral("Er is geen volledige back-up gemaakt!"),
                QStringLiteral("Wat wel is opgeslagen kan worden teruggezet; van de bestanden die niet zijn"),
                QStringLiteral("opgeslagen staat de vorige versie, waar die er was, nog op de FTP server.")};
    if (!m_vorigeStructuur)
        return {
            QString(),
            QStringLiteral("WAARSCHUWING"),
            QStringLiteral("============"),
            QStringLiteral("Er is geen volledige back-up gemaakt!"),
            QStringLiteral("Het deel van de back-up dat wel is gemaakt kan niet teruggezet worden door het"),
            QStringLiteral("ontbreken van het structuurbestand!")};
    return {QString(),
            QStringLiteral("WAARSCHUWING"),
            QStringLiteral("============"),
            QStringLiteral("Er is geen volledige back-up gemaakt!"),
            QStringLiteral(
                "Het structuurbestand van deze back-up kon niet worden weggeschreven: terug te zetten"),
            QStringLiteral(
                "is alleen wat het structuurbestand van de vorige back-up op de FTP server beschrijft.")};
}

// The structure file and the server must both carry the name.
bool TFTPStore::NaamGeldig(const QString& naam) const
{
    return StructuurNaamGeldig(naam);
}

bool TFTPStore::BetreedMap(const QString& naam, bool& gelezen)
{
    gelezen = false;
    m_leesFout.clear();
    if (meldOnbereikbaar())
        return false;
    if (!opServer([&] { return m_ftp.FTPClient.WijzigMap(naam); }))
        return false;
    ++m_diepte;
    m_namen.append(naam);
    QList<FtpItem> lijst;
    gelezen = opServer([&] { return m_ftp.FTPClient.LeesMap(lijst); });
    if (!gelezen)
        m_leesFout = m_reden;
    QList<TStoreItem> items = gelezen ? Bruikbaar(lijst) : QList<TStoreItem>();
    // A stored copy a killed run had set aside goes back under its name when no new one took it.
    for (TStoreItem& item : items) {
        QString voor;
        if (item.soort != Soort::Bestand ||
            Platform::SoortTijdelijk(item.naam, &voor) != Platform::TijdelijkeSoort::Ernaast)
            continue;
        const bool bezet = std::any_of(items.cbegin(), items.cend(),
                                       [&voor](const TStoreItem& ander) { return ander.naam == voor; });
        if (!bezet && m_ftp.FTPClient.Hernoem(item.naam, voor))
            item.naam = voor;
    }
    m_lijsten.append(items);
    return true;
}

QStringList TFTPStore::Achtergelaten()
{
    QStringList namen;
    if (m_lijsten.isEmpty())
        return namen;
    for (const TStoreItem& item : m_lijsten.last()) {
        if (item.soort == Soort::Bestand &&
            Platform::SoortTijdelijk(item.naam) != Platform::TijdelijkeSoort::Geen)
            namen << item.naam;
    }
    return namen;
}

void TFTPStore::VerlaatMap(const QString& naam)
{
    if (!m_lijsten.isEmpty())
        m_lijsten.removeLast();
    if (!m_namen.isEmpty())
        m_namen.removeLast();
    // Only the walk's own folders are levels of the structure; a removal's are not.
    if (verlaat(naam))
        --m_diepte;
}

bool TFTPStore::verlaat(const QString& naam)
{
    if (!meldOnbereikbaar() && opServer([this] { return m_ftp.FTPClient.MapOmhoog(); }))
        return true;
    if (meldOnbereikbaar())
        return false;
    // The server's current folder is no longer known: nothing more may be stored.
    m_werk->BreekAf(
        {QStringLiteral("- Het verlaten va de map ") + naam,
         QStringLiteral("  op de FTP server is mislukt; de back-up kon verder niet meer worden gemaakt.")});
    return false;
}

QList<TStoreItem> TFTPStore::LeesStoreMap()
{
    return m_lijsten.isEmpty() ? QList<TStoreItem>() : m_lijsten.last();
}

// The entry of exactly that name, else one that differs only in case.
TStoreItem TFTPStore::Zoek(const QString& naam)
{
    const TStoreItem* gevonden = nullptr;
    if (!m_lijsten.isEmpty()) {
        for (const TStoreItem& item : m_lijsten.last()) {
            if (item.naam == naam)
                return item;
            if (!gevonden && item.naam.compare(naam, Qt::CaseInsensitive) == 0)
                gevonden = &item;
        }
    }
    return gevonden ? *gevonden : TStoreItem{naam, Soort::Geen, 0};
}

bool TFTPStore::MaakMap(const QString& naam)
{
    return !meldOnbereikbaar() && opServer([&] { return m_ftp.FTPCreateDir(naam); });
}

QString TFTPStore::storePad(const QString& naam) const
{
    QStringList pad = m_namen.mid(1);
    pad << naam;
    return pad.join(QLatin1Char('/'));
}

bool TFTPStore::Verwijder(const TStoreItem& item)
{
    m_verwijderReden.clear();
    if (meldOnbereikbaar())
        return false;
    const bool weg = item.soort == Soort::Map ? verwijderMap(item.naam, true) : verwijderBestand(item.naam);
    if (weg) {
        m_weg.insert(storePad(item.naam));
        // The listing answers for the folder for the rest of the walk.
        if (!m_lijsten.isEmpty())
            m_lijsten.last().removeIf([&item](const TStoreItem& i) { return i.naam == item.naam; });
    }
    return weg;
}

bool TFTPStore::verwijderBestand(const QString& naam)
{
    if (opServer([&] { return m_ftp.FTPDelFile(naam); }))
        return true;
    noteerVerwijderFout(QStringLiteral("Het bestand ") + serverPad(naam) +
                        QStringLiteral(" op de FTP server kon niet worden verwijderd: "));
    return false;
}

QString TFTPStore::serverPad(const QString& naam) const
{
    QStringList pad = m_ftp.FTPClient.HuidigeMap();
    if (!naam.isEmpty())
        pad << naam;
    return pad.join(QLatin1Char('/'));
}

void TFTPStore::noteerVerwijderFout(const QString& tekst)
{
    if (m_verwijderReden.isEmpty())
        m_verwijderReden = MetPunt(tekst + m_reden);
}

// The server keeps no times, so fast mode always goes by the archive attribute.
bool TFTPStore::Ongewijzigd(const MapItem& bron, const TStoreItem& opgeslagen, qint64& grootte)
{
    grootte = opgeslagen.grootte;
    return !(bron.attributen & Platform::faArchive);
}

TBewaarUitslag TFTPStore::Bewaar(const QString& bronPad, const MapItem& item, const TStoreItem& bestaand)
{
    TBewaarUitslag uitslag;
    m_verwijderReden.clear();
    if (meldOnbereikbaar()) {
        uitslag.soort = TBewaarUitslag::Vol;
        return uitslag;
    }

    TZipComponent& zip = m_werk->Zip();
    const QString gestaagd = TempPad + item.naam;
    zip.WisFout();
    zip.ZetHashen(m_metLijst);
    // Compressing is the first half of the file's way, sending it the second. A large file takes
    // long enough for a server to close the silent session; a NOOP now and then keeps it.
    qint64 gelezen = 0;
    const qint64 grootte = qMax<qint64>(1, item.grootte);
    zip.ZetOnderweg(
        [this, &gelezen, grootte](qint64 n) {
            m_werk->OnderwegDeel(0.5 * double(gelezen += n) / grootte);
            if (m_ftp.FTPClient.Verbonden() && m_ftp.FTPClient.StilSinds() > kStilMs)
                m_ftp.FTPClient.Noop();
        },
        [this] { return m_werk->StopGevraagd(); });
    // The callbacks point into this call.
    const auto herstel = qScopeGuard([this, &zip, &gestaagd] {
        zip.ZetOnderweg({}, {});
        m_ftp.FTPClient.Onderweg = {};
        Platform::VerwijderBestand(gestaagd);
    });
    int foutCode = 0;
    QString foutMelding;
    bool gestaagdGelukt = true;
    // A staged file left behind would be added to instead of replaced.
    if (Platform::BestandBestaat(gestaagd) && !Platform::VerwijderBestand(gestaagd)) {
        foutCode = Platform::LaatsteFoutCode();
        foutMelding = Platform::LaatsteFoutTekst();
        gestaagdGelukt = false;
    } else if (!zip.Add(gestaagd, bronPad)) {
        foutCode = zip.FoutCode();
        foutMelding = zip.FoutMelding();
        gestaagdGelukt = false;
    }
    if (!gestaagdGelukt) {
        uitslag.soort = TBewaarUitslag::Mislukt;
        uitslag.regel = FoutcodeRegel(foutCode, foutMelding);
        return uitslag;
    }

    uitslag.opgeslagen = zip.ArchiefGrootte();
    uitslag.hash = zip.InhoudHash();
    qint64 verzonden = 0;
    const qint64 archief = qMax<qint64>(1, uitslag.opgeslagen);
    m_ftp.FTPClient.Onderweg = [this, &verzonden, archief](qint64 n) {
        m_werk->OnderwegDeel(0.5 + 0.5 * double(verzonden += n) / archief);
    };
    // The source's attribute goes only once the server has the copy: a later fast run must not take
    // a half-uploaded copy for a good one.
    if (plaatsBestand(gestaagd, item.naam, bestaand.soort == Soort::Bestand)) {
        m_misluktOpRij = 0;
        Platform::WisArchiefAttribuut(bronPad, zip.BronToestand());
        return uitslag;
    }
    uitslag.soort = TBewaarUitslag::Mislukt;
    // The staged archive that could not be read is no failure of the server: the line says so.
    const int lokaal = m_ftp.FTPClient.LokaleFout();
    if (lokaal) {
        uitslag.regel = QStringLiteral("  kon geen back-up worden gemaakt; FTP upload mislukt, foutcode: ") +
                        QString::number(lokaal) + QLatin1Char(' ') + Platform::FoutTekst(lokaal) +
                        QLatin1Char('.');
        return uitslag;
    }
    uitslag.regel =
        MetPunt(QStringLiteral("  kon geen back-up worden gemaakt; FTP upload mislukt: ") + m_uploadReden);
    // A server that refuses one file after another (a full disk) will refuse the rest as well.
    if (++m_misluktOpRij == kMaxMisluktOpRij && !m_onbereikbaar)
        m_werk->BreekAf({QStringLiteral("- De FTP server heeft ") + QString::number(m_misluktOpRij) +
                             QStringLiteral(" bestanden na elkaar geweigerd; de back-up is gestopt."),
                         QStringLiteral("  De bestanden die nog volgden zijn niet opgeslagen.")});
    return uitslag;
}

void TFTPStore::NoteerMap(const QString& naam)
{
    m_structuur << StructuurMapRegel(m_diepte, naam);
}

void TFTPStore::NoteerBestand(const QString& naam, qint64 grootte)
{
    m_structuur << StructuurBestandRegel(m_diepte, naam, grootte);
}

QString TFTPStore::MapNietGemaakt() const
{
    return QStringLiteral("  De map kon niet worden aangemaakt op de FTP server.");
}

QString TFTPStore::MapNietBetreden() const
{
    return QStringLiteral("  ChangeDir naar de map op de FTP server is mislukt.");
}

QString TFTPStore::MapNietGelezen() const
{
    return MetPunt(QStringLiteral("  De inhoud van de map op de FTP server kon niet worden gelezen: ") +
                   m_leesFout);
}

// Removes the folder naam of the current server folder with all its content (itself only with
// zelf). False when anything stayed; a folder that could not be left aborts the run. Nothing is
// removed on the strength of a listing that failed.
bool TFTPStore::verwijderMap(const QString& naam, bool zelf)
{
    bool resultaat = true;
    const bool binnen = opServer([&] { return m_ftp.FTPClient.WijzigMap(naam); });
    QList<FtpItem> ruw;
    if (!binnen) {
        noteerVerwijderFout(QStringLiteral("ChangeDir naar de map ") + serverPad(naam) +
                            QStringLiteral(" op de FTP server is mislukt: "));
        resultaat = false;
    } else if (!opServer([&] { return m_ftp.FTPClient.LeesMap(ruw); })) {
        noteerVerwijderFout(QStringLiteral("De inhoud van de map ") + serverPad() +
                            QStringLiteral(" op de FTP server kon niet worden gelezen: "));
        resultaat = false;
    } else {
        const QList<TStoreItem> lijst = Bruikbaar(ruw);
        // Folders first; the files only when every folder went.
        for (const Soort soort : {Soort::Map, Soort::Bestand}) {
            for (const TStoreItem& item : lijst) {
                if (!resultaat)
                    break;
                if (item.soort != soort)
                    continue;
                m_werk->ZetBezig(QStringLiteral("Niet-originelen verwijderen: ") + item.naam);
                resultaat = soort == Soort::Map ? verwijderMap(item.naam, true) : verwijderBestand(item.naam);
            }
        }
    }
    if (binnen && !verlaat(naam))
        resultaat = false;
    if (zelf && resultaat && !opServer([&] { return m_ftp.FTPClient.VerwijderMap(naam); })) {
        // Its listing showed nothing more, so the server holds something it does not list.
        noteerVerwijderFout(
            QStringLiteral("De map ") + serverPad(naam) +
            QStringLiteral(" op de FTP server kon niet worden verwijderd, hoewel de server er "
                           "niets meer in liet zien: "));
        resultaat = false;
    }
    return resultaat;
}
