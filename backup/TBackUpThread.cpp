#include "TBackUpThread.h"

#include "StoreItems.h"
#include "TBackUpWaarnemer.h"
#include "TFTPBackUpStappen.h"
#include "common/KVQVars.h"
#include "store/BackUpIndex.h"

using Platform::MapItem;

namespace {

const QString kBackslash = QStringLiteral("\\");

QStringList WaarschuwingKop()
{
    return {QString(), QStringLiteral("WAARSCHUWING"), QStringLiteral("============")};
}

QString StationLetter(const TCheckKnoop* knoop)
{
    const QString& tekst = knoop->Tekst();
    return tekst.size() >= 3 ? QString(tekst.at(tekst.size() - 3)) : QString();
}

// A placeholder stands for content never loaded; its empty text would name the folder itself.
bool EchtKind(const TCheckKnoop* kind)
{
    return kind->soort() != TCheckKnoop::Plaatshouder && !kind->Tekst().isEmpty();
}

} // namespace

TBackUpThread::TBackUpThread(TBackupThreadData& data, TBackUpWaarnemer* waarnemer, TFTPBackUpStappen* ftp,
                             QObject* parent)
    : QThread(parent), m_data(data), m_waarnemer(waarnemer), m_ftp(ftp)
{
}

void TBackUpThread::run()
{
    Uitvoeren();
}

void TBackUpThread::reset()
{
    m_bezig.clear();
    m_deelStand = 0;
    StructDiepte = 0;
    m_diskVol = false;
    m_totGrootte = m_comprGrootte = m_alGedaan = m_nietGedaan = m_fNietGedaan = 0;
    DirStructuur.clear();
    m_ftpMapNamen.clear();
}

void TBackUpThread::Uitvoeren()
{
    reset();
    const TSetOpties& opties = m_data.Opties;

    ZetBezig(QStringLiteral("Grootte origineel bepalen"));
    if (m_data.RootKnoop) {
        if (m_data.MeerdereSchijven) {
            for (int i = 0; i < m_data.RootKnoop->AantalKinderen(); ++i) {
                const TCheckKnoop* station = m_data.RootKnoop->Kind(i);
                if (station->Staat() != CheckStaat::Uit)
                    BepaalGrootte(station, StationLetter(station) + QStringLiteral(":\\"),
                                  station->Staat() == CheckStaat::Aan);
            }
        } else {
            BepaalGrootte(m_data.RootKnoop, m_data.RootPad, m_data.RootKnoop->Staat() == CheckStaat::Aan);
        }
    }
    ToonTotaal();

    if (m_data.BackUpWeg || (opties.verwijderRest && !opties.snelleModus)) {
        ZetBezig(QStringLiteral("Oude back-up verwijderen"));
        if (verwijderOudeBackUp()) {
            m_data.CheckBestaat = false;
            m_data.CheckDirFiles = false;
        } else {
            VoegLogToe(
                QStringList{QStringLiteral(
                    "De vorige back-up kon niet verwijderd worden; maken back-up afgebroken.")} +
                WaarschuwingKop() +
                QStringList{QStringLiteral("Er is geen back-up gemaakt; bovendien kan de back-up die hier"),
                            QStringLiteral("stond inmiddels deels zijn verwijderd!")});
            VerhoogNiveau(20);
            ToonLog();
        }
    }

    if (m_data.FoutNiveau == 0)
        schrijfBackUpInfo();

    if (m_data.FoutNiveau == 0 && m_data.RootKnoop) {
        if (!m_data.ViaFTP)
            m_data.NaarPad += kStoreMap + kBackslash;
        // Every run sets all options, so nothing of an earlier run's level or password is used.
        bereidZipVoor();
        if (m_data.MeerdereSchijven) {
            backUpStations();
        } else {
            const bool heel = m_data.RootKnoop->Staat() == CheckStaat::Aan;
            if (m_data.ViaFTP)
                m_ftp->BackUpMapFTP(*this, m_data.RootKnoop, m_data.RootPad, heel, kStoreMap);
            else
                backUpMap(m_data.RootKnoop, m_data.RootPad, heel, m_data.NaarPad, opties.comprimeren);
        }
        if (m_data.ViaFTP && !m_diskVol)
            m_ftp->SchrijfStructuur(*this);
        if (m_diskVol) {
            QStringList regels;
            if (!m_data.ViaFTP)
                regels << QStringLiteral(
                    "Er is niet voldoende ruimte op de plaats voor de back-up beschikbaar. "
                    "Maken back-up afgebroken.");
            regels << WaarschuwingKop() << QStringLiteral("Er is geen volledige back-up gemaakt!");
            if (m_data.ViaFTP)
                regels
                    << QStringLiteral(
                           "Het deel van de back-up dat wel is gemaakt kan niet teruggezet worden door het")
                    << QStringLiteral("ontbreken van het structuurbestand!");
            VoegLogToe(regels);
            VerhoogNiveau(20);
            ToonLog();
        }
    }
    m_ftpMapNamen.clear();
    DirStructuur.clear();
}

bool TBackUpThread::verwijderOudeBackUp()
{
    if (m_data.ViaFTP)
        return m_ftp && m_ftp->VerwijderOudeBackUp(*this);
    if (!StoreItems::VerwijderMap(m_data.NaarPad + kStoreMap, false))
        return false;
    Platform::VerwijderBestand(m_data.NaarPad + kBackUpInfoBestand);
    return true;
}

void TBackUpThread::schrijfBackUpInfo()
{
    ZetBezig(QStringLiteral("Back-up informatie wegschrijven"));
    TIndexGegevens gegevens;
    gegevens.StartTijd = m_data.StartTijd;
    gegevens.TotGrootte = m_totGrootte;
    // The server store always holds archives, whatever the check box says.
    gegevens.Gecomprimeerd = m_data.Opties.comprimeren || m_data.ViaFTP;
    gegevens.Beveilig = m_data.Opties.beveilig;
    gegevens.Wachtwoord = m_data.Opties.wachtwoord;
    gegevens.MeerdereSchijven = m_data.MeerdereSchijven;
    gegevens.RootPad = m_data.RootPad;

    const QString archief = (m_data.ViaFTP ? TempPad : m_data.NaarPad) + kBackUpInfoBestand;
    // A staged index left by an earlier run would keep its other entries in the new archive.
    if (m_data.ViaFTP && Platform::BestandBestaat(archief))
        Platform::VerwijderBestand(archief);
    QString reden;
    bool gelukt = SchrijfBackUpInfo(archief, gegevens, reden);
    if (gelukt && m_data.ViaFTP) {
        gelukt = m_ftp && m_ftp->PlaatsBackUpInfo(*this, archief);
    } else if (m_data.ViaFTP) {
        // Never uploaded: the upload would first delete the valid index on the server.
        Platform::VerwijderBestand(archief);
    }
    if (!gelukt) {
        VoegLogToe(AfbreekRegelsBackUpInfo());
        VerhoogNiveau(20);
        ToonLog();
    }
}

void TBackUpThread::bereidZipVoor()
{
    m_zip.WisFout();
    // A server run compresses also with the check box off; then at the highest level.
    m_zip.ZetNiveau(m_data.Opties.comprimeren ? qBound(0, m_data.Opties.niveau, 9) : 9);
    m_zip.ZetWachtwoord(m_data.Opties.beveilig ? m_data.Opties.wachtwoord : QString());
}

void TBackUpThread::backUpStations()
{
    const bool binnen = m_data.ViaFTP && m_ftp->OpenStoreMap(*this, m_ftpMapNamen);
    if (binnen)
        ++StructDiepte;
    for (int i = 0; i < m_data.RootKnoop->AantalKinderen(); ++i) {
        const TCheckKnoop* station = m_data.RootKnoop->Kind(i);
        if (station->Staat() == CheckStaat::Uit)
            continue;
        const QString x = StationLetter(station);
        const bool heel = station->Staat() == CheckStaat::Aan;
        // After an abort on the server the rest of the selection counts as not done, as it does
        // inside the remote walk.
        if (m_data.ViaFTP && m_diskVol) {
            TelNietGedaan(station, x + QStringLiteral(":\\"), true, heel);
            continue;
        }
        bool ok;
        if (m_data.ViaFTP) {
            DirStructuur << QStringLiteral("%1|D|%2|0").arg(StructDiepte, 4, 10, QLatin1Char('0')).arg(x);
            ok = m_ftpMapNamen.contains(x, Qt::CaseInsensitive) || m_ftp->MaakStationMap(*this, x);
        } else {
            ok = StoreItems::IsMap(m_data.NaarPad + x) || Platform::MaakMap(m_data.NaarPad + x);
        }
        if (ok) {
            if (m_data.ViaFTP)
                m_ftp->BackUpMapFTP(*this, station, x + QStringLiteral(":\\"), heel, x);
            else
                backUpMap(station, x + QStringLiteral(":\\"), heel, m_data.NaarPad + x + kBackslash,
                          m_data.Opties.comprimeren);
        } else {
            VerhoogNiveau(10);
            VoegLogToe({QStringLiteral("- Van station ") + x +
                        QStringLiteral(
                            ": (met alle daar geselecteerde bestanden) kon geen back-up worden gemaakt.")});
            ToonLog();
        }
        if (m_diskVol && !m_data.ViaFTP)
            break;
    }
    if (binnen)
        m_ftp->VerlaatStoreMap(*this);
}

void TBackUpThread::BepaalGrootte(const TCheckKnoop* knoop, const QString& pad, bool heel)
{
    ToonTotaal();
    if (heel) {
        QList<MapItem> items;
        Platform::LeesMap(pad, items);
        for (const MapItem& item : std::as_const(items)) {
            if (item.isMap()) {
                if (!item.ongeldigeNaam)
                    BepaalGrootte(knoop, pad + item.naam + kBackslash, true);
            } else {
                m_totGrootte += item.grootte;
            }
        }
        return;
    }
    for (int i = 0; i < knoop->AantalKinderen(); ++i) {
        const TCheckKnoop* kind = knoop->Kind(i);
        if (!EchtKind(kind))
            continue;
        const QString kindPad = pad + kind->Tekst();
        if (kind->Staat() == CheckStaat::Aan) {
            // A checked folder is sized whole, also below a partly checked one: its content may
            // never have been loaded into the tree.
            MapItem item;
            if (StoreItems::IsMap(kindPad))
                BepaalGrootte(kind, kindPad + kBackslash, true);
            else if (StoreItems::ZoekBestand(kindPad, kind->Tekst(), item))
                m_totGrootte += item.grootte;
        } else if (kind->Staat() == CheckStaat::Deels) {
            BepaalGrootte(kind, kindPad + kBackslash, false);
        }
    }
}

void TBackUpThread::TelNietGedaan(const TCheckKnoop* knoop, const QString& pad, bool gecomprimeerd, bool heel)
{
    voortgang(gecomprimeerd);
    if (heel) {
        QList<MapItem> items;
        Platform::LeesMap(pad, items);
        for (const MapItem& item : std::as_const(items)) {
            if (item.isMap()) {
                TelNietGedaan(knoop, pad + item.naam + kBackslash, gecomprimeerd, true);
            } else {
                m_nietGedaan += item.grootte;
                ++m_fNietGedaan;
            }
        }
    } else {
        for (int i = 0; i < knoop->AantalKinderen(); ++i) {
            const TCheckKnoop* kind = knoop->Kind(i);
            if (!EchtKind(kind) || kind->Staat() == CheckStaat::Uit)
                continue;
            const QString kindPad = pad + kind->Tekst();
            if (StoreItems::IsMap(kindPad)) {
                TelNietGedaan(kind, kindPad + kBackslash, gecomprimeerd, kind->Staat() == CheckStaat::Aan);
            } else if (kind->Staat() == CheckStaat::Aan) {
                MapItem item;
                if (StoreItems::ZoekBestand(kindPad, kind->Tekst(), item))
                    m_nietGedaan += item.grootte;
                ++m_fNietGedaan;
            }
        }
    }
    ToonNietGedaan();
}

void TBackUpThread::BackUpMapGecomprimeerd(const TCheckKnoop* knoop, const QString& bron, bool heel,
                                           const QString& store)
{
    backUpMap(knoop, bron, heel, store, true);
}

void TBackUpThread::BackUpMapKopie(const TCheckKnoop* knoop, const QString& bron, bool heel,
                                   const QString& store)
{
    backUpMap(knoop, bron, heel, store, false);
}

bool TBackUpThread::mapStap(const QString& map)
{
    if (!m_data.CheckBestaat)
        return Platform::MaakMap(map);
    switch (StoreItems::SoortVan(map)) {
    case StoreItems::Soort::Bestand:
    case StoreItems::Soort::Link:
        // An earlier run stored a file of this name.
        return StoreItems::VerwijderBestand(map) && Platform::MaakMap(map);
    case StoreItems::Soort::Map:
        return Platform::WisAttributen(map);
    case StoreItems::Soort::Geen:
        break;
    }
    return Platform::MaakMap(map);
}

void TBackUpThread::MeldMapMislukt(const QString& map, bool eenRegel)
{
    VerhoogNiveau(10);
    if (eenRegel)
        VoegLogToe(
            {QStringLiteral("- Van map ") + map +
             QStringLiteral(" (met alle daar geselecteerde bestanden) kon geen back-up worden gemaakt.")});
    else
        VoegLogToe(
            {QStringLiteral("- Van map ") + map,
             QStringLiteral("  (met alle daar geselecteerde bestanden) kon geen back-up worden gemaakt.")});
    ToonLog();
}

void TBackUpThread::backUpMap(const TCheckKnoop* knoop, const QString& bron, bool heel, const QString& store,
                              bool gecomprimeerd)
{
    if (m_diskVol)
        return;
    if (heel) {
        QList<MapItem> items;
        Platform::LeesMap(bron, items);
        for (const MapItem& item : std::as_const(items)) {
            if (item.ongeldigeNaam) {
                MeldOngeldigeNaam(bron, item);
            } else if (item.isMap()) {
                const QString doel = store + item.naam;
                if (mapStap(doel)) {
                    backUpMap(knoop, bron + item.naam + kBackslash, true, doel + kBackslash, gecomprimeerd);
                    Platform::ZetAttributen(doel, item.attributen);
                } else {
                    TelNietGedaan(knoop, bron + item.naam + kBackslash, gecomprimeerd, true);
                    MeldMapMislukt(bron + item.naam, !gecomprimeerd);
                }
            } else {
                bewaar(bron, store, item, gecomprimeerd);
                voortgang(gecomprimeerd);
            }
            if (m_diskVol)
                break;
        }
        if (m_data.CheckDirFiles && !m_diskVol)
            VerwijderNietOrigineel(bron, store);
        return;
    }

    QString namen = kBackslash;
    for (int i = 0; i < knoop->AantalKinderen() && !m_diskVol; ++i) {
        const TCheckKnoop* kind = knoop->Kind(i);
        if (!EchtKind(kind) || kind->Staat() == CheckStaat::Uit)
            continue;
        const QString& tekst = kind->Tekst();
        const QString kindBron = bron + tekst;
        const bool aan = kind->Staat() == CheckStaat::Aan;
        if (StoreItems::IsMap(kindBron)) {
            namen += tekst + kBackslash;
            const QString doel = store + tekst;
            if (mapStap(doel)) {
                backUpMap(kind, kindBron + kBackslash, aan, doel + kBackslash, gecomprimeerd);
                Platform::ZetAttributen(doel, Platform::LeesAttributen(kindBron));
            } else {
                // Only what is selected below the folder counts as not done.
                TelNietGedaan(kind, kindBron + kBackslash, gecomprimeerd, aan);
                MeldMapMislukt(kindBron, false);
            }
        } else if (aan) {
            namen += tekst + kBackslash;
            MapItem item;
            if (StoreItems::ZoekBestand(kindBron, tekst, item)) {
                bewaar(bron, store, item, gecomprimeerd);
            } else {
                VerhoogNiveau(3);
                ++m_fNietGedaan;
                VoegLogToe({QStringLiteral("- Van bestand ") + kindBron,
                            QStringLiteral(
                                "  kon geen back-up worden gemaakt; het bestand is niet meer aanwezig.")});
                ToonLog();
                ToonNietGedaan();
            }
            voortgang(gecomprimeerd);
        }
    }
    if (m_data.CheckDirFiles && !m_diskVol)
        VerwijderNietGeselecteerd(store, namen);
}

// A name holding a backslash cannot be carried by the store's paths: reported, never dropped.
void TBackUpThread::MeldOngeldigeNaam(const QString& bron, const MapItem& item)
{
    if (item.isMap()) {
        MeldMapMislukt(bron + item.naam, false);
        return;
    }
    VerhoogNiveau(5);
    TelNietGedaanBestand(item.grootte);
    VoegLogToe({QStringLiteral("- Van bestand ") + bron + item.naam,
                QStringLiteral("  kon geen back-up worden gemaakt.")});
    ToonLog();
    ToonNietGedaan();
}

void TBackUpThread::voortgang(bool gecomprimeerd)
{
    if (gecomprimeerd)
        ToonVoortgangCompressie();
    else
        ToonVoortgangKopie();
}

void TBackUpThread::ZetBezig(const QString& tekst)
{
    m_bezig = tekst;
    ToonBezig();
}

void TBackUpThread::VerhoogNiveau(int niveau)
{
    if (m_data.FoutNiveau < niveau)
        m_data.FoutNiveau = niveau;
}

void TBackUpThread::VoegLogToe(const QStringList& regels)
{
    m_data.LogEntries << regels;
}

void TBackUpThread::TelGedaan(qint64 grootte, qint64 opgeslagen)
{
    m_alGedaan += grootte;
    m_comprGrootte += opgeslagen;
}

void TBackUpThread::TelNietGedaanBestand(qint64 grootte)
{
    m_nietGedaan += grootte;
    ++m_fNietGedaan;
}

void TBackUpThread::ToonBezig()
{
    if (m_waarnemer)
        m_waarnemer->ToonBezig(*this);
}

void TBackUpThread::ToonTotaal()
{
    // The unit only grows, so figures already shown never shrink to a smaller unit.
    constexpr qint64 kMb = 1048576;
    constexpr qint64 kGb = 1073741824;
    if (m_deelStand == 0 && m_totGrootte > kMb)
        m_deelStand = m_totGrootte <= kGb ? 1 : 2;
    else if (m_deelStand == 1 && m_totGrootte > kGb)
        m_deelStand = 2;
    if (m_waarnemer)
        m_waarnemer->ToonTotaal(*this);
}

void TBackUpThread::ToonVoortgangCompressie()
{
    if (m_waarnemer)
        m_waarnemer->ToonVoortgangCompressie(*this);
}

void TBackUpThread::ToonVoortgangKopie()
{
    if (m_waarnemer)
        m_waarnemer->ToonVoortgangKopie(*this);
}

void TBackUpThread::ToonNietGedaan()
{
    if (m_waarnemer)
        m_waarnemer->ToonNietGedaan(*this);
}

void TBackUpThread::ToonLog()
{
    if (m_waarnemer)
        m_waarnemer->ToonLog(*this);
}
