/*
 * Builds the panel's heading and stop button in the constructor and leaves the rows, bar and log
 * to the derived class, which places them by their y position. MaakBalk must have run before
 * ZetVoortgang, and MaakLog before ZetLog or VoegToe, because those use the stored pointers
 * unchecked. ZetLog and VoegToe share a line count that decides whether a separator is needed.
 */
#include "TBezigPanel.h"

#include "Stijl.h"

#include <QLabel>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QTextCursor>

TBezigPanel::TBezigPanel(QWidget* venster, const QString& naam, const QString& kopNaam,
                         const QString& kopTekst)
    : QFrame(venster)
{
    setObjectName(naam);
    setGeometry(0, 0, kBreedte, kHoogte);
    // An explicit hide keeps the panel hidden when its window is shown; it has to be shown itself.
    hide();
    Stijl::ZetAchtergrond(this);
    m_kop = Stijl::MaakLabel(this, kopTekst, 24, 12, 800, 30, kopNaam);
    // Changes a copy of the label's font, so the family stays the same.
    QFont vet = m_kop->font();
    vet.setPixelSize(20);
    vet.setBold(true);
    m_kop->setFont(vet);
    m_stop = Stijl::MaakKnop(this, naam + QStringLiteral("Stop"), QStringLiteral("Stoppen"), kBreedte - 124,
                             14, 100, 25);
    m_stop->setToolTip(QStringLiteral("Stopt de lopende run na het huidige bestand (F6)"));
    m_stop->setEnabled(false);
}

// The caption label is handed back only when kopLabel is given, for callers that change its text
// later.
QLabel* TBezigPanel::Waarde(const QString& naam, const QString& kop, int y, QLabel** kopLabel)
{
    QLabel* k = Stijl::MaakLabel(this, kop, 24, y, 180, 16);
    if (kopLabel)
        *kopLabel = k;
    QLabel* w = Stijl::MaakLabel(this, kOnbekend, 210, y, 420, 16, naam);
    w->setTextInteractionFlags(Qt::TextSelectableByMouse);
    return w;
}

QProgressBar* TBezigPanel::MaakBalk(const QString& naam, int y)
{
    Stijl::MaakLabel(this, QStringLiteral("Voortgang"), 24, y + 2, 180, 16);
    m_balk = new QProgressBar(this);
    m_balk->setObjectName(naam);
    m_balk->setGeometry(210, y, 620, 20);
    m_balk->setRange(0, 100);
    m_balk->setFormat(QStringLiteral("%p%"));
    return m_balk;
}

QPlainTextEdit* TBezigPanel::MaakLog(const QString& naam, int y, int hoogte)
{
    Stijl::MaakLabel(this, QStringLiteral("Opgetreden problemen"), 24, y, 200, 16);
    m_log = new QPlainTextEdit(this);
    m_log->setObjectName(naam);
    m_log->setReadOnly(true);
    m_log->setLineWrapMode(QPlainTextEdit::NoWrap);
    m_log->setGeometry(24, y + 18, 806, hoogte);
    return m_log;
}

void TBezigPanel::ZetVoortgang(int waarde, const QString& tekst)
{
    // A value of 130 shows as 100 and -5 as 0.
    m_balk->setValue(qBound(0, waarde, 100));
    m_balk->setFormat(tekst);
}

void TBezigPanel::ZetLog(const QStringList& regels)
{
    m_log->setPlainText(regels.join(QLatin1Char('\n')));
    // An empty list resets the count to 0, so the next VoegToe starts without a blank line.
    m_logRegels = regels.size();
}

void TBezigPanel::VoegToe(const QStringList& nieuw)
{
    if (nieuw.isEmpty())
        return;
    const QString tekst = nieuw.join(QLatin1Char('\n'));
    QTextCursor einde(m_log->document());
    einde.movePosition(QTextCursor::End);
    // With two lines shown, adding two inserts a newline first and brings the count to 4; in an
    // empty log the newline is left out. The separate cursor leaves the user's selection alone.
    einde.insertText(m_logRegels == 0 ? tekst : QLatin1Char('\n') + tekst);
    m_logRegels += nieuw.size();
}
