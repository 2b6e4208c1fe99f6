/*
 * Drives the restore page of a real window against stores that the backup page of the same window
 * has just made. Each test starts with a fresh window and fresh drives D and E, calls maakBackUp
 * to fill E:\Doel, and then opens that store by its location text. From there it checks what the
 * page shows, or starts a run and waits until the worker is gone. Outcomes are read from the
 * widgets, the recorded messages and sounds, the run data and the files on disk. Messages and
 * sounds pile up during a test, so the order of the steps decides what a comparison sees.
 */
#include "VensterOpstelling.h"

#include "restore/RestoreOpen.h"
#include "restore/TRestoreBesturing.h"
#include "restore/TRestorePagina.h"
#include "restore/TRestoreThread.h"
#include "sets/TCheckBoomModel.h"
#include "ui/TRadioGroep.h"

#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>
#include <QTreeView>

// The restore page in the window: opening a store that a backup through the window made, the
// page's controls after an open, and a restore through the window to its end.
class TstRestorePagina : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();
    void openen_data();
    void openen();
    void geenHerladen();
    void terugzetten();
    void geweigerd();
    void controleren();
    void serverKeuze();

private:
    void maakBackUp(bool wachtwoord);
    // Looks the page up through the current window at each call, so it is valid only between init
    // and cleanup.
    TRestorePagina& pagina() const { return *m_opstelling->venster().RestorePagina(); }
    // The path is made of the node texts from the root down, joined by backslashes; callers check
    // the result for null.
    TCheckKnoop* restoreKnoop(const QString& pad) const { return pagina().Boom().Zoek(pad); }
    void open(const QString& tekst);

    std::unique_ptr<VensterOpstelling> m_opstelling;
    QString m_d, m_e;
};

// The window is made last, when both drives and the folders Doel and Terug are in place. Doel
// receives the backup; Terug starts empty and serves both as a restore target and as a folder
// without a backup.
void TstRestorePagina::init()
{
    m_opstelling = std::make_unique<VensterOpstelling>();
    m_d = m_opstelling->koppelBron(QLatin1Char('D'));
    m_e = m_opstelling->omgeving().koppelStation(QLatin1Char('E'));
    QDir().mkpath(m_e + QStringLiteral("/Doel"));
    QDir().mkpath(m_e + QStringLiteral("/Terug"));
    m_opstelling->maakVenster();
}

// Runs after a failed test too, when a restore may still be busy. The wait keeps handling events
// until the worker is gone; only then may the window that the run reports to be destroyed.
void TstRestorePagina::cleanup()
{
    auto* besturing = m_opstelling->venster().RestoreBesturing();
    QVERIFY(QTest::qWaitFor([besturing] { return !besturing->Werker(); }, 60000));
    m_opstelling.reset();
}

// A backup of D:\Map through the window into E:\Doel.
void TstRestorePagina::maakBackUp(bool wachtwoord)
{
    VensterOpstelling& o = *m_opstelling;
    o.vink(QStringLiteral("D:\\Map"));
    o.zoek<QLineEdit>("BackUpPlaats")->setText(QStringLiteral("E:\\Doel"));
    if (wachtwoord) {
        o.zoek<QCheckBox>("BBeveilig")->setChecked(true);
        // setChecked() emits no clicked signal, so the handler is called by hand before the
        // password is filled in.
        o.pagina().BBeveiligClick();
        o.zoek<QLineEdit>("BWachtwoord")->setText(QStringLiteral("Geheim"));
    }
    o.venster().BackUpStartClick();
    QVERIFY(o.wachtOpEinde());
    QCOMPARE(o.besturing().RunData().FoutNiveau, 0);
    // The window still shows the finished backup run; "Menu" leads back to the tabs before the
    // restore tab is chosen.
    o.zoek<QPushButton>("MenuKnop")->click();
    o.zoek<QTabWidget>("OptiePanel")->setCurrentWidget(o.zoek<QWidget>("RestoreTab"));
    // Drops the backup's own sound, so that later comparisons see only those of the restore or
    // check.
    o.geluiden.clear();
}

// Setting the text alone does not count as leaving the field, so the exit handler is called as if
// the user moved on. That call is what opens the store.
void TstRestorePagina::open(const QString& tekst)
{
    pagina().RPlaatsBackup->setText(tekst);
    pagina().RPlaatsBackupExit();
}

// The location text as typed or chosen, what the page then shows.
void TstRestorePagina::openen_data()
{
    QTest::addColumn<QString>("tekst");
    QTest::addColumn<bool>("wachtwoord");
    QTest::addColumn<QString>("bericht");
    QTest::addColumn<QString>("daarna");
    QTest::newRow("de map") << QStringLiteral("E:\\Doel") << false << QString() << QStringLiteral("E:\\Doel");
    // Pointing at the store folder itself works too: the page goes back to the folder above it,
    // and the case of the name does not matter, since the folder on disk is called BackUpData.
    QTest::newRow("de store zelf") << QStringLiteral("E:\\Doel\\backupdata") << true << QString()
                                   << QStringLiteral("E:\\Doel");
    // A folder without a backup gives one message and the field is emptied; an empty text, in the
    // next row, is no error and gives no message.
    QTest::newRow("geen back-up") << QStringLiteral("E:\\Terug") << false
                                  << QStringLiteral("I:") + RestoreOpen::kGeenBackUp << QString();
    QTest::newRow("leeg") << QString() << false << QString() << QString();
}

void TstRestorePagina::openen()
{
    QFETCH(QString, tekst);
    QFETCH(bool, wachtwoord);
    QFETCH(QString, bericht);
    QFETCH(QString, daarna);
    maakBackUp(wachtwoord);
    // Leaves only the messages of the opening itself for the comparison below.
    TToonBericht::Getoond().clear();
    open(tekst);

    QCOMPARE(TToonBericht::Getoond(), bericht.isEmpty() ? QStringList() : QStringList{bericht});
    QCOMPARE(pagina().RPlaatsBackup->text(), daarna);
    // The text left in the field tells whether a store is open, so one column serves for the
    // expected state of all these controls.
    const bool geopend = !daarna.isEmpty();
    QCOMPARE(pagina().RestoreStart->isEnabled(), geopend);
    QCOMPARE(pagina().RControleer->isEnabled(), geopend);
    QCOMPARE(pagina().RestoreBoom->isEnabled(), geopend);
    // The password field is open only for a store that was made with a password; with the row "de
    // map" it stays disabled although the store opens.
    QCOMPARE(pagina().RWachtwoord->isEnabled(), geopend && wachtwoord);
    QCOMPARE(pagina().BackUpDatum->text().isEmpty(), !geopend);
    if (!geopend) {
        QCOMPARE(pagina().Boom().AantalWortels(), 0);
        return;
    }
    // The chain down to the store's entries: the drive stays closed until the user opens it.
    TCheckKnoop* map = restoreKnoop(QStringLiteral("Deze computer\\") +
                                    pagina().Boom().Wortel(0)->Kind(0)->Tekst() + QStringLiteral("\\Map"));
    QVERIFY(map);
    QVERIFY(pagina().RestoreBoom->isExpanded(pagina().Model()->Index(map->Ouder()->Ouder())));
    // The contents of a folder are read only when it is expanded in the view: before that the node
    // exists but is not loaded.
    QVERIFY(!map->Geladen());
    pagina().RestoreBoom->expand(pagina().Model()->Index(map));
    QVERIFY(map->Geladen());
    QStringList namen;
    for (int i = 0; i < map->AantalKinderen(); ++i)
        namen << map->Kind(i)->Tekst();
    // The order counts as well: the folder comes before the files.
    QCOMPARE(namen,
             (QStringList{QStringLiteral("Sub"), QStringLiteral("een.txt"), QStringLiteral("twee.txt")}));
    QVERIFY(pagina().ROrigineel->isChecked() && pagina().ROrigineel->isEnabled());
}

// The same text again reloads nothing, also when the store changed meanwhile; the page's next
// visit starts empty.
void TstRestorePagina::geenHerladen()
{
    maakBackUp(false);
    open(QStringLiteral("E:\\Doel"));
    // With the store gone from disk, a second reading would fail, give a message and disable the
    // start button. That the button stays enabled shows that nothing was read.
    QVERIFY(QDir(m_e + QStringLiteral("/Doel/BackUpData")).removeRecursively());
    open(QStringLiteral("E:\\Doel"));
    QVERIFY(pagina().RestoreStart->isEnabled());
    QVERIFY(TToonBericht::Getoond().isEmpty());

    VensterOpstelling& o = *m_opstelling;
    // Leaving the tab and coming back is what empties the page; the first visit began in
    // maakBackUp.
    o.zoek<QTabWidget>("OptiePanel")->setCurrentWidget(o.zoek<QWidget>("BackUpTab"));
    o.zoek<QTabWidget>("OptiePanel")->setCurrentWidget(o.zoek<QWidget>("RestoreTab"));
    QVERIFY(pagina().RPlaatsBackup->text().isEmpty());
    QVERIFY(!pagina().RestoreStart->isEnabled());
}

// Ticked folder to another location through the window: the busy panel during the run, the files
// back, and at the end the texts, the sound and "Menu" back to the restore page.
void TstRestorePagina::terugzetten()
{
    maakBackUp(true);
    open(QStringLiteral("E:\\Doel"));
    TCheckKnoop* drive = pagina().Boom().Wortel(0)->Kind(0);
    TCheckKnoop* map =
        restoreKnoop(QStringLiteral("Deze computer\\") + drive->Tekst() + QStringLiteral("\\Map"));
    QVERIFY(map);
    QVERIFY(pagina().Boom().ZetStaat(map, CheckStaat::Aan));
    pagina().RWachtwoord->setText(QStringLiteral("Geheim"));
    pagina().RAnder->setChecked(true);
    // The field for the target folder opens only once the other location is chosen.
    QVERIFY(pagina().PlaatsRestore->isEnabled());
    pagina().PlaatsRestore->setText(QStringLiteral("E:\\Terug"));

    VensterOpstelling& o = *m_opstelling;
    pagina().RestoreStart->click();
    TRestoreBesturing& besturing = *o.venster().RestoreBesturing();
    // Checked straight after the click, before the wait below handles events: no refusal was
    // shown, the busy panel has replaced the tabs, and "Menu" and the back button are out of reach
    // while the run lasts.
    QVERIFY(TToonBericht::Getoond().isEmpty());
    QVERIFY(o.zoek<QWidget>("OptiePanel")->isHidden() && !o.zoek<QWidget>("RBezigPanel")->isHidden());
    QVERIFY(o.zoek<QWidget>("MenuKnop")->isHidden() && !o.zoek<QWidget>("TerugKnop")->isEnabled());
    QVERIFY(QTest::qWaitFor([&besturing] { return !besturing.Werker(); }, 60000));

    QCOMPARE(besturing.RunData().FoutNiveau, 0);
    QCOMPARE(o.geluiden, QStringList{QStringLiteral("GESLAAGD")});
    // The contents of the ticked folder land directly in the target: D:\Map\Sub\drie.txt becomes
    // E:\Terug\Sub\drie.txt, without a folder Map in between.
    QCOMPARE(Lees(m_e + QStringLiteral("/Terug/Sub/drie.txt")), QByteArray("inhoud van Map/Sub/drie.txt"));
    QCOMPARE(Lees(m_e + QStringLiteral("/Terug/een.txt")), QByteArray("inhoud van Map/een.txt"));
    QCOMPARE(o.zoek<QLabel>("RBezigKop")->text(), QStringLiteral("Bestanden zijn gerestored"));
    QCOMPARE(o.zoek<QLabel>("RVoortgang")->text(), QStringLiteral("Klaar!"));
    QCOMPARE(o.zoek<QLabel>("LREind")->text(), QStringLiteral("Voltooid op"));
    // The three files are een.txt, twee.txt and Sub\drie.txt; folders are not counted.
    QCOMPARE(o.zoek<QLabel>("RFTotaal")->text(), QStringLiteral("3"));
    QCOMPARE(o.zoek<QLabel>("RFGedaan")->text(), QStringLiteral("3"));
    QCOMPARE(o.zoek<QLabel>("RFNietGedaan")->text(), QStringLiteral("0"));
    QVERIFY(o.zoek<QPlainTextEdit>("RLog")->toPlainText().isEmpty());
    QVERIFY(o.zoek<QWidget>("TerugKnop")->isEnabled());
    o.zoek<QPushButton>("MenuKnop")->click();
    QVERIFY(o.zoek<QWidget>("RBezigPanel")->isHidden());
    QCOMPARE(o.zoek<QTabWidget>("OptiePanel")->currentWidget(), o.zoek<QWidget>("RestoreTab"));
    // The same backup stays open for another run.
    QVERIFY(pagina().RestoreStart->isEnabled());
}

// A refused start shows its one message, leaves the page and offers "Menu".
void TstRestorePagina::geweigerd()
{
    maakBackUp(true);
    open(QStringLiteral("E:\\Doel"));
    // Differs from the password of the backup only in its first letter, so this also shows that
    // upper and lower case count.
    pagina().RWachtwoord->setText(QStringLiteral("geheim"));
    pagina().RestoreStart->click();
    QCOMPARE(TToonBericht::Getoond().size(), 1);
    QVERIFY(
        TToonBericht::Getoond().first().startsWith(QStringLiteral("I:Het wachtwoord dat u heeft opgegeven")));
    // The refusal comes before a worker exists, so there is nothing to wait for here.
    QVERIFY(!m_opstelling->venster().RestoreBesturing()->Werker());
    QVERIFY(pagina().RestoreStart->isEnabled());
    QVERIFY(!m_opstelling->zoek<QWidget>("OptiePanel")->isHidden());
    QVERIFY(!m_opstelling->zoek<QWidget>("MenuKnop")->isHidden());
}

// "Controleer back-up" through the window, with nothing ticked: the panel speaks of checking, the
// heading gives the verdict; a damaged archive is named in the list with its sound, and the store
// stays open for the next run.
void TstRestorePagina::controleren()
{
    maakBackUp(true);
    open(QStringLiteral("E:\\Doel"));
    pagina().RWachtwoord->setText(QStringLiteral("Geheim"));
    VensterOpstelling& o = *m_opstelling;
    TRestoreBesturing& besturing = *o.venster().RestoreBesturing();
    // Used for both runs, first on the sound store and then on the damaged one. It returns only
    // when the worker is gone, so the results can be read right after it.
    auto controleer = [&] {
        pagina().RControleer->click();
        QVERIFY(o.zoek<QWidget>("OptiePanel")->isHidden() && !o.zoek<QWidget>("RBezigPanel")->isHidden());
        QVERIFY(QTest::qWaitFor([&besturing] { return !besturing.Werker(); }, 60000));
    };
    controleer();
    QCOMPARE(besturing.RunData().FoutNiveau, 0);
    QCOMPARE(o.zoek<QLabel>("RBezigKop")->text(), QStringLiteral("De back-up is in orde."));
    QStringList koppen;
    // The captions are looked up by their text among all labels of the panel, because the same
    // counters serve a restore under other captions.
    for (const QLabel* l : o.zoek<QWidget>("RBezigPanel")->findChildren<QLabel*>())
        koppen << l->text();
    for (const char* kop : {"Te controleren bestanden", "In orde", "Met problemen"})
        QVERIFY2(koppen.contains(QLatin1String(kop)), kop);
    QCOMPARE(o.zoek<QLabel>("RFTotaal")->text(), QStringLiteral("3"));
    QCOMPARE(o.zoek<QLabel>("RFGedaan")->text(), QStringLiteral("3"));
    QCOMPARE(o.geluiden, QStringList{QStringLiteral("GESLAAGD")});

    const QString een = m_e + QStringLiteral("/Doel/BackUpData/een.txt");
    // One byte less leaves the file in place under its own name, so the damage can only be found
    // by examining the archive and not by a missing file.
    QVERIFY(QFile::resize(een, QFileInfo(een).size() - 1));
    // Back to the page first: the check button must work again without opening the store anew.
    o.zoek<QPushButton>("MenuKnop")->click();
    QVERIFY(pagina().RControleer->isEnabled());
    controleer();
    // One damaged file out of three makes this a run with problems of level 5, the problem is
    // written to the list, and the file counts under the problems.
    QCOMPARE(besturing.RunData().FoutNiveau, 5);
    QCOMPARE(o.zoek<QLabel>("RBezigKop")->text(),
             QStringLiteral("De back-up bevat problemen; niet alles kan worden teruggezet."));
    QVERIFY2(o.zoek<QPlainTextEdit>("RLog")->toPlainText().startsWith(
                 QStringLiteral("- Het bestand E:\\Doel\\BackUpData\\een.txt\n  is beschadigd")),
             qPrintable(o.zoek<QPlainTextEdit>("RLog")->toPlainText()));
    QCOMPARE(o.zoek<QLabel>("RFNietGedaan")->text(), QStringLiteral("1"));
    // The list now holds the sounds of both runs, so only the last one belongs to the damaged
    // store.
    QCOMPARE(o.geluiden.last(), QStringLiteral("FOUTKLEIN"));
}

// The server item without a server to reach: one message, no backup shown and nothing to start,
// so a start can never take the local tree for the server's; the local backup opens again after.
void TstRestorePagina::serverKeuze()
{
    maakBackUp(false);
    open(QStringLiteral("E:\\Doel"));
    QVERIFY(pagina().RestoreStart->isEnabled());
    // Item 1 is the server and item 0 the local location. The handler is called by hand after the
    // index is set, as a click by the user would do.
    pagina().RestoreLocatie->ZetItemIndex(1);
    pagina().RestoreLocatieClick();
    QCOMPARE(TToonBericht::Getoond().size(), 1);
    QVERIFY(TToonBericht::Getoond().first().startsWith(
        QStringLiteral("I:Er kon geen verbinding met de FTP server worden gemaakt, melding: ")));
    QVERIFY(!pagina().RestoreStart->isEnabled());
    QCOMPARE(pagina().Boom().AantalWortels(), 0);
    // No location may stay marked as loaded. The same text is opened again below, and a remembered
    // location would make the page skip that reading, as geenHerladen shows.
    QCOMPARE(pagina().GeladenLocatie(), QString());
    pagina().RestoreLocatie->ZetItemIndex(0);
    pagina().RestoreLocatieClick();
    open(QStringLiteral("E:\\Doel"));
    QVERIFY(pagina().RestoreStart->isEnabled());
}

// The window needs a full QApplication, which this macro makes.
QTEST_MAIN(TstRestorePagina)
#include "tst_restorepagina.moc"
