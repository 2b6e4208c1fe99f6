/*
 * Drives the backup page through its real controls, inside a window that VensterOpstelling builds,
 * and checks the tree view, the option rules and the making, opening, saving and deleting of sets.
 * Dialogs are answered in advance through static "next" values, and BerichtRecorder catches the
 * messages, so no test waits for a user. A test sets the answer, clicks, and then looks at the
 * controls, the recorded messages and the set file on disk. The answers outlive a window, which is
 * why cleanup() has to empty them.
 */
#include "VensterOpstelling.h"

#include "backup/BackUpStart.h"

#include "app/TMain.h"
#include "app/TModules.h"
#include "common/KVQVars.h"
#include "platform/Bestanden.h"
#include "sets/BackUpSetBestand.h"
#include "sets/SelectieBoom.h"
#include "sets/TBackUpPagina.h"
#include "sets/TCheckBoomModel.h"
#include "sets/TNieuweSet.h"
#include "sets/TOpenSet.h"
#include "ui/TKiesDirectory.h"
#include "ui/TRadioGroep.h"

#include <QAbstractItemModelTester>
#include <QAction>
#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QSlider>
#include <QTreeView>
#include <QtTest>

class TstBackUpPagina : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();
    void boomInDeView();
    void nieuweSetControles_data();
    void nieuweSetControles();
    void nieuweSetNietOpgeslagen();
    void openEnOpslaan();
    void openAnnuleren();
    void automatischOpslaan_data();
    void automatischOpslaan();
    void verwijderen();
    void optieRegels();
    void mapKnop();
    void onbeheerdOpenen();

private:
    // Gives an invalid index when no drive with that letter is in the tree.
    QModelIndex stationIndex(QChar letter) const;
    QString setBestand(const QString& naam) const
    {
        // Sets are addressed by a path in the program's own form, while QFile needs the native
        // one.
        return Platform::NaarNatief(BackUpSetBestand::SetBestand(naam));
    }
    void maakVenster(const QString& teOpenenSet = QString());
    // Asked from m_opstelling at every use, so that after another maakVenster() the tests reach
    // the controls of the new window.
    const TBackUpBediening& b() const { return m_opstelling->pagina().Bediening(); }

    std::unique_ptr<VensterOpstelling> m_opstelling;
    // Declared after m_opstelling and therefore destroyed before it, the same order that cleanup()
    // follows.
    std::unique_ptr<BerichtRecorder> m_berichten;
};

void TstBackUpPagina::init()
{
    m_opstelling = std::make_unique<VensterOpstelling>();
    // The source drive has to be there before the window is made, as the page fills its tree with
    // the drives it finds.
    m_opstelling->koppelBron(QLatin1Char('D'));
    maakVenster();
}

void TstBackUpPagina::maakVenster(const QString& teOpenenSet)
{
    // The old recorder goes before the window is replaced and a new one comes after it, so a test
    // starts with an empty list of messages.
    m_berichten.reset();
    // Without the first paint: the tests that need it run it themselves, with the recorder in place.
    m_opstelling->maakVenster(teOpenenSet, false);
    m_berichten = std::make_unique<BerichtRecorder>();
}

void TstBackUpPagina::cleanup()
{
    m_berichten.reset();
    m_opstelling.reset();
    // These are static and would answer the dialog of a following test. reset() leaves no answer
    // at all, which differs from an answer that is an empty text.
    TNieuweSet::VolgendeNaam().reset();
    TOpenSet::VolgendeKeuze().reset();
}

QModelIndex TstBackUpPagina::stationIndex(QChar letter) const
{
    const TCheckBoomModel* model = m_opstelling->pagina().Model();
    const QModelIndex wortel = model->index(0, 0);
    for (int i = 0; i < model->rowCount(wortel); ++i) {
        const QModelIndex s = model->index(i, 0, wortel);
        // A caption can hold more than the drive, so StationVanTekst first takes the drive out of
        // it, and "D:" is compared with "D:".
        if (SelectieBoom::StationVanTekst(s.data().toString()) == QString(letter) + QLatin1Char(':'))
            return s;
    }
    return {};
}

// The view over the tree: expanding loads, a click checks through the cascade, collapsing keeps
// the marks, the root stays open, "Vernieuw boom" clears everything.
void TstBackUpPagina::boomInDeView()
{
    TCheckBoomModel* model = m_opstelling->pagina().Model();
    // Checks the model's indexes and signals at every change for as long as the test runs, and
    // reports a breach as a test failure.
    QAbstractItemModelTester tester(model, QAbstractItemModelTester::FailureReportingMode::QtTest);
    QTreeView* view = b().BackUpBoom;
    const QModelIndex wortel = model->index(0, 0);
    QCOMPARE(wortel.data().toString(), QStringLiteral("Deze computer"));
    QVERIFY(view->isExpanded(wortel));
    QVERIFY(!wortel.data(Qt::DecorationRole).value<QIcon>().isNull());

    const QModelIndex d = stationIndex(QLatin1Char('D'));
    QVERIFY(d.isValid());
    // The drive must claim children before it is loaded; otherwise the view offers nothing to
    // expand and the loading would not start.
    QVERIFY(model->hasChildren(d));
    view->expand(d);
    QCOMPARE(model->rowCount(d), 2);
    const QModelIndex map = model->index(0, 0, d);
    QCOMPARE(map.data().toString(), QStringLiteral("Map"));
    // Map is checked before it is expanded, so the mark on its third child further down can only
    // come from the loading.
    QVERIFY(model->setData(map, Qt::Checked, Qt::CheckStateRole));
    view->expand(map);
    QCOMPARE(model->rowCount(map), 3);
    QCOMPARE(model->index(2, 0, map).data(Qt::CheckStateRole).toInt(), int(Qt::Checked));
    // One child unchecked makes Map partly checked, and that works through to the drive above it.
    QVERIFY(model->setData(model->index(2, 0, map), Qt::Unchecked, Qt::CheckStateRole));
    QCOMPARE(map.data(Qt::CheckStateRole).toInt(), int(Qt::PartiallyChecked));
    QCOMPARE(d.data(Qt::CheckStateRole).toInt(), int(Qt::PartiallyChecked));

    view->collapse(d);
    view->expand(d);
    // map was taken before the collapse and is still used here: collapsing removes no rows. Had
    // the folder been read again, the child would have come back checked like its parent.
    QCOMPARE(model->index(2, 0, map).data(Qt::CheckStateRole).toInt(), int(Qt::Unchecked));
    view->collapse(wortel);
    QVERIFY(view->isExpanded(wortel));

    // Indexes taken before this click are not used after it; the root is asked for anew.
    b().VerversBackUpBoom->click();
    QCOMPARE(model->index(0, 0).data(Qt::CheckStateRole).toInt(), int(Qt::Unchecked));
    QVERIFY(view->isExpanded(model->index(0, 0)));
}

void TstBackUpPagina::nieuweSetControles_data()
{
    QTest::addColumn<QString>("naam");
    QTest::addColumn<QString>("bericht");
    // The recorder puts a letter before each text: I: for information, W: for a warning and B: for
    // a question that gets an answer.
    QTest::newRow("leeg") << QString() << QStringLiteral("I:U moet een naam aan deze back-up set geven.");
    // Names are compared without regard to case, so WERK clashes with the existing "werk" even on
    // a file system that would keep the two apart.
    QTest::newRow("bestaat in andere case")
        << QStringLiteral("WERK")
        << QStringLiteral("I:Er bestaat al een back-up set met deze naam. Geef een andere naam op.");
    QTest::newRow("ongeldig teken")
        << QStringLiteral("a/b")
        << QStringLiteral("I:De back-up naam bevat een ongeldig teken (<, >, |, \", \\, /, :, * of ?).");
    // An empty message marks the row that must succeed; nieuweSetControles() branches on it.
    QTest::newRow("goed") << QStringLiteral("Nieuw werk") << QString();
}

void TstBackUpPagina::nieuweSetControles()
{
    QFETCH(QString, naam);
    QFETCH(QString, bericht);
    // The set that the row with the other case runs into; it has to be on disk before the button
    // is clicked.
    QVERIFY(
        BackUpSetBestand::SchrijfSet(QStringLiteral("werk"), TSetOpties(), m_opstelling->pagina().Boom()));
    TNieuweSet::VolgendeNaam() = naam;
    b().BackUpNieuw->click();
    if (!bericht.isEmpty()) {
        QCOMPARE(m_berichten->berichten, QStringList{bericht});
        // After a refusal no set is chosen, so there is nothing that saving could write to.
        QCOMPARE(b().BackUpSet->text(), QStringLiteral("< Geen >"));
        QVERIFY(!b().BackUpSave->isEnabled());
        return;
    }
    // Made at once and silently, with the current options.
    QVERIFY(m_berichten->berichten.isEmpty());
    QCOMPARE(b().BackUpSet->text(), naam);
    QVERIFY(b().BackUpSave->isEnabled());
    QVERIFY(b().BackUpDelete->isEnabled());
    QVERIFY(QFile::exists(setBestand(naam)));
}

void TstBackUpPagina::nieuweSetNietOpgeslagen()
{
    // Without its folder the set file cannot be written. The name itself is valid, so the failure
    // comes from the writing and not from the name checks.
    QVERIFY(QDir(Platform::NaarNatief(DataPad + QStringLiteral("\\BackUpSets"))).removeRecursively());
    TNieuweSet::VolgendeNaam() = QStringLiteral("nergens");
    b().BackUpNieuw->click();
    QCOMPARE(m_berichten->berichten,
             QStringList{QStringLiteral("W:De back-up set kon momenteel niet worden opgeslagen.")});
}

// Options and selection go into the set and come back on open; compression off with a password
// opens as no protection and no password.
void TstBackUpPagina::openEnOpslaan()
{
    TBackUpPagina* pagina = &m_opstelling->pagina();
    TCheckBoom& boom = pagina->Boom();
    TCheckKnoop* d = pagina->Model()->Knoop(stationIndex(QLatin1Char('D')));
    // The drive has to be loaded first: until then it holds no real children, and Kind(1) would
    // not be there to check.
    SelectieBoom::LaadKnoop(boom, d);
    boom.ZetStaat(d->Kind(1), CheckStaat::Aan);
    b().BackUpPlaats->setText(QStringLiteral("D:\\Doel"));
    b().CompressieNiveau->setValue(4);
    b().SnelleModusSoort->ZetItemIndex(1);
    TNieuweSet::VolgendeNaam() = QStringLiteral("Werk");
    b().BackUpNieuw->click();

    // Written straight to disk because the controls do not allow this combination: switching
    // compression off there also clears the protection and the password, as optieRegels() shows.
    TSetOpties zonderCompressie = pagina->Opties();
    zonderCompressie.comprimeren = false;
    zonderCompressie.beveilig = true;
    zonderCompressie.wachtwoord = QStringLiteral("geheim");
    QVERIFY(BackUpSetBestand::SchrijfSet(QStringLiteral("Zonder"), zonderCompressie, boom));

    // The marks and the destination are wiped first, so those found after the opening must have
    // come from the set file.
    b().VerversBackUpBoom->click();
    b().BackUpPlaats->clear();
    TOpenSet::VolgendeKeuze() = QStringLiteral("Werk");
    b().BackUpOpen->click();
    QCOMPARE(b().BackUpSet->text(), QStringLiteral("Werk"));
    QCOMPARE(b().BackUpPlaats->text(), QStringLiteral("D:\\Doel"));
    QCOMPARE(b().CompressieNiveau->value(), 4);
    QCOMPARE(b().SnelleModusSoort->ItemIndex(), 1);
    // The node is looked up again because the tree was refilled; the earlier pointer belongs to
    // the tree from before.
    d = pagina->Model()->Knoop(stationIndex(QLatin1Char('D')));
    // Only one of the drive's two children was saved as checked, so the drive is Deels and the
    // child Aan. The opening also expands the drive, which brings the selection into view.
    QCOMPARE(d->Staat(), CheckStaat::Deels);
    QCOMPARE(d->Kind(1)->Staat(), CheckStaat::Aan);
    QVERIFY(b().BackUpBoom->isExpanded(stationIndex(QLatin1Char('D'))));

    b().BackUpSave->click();
    QCOMPARE(m_berichten->berichten.last(), QStringLiteral("I:De back-up set is opgeslagen."));

    TOpenSet::VolgendeKeuze() = QStringLiteral("Zonder");
    b().BackUpOpen->click();
    QVERIFY(!b().Comprimeren->isChecked());
    QVERIFY(!b().BBeveilig->isChecked());
    // Protection depends on compression, so the box is locked as well as cleared, whatever the
    // file says.
    QVERIFY(!b().BBeveilig->isEnabled());
    QVERIFY(b().BWachtwoord->text().isEmpty());
}

void TstBackUpPagina::openAnnuleren()
{
    TBackUpPagina* pagina = &m_opstelling->pagina();
    QVERIFY(BackUpSetBestand::SchrijfSet(QStringLiteral("Ander"), TSetOpties(), pagina->Boom()));
    // The dialog is built directly, without being run, to see that its list holds the sets on disk
    // by name.
    TOpenSet dialoog(&m_opstelling->venster());
    QCOMPARE(dialoog.BackUpSets->count(), 1);
    QCOMPARE(dialoog.BackUpSets->item(0)->text(), QStringLiteral("Ander"));

    pagina->Boom().ZetStaat(pagina->Model()->Knoop(stationIndex(QLatin1Char('D'))), CheckStaat::Aan);
    b().BackUpPlaats->setText(QStringLiteral("blijft"));
    // An answer that holds an empty text stands for a cancelled dialog; the set name, the
    // destination and the marks must then all stay as they were.
    TOpenSet::VolgendeKeuze() = QString();
    b().BackUpOpen->click();
    QCOMPARE(b().BackUpSet->text(), QStringLiteral("< Geen >"));
    QCOMPARE(b().BackUpPlaats->text(), QStringLiteral("blijft"));
    QCOMPARE(pagina->Model()->Knoop(stationIndex(QLatin1Char('D')))->Staat(), CheckStaat::Aan);
}

void TstBackUpPagina::automatischOpslaan_data()
{
    QTest::addColumn<bool>("leesbaar");
    QTest::addColumn<bool>("automatisch");
    QTest::addColumn<bool>("opgeslagen");
    QTest::newRow("gelezen set") << true << false << true;
    QTest::newRow("onleesbare set blijft staan") << false << false << false;
    QTest::newRow("onbeheerde run slaat niet op") << true << true << false;
}

// The automatic save at the backup start rewrites the chosen set silently, but never over a set
// that could not be read nor during an unattended run.
void TstBackUpPagina::automatischOpslaan()
{
    QFETCH(bool, leesbaar);
    QFETCH(bool, automatisch);
    QFETCH(bool, opgeslagen);
    TBackUpPagina* pagina = &m_opstelling->pagina();
    if (leesbaar) {
        QVERIFY(BackUpSetBestand::SchrijfSet(QStringLiteral("Set"), TSetOpties(), pagina->Boom()));
    } else {
        // A file with the right name that is not a zip: it can be chosen, but reading it fails.
        QFile kapot(setBestand(QStringLiteral("Set")));
        QVERIFY(kapot.open(QIODevice::WriteOnly));
        kapot.write("geen zip");
    }
    // The bytes on disk before anything is opened; each later check for a save compares the file
    // with these.
    const QByteArray voor = [&] {
        QFile f(setBestand(QStringLiteral("Set")));
        f.open(QIODevice::ReadOnly);
        return f.readAll();
    }();
    if (automatisch) {
        // Passing the name opens the set without a dialog, as an unattended start does; the other
        // branch takes the way through the button.
        pagina->BackUpOpenClick(QStringLiteral("Set"));
    } else {
        TOpenSet::VolgendeKeuze() = QStringLiteral("Set");
        b().BackUpOpen->click();
    }
    // A readable set opens in silence and an unreadable one gives a message, so "no messages" must
    // equal leesbaar.
    QCOMPARE(m_berichten->berichten.isEmpty(), leesbaar);
    m_berichten->berichten.clear();
    if (automatisch) {
        // Opening started the unattended run at once; its start saved nothing before the checks
        // refused it (no destination).
        QFile f(setBestand(QStringLiteral("Set")));
        QVERIFY(f.open(QIODevice::ReadOnly));
        QCOMPARE(f.readAll() != voor, opgeslagen);
        return;
    }
    // Changes the selection after the opening, so that a save must write something other than what
    // was read. Without it the bytes could be equal and a save would go unnoticed.
    pagina->Boom().ZetStaat(pagina->Model()->Knoop(stationIndex(QLatin1Char('D'))), CheckStaat::Aan);
    // A precondition: the setting has to be on, or the rows would say nothing about the automatic
    // save.
    QVERIFY(AutoOpslaan);
    m_opstelling->venster().BackUpStartClick();
    // Without a destination the start checks refuse after the save; only that refusal is shown.
    m_berichten->berichten.removeAll(QStringLiteral("I:") + BackUpStart::kGeenPlaats);
    QVERIFY2(m_berichten->berichten.isEmpty(), qPrintable(m_berichten->berichten.join(QLatin1Char('|'))));
    QFile f(setBestand(QStringLiteral("Set")));
    QVERIFY(f.open(QIODevice::ReadOnly));
    QCOMPARE(f.readAll() != voor, opgeslagen);

    // The check box writes the setting, and off means no save.
    b().BackupAutoSave->click();
    QVERIFY(!AutoOpslaan);
    // The default passed here is true, so reading false proves that the click really stored the
    // setting.
    QVERIFY(!TInstellingen().LeesBool(kSectieBackUp, QStringLiteral("AutoSave"), true));
}

void TstBackUpPagina::verwijderen()
{
    TNieuweSet::VolgendeNaam() = QStringLiteral("Weg");
    b().BackUpNieuw->click();
    // One refusal is queued, for the first click. The second click finds no queued answer and gets
    // the recorder's own, with which the deletion goes through.
    m_berichten->antwoorden = {kAntwoordNee};
    b().BackUpDelete->click();
    QVERIFY(QFile::exists(setBestand(QStringLiteral("Weg"))));
    b().BackUpDelete->click();
    QCOMPARE(m_berichten->berichten,
             (QStringList{QStringLiteral("B:Wilt u deze back-up set echt verwijderen?"),
                          QStringLiteral("B:Wilt u deze back-up set echt verwijderen?")}));
    QVERIFY(!QFile::exists(setBestand(QStringLiteral("Weg"))));
    // After a deletion the name is empty, and not "< Geen >" as in a new window.
    QCOMPARE(b().BackUpSet->text(), QString());
    QVERIFY(!b().BackUpSave->isEnabled());
    QVERIFY(!b().BackUpDelete->isEnabled());

    // A chosen set whose file went away.
    TNieuweSet::VolgendeNaam() = QStringLiteral("Ook weg");
    b().BackUpNieuw->click();
    // The file disappears behind the page's back while its name is still chosen. The page must
    // notice this before asking, so a message comes and no question.
    QVERIFY(QFile::remove(setBestand(QStringLiteral("Ook weg"))));
    m_berichten->berichten.clear();
    b().BackUpDelete->click();
    QCOMPARE(m_berichten->berichten,
             QStringList{QStringLiteral(
                 "I:U heeft geen (bestaande) back-up set opgegeven, er valt dus niets te verwijderen.")});
}

void TstBackUpPagina::optieRegels()
{
    // Clicking a disabled button does nothing, so the second location is enabled before it is
    // chosen below.
    b().BackUpLocatie->ZetItemIngeschakeld(1, true);
    b().Comprimeren->setChecked(true);
    // A level other than 9, so that the change forced by the second location can be seen.
    b().CompressieNiveau->setValue(3);
    b().BBeveilig->click();
    QVERIFY(b().BWachtwoord->isEnabled());
    b().BWachtwoord->setText(QStringLiteral("pw"));

    b().BackUpLocatie->Item(1)->click();
    // isHidden() tells the panel's own state whether or not the window itself is shown, which
    // isVisible() does not.
    QVERIFY(b().BLokaalPanel->isHidden());
    QVERIFY(b().Comprimeren->isChecked());
    // The second location forces its own values: level 9, the second kind of fast mode and
    // VerwijderRest on, the last two locked. The password is left alone.
    QCOMPARE(b().CompressieNiveau->value(), 9);
    QCOMPARE(b().SnelleModusSoort->ItemIndex(), 1);
    QVERIFY(b().VerwijderRest->isChecked());
    QVERIFY(!b().VerwijderRest->isEnabled());
    QVERIFY(!b().SnelleModusSoort->isEnabled());
    QCOMPARE(b().BWachtwoord->text(), QStringLiteral("pw"));

    b().BackUpLocatie->Item(0)->click();
    QVERIFY(!b().BLokaalPanel->isHidden());
    // Going back unlocks the controls but does not restore their old values: the level stays 9 and
    // not the 3 set at the start.
    QVERIFY(b().VerwijderRest->isChecked());
    QVERIFY(b().VerwijderRest->isEnabled());
    QCOMPARE(b().CompressieNiveau->value(), 9);
    QVERIFY(b().SnelleModusSoort->isEnabled());

    b().SnelleModus->click();
    QVERIFY(!b().SnelleModusSoort->isEnabled());
    // Switching the fast mode off locks the choice of its kind but keeps it, so it is still there
    // when the mode is switched on again.
    QCOMPARE(b().SnelleModusSoort->ItemIndex(), 1);

    // Compression carries the protection: switching it off clears and locks the protection and
    // also empties the password.
    b().Comprimeren->click();
    QVERIFY(!b().BBeveilig->isChecked());
    QVERIFY(!b().BBeveilig->isEnabled());
    QVERIFY(!b().CompressieNiveau->isEnabled());
    QVERIFY(b().BWachtwoord->text().isEmpty());
    QVERIFY(!b().BWachtwoord->isEnabled());
}

void TstBackUpPagina::mapKnop()
{
    b().BackUpPlaats->setText(QStringLiteral("D:\\"));
    TKiesDirectory::ZetVolgendeKeuze(QStringLiteral("D:\\Map\\"));
    // The button is an action inside the edit field, found by its object name; with another name
    // findChild gives null.
    b().BackUpPlaats->findChild<QAction*>(QStringLiteral("BackUpPlaatsButton"))->trigger();
    QCOMPARE(b().BackUpPlaats->text(), QStringLiteral("D:\\Map\\"));
    // An empty choice stands for a cancelled dialog, so the folder chosen before has to stay.
    TKiesDirectory::ZetVolgendeKeuze(QString());
    b().BackUpPlaats->findChild<QAction*>(QStringLiteral("BackUpPlaatsButton"))->trigger();
    QCOMPARE(b().BackUpPlaats->text(), QStringLiteral("D:\\Map\\"));
}

// The set of the command line opens without a dialog and the backup starts at once; here the
// start checks refuse (the destination does not exist), which ends the unattended mode, and the
// set file is left as it was.
void TstBackUpPagina::onbeheerdOpenen()
{
    TSetOpties opties;
    opties.plaats = QStringLiteral("D:\\Nacht");
    TCheckBoom boom;
    // The set needs a tree to save. This one of its own holds the drives, with nothing marked by
    // the test.
    SelectieBoom::VulSchijvenBoom(boom);
    QVERIFY(BackUpSetBestand::SchrijfSet(QStringLiteral("Nacht"), opties, boom));
    // Replaces the window from init() by one that gets the name of a set, so the set file has to
    // exist already.
    maakVenster(QStringLiteral("Nacht"));
    // The opening and the start hang on the first paint. It is run by hand here because
    // maakVenster() skips it, and by now the recorder is listening.
    m_opstelling->venster().EerstePaint();
    QCOMPARE(m_opstelling->zoek<QLabel>("BezigKop")->text(),
             QStringLiteral("Back-up kan niet worden gemaakt"));
    QCOMPARE(b().BackUpSet->text(), QStringLiteral("Nacht"));
    QCOMPARE(b().BackUpPlaats->text(), QStringLiteral("D:\\Nacht"));
    QVERIFY(b().BackUpSave->isEnabled());
    QVERIFY(!m_opstelling->venster().RunBezig());
    // An unattended run has nobody to close a message, so the refusal is shown on the busy panel
    // and no message may appear.
    QVERIFY(m_berichten->berichten.isEmpty());
}

// Needs a full QApplication, because the tests create real widgets.
QTEST_MAIN(TstBackUpPagina)
#include "tst_backuppagina.moc"
