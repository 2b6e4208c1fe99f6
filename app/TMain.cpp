/*
 * Builds the main window and moves it between the option pages, a busy panel during a run, and
 * that same panel with the "Menu" button afterwards. The constructor makes the controls first,
 * then the run controllers, then the pages that need them; work that may show messages waits for
 * EerstePaint. ToonBezigPanel disables TerugKnop and RunKlaar enables it again, and that state is
 * what the rest of the window reads as "a run is busy". The runs reach the window through its two
 * private interfaces, and the tag on MenuKnop remembers which page to return to.
 */
#include "TMain.h"

#include "Opstart.h"
#include "TModules.h"

#include "automation/TOndSnelkoppeling.h"
#include "automation/TTaakPlanner.h"
#include "backup/TBackUpBesturing.h"
#include "backup/TBackUpPanel.h"
#include "common/AlgemeneFuncties.h"
#include "common/DocumentOpener.h"
#include "common/KVQVars.h"
#include "common/TInstellingen.h"
#include "mail/TEMailGegevens.h"
#include "platform/Bestanden.h"
#include "platform/Omgeving.h"
#include "platform/Stations.h"
#include "platform/zip/TZipComponent.h"
#include "remote/TFTPGegevens.h"
#include "restore/TRestoreBesturing.h"
#include "restore/TRestorePagina.h"
#include "restore/TRestorePanel.h"
#include "restore/TerugzetSporen.h"
#include "run/RunOpstart.h"
#include "run/RunVanSet.h"
#include "sets/BackUpSetBestand.h"
#include "sets/TBackUpPagina.h"
#include "ui/Stijl.h"
#include "ui/TKiesDirectory.h"
#include "ui/TRadioGroep.h"
#include "ui/TToonBericht.h"
#include "ui/ToetsFilter.h"

#include <QAbstractButton>
#include <QApplication>
#include <QButtonGroup>
#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QFile>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QStyle>
#include <QTabWidget>
#include <QTimer>

#include <sys/stat.h>
#include <unistd.h>

namespace {

// The page area takes the size of the busy panel, since one replaces the other; the status bar is
// added below it.
constexpr int kBreedte = TBezigPanel::kBreedte;
constexpr int kPaginaHoogte = TBezigPanel::kHoogte;
constexpr int kHoogte = kPaginaHoogte + Stijl::kStatusHoogte;

} // namespace

TMain::TMain(TModules& modules, const QString& teOpenenSet, QWidget* ouder)
    : QWidget(ouder), m_modules(modules), m_teOpenenSet(teOpenenSet)
{
    setObjectName(QStringLiteral("Main"));
    setWindowTitle(QStringLiteral("KVQ Back-up"));
    // CustomizeWindowHint turns off the default title bar buttons, so the wanted ones are named
    // one by one. There is no maximise button, which fits the fixed size.
    setWindowFlags(Qt::Window | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowMinimizeButtonHint |
                   Qt::WindowCloseButtonHint | Qt::WindowTitleHint | Qt::CustomizeWindowHint);
    setFont(Stijl::Lettertype());
    Stijl::ZetAchtergrond(this);
    setFixedSize(kBreedte, kHoogte);

    OptiePanel = new QTabWidget(this);
    OptiePanel->setObjectName(QStringLiteral("OptiePanel"));
    OptiePanel->setGeometry(0, 0, kBreedte, kPaginaHoogte);
    OptiePanel->setIconSize(QSize(18, 18));
    OptiePanel->setStyleSheet(QStringLiteral("QTabBar::tab { width: 177px; height: 35px; padding: 0px; }"));
    BackUpTab = new QWidget;
    BackUpTab->setObjectName(QStringLiteral("BackUpTab"));
    RestoreTab = new QWidget;
    RestoreTab->setObjectName(QStringLiteral("RestoreTab"));
    Informatie = new QWidget;
    Informatie->setObjectName(QStringLiteral("Informatie"));
    OptiePanel->addTab(BackUpTab, style()->standardIcon(QStyle::SP_DialogSaveButton),
                       QStringLiteral("Back-up maken"));
    OptiePanel->addTab(RestoreTab, style()->standardIcon(QStyle::SP_BrowserReload),
                       QStringLiteral("Back-up terugzetten"));
    OptiePanel->addTab(Informatie, style()->standardIcon(QStyle::SP_MessageBoxInformation),
                       QStringLiteral("Informatie / Instellingen"));
    for (QWidget* pagina : {BackUpTab, RestoreTab, Informatie})
        Stijl::ZetAchtergrond(pagina);
    // Here the controls come into being; the TBackUpPagina that works on them is made at the end
    // of the constructor, once MaakHoofdvenster has prepared the paths and the settings.
    TBackUpBediening b = TBackUpPagina::Bouw(BackUpTab);
    bouwInformatiePagina();
    BBezigPanel = new TBackUpPanel(this);
    RBezigPanel = new TRestorePanel(this);
    // Both stop buttons lead to one handler, which finds out from the panel on show which run is
    // meant.
    for (TBezigPanel* panel :
         {static_cast<TBezigPanel*>(BBezigPanel), static_cast<TBezigPanel*>(RBezigPanel)})
        connect(panel->StopKnop(), &QPushButton::clicked, this, &TMain::StopKnopClick);

    QFrame* status = Stijl::MaakStatusBalk(this, QStringLiteral("StatusPanel"));
    status->setGeometry(0, kPaginaHoogte, kBreedte, Stijl::kStatusHoogte);
    TerugKnop = Stijl::MaakKnop(status, QStringLiteral("TerugKnop"), QStringLiteral("Einde"), kBreedte - 82,
                                2, 80, 21);
    TerugKnop->setIcon(style()->standardIcon(QStyle::SP_DialogCloseButton));
    MenuKnop = Stijl::MaakKnop(status, QStringLiteral("MenuKnop"), QStringLiteral("Menu"), kBreedte - 163, 2,
                               80, 21);
    MenuKnop->setIcon(style()->standardIcon(QStyle::SP_ArrowBack));
    // Stays hidden until RunKlaar or RestoreGeweigerd has given it a tag to go back to.
    MenuKnop->hide();

    connect(TerugKnop, &QPushButton::clicked, this, &TMain::TerugKnopClick);
    connect(MenuKnop, &QPushButton::clicked, this, &TMain::MenuKnopClick);
    connect(OptiePanel, &QTabWidget::currentChanged, this, &TMain::OptiePanelChange);
    connect(InfoKnop, &QPushButton::clicked, this, &TMain::InfoKnopClick);
    connect(FTPGegevensKnop, &QPushButton::clicked, this, &TMain::FTPGegevensKnopClick);
    connect(EMailInstKnop, &QPushButton::clicked, this, &TMain::EMailInstKnopClick);
    connect(SnelkoppelingKnop, &QPushButton::clicked, this, &TMain::SnelkoppelingKnopClick);
    connect(TaakPlannerKnop, &QPushButton::clicked, this, &TMain::TaakPlannerKnopClick);
    // Only a choice of the user is written, not what the window shows of the settings.
    connect(Versleuteling, &QComboBox::activated, this, &TMain::VersleutelingChange);
    new TToetsVoorvertoning(this, [this](int toets) { return FormKeyUp(toets); });

    m_toonBericht = new TToonBericht(this);
    ZetBerichtDoel(m_toonBericht);
    m_kiesDirectory = new TKiesDirectory(this);
    // The conversion of *this to the run's interface works inside this class alone, as the
    // inheritance is private. Other code therefore cannot use the window in that role.
    m_backUp = new TBackUpBesturing(*this, m_modules, this);
    m_restore = new TRestoreBesturing(*this, m_modules, this);
    // The page takes the controller's BackUp() as an argument, so m_restore has to exist before
    // it.
    m_restorePagina = new TRestorePagina(RestoreTab, m_restore->BackUp(), m_kiesDirectory, m_modules);
    connect(m_restorePagina->RestoreStart, &QPushButton::clicked, m_restore,
            &TRestoreBesturing::RestoreStartClick);
    connect(m_restorePagina->RControleer, &QPushButton::clicked, m_restore,
            &TRestoreBesturing::ControleerClick);
    MaakHoofdvenster();

    // Filling the tree with the drives is the last step of creating the window.
    b.venster = this;
    m_backUpPagina = new TBackUpPagina(b, m_kiesDirectory, m_stilOpslaan, this);
    // The callback of the page and the button below end in the same BackUpStartClick, so either
    // way the set is saved before the run starts.
    m_backUpPagina->ZetStartBackUp([this] { BackUpStartClick(); });
    connect(b.BackUpStart, &QPushButton::clicked, this, &TMain::BackUpStartClick);
}

// QWidget deletes the children that are left after the members of TMain are already gone. An
// object that still reaches into the window therefore has to be deleted here and not left to its
// parent.
TMain::~TMain()
{
    // The run reports to the busy panel and the page works on the controls: both go first.
    delete m_backUp;
    m_backUp = nullptr;
    delete m_restore;
    m_restore = nullptr;
    delete m_backUpPagina;
    m_backUpPagina = nullptr;
}

void TMain::bouwInformatiePagina()
{
    QWidget* p = Informatie;
    QLabel* naam =
        Stijl::MaakLabel(p, QStringLiteral("KVQ Back-up"), 24, 16, 400, 36, QStringLiteral("ProgrammaNaam"));
    QFont groot = naam->font();
    groot.setPixelSize(26);
    groot.setBold(true);
    naam->setFont(groot);
    VersieLabel = Stijl::MaakLabel(p, QString(), 24, 56, 300, 16, QStringLiteral("VersieLabel"));
    CopyrightLabel = Stijl::MaakLabel(p, QString(), 24, 74, 500, 16, QStringLiteral("CopyrightLabel"));
    InfoKnop = Stijl::MaakKnop(p, QStringLiteral("InfoKnop"), QStringLiteral("Informatie over KVQ Back-up"),
                               24, 100, 220, 25);
    InfoKnop->setIcon(style()->standardIcon(QStyle::SP_FileDialogInfoView));

    QGroupBox* ftp = Stijl::MaakGroep(p, QStringLiteral("Back-up op de FTP server van KVQ Halvik B.V."), 16,
                                      140, 520, 280);
    auto* uitleg = new QLabel(
        QStringLiteral(
            "KVQ Halvik B.V. biedt u de mogelijkheid om uw back-up op te slaan op haar FTP server, buiten "
            "uw eigen kantoor. Zo blijft uw werk bewaard, ook na brand, diefstal of een defecte schijf. "
            "De bestanden worden gecomprimeerd en, als u dat wilt, met een wachtwoord beveiligd "
            "verstuurd.\n\nVoor deze dienst heeft u een inlognaam en wachtwoord van KVQ Halvik B.V. "
            "nodig. Neem daarvoor contact met ons op:\n\nKVQ Halvik B.V.\nTelefoon: 0800 - 0580\n"
            "E-mail: backup@kvqhalvik.nl"),
        ftp);
    uitleg->setObjectName(QStringLiteral("FTPUitleg"));
    uitleg->setWordWrap(true);
    uitleg->setAlignment(Qt::AlignTop | Qt::AlignLeft);
    uitleg->setGeometry(12, 22, 496, 206);
    FTPGegevensKnop = Stijl::MaakKnop(ftp, QStringLiteral("FTPGegevensKnop"),
                                      QStringLiteral("Inloggegevens FTP server"), 12, 240, 200, 27);

    QGroupBox* auto_ =
        Stijl::MaakGroep(p, QStringLiteral("Instellingen automatische back-up"), 552, 140, 290, 280);
    SnelkoppelingKnop = Stijl::MaakKnop(auto_, QStringLiteral("SnelkoppelingKnop"),
                                        QStringLiteral("Snelkoppeling maken"), 20, 30, 250, 40);
    TaakPlannerKnop = Stijl::MaakKnop(auto_, QStringLiteral("TaakPlannerKnop"),
                                      QStringLiteral("Back-up plannen"), 20, 80, 250, 40);
    EMailInstKnop = Stijl::MaakKnop(auto_, QStringLiteral("EMailInstKnop"),
                                    QStringLiteral("E-mail versturen\nna back-up"), 20, 130, 250, 40);
    SnelkoppelingKnop->setIcon(style()->standardIcon(QStyle::SP_DesktopIcon));
    TaakPlannerKnop->setIcon(style()->standardIcon(QStyle::SP_FileDialogDetailedView));
    EMailInstKnop->setIcon(style()->standardIcon(QStyle::SP_DriveNetIcon));

    Stijl::MaakLabel(p, QStringLiteral("Versleuteling van de archieven:"), 16, 436, 190, 20,
                     QStringLiteral("VersleutelingLabel"));
    Versleuteling = new QComboBox(p);
    Versleuteling->setObjectName(QStringLiteral("Versleuteling"));
    // The order is fixed: toonVersleuteling and VersleutelingChange take index 0 for AES-256 and
    // index 1 for the standard cipher.
    Versleuteling->addItems(
        {QStringLiteral("AES-256 (aanbevolen)"),
         QStringLiteral("Standaard (ook leesbaar voor oudere ZIP-programma's en de Windows-versie)")});
    Versleuteling->setGeometry(210, 433, 500, 25);
}

void TMain::toonVersleuteling()
{
    // Setting the index from code does not emit activated, so showing the setting never writes it
    // back.
    Versleuteling->setCurrentIndex(ArchiefVersleutelingAES() ? 0 : 1);
}

// Writes the chosen cipher to the settings, or warns when the ZIP library lacks AES or the writing
// fails. Choosing index 0 without AES support, for example, gives the warning and leaves the
// setting as it was.
void TMain::VersleutelingChange(int index)
{
    const bool aes = index == 0;
    if (aes && !TZipComponent::AESBeschikbaar())
        ToonWaarschuwing(
            QStringLiteral("De ZIP-bibliotheek op deze computer kan niet met AES-256 versleutelen; de "
                           "instelling is niet gewijzigd."));
    else if (!ZetArchiefVersleutelingAES(aes))
        ToonWaarschuwing(
            QStringLiteral("De instelling kon niet worden opgeslagen in het instellingenbestand."));
    // Reads the setting back in every case, so that a refused choice does not stay visible in the
    // list.
    toonVersleuteling();
}

// The creation steps: shared state, firewall, folders fixed and written to the settings.
void TMain::MaakHoofdvenster()
{
    // From here on a default QLocale formats numbers and dates the Dutch way, whatever the
    // language of the desktop.
    QLocale::setDefault(QLocale(QLocale::Dutch, QLocale::Netherlands));
    m_eersteKeer = true;
    m_stilOpslaan = false;
    // Without the ZIP engine the program closes at the first paint.
    if (!RunOpstart::BereidPadenVoor(m_modules.KVQProgs))
        m_fout = true;
    toonVersleuteling();
    VersieLabel->setText(QStringLiteral("Versie ") + RunOpstart::kVersie);
    CopyrightLabel->setText(QStringLiteral("Copyright \u00A9 KVQ Halvik B.V. Alle rechten voorbehouden."));
}

void TMain::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    // The zero timer leaves the work to the event loop, so that showing the window is finished
    // before a message can appear. A second show before that time may queue another call, which
    // EerstePaint turns away.
    if (m_eersteKeer)
        QTimer::singleShot(0, this, &TMain::EerstePaint);
}

// Prepares the temporary folder, heals interrupted restores, reads the FTP details and settings,
// and turns last to the set of the command line. That set comes last because opening or checking
// it builds on the earlier steps.
void TMain::EerstePaint()
{
    if (!m_eersteKeer)
        return;
    // Cleared before anything below can open a message: its event loop could let a second queued
    // call in.
    m_eersteKeer = false;
    if (!m_fout && !RunOpstart::BereidTijdelijkeMapVoor()) {
        ToonWaarschuwing(QStringLiteral("Kan geen map aanmaken voor de tijdelijke bestanden."));
        m_fout = true;
    }
    if (m_fout) {
        // The program cannot run: a set given to run is refused, and the process says so.
        if (!m_teOpenenSet.isEmpty())
            QCoreApplication::exit(1);
        // With m_fout set, closeEvent accepts the closing but leaves the temporary folder alone.
        close();
        return;
    }
    // From now on closeEvent may clear the temporary folder; a window closed before this point has
    // not prepared one.
    m_tijdelijkKlaar = true;
    // What a killed restore left in its target folders; a user's file it put back is told, unless
    // the window was started to run a set, which no question may hold up.
    const QStringList geheeld = TerugzetSporen::HeelOnderbroken().regels;
    // The healing itself has already been done at this point; the condition decides no more than
    // whether the user is told.
    if (!geheeld.isEmpty() && m_teOpenenSet.isEmpty() && !m_controle)
        ToonInformatie(geheeld.join(QLatin1Char('\n')));
    RunOpstart::LeesFTPGegevens(m_modules.KVQProgs);
    ZetFTPKeuze();
    AutoOpslaan = m_modules.KVQProgs.LeesBool(kSectieBackUp, QStringLiteral("AutoSave"), true);
    m_backUpPagina->Bediening().BackupAutoSave->setChecked(AutoOpslaan);

    // A check reads the set by itself in startControle, so the set is not opened on the backup
    // page.
    if (m_controle) {
        startControle();
        return;
    }
    if (m_teOpenenSet.isEmpty())
        return;
    // A name without a set gives a warning, and the window stays open for normal use.
    if (RunVanSet::Bestaat(m_teOpenenSet))
        m_backUpPagina->BackUpOpenClick(m_teOpenenSet);
    else
        ToonWaarschuwing(QStringLiteral("De door u opgegeven back-up set \"") + m_teOpenenSet +
                         QStringLiteral("\" bestaat niet."));
}

// Collects the choices as they are at the time of the call. The tree is passed as a pointer to the
// page's own tree, so it follows later changes and is valid no longer than the page.
TBackUpKeuze TMain::Keuze() const
{
    TBackUpKeuze k;
    k.boom = &m_backUpPagina->Boom();
    k.opties = m_backUpPagina->Opties();
    k.set = m_backUpPagina->Bediening().BackUpSet->text();
    k.onbeheerd = m_backUpPagina->Automatisch();
    return k;
}

void TMain::ZetControleBezig(bool bezig)
{
    m_backUpPagina->Bediening().BackUpStart->setEnabled(!bezig);
    // With the whole tab disabled, the choices on it cannot be changed by the user while they are
    // being checked.
    BackUpTab->setEnabled(!bezig);
}

// Qt keeps override cursors on a stack, so each call with true needs one with false; otherwise the
// wait cursor stays.
void TMain::ZetZandloper(bool aan)
{
    if (aan)
        QApplication::setOverrideCursor(Qt::WaitCursor);
    else
        QApplication::restoreOverrideCursor();
}

TBackUpPaneel& TMain::Paneel()
{
    return *BBezigPanel;
}

TRestoreKeuze TMain::RestoreKeuze() const
{
    TRestoreKeuze k;
    k.boom = &m_restorePagina->Boom();
    // Item 1 of the location group is the FTP server, the same item that ZetFTPKeuze switches on
    // and off.
    k.viaFTP = m_restorePagina->RestoreLocatie->ItemIndex() == 1;
    k.wachtwoord = m_restorePagina->RWachtwoord->text();
    k.origineel = m_restorePagina->ROrigineel->isChecked();
    k.plaatsRestore = m_restorePagina->PlaatsRestore->text();
    k.overschrijf = m_restorePagina->ROverschrijf->isChecked();
    return k;
}

void TMain::ZetRestoreControleBezig(bool bezig)
{
    m_restorePagina->RestoreStart->setEnabled(!bezig);
    RestoreTab->setEnabled(!bezig);
}

// Offers the way back after a refused restore. Tag 2 makes MenuKnopClick hide the restore panel
// and return to the restore tab; TerugKnop is left as it was.
void TMain::RestoreGeweigerd()
{
    MenuKnop->setProperty("tag", 2);
    MenuKnop->show();
}

// An earlier RestoreGeweigerd may have left MenuKnop visible, and ToonBezigPanel does not hide it.
void TMain::ToonRestorePanel()
{
    ToonBezigPanel(false);
    // The option pages stay unreachable for the whole run.
    MenuKnop->hide();
}

TRestorePaneel& TMain::RestorePaneel()
{
    return *RBezigPanel;
}

// Reads the set of the command line and hands its options to the restore controller, with an empty
// tree. An unreadable set, or one on the FTP server without login details, gives a warning and
// false, and no check starts.
bool TMain::startControle()
{
    TRunOmschrijving run;
    QString melding;
    // The set's own location counts, whether or not the server can be chosen on this computer.
    if (!RunVanSet::Lees(m_teOpenenSet, run, true, melding)) {
        ToonWaarschuwing(melding);
        return false;
    }
    // Location 1 means the FTP server; a set with another location does not need the login
    // details.
    if (run.opties.locatie == 1 && !RunOpstart::FTPKeuze()) {
        ToonWaarschuwing(
            QStringLiteral("De back-up van de set \"") + m_teOpenenSet +
            QStringLiteral("\" staat op de FTP server, maar de aanmeldgegevens voor de FTP server "
                           "zijn niet ingesteld."));
        return false;
    }
    // The worker copies the tree when it starts, so it need not outlive this call.
    TCheckBoom storeBoom;
    return m_restore->ControleerSet(m_teOpenenSet, run.opties, storeBoom);
}

void TMain::BackUpStartClick()
{
    m_backUpPagina->AutomatischOpslaan();
    m_backUp->StartBackUp();
}

// Makes the FTP location selectable on both pages when a login name and a password are present.
// With a name but no password, ftp is false: a group on item 1 goes back to item 0, and item 1 is
// disabled.
void TMain::ZetFTPKeuze()
{
    const bool ftp = !FTPLoginNaam.isEmpty() && !FTPLoginWachtwoord.isEmpty();
    for (TRadioGroep* g : {m_backUpPagina->Bediening().BackUpLocatie, m_restorePagina->RestoreLocatie}) {
        // Moves the choice away before the item is disabled, so that no group is left on a
        // location that cannot be chosen.
        if (!ftp && g->ItemIndex() == 1)
            g->ZetItemIndex(0);
        g->ZetItemIngeschakeld(1, ftp);
    }
    // The handlers are called directly, so that both pages also adapt their other controls to the
    // location.
    if (!ftp) {
        m_backUpPagina->BackUpLocatieClick();
        m_restorePagina->RestoreLocatieClick();
    }
}

// Puts the window in its busy state. Disabling TerugKnop is more than looks: RunBezig, closeEvent
// and the F5 key all test it.
void TMain::ToonBezigPanel(bool backup)
{
    TerugKnop->setEnabled(false);
    OptiePanel->hide();
    TBezigPanel* panel = backup ? static_cast<TBezigPanel*>(BBezigPanel) : RBezigPanel;
    // The previous RunKlaar or StopKnopClick left this button disabled.
    panel->StopKnop()->setEnabled(true);
    panel->show();
}

// Ends the busy state, while the panel stays on show until MenuKnopClick hides it.
void TMain::RunKlaar(int tag)
{
    // A stop question that is still open sees the disabled button after its answer and then does
    // nothing.
    BBezigPanel->StopKnop()->setEnabled(false);
    RBezigPanel->StopKnop()->setEnabled(false);
    // After a signal the program also ends. A backup's own non-zero status goes first; otherwise
    // it is 128 plus the signal number, so SIGTERM (15) gives 143 and SIGINT (2) gives 130.
    if (m_signaal) {
        // The run's own end (report, mail, a run without a display its exit) comes first.
        const int status = tag == 1 && m_backUp->EindStatus() != 0 ? m_backUp->EindStatus() : 128 + m_signaal;
        QTimer::singleShot(0, qApp, [status] { QCoreApplication::exit(status); });
    }
    TerugKnop->setEnabled(true);
    MenuKnop->setProperty("tag", tag);
    MenuKnop->show();
}

bool TMain::RunBezig() const
{
    return !TerugKnop->isEnabled();
}

void TMain::TerugKnopClick()
{
    close();
}

void TMain::MenuKnopClick()
{
    MenuKnop->hide();
    OptiePanel->show();
    // The tag comes from RunKlaar or RestoreGeweigerd: 1 leads back to the backup page, 2 to the
    // restore page.
    const int tag = MenuKnop->property("tag").toInt();
    if (tag == 1) {
        BBezigPanel->hide();
        OptiePanel->setCurrentWidget(BackUpTab);
        TRadioGroep* locatie = m_backUpPagina->Bediening().BackUpLocatie;
        locatie->setFocus();
        // The focus goes on to the chosen radio button, so that the arrow keys work at once; with
        // nothing chosen it stays with the group.
        if (QAbstractButton* b = locatie->Groep()->checkedButton())
            b->setFocus();
    } else if (tag == 2) {
        RBezigPanel->hide();
        OptiePanel->setCurrentWidget(RestoreTab);
        m_restorePagina->FocusLocatie();
    }
}

// Also runs when MenuKnopClick switches to another page. Comparing widgets instead of numbers
// keeps it right if the order of the tabs changes.
void TMain::OptiePanelChange(int index)
{
    if (OptiePanel->widget(index) == RestoreTab)
        m_restorePagina->PaginaActief();
    else if (OptiePanel->widget(index) == Informatie)
        toonVersleuteling();
}

void TMain::InfoKnopClick()
{
    // A button that silently does nothing leaves the user guessing; say what is missing instead.
    const QString handleiding = PrgPad + QStringLiteral("\\Handleiding.pdf");
    // Paths inside the program are written with backslashes, hence the separator above; NaarNatief
    // turns them into the form shown to the user.
    if (!Platform::BestandBestaat(handleiding)) {
        ToonInformatie(
            QStringLiteral("De handleiding (Handleiding.pdf) is niet gevonden in de programmamap (") +
            Platform::NaarNatief(PrgPad) +
            QStringLiteral("). Installeer het programma opnieuw of vraag de handleiding op bij KVQ "
                           "Halvik B.V."));
        return;
    }
    // Zero means that the document was opened; any other result leads to the message with its
    // location.
    if (DocumentOpener()(handleiding) != 0)
        ToonInformatie(QStringLiteral("De handleiding kon niet worden geopend: er is op deze computer geen "
                                      "programma ingesteld dat PDF-bestanden opent. Het bestand staat in ") +
                       Platform::NaarNatief(handleiding) + QStringLiteral("."));
}

void TMain::FTPGegevensKnopClick()
{
    if (TFTPGegevens::Toon(this, m_modules))
        ZetFTPKeuze();
}

void TMain::EMailInstKnopClick()
{
    TEMailGegevens::Toon(this);
}

void TMain::SnelkoppelingKnopClick()
{
    TOndSnelkoppeling::Toon(this);
}

void TMain::TaakPlannerKnopClick()
{
    TTaakPlanner::Toon(this);
}

// F6 stops the run on show and F5 closes the window; true tells the caller that the key was used.
// During a run F5 does nothing, because TerugKnop is disabled then.
bool TMain::FormKeyUp(int toets)
{
    if (toets == Qt::Key_F6) {
        for (TBezigPanel* panel :
             {static_cast<TBezigPanel*>(BBezigPanel), static_cast<TBezigPanel*>(RBezigPanel)}) {
            // A panel that still shows the results has a disabled stop button, so F6 has no effect
            // there.
            if (!panel->isHidden() && panel->StopKnop()->isEnabled()) {
                StopKnopClick();
                return true;
            }
        }
    }
    if (toets == Qt::Key_F5 && TerugKnop->isEnabled() && TerugKnop->isVisible()) {
        TerugKnopClick();
        return true;
    }
    return false;
}

void TMain::StopKnopClick()
{
    // isHidden looks at the panel's own state, so the choice is also right while the window itself
    // is not on screen.
    const bool backup = !BBezigPanel->isHidden();
    TBezigPanel* panel = backup ? static_cast<TBezigPanel*>(BBezigPanel) : RBezigPanel;
    // Also catches a call after the run has ended or while it is already stopping.
    if (!panel->StopKnop()->isEnabled())
        return;
    QString vraag;
    if (backup)
        vraag = QStringLiteral("Weet u zeker dat u het maken van de back-up wilt stoppen? Het bestand dat nu "
                               "wordt opgeslagen, wordt niet afgemaakt.");
    else if (m_restore->RunData().Controle)
        vraag = QStringLiteral("Weet u zeker dat u het controleren van de back-up wilt stoppen?");
    else
        vraag = QStringLiteral("Weet u zeker dat u het terugzetten wilt stoppen? Het bestand dat nu wordt "
                               "teruggezet, wordt niet afgemaakt.");
    const int antwoord = ToonBevestiging(vraag);
    // The run may have ended while the question was open: stopping is then nothing.
    if (antwoord != kAntwoordJa || !panel->StopKnop()->isEnabled())
        return;
    // Disabled before the stop request, so that a second click or F6 cannot ask the question again
    // while the run winds down.
    panel->StopKnop()->setEnabled(false);
    if (backup)
        m_backUp->Stop();
    else
        m_restore->Stop();
}

// Ends the program after a signal. With a worker busy it stores the signal and asks for a stop,
// and RunKlaar does the exit later; without one it exits here, with 143 for SIGTERM.
void TMain::Beeindig(int signaal)
{
    if (m_backUp->Werker() || m_restore->Werker()) {
        // Stored before the stop requests, so that RunKlaar finds it however soon the run ends.
        m_signaal = signaal;
        // This also makes a "yes" to a stop question that is still open come to nothing.
        BBezigPanel->StopKnop()->setEnabled(false);
        RBezigPanel->StopKnop()->setEnabled(false);
        m_backUp->Stop();
        m_restore->Stop();
        return;
    }
    QCoreApplication::exit(128 + signaal);
}

// Refuses to close while a run is busy, whichever way the request came: title bar, "Einde" or
// Sluit. The controllers are asked as well, because TerugKnop is not disabled until
// ToonBezigPanel.
void TMain::closeEvent(QCloseEvent* event)
{
    if (!TerugKnop->isEnabled() || TerugKnop->isHidden() || m_backUp->Bezig() || m_restore->Bezig()) {
        event->ignore();
        return;
    }
    // Clears the temporary folder just when EerstePaint has prepared it and the start did not
    // fail.
    if (!m_fout && m_tijdelijkKlaar)
        RunOpstart::RuimTijdelijkeMapOp();
    event->accept();
}
