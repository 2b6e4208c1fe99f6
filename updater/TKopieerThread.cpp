#include "TKopieerThread.h"

#include "TUpdateVenster.h"
#include "common/Berichten.h"
#include "platform/Bestanden.h"

#include <QtMath>

#include <algorithm>

namespace {

// Bytes of all files below a folder, hidden ones included.
qint64 GrootteVan(const QString& map)
{
    QList<Platform::MapItem> items;
    if (!Platform::LeesMap(map, items, false))
        return 0;
    qint64 totaal = 0;
    for (const Platform::MapItem& item : std::as_const(items))
        totaal += item.isMap() ? GrootteVan(map + QLatin1Char('/') + item.naam) : item.grootte;
    return totaal;
}

} // namespace

TKopieerThread::TKopieerThread(const QString& vanDirectory, const QString& naarDirectory,
                               TUpdateVenster& venster, QObject* context)
    : m_vanDirectory(vanDirectory), m_naarDirectory(naarDirectory), m_venster(venster), m_context(context)
{
}

template <typename F> void TKopieerThread::opVenster(F opdracht)
{
    QMetaObject::invokeMethod(m_context, opdracht, Qt::BlockingQueuedConnection);
}

void TKopieerThread::run()
{
    m_alGedaan = 0;
    m_afbreken = false;
    m_bestandGrootte = GrootteVan(m_vanDirectory);
    m_geslaagd = kopieerBoom(m_vanDirectory, m_naarDirectory);
}

bool TKopieerThread::vraagOpnieuw(const QString& vraag)
{
    int antwoord = kAntwoordAnnuleer;
    QMetaObject::invokeMethod(
        m_context,
        [this, &vraag] {
            m_venster.ZetZandloper(false);
            const int a = ToonBevestiging(vraag);
            m_venster.ZetZandloper(true);
            return a;
        },
        Qt::BlockingQueuedConnection, &antwoord);
    // Only "Nee" stops: a dialog closed otherwise tries again, as any answer but no does.
    if (antwoord == kAntwoordNee) {
        m_afbreken = true;
        return false;
    }
    return true;
}

void TKopieerThread::toonVoortgang()
{
    // Only empty files to copy: done is all there is.
    const int procent =
        m_bestandGrootte > 0
            ? qRound(static_cast<double>(m_alGedaan) * 100.0 / static_cast<double>(m_bestandGrootte))
            : 100;
    opVenster([this, procent] { m_venster.ZetVoortgang(procent); });
}

bool TKopieerThread::kopieerBoom(const QString& van, const QString& naar)
{
    QList<Platform::MapItem> items;
    if (!Platform::LeesMap(van, items)) {
        // A source that cannot be listed cannot be copied; asking again reads it again.
        m_bestandsnaam = van.mid(van.lastIndexOf(QLatin1Char('/')) + 1);
        while (!Platform::LeesMap(van, items))
            if (!vraagOpnieuw(QStringLiteral("De directory ") + m_bestandsnaam +
                              QStringLiteral(" kan niet gekopieerd worden, nogmaals proberen?")))
                return false;
    }
    // In name order rather than the file system's: every run of one package goes the same way.
    std::sort(items.begin(), items.end(),
              [](const Platform::MapItem& a, const Platform::MapItem& b) { return a.naam < b.naam; });
    for (const Platform::MapItem& item : std::as_const(items)) {
        m_bestandsnaam = item.naam;
        const QString bron = van + QLatin1Char('/') + item.naam;
        const QString doel = naar + QLatin1Char('/') + item.naam;
        if (item.isMap()) {
            while (!Platform::MapBestaat(doel) && !Platform::MaakMap(doel))
                if (!vraagOpnieuw(QStringLiteral("De directory ") + m_bestandsnaam +
                                  QStringLiteral(" kan niet aangemaakt worden, nogmaals proberen?")))
                    return false;
            if (!kopieerBoom(bron, doel))
                return false;
        } else if (!kopieerBestand(bron, doel, item.grootte)) {
            return false;
        }
    }
    return true;
}

bool TKopieerThread::kopieerBestand(const QString& van, const QString& naar, qint64 grootte)
{
    const QString naam = m_bestandsnaam;
    opVenster([this, naam] { m_venster.ZetBestand(naam); });
    bool gelukt = false;
    for (;;) {
        // A read-only target would refuse its replacement; the copy takes the source's mode, so
        // a program stays executable.
        gelukt = Platform::WisAttributen(naar) && Platform::KopieerBestand(van, naar, false);
        if (gelukt || !vraagOpnieuw(QStringLiteral("Het bestand ") + naam +
                                    QStringLiteral(" kan niet gekopieerd worden, nogmaals proberen?")))
            break;
    }
    m_alGedaan += grootte;
    toonVoortgang();
    return gelukt;
}
