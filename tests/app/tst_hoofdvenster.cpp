/*
 * Qt Test cases for the main window TMain, the message and folder dialogs, and the key filter.
 * Each test gets fresh surroundings from init, builds its own windows and reads them through child
 * object names and through process-wide values such as PrgPad, DataPad and TempPad. Constructing
 * TMain sets those paths, and EerstePaint then does the work on the temporary folder, so tests
 * prepare files, settings and environment before those calls. Modal dialogs are answered by queued
 * replies, or by timers started before the blocking call. Functions ending in _data supply the
 * rows for the test of the same name.
 */
#include "VensterOpstelling.h"

#include "app/TMain.h"
#include "app/TModules.h"
#include "common/AlgemeneFuncties.h"
#include "common/DocumentOpener.h"
#include "common/KVQVars.h"
#include "platform/Bestanden.h"
#include "platform/Stations.h"
#include "ui/TKiesDirectory.h"
#include "ui/TRadioGroep.h"
#include "ui/TToonBericht.h"
#include "ui/ToetsFilter.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QTimer>
#include <QTreeWidget>
#include <QtTest>

class TstHoofdvenster : public QObject
{
    Q_OBJECT

private slots:
    // Qt Test runs init before and cleanup after each test, and for a test with data around each
    // row, so rows don't share surroundings.
    void init();
    void cleanup();
    void opstartMappenEnInstellingen();
    void setMapNaastProgramma();
    void eerstePaintLeegtTijdelijkeMap();
    void tijdelijkeMapAlsLinkWordtGeweigerd();
    void sluitenEnF5TijdensRun();
    void menuTerugNaarPagina_data();
    void menuTerugNaarPagina();
    void restorePaginaLeegtLocatie();
    void ftpKeuze();
    void handleiding_data();
    void handleiding();
    void berichtGrootte_data();
    void berichtGrootte();
    void berichtLangeTekst();
    void bevestigingGeslotenIsTwee();
    void toetsFilter_data();
    void toetsFilter();
    void mapKiezer();
    void nieuweMapNaam_data();
    void nieuweMapNaam();
    void archiefVersleuteling();

private:
    // Held by pointer so that it can be destroyed and built again between tests.
    std::unique_ptr<VensterOpstelling> m_opstelling;
    // Host form with forward slashes, for use with QDir and QFile; comparisons with TempPad pass
    // it through NaarIntern first.
    QString m_temp;
};

void TstHoofdvenster::init()
{
    // Only the surroundings: the tests make their windows themselves, some before the first paint.
    m_opstelling = std::make_unique<VensterOpstelling>();
    m_temp = m_opstelling->pad() + QStringLiteral("/temp");
}

void TstHoofdvenster::cleanup()
{
    // The windows are locals of the test functions, so they are gone before their surroundings are
    // dropped here.
    m_opstelling.reset();
}

void TstHoofdvenster::opstartMappenEnInstellingen()
{
    // Declared before the window, so it is destroyed after the window that was given it. The other
    // tests keep the same order.
    TModules modules;
    TMain venster(modules, QString());
    // The program keeps its paths in an internal form with backslashes, so host paths go through
    // NaarIntern before they are compared or extended.
    const QString appData = Platform::NaarIntern(m_opstelling->omgeving().appData());
    QCOMPARE(PrgPad, Platform::NaarIntern(QCoreApplication::applicationDirPath()));
    QCOMPARE(DataPad, appData + QStringLiteral("\\KVQ Halvik BV\\KVQ Back-up"));
    QVERIFY(Platform::MapBestaat(DataPad + QStringLiteral("\\BackUpSets")));
    // TempPad ends in a backslash, while PrgPad and DataPad do not. Code that joins file names to
    // them depends on this difference.
    QCOMPARE(TempPad, Platform::NaarIntern(m_temp) + QStringLiteral("\\"));
    TInstellingen ini;
    // The constructor also writes the paths and the version to the settings, so they are read back
    // here, not just the globals.
    QCOMPARE(ini.LeesTekst(kSectieBackUp, QStringLiteral("PrgRootDirectory"), QString()), PrgPad);
    QCOMPARE(ini.LeesTekst(kSectieBackUp, QStringLiteral("DataRootDirectory"), QString()), DataPad);
    QCOMPARE(ini.LeesTekst(kSectieBackUp, QStringLiteral("Versie"), QString()), QStringLiteral("3.05"));
    QCOMPARE(venster.windowTitle(), QStringLiteral("KVQ Back-up"));
    QCOMPARE(venster.size(), QSize(857, 535));
    QCOMPARE(Zoek<QLabel>(&venster, "VersieLabel")->text(), QStringLiteral("Versie 3.05"));
    QCOMPARE(Zoek<QTabWidget>(&venster, "OptiePanel")->currentWidget(), Zoek<QWidget>(&venster, "BackUpTab"));
    // The window is not shown in this test, so isVisible would be false for every child.
    // isVisibleTo asks whether the button would appear along with its window.
    QVERIFY(Zoek<QPushButton>(&venster, "TerugKnop")->isVisibleTo(&venster));
    QVERIFY(Zoek<QPushButton>(&venster, "MenuKnop")->isHidden());

    // A data folder named in the settings is used (one trailing backslash dropped).
    const QString eigen = Platform::NaarIntern(m_opstelling->omgeving().pad()) + QStringLiteral("\\Eigen\\");
    // The settings must be changed before the second window is made, because its constructor is
    // what turns them into DataPad.
    ini.SchrijfTekst(kSectieBackUp, QStringLiteral("DataRootDirectory"), eigen);
    TMain tweede(modules, QString());
    // The stored text ends in "\Eigen\" and chopped(1) removes one character, so the expected
    // DataPad ends in "\Eigen".
    QCOMPARE(DataPad, eigen.chopped(1));
    QVERIFY(Platform::MapBestaat(DataPad + QStringLiteral("\\BackUpSets")));

    // Without TEMP and TMP the company folder holds the temporary files.
    qunsetenv("TEMP");
    // The environment belongs to the whole process, so the value of TMP is kept here and put back
    // at the end of the test.
    const QByteArray tmp = qgetenv("TMP");
    qunsetenv("TMP");
    TMain derde(modules, QString());
    QCOMPARE(TempPad, appData + QStringLiteral("\\KVQ Halvik BV\\"));
    if (!tmp.isEmpty())
        qputenv("TMP", tmp);
}

void TstHoofdvenster::setMapNaastProgramma()
{
    // A "BackUpSets" folder beside the program makes the program folder itself the data folder. It
    // has to exist before the window is constructed.
    const QString naast = QCoreApplication::applicationDirPath() + QStringLiteral("/BackUpSets");
    QVERIFY(QDir().mkpath(naast));
    TModules modules;
    TMain venster(modules, QString());
    // Removed before the comparisons, since a failing QCOMPARE returns from the function at once
    // and would leave the folder behind to steer later tests.
    QDir(naast).removeRecursively();
    QCOMPARE(DataPad, PrgPad);
    QCOMPARE(TInstellingen().LeesTekst(kSectieBackUp, QStringLiteral("DataRootDirectory"), QString()),
             PrgPad);
}

void TstHoofdvenster::eerstePaintLeegtTijdelijkeMap()
{
    // A nested folder with a file at the bottom checks that emptying goes through all levels, not
    // just the files directly in "KVQTmp".
    QDir(m_temp).mkpath(QStringLiteral("KVQTmp/sub/diep"));
    // Opening for writing creates the empty file, and the temporary QFile closes it again at the
    // end of the statement.
    QFile(m_temp + QStringLiteral("/KVQTmp/sub/diep/oud.zip")).open(QIODevice::WriteOnly);
    QFile(m_temp + QStringLiteral("/KVQTmp/oud.txt")).open(QIODevice::WriteOnly);
    QFile(m_temp + QStringLiteral("/van-een-ander.txt")).open(QIODevice::WriteOnly);
    TInstellingen().SchrijfBool(kSectieBackUp, QStringLiteral("AutoSave"), false);
    TModules modules;
    {
        TMain venster(modules, QString());
        // Called directly, so the startup work runs without showing the window.
        venster.EerstePaint();
        QVERIFY(!venster.Fout());
        // Hidden entries are included so that a leftover hidden file also counts. "." and ".." are
        // left out because they are present even in an empty folder.
        QVERIFY(QDir(m_temp + QStringLiteral("/KVQTmp"))
                    .isEmpty(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot));
        QCOMPARE(TempPad, Platform::NaarIntern(m_temp) + QStringLiteral("\\KVQTmp\\"));
        QVERIFY(!AutoOpslaan);
        QVERIFY(!Zoek<QCheckBox>(&venster, "BackupAutoSave")->isChecked());
        // Made after the first emptying, so its absence further on can only come from closing the
        // window.
        QFile(m_temp + QStringLiteral("/KVQTmp/werk.tmp")).open(QIODevice::WriteOnly);
        QVERIFY(venster.close());
    }
    // Closing empties "KVQTmp" only; what lies beside it stays.
    QVERIFY(!QFile::exists(m_temp + QStringLiteral("/KVQTmp/werk.tmp")));
    QVERIFY(QFile::exists(m_temp + QStringLiteral("/van-een-ander.txt")));
    {
        // Closing before the first paint touches nothing.
        TMain venster(modules, QString());
        // Without EerstePaint, TempPad still names the temp folder itself, not "KVQTmp" below it.
        // Emptying TempPad at this point would delete van-een-ander.txt, which belongs to someone
        // else.
        QVERIFY(venster.close());
        QVERIFY(QFile::exists(m_temp + QStringLiteral("/van-een-ander.txt")));
    }
}

void TstHoofdvenster::tijdelijkeMapAlsLinkWordtGeweigerd()
{
    const QString elders = m_opstelling->omgeving().pad() + QStringLiteral("/elders");
    QDir().mkpath(elders);
    QFile(elders + QStringLiteral("/kostbaar.txt")).open(QIODevice::WriteOnly);
    // "KVQTmp" is now a link to a folder elsewhere. Emptying it as usual would follow the link and
    // delete kostbaar.txt.
    QVERIFY(QFile::link(elders, m_temp + QStringLiteral("/KVQTmp")));
    TModules modules;
    TMain venster(modules, QString());
    // The reply must be queued before EerstePaint, which shows the warning during the call.
    TToonBericht::ZetVolgendeAntwoorden({1});
    venster.EerstePaint();
    QVERIFY(venster.Fout());
    // Comparing the whole list also proves that there was just one message. The letter before the
    // colon gives its kind: "W" for a warning here, "I" for information in other tests.
    QCOMPARE(TToonBericht::Getoond(),
             QStringList{QStringLiteral("W:Kan geen map aanmaken voor de tijdelijke bestanden.")});
    QVERIFY(QFile::exists(elders + QStringLiteral("/kostbaar.txt")));
}

// Keys arrive at the control that has the focus.
static void laatLos(QWidget& venster, Qt::Key toets)
{
    // Without a focused child the key goes to the window itself. Only a release is sent, so the
    // window has to act on the release, not on the press.
    QTest::keyRelease(venster.focusWidget() ? venster.focusWidget() : &venster, toets);
}

void TstHoofdvenster::sluitenEnF5TijdensRun()
{
    TModules modules;
    TMain venster(modules, QString());
    venster.show();
    QVERIFY(QTest::qWaitForWindowExposed(&venster));
    const QWidget* bezig = Zoek<QWidget>(&venster, "BBezigPanel");
    venster.ToonBezigPanel(true);
    QVERIFY(bezig->isVisible() && !Zoek<QTabWidget>(&venster, "OptiePanel")->isVisible());
    // During a run F5 must do nothing, and close() must return false because the window refuses
    // the close event.
    laatLos(venster, Qt::Key_F5);
    QVERIFY(venster.isVisible());
    QVERIFY(!venster.close());
    QVERIFY(venster.isVisible());

    // After RunKlaar the busy panel stays up with the menu button beside it, and from then on F5
    // may close the window.
    venster.RunKlaar(1);
    QVERIFY(Zoek<QPushButton>(&venster, "MenuKnop")->isVisible() && bezig->isVisible());
    laatLos(venster, Qt::Key_F5);
    QVERIFY(!venster.isVisible());

    // From the pages F5 closes too.
    TMain tweede(modules, QString());
    tweede.show();
    QVERIFY(QTest::qWaitForWindowExposed(&tweede));
    // With the focus in an edit field the key arrives there first, and must still have its effect
    // on the window.
    Zoek<QLineEdit>(&tweede, "BackUpPlaats")->setFocus();
    laatLos(tweede, Qt::Key_F5);
    QVERIFY(!tweede.isVisible());
}

void TstHoofdvenster::menuTerugNaarPagina_data()
{
    QTest::addColumn<bool>("backup");
    QTest::newRow("na back-up") << true;
    QTest::newRow("na terugzetten") << false;
}

void TstHoofdvenster::menuTerugNaarPagina()
{
    QFETCH(bool, backup);
    TModules modules;
    TMain venster(modules, QString());
    venster.show();
    QVERIFY(QTest::qWaitForWindowExposed(&venster));
    auto* pagina = Zoek<QTabWidget>(&venster, "OptiePanel");
    auto* menu = Zoek<QPushButton>(&venster, "MenuKnop");
    // Starts from a third page, so that ending on the back-up or restore page shows a real switch
    // and not the page that was already open.
    pagina->setCurrentWidget(Zoek<QWidget>(&venster, "Informatie"));
    venster.ToonBezigPanel(backup);
    // The argument goes with the kind of run: 1 after a back-up, 2 after a restore. For the row
    // "na terugzetten" the menu button must lead to RestoreTab, with the focus inside
    // RestoreLocatie.
    venster.RunKlaar(backup ? 1 : 2);
    menu->click();
    QVERIFY(menu->isHidden());
    QVERIFY(pagina->isVisible());
    QVERIFY(Zoek<QWidget>(&venster, "BBezigPanel")->isHidden() &&
            Zoek<QWidget>(&venster, "RBezigPanel")->isHidden());
    QCOMPARE(pagina->currentWidget(), Zoek<QWidget>(&venster, backup ? "BackUpTab" : "RestoreTab"));
    const TRadioGroep* groep = Zoek<TRadioGroep>(&venster, backup ? "BackUpLocatie" : "RestoreLocatie");
    QVERIFY(venster.focusWidget() && groep->isAncestorOf(venster.focusWidget()));
}

void TstHoofdvenster::restorePaginaLeegtLocatie()
{
    TModules modules;
    TMain venster(modules, QString());
    auto* plaats = Zoek<QLineEdit>(&venster, "RPlaatsBackup");
    plaats->setText(QStringLiteral("D:\\Oud\\"));
    // The text was filled in while another page was open; it is the change to the restore page
    // that clears it.
    Zoek<QTabWidget>(&venster, "OptiePanel")->setCurrentWidget(Zoek<QWidget>(&venster, "RestoreTab"));
    QVERIFY(plaats->text().isEmpty());
}

void TstHoofdvenster::ftpKeuze()
{
    // The login is stored in coded form, and the window must decode it, as the comparison of
    // FTPLoginNaam with the plain "klant7" shows.
    TInstellingen().SchrijfTekst(kSectieBackUp, QStringLiteral("FTPLogin"),
                                 CodeerTekst(QStringLiteral("klant7")));
    TModules modules;
    TMain venster(modules, QString());
    venster.EerstePaint();
    auto* backUp = Zoek<TRadioGroep>(&venster, "BackUpLocatie");
    auto* restore = Zoek<TRadioGroep>(&venster, "RestoreLocatie");
    QCOMPARE(FTPLoginNaam, QStringLiteral("klant7"));
    QVERIFY(!backUp->ItemIngeschakeld(1)); // no password stored
    FTPLoginWachtwoord = QStringLiteral("geheim");
    // Changing the global does not reach the window by itself, so ZetFTPKeuze has to be called
    // after each change of the login data.
    venster.ZetFTPKeuze();
    QVERIFY(backUp->ItemIngeschakeld(1) && restore->ItemIngeschakeld(1));
    // Item 1 is chosen in both groups first. Once the password is gone that item is disabled, and
    // the choice must fall back to item 0 instead of staying on an item that cannot be chosen.
    backUp->ZetItemIndex(1);
    restore->ZetItemIndex(1);
    FTPLoginWachtwoord.clear();
    venster.ZetFTPKeuze();
    QCOMPARE(backUp->ItemIndex(), 0);
    QCOMPARE(restore->ItemIndex(), 0);
    QVERIFY(!restore->ItemIngeschakeld(1));
}

void TstHoofdvenster::handleiding_data()
{
    QTest::addColumn<bool>("aanwezig");
    QTest::addColumn<int>("code");
    // Holds just the beginning of the expected message, since the rest includes a folder that
    // differs per run. An empty text means that no message may appear.
    QTest::addColumn<QString>("bericht");
    QTest::newRow("geopend") << true << 0 << QString();
    QTest::newRow("ontbreekt")
        << false << 0
        << QStringLiteral("I:De handleiding (Handleiding.pdf) is niet gevonden in de programmamap (");
    QTest::newRow("geen pdf-lezer") << true << 31
                                    << QStringLiteral("I:De handleiding kon niet worden geopend: er is");
}

void TstHoofdvenster::handleiding()
{
    QFETCH(bool, aanwezig);
    QFETCH(int, code);
    QFETCH(QString, bericht);
    TModules modules;
    TMain venster(modules, QString());
    const QString programmaMap = m_opstelling->pad() + QStringLiteral("/programma");
    QVERIFY(QDir().mkpath(programmaMap));
    if (aanwezig)
        Schrijf(programmaMap + QStringLiteral("/Handleiding.pdf"), "%PDF-1.4");
    const QString bewaard = PrgPad;
    // Set after the window is made, because the constructor fills PrgPad itself.
    PrgPad = Platform::NaarIntern(programmaMap);
    QStringList geopend;
    // This is a copy of the current opener. The replacement below refers to local variables, so it
    // must be taken out again before this function returns.
    const auto opener = DocumentOpener();
    DocumentOpener() = [&](const QString& bestand) {
        geopend << bestand;
        return code;
    };
    Zoek<QPushButton>(&venster, "InfoKnop")->click();
    DocumentOpener() = opener;
    const QString pad = PrgPad;
    // Both globals are restored before the first check, because a failing check leaves the
    // function at once.
    PrgPad = bewaard;

    // When the manual is missing the opener must not be called at all, so the code in that row has
    // no effect.
    QCOMPARE(geopend, aanwezig ? QStringList{pad + QStringLiteral("\\Handleiding.pdf")} : QStringList());
    const QStringList getoond = TToonBericht::Getoond();
    if (bericht.isEmpty()) {
        QVERIFY2(getoond.isEmpty(), qPrintable(getoond.join(QLatin1Char('\n'))));
    } else {
        QCOMPARE(getoond.size(), 1);
        QVERIFY2(getoond.first().startsWith(bericht), qPrintable(getoond.first()));
        // The user must be able to find the folder the program looked in.
        QVERIFY2(getoond.first().contains(programmaMap), qPrintable(getoond.first()));
    }
}

void TstHoofdvenster::berichtGrootte_data()
{
    QTest::addColumn<QRect>("hoofdvenster");
    QTest::addColumn<QSize>("scherm");
    QTest::addColumn<QPoint>("plek");
    // The smallest dialog is 249 by 95. Centred on the main window, x is 100 + (857 - 249) / 2 =
    // 404 and y is 100 + (535 - 95) / 2 = 320.
    QTest::newRow("gecentreerd") << QRect(100, 100, 857, 535) << QSize(1280, 1024) << QPoint(404, 320);
    // Here (250 - 249) / 2 and (96 - 95) / 2 both drop their half, which gives 0,0.
    QTest::newRow("oneven deling naar nul") << QRect(0, 0, 250, 96) << QSize(1280, 1024) << QPoint(0, 0);
    // Centring gives -600 + 304 = -296 and -400 + 220 = -180, and both are pulled up to 0.
    QTest::newRow("linksboven buiten beeld")
        << QRect(-600, -400, 857, 535) << QSize(1280, 1024) << QPoint(0, 0);
    // Centring gives 1004,720. The right edge would be at 1253 and the bottom at 815, beyond 1024
    // by 768, so the dialog moves back to 775,673.
    QTest::newRow("rechtsonder tegen de rand")
        << QRect(700, 500, 857, 535) << QSize(1024, 768) << QPoint(1024 - 249, 768 - 95);
}

void TstHoofdvenster::berichtGrootte()
{
    QFETCH(QRect, hoofdvenster);
    QFETCH(QSize, scherm);
    QFETCH(QPoint, plek);
    TToonBericht bericht(nullptr);
    // One button or two must give the same smallest size. The confirmation comes last, so that the
    // button texts checked after the loop are its "Ja" and "Nee".
    for (int knoppen : {1, 2}) {
        TToonBericht::ZetVolgendeAntwoorden({1});
        if (knoppen == 1)
            bericht.ToonInformatie(QStringLiteral("Klaar."));
        else
            bericht.ToonBevestiging(QStringLiteral("Klaar?"));
        // Window and screen sizes are passed in, which makes the result independent of the screen
        // the tests run on.
        bericht.PasGrootteAan(QStringLiteral("Klaar."), hoofdvenster, scherm);
        QCOMPARE(bericht.size(), QSize(249, 95));
        QCOMPARE(bericht.pos(), plek);
    }
    QCOMPARE(bericht.findChild<QPushButton*>(QStringLiteral("Knop1"))->text(), QStringLiteral("Ja"));
    QCOMPARE(bericht.findChild<QPushButton*>(QStringLiteral("Knop2"))->text(), QStringLiteral("Nee"));
}

void TstHoofdvenster::berichtLangeTekst()
{
    TToonBericht bericht(nullptr);
    TToonBericht::ZetVolgendeAntwoorden({1});
    bericht.ToonWaarschuwing(QString());
    const QString woorden =
        QStringLiteral("Het bestand kon niet worden opgeslagen omdat de schijf vol is of niet bereikbaar. ");
    const QRect hoofd(0, 0, 857, 535);
    for (int herhaal : {3, 12}) {
        const QString tekst = woorden.repeated(herhaal).trimmed();
        for (const QSize& scherm : {QSize(1920, 1080), QSize(640, 480)}) {
            bericht.PasGrootteAan(tekst, hoofd, scherm);
            const QPlainTextEdit* memo = bericht.meldTekst();
            const int w = memo->width();
            const int h = memo->height();
            QVERIFY2(h >= 26, qPrintable(QStringLiteral("%1x%2 %3").arg(w).arg(h).arg(herhaal)));
            // The text box grows in whole lines of 13 pixels and has at least two, hence the
            // minimum of 26.
            QCOMPARE(h % 13, 0);
            if (herhaal == 3) {
                // Two or three lines fit within the main window's text limit.
                QVERIFY(w <= hoofd.width() - 138);
            } else {
                // Long text may be at most four times as wide as high. Once it takes more than
                // half the screen width, 320 on the 640 screen, the limit is twice the height.
                QVERIFY2(w <= 4 * h, qPrintable(QStringLiteral("%1x%2").arg(w).arg(h)));
                if (w > scherm.width() / 2)
                    QVERIFY2(w <= 2 * h, qPrintable(QStringLiteral("%1x%2").arg(w).arg(h)));
            }
            // The dialog adds 80 to the width of the text and 56 to its height, but stays at least
            // 249 by 95. The limits join up: 169 + 80 = 249 and 39 + 56 = 95, while a height of 52
            // gives 108.
            QCOMPARE(bericht.width(), w > 249 - 80 ? w + 80 : 249);
            QCOMPARE(bericht.height(), h > 39 ? h + 56 : 95);
            // The whole dialog stays on the screen.
            QVERIFY2(bericht.x() >= 0 && bericht.y() >= 0, qPrintable(QStringLiteral("%1,%2 %3x%4 %5")
                                                                          .arg(bericht.x())
                                                                          .arg(bericht.y())
                                                                          .arg(bericht.width())
                                                                          .arg(bericht.height())
                                                                          .arg(scherm.width())));
            // A dialog that does not fit within the screen width must start at the left edge.
            QVERIFY(bericht.x() + bericht.width() <= scherm.width() || bericht.x() == 0);
        }
    }
}

void TstHoofdvenster::bevestigingGeslotenIsTwee()
{
    // The dialog is really shown here: how it is closed is what counts.
    TToonBericht::ZonderScherm() = false;
    TToonBericht bericht(nullptr);
    // ToonBevestiging blocks until the dialog is closed, so the timer is started first and fires
    // inside the dialog's own event loop.
    QTimer::singleShot(50, &bericht, [&] { bericht.close(); });
    // Closing without a button gives 2, which callers can tell apart from 7 for "Nee" and 6 for
    // "Ja".
    QCOMPARE(bericht.ToonBevestiging(QStringLiteral("Doorgaan?")), 2);
    QTimer::singleShot(50, &bericht,
                       [&] { bericht.findChild<QPushButton*>(QStringLiteral("Knop2"))->click(); });
    QCOMPARE(bericht.ToonBevestiging(QStringLiteral("Doorgaan?")), 7);
    QTimer::singleShot(50, &bericht,
                       [&] { bericht.findChild<QPushButton*>(QStringLiteral("Knop1"))->click(); });
    QCOMPARE(bericht.ToonBevestiging(QStringLiteral("Doorgaan?")), 6);
}

void TstHoofdvenster::toetsFilter_data()
{
    QTest::addColumn<int>("tag");
    QTest::addColumn<QString>("tekst");
    QTest::addColumn<int>("cursor");
    QTest::addColumn<QChar>("invoer");
    QTest::addColumn<QChar>("uitvoer");
    // A zero character as output means that the key is refused.
    const QChar nul(0);
    QTest::newRow("geheel: cijfer") << 1 << QString() << 0 << QChar(u'7') << QChar(u'7');
    QTest::newRow("geheel: letter") << 1 << QString() << 0 << QChar(u'a') << nul;
    QTest::newRow("geheel: backspace") << 1 << QStringLiteral("12") << 2 << QChar(8) << QChar(8);
    QTest::newRow("geheel: punt") << 1 << QString() << 0 << QChar(u'.') << nul;
    QTest::newRow("decimaal: punt wordt komma")
        << 2 << QStringLiteral("3") << 1 << QChar(u'.') << QChar(u',');
    QTest::newRow("decimaal: tweede komma") << 2 << QStringLiteral("3,5") << 3 << QChar(u',') << nul;
    // A minus depends on the cursor as well as the text: with "5" it is accepted at position 0 and
    // refused at 1, and with "-5" it is refused even at 0.
    QTest::newRow("decimaal: min vooraan") << 2 << QStringLiteral("5") << 0 << QChar(u'-') << QChar(u'-');
    QTest::newRow("decimaal: min midden") << 2 << QStringLiteral("5") << 1 << QChar(u'-') << nul;
    QTest::newRow("decimaal: tweede min") << 2 << QStringLiteral("-5") << 0 << QChar(u'-') << nul;
    QTest::newRow("geen tag") << 0 << QString() << 0 << QChar(u'x') << QChar(u'x');
}

void TstHoofdvenster::toetsFilter()
{
    QFETCH(int, tag);
    QFETCH(QString, tekst);
    QFETCH(int, cursor);
    QFETCH(QChar, invoer);
    QFETCH(QChar, uitvoer);
    // Fixes the decimal separator to a comma, whatever the locale of the machine. The row that
    // turns a point into a comma depends on it.
    QLocale::setDefault(QLocale(QLocale::Dutch, QLocale::Netherlands));
    QWidget form;
    auto* edit = new QLineEdit(tekst, &form);
    edit->setProperty("tag", tag);
    form.show();
    edit->setFocus();
    // ToetsFilter receives the form and not the edit, so the edit must hold the focus for its tag,
    // text and cursor to count.
    QCOMPARE(form.focusWidget(), edit);
    edit->setCursorPosition(cursor);
    QChar teken = invoer;
    // The filter changes the character in place: kept, replaced or set to zero.
    ToetsFilter(&form, teken);
    QCOMPARE(teken, uitvoer);
}

void TstHoofdvenster::mapKiezer()
{
    // Links a folder of the surroundings to drive D:, so the host path is used to make folders and
    // the "D:\" form to ask for them.
    const QString d = m_opstelling->omgeving().koppelStation(QLatin1Char('D'));
    QDir(d).mkpath(QStringLiteral("Klanten/2026"));
    TKiesDirectory kiezer(nullptr);
    // Cancel gives an empty text.
    QTimer::singleShot(50, &kiezer, [&] {
        QCOMPARE(kiezer.GeselecteerdPad(), QStringLiteral("D:\\Klanten\\2026"));
        kiezer.findChild<QPushButton*>(QStringLiteral("AnnuleerKnop"))->click();
    });
    QCOMPARE(kiezer.KiesMap(QStringLiteral("D:\\Klanten\\2026")), QString());
    // A missing start folder opens on "Deze computer", which chosen gives an empty text.
    QTimer::singleShot(50, &kiezer, [&] {
        QCOMPARE(kiezer.GeselecteerdPad(), QString());
        QVERIFY(!kiezer.findChild<QPushButton*>(QStringLiteral("NieuwKnop"))->isEnabled());
        kiezer.findChild<QPushButton*>(QStringLiteral("OKKnop"))->click();
    });
    QCOMPARE(kiezer.KiesMap(QStringLiteral("D:\\Bestaat\\Niet")), QString());
    // A real folder chosen with F5.
    QTimer::singleShot(50, &kiezer, [&] {
        QVERIFY(kiezer.Selecteer(QStringLiteral("D:\\Klanten")));
        QCOMPARE(kiezer.findChild<QLabel*>(QStringLiteral("GekozenDir"))->text(),
                 QStringLiteral("D:\\Klanten"));
        // Sent to the tree, not to the OK button, so F5 has to confirm the choice from there.
        QTest::keyRelease(kiezer.findChild<QTreeWidget*>(QStringLiteral("DirectoryBox")), Qt::Key_F5);
    });
    QCOMPARE(kiezer.KiesMap(QString()), QStringLiteral("D:\\Klanten"));
    // The seam answers without showing.
    TKiesDirectory::ZetVolgendeKeuze(QStringLiteral("E:\\Elders\\"));
    // The prepared text comes back unchanged, including its trailing backslash, whereas a folder
    // picked in the dialog has none.
    QCOMPARE(kiezer.KiesMap(QString()), QStringLiteral("E:\\Elders\\"));
}

void TstHoofdvenster::nieuweMapNaam_data()
{
    QTest::addColumn<QString>("naam");
    QTest::addColumn<QString>("bericht"); // empty: accepted
    const QString bestaat =
        QStringLiteral("Er bestaat al een bestand of map met deze naam. Geef een andere naam op.");
    const QString ongeldig =
        QStringLiteral("De map naam bevat een ongeldig teken (<, >, |, \", \\, /, :, * of ?).");
    QTest::newRow("leeg") << QString() << QStringLiteral("U moet een naam voor deze map op geven.");
    QTest::newRow("bestaand bestand") << QStringLiteral("notities.txt") << bestaat;
    QTest::newRow("bestaande map") << QStringLiteral("Klanten") << bestaat;
    QTest::newRow("dubbele punt") << QStringLiteral("a:b") << ongeldig;
    QTest::newRow("sterretje") << QStringLiteral("a*") << ongeldig;
    QTest::newRow("goed") << QStringLiteral("Nieuw 2026") << QString();
}

void TstHoofdvenster::nieuweMapNaam()
{
    QFETCH(QString, naam);
    QFETCH(QString, bericht);
    const QString d = m_opstelling->omgeving().koppelStation(QLatin1Char('D'));
    QDir(d).mkpath(QStringLiteral("Klanten"));
    // An existing file blocks the name just as an existing folder does.
    QFile(d + QStringLiteral("/notities.txt")).open(QIODevice::WriteOnly);
    // Must exist before the click, so that it receives the message the dialog gives.
    BerichtRecorder recorder;
    TNieuweMapNaam dialoog(nullptr);
    dialoog.Pad = QStringLiteral("D:\\");
    dialoog.MapNaam->setText(naam);
    dialoog.OKKnopClick();
    QCOMPARE(recorder.berichten,
             bericht.isEmpty() ? QStringList() : QStringList{QStringLiteral("I:") + bericht});
    // A QDialog starts with the result Rejected, so this shows that a refused name did not accept
    // the dialog.
    QCOMPARE(dialoog.result(), bericht.isEmpty() ? int(QDialog::Accepted) : int(QDialog::Rejected));
}

// The page shows the settings' cipher, also one changed outside the window, and a choice is written
// at once.
void TstHoofdvenster::archiefVersleuteling()
{
    TModules modules;
    TMain venster(modules, QString());
    auto* keuze = Zoek<QComboBox>(&venster, "Versleuteling");
    // Index 0 stands for AES and index 1 for the standard cipher.
    QCOMPARE(keuze->currentIndex(), ArchiefVersleutelingAES() ? 0 : 1);
    auto* tabs = Zoek<QTabWidget>(&venster, "OptiePanel");
    for (const bool aes : {true, false}) {
        // In the first round "AES256" is stored, the page change shows index 0, and choosing index
        // 1 makes ArchiefVersleutelingAES false. The second round goes the other way.
        TInstellingen().SchrijfTekst(kSectieBackUp, kSleutelArchiefVersleuteling,
                                     aes ? QStringLiteral("AES256") : QStringLiteral("Standaard"));
        // The change of page is what makes the window read the settings again; writing them does
        // not update the list by itself.
        tabs->setCurrentWidget(Zoek<QWidget>(&venster, "Informatie"));
        QCOMPARE(keuze->currentIndex(), aes ? 0 : 1);
        tabs->setCurrentWidget(Zoek<QWidget>(&venster, "BackUpTab"));
        // The signal is sent by hand because setCurrentIndex does not emit activated. Sending it
        // does not move the list either, so the last check shows that the window brings the index
        // in line.
        emit keuze->activated(aes ? 1 : 0);
        QCOMPARE(ArchiefVersleutelingAES(), !aes);
        QCOMPARE(keuze->currentIndex(), aes ? 1 : 0);
    }
}

// The test class is declared in a .cpp file, so the moc output has to be included here for its
// slots to be found.
QTEST_MAIN(TstHoofdvenster)
#include "tst_hoofdvenster.moc"
