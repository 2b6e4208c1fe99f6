#include "LijstWerk.h"

#include "TStoreDoel.h"

#include <QSet>

TLijstWerk::TLijstWerk(TStoreDoel& doel) : m_doel(doel) {}

void TLijstWerk::Begin(bool leeg)
{
    m_stapel.clear();
    m_leeg = leeg;
    m_gespoord = false;
    m_wijzigingen.clear();
    m_gehouden.clear();
    m_gehoudenNodig = m_doel.HoudtLijst() && !m_doel.LijstActueel();
}

void TLijstWerk::Betreed(const QString& naam)
{
    m_stapel.append(naam);
}

void TLijstWerk::Verlaat()
{
    if (!m_stapel.isEmpty())
        m_stapel.removeLast();
}

QString TLijstWerk::Pad(const QString& naam) const
{
    if (m_stapel.size() <= 1)
        return naam;
    QString pad;
    for (qsizetype i = 1; i < m_stapel.size(); ++i)
        pad += m_stapel.at(i) + QLatin1Char('/');
    return pad + naam;
}

void TLijstWerk::VoorWijziging(const QString& pad)
{
    if (!m_doel.HoudtLijst())
        return;
    m_gespoord = true;
    m_doel.Spoor(pad);
}

void TLijstWerk::Bestand(const QString& pad, const TLijstBestand& bestand)
{
    if (m_doel.HoudtLijst())
        m_wijzigingen.push_back({Soort::Bestand, pad, bestand});
}

void TLijstWerk::Gehouden(const QString& pad, const TLijstBestand& bestand)
{
    if (m_gehoudenNodig)
        m_gehouden.insert(pad, bestand);
}

void TLijstWerk::Map(const QString& pad)
{
    if (m_doel.HoudtLijst())
        m_wijzigingen.push_back({Soort::Map, pad, {}});
}

void TLijstWerk::Weg(const QString& pad)
{
    if (m_doel.HoudtLijst())
        m_wijzigingen.push_back({Soort::Weg, pad, {}});
}

bool TLijstWerk::Schrijf(bool volledig, const Herlees& herlees, QString& reden)
{
    reden.clear();
    if (!m_doel.HoudtLijst())
        return true;
    const QStringList sporen = m_doel.Sporen();
    // Nothing changed since a finished run wrote the list.
    if (!m_gespoord && sporen.isEmpty() && !m_leeg && volledig && m_doel.LijstActueel())
        return true;

    QByteArray oud;
    bool begonnen = false;
    if (!m_leeg && m_doel.HeeftLijst()) {
        QString leesReden;
        begonnen = m_doel.LeesLijst(oud, leesReden) && oud.startsWith("KVQ-Lijst 1\n");
    }
    // What stood in the store before this run without a list to tell: only what this run saw is
    // known, so the list says it is not whole.
    const bool zonderBasis = !m_leeg && !begonnen;

    // This run's changes on their own, in their order; weg: old entries that go, with all that
    // lies in them. Laid over the old text at the end, which leaves every other line as it is.
    TRunLijst lijst;
    QSet<QString> weg;
    const auto verwijder = [&lijst, &weg](const QString& pad) {
        lijst.Verwijder(pad);
        weg.insert(pad);
    };
    if (!m_gehouden.isEmpty()) {
        TRunLijst vorige;
        QString leesReden;
        if (begonnen)
            vorige.LeesTekst(oud, leesReden);
        for (auto it = m_gehouden.cbegin(); it != m_gehouden.cend(); ++it) {
            if (!vorige.bestanden.contains(it.key()))
                lijst.ZetBestand(it.key(), it.value());
        }
    }
    QSet<QString> gezien;
    for (const Wijziging& w : m_wijzigingen) {
        gezien.insert(w.pad);
        switch (w.soort) {
        case Soort::Bestand:
            lijst.ZetBestand(w.pad, w.bestand);
            break;
        case Soort::Map:
            lijst.ZetMap(w.pad);
            break;
        case Soort::Weg:
            verwijder(w.pad);
            break;
        }
    }
    // A run killed while it changed these paths: the store itself says what they hold now.
    for (const QString& pad : sporen) {
        if (gezien.contains(pad))
            continue;
        gezien.insert(pad);
        TLijstBestand bestand;
        switch (herlees(pad, bestand)) {
        case Opgeslagen::Geen:
            verwijder(pad);
            break;
        case Opgeslagen::Bestand:
            verwijder(pad);
            lijst.ZetBestand(pad, bestand);
            break;
        case Opgeslagen::Map:
            lijst.bestanden.remove(pad);
            lijst.ZetMap(pad);
            break;
        }
    }
    lijst.volledig = volledig && !zonderBasis;
    QByteArray nieuw;
    if (!begonnen || !VoegSamen(oud, lijst, weg, nieuw))
        nieuw = lijst.Tekst();
    if (!m_doel.SchrijfLijst(nieuw, reden))
        return false;
    m_doel.WisSpoor();
    return true;
}
