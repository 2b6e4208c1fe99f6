/*
 * Builds the updater's window from fixed coordinates and carries out what the flow asks through
 * TUpdateVenster. The constructor makes two panels of the same size on top of each other, and
 * ToonUitvoeren() swaps the first for the second. Clicks on the start button go to the flow, which
 * answers by calling the setters here. The enabled state of TerugKnop doubles as the permission to
 * close, so the flow blocks closing simply by switching that button off.
 */
#include "TUpdateMain.h"

#include "TUpdateBesturing.h"
#include "ui/Stijl.h"
#include "ui/TToonBericht.h"
#include "ui/ToetsFilter.h"

#include <QApplication>
#include <QCloseEvent>
#include <QFrame>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QScreen>
#include <QTimer>

namespace {

// Both panels get this same area, the window above the status bar, so only one of them should be
// visible at a time.
QFrame* MaakPanel(QWidget* venster, const QString& naam)
{
    auto* panel = new QFrame(venster);
    panel->setObjectName(naam);
    panel->setGeometry(0, 0, TUpdateMain::kBreedte, TUpdateMain::kHoogte - Stijl::kStatusHoogte);
    Stijl::ZetAchtergrond(panel);
    return panel;
}

// Changes the label itself and returns it, so the call can be wrapped around MaakLabel.
QLabel* Vet(QLabel* label)
{
    QFont f = label->font();
    f.setBold(true);
    label->setFont(f);
    return label;
}

} // namespace

TUpdateMain::TUpdateMain(const QString& updaterMap, QWidget* ouder) : QWidget(ouder)
{
    setObjectName(QStringLiteral("Main"));
    setWindowTitle(QStringLiteral("KVQ Back-up update"));
    setFont(Stijl::Lettertype());
    Stijl::ZetAchtergrond(this);
    // The children have absolute positions and no layout, so the window must not be resized.
    setFixedSize(kBreedte, kHoogte);

    StartPanel = MaakPanel(this, QStringLiteral("StartPanel"));
    Vet(Stijl::MaakLabel(StartPanel, QStringLiteral("KVQ Back-up update"), 24, 16, 400, 20));
    Stijl::MaakLabel(StartPanel, QStringLiteral("Plaats KVQ Back-up"), 24, 60, 150, 16);
    PlaatsLabel = Stijl::MaakLabel(StartPanel, QString(), 180, 60, 320, 16, QStringLiteral("PlaatsLabel"));
    Stijl::MaakLabel(StartPanel, QStringLiteral("Huidige versie"), 24, 84, 150, 16);
    HuidigeVersieLabel =
        Stijl::MaakLabel(StartPanel, QString(), 180, 84, 320, 16, QStringLiteral("HuidigeVersieLabel"));
    Stijl::MaakLabel(StartPanel, QStringLiteral("Updaten naar versie"), 24, 108, 150, 16);
    NieuweVersieLabel =
        Stijl::MaakLabel(StartPanel, QString(), 180, 108, 320, 16, QStringLiteral("NieuweVersieLabel"));
    StartKnop = Stijl::MaakKnop(StartPanel, QStringLiteral("StartKnop"), QStringLiteral("Update &starten"),
                                180, 156, 140, 25);
    connect(StartKnop, &QPushButton::clicked, this, &TUpdateMain::StartKnopClick);

    UitvoerenPanel = MaakPanel(this, QStringLiteral("UitvoerenPanel"));
    UitvoerenPanel->hide();
    Vet(Stijl::MaakLabel(UitvoerenPanel, QStringLiteral("KVQ Back-up update"), 24, 16, 400, 20));
    Pijl1 =
        Vet(Stijl::MaakLabel(UitvoerenPanel, QStringLiteral("-->"), 24, 56, 40, 16, QStringLiteral("Pijl1")));
    Pijl1->hide();
    Stijl::MaakLabel(UitvoerenPanel, QStringLiteral("Controleren versienummer en maken veiligheidskopie"), 70,
                     56, 420, 16);
    Pijl3 =
        Vet(Stijl::MaakLabel(UitvoerenPanel, QStringLiteral("-->"), 24, 80, 40, 16, QStringLiteral("Pijl3")));
    Pijl3->hide();
    Stap3Label =
        Stijl::MaakLabel(UitvoerenPanel, QStringLiteral("Installeren update bestanden"), 70, 80, 420, 16);
    BezigMet = Stijl::MaakLabel(UitvoerenPanel, QString(), 0, 120, kBreedte, 16, QStringLiteral("BezigMet"));
    BezigMet->setAlignment(Qt::AlignHCenter | Qt::AlignVCenter);
    // A changed copy of the palette is set on this label alone, so the other labels keep their
    // colour.
    QPalette blauw = BezigMet->palette();
    blauw.setColor(QPalette::WindowText, Qt::blue);
    BezigMet->setPalette(blauw);
    Voortgang2Tekst = Stijl::MaakLabel(UitvoerenPanel, QStringLiteral("Voortgang"), 24, 152, 80, 16,
                                       QStringLiteral("Voortgang2Tekst"));
    Voortgang2 = new QProgressBar(UitvoerenPanel);
    Voortgang2->setObjectName(QStringLiteral("Voortgang2"));
    Voortgang2->setGeometry(110, 150, 386, 20);
    Voortgang2->setRange(0, 100);
    Voortgang2->setFormat(QStringLiteral("%p%"));
    Bestand = Stijl::MaakLabel(UitvoerenPanel, QString(), 110, 178, 386, 16, QStringLiteral("Bestand"));
    ZetVoortgangZichtbaar(false);
    ZetBestandZichtbaar(false);

    QFrame* status = Stijl::MaakStatusBalk(this, QStringLiteral("StatusBar"));
    status->setGeometry(0, kHoogte - Stijl::kStatusHoogte, kBreedte, Stijl::kStatusHoogte);
    // 520 - 82 puts the button at 438; with its width of 80 it ends at 518, 2 pixels from the
    // right edge.
    TerugKnop = Stijl::MaakKnop(status, QStringLiteral("TerugKnop"), QStringLiteral("Einde"), kBreedte - 82,
                                2, 80, 21);
    connect(TerugKnop, &QPushButton::clicked, this, &TUpdateMain::TerugKnopClick);
    // Lets toetsLos() see a released key before the control that has the focus.
    new TToetsVoorvertoning(this, [this](int toets) { return toetsLos(toets); });

    m_toonBericht = new TToonBericht(this);
    // The flow comes after the widgets because Start() calls VulStartPagina() right away, which
    // writes to the labels. As a child of this window it is deleted along with it.
    m_besturing = new TUpdateBesturing(*this, updaterMap, this);
    m_besturing->Start();

    // Centred on the screen.
    if (const QScreen* scherm = QGuiApplication::primaryScreen())
        move(scherm->availableGeometry().center() - rect().center());
}

// The override cursor belongs to the whole application and would outlast the window if it were
// left on.
TUpdateMain::~TUpdateMain()
{
    ZetZandloper(false);
}

void TUpdateMain::VulStartPagina(const QString& plaats, const QString& huidigeVersie,
                                 const QString& nieuweVersie)
{
    PlaatsLabel->setText(plaats);
    HuidigeVersieLabel->setText(huidigeVersie);
    NieuweVersieLabel->setText(nieuweVersie);
}

void TUpdateMain::ToonUitvoeren()
{
    StartPanel->hide();
    UitvoerenPanel->show();
}

void TUpdateMain::ZetBezigMet(const QString& tekst)
{
    BezigMet->setText(tekst);
}

void TUpdateMain::ZetPijl(int stap, bool zichtbaar, const QString& tekst)
{
    // Any step other than 1 gets the second arrow; the flow uses 1 and 3.
    QLabel* pijl = stap == 1 ? Pijl1 : Pijl3;
    pijl->setText(tekst);
    pijl->setVisible(zichtbaar);
}

void TUpdateMain::ZetVoortgangZichtbaar(bool zichtbaar)
{
    Voortgang2Tekst->setVisible(zichtbaar);
    Voortgang2->setVisible(zichtbaar);
}

void TUpdateMain::ZetVoortgang(int procent)
{
    // QProgressBar ignores a value outside its range, so without the limit 104 would leave the bar
    // at its old position instead of at 100.
    Voortgang2->setValue(qBound(0, procent, 100));
}

void TUpdateMain::ZetBestandZichtbaar(bool zichtbaar)
{
    Bestand->setVisible(zichtbaar);
}

void TUpdateMain::ZetBestand(const QString& naam)
{
    Bestand->setText(naam);
}

void TUpdateMain::ZetEindeKnop(bool aan)
{
    TerugKnop->setEnabled(aan);
}

void TUpdateMain::ZetZandloper(bool aan)
{
    // Qt stacks override cursors, so two settings would need two restores. Remembering the state
    // makes repeated calls harmless and keeps one restore for each setting.
    if (aan == m_zandloper)
        return;
    m_zandloper = aan;
    if (aan)
        QApplication::setOverrideCursor(Qt::WaitCursor);
    else
        QApplication::restoreOverrideCursor();
}

void TUpdateMain::Verwerk()
{
    // This handles user input as well as painting, so slots can run in the middle of the caller's
    // step. The flow therefore hides the start page and switches "Einde" off before its first
    // call.
    QCoreApplication::processEvents();
}

void TUpdateMain::Sluit()
{
    close();
}

void TUpdateMain::paintEvent(QPaintEvent* event)
{
    QWidget::paintEvent(event);
    if (!m_eersteKeer)
        return;
    // Cleared before the timer is set, so later paints do not start the check again. The flow is
    // the timer's context object, so the call is dropped if the flow is gone by then.
    m_eersteKeer = false;
    // Not from inside the paint: the message is modal.
    QTimer::singleShot(0, m_besturing, &TUpdateBesturing::EerstePaint);
}

void TUpdateMain::closeEvent(QCloseEvent* event)
{
    // Each way of closing comes through here: "Einde", F5, Sluit() and the window's own close
    // button. isHidden() looks only at whether the button itself was hidden, not at whether its
    // window is showing.
    if (!TerugKnop->isEnabled() || TerugKnop->isHidden()) {
        event->ignore();
        return;
    }
    event->accept();
}

void TUpdateMain::StartKnopClick()
{
    m_besturing->StartKnopClick();
}

void TUpdateMain::TerugKnopClick()
{
    close();
}

// Makes F5 work as "Einde" and returns true only if it pressed the button. The enabled test
// matters for that result: click() does nothing on a disabled button, yet the key would be
// reported as used.
bool TUpdateMain::toetsLos(int toets)
{
    if (toets == Qt::Key_F5 && TerugKnop->isEnabled() && TerugKnop->isVisible()) {
        TerugKnop->click();
        return true;
    }
    return false;
}
