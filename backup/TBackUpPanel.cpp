/*
 * Shows a backup run in a window by keeping the texts in m_tekst and copying them to labels. Each
 * call of the run changes m_tekst first; toonTeksten then rewrites the labels, the caption and the
 * bar from it, so no label is set on its own. The problem lines take a separate path: they go both
 * to m_tekst and to the log widget of the base class, and the two must be kept in step.
 */
#include "TBackUpPanel.h"

#include "ui/Stijl.h"

#include <QFontDatabase>
#include <QLabel>
#include <QPlainTextEdit>

TBackUpPanel::TBackUpPanel(QWidget* venster)
    : TBezigPanel(venster, QStringLiteral("BBezigPanel"), QStringLiteral("BezigKop"),
                  QStringLiteral("Back-up wordt gemaakt"))
{
    BTotGrt = Waarde(QStringLiteral("BTotGrt"), QStringLiteral("Totale grootte origineel"), 56);
    BAlGedaan = Waarde(QStringLiteral("BAlGedaan"), QStringLiteral("Al gedaan"), 76);
    BNietGedaan = Waarde(QStringLiteral("BNietGedaan"), QStringLiteral("Niet gedaan"), 96);
    // Narrowed to end at x = 310, because the file count starts on the same row at 312.
    BNietGedaan->setGeometry(210, 96, 100, 16);
    BFNietGedaan = Stijl::MaakLabel(this, QString(), 312, 96, 300, 16, QStringLiteral("BFNietGedaan"));
    BBackGrt = Waarde(QStringLiteral("BBackGrt"), QStringLiteral("Grootte back-up"), 116);
    BCompressie = Waarde(QStringLiteral("BCompressie"), QStringLiteral("Compressie"), 136);
    BStart = Waarde(QStringLiteral("BStart"), QStringLiteral("Gestart op"), 164);
    // The caption label is kept as well, since its text changes when the run ends.
    BEind = Waarde(QStringLiteral("BEind"), QStringLiteral("Klaar op (geschat)"), 184, &LEind);
    LEind->setObjectName(QStringLiteral("LEind"));
    BVoortgang = Waarde(QStringLiteral("BVoortgang"), QStringLiteral("Huidig bestand / actie"), 212);
    BVoortgang->setGeometry(210, 212, 620, 16);
    MaakBalk(QStringLiteral("BVoortgangBalk"), 234);
    MaakLog(QStringLiteral("BLog"), 266, 214)->setFont(QFontDatabase::systemFont(QFontDatabase::FixedFont));
}

void TBackUpPanel::Begin(const QString& kop, const QDateTime& start, bool compressieOnbekend,
                         bool comprimeren)
{
    m_tekst.Begin(kop, start, compressieOnbekend, comprimeren);
    toonTeksten();
    // Only the widget needs emptying here; m_tekst.Begin already cleared its own lines.
    TBezigPanel::ZetLog({});
}

void TBackUpPanel::Klaar(const QDateTime& eind)
{
    m_tekst.Klaar(eind);
    toonTeksten();
}

void TBackUpPanel::Afgebroken(const QDateTime& eind)
{
    m_tekst.Afgebroken(eind);
    toonTeksten();
}

void TBackUpPanel::ZetLog(const QStringList& regels)
{
    m_tekst.ZetLog(regels);
    TBezigPanel::ZetLog(regels);
}

BackUpRapport::TPanelTeksten TBackUpPanel::Teksten() const
{
    return m_tekst.Teksten();
}

void TBackUpPanel::Toon(const TBackUpStand& stand, const QStringList& nieuweRegels)
{
    m_tekst.Toon(stand, nieuweRegels);
    // This leaves the log alone, so the new lines are appended separately below; passing a line
    // twice would show it twice.
    toonTeksten();
    // Lines only ever come after the ones shown.
    VoegToe(nieuweRegels);
}

void TBackUpPanel::toonTeksten()
{
    const BackUpRapport::TPanelTeksten t = m_tekst.Teksten();
    Kop()->setText(m_tekst.Kop());
    BTotGrt->setText(t.totaal);
    BAlGedaan->setText(t.gedaan);
    BNietGedaan->setText(t.nietGedaan);
    BFNietGedaan->setText(t.fNietGedaan);
    BBackGrt->setText(t.backUpGrootte);
    BCompressie->setText(t.compressie);
    BStart->setText(t.start);
    BEind->setText(t.eind);
    LEind->setText(m_tekst.EindKop());
    BVoortgang->setText(m_tekst.Bezig());
    ZetVoortgang(m_tekst.Balk(), m_tekst.BalkTekst());
}
