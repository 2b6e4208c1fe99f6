/*
 * Shows a restore or check run from start to end in one reusable panel. ZetControle comes first,
 * because m_controle picks the headings that the other methods write. Begin then resets what an
 * earlier run left, Toon refreshes the figures, the bar and the log as often as it is called, and
 * Klaar or Afgebroken closes the run.
 */
#include "TRestorePanel.h"

#include "RestoreRapport.h"
#include "TRestoreWerk.h"

#include <QLabel>
#include <QPlainTextEdit>

TRestorePanel::TRestorePanel(QWidget* venster)
    : TBezigPanel(venster, QStringLiteral("RBezigPanel"), QStringLiteral("RBezigKop"),
                  QStringLiteral("Back-up wordt teruggezet"))
{
    // The captions of these three rows are kept, because ZetControle rewords them for a check.
    RFTotaal = Waarde(QStringLiteral("RFTotaal"), QStringLiteral("Te restoren bestanden"), 56, &m_kopTotaal);
    RFGedaan = Waarde(QStringLiteral("RFGedaan"), QStringLiteral("Al gerestored"), 76, &m_kopGedaan);
    RFNietGedaan =
        Waarde(QStringLiteral("RFNietGedaan"), QStringLiteral("Niet gerestored"), 96, &m_kopNietGedaan);
    RStart = Waarde(QStringLiteral("RStart"), QStringLiteral("Gestart op"), 124);
    REind = Waarde(QStringLiteral("REind"), QStringLiteral("Klaar op (geschat)"), 144, &LREind);
    LREind->setObjectName(QStringLiteral("LREind"));
    RVoortgang = Waarde(QStringLiteral("RVoortgang"), QStringLiteral("Huidig bestand / actie"), 172);
    // Replaces the geometry that Waarde gave; its 172 repeats the row above and has to move with
    // it.
    RVoortgang->setGeometry(210, 172, 620, 16);
    MaakBalk(QStringLiteral("RVoortgangBalk"), 194);
    MaakLog(QStringLiteral("RLog"), 226, 254)->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
}

void TRestorePanel::ZetControle(bool controle)
{
    // Both wordings are written in full on each call, so a restore after a check gets its own
    // captions back. The heading follows later, in Begin.
    m_controle = controle;
    m_kopTotaal->setText(controle ? QStringLiteral("Te controleren bestanden")
                                  : QStringLiteral("Te restoren bestanden"));
    m_kopGedaan->setText(controle ? QStringLiteral("In orde") : QStringLiteral("Al gerestored"));
    m_kopNietGedaan->setText(controle ? QStringLiteral("Met problemen") : QStringLiteral("Niet gerestored"));
}

void TRestorePanel::ControleUitslag(int foutNiveau, bool zonderLijst)
{
    // Overwrites the heading that Klaar also sets, so called before Klaar the verdict would be
    // lost.
    Kop()->setText(RestoreRapport::ControleUitslag(foutNiveau, zonderLijst));
}

void TRestorePanel::Begin(const QDateTime& start)
{
    Kop()->setText(m_controle ? QStringLiteral("Back-up wordt gecontroleerd")
                              : QStringLiteral("Bestanden worden gerestored"));
    // RStart is left out, as its value is known now. REind keeps this mark until Toon has a valid
    // estimate.
    for (QLabel* l : {RFTotaal, RFGedaan, RFNietGedaan, REind})
        l->setText(kOnbekend);
    RStart->setText(RestoreRapport::PanelTijd(start));
    // Klaar and Afgebroken change this caption, so a new run has to put it back.
    LREind->setText(QStringLiteral("Klaar op (geschat)"));
    RVoortgang->setText(QStringLiteral("Root bepalen"));
    ZetVoortgang(0, RestoreRapport::VoortgangTekst(0));
    // Toon only adds lines, so those of an earlier run must go here.
    ZetLog({});
}

void TRestorePanel::Toon(const TRestoreStand& stand, const QStringList& nieuweRegels, const QDateTime& start)
{
    // An empty Bezig keeps the last text, at first the one from Begin.
    if (!stand.Bezig.isEmpty())
        RVoortgang->setText(stand.Bezig);
    RFTotaal->setText(RestoreRapport::Aantal(stand.FTotaal));
    RFGedaan->setText(RestoreRapport::Aantal(stand.FGedaan));
    RFNietGedaan->setText(RestoreRapport::Aantal(stand.FNietGedaan));
    const double voortgang = RestoreRapport::Voortgang(stand);
    // The cast drops the fraction: at 99.7 the bar stands at 99, while the text is made from the
    // full value.
    ZetVoortgang(static_cast<int>(voortgang), RestoreRapport::VoortgangTekst(voortgang));
    const QDateTime eind = RestoreRapport::GeschatEinde(start, QDateTime::currentDateTime(), stand);
    // Without a valid estimate the previous one stays on show.
    if (eind.isValid())
        REind->setText(RestoreRapport::PanelTijd(eind));
    // Lines only ever come after the ones shown.
    VoegToe(nieuweRegels);
}

void TRestorePanel::Klaar(const QDateTime& eind)
{
    // The figures, bar and log are not touched, so the final state must have gone through Toon
    // before.
    RVoortgang->setText(QStringLiteral("Klaar!"));
    Kop()->setText(m_controle ? QStringLiteral("Back-up is gecontroleerd")
                              : QStringLiteral("Bestanden zijn gerestored"));
    LREind->setText(QStringLiteral("Voltooid op"));
    REind->setText(RestoreRapport::PanelTijd(eind));
}

void TRestorePanel::Afgebroken(const QDateTime& eind)
{
    // Overrides the default in TRestorePaneel, which calls Klaar and would show a stopped run as
    // completed.
    RVoortgang->setText(QStringLiteral("Afgebroken"));
    Kop()->setText(m_controle ? QStringLiteral("Controleren is afgebroken")
                              : QStringLiteral("Terugzetten is afgebroken"));
    LREind->setText(QStringLiteral("Gestopt op"));
    REind->setText(RestoreRapport::PanelTijd(eind));
}
