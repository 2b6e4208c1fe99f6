/*
 * Puts up the modal form that makes a shortcut for the unattended backup of one set. The
 * constructor lays out the controls, connects them and fills the list of sets; Toon then blocks
 * until the form is closed. The chosen place governs the group field twice: whether it can be
 * edited and whether its text is checked. MaakKnopClick stops at the first field that fails and
 * otherwise fills Snelkoppeling completely before calling its Execute.
 */
#include "TOndSnelkoppeling.h"

#include "TaakPlanning.h"

#include "common/AlgemeneFuncties.h"
#include "common/Berichten.h"
#include "common/KVQVars.h"
#include "platform/Stations.h"
#include "ui/Stijl.h"
#include "ui/TRadioGroep.h"
#include "ui/ToetsFilter.h"

#include <QComboBox>
#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

namespace {

constexpr int kBreedte = 360;
constexpr int kHoogte = 291;

QString OngeldigTeken(const QString& waarin)
{
    return QStringLiteral("In de naam voor ") + waarin +
           QStringLiteral(" komt een ongeldig teken voor (<, >, |, \", \\, /, :, * of ?).");
}

} // namespace

TOndSnelkoppeling::TOndSnelkoppeling(QWidget* ouder) : QDialog(ouder)
{
    setObjectName(QStringLiteral("OndSnelkoppeling"));
    setWindowTitle(QStringLiteral("Snelkoppeling automatische back-up maken"));
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint);
    setFont(Stijl::Lettertype());
    Stijl::ZetAchtergrond(this);
    setFixedSize(kBreedte, kHoogte);

    Stijl::MaakLabel(this, QStringLiteral("Naam snelkoppeling"), 16, 12, 300, 16);
    Naam = new QLineEdit(this);
    Naam->setObjectName(QStringLiteral("Naam"));
    Naam->setGeometry(16, 30, kBreedte - 32, 23);

    // The order of these texts counts: PlaatsClick and MaakKnopClick both take item 1 for the
    // start menu.
    Plaats = new TRadioGroep(QStringLiteral("Plaats"),
                             {QStringLiteral("Bureaublad"), QStringLiteral("Start menu")}, this, true);
    Plaats->setObjectName(QStringLiteral("Plaats"));
    Plaats->setGeometry(16, 64, kBreedte - 32, 52);

    Stijl::MaakLabel(this, QStringLiteral("Groep in start menu"), 16, 128, 300, 16);
    StartGroep = new QLineEdit(QStringLiteral("KVQ Halvik BV"), this);
    StartGroep->setObjectName(QStringLiteral("StartGroep"));
    StartGroep->setGeometry(16, 146, kBreedte - 32, 23);

    Stijl::MaakLabel(this, QStringLiteral("Gebruik back-up set"), 16, 180, 300, 16);
    BackUpSet = new QComboBox(this);
    BackUpSet->setObjectName(QStringLiteral("BackUpSet"));
    BackUpSet->setGeometry(16, 198, kBreedte - 32, 23);

    MaakKnop = Stijl::MaakKnop(this, QStringLiteral("MaakKnop"), QStringLiteral("Maak snelkoppeling"), 16,
                               234, kBreedte - 32, 27);
    QFrame* status = Stijl::MaakStatusBalk(this, QStringLiteral("StatusPanel"));
    status->setGeometry(0, kHoogte - Stijl::kStatusHoogte, kBreedte, Stijl::kStatusHoogte);
    TerugKnop = Stijl::MaakKnop(status, QStringLiteral("TerugKnop"), QStringLiteral("Terug"), kBreedte - 82,
                                2, 80, 21);
    // Push buttons in a QDialog are auto-default unless told otherwise, so Enter in a text field
    // would press one of them.
    for (QPushButton* knop : {MaakKnop, TerugKnop})
        knop->setAutoDefault(false);

    connect(Plaats->Groep(), &QButtonGroup::idClicked, this, &TOndSnelkoppeling::PlaatsClick);
    connect(MaakKnop, &QPushButton::clicked, this, &TOndSnelkoppeling::MaakKnopClick);
    connect(TerugKnop, &QPushButton::clicked, this, &TOndSnelkoppeling::TerugKnopClick);
    new TToetsVoorvertoning(this, [this](int toets) { return FormKeyUp(toets); });

    // Row 0 holds the prompt and the sets start at row 1; MaakKnopClick relies on this.
    BackUpSet->addItem(QStringLiteral("< Kies een back-up set >"));
    BackUpSet->addItems(TaakPlanning::SetNamen());
    BackUpSet->setCurrentIndex(0);
    Plaats->ZetItemIndex(0);
    // Called by hand because idClicked follows a click, while this first choice is set from code.
    PlaatsClick();
}

void TOndSnelkoppeling::Toon(QWidget* ouder)
{
    TOndSnelkoppeling dialoog(ouder);
    dialoog.exec();
}

void TOndSnelkoppeling::PlaatsClick()
{
    // Disabling leaves the text in place, so a group typed earlier is still there when the user
    // switches back.
    StartGroep->setEnabled(Plaats->ItemIndex() == 1);
}

void TOndSnelkoppeling::MaakKnopClick()
{
    const bool startMenu = Plaats->ItemIndex() == 1;
    if (Naam->text().isEmpty()) {
        ToonInformatie(QStringLiteral("U moet een naam voor de snelkoppeling opgeven."));
        return;
    }
    if (!NaamGeldig(Naam->text())) {
        ToonInformatie(OngeldigTeken(QStringLiteral("de snelkoppeling")));
        return;
    }
    // Checked for the start menu only: a bad name left in the disabled field must not block a
    // shortcut on the desktop.
    if (startMenu && !NaamGeldig(StartGroep->text())) {
        ToonInformatie(OngeldigTeken(QStringLiteral("de groep in het start menu")));
        return;
    }
    // The index is 0 on the prompt and -1 when nothing is selected; neither names a set.
    if (BackUpSet->currentIndex() <= 0) {
        ToonInformatie(QStringLiteral("U moet een back-up set kiezen."));
        return;
    }
    if (startMenu) {
        Snelkoppeling.ShortcutFolder = StartGroep->text();
        Snelkoppeling.ZetDestination(TShortcutDest::sdFolder);
    } else {
        // Snelkoppeling lives as long as the form, so a group from an earlier click would
        // otherwise still be in it.
        Snelkoppeling.ShortcutFolder.clear();
        Snelkoppeling.ZetDestination(TShortcutDest::sdDeskTop);
    }
    Snelkoppeling.ShortcutCaption = Naam->text();
    Snelkoppeling.FullExePath = Platform::NaarNatief(PrgPad + QStringLiteral("\\KVQBackUp"));
    // Slash and name together are what main expects on its command line: the set Kantoor becomes
    // /Kantoor.
    Snelkoppeling.ExeParameters = {QLatin1Char('/') + BackUpSet->currentText()};
    // A failed save has been shown with its reason: no confirmation after it.
    if (Snelkoppeling.Execute())
        ToonInformatie(QStringLiteral("De snelkoppeling is aangemaakt."));
}

void TOndSnelkoppeling::TerugKnopClick()
{
    accept();
}

bool TOndSnelkoppeling::FormKeyUp(int toets)
{
    // F5 does what Terug does, and only while that button could be clicked; true is returned only
    // for a key that was used.
    if (toets == Qt::Key_F5 && TerugKnop->isEnabled() && TerugKnop->isVisible()) {
        TerugKnopClick();
        return true;
    }
    return false;
}
