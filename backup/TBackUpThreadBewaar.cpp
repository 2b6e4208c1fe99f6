// Storing one file in a local store, and removing what no longer belongs there.
#include "StoreItems.h"
#include "TBackUpThread.h"
#include "platform/Stations.h"

#include <QRandomGenerator>
#include <QSet>

#include <cmath>

using Platform::MapItem;

namespace {

// A folder of the store is named after its source folder, so a name beside it that no source can
// have is needed while a new version is written.
QString NaamErnaast(const QString& store, const QString& naam)
{
    for (;;) {
        const QString kandidaat = store + QStringLiteral(".kvq~") + naam.left(200) + QLatin1Char('.') +
                                  QString::number(QRandomGenerator::global()->generate(), 36);
        if (StoreItems::SoortVan(kandidaat) == StoreItems::Soort::Geen)
            return kandidaat;
    }
}

} // namespace

void TBackUpThread::BewaarGecomprimeerd(const QString& bron, const QString& store, const MapItem& item)
{
    bewaar(bron, store, item, true);
}

void TBackUpThread::BewaarKopie(const QString& bron, const QString& store, const MapItem& item)
{
    bewaar(bron, store, item, false);
}

void TBackUpThread::MeldNietVerwijderd(const QString& pad, qint64 grootte)
{
    VerhoogNiveau(5);
    TelNietGedaanBestand(grootte);
    VoegLogToe(
        {QStringLiteral("- Van bestand ") + pad,
         QStringLiteral("  kon geen back-up worden gemaakt; de vorige back-up versie met deze naam kon "
                        "niet worden verwijderd.")});
    ToonLog();
    ToonNietGedaan();
}

// The earlier copy at p is replaced only once the new archive is complete: the archive is
// written beside it and renamed over it.
bool TBackUpThread::schrijfGecomprimeerd(const QString& s, const QString& p, int& foutCode,
                                         QString& foutMelding)
{
    const qsizetype schuine = p.lastIndexOf(QLatin1Char('\\'));
    const QString tijdelijk = NaamErnaast(p.left(schuine + 1), p.mid(schuine + 1));
    m_zip.WisFout();
    if (!m_zip.Add(tijdelijk, s)) {
        foutCode = m_zip.FoutCode();
        foutMelding = m_zip.FoutMelding();
        Platform::VerwijderBestand(tijdelijk);
        return false;
    }
    if (Platform::HernoemBestand(tijdelijk, p))
        return true;
    foutCode = Platform::LaatsteFoutCode();
    foutMelding = Platform::LaatsteFoutTekst();
    Platform::VerwijderBestand(tijdelijk);
    // The component already took the source's archive attribute; it was not stored after all.
    Platform::ZetAttributen(s, Platform::LeesAttributen(s) | Platform::faArchive);
    return false;
}

void TBackUpThread::bewaar(const QString& bron, const QString& store, const MapItem& item, bool gecomprimeerd)
{
    const QString p = store + item.naam;
    const QString s = bron + item.naam;
    ZetBezig(QStringLiteral("Back-up van ") + item.naam);

    bool schrijf = true;
    quint32 oudeAttributen = Platform::kGeenAttributen;
    if (m_data.CheckBestaat) {
        const StoreItems::Soort soort = StoreItems::SoortVan(p);
        if (soort == StoreItems::Soort::Map || soort == StoreItems::Soort::Link) {
            schrijf = StoreItems::VerwijderMap(p, true);
            if (!schrijf)
                MeldNietVerwijderd(s, item.grootte);
        } else if (soort == StoreItems::Soort::Bestand) {
            if (m_data.Opties.snelleModus) {
                if (m_data.Opties.snelleModusSoort == 1) {
                    schrijf = item.attributen & Platform::faArchive;
                } else {
                    const double t1 = Platform::NaarDagGetal(Platform::VanDosTijd(item.dosTijd));
                    const double t2 = Platform::NaarDagGetal(Platform::LeesBestandTijd(p));
                    schrijf = std::fabs(t1 - t2) >= 0.0001;
                }
            }
            if (schrijf) {
                oudeAttributen = Platform::LeesAttributen(p);
                if (!Platform::WisAttributen(p)) {
                    MeldNietVerwijderd(s, item.grootte);
                    schrijf = false;
                }
            } else {
                // An unmeasurable stored size counts as 0; it must not stop the run.
                TelGedaan(item.grootte, gecomprimeerd ? qMax<qint64>(0, Platform::BestandGrootte(p)) : 0);
            }
        }
    }
    if (!schrijf)
        return;

    int foutCode = 0;
    QString foutMelding;
    Platform::KopieOpties kopie;
    kopie.doelAttributen = item.attributen & ~Platform::faArchive;
    kopie.wisBronArchief = true;
    const bool gelukt = gecomprimeerd ? schrijfGecomprimeerd(s, p, foutCode, foutMelding)
                                      : Platform::KopieerBestand(s, p, kopie);
    if (gelukt) {
        TelGedaan(item.grootte, gecomprimeerd ? m_zip.ArchiefGrootte() : 0);
        if (gecomprimeerd)
            Platform::ZetAttributen(p, item.attributen & ~Platform::faArchive);
        return;
    }

    // The earlier copy is still in place: give it back its attributes.
    if (oudeAttributen != Platform::kGeenAttributen)
        Platform::ZetAttributen(p, oudeAttributen);
    // Only a known lack of room is a full destination; unknown free space is an ordinary failure.
    const qint64 vrij = Platform::VrijeRuimte(store);
    if (vrij >= 0 && item.grootte > vrij) {
        ZetDiskVol();
        return;
    }
    VerhoogNiveau(5);
    TelNietGedaanBestand(item.grootte);
    VoegLogToe({QStringLiteral("- Van bestand ") + s,
                gecomprimeerd
                    ? QStringLiteral("  kon geen back-up worden gemaakt; foutcode: ") +
                          QString::number(foutCode) + QLatin1Char(' ') + foutMelding + QLatin1Char('.')
                    : QStringLiteral("  kon geen back-up worden gemaakt.")});
    ToonLog();
    ToonNietGedaan();
}

void TBackUpThread::verwijderUitStore(const QString& store, const QString& naam)
{
    ZetBezig(QStringLiteral("Niet-originelen verwijderen: ") + naam);
    // Local removals report nothing: what cannot go stays.
    if (StoreItems::IsMap(store + naam))
        StoreItems::VerwijderMap(store + naam, true);
    else
        StoreItems::VerwijderBestand(store + naam);
}

void TBackUpThread::VerwijderNietOrigineel(const QString& bron, const QString& store)
{
    QList<MapItem> items;
    Platform::LeesMap(store, items);
    for (const MapItem& item : std::as_const(items)) {
        if (item.ongeldigeNaam)
            continue;
        ZetBezig(QStringLiteral("Niet-originelen controleren: ") + item.naam);
        const QString bronPad = bron + item.naam;
        const bool origineel = item.isMap() ? StoreItems::IsMap(bronPad) : Platform::BestandBestaat(bronPad);
        if (!origineel)
            verwijderUitStore(store, item.naam);
    }
}

void TBackUpThread::VerwijderNietGeselecteerd(const QString& store, const QString& namen)
{
    // Names never hold a backslash, so "\name\" in the list is one whole member of it.
    QSet<QString> gekozen;
    const QStringList delen = namen.split(QLatin1Char('\\'), Qt::SkipEmptyParts);
    for (const QString& naam : delen)
        gekozen.insert(naam.toCaseFolded());

    QList<MapItem> items;
    Platform::LeesMap(store, items);
    for (const MapItem& item : std::as_const(items)) {
        if (item.ongeldigeNaam)
            continue;
        ZetBezig(QStringLiteral("Niet-originelen controleren: ") + item.naam);
        if (!gekozen.contains(item.naam.toCaseFolded()))
            verwijderUitStore(store, item.naam);
    }
}
