#include "TFTPStore.h"

#include "TBackUpWerk.h"
#include "common/AlgemeneFuncties.h"
#include "common/KVQVars.h"
#include "remote/TFTPModule.h"
#include "store/BackUpIndex.h"
#include "store/StructuurBestand.h"

#include <QScopeGuard>
#include <QThread>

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

TFTPStore::TFTPStore(TFTPModule& ftp) : m_ftp(ftp) {}

void TFTPStore::Begin(TBackUpWerk& werk)
{
    TStoreDoel::Begin(werk);
    m_diepte = 0;
    m_structuur.clear();
    m_lijsten.clear();
    m_leesFout.clear();
    m_verwijderReden.clear();
}

bool TFTPStore::VerwijderOudeBackUp()
{
    m_verwijderReden.clear();
    if (!verwijderMap(kStoreMap, false))
        return false;
    for (int poging = 1;; ++poging) {
        if (m_ftp.FTPDelFile(kBackUpInfoBestand))
            return true;
        const QString reden = m_ftp.FTPClient.Reden();
        // An index that is not there has nothing left to describe; only the server's refusal of
        // MDTM says so, a failing connection does not.
        if (!m_ftp.FTPClient.WijzigingsDatum(kBackUpInfoBestand).isValid() &&
            m_ftp.FTPClient.LaatsteAntwoord() >= 500 && m_ftp.FTPClient.LaatsteAntwoord() < 600)
            return true;
        if (poging >= kIndexPogingen) {
            m_verwijderReden =
                MetPunt(QStringLiteral("Het bestand ") + serverPad(kBackUpInfoBestand) +
                        QStringLiteral(" op de FTP server kon niet worden verwijderd: ") + reden);
            return false;
        }
        QThread::sleep(1);
    }
}

bool TFTPStore::SchrijfIndex(const TIndexGegevens& gegevens)
{
    // Staged under its bare name in TempPad, where FTPDelPutFile takes it. One left by an
    // earlier run would keep its other entries in the new archive.
    const QString gestaagd = TempPad + kBackUpInfoBestand;
    if (Platform::BestandBestaat(gestaagd))
        Platform::VerwijderBestand(gestaagd);
    QString reden;
    if (!SchrijfBackUpInfo(gestaagd, gegevens, reden)) {
        // Never uploaded: the upload would first delete the valid index on the server.
        Platform::VerwijderBestand(gestaagd);
        return false;
    }
    if (!m_ftp.FTPDelPutFile(kBackUpInfoBestand))
        return false;
    // A structure file of an earlier run must never describe this one.
    if (m_ftp.FTPClient.WijzigingsDatum(kStructuurBestand).isValid())
        m_ftp.FTPDelFile(kStructuurBestand);
    return true;
}

void TFTPStore::RondAf()
{
    m_werk->ZetBezig(QStringLiteral("Back-up structuur wegschrijven"));
    const QString gestaagd = TempPad + kStructuurBestand;
    if (Platform::BestandBestaat(gestaagd))
        Platform::VerwijderBestand(gestaagd);
    QString reden;
    bool gelukt = SchrijfStructuurBestand(gestaagd, m_structuur, reden);
    if (gelukt) {
        gelukt = m_ftp.FTPDelPutFile(kStructuurBestand);
    } else {
        // Nothing usable to upload; one block says it.
        Platform::VerwijderBestand(gestaagd);
    }
    if (!gelukt)
        m_werk->Meld(20, AfbreekRegelsStructuur());
}

QStringList TFTPStore::AfgebrokenRegels() const
{
    return {QString(),
            QStringLiteral("WAARSCHUWING"),
            QStringLiteral("============"),
            QStringLiteral("Er is geen volledige back-up gemaakt!"),
            QStringLiteral("Het deel van de back-up dat wel is gemaakt kan niet teruggezet worden door het"),
            QStringLiteral("ontbreken van het structuurbestand!")};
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
    if (!m_ftp.FTPClient.WijzigMap(naam))
        return false;
    ++m_diepte;
    QList<FtpItem> lijst;
    gelezen = m_ftp.FTPClient.LeesMap(lijst);
    if (!gelezen)
        m_leesFout = m_ftp.FTPClient.Reden();
    m_lijsten.append(gelezen ? Bruikbaar(lijst) : QList<TStoreItem>());
    return true;
}

void TFTPStore::VerlaatMap(const QString& naam)
{
    if (!m_lijsten.isEmpty())
        m_lijsten.removeLast();
    // Only the walk's own folders are levels of the structure; a removal's are not.
    if (verlaat(naam))
        --m_diepte;
}

bool TFTPStore::verlaat(const QString& naam)
{
    if (m_ftp.FTPClient.MapOmhoog())
        return true;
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
    return m_ftp.FTPCreateDir(naam);
}

bool TFTPStore::Verwijder(const TStoreItem& item)
{
    m_verwijderReden.clear();
    if (item.soort == Soort::Map)
        return verwijderMap(item.naam, true);
    return verwijderBestand(item.naam);
}

bool TFTPStore::verwijderBestand(const QString& naam)
{
    if (m_ftp.FTPDelFile(naam))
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
        m_verwijderReden = MetPunt(tekst + m_ftp.FTPClient.Reden());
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
    if (bestaand.soort == Soort::Bestand && !verwijderBestand(bestaand.naam)) {
        uitslag.soort = TBewaarUitslag::NietVerwijderd;
        return uitslag;
    }

    TZipComponent& zip = m_werk->Zip();
    const QString gestaagd = TempPad + item.naam;
    zip.WisFout();
    // Compressing is the first half of the file's way, sending it the second.
    qint64 gelezen = 0;
    const qint64 grootte = qMax<qint64>(1, item.grootte);
    zip.ZetOnderweg(
        [this, &gelezen, grootte](qint64 n) { m_werk->OnderwegDeel(0.5 * double(gelezen += n) / grootte); },
        {});
    // The callbacks point into this call.
    const auto herstel = qScopeGuard([this, &zip] {
        zip.ZetOnderweg({}, {});
        m_ftp.FTPClient.Onderweg = {};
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
        Platform::VerwijderBestand(gestaagd);
        gestaagdGelukt = false;
    }
    if (!gestaagdGelukt) {
        uitslag.soort = TBewaarUitslag::Mislukt;
        uitslag.regel = FoutcodeRegel(foutCode, foutMelding);
        return uitslag;
    }

    uitslag.opgeslagen = zip.ArchiefGrootte();
    qint64 verzonden = 0;
    const qint64 archief = qMax<qint64>(1, uitslag.opgeslagen);
    m_ftp.FTPClient.Onderweg = [this, &verzonden, archief](qint64 n) {
        m_werk->OnderwegDeel(0.5 + 0.5 * double(verzonden += n) / archief);
    };
    const bool verstuurd = m_ftp.FTPPutFile(item.naam);
    // The source's attribute goes only once the server has the copy: a later fast run must not take
    // a half-uploaded copy for a good one.
    if (verstuurd) {
        Platform::WisArchiefAttribuut(bronPad, zip.BronToestand());
        return uitslag;
    }
    uitslag.soort = TBewaarUitslag::Mislukt;
    // The staged archive that could not be read is no failure of the server: the line says so.
    const int lokaal = m_ftp.FTPClient.LokaleFout();
    uitslag.regel =
        lokaal
            ? QStringLiteral("  kon geen back-up worden gemaakt; FTP upload mislukt, foutcode: ") +
                  QString::number(lokaal) + QLatin1Char(' ') + Platform::FoutTekst(lokaal) + QLatin1Char('.')
            : QStringLiteral("  kon geen back-up worden gemaakt; FTP upload mislukt.");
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
    const bool binnen = m_ftp.FTPClient.WijzigMap(naam);
    QList<FtpItem> ruw;
    if (!binnen) {
        noteerVerwijderFout(QStringLiteral("ChangeDir naar de map ") + serverPad(naam) +
                            QStringLiteral(" op de FTP server is mislukt: "));
        resultaat = false;
    } else if (!m_ftp.FTPClient.LeesMap(ruw)) {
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
    if (zelf && resultaat && !m_ftp.FTPClient.VerwijderMap(naam)) {
        // Its listing showed nothing more, so the server holds something it does not list.
        noteerVerwijderFout(
            QStringLiteral("De map ") + serverPad(naam) +
            QStringLiteral(" op de FTP server kon niet worden verwijderd, hoewel de server er "
                           "niets meer in liet zien: "));
        resultaat = false;
    }
    return resultaat;
}
