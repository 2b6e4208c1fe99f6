// The layout of the page "Back-up maken", at the positions the window was drawn with.
#include "TBackUpPagina.h"

#include "ui/Stijl.h"
#include "ui/TRadioGroep.h"

#include <QCheckBox>
#include <QFrame>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSlider>
#include <QStyle>
#include <QTreeView>

// Creates the controls of the page at fixed pixel positions and returns pointers to them in one
// struct, which TBackUpPagina later connects and drives. The widgets belong to their Qt parents,
// so the struct can be copied freely but is of use only while the page lives. Only starting values
// are set here; the rules between the options come into force through the handlers of
// TBackUpPagina. The order of the radio captions and the parent chosen for each control matter to
// those handlers.
TBackUpBediening TBackUpPagina::Bouw(QWidget* p)
{
    TBackUpBediening b;
    b.BackUpBoom = new QTreeView(p);
    b.BackUpBoom->setObjectName(QStringLiteral("BackUpBoom"));
    b.BackUpBoom->setGeometry(8, 8, 404, 414);
    b.BackUpBoom->setHeaderHidden(true);
    b.VerversBackUpBoom = Stijl::MaakKnop(p, QStringLiteral("VerversBackUpBoom"),
                                          QStringLiteral("Vernieuw boom"), 8, 430, 110, 25);

    QGroupBox* sets = Stijl::MaakGroep(p, QStringLiteral("Back-up sets"), 420, 4, 425, 118);
    Stijl::MaakLabel(sets, QStringLiteral("Gekozen back-up set:"), 10, 20, 140, 16);
    b.BackUpSet =
        Stijl::MaakLabel(sets, QStringLiteral("< Geen >"), 152, 20, 265, 16, QStringLiteral("BackUpSet"));
    QFont vet = b.BackUpSet->font();
    vet.setBold(true);
    b.BackUpSet->setFont(vet);
    b.BackUpNieuw = Stijl::MaakKnop(sets, QStringLiteral("BackUpNieuw"), QStringLiteral("Nieuwe back-up set"),
                                    10, 42, 200, 23);
    b.BackUpOpen = Stijl::MaakKnop(sets, QStringLiteral("BackUpOpen"), QStringLiteral("Open back-up set"),
                                   214, 42, 200, 23);
    b.BackUpSave = Stijl::MaakKnop(sets, QStringLiteral("BackUpSave"), QStringLiteral("Sla back-up set op"),
                                   10, 68, 200, 23);
    b.BackUpDelete = Stijl::MaakKnop(sets, QStringLiteral("BackUpDelete"),
                                     QStringLiteral("Verwijder back-up set"), 214, 68, 200, 23);
    // No set is chosen yet and the label holds a caption, not a name. With the save button off,
    // AutomatischOpslaan cannot write a set called "< Geen >".
    b.BackUpSave->setEnabled(false);
    b.BackUpDelete->setEnabled(false);
    b.BackupAutoSave = Stijl::MaakVinkje(
        sets, QStringLiteral("BackupAutoSave"),
        QStringLiteral("Back-up set automatisch opslaan zodra u een back-up maakt"), 10, 94, 405, true);

    QGroupBox* inst = Stijl::MaakGroep(p, QStringLiteral("Back-up instellingen"), 420, 126, 425, 296);
    // The order fixes the item numbers: BackUpLocatieClick treats item 1 as the location without a
    // local folder, and the chosen number goes into the set's options.
    b.BackUpLocatie = new TRadioGroep(
        QString(), {QStringLiteral("Back-up lokaal opslaan"), QStringLiteral("Bij KVQ Halvik B.V.")}, inst,
        true);
    b.BackUpLocatie->setObjectName(QStringLiteral("BackUpLocatie"));
    b.BackUpLocatie->setGeometry(10, 18, 405, 30);
    // Whatever has this frame as its parent disappears with it for location 1: the folder, the
    // compression box and the level. The rows from quick mode down hang on the group and stay
    // visible. They do not move up, as the frame ends at 52 + 96 = 148 and the next row is fixed
    // at 150.
    b.BLokaalPanel = new QFrame(inst);
    b.BLokaalPanel->setObjectName(QStringLiteral("BLokaalPanel"));
    b.BLokaalPanel->setGeometry(10, 52, 405, 96);
    Stijl::MaakLabel(b.BLokaalPanel, QStringLiteral("Back-up plaats"), 0, 0, 200, 16);
    // The constructor of TBackUpPagina searches this field for an action named BackUpPlaatsButton
    // to attach the folder dialog.
    b.BackUpPlaats = Stijl::MaakMapEdit(b.BLokaalPanel, QStringLiteral("BackUpPlaats"), 0, 17, 405);
    b.Comprimeren = Stijl::MaakVinkje(b.BLokaalPanel, QStringLiteral("Comprimeren"),
                                      QStringLiteral("Comprimeren"), 0, 46, 120, true);
    Stijl::MaakLabel(b.BLokaalPanel, QStringLiteral("Min."), 130, 48, 30, 16);
    b.CompressieNiveau = new QSlider(Qt::Horizontal, b.BLokaalPanel);
    b.CompressieNiveau->setObjectName(QStringLiteral("CompressieNiveau"));
    // The upper end is also the level that BackUpLocatieClick forces for location 1, which it asks
    // for through maximum().
    b.CompressieNiveau->setRange(0, 9);
    b.CompressieNiveau->setValue(9);
    b.CompressieNiveau->setTickPosition(QSlider::TicksBelow);
    b.CompressieNiveau->setTickInterval(1);
    // Qt's default page step of 10 would jump across the whole scale of 0 to 9 at once.
    b.CompressieNiveau->setPageStep(1);
    b.CompressieNiveau->setGeometry(162, 44, 200, 28);
    Stijl::MaakLabel(b.BLokaalPanel, QStringLiteral("Max."), 368, 48, 35, 16);

    b.SnelleModus = Stijl::MaakVinkje(inst, QStringLiteral("SnelleModus"),
                                      QStringLiteral("Snelle modus (alleen wijzigingen overschrijven)"), 10,
                                      150, 405, true);
    // The order counts here too: location 1 selects item 1, the archive flag.
    b.SnelleModusSoort = new TRadioGroep(
        QString(), {QStringLiteral("Datum / tijd"), QStringLiteral("Archief vlag")}, inst, true);
    b.SnelleModusSoort->setObjectName(QStringLiteral("SnelleModusSoort"));
    b.SnelleModusSoort->setGeometry(26, 170, 260, 30);
    b.VerwijderRest = Stijl::MaakVinkje(
        inst, QStringLiteral("VerwijderRest"),
        QStringLiteral("Niet-originele bestanden op eindbestemming verwijderen"), 10, 206, 405, false);
    b.BBeveilig = Stijl::MaakVinkje(inst, QStringLiteral("BBeveilig"),
                                    QStringLiteral("Beveilig met wachtwoord"), 10, 232, 200, false);
    b.BWachtwoord = new QLineEdit(inst);
    b.BWachtwoord->setObjectName(QStringLiteral("BWachtwoord"));
    // Masks the display only; text() still returns the typed password, which Opties reads.
    b.BWachtwoord->setEchoMode(QLineEdit::Password);
    b.BWachtwoord->setGeometry(26, 256, 250, 21);
    // BBeveiligClick opens the field once the box above it is ticked.
    b.BWachtwoord->setEnabled(false);

    b.BackUpStart =
        Stijl::MaakKnop(p, QStringLiteral("BackUpStart"), QStringLiteral("Maak back-up"), 695, 430, 150, 25);
    b.BackUpStart->setIcon(p->style()->standardIcon(QStyle::SP_MediaPlay));
    return b;
}
