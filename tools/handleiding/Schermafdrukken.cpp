// Takes the manual's pictures of the real windows: the main window over a small demo office with
// mapped drives, a backup and a restore through the window, and the dialogs of the information
// page. Usage: KVQSchermafdrukken <folder for the PNG files>. Exit status 0 only when every
// picture was written, so the build can fall back on the committed pictures otherwise.
#include "app/TMain.h"
#include "app/TModules.h"
#include "automation/TOndSnelkoppeling.h"
#include "automation/TTaakPlanner.h"
#include "backup/TBackUpBesturing.h"
#include "common/GeluidSpeler.h"
#include "common/KVQVars.h"
#include "common/TInstellingen.h"
#include "mail/TEMailGegevens.h"
#include "platform/Stations.h"
#include "remote/TFTPGegevens.h"
#include "restore/TRestoreBesturing.h"
#include "restore/TRestorePagina.h"
#include "sets/SelectieBoom.h"
#include "sets/TBackUpPagina.h"
#include "sets/TCheckBoomModel.h"
#include "sets/TNieuweSet.h"
#include "sets/TOpenSet.h"
#include "ui/TToonBericht.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLineEdit>
#include <QLocale>
#include <QPixmap>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QRandomGenerator>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QThread>
#include <QTreeView>

#include <cstdio>
#include <cstdlib>
#include <functional>
#include <memory>

namespace {

// Set once in main from the command line, before the first picture; bewaar puts its file names
// behind it.
QString g_uitvoer;
// Starts true and is only ever cleared, by meld, so one early failure still decides the exit
// status after later pictures succeed.
bool g_goed = true;

// Reports a failure and lets the run go on, so a single run shows several problems and still
// writes the remaining pictures. The failure comes back as exit status 1 at the end of main.
void meld(const QString& tekst)
{
    std::fprintf(stderr, "KVQSchermafdrukken: %s\n", qPrintable(tekst));
    g_goed = false;
}

// Creates the parent folders first, because QFile does not make them. A short write counts as a
// failure, just like a file that does not open.
void schrijf(const QString& pad, const QByteArray& inhoud)
{
    QDir().mkpath(QFileInfo(pad).path());
    QFile f(pad);
    if (!f.open(QIODevice::WriteOnly) || f.write(inhoud) != inhoud.size())
        meld(QStringLiteral("kan %1 niet schrijven").arg(pad));
}

// Showing a widget only queues its layout and paint work. The five rounds of events let that work,
// and events posted by it, finish before anything is grabbed or clicked.
void laatZien(QWidget* w)
{
    w->show();
    for (int i = 0; i < 5; ++i)
        QApplication::processEvents();
}

// Renders the widget itself rather than the screen, so it also works on the offscreen platform.
// The suffix .png makes QPixmap choose the file format.
void bewaar(QWidget* w, const QString& naam)
{
    laatZien(w);
    if (!w->grab().save(g_uitvoer + QLatin1Char('/') + naam + QStringLiteral(".png")))
        meld(QStringLiteral("kan %1.png niet opslaan").arg(naam));
}

// Polls klaar for at most 120000 ms, two minutes, and returns false when that time runs out. The
// condition is tested before the deadline, so one that already holds succeeds at once. Events must
// be handled here, as no other event loop runs while main waits; the 5 ms sleep keeps the loop
// from using a full processor core.
bool wachtOp(const std::function<bool()>& klaar)
{
    QDeadlineTimer termijn(120000);
    while (!klaar()) {
        if (termijn.hasExpired())
            return false;
        QApplication::processEvents(QEventLoop::AllEvents, 20);
        QThread::msleep(5);
    }
    return true;
}

// Searches all descendants of ouder by object name and type. A control that is not found ends the
// program with status 1, so callers may use the result without a null check. Renaming a control in
// a window therefore breaks this tool at run time, not at compile time.
template <class T> T* zoek(QObject* ouder, const char* naam)
{
    T* w = ouder->findChild<T*>(QString::fromLatin1(naam));
    if (!w) {
        meld(QStringLiteral("geen bedieningselement %1").arg(QString::fromLatin1(naam)));
        std::exit(1);
    }
    return w;
}

// Expands knoop and each of its ancestors, since a tree row is visible only when everything above
// it is open. A null knoop does nothing.
void klapUit(QTreeView* view, TCheckBoomModel* model, TCheckKnoop* knoop)
{
    for (TCheckKnoop* k = knoop; k; k = k->Ouder())
        view->expand(model->Index(k));
}

// A small office: administration and customers on D:, an empty backup disk as E:.
void maakDemo(const QString& d)
{
    const QByteArray tekst = "Dit is een voorbeeldbestand van het demokantoor.\n";
    for (const char* f : {"Administratie/Facturen 2026/factuur-2026-001.txt",
                          "Administratie/Facturen 2026/factuur-2026-002.txt",
                          "Administratie/Facturen 2026/factuur-2026-003.txt", "Administratie/Boekhouding.ods",
                          "Administratie/Kasboek.ods", "Klanten/Bakkerij Jansen/offerte.odt",
                          "Klanten/Bakkerij Jansen/offerte-oud.odt", "Klanten/Bakkerij Jansen/brief.odt",
                          "Klanten/Garage De Vries/contract.odt", "Foto's/personeelsuitje.txt",
                          "Sjablonen/briefpapier.ott", "Adressen.ods"})
        schrijf(d + QLatin1Char('/') + QLatin1String(f), tekst.repeated(200));
    // One large file that does not compress, so the busy panel can be caught halfway.
    QByteArray groot(24 * 1024 * 1024, Qt::Uninitialized);
    // The fixed seed gives the same bytes on each run.
    QRandomGenerator vast(2026);
    // The generator fills 32-bit words: 25165824 bytes / 4 = 6291456 words. The size must stay a
    // multiple of four, or the last bytes would remain uninitialized.
    vast.fillRange(reinterpret_cast<quint32*>(groot.data()), groot.size() / 4);
    schrijf(d + QStringLiteral("/Administratie/Scans archief.pdf"), groot);
}

} // namespace

// Runs as one script in which later pictures lean on earlier steps: the demo folders feed the
// backup, that backup feeds the restore page, and the saved set is there for the dialogs at the
// end. Moving a step can change the pictures after it.
int main(int argc, char* argv[])
{
    // Has to happen before QApplication is constructed, because the platform plugin is chosen
    // there. A platform set by the caller is kept.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    // Checked after QApplication has taken its own options out of argc, so those do not count as
    // the folder.
    if (argc != 2) {
        std::fputs("gebruik: KVQSchermafdrukken <map voor de afbeeldingen>\n", stderr);
        return 2;
    }
    g_uitvoer = QString::fromLocal8Bit(argv[1]);
    QDir().mkpath(g_uitvoer);
    // Set before any window exists, so that text formatted with the default locale does not depend
    // on the building machine.
    QLocale::setDefault(QLocale(QLocale::Dutch, QLocale::Netherlands));

    // The program's own surroundings, as the tests make them: a private settings folder with the
    // demo drives, never the user's.
    QTemporaryDir tmp;
    if (!tmp.isValid())
        return 1;
    // The environment is redirected before the first TInstellingen below is made.
    qputenv("KVQ_COMMON_APPDATA", QFile::encodeName(tmp.path() + QStringLiteral("/appdata")));
    qputenv("TEMP", QFile::encodeName(tmp.path() + QStringLiteral("/temp")));
    QDir().mkpath(tmp.path() + QStringLiteral("/temp"));
    const QString d = tmp.path() + QStringLiteral("/Kantoor");
    const QString e = tmp.path() + QStringLiteral("/Back-up schijf");
    maakDemo(d);
    // The folder that the restore further down writes into.
    QDir().mkpath(e + QStringLiteral("/Teruggezet"));
    // Ties the letters D and E to the two folders; paths such as D:\Administratie below count on
    // this.
    TInstellingen().SchrijfTekst(Platform::kStationsSectie, QStringLiteral("D"), d);
    TInstellingen().SchrijfTekst(Platform::kStationsSectie, QStringLiteral("E"), e);
    Platform::VergeetStations();
    // Nobody is there to answer a message, so this is set before the window is built.
    TToonBericht::ZonderScherm() = true;
    GeluidSpeler() = [](const QString&) {};

    auto modules = std::make_unique<TModules>();
    // The window receives a reference to modules, which must therefore outlive it; the resets at
    // the end keep that order.
    auto venster = std::make_unique<TMain>(*modules, QString());
    venster->EerstePaint();
    laatZien(venster.get());
    TBackUpPagina& backUp = *venster->BackUpPagina();
    const TBackUpBediening& b = backUp.Bediening();

    // Media mounted on the machine that builds (under /media or /mnt) are no drives of the demo
    // office; only the view hides them.
    if (backUp.Boom().AantalWortels() > 0) {
        TCheckKnoop* computer = backUp.Boom().Wortel(0);
        for (int i = 0; i < computer->AantalKinderen(); ++i) {
            const QString tekst = computer->Kind(i)->Tekst();
            // Takes the third character from the end: a caption ending in "(D:)" gives D. A
            // shorter caption gives a null character, which is not in "CDE", so its row is hidden
            // too.
            const QChar letter = tekst.size() >= 3 ? tekst.at(tekst.size() - 3) : QChar();
            if (!QStringLiteral("CDE").contains(letter))
                b.BackUpBoom->setRowHidden(i, backUp.Model()->Index(computer), true);
        }
    }

    // The backup page with a set "Kantoor": administration whole, one customer's files in part.
    TNieuweSet::VolgendeNaam() = QStringLiteral("Kantoor");
    // The name is put in place before this click, as nothing here types one into a dialog.
    backUp.BackUpNieuwClick();
    for (const char* pad : {"D:\\Administratie", "D:\\Klanten\\Bakkerij Jansen\\offerte.odt",
                            "D:\\Klanten\\Bakkerij Jansen\\offerte-oud.odt", "D:\\Adressen.ods"}) {
        // An unknown path and a refused tick are both reported. On success only the parents are
        // opened, so a ticked folder is visible but stays closed itself.
        TCheckKnoop* k = SelectieBoom::KnoopVoorPad(backUp.Boom(), QString::fromLatin1(pad));
        if (!k || !backUp.Boom().ZetStaat(k, CheckStaat::Aan))
            meld(QStringLiteral("kan %1 niet aanvinken").arg(QString::fromLatin1(pad)));
        else
            klapUit(b.BackUpBoom, backUp.Model(), k->Ouder());
    }
    b.BackUpPlaats->setText(QStringLiteral("E:\\"));
    b.BBeveilig->setChecked(true);
    // setChecked does not emit clicked, so the click handler is called by hand.
    backUp.BBeveiligClick();
    // The restore page below has to fill in the same password.
    b.BWachtwoord->setText(QStringLiteral("Geheim"));
    backUp.BackUpSaveClick();
    bewaar(venster.get(), QStringLiteral("backup-pagina"));

    // A file that was ticked and then removed makes the report show a small problem.
    QFile::remove(d + QStringLiteral("/Klanten/Bakkerij Jansen/offerte-oud.odt"));
    venster->BackUpStartClick();
    TBackUpBesturing& besturing = *venster->BackUpBesturing();
    auto* balk = zoek<QProgressBar>(venster.get(), "BVoortgangBalk");
    // Stops at 10 percent or as soon as there is no worker. The result is ignored on purpose: a
    // run that finishes early still gives a picture, only of a later state.
    wachtOp([&] { return balk->value() >= 10 || !besturing.Werker(); });
    bewaar(venster.get(), QStringLiteral("backup-bezig"));
    // The next picture and the restore need a finished backup, so this wait does count as a
    // failure when it times out.
    if (!wachtOp([&] { return !besturing.Werker(); }))
        meld(QStringLiteral("de back-up eindigt niet"));
    bewaar(venster.get(), QStringLiteral("backup-klaar"));
    zoek<QPushButton>(venster.get(), "MenuKnop")->click();

    // The restore page on that backup, to another folder.
    auto* tabs = zoek<QTabWidget>(venster.get(), "OptiePanel");
    tabs->setCurrentWidget(zoek<QWidget>(venster.get(), "RestoreTab"));
    TRestorePagina& restore = *venster->RestorePagina();
    restore.RPlaatsBackup->setText(QStringLiteral("E:\\"));
    // Setting the text from code does not move the focus, so the handler for leaving the field is
    // called directly.
    restore.RPlaatsBackupExit();
    restore.RWachtwoord->setText(QStringLiteral("Geheim"));
    restore.RAnder->setChecked(true);
    restore.RAnderClick();
    restore.PlaatsRestore->setText(QStringLiteral("E:\\Teruggezet"));
    // An empty tree means there is nothing to tick. That is reported, and the script continues.
    if (restore.Boom().AantalWortels() > 0) {
        TCheckKnoop* wortel = restore.Boom().Wortel(0);
        restore.Boom().ZetStaat(wortel, CheckStaat::Aan);
        restore.RestoreBoom->expand(restore.Model()->Index(wortel));
        if (wortel->AantalKinderen() > 0)
            restore.RestoreBoom->expand(restore.Model()->Index(wortel->Kind(0)));
    } else {
        meld(QStringLiteral("de back-up op E: opent niet"));
    }
    bewaar(venster.get(), QStringLiteral("terugzetten-pagina"));
    restore.RestoreStart->click();
    TRestoreBesturing& terug = *venster->RestoreBesturing();
    if (!wachtOp([&] { return !terug.Werker(); }))
        meld(QStringLiteral("het terugzetten eindigt niet"));
    bewaar(venster.get(), QStringLiteral("terugzetten-klaar"));
    zoek<QPushButton>(venster.get(), "MenuKnop")->click();

    tabs->setCurrentWidget(zoek<QWidget>(venster.get(), "Informatie"));
    bewaar(venster.get(), QStringLiteral("informatie-pagina"));

    {
        // Each dialog lives in its own block and is gone before the next one opens. It is shown
        // without exec, which would wait for a user to close it.
        TNieuweSet dialoog(venster.get());
        bewaar(&dialoog, QStringLiteral("nieuwe-set"));
    }
    {
        TOpenSet dialoog(venster.get());
        bewaar(&dialoog, QStringLiteral("open-set"));
    }
    {
        TFTPGegevens dialoog(venster.get(), *modules);
        bewaar(&dialoog, QStringLiteral("ftp-gegevens"));
    }
    {
        // Filled in as an office would, through the dialog's own controls; nothing is saved.
        TEMailGegevens dialoog(venster.get());
        laatZien(&dialoog);
        // Unlike setChecked, click also emits clicked, so the dialog reacts as it would to a user.
        // A disabled control would ignore it, hence the dialog is shown first.
        zoek<QCheckBox>(&dialoog, "EMailZend")->click();
        zoek<QLineEdit>(&dialoog, "SMTPNaam")->setText(QStringLiteral("KVQ Back-up kantoor"));
        zoek<QLineEdit>(&dialoog, "SMTPAdrs")->setText(QStringLiteral("backup@voorbeeldkantoor.nl"));
        zoek<QLineEdit>(&dialoog, "SMTPHost")->setText(QStringLiteral("smtp.voorbeeldprovider.nl"));
        zoek<QLineEdit>(&dialoog, "SMTPPrt")->setText(QStringLiteral("587"));
        zoek<QLineEdit>(&dialoog, "EMailNaam")->setText(QStringLiteral("Anna de Boer"));
        zoek<QLineEdit>(&dialoog, "EMailAdres")->setText(QStringLiteral("anna@voorbeeldkantoor.nl"));
        // Pressed only after the name and address fields are filled.
        zoek<QPushButton>(&dialoog, "NieuwKnop")->click();
        bewaar(&dialoog, QStringLiteral("email-gegevens"));
    }
    {
        TTaakPlanner dialoog(venster.get());
        // Index 1 is the second entry, so the list must hold at least two for this to select
        // something.
        zoek<QComboBox>(&dialoog, "BackUpSet")->setCurrentIndex(1);
        bewaar(&dialoog, QStringLiteral("back-up-plannen"));
    }
    {
        TOndSnelkoppeling dialoog(venster.get());
        zoek<QLineEdit>(&dialoog, "Naam")->setText(QStringLiteral("Back-up kantoor"));
        zoek<QComboBox>(&dialoog, "BackUpSet")->setCurrentIndex(1);
        bewaar(&dialoog, QStringLiteral("snelkoppeling"));
    }

    // The window goes first, while the modules it refers to still exist.
    venster.reset();
    modules.reset();
    return g_goed ? 0 : 1;
}
