/*
 * Turns the calls of a backup run into the texts of its panel, without any widget. Begin resets
 * the texts and stores the start time, Toon merges each later state into them, and Klaar or
 * Afgebroken puts the closing texts over the last state. A Toon after that could replace the real
 * end time with an estimate again.
 */
#include "TBackUpTekstPaneel.h"

#include "TBackUpStand.h"

TBackUpTekstPaneel::TBackUpTekstPaneel()
{
    for (QString* t : {&m_teksten.start, &m_teksten.eind, &m_teksten.totaal, &m_teksten.gedaan,
                       &m_teksten.nietGedaan, &m_teksten.backUpGrootte, &m_teksten.compressie, &m_bezig})
        *t = kOnbekend;
}

void TBackUpTekstPaneel::Begin(const QString& kop, const QDateTime& start, bool compressieOnbekend,
                               bool comprimeren)
{
    m_kop = kop;
    // The compression text is left out, because it is reset only under the condition below.
    for (QString* t : {&m_teksten.totaal, &m_teksten.gedaan, &m_teksten.nietGedaan, &m_teksten.backUpGrootte,
                       &m_teksten.eind, &m_bezig})
        *t = kOnbekend;
    m_teksten.start = BackUpRapport::PanelTijd(start);
    m_teksten.fNietGedaan.clear();
    m_eindKop = QStringLiteral("Klaar op (geschat)");
    m_start = start;
    m_balk = 0;
    m_balkTekst = BackUpRapport::VoortgangTekst(0);
    // Without compressieOnbekend the text of the previous run stays.
    if (compressieOnbekend)
        m_teksten.compressie = comprimeren ? kOnbekend : QStringLiteral("n.v.t.");
    m_log.clear();
}

// The figures, the bar and the log stay as the last Toon left them.
void TBackUpTekstPaneel::Klaar(const QDateTime& eind)
{
    m_bezig = QStringLiteral("Klaar!");
    m_kop = QStringLiteral("Back-up is gemaakt");
    m_eindKop = QStringLiteral("Voltooid op");
    m_teksten.eind = BackUpRapport::PanelTijd(eind);
}

void TBackUpTekstPaneel::Afgebroken(const QDateTime& eind)
{
    m_bezig = QStringLiteral("Afgebroken");
    m_kop = QStringLiteral("Back-up is afgebroken");
    m_eindKop = QStringLiteral("Gestopt op");
    m_teksten.eind = BackUpRapport::PanelTijd(eind);
}

void TBackUpTekstPaneel::Toon(const TBackUpStand& stand, const QStringList& nieuweRegels)
{
    // A figure not yet set keeps its earlier text, so an unknown total does not turn into zero.
    const auto zet = [](QString& tekst, const TBackUpGetal& getal) {
        if (getal.gezet)
            tekst = BackUpRapport::GrootteTekst(getal.waarde, getal.deel);
    };
    if (!stand.Bezig.isEmpty())
        m_bezig = stand.Bezig;
    zet(m_teksten.totaal, stand.Totaal);
    zet(m_teksten.gedaan, stand.Gedaan);
    zet(m_teksten.nietGedaan, stand.NietGedaan);
    zet(m_teksten.backUpGrootte, stand.BackUpGrootte);
    if (stand.FNietGedaan > 0)
        m_teksten.fNietGedaan = BackUpRapport::BestandenTekst(stand.FNietGedaan);
    if (stand.Compressie)
        m_teksten.compressie = BackUpRapport::CompressieTekst(stand.ComprGrootte, stand.ComprVan);
    if (stand.Voortgang) {
        // The bar drops the fraction, so 41.9 gives 41, while the text and the estimate get the
        // full value.
        m_balk = static_cast<int>(stand.VoortgangWaarde);
        m_balkTekst = BackUpRapport::VoortgangTekst(stand.VoortgangWaarde);
        const QDateTime eind =
            BackUpRapport::GeschatEinde(m_start, QDateTime::currentDateTime(), stand.VoortgangWaarde);
        // Without a valid estimate the previous end text stays.
        if (eind.isValid())
            m_teksten.eind = BackUpRapport::PanelTijd(eind);
    }
    // Lines only ever come after the ones shown.
    m_log << nieuweRegels;
}
