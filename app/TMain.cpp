#include "TMain.h"

#include "Opstart.h"
#include "Stijl.h"
#include "TKiesDirectory.h"
#include "TModules.h"
#include "TRadioGroep.h"
#include "TToonBericht.h"
#include "ToetsFilter.h"

#include "backup/BackUpRapport.h"
#include "backup/BackUpStart.h"
#include "backup/TBackUpThread.h"
#include "backup/TFTPStart.h"
#include "backup/TFTPStartStappen.h"
#include "sets/SelectieBoom.h"
#include "sets/TBackUpPagina.h"
#include "store/BackUpIndex.h"

#include "common/AlgemeneFuncties.h"
#include "common/KVQVars.h"
#include "mail/TEMailGegevens.h"
#include "platform/Bestanden.h"
#include "platform/Omgeving.h"
#include "platform/Stations.h"
#include "platform/zip/TZipComponent.h"
#include "remote/TFTPGegevens.h"

#include <QApplication>
#include <QCheckBox>
#include <QCloseEvent>
#include <QFile>
#include <QFontDatabase>
#include <QFrame>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QSlider>
#include <QStyle>
#include <QTabWidget>
#include <QTimer>
#include <QTreeView>

#include <cstdio>

#include <sys/stat.h>
#include <unistd.h>

namespace {

constexpr int kBreedte = 857;
constexpr int kHoogte = 535;
constexpr int kPaginaHoogte = 510;
const QString kVersie = QStringLiteral("3.05");
const QString kOnbekend = QStringLiteral("< Onbekend >");

QLabel* label(QWidget* ouder, const QString& tekst, int x, int y, int b, int h,
              const QString& naam = QString())
{
    auto* l = new QLabel(tekst, ouder);
    if (!naam.isEmpty())
        l->setObjectName(naam);
    l->setGeometry(x, y, b, h);
    return l;
}

QCheckBox* vinkje(QWidget* ouder, const QString& naam, const QString& tekst, int x, int y, int b, bool aan)
{
    auto* c = new QCheckBox(tekst, ouder);
    c->setObjectName(naam);
    c->setGeometry(x, y, b, 19);
    c->setChecked(aan);
    return c;
}

QLineEdit* mapEdit(QWidget* ouder, const QString& naam, int x, int y, int b)
{
    auto* e = new QLineEdit(ouder);
    e->setObjectName(naam);
    e->setGeometry(x, y, b, 21);
    QAction* knop =
        e->addAction(ouder->style()->standardIcon(QStyle::SP_DirOpenIcon), QLineEdit::TrailingPosition);
    knop->setObjectName(naam + QStringLiteral("Button"));
    knop->setToolTip(QStringLiteral("Kies een map"));
    return e;
}

QGroupBox* groep(QWidget* ouder, const QString& titel, int x, int y, int b, int h)
{
    auto* g = new QGroupBox(titel, ouder);
    g->setGeometry(x, y, b, h);
    return g;
}

// A caption with its value label beside it, as the busy panels show their figures.
QLabel* waarde(QWidget* ouder, const QString& naam, const QString& kop, int y, QLabel** kopLabel = nullptr)
{
    QLabel* k = label(ouder, kop, 24, y, 180, 16);
    if (kopLabel)
        *kopLabel = k;
    QLabel* w = label(ouder, kOnbekend, 210, y, 420, 16, naam);
    w->setTextInteractionFlags(Qt::TextSelectableByMouse);
    return w;
}

// A busy panel over the pages, hidden until a run starts, with its heading.
QFrame* bezigPanel(QWidget* venster, const QString& naam, const QString& kopNaam, const QString& kopTekst,
                   QLabel*& kop)
{
    auto* panel = new QFrame(venster);
    panel->setObjectName(naam);
    panel->setGeometry(0, 0, kBreedte, kPaginaHoogte);
    panel->hide();
    Stijl::ZetAchtergrond(panel);
    kop = label(panel, kopTekst, 24, 12, 800, 30, kopNaam);
    QFont vet = kop->font();
    vet.setPixelSize(20);
    vet.setBold(true);
    kop->setFont(vet);
    return panel;
}

// "Voortgang" with its bar, drawn with the whole percentage.
QProgressBar* voortgangBalk(QWidget* panel, const QString& naam, int y)
{
    label(panel, QStringLiteral("Voortgang"), 24, y + 2, 180, 16);
    auto* balk = new QProgressBar(panel);
    balk->setObjectName(naam);
    balk->setGeometry(210, y, 620, 20);
    balk->setRange(0, 100);
    balk->setFormat(QStringLiteral("%p%"));
    return balk;
}

// "Opgetreden problemen" with the read-only list of the run's problem lines.
QPlainTextEdit* problemen(QWidget* panel, const QString& naam, int y, int hoogte)
{
    label(panel, QStringLiteral("Opgetreden problemen"), 24, y, 200, 16);
    auto* lijst = new QPlainTextEdit(panel);
    lijst->setObjectName(naam);
    lijst->setReadOnly(true);
    lijst->setLineWrapMode(QPlainTextEdit::NoWrap);
    lijst->setGeometry(24, y + 18, 806, hoogte);
    return lijst;
}

} // namespace

TMain::TMain(TModules& modules, const QString& teOpenenSet, QWidget* ouder)
    : QWidget(ouder), m_modules(modules)
{
    setObjectName(QStringLiteral("Main"));
    setWindowTitle(QStringLiteral("KVQ Back-up"));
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
    bouwBackUpPagina();
    bouwRestorePagina();
    bouwInformatiePagina();
    bouwBackUpBezigPanel();
    bouwRestoreBezigPanel();

    StatusPanel = Stijl::MaakStatusBalk(this, QStringLiteral("StatusPanel"));
    StatusPanel->setGeometry(0, kPaginaHoogte, kBreedte, Stijl::kStatusHoogte);
    TerugKnop = Stijl::MaakKnop(StatusPanel, QStringLiteral("TerugKnop"), QStringLiteral("Einde"),
                                kBreedte - 82, 2, 80, 21);
    TerugKnop->setIcon(style()->standardIcon(QStyle::SP_DialogCloseButton));
    MenuKnop = Stijl::MaakKnop(StatusPanel, QStringLiteral("MenuKnop"), QStringLiteral("Menu"),
                               kBreedte - 163, 2, 80, 21);
    MenuKnop->setIcon(style()->standardIcon(QStyle::SP_ArrowBack));
    MenuKnop->hide();

    connect(TerugKnop, &QPushButton::clicked, this, &TMain::TerugKnopClick);
    connect(MenuKnop, &QPushButton::clicked, this, &TMain::MenuKnopClick);
    connect(OptiePanel, &QTabWidget::currentChanged, this, &TMain::OptiePanelChange);
    connect(InfoKnop, &QPushButton::clicked, this, &TMain::InfoKnopClick);
    connect(FTPGegevensKnop, &QPushButton::clicked, this, &TMain::FTPGegevensKnopClick);
    connect(EMailInstKnop, &QPushButton::clicked, this, &TMain::EMailInstKnopClick);
    new TToetsVoorvertoning(this, [this](int toets) { return FormKeyUp(toets); });

    // The server steps of a remote run go through the data module's FTP connection.
    m_eigenFtpStart = std::make_unique<TFTPStart>(m_modules);
    m_ftpStart = m_eigenFtpStart.get();
    m_toonBericht = new TToonBericht(this);
    ZetBerichtDoel(m_toonBericht);
    m_kiesDirectory = new TKiesDirectory(this);
    TeOpenenSet = teOpenenSet;
    MaakHoofdvenster();

    TBackUpBediening b;
    b.venster = this;
    b.BackUpBoom = BackUpBoom;
    b.VerversBackUpBoom = VerversBackUpBoom;
    b.BackUpSet = BackUpSet;
    b.BackUpNieuw = BackUpNieuw;
    b.BackUpOpen = BackUpOpen;
    b.BackUpSave = BackUpSave;
    b.BackUpDelete = BackUpDelete;
    b.BackupAutoSave = BackupAutoSave;
    b.BackUpLocatie = BackUpLocatie;
    b.BLokaalPanel = BLokaalPanel;
    b.BackUpPlaats = BackUpPlaats;
    b.Comprimeren = Comprimeren;
    b.CompressieNiveau = CompressieNiveau;
    b.SnelleModus = SnelleModus;
    b.SnelleModusSoort = SnelleModusSoort;
    b.VerwijderRest = VerwijderRest;
    b.BBeveilig = BBeveilig;
    b.BWachtwoord = BWachtwoord;
    // Filling the tree with the drives is the last step of creating the window.
    m_backUpPagina = new TBackUpPagina(b, m_kiesDirectory, StilOpslaan, this);
    m_backUpPagina->ZetStartBackUp([this] { BackUpStartClick(); });
    connect(BackUpStart, &QPushButton::clicked, this, &TMain::BackUpStartClick);
}

TMain::~TMain()
{
    // The page works on the controls, so it goes before they do.
    delete m_backUpPagina;
    m_backUpPagina = nullptr;
}

void TMain::bouwBackUpPagina()
{
    QWidget* p = BackUpTab;
    BackUpBoom = new QTreeView(p);
    BackUpBoom->setObjectName(QStringLiteral("BackUpBoom"));
    BackUpBoom->setGeometry(8, 8, 404, 414);
    BackUpBoom->setHeaderHidden(true);
    VerversBackUpBoom = Stijl::MaakKnop(p, QStringLiteral("VerversBackUpBoom"),
                                        QStringLiteral("Vernieuw boom"), 8, 430, 110, 25);

    QGroupBox* sets = groep(p, QStringLiteral("Back-up sets"), 420, 4, 425, 118);
    label(sets, QStringLiteral("Gekozen back-up set:"), 10, 20, 140, 16);
    BackUpSet = label(sets, QStringLiteral("< Geen >"), 152, 20, 265, 16, QStringLiteral("BackUpSet"));
    QFont vet = BackUpSet->font();
    vet.setBold(true);
    BackUpSet->setFont(vet);
    BackUpNieuw = Stijl::MaakKnop(sets, QStringLiteral("BackUpNieuw"), QStringLiteral("Nieuwe back-up set"),
                                  10, 42, 200, 23);
    BackUpOpen = Stijl::MaakKnop(sets, QStringLiteral("BackUpOpen"), QStringLiteral("Open back-up set"), 214,
                                 42, 200, 23);
    BackUpSave = Stijl::MaakKnop(sets, QStringLiteral("BackUpSave"), QStringLiteral("Sla back-up set op"), 10,
                                 68, 200, 23);
    BackUpDelete = Stijl::MaakKnop(sets, QStringLiteral("BackUpDelete"),
                                   QStringLiteral("Verwijder back-up set"), 214, 68, 200, 23);
    BackUpSave->setEnabled(false);
    BackUpDelete->setEnabled(false);
    BackupAutoSave = vinkje(sets, QStringLiteral("BackupAutoSave"),
                            QStringLiteral("Back-up set automatisch opslaan zodra u een back-up maakt"), 10,
                            94, 405, true);

    QGroupBox* inst = groep(p, QStringLiteral("Back-up instellingen"), 420, 126, 425, 296);
    BackUpLocatie = new TRadioGroep(
        QString(), {QStringLiteral("Back-up lokaal opslaan"), QStringLiteral("Bij KVQ Halvik B.V.")}, inst,
        true);
    BackUpLocatie->setObjectName(QStringLiteral("BackUpLocatie"));
    BackUpLocatie->setGeometry(10, 18, 405, 30);
    BLokaalPanel = new QFrame(inst);
    BLokaalPanel->setObjectName(QStringLiteral("BLokaalPanel"));
    BLokaalPanel->setGeometry(10, 52, 405, 96);
    label(BLokaalPanel, QStringLiteral("Back-up plaats"), 0, 0, 200, 16);
    BackUpPlaats = mapEdit(BLokaalPanel, QStringLiteral("BackUpPlaats"), 0, 17, 405);
    Comprimeren =
        vinkje(BLokaalPanel, QStringLiteral("Comprimeren"), QStringLiteral("Comprimeren"), 0, 46, 120, true);
    label(BLokaalPanel, QStringLiteral("Min."), 130, 48, 30, 16);
    CompressieNiveau = new QSlider(Qt::Horizontal, BLokaalPanel);
    CompressieNiveau->setObjectName(QStringLiteral("CompressieNiveau"));
    CompressieNiveau->setRange(0, 9);
    CompressieNiveau->setValue(9);
    CompressieNiveau->setTickPosition(QSlider::TicksBelow);
    CompressieNiveau->setTickInterval(1);
    CompressieNiveau->setPageStep(1);
    CompressieNiveau->setGeometry(162, 44, 200, 28);
    label(BLokaalPanel, QStringLiteral("Max."), 368, 48, 35, 16);

    SnelleModus =
        vinkje(inst, QStringLiteral("SnelleModus"),
               QStringLiteral("Snelle modus (alleen wijzigingen overschrijven)"), 10, 150, 405, true);
    SnelleModusSoort = new TRadioGroep(
        QString(), {QStringLiteral("Datum / tijd"), QStringLiteral("Archief vlag")}, inst, true);
    SnelleModusSoort->setObjectName(QStringLiteral("SnelleModusSoort"));
    SnelleModusSoort->setGeometry(26, 170, 260, 30);
    VerwijderRest =
        vinkje(inst, QStringLiteral("VerwijderRest"),
               QStringLiteral("Niet-originele bestanden op eindbestemming verwijderen"), 10, 206, 405, false);
    BBeveilig = vinkje(inst, QStringLiteral("BBeveilig"), QStringLiteral("Beveilig met wachtwoord"), 10, 232,
                       200, false);
    BWachtwoord = new QLineEdit(inst);
    BWachtwoord->setObjectName(QStringLiteral("BWachtwoord"));
    BWachtwoord->setEchoMode(QLineEdit::Password);
    BWachtwoord->setGeometry(26, 256, 250, 21);
    BWachtwoord->setEnabled(false);

    BackUpStart =
        Stijl::MaakKnop(p, QStringLiteral("BackUpStart"), QStringLiteral("Maak back-up"), 695, 430, 150, 25);
    BackUpStart->setIcon(style()->standardIcon(QStyle::SP_MediaPlay));
}

void TMain::bouwRestorePagina()
{
    QWidget* p = RestoreTab;
    QGroupBox* waar = groep(p, QStringLiteral("Terug te zetten back-up"), 8, 4, 404, 150);
    RestoreLocatie = new TRadioGroep(
        QString(), {QStringLiteral("Lokaal opgeslagen back-up"), QStringLiteral("Bijj KVQ Halvik B.V.")},
        waar, true);
    RestoreLocatie->setObjectName(QStringLiteral("RestoreLocatie"));
    RestoreLocatie->setGeometry(10, 18, 384, 30);
    RLokaalPanel = new QFrame(waar);
    RLokaalPanel->setObjectName(QStringLiteral("RLokaalPanel"));
    RLokaalPanel->setGeometry(10, 52, 384, 42);
    label(RLokaalPanel, QStringLiteral("Plaats van de back-up"), 0, 0, 200, 16);
    RPlaatsBackup = mapEdit(RLokaalPanel, QStringLiteral("RPlaatsBackup"), 0, 17, 384);
    label(waar, QStringLiteral("Datum back-up"), 10, 110, 110, 16);
    BackUpDatum = label(waar, QString(), 120, 110, 274, 16, QStringLiteral("BackUpDatum"));

    QGroupBox* inst = groep(p, QStringLiteral("Instellingen voor terugzetten"), 8, 160, 404, 196);
    label(inst, QStringLiteral("Back-up wachtwoord"), 10, 22, 150, 16);
    RWachtwoord = new QLineEdit(inst);
    RWachtwoord->setObjectName(QStringLiteral("RWachtwoord"));
    RWachtwoord->setEchoMode(QLineEdit::Password);
    RWachtwoord->setGeometry(10, 40, 250, 21);
    RWachtwoord->setEnabled(false);
    auto* origineel = new QRadioButton(QStringLiteral("Originele locatie"), inst);
    origineel->setObjectName(QStringLiteral("ROrigineel"));
    origineel->setGeometry(10, 72, 250, 19);
    origineel->setChecked(true);
    auto* ander = new QRadioButton(QStringLiteral("Andere locatie"), inst);
    ander->setObjectName(QStringLiteral("RAnder"));
    ander->setGeometry(10, 94, 250, 19);
    ROrigineel = origineel;
    RAnder = ander;
    PlaatsRestore = mapEdit(inst, QStringLiteral("PlaatsRestore"), 28, 116, 366);
    PlaatsRestore->setEnabled(false);
    ROverschrijf = vinkje(inst, QStringLiteral("ROverschrijf"),
                          QStringLiteral("Bestaande bestanden overschrijven"), 10, 150, 300, true);

    QGroupBox* boom = groep(p, QStringLiteral("Zet de volgende bestanden / mappen terug"), 420, 4, 425, 418);
    RestoreBoom = new QTreeView(boom);
    RestoreBoom->setObjectName(QStringLiteral("RestoreBoom"));
    RestoreBoom->setGeometry(8, 20, 409, 390);
    RestoreBoom->setHeaderHidden(true);
    RestoreBoom->setEnabled(false);
    RestoreStart =
        Stijl::MaakKnop(p, QStringLiteral("RestoreStart"),
                        QStringLiteral("Zet de geselecteerde bestanden / mappen terug"), 485, 430, 360, 25);
    RestoreStart->setIcon(style()->standardIcon(QStyle::SP_MediaPlay));
    RestoreStart->setEnabled(false);
}

void TMain::bouwInformatiePagina()
{
    QWidget* p = Informatie;
    QLabel* naam = label(p, QStringLiteral("KVQ Back-up"), 24, 16, 400, 36, QStringLiteral("ProgrammaNaam"));
    QFont groot = naam->font();
    groot.setPixelSize(26);
    groot.setBold(true);
    naam->setFont(groot);
    VersieLabel = label(p, QString(), 24, 56, 300, 16, QStringLiteral("VersieLabel"));
    CopyrightLabel = label(p, QString(), 24, 74, 500, 16, QStringLiteral("CopyrightLabel"));
    InfoKnop = Stijl::MaakKnop(p, QStringLiteral("InfoKnop"), QStringLiteral("Informatie over KVQ Back-up"),
                               24, 100, 220, 25);
    InfoKnop->setIcon(style()->standardIcon(QStyle::SP_FileDialogInfoView));

    QGroupBox* ftp =
        groep(p, QStringLiteral("Back-up op de FTP server van KVQ Halvik B.V."), 16, 140, 520, 280);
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

    QGroupBox* auto_ = groep(p, QStringLiteral("Instellingen automatische back-up"), 552, 140, 290, 280);
    SnelkoppelingKnop = Stijl::MaakKnop(auto_, QStringLiteral("SnelkoppelingKnop"),
                                        QStringLiteral("Snelkoppeling maken"), 20, 30, 250, 40);
    TaakPlannerKnop = Stijl::MaakKnop(auto_, QStringLiteral("TaakPlannerKnop"),
                                      QStringLiteral("Back-up plannen"), 20, 80, 250, 40);
    EMailInstKnop = Stijl::MaakKnop(auto_, QStringLiteral("EMailInstKnop"),
                                    QStringLiteral("E-mail versturen\nna back-up"), 20, 130, 250, 40);
    SnelkoppelingKnop->setIcon(style()->standardIcon(QStyle::SP_DesktopIcon));
    TaakPlannerKnop->setIcon(style()->standardIcon(QStyle::SP_FileDialogDetailedView));
    EMailInstKnop->setIcon(style()->standardIcon(QStyle::SP_DriveNetIcon));
}

void TMain::bouwBackUpBezigPanel()
{
    BBezigPanel = bezigPanel(this, QStringLiteral("BBezigPanel"), QStringLiteral("BezigKop"),
                             QStringLiteral("Back-up wordt gemaakt"), BezigKop);
    QWidget* p = BBezigPanel;
    BTotGrt = waarde(p, QStringLiteral("BTotGrt"), QStringLiteral("Totale grootte origineel"), 56);
    BAlGedaan = waarde(p, QStringLiteral("BAlGedaan"), QStringLiteral("Al gedaan"), 76);
    BNietGedaan = waarde(p, QStringLiteral("BNietGedaan"), QStringLiteral("Niet gedaan"), 96);
    BNietGedaan->setGeometry(210, 96, 100, 16);
    BFNietGedaan = label(p, QString(), 312, 96, 300, 16, QStringLiteral("BFNietGedaan"));
    BBackGrt = waarde(p, QStringLiteral("BBackGrt"), QStringLiteral("Grootte back-up"), 116);
    BCompressie = waarde(p, QStringLiteral("BCompressie"), QStringLiteral("Compressie"), 136);
    BStart = waarde(p, QStringLiteral("BStart"), QStringLiteral("Gestart op"), 164);
    BEind = waarde(p, QStringLiteral("BEind"), QStringLiteral("Klaar op (geschat)"), 184, &LEind);
    LEind->setObjectName(QStringLiteral("LEind"));
    BVoortgang = waarde(p, QStringLiteral("BVoortgang"), QStringLiteral("Huidig bestand / actie"), 212);
    BVoortgang->setGeometry(210, 212, 620, 16);
    BVoortgangBalk = voortgangBalk(p, QStringLiteral("BVoortgangBalk"), 234);
    BLog = problemen(p, QStringLiteral("BLog"), 266, 214);
    BLog->setFont(QFontDatabase::systemFont(QFontDatabase::FixedFont));
}

void TMain::bouwRestoreBezigPanel()
{
    RBezigPanel = bezigPanel(this, QStringLiteral("RBezigPanel"), QStringLiteral("RBezigKop"),
                             QStringLiteral("Back-up wordt teruggezet"), RBezigKop);
    QWidget* p = RBezigPanel;
    RFTotaal = waarde(p, QStringLiteral("RFTotaal"), QStringLiteral("Te restoren bestanden"), 56);
    RFGedaan = waarde(p, QStringLiteral("RFGedaan"), QStringLiteral("Al gerestored"), 76);
    RFNietGedaan = waarde(p, QStringLiteral("RFNietGedaan"), QStringLiteral("Niet gerestored"), 96);
    RStart = waarde(p, QStringLiteral("RStart"), QStringLiteral("Gestart op"), 124);
    REind = waarde(p, QStringLiteral("REind"), QStringLiteral("Klaar op (geschat)"), 144, &LREind);
    LREind->setObjectName(QStringLiteral("LREind"));
    RVoortgang = waarde(p, QStringLiteral("RVoortgang"), QStringLiteral("Huidig bestand / actie"), 172);
    RVoortgang->setGeometry(210, 172, 620, 16);
    RVoortgangBalk = voortgangBalk(p, QStringLiteral("RVoortgangBalk"), 194);
    RLog = problemen(p, QStringLiteral("RLog"), 226, 254);
    RLog->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
}

// The creation steps: shared state, firewall, folders fixed and written to the settings.
void TMain::MaakHoofdvenster()
{
    QLocale::setDefault(QLocale(QLocale::Dutch, QLocale::Netherlands));
    ResetGedeeldeStaat();
    PrgPad = Platform::NaarIntern(QCoreApplication::applicationDirPath());
    if (PrgPad.endsWith(QLatin1Char('\\')) && PrgPad.size() > 3)
        PrgPad.chop(1);
    EersteKeer = true;
    StilOpslaan = false;
    RegistreerInFirewall(QStringLiteral("KVQ Back-up"), QCoreApplication::applicationFilePath());

    TempPad = TijdelijkeBasis();
    // Making the ZIP engine ready; without it the program closes at the first paint.
    if (!TZipComponent::Load())
        Fout = true;

    if (Platform::MapBestaat(PrgPad + QStringLiteral("\\BackUpSets")))
        DataPad = PrgPad;
    else
        DataPad = m_modules.KVQProgs.LeesTekst(kSectieBackUp, QStringLiteral("DataRootDirectory"),
                                               SpecialeMap(Platform::CSIDL_COMMON_APPDATA) +
                                                   QStringLiteral("\\KVQ Halvik BV\\KVQ Back-up"));
    if (DataPad.endsWith(QLatin1Char('\\')))
        DataPad.chop(1);
    if (!DataPad.isEmpty() && !Platform::MapBestaat(DataPad))
        Platform::MaakMapPrive(DataPad);
    if (!DataPad.isEmpty() && !Platform::MapBestaat(DataPad + QStringLiteral("\\BackUpSets")))
        Platform::MaakMapPrive(DataPad + QStringLiteral("\\BackUpSets"));

    m_modules.KVQProgs.SchrijfTekst(kSectieBackUp, QStringLiteral("PrgRootDirectory"), PrgPad);
    m_modules.KVQProgs.SchrijfTekst(kSectieBackUp, QStringLiteral("DataRootDirectory"), DataPad);
    m_modules.KVQProgs.SchrijfTekst(kSectieBackUp, QStringLiteral("Versie"), kVersie);
    VersieLabel->setText(QStringLiteral("Versie ") + kVersie);
    CopyrightLabel->setText(QStringLiteral("Copyright \u00A9 KVQ Halvik B.V. Alle rechten voorbehouden."));
}

// "KVQTmp" is used only as a real folder of this user: never through a link, never another's.
bool TMain::bereidTijdelijkeMapVoor()
{
    const QString map = TempPad + QStringLiteral("KVQTmp");
    const QByteArray natief = QFile::encodeName(Platform::NaarNatief(map));
    struct stat st
    {
    };
    if (!natief.isEmpty() && ::lstat(natief.constData(), &st) == 0) {
        if (!S_ISDIR(st.st_mode) || st.st_uid != ::geteuid())
            return false;
        LeegMap(map, true);
        return true;
    }
    return !natief.isEmpty() && Platform::MaakMapPrive(map);
}

void TMain::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    if (EersteKeer)
        QTimer::singleShot(0, this, &TMain::EerstePaint);
}

void TMain::EerstePaint()
{
    if (!EersteKeer)
        return;
    EersteKeer = false;
    if (Fout) {
        close();
        return;
    }
    if (!bereidTijdelijkeMapVoor()) {
        ToonWaarschuwing(QStringLiteral("Kan geen map aanmaken voor de tijdelijke bestanden."));
        Fout = true;
    }
    if (!Fout) {
        TempPad += QStringLiteral("KVQTmp\\");
        m_tijdelijkKlaar = true;
    }
    FTPLoginNaam =
        DecodeerTekst(m_modules.KVQProgs.LeesTekst(kSectieBackUp, QStringLiteral("FTPLogin"), QString()));
    FTPLoginWachtwoord =
        DecodeerTekst(m_modules.KVQProgs.LeesTekst(kSectieBackUp, QStringLiteral("FTPPass"), QString()));
    ZetFTPKeuze();
    AutoOpslaan = m_modules.KVQProgs.LeesBool(kSectieBackUp, QStringLiteral("AutoSave"), true);
    BackupAutoSave->setChecked(AutoOpslaan);

    bool runGestart = false;
    if (!TeOpenenSet.isEmpty()) {
        // A name that could leave the sets folder is no set at all.
        const bool geldig = NaamGeldig(TeOpenenSet) && TeOpenenSet != QStringLiteral(".") &&
                            TeOpenenSet != QStringLiteral("..");
        if (geldig && Platform::BestandBestaat(DataPad + QStringLiteral("\\BackUpSets\\") + TeOpenenSet +
                                               QStringLiteral(".KVQBckSet"))) {
            AutomatischeRun = true;
            runGestart = OpenSetVoorAutomatischeRun();
        } else {
            ToonWaarschuwing(QStringLiteral("De door u opgegeven back-up set \"") + TeOpenenSet +
                             QStringLiteral("\" bestaat niet."));
        }
    }
    if (Fout) {
        close();
        return;
    }
    // Without a screen nobody can use the window: when no run started, the process ends here.
    if (ZonderScherm && !runGestart && !RunBezig())
        QTimer::singleShot(0, qApp, [] { QCoreApplication::exit(1); });
}

bool TMain::OpenSetVoorAutomatischeRun()
{
    m_backUpPagina->BackUpOpenClick(TeOpenenSet);
    return RunBezig();
}

void TMain::BackUpStartClick()
{
    m_backUpPagina->AutomatischOpslaan();
    StartBackUp();
}

// A refusal before the run: a message, or unattended a problem line.
void TMain::weiger(const QString& tekst, bool& ok)
{
    if (AutomatischeRun)
        m_run.LogEntries << tekst;
    else
        ToonInformatie(tekst);
    ok = false;
}

void TMain::StartBackUp()
{
    m_run = TBackupThreadData{};
    m_run.CheckBestaat = true;
    m_run.CheckDirFiles = VerwijderRest->isChecked();
    m_run.ViaFTP = BackUpLocatie->ItemIndex() == 1;
    m_run.Opties = m_backUpPagina->Opties();
    BackUpStart->setEnabled(false);
    // Nothing on the page may change between the root determination and the run.
    BackUpTab->setEnabled(false);

    const TCheckBoom& boom = m_backUpPagina->Boom();
    const bool lokaal = !m_run.ViaFTP;
    const QString plaats = BackUpPlaats->text();
    bool ok = true;
    QString boomPad;
    if (lokaal && plaats.isEmpty())
        weiger(BackUpStart::kGeenPlaats, ok);
    if (ok && lokaal && !Platform::MapBestaat(plaats))
        weiger(BackUpStart::kPlaatsBestaatNiet, ok);
    if (ok && BBeveilig->isChecked() && BWachtwoord->text().isEmpty())
        weiger(BackUpStart::kGeenWachtwoord, ok);
    const QList<const TCheckKnoop*> stations = BackUpStart::GeselecteerdeStations(boom);
    if (ok) {
        if (lokaal) {
            m_run.NaarPad = BackUpStart::NormaliseerBestemming(plaats);
            boomPad = BackUpStart::BestemmingBoomPad(boom, m_run.NaarPad);
        }
        if (stations.isEmpty())
            weiger(BackUpStart::kNietsGeselecteerd, ok);
    }
    m_run.MeerdereSchijven = stations.size() > 1;

    if (ok && !boomPad.isEmpty()) {
        const BackUpStart::Cyclus cyclus = BackUpStart::ControleerCyclus(boom, boomPad);
        if (cyclus == BackUpStart::Cyclus::Plaats)
            weiger(BackUpStart::kCyclusPlaats, ok);
        else if (cyclus == BackUpStart::Cyclus::Deel)
            weiger(BackUpStart::kCyclusDeel, ok);
    }
    if (ok) {
        bool media = true;
        for (const TCheckKnoop* station : stations) {
            if (!StationGereed(SelectieBoom::StationVanTekst(station->Tekst()).at(0)))
                weiger(BackUpStart::GeenMediumMelding(station->Tekst()), media);
        }
        ok = media;
    }
    if (ok && lokaal && SchrijfBeveiligd(m_run.NaarPad))
        weiger(BackUpStart::kNietSchrijfbaar, ok);
    if (ok) {
        if (m_run.MeerdereSchijven) {
            m_run.RootKnoop = boom.Wortel(0);
        } else {
            m_run.RootKnoop = BackUpStart::BepaalRootKnoop(stations.first());
            m_run.RootPad = BackUpStart::RootPad(m_run.RootKnoop);
        }
    }
    if (ok && m_run.ViaFTP)
        ok = ftpStartControles();
    if (ok)
        ok = ControleerBestaandeBackUp();
    if (ok)
        maakStoreMap(ok);
    BackUpStart->setEnabled(true);

    if (ok) {
        startWerker();
    } else {
        if (m_run.FTPVerbonden && m_ftpStart)
            m_ftpStart->Verbreek();
        m_run.FTPVerbonden = false;
        if (AutomatischeRun)
            weigerOnbeheerd();
    }
    BackUpTab->setEnabled(true);
}

// The server steps of a run to "Bij KVQ Halvik B.V.": connecting and the customer folder. The
// remote backup supplies them through ZetFTPStartStappen.
bool TMain::ftpStartControles()
{
    QString melding = QStringLiteral("de back-up op de FTP server is in deze uitvoering niet beschikbaar");
    bool verbonden = false;
    bool klantMap = false;
    QApplication::setOverrideCursor(Qt::WaitCursor);
    if (m_ftpStart)
        klantMap = m_ftpStart->OpenKlantMap(verbonden, melding);
    QApplication::restoreOverrideCursor();
    m_run.FTPVerbonden = verbonden;
    bool ok = true;
    if (verbonden) {
        if (!klantMap)
            weiger(BackUpStart::kGeenKlantMap, ok);
    } else if (AutomatischeRun) {
        m_run.LogEntries << BackUpStart::kGeenVerbinding << melding + QStringLiteral(".");
        ok = false;
    } else {
        weiger(BackUpStart::kGeenVerbinding + QLatin1Char(' ') + melding + QStringLiteral("."), ok);
    }
    return ok;
}

bool TMain::ControleerBestaandeBackUp()
{
    bool bestaat = false;
    bool gelezen = false;
    QStringList regels;
    if (m_run.ViaFTP) {
        if (!m_ftpStart || !m_ftpStart->LeesServerIndex(bestaat, gelezen, regels)) {
            bool ok = true;
            weiger(BackUpStart::kStatusFTPOnbekend, ok);
            return false;
        }
    } else {
        const QString archief = m_run.NaarPad + kBackUpInfoBestand;
        bestaat = Platform::BestandBestaat(archief);
        QString reden;
        gelezen = bestaat && LeesIndexRegels(archief, regels, reden);
    }
    if (!bestaat)
        return true;

    TSetOpties opties = m_backUpPagina->Opties();
    // A run on the server always compresses, so its store always says so too.
    if (m_run.ViaFTP)
        opties.comprimeren = true;
    const BackUpStart::Bestaande test =
        BackUpStart::ToetsBestaandeBackUp(gelezen, regels, m_run.MeerdereSchijven, m_run.RootPad, opties);
    if (test == BackUpStart::Bestaande::Geen)
        return true;
    m_run.BackUpWeg = true;
    if (!AutomatischeRun)
        return ToonBevestiging(BackUpStart::Vraag(test)) == kAntwoordJa;
    if (BackUpStart::OnbeheerdDoorgaan(test))
        return true;
    m_run.LogEntries << BackUpStart::OnbeheerdeRegel(test);
    return false;
}

bool TMain::maakStoreMap(bool& ok)
{
    bool bestond = true;
    bool gemaakt = true;
    if (m_run.ViaFTP) {
        bool nieuw = false;
        gemaakt = m_ftpStart && m_ftpStart->MaakStoreMap(nieuw);
        bestond = !nieuw;
    } else {
        const QString map = m_run.NaarPad + kStoreMap;
        bestond = Platform::MapBestaat(map);
        if (!bestond)
            gemaakt = Platform::MaakMap(map);
    }
    if (!bestond) {
        m_run.CheckBestaat = false;
        m_run.CheckDirFiles = false;
    }
    if (!gemaakt)
        weiger(BackUpStart::kGeenStoreMap, ok);
    return ok;
}

void TMain::beginBezigPanel(const QString& kop, const QDateTime& start, bool compressieOnbekend)
{
    BezigKop->setText(kop);
    for (QLabel* l : {BTotGrt, BAlGedaan, BBackGrt, BEind, BVoortgang})
        l->setText(kOnbekend);
    BNietGedaan->setText(kOnbekend);
    BStart->setText(BackUpRapport::PanelTijd(start));
    BFNietGedaan->clear();
    LEind->setText(QStringLiteral("Klaar op (geschat)"));
    m_voortgang = 0;
    BVoortgangBalk->setValue(0);
    BVoortgangBalk->setFormat(BackUpRapport::VoortgangTekst(0));
    if (compressieOnbekend)
        BCompressie->setText(Comprimeren->isChecked() ? kOnbekend : QStringLiteral("n.v.t."));
    BLog->clear();
}

void TMain::startWerker()
{
    m_run.StartTijd = QDateTime::currentDateTime();
    QApplication::setOverrideCursor(Qt::WaitCursor);
    m_zandloper = true;
    m_getoondeDeelStand = 0;
    ToonBezigPanel(true);
    beginBezigPanel(QStringLiteral("Back-up wordt gemaakt"), m_run.StartTijd, true);
    QCoreApplication::processEvents();

    m_werker =
        new TBackUpThread(m_run, this, m_ftpStart && m_run.ViaFTP ? m_ftpStart->WerkerStappen() : nullptr);
    connect(m_werker, &QThread::finished, this, &TMain::BackUpKlaar, Qt::QueuedConnection);
    m_werker->start();
}

void TMain::weigerOnbeheerd()
{
    // A window that stays open is used by hand next: its runs must ask again.
    AutomatischeRun = false;
    RunKlaar(1);
    OptiePanel->hide();
    BBezigPanel->show();
    beginBezigPanel(QStringLiteral("Back-up kan niet worden gemaakt"), QDateTime::currentDateTime(), false);
    const QStringList log = BackUpRapport::GeweigerdLog(m_run.LogEntries);
    BLog->setPlainText(log.join(QLatin1Char('\n')));
    const QStringList rapport = BackUpRapport::Kop(panelTeksten()) + log;
    bool gemaild = false;
    if (m_modules.KVQProgs.LeesBool(kSectieBackUp, QStringLiteral("EMailZend"), false))
        gemaild = m_modules.VerzendLogMail(rapport);
    if (ZonderScherm)
        schrijfRapport(rapport);
    m_run.LogEntries.clear();
    m_eindStatus = 1;
    if (gemaild)
        close();
}

BackUpRapport::TPanelTeksten TMain::panelTeksten() const
{
    BackUpRapport::TPanelTeksten p;
    p.set = BackUpSet->text().isEmpty() ? QStringLiteral("< Geen >") : BackUpSet->text();
    p.start = BStart->text();
    p.eind = BEind->text();
    p.totaal = BTotGrt->text();
    p.gedaan = BAlGedaan->text();
    p.nietGedaan = BNietGedaan->text();
    p.fNietGedaan = BFNietGedaan->text();
    p.backUpGrootte = BBackGrt->text();
    p.compressie = BCompressie->text();
    return p;
}

// Cron mails what a run without a display writes.
void TMain::schrijfRapport(const QStringList& regels) const
{
    std::fputs((regels.join(QLatin1Char('\n')) + QLatin1Char('\n')).toUtf8().constData(), stdout);
    std::fflush(stdout);
}

std::function<void(const QString&)>& TMain::GeluidSpeler()
{
    static std::function<void(const QString&)> speler = [](const QString& naam) { SpeelGeluid(naam); };
    return speler;
}

void TMain::BackUpKlaar()
{
    if (m_werker) {
        m_werker->wait();
        delete m_werker;
        m_werker = nullptr;
    }
    if (m_run.FTPVerbonden && m_ftpStart)
        m_ftpStart->Verbreek();
    m_run.FTPVerbonden = false;
    RunKlaar(1);
    BVoortgang->setText(QStringLiteral("Klaar!"));
    BezigKop->setText(QStringLiteral("Back-up is gemaakt"));
    LEind->setText(QStringLiteral("Voltooid op"));
    BEind->setText(BackUpRapport::PanelTijd(QDateTime::currentDateTime()));
    if (m_zandloper) {
        QApplication::restoreOverrideCursor();
        m_zandloper = false;
    }

    const int niveau = m_run.FoutNiveau;
    const QStringList rapport = BackUpRapport::Rapport(panelTeksten(), niveau, m_run.LogEntries);
    bool gemaild = false;
    if (AutomatischeRun) {
        bool zend = m_modules.KVQProgs.LeesBool(kSectieBackUp, QStringLiteral("EMailZend"), false);
        if (zend && niveau == 0)
            zend = !m_modules.KVQProgs.LeesBool(kSectieBackUp, QStringLiteral("EMailFout"), false);
        if (zend)
            gemaild = m_modules.VerzendLogMail(rapport);
    }
    m_run.LogEntries.clear();
    m_eindStatus = niveau;

    if (ZonderScherm) {
        // Nobody can look at the window: the report goes to standard output and the process ends.
        schrijfRapport(rapport);
        close();
        QTimer::singleShot(0, qApp, [niveau] { QCoreApplication::exit(niveau); });
        return;
    }
    if (!AutomatischeRun) {
        GeluidSpeler()(BackUpRapport::GeluidNaam(niveau));
        return;
    }
    if (gemaild || niveau == 0) {
        close();
        return;
    }
    // The window stays open with the report; a backup by hand from here must ask its questions.
    AutomatischeRun = false;
}

void TMain::opVensterDraad(const std::function<void()>& stap)
{
    if (QThread::currentThread() == thread())
        stap();
    else
        QMetaObject::invokeMethod(this, stap, Qt::BlockingQueuedConnection);
}

void TMain::ToonBezig(const TBackUpWerk& werker)
{
    opVensterDraad([&] { BVoortgang->setText(werker.Bezig()); });
}

void TMain::ToonTotaal(const TBackUpWerk& werker)
{
    opVensterDraad([&] {
        const int deel = werker.DeelStand();
        BTotGrt->setText(BackUpRapport::GrootteTekst(werker.TotGrootte(), deel));
        if (m_getoondeDeelStand != 2) {
            BAlGedaan->setText(BackUpRapport::GrootteTekst(0, deel));
            BNietGedaan->setText(BackUpRapport::GrootteTekst(0, deel));
        }
        m_getoondeDeelStand = deel;
    });
}

void TMain::toonVoortgang(const TBackUpWerk& werker, bool gecomprimeerd)
{
    const int deel = werker.DeelStand();
    BAlGedaan->setText(BackUpRapport::GrootteTekst(werker.AlGedaan(), deel));
    if (gecomprimeerd) {
        BBackGrt->setText(BackUpRapport::GrootteTekst(werker.ComprGrootte(), deel));
        BCompressie->setText(BackUpRapport::CompressieTekst(werker.ComprGrootte(), werker.AlGedaan()));
    } else {
        BBackGrt->setText(BAlGedaan->text());
    }
    m_voortgang =
        BackUpRapport::Voortgang(werker.AlGedaan(), werker.NietGedaan(), werker.TotGrootte(), gecomprimeerd);
    BVoortgangBalk->setValue(qBound(0, static_cast<int>(m_voortgang), 100));
    BVoortgangBalk->setFormat(BackUpRapport::VoortgangTekst(m_voortgang));
    const QDateTime eind =
        BackUpRapport::GeschatEinde(m_run.StartTijd, QDateTime::currentDateTime(), m_voortgang);
    if (eind.isValid())
        BEind->setText(BackUpRapport::PanelTijd(eind));
}

void TMain::ToonVoortgangCompressie(const TBackUpWerk& werker)
{
    opVensterDraad([&] { toonVoortgang(werker, true); });
}

void TMain::ToonVoortgangKopie(const TBackUpWerk& werker)
{
    opVensterDraad([&] { toonVoortgang(werker, false); });
}

void TMain::ToonNietGedaan(const TBackUpWerk& werker)
{
    opVensterDraad([&] {
        BNietGedaan->setText(BackUpRapport::GrootteTekst(werker.NietGedaan(),
                                                         BackUpRapport::EigenDeelStand(werker.NietGedaan())));
        if (werker.FNietGedaan() > 0)
            BFNietGedaan->setText(BackUpRapport::BestandenTekst(werker.FNietGedaan()));
    });
}

void TMain::ToonLog(const TBackUpWerk& werker)
{
    opVensterDraad([&] { BLog->setPlainText(werker.Data().LogEntries.join(QLatin1Char('\n'))); });
}

void TMain::ZetFTPKeuze()
{
    const bool ftp = !FTPLoginNaam.isEmpty() && !FTPLoginWachtwoord.isEmpty();
    for (TRadioGroep* g : {BackUpLocatie, RestoreLocatie}) {
        if (!ftp && g->ItemIndex() == 1)
            g->ZetItemIndex(0);
        g->ZetItemIngeschakeld(1, ftp);
    }
    if (!ftp) {
        BackUpLocatieClick();
        RestoreLocatieClick();
    }
}

void TMain::BackUpLocatieClick()
{
    if (m_backUpPagina)
        m_backUpPagina->BackUpLocatieClick();
}

void TMain::RestoreLocatieClick() {}

void TMain::RPlaatsBackupExit() {}

QString TMain::KiesMap(const QString& startMap)
{
    return m_kiesDirectory->KiesMap(startMap);
}

void TMain::ToonBezigPanel(bool backup)
{
    TerugKnop->setEnabled(false);
    OptiePanel->hide();
    (backup ? BBezigPanel : RBezigPanel)->show();
}

void TMain::RunKlaar(int tag)
{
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
    const int tag = MenuKnop->property("tag").toInt();
    if (tag == 1) {
        BBezigPanel->hide();
        OptiePanel->setCurrentWidget(BackUpTab);
        BackUpLocatie->setFocus();
        if (QAbstractButton* b = BackUpLocatie->Groep()->checkedButton())
            b->setFocus();
    } else if (tag == 2) {
        RBezigPanel->hide();
        OptiePanel->setCurrentWidget(RestoreTab);
        if (QAbstractButton* b = RestoreLocatie->Groep()->checkedButton())
            b->setFocus();
    }
}

void TMain::OptiePanelChange(int index)
{
    if (OptiePanel->widget(index) != RestoreTab)
        return;
    RPlaatsBackup->clear();
    RPlaatsBackupExit();
    RestoreLocatieClick();
}

void TMain::InfoKnopClick()
{
    StartBestand(PrgPad + QStringLiteral("\\Handleiding.pdf"), QString(), QString(), 3, false, false);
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

bool TMain::FormKeyUp(int toets)
{
    if (toets == Qt::Key_F5 && TerugKnop->isEnabled() && TerugKnop->isVisible()) {
        TerugKnopClick();
        return true;
    }
    return false;
}

void TMain::closeEvent(QCloseEvent* event)
{
    if (!TerugKnop->isEnabled() || TerugKnop->isHidden()) {
        event->ignore();
        return;
    }
    // Only our own "KVQTmp" is emptied, never the system's temporary folder it lies in.
    if (!Fout && m_tijdelijkKlaar && Platform::MapBestaat(TempPad))
        LeegMap(TempPad, true);
    event->accept();
}
