/*
 * Ties the controls of the backup page to the selection tree and the set files. Opening a set
 * fills the tree first and the controls after it; saving takes the tree and the result of Opties.
 * The option rules run as a chain from BackUpLocatieClick through ComprimerenClick to
 * BBeveiligClick, with SnelleModusClick called beside it. They hang on clicks, so code that sets
 * the controls itself must start the chain afterwards. m_stilOpslaan mutes the messages of a save,
 * while m_setBetrouwbaar and m_automatisch decide whether the automatic save may write.
 */
#include "TBackUpPagina.h"

#include "BackUpSetBestand.h"
#include "SelectieBoom.h"
#include "TCheckBoomModel.h"
#include "TNieuweSet.h"
#include "TOpenSet.h"

#include "common/Berichten.h"
#include "common/KVQVars.h"
#include "common/TInstellingen.h"
#include "platform/Bestanden.h"
#include "ui/TKiesDirectory.h"
#include "ui/TRadioGroep.h"
#include "ui/Zandloper.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSlider>
#include <QTreeView>

namespace {

const QString kNietOpgeslagen = QStringLiteral("De back-up set kon momenteel niet worden opgeslagen.");

} // namespace

TBackUpPagina::TBackUpPagina(const TBackUpBediening& bediening, TKiesDirectory* kiesDirectory,
                             bool& stilOpslaan, QObject* ouder)
    : QObject(ouder), m_b(bediening), m_kiesDirectory(kiesDirectory), m_stilOpslaan(stilOpslaan)
{
    m_model = new TCheckBoomModel(m_boom, this);
    m_model->ZetIcoonBron([this](const TCheckKnoop* k) { return m_iconen.Icoon(k); });
    // A set name is shown literally; by default a QLabel would render a name that looks like
    // markup as rich text.
    m_b.BackUpSet->setTextFormat(Qt::PlainText);
    m_b.BackUpBoom->setModel(m_model);
    // Spares the view from measuring each row, which counts in folders with thousands of entries.
    m_b.BackUpBoom->setUniformRowHeights(true);

    connect(m_b.BackUpBoom, &QTreeView::expanded, this, &TBackUpPagina::BackUpBoomExpanding);
    connect(m_b.BackUpBoom, &QTreeView::collapsed, this, &TBackUpPagina::BackUpBoomCollapsing);
    connect(m_b.VerversBackUpBoom, &QPushButton::clicked, this, &TBackUpPagina::VulSchijvenBoom);
    connect(m_b.BackUpNieuw, &QPushButton::clicked, this, &TBackUpPagina::BackUpNieuwClick);
    // The lambda drops the bool that clicked carries, so the name stays empty and the dialog is
    // shown.
    connect(m_b.BackUpOpen, &QPushButton::clicked, this, [this] { BackUpOpenClick(); });
    connect(m_b.BackUpSave, &QPushButton::clicked, this, [this] { BackUpSaveClick(); });
    connect(m_b.BackUpDelete, &QPushButton::clicked, this, &TBackUpPagina::BackUpDeleteClick);
    // Qt emits clicked for user actions and not for setChecked, so filling in a set's options does
    // not set off these handlers.
    connect(m_b.BackupAutoSave, &QCheckBox::clicked, this, &TBackUpPagina::BackupAutoSaveClick);
    connect(m_b.BackUpLocatie->Groep(), &QButtonGroup::idClicked, this, &TBackUpPagina::BackUpLocatieClick);
    connect(m_b.Comprimeren, &QCheckBox::clicked, this, &TBackUpPagina::ComprimerenClick);
    connect(m_b.SnelleModus, &QCheckBox::clicked, this, &TBackUpPagina::SnelleModusClick);
    connect(m_b.BBeveilig, &QCheckBox::clicked, this, &TBackUpPagina::BBeveiligClick);
    if (auto* knop = m_b.BackUpPlaats->findChild<QAction*>(QStringLiteral("BackUpPlaatsButton")))
        connect(knop, &QAction::triggered, this, &TBackUpPagina::BackUpPlaatsButtonClick);
    // Comes last because it expands the root, for which the view must already have its model.
    VulSchijvenBoom();
}

TBackUpPagina::~TBackUpPagina() = default;

TSetOpties TBackUpPagina::Opties() const
{
    // Disabled controls are read as well, so the kind of quick mode is passed on even while quick
    // mode is off.
    TSetOpties o;
    o.plaats = m_b.BackUpPlaats->text();
    o.locatie = m_b.BackUpLocatie->ItemIndex();
    o.comprimeren = m_b.Comprimeren->isChecked();
    o.niveau = m_b.CompressieNiveau->value();
    o.snelleModus = m_b.SnelleModus->isChecked();
    o.snelleModusSoort = m_b.SnelleModusSoort->ItemIndex();
    o.verwijderRest = m_b.VerwijderRest->isChecked();
    o.beveilig = m_b.BBeveilig->isChecked();
    o.wachtwoord = m_b.BWachtwoord->text();
    return o;
}

// Sets values only. Which controls are enabled or visible is settled by BackUpLocatieClick, which
// has to follow, as it does in BackUpOpenClick.
void TBackUpPagina::ZetOpties(const TSetOpties& o)
{
    m_b.BackUpPlaats->setText(o.plaats);
    m_b.BackUpLocatie->ZetItemIndex(o.locatie);
    m_b.Comprimeren->setChecked(o.comprimeren);
    m_b.CompressieNiveau->setValue(o.niveau);
    m_b.SnelleModus->setChecked(o.snelleModus);
    m_b.SnelleModusSoort->ZetItemIndex(o.snelleModusSoort);
    m_b.VerwijderRest->setChecked(o.verwijderRest);
    m_b.BBeveilig->setChecked(o.beveilig);
    m_b.BWachtwoord->setText(o.wachtwoord);
}

// Also serves the refresh button. The nodes are built anew, so what was checked or opened before
// is not carried over.
void TBackUpPagina::VulSchijvenBoom()
{
    Zandloper z(ToonZandloper);
    SelectieBoom::VulSchijvenBoom(m_boom);
    m_b.BackUpBoom->expand(m_model->Index(m_boom.Wortel(0)));
}

void TBackUpPagina::BackUpBoomExpanding(const QModelIndex& index)
{
    TCheckKnoop* k = m_model->Knoop(index);
    if (!k || !k->Ouder())
        return;
    // Only the first expansion reads the disk; opening the node again shows the same listing until
    // the tree is rebuilt.
    if (!k->Geladen()) {
        Zandloper z(ToonZandloper);
        SelectieBoom::LaadKnoop(m_boom, k);
    }
    // A folder emptied since its placeholder was made has no children now and keeps the closed
    // icon.
    k->Open = k->AantalKinderen() > 0;
    m_model->IcoonGewijzigd(k);
}

void TBackUpPagina::BackUpBoomCollapsing(const QModelIndex& index)
{
    TCheckKnoop* k = m_model->Knoop(index);
    if (!k)
        return;
    if (!k->Ouder()) {
        // The root stays open.
        m_b.BackUpBoom->expand(index);
        return;
    }
    k->Open = false;
    m_model->IcoonGewijzigd(k);
}

// An empty name means that no set is chosen. Switching off the save button also stops
// AutomatischOpslaan, which tests that button.
void TBackUpPagina::setGekozen(const QString& naam)
{
    m_b.BackUpSet->setText(naam);
    m_b.BackUpSave->setEnabled(!naam.isEmpty());
    m_b.BackUpDelete->setEnabled(!naam.isEmpty());
}

void TBackUpPagina::focusLocatie()
{
    m_b.BackUpLocatie->setFocus();
    // Moves the focus on from the group to its checked button, if there is one.
    if (QAbstractButton* b = m_b.BackUpLocatie->Groep()->checkedButton())
        b->setFocus();
}

void TBackUpPagina::BackUpNieuwClick()
{
    TNieuweSet dialoog(m_b.venster);
    if (dialoog.Toon() == QDialog::Accepted) {
        setGekozen(dialoog.BackUpNaam->text());
        // A new name has no file that the automatic save could spoil.
        m_setBetrouwbaar = true;
        // Keeps BackUpSaveClick from showing its own message and moving the focus; the outcome is
        // reported here instead.
        m_stilOpslaan = true;
        const bool gelukt = BackUpSaveClick();
        m_stilOpslaan = false;
        // Otherwise the set would look made while no file exists.
        if (!gelukt)
            ToonWaarschuwing(kNietOpgeslagen);
    }
    focusLocatie();
}

// Opened nodes of a read set are shown open, as reading expanded them.
void TBackUpPagina::toonGelezenSelectie(const TCheckKnoop* knoop)
{
    for (int i = 0; i < knoop->AantalKinderen(); ++i) {
        TCheckKnoop* kind = knoop->Kind(i);
        // Only partly checked nodes are opened, since a node that is wholly on or off already
        // shows the state of what lies below it. The expanding also runs BackUpBoomExpanding,
        // which sets the open icon.
        if (kind->Staat() == CheckStaat::Deels) {
            m_b.BackUpBoom->expand(m_model->Index(kind));
            toonGelezenSelectie(kind);
        }
    }
}

bool TBackUpPagina::BackUpOpenClick(const QString& teOpenenSet)
{
    QString naam;
    const bool automatisch = !teOpenenSet.isEmpty();
    if (automatisch) {
        naam = teOpenenSet;
    } else {
        TOpenSet dialoog(m_b.venster);
        if (dialoog.Toon() == QDialog::Accepted)
            naam = dialoog.GekozenSet();
    }
    bool gelezen = false;
    if (!naam.isEmpty()) {
        // Set before the reading, so after a failure the page still names the set and it can be
        // deleted or saved by hand; m_setBetrouwbaar then holds back the automatic save.
        setGekozen(naam);
        Zandloper z(true);
        TSetOpties opties = Opties();
        gelezen = BackUpSetBestand::LeesSet(naam, m_boom, opties, m_b.BackUpLocatie->ItemIngeschakeld(1)) ==
                  BackUpSetBestand::LeesUitslag::Gelukt;
        // Needed after a failure too, because LeesSet rebuilds the tree in either case.
        m_b.BackUpBoom->expand(m_model->Index(m_boom.Wortel(0)));
        if (gelezen) {
            ZetOpties(opties);
            toonGelezenSelectie(m_boom.Wortel(0));
        }
        m_setBetrouwbaar = gelezen;
    }
    // Also runs after a cancelled dialog. After a successful read it can overrule options from the
    // set: location 1 forces compression at the highest level, whatever was read.
    BackUpLocatieClick();
    focusLocatie();
    // The start waits until the option rules have been applied, since the run works with what the
    // page holds.
    if (gelezen && automatisch)
        StartAutomatisch();
    return gelezen;
}

void TBackUpPagina::StartAutomatisch()
{
    if (!m_startBackUp)
        return;
    // The flag covers just this call, so m_startBackUp must not return while the run still relies
    // on Automatisch().
    m_automatisch = true;
    m_startBackUp();
    m_automatisch = false;
}

bool TBackUpPagina::BackUpSaveClick()
{
    bool gelukt = false;
    {
        // The inner block ends z before a message box can appear.
        Zandloper z(true);
        gelukt = BackUpSetBestand::SchrijfSet(m_b.BackUpSet->text(), Opties(), m_boom);
    }
    if (gelukt)
        m_setBetrouwbaar = true;
    if (m_stilOpslaan)
        return gelukt;
    if (gelukt)
        ToonInformatie(QStringLiteral("De back-up set is opgeslagen."));
    else
        ToonWaarschuwing(kNietOpgeslagen);
    focusLocatie();
    return gelukt;
}

void TBackUpPagina::AutomatischOpslaan()
{
    // Never in an unattended run: nothing was edited, and drives that are absent now would drop
    // out of the file.
    if (!m_b.BackUpSave->isEnabled() || !AutoOpslaan || m_automatisch || !m_setBetrouwbaar)
        return;
    m_stilOpslaan = true;
    BackUpSaveClick();
    m_stilOpslaan = false;
}

void TBackUpPagina::BackUpDeleteClick()
{
    const QString bestand = BackUpSetBestand::SetBestand(m_b.BackUpSet->text());
    // The name is tested separately because an empty one still yields a path, ending in just
    // ".KVQBckSet".
    if (m_b.BackUpSet->text().isEmpty() || !Platform::BestandBestaat(bestand)) {
        ToonInformatie(QStringLiteral(
            "U heeft geen (bestaande) back-up set opgegeven, er valt dus niets te verwijderen."));
    } else if (ToonBevestiging(QStringLiteral("Wilt u deze back-up set echt verwijderen?")) == kAntwoordJa) {
        if (Platform::VerwijderBestand(bestand)) {
            // Only the name and its buttons are reset; the selection and options stay and can be
            // saved under a new name.
            setGekozen(QString());
            m_setBetrouwbaar = false;
        } else {
            ToonWaarschuwing(QStringLiteral(
                "Deze back-up set kon momenteel niet verwijderd worden, probeer het later nog eens."));
        }
    }
    focusLocatie();
}

void TBackUpPagina::BackupAutoSaveClick()
{
    const bool aan = m_b.BackupAutoSave->isChecked();
    if (aan == AutoOpslaan)
        return;
    AutoOpslaan = aan;
    // Stored at the click itself, so the choice does not depend on how the program ends.
    TInstellingen().SchrijfBool(kSectieBackUp, QStringLiteral("AutoSave"), aan);
}

void TBackUpPagina::BackUpLocatieClick()
{
    // Location 1 dictates its options, and hiding the panel keeps the user from changing
    // compression. Going back to location 0 frees the controls but does not bring back their
    // earlier values.
    if (m_b.BackUpLocatie->ItemIndex() == 1) {
        m_b.BLokaalPanel->hide();
        m_b.Comprimeren->setChecked(true);
        m_b.CompressieNiveau->setValue(m_b.CompressieNiveau->maximum());
        m_b.SnelleModusSoort->ZetItemIndex(1);
        m_b.VerwijderRest->setChecked(true);
        m_b.VerwijderRest->setEnabled(false);
    } else {
        m_b.BLokaalPanel->show();
        m_b.VerwijderRest->setEnabled(true);
    }
    ComprimerenClick();
    SnelleModusClick();
}

void TBackUpPagina::ComprimerenClick()
{
    const bool aan = m_b.Comprimeren->isChecked();
    // Password protection depends on compression. Clearing the box here makes the closing call to
    // BBeveiligClick empty the password as well.
    if (!aan)
        m_b.BBeveilig->setChecked(false);
    m_b.CompressieNiveau->setEnabled(aan);
    m_b.BBeveilig->setEnabled(aan);
    BBeveiligClick();
}

void TBackUpPagina::SnelleModusClick()
{
    // For location 1 the kind stays fixed at the item that BackUpLocatieClick chose.
    m_b.SnelleModusSoort->setEnabled(m_b.SnelleModus->isChecked() && m_b.BackUpLocatie->ItemIndex() == 0);
}

void TBackUpPagina::BBeveiligClick()
{
    const bool aan = m_b.BBeveilig->isChecked();
    m_b.BWachtwoord->setEnabled(aan);
    // Wiped and not merely disabled, so that Opties does not pick up a leftover password.
    if (!aan)
        m_b.BWachtwoord->clear();
}

void TBackUpPagina::BackUpPlaatsButtonClick()
{
    const QString map = m_kiesDirectory->KiesMap(m_b.BackUpPlaats->text());
    // An empty answer leaves the present folder as it was.
    if (!map.isEmpty())
        m_b.BackUpPlaats->setText(map);
    m_b.BackUpPlaats->setFocus();
}
