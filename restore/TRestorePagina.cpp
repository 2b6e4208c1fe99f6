/*
 * Builds the controls of the restore page and keeps them in step with the backup that is open. A
 * local folder is opened by RPlaatsBackupExit and the server by HaalBackupInfoOp; on success both
 * fill m_backup and m_boom and expand the top of the tree while m_bouwt is set. Both end in
 * zetBediening, which reads m_backup and so must run after it is filled. m_geladenLocatie
 * remembers what the tree shows, so that the same location is not opened twice. A local tree loads
 * its deeper nodes when they are expanded.
 */
#include "TRestorePagina.h"

#include "RestoreBoom.h"
#include "RestoreOpen.h"
#include "TBackUpData.h"
#include "TFTPRestoreCheck.h"

#include "common/Achtergrond.h"
#include "common/Berichten.h"
#include "common/KVQVars.h"
#include "sets/TCheckBoomModel.h"
#include "ui/Stijl.h"
#include "ui/TKiesDirectory.h"
#include "ui/TRadioGroep.h"
#include "ui/Zandloper.h"

#include <QAbstractButton>
#include <QAction>
#include <QApplication>
#include <QButtonGroup>
#include <QCheckBox>
#include <QFileIconProvider>
#include <QFrame>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSignalBlocker>
#include <QStyle>
#include <QTreeView>

namespace {

QIcon Icoon(const TCheckKnoop* knoop)
{
    // Made on the first call and shared by later ones, so drawing a row does not build a provider.
    static QFileIconProvider bron;
    switch (knoop->soort()) {
    case TCheckKnoop::Wortel:
        return bron.icon(QFileIconProvider::Computer);
    case TCheckKnoop::Station:
        // A drive that is not on this computer shows the computer, as its caption says.
        return knoop->Tekst().startsWith(QStringLiteral("Onbekend station"))
                   ? bron.icon(QFileIconProvider::Computer)
                   : bron.icon(QFileIconProvider::Drive);
    case TCheckKnoop::Map:
        return knoop->Open ? QApplication::style()->standardIcon(QStyle::SP_DirOpenIcon)
                           : bron.icon(QFileIconProvider::Folder);
    case TCheckKnoop::Bestand:
        return bron.icon(QFileIconProvider::File);
    case TCheckKnoop::Plaatshouder:
        break;
    }
    // A placeholder node ends up here and gets an empty icon.
    return {};
}

} // namespace

TRestorePagina::TRestorePagina(QWidget* p, TBackUpData& backup, TKiesDirectory* kiesDirectory,
                               TFTPModule& ftp)
    : QObject(p), m_backup(backup), m_kiesDirectory(kiesDirectory), m_ftp(ftp)
{
    QGroupBox* waar = Stijl::MaakGroep(p, QStringLiteral("Terug te zetten back-up"), 8, 4, 404, 150);
    RestoreLocatie = new TRadioGroep(
        QString(), {QStringLiteral("Lokaal opgeslagen back-up"), QStringLiteral("Bijj KVQ Halvik B.V.")},
        waar, true);
    RestoreLocatie->setObjectName(QStringLiteral("RestoreLocatie"));
    RestoreLocatie->setGeometry(10, 18, 384, 30);
    RLokaalPanel = new QFrame(waar);
    RLokaalPanel->setObjectName(QStringLiteral("RLokaalPanel"));
    RLokaalPanel->setGeometry(10, 52, 384, 42);
    Stijl::MaakLabel(RLokaalPanel, QStringLiteral("Plaats van de back-up"), 0, 0, 200, 16);
    RPlaatsBackup = Stijl::MaakMapEdit(RLokaalPanel, QStringLiteral("RPlaatsBackup"), 0, 17, 384);
    Stijl::MaakLabel(waar, QStringLiteral("Datum back-up"), 10, 110, 110, 16);
    BackUpDatum = Stijl::MaakLabel(waar, QString(), 120, 110, 274, 16, QStringLiteral("BackUpDatum"));

    QGroupBox* inst = Stijl::MaakGroep(p, QStringLiteral("Instellingen voor terugzetten"), 8, 160, 404, 196);
    Stijl::MaakLabel(inst, QStringLiteral("Back-up wachtwoord"), 10, 22, 150, 16);
    RWachtwoord = new QLineEdit(inst);
    RWachtwoord->setObjectName(QStringLiteral("RWachtwoord"));
    RWachtwoord->setEchoMode(QLineEdit::Password);
    RWachtwoord->setGeometry(10, 40, 250, 21);
    // Stays off until zetBediening sees an opened backup with a password.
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
    PlaatsRestore = Stijl::MaakMapEdit(inst, QStringLiteral("PlaatsRestore"), 28, 116, 366);
    // Matches ROrigineel being checked above. The toggled signals are connected further down, so
    // RAnderClick does not set this first state.
    PlaatsRestore->setEnabled(false);
    ROverschrijf = Stijl::MaakVinkje(inst, QStringLiteral("ROverschrijf"),
                                     QStringLiteral("Bestaande bestanden overschrijven"), 10, 150, 300, true);

    QGroupBox* boom =
        Stijl::MaakGroep(p, QStringLiteral("Zet de volgende bestanden / mappen terug"), 420, 4, 425, 418);
    RestoreBoom = new QTreeView(boom);
    RestoreBoom->setObjectName(QStringLiteral("RestoreBoom"));
    RestoreBoom->setGeometry(8, 20, 409, 390);
    RestoreBoom->setHeaderHidden(true);
    RestoreBoom->setEnabled(false);
    RestoreStart =
        Stijl::MaakKnop(p, QStringLiteral("RestoreStart"),
                        QStringLiteral("Zet de geselecteerde bestanden / mappen terug"), 485, 430, 360, 25);
    RestoreStart->setIcon(p->style()->standardIcon(QStyle::SP_MediaPlay));
    RestoreStart->setEnabled(false);
    RControleer = Stijl::MaakKnop(p, QStringLiteral("RControleer"), QStringLiteral("Controleer back-up"), 285,
                                  430, 190, 25);
    RControleer->setIcon(p->style()->standardIcon(QStyle::SP_DialogApplyButton));
    RControleer->setEnabled(false);

    m_model = new TCheckBoomModel(m_boom, this);
    m_model->ZetIcoonBron([](const TCheckKnoop* k) { return Icoon(k); });
    RestoreBoom->setModel(m_model);
    // Lets the view take one row's height for all rows instead of measuring each, which counts in
    // a large tree.
    RestoreBoom->setUniformRowHeights(true);
    connect(RestoreBoom, &QTreeView::expanded, this, &TRestorePagina::RestoreBoomExpanding);
    connect(RestoreBoom, &QTreeView::collapsed, this, &TRestorePagina::RestoreBoomCollapsing);
    // idClicked follows clicks, not a choice set from code, which is why PaginaActief calls
    // RestoreLocatieClick itself.
    connect(RestoreLocatie->Groep(), &QButtonGroup::idClicked, this, &TRestorePagina::RestoreLocatieClick);
    connect(RPlaatsBackup, &QLineEdit::editingFinished, this, &TRestorePagina::RPlaatsBackupExit);
    // The browse button is an action inside the edit, found by its object name. Without a match
    // nothing is connected and only typing opens a backup.
    if (auto* knop = RPlaatsBackup->findChild<QAction*>(QStringLiteral("RPlaatsBackupButton")))
        connect(knop, &QAction::triggered, this, &TRestorePagina::RPlaatsBackupButtonClick);
    if (auto* knop = PlaatsRestore->findChild<QAction*>(QStringLiteral("PlaatsRestoreButton")))
        connect(knop, &QAction::triggered, this, &TRestorePagina::PlaatsRestoreButtonClick);
    // One switch toggles both buttons, so RAnderClick runs for each. It only reads the state of
    // RAnder, so the last run leaves the right result.
    for (QRadioButton* knop : {ROrigineel, RAnder})
        connect(knop, &QRadioButton::toggled, this, &TRestorePagina::RAnderClick);
}

TRestorePagina::~TRestorePagina() = default;

void TRestorePagina::PaginaActief()
{
    // Clearing from code sends no editingFinished, hence the direct call below. RPlaatsBackupExit
    // has to come before RestoreLocatieClick: it replaces the server as the loaded location, so
    // that with the server option chosen each visit fetches the backup again.
    RPlaatsBackup->clear();
    RPlaatsBackupExit();
    RestoreLocatieClick();
}

void TRestorePagina::RestoreLocatieClick()
{
    const bool lokaal = RestoreLocatie->ItemIndex() == 0;
    RLokaalPanel->setVisible(lokaal);
    // Back on the local option the tree stays as it is.
    if (lokaal || m_geladenLocatie == RestoreOpen::kServerLocatie)
        return;
    if (HaalBackupInfoOp())
        m_geladenLocatie = RestoreOpen::kServerLocatie;
}

// Empties the tree and the controls first, then fetches and builds. On success the caller records
// the location; only the failure is recorded here.
bool TRestorePagina::HaalBackupInfoOp()
{
    m_boom.Wis();
    // This also clears RPlaatsBackup, so after a visit to the server no local path is left in the
    // field.
    zetBediening(false);
    RestoreStart->setEnabled(false);
    RControleer->setEnabled(false);
    QString melding;
    int weggelaten = 0;
    bool ok;
    {
        Zandloper z;
        TFTPRestoreCheck bezig(RestoreBoom->window());
        bezig.Toon();
        // The fetch fills a separate record, so a failed one leaves m_backup as it was and the
        // background work never writes to the record the page reads.
        TBackUpData nieuw;
        ok = OpAchtergrond([&] { return RestoreOpen::HaalServerBackUp(m_ftp, nieuw, weggelaten, melding); });
        if (ok) {
            RestoreBoom->hide();
            m_bouwt = true;
            m_backup = nieuw;
            RestoreBoom::BouwStructuurBoom(m_boom, m_backup);
            klapOpen();
            m_bouwt = false;
            RestoreBoom->show();
        }
        zetBediening(ok);
        bezig.hide();
    }
    // Lets the hiding of the busy form take effect before a message box opens.
    QApplication::processEvents();
    // A failed open leaves nothing loaded: choosing the server again tries again, and no local
    // text counts as shown.
    if (!ok)
        m_geladenLocatie.clear();
    if (!ok)
        ToonInformatie(melding);
    else if (weggelaten > 0)
        ToonInformatie(RestoreOpen::WeggelatenServerMelding(weggelaten));
    return ok;
}

void TRestorePagina::klapOpen()
{
    if (m_boom.AantalWortels() == 0)
        return;
    const TCheckKnoop* k = m_boom.Wortel(0);
    RestoreBoom->expand(m_model->Index(k));
    if (m_backup.MultiDisk)
        return;
    // Follows the chain for as long as each node has exactly one child. With RootDiepte 4 the loop
    // runs for diepte 1 and 2, so the top node and two levels below it are opened; with RootDiepte
    // 2 only the top node is. A fork or an empty node ends it early.
    for (int diepte = 1; diepte < m_backup.RootDiepte - 1 && k->AantalKinderen() == 1; ++diepte) {
        k = k->Kind(0);
        RestoreBoom->expand(m_model->Index(k));
    }
}

void TRestorePagina::RPlaatsBackupExit()
{
    // editingFinished also comes when the field merely loses focus; without this test that would
    // build the tree again and drop the selection made in it.
    if (RPlaatsBackup->text() == m_geladenLocatie)
        return;
    QString tekst = RestoreOpen::ZonderStoreMap(RPlaatsBackup->text());
    if (tekst != RPlaatsBackup->text()) {
        // The field has to show the path that is opened, since its text is what gets stored and
        // compared as the loaded location.
        const QSignalBlocker stil(RPlaatsBackup);
        RPlaatsBackup->setText(tekst);
    }
    RestoreBoom->hide();
    m_bouwt = true;
    QString melding;
    RestoreOpen::Uitkomst uitkomst;
    {
        // The block ends the hourglass before one of the messages below can open.
        Zandloper z;
        uitkomst = RestoreOpen::OpenLokaal(tekst, m_backup, m_boom, melding);
        if (uitkomst == RestoreOpen::Uitkomst::Geopend)
            klapOpen();
    }
    m_bouwt = false;
    RestoreBoom->show();
    if (uitkomst == RestoreOpen::Uitkomst::GeenBackUp)
        ToonInformatie(melding);
    else if (uitkomst == RestoreOpen::Uitkomst::Onleesbaar)
        ToonWaarschuwing(melding);
    else if (!melding.isEmpty())
        ToonInformatie(melding); // names the tree had to leave out
    zetBediening(uitkomst == RestoreOpen::Uitkomst::Geopend);
    // Read from the field after zetBediening, not from tekst: a failed open has cleared the field,
    // so an empty location is stored and typing the same path again makes a new attempt.
    m_geladenLocatie = RPlaatsBackup->text();
}

void TRestorePagina::RPlaatsBackupButtonClick()
{
    const QString keuze = m_kiesDirectory->KiesMap(RPlaatsBackup->text());
    // Before the test for an empty choice, so a cancelled dialog also returns the focus to the
    // field.
    RPlaatsBackup->setFocus();
    if (keuze.isEmpty())
        return;
    // Lives until the method ends, so an editingFinished sent while RPlaatsBackupExit runs, as
    // when a message takes the focus, does not start a second open. The text set here sends none
    // either, so the open is called directly.
    const QSignalBlocker stil(RPlaatsBackup);
    RPlaatsBackup->setText(RestoreOpen::ZonderStoreMap(keuze));
    RPlaatsBackupExit();
}

void TRestorePagina::RAnderClick()
{
    // Only the access changes; a path typed earlier stays in the field when the user switches back
    // and forth.
    PlaatsRestore->setEnabled(RAnder->isChecked());
}

void TRestorePagina::PlaatsRestoreButtonClick()
{
    const QString keuze = m_kiesDirectory->KiesMap(PlaatsRestore->text());
    if (!keuze.isEmpty())
        PlaatsRestore->setText(keuze);
    PlaatsRestore->setFocus();
}

void TRestorePagina::zetBediening(bool geopend)
{
    BackUpDatum->setText(geopend ? m_backup.BackupDatum : QString());
    RestoreBoom->setEnabled(geopend);
    RestoreStart->setEnabled(geopend);
    RControleer->setEnabled(geopend);
    // Cleared after each attempt, successful or not, so a password typed for one backup is not
    // carried over to the next.
    RWachtwoord->clear();
    RWachtwoord->setEnabled(geopend && m_backup.HeeftWachtwoord);
    if (!geopend) {
        // After a failure the choice between the original and the other location is left as it
        // stands.
        const QSignalBlocker stil(RPlaatsBackup);
        RPlaatsBackup->clear();
        return;
    }
    if (m_backup.SourceOnbekend) {
        // Checking RAnder unchecks ROrigineel and, through RAnderClick, enables PlaatsRestore. The
        // original location cannot be chosen for such a backup.
        RAnder->setChecked(true);
        ROrigineel->setEnabled(false);
    } else {
        // Undoes the lock an earlier backup may have left, and puts the choice back on the
        // original location for each backup opened.
        ROrigineel->setEnabled(true);
        ROrigineel->setChecked(true);
    }
}

void TRestorePagina::zetIcoon(TCheckKnoop* knoop, bool open)
{
    // Drives and the top node keep their own icon.
    if (!knoop->Ouder() || !knoop->Ouder()->Ouder())
        return;
    // Icoon reads this flag when the model asks for the icon, so it is set before the change is
    // announced.
    knoop->Open = open;
    m_model->IcoonGewijzigd(knoop);
}

void TRestorePagina::RestoreBoomExpanding(const QModelIndex& index)
{
    TCheckKnoop* k = m_model->Knoop(index);
    // Nodes load on demand for the local option only; with the server chosen nothing is loaded and
    // no icon changes, as in RestoreBoomCollapsing.
    if (!k || !k->Ouder() || RestoreLocatie->ItemIndex() == 1 || m_bouwt)
        return;
    // A node is read from the store once; later expansions find it loaded and only change the
    // icon.
    if (!k->Geladen()) {
        QStringList weggelaten;
        {
            Zandloper z;
            RestoreBoom::LaadKnoop(m_boom, k, m_backup, &weggelaten);
        }
        if (!weggelaten.isEmpty())
            ToonInformatie(RestoreBoom::WeggelatenMelding(weggelaten));
    }
    // Counted after loading, so a folder that turns out to be empty keeps its closed icon.
    zetIcoon(k, k->AantalKinderen() > 0);
}

void TRestorePagina::RestoreBoomCollapsing(const QModelIndex& index)
{
    TCheckKnoop* k = m_model->Knoop(index);
    if (!k)
        return;
    if (!k->Ouder()) {
        // The top node stays open.
        RestoreBoom->expand(index);
        return;
    }
    if (RestoreLocatie->ItemIndex() == 0)
        zetIcoon(k, false);
}

void TRestorePagina::FocusLocatie()
{
    // Without a checked button the focus stays where it is.
    if (QAbstractButton* b = RestoreLocatie->Groep()->checkedButton())
        b->setFocus();
}
