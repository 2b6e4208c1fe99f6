/*
 * Works the back-up page of a real window the way a user does and checks what comes of it:
 * messages, panel, log, sounds, mail and the files in the store. A test writes files under the
 * native folders behind the drive letters, ticks them in the tree, presses start and waits for the
 * end of the run. Answers to questions have to be queued before the click that raises them, and
 * the shown messages pile up until a test clears them. A test that needs an existing store makes
 * one with a real first run. Every test gets its own set-up from init, so no selection or store
 * carries over.
 */
#include "../mail/SmtpServer.h"
#include "TestBestanden.h"
#include "VensterOpstelling.h"

#include "backup/BackUpStart.h"
#include "platform/Bestanden.h"
#include "store/BackUpIndex.h"

#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QtTest>

// The test functions with a _data partner run once per row. Where a row has a geval number, the
// test body uses it to choose its preparation.
class TstBackUpStart : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();
    void weigeringen_data();
    void weigeringen();
    void geenCyclusOnderOngeladenMap();
    void bestaandeBackUp_data();
    void bestaandeBackUp();
    void onbeheerdeAntwoorden_data();
    void onbeheerdeAntwoorden();
    void paneelEnUitkomst_data();
    void paneelEnUitkomst();
    void eenheidsGrens_data();
    void eenheidsGrens();
    void onbeheerdeMail_data();
    void onbeheerdeMail();
    void stoppen();

private:
    void maakVenster();
    void schrijf(const QString& natief, qint64 grootte = 10);
    void zetComprimeren(bool aan);
    void zetBeveilig(bool aan);
    // Looks the widget up by its object name on each call, so the helpers also work after
    // maakVenster has made the window again.
    template <class T> T* b(const char* naam) const { return m_opstelling->zoek<T>(naam); }
    QPushButton* start() const { return b<QPushButton>("BackUpStart"); }
    QLineEdit* plaats() const { return b<QLineEdit>("BackUpPlaats"); }
    QString label(const char* naam) const { return b<QLabel>(naam)->text(); }
    QString log() const { return b<QPlainTextEdit>("BLog")->toPlainText(); }
    bool verborgen(const char* naam) const { return b<QWidget>(naam)->isHidden(); }
    TMain& venster() const { return m_opstelling->venster(); }
    TBackUpBesturing& besturing() const { return m_opstelling->besturing(); }
    void vink(const QString& pad, CheckStaat staat = CheckStaat::Aan) { m_opstelling->vink(pad, staat); }

    std::unique_ptr<VensterOpstelling> m_opstelling;
    // The native folders behind D: and E:. Files are made through these, while the page is given
    // the drive-letter paths.
    QString m_d;
    QString m_e;
};

// The drives and E:\Doel have to exist before the window is made, since the page is filled in
// straight away with that folder as destination.
void TstBackUpStart::init()
{
    m_opstelling = std::make_unique<VensterOpstelling>();
    m_d = m_opstelling->koppelBron(QLatin1Char('D'));
    m_e = m_opstelling->omgeving().koppelStation(QLatin1Char('E'));
    QDir().mkpath(m_e + QStringLiteral("/Doel"));
    maakVenster();
}

void TstBackUpStart::cleanup()
{
    m_opstelling.reset();
}

// Gives the page its starting state: destination E:\Doel and no compression. A test that calls it
// again has to tick its selection again.
void TstBackUpStart::maakVenster()
{
    m_opstelling->maakVenster();
    plaats()->setText(QStringLiteral("E:\\Doel"));
    zetComprimeren(false);
}

// Makes the folders above the file and fills it with the letter k. An existing file is
// overwritten, which is how tests spoil an index. QVERIFY leaves just this helper when it fails,
// not the test that called it.
void TstBackUpStart::schrijf(const QString& natief, qint64 grootte)
{
    QDir().mkpath(QFileInfo(natief).path());
    QFile f(natief);
    QVERIFY(f.open(QIODevice::WriteOnly));
    f.write(QByteArray(grootte, 'k'));
}

// setChecked does not emit clicked, so the page's handler is called by hand to let it react as to
// a real click.
void TstBackUpStart::zetComprimeren(bool aan)
{
    b<QCheckBox>("Comprimeren")->setChecked(aan);
    m_opstelling->pagina().ComprimerenClick();
}

void TstBackUpStart::zetBeveilig(bool aan)
{
    b<QCheckBox>("BBeveilig")->setChecked(aan);
    m_opstelling->pagina().BBeveiligClick();
}

// Every refusal shows its message and leaves the page as it was: no run, "Maak back-up" enabled.
void TstBackUpStart::weigeringen_data()
{
    QTest::addColumn<int>("geval");
    QTest::addColumn<QStringList>("berichten");
    auto i = [](const QString& t) { return QStringList{QStringLiteral("I:") + t}; };
    QTest::newRow("geen plaats") << 0 << i(BackUpStart::kGeenPlaats);
    QTest::newRow("plaats bestaat niet") << 1 << i(BackUpStart::kPlaatsBestaatNiet);
    QTest::newRow("geen wachtwoord") << 2 << i(BackUpStart::kGeenWachtwoord);
    QTest::newRow("niets geselecteerd") << 3 << i(BackUpStart::kNietsGeselecteerd);
    QTest::newRow("hele doelschijf") << 4 << i(BackUpStart::kCyclusPlaats);
    QTest::newRow("doel deels") << 5 << i(BackUpStart::kCyclusDeel);
    QTest::newRow("doel in nooit geopende map") << 6 << i(BackUpStart::kCyclusPlaats);
    QTest::newRow("lang pad") << 7 << i(BackUpStart::kCyclusPlaats);
    // The messages of this row carry the names of the drives and are put together in the test
    // itself.
    QTest::newRow("geen medium") << 8 << QStringList();
}

// Starts from a selection that could run and spoils one thing per case, so the message can be laid
// to that one cause.
void TstBackUpStart::weigeringen()
{
    QFETCH(int, geval);
    QFETCH(QStringList, berichten);
    vink(QStringLiteral("D:\\Map"));
    switch (geval) {
    case 0:
        plaats()->clear();
        break;
    case 1:
        plaats()->setText(QStringLiteral("E:\\Nergens"));
        break;
    case 2:
        // Protection is switched on while the password field stays empty.
        zetComprimeren(true);
        zetBeveilig(true);
        break;
    case 3:
        // Takes away the one tick that was set above.
        vink(QStringLiteral("D:\\Map"), CheckStaat::Uit);
        break;
    case 4:
        // The whole drive that holds the destination is selected, so the store would become part
        // of its own source.
        vink(QStringLiteral("E:\\"));
        break;
    case 5:
        // Three files with one ticked leave both E:\Doel and the drive partly selected, which has
        // its own message, unlike the fully selected drive of the case before.
        schrijf(m_e + QStringLiteral("/Doel/oud.txt"));
        schrijf(m_e + QStringLiteral("/Doel/nieuw.txt"));
        schrijf(m_e + QStringLiteral("/ander.txt"));
        vink(QStringLiteral("E:\\Doel\\oud.txt"));
        break;
    case 6:
        QDir().mkpath(m_e + QStringLiteral("/Doel/Binnen"));
        plaats()->setText(QStringLiteral("E:\\Doel\\Binnen"));
        vink(QStringLiteral("E:\\Doel"));
        // Guards the point of this case: the tick is on E:\Doel while its children are not in the
        // tree yet, so the destination below it has no node of its own.
        QVERIFY(!m_opstelling->knoop(QStringLiteral("E:\\Doel"))->Geladen());
        break;
    case 7: {
        // Far beyond 255 characters: the selected ancestor must still be found.
        QString diep = QStringLiteral("E:\\Diep");
        QString natief = m_e + QStringLiteral("/Diep");
        // Thirty levels of 25 or 26 characters make 770; with "E:\Diep" in front the path is 777
        // characters long.
        for (int n = 0; n < 30; ++n) {
            diep += QStringLiteral("\\map_met_een_lange_naam_") + QString::number(n);
            natief += QStringLiteral("/map_met_een_lange_naam_") + QString::number(n);
        }
        QVERIFY(QDir().mkpath(natief));
        schrijf(natief + QStringLiteral("/x.txt"));
        plaats()->setText(diep);
        // x.txt is the one file in the destination folder, so the folder counts as fully selected
        // and the message is that of case 4, not of case 5.
        vink(diep + QStringLiteral("\\x.txt"));
        break;
    }
    case 8: {
        m_opstelling->omgeving().koppelStation(QLatin1Char('F'));
        m_opstelling->omgeving().koppelStation(QLatin1Char('G'));
        // The window is made again so that its tree includes the two new drives; the tick on
        // D:\Map has to be set anew.
        maakVenster();
        vink(QStringLiteral("D:\\Map"));
        vink(QStringLiteral("F:\\"));
        vink(QStringLiteral("G:\\"));
        // The media are taken out after the tree was filled.
        QDir(m_opstelling->omgeving().pad() + QStringLiteral("/station_F")).removeRecursively();
        QDir(m_opstelling->omgeving().pad() + QStringLiteral("/station_G")).removeRecursively();
        // One message per missing drive, in the order of the letters. The text in front of the
        // letter is the name of the drive's folder.
        for (const char* s : {"station_F (F:)", "station_G (G:)"})
            berichten << QStringLiteral("I:") + BackUpStart::GeenMediumMelding(QString::fromLatin1(s));
        break;
    }
    }
    start()->click();
    // Comparing the whole list also proves that no further message or question came up.
    QCOMPARE(TToonBericht::Getoond(), berichten);
    QVERIFY(!besturing().Werker());
    QVERIFY(!venster().RunBezig());
    QVERIFY(start()->isEnabled() && b<QWidget>("BackUpTab")->isEnabled());
    QVERIFY(!verborgen("OptiePanel") && verborgen("BBezigPanel"));
    // A refusal has to come before the store folder is made.
    QVERIFY(!QFileInfo::exists(m_e + QStringLiteral("/Doel/BackUpData")));
}

// A destination below a folder that was never loaded and is not selected is no cycle; a first run
// makes the store folder and has nothing to compare.
void TstBackUpStart::geenCyclusOnderOngeladenMap()
{
    QDir().mkpath(m_e + QStringLiteral("/Doel/Binnen"));
    schrijf(m_e + QStringLiteral("/Bron/a.txt"));
    // The closing backslash is there on purpose: a destination typed that way must work as well.
    plaats()->setText(QStringLiteral("E:\\Doel\\Binnen\\"));
    vink(QStringLiteral("E:\\Bron"));
    start()->click();
    QVERIFY(besturing().Werker());
    // Read before waiting for the end, to see what the start decided rather than what the run made
    // of it.
    QVERIFY(!besturing().RunData().CheckBestaat && !besturing().RunData().CheckDirFiles);
    QCOMPARE(besturing().RunData().RootPad, QStringLiteral("E:\\Bron\\"));
    QVERIFY(m_opstelling->wachtOpEinde());
    // Paths in the store are relative to RootPad, so E:\Bron\a.txt ends up as a.txt directly in
    // BackUpData. The ten letters are the default size of schrijf.
    QCOMPARE(Lees(m_e + QStringLiteral("/Doel/Binnen/BackUpData/a.txt")), QByteArray("kkkkkkkkkk"));
    QVERIFY(TToonBericht::Getoond().isEmpty());
}

// A store already at the destination: each test asks its question; no leaves everything as it
// was, yes runs and the worker removes the old store first.
void TstBackUpStart::bestaandeBackUp_data()
{
    QTest::addColumn<int>("geval");
    QTest::addColumn<int>("antwoord");
    // Two answers times four causes give eight rows.
    for (int antwoord : {kAntwoordNee, kAntwoordJa}) {
        const char* a = antwoord == kAntwoordJa ? " ja" : " nee";
        QTest::newRow(QByteArray(QByteArray("onleesbaar") + a).constData()) << 0 << antwoord;
        QTest::newRow(QByteArray(QByteArray("andere gegevens") + a).constData()) << 1 << antwoord;
        QTest::newRow(QByteArray(QByteArray("compressie") + a).constData()) << 2 << antwoord;
        QTest::newRow(QByteArray(QByteArray("wachtwoord") + a).constData()) << 3 << antwoord;
    }
}

void TstBackUpStart::bestaandeBackUp()
{
    QFETCH(int, geval);
    QFETCH(int, antwoord);
    vink(QStringLiteral("D:\\Map"));
    // A real first run makes the store that the second start has to find.
    start()->click();
    QVERIFY(m_opstelling->wachtOpEinde());
    // Leaves the report of the first run, so that the options and the start button can be used
    // again.
    b<QPushButton>("MenuKnop")->click();
    const QString index = m_e + QStringLiteral("/Doel/BackUpData.KVQBckDat");
    QVERIFY(QFileInfo::exists(index));
    // A file no run put there. Whether it is still present at the end tells whether the old store
    // was removed.
    schrijf(m_e + QStringLiteral("/Doel/BackUpData/vreemd.txt"));

    BackUpStart::Bestaande test = BackUpStart::Bestaande::Onleesbaar;
    switch (geval) {
    case 0:
        // Ten letters k take the place of the index, which is then no archive at all.
        schrijf(index);
        break;
    case 1:
        // From D:\Map to a file directly on D:, so the root folder differs from the one in the
        // index.
        vink(QStringLiteral("D:\\Map"), CheckStaat::Uit);
        vink(QStringLiteral("D:\\los.txt"));
        test = BackUpStart::Bestaande::AndereGegevens;
        break;
    case 2:
        zetComprimeren(true);
        test = BackUpStart::Bestaande::Compressie;
        break;
    case 3: {
        // The old store was made with compression and a password; the new one has another.
        zetComprimeren(true);
        zetBeveilig(true);
        b<QLineEdit>("BWachtwoord")->setText(QStringLiteral("eerste"));
        // This run in between also meets an existing store, the uncompressed one, and needs its
        // own yes to go on.
        TToonBericht::ZetVolgendeAntwoorden({kAntwoordJa});
        start()->click();
        QVERIFY(m_opstelling->wachtOpEinde());
        b<QPushButton>("MenuKnop")->click();
        // The question of the run in between must not end up in the comparison below.
        TToonBericht::Getoond().clear();
        // The run in between removed the store with the marker in it, so it is written once more.
        schrijf(m_e + QStringLiteral("/Doel/BackUpData/vreemd.txt"));
        b<QLineEdit>("BWachtwoord")->setText(QStringLiteral("tweede"));
        test = BackUpStart::Bestaande::Wachtwoord;
        break;
    }
    }
    // Taken after all preparation and before the click, so a difference can only come from the
    // start under test.
    const QByteArray indexVoor = Lees(index);
    TToonBericht::ZetVolgendeAntwoorden({antwoord});
    start()->click();
    // The list holds this one question, so the first cause found is the one asked about and no
    // second question follows.
    QCOMPARE(TToonBericht::Getoond(), QStringList{QStringLiteral("B:") + BackUpStart::Vraag(test)});
    if (antwoord == kAntwoordNee) {
        QVERIFY(!besturing().Werker());
        QVERIFY(start()->isEnabled() && !verborgen("OptiePanel") && verborgen("BBezigPanel"));
        QVERIFY(QFileInfo::exists(m_e + QStringLiteral("/Doel/BackUpData/vreemd.txt")));
        QCOMPARE(Lees(index), indexVoor);
        return;
    }
    // The flag tells the worker to remove the old store; the marker file below shows that it did.
    QVERIFY(besturing().RunData().BackUpWeg);
    QVERIFY(m_opstelling->wachtOpEinde());
    QVERIFY(!QFileInfo::exists(m_e + QStringLiteral("/Doel/BackUpData/vreemd.txt")));
    QStringList regels;
    QString reden;
    QVERIFY(LeesIndexRegels(Platform::NaarIntern(index), regels, reden));
    // The third index line states the compression, so this shows that the index belongs to the new
    // run and not to the old store.
    QCOMPARE(regels.value(2),
             b<QCheckBox>("Comprimeren")->isChecked() ? QStringLiteral("J") : QStringLiteral("N"));
    // Runs made in preparation left their sounds in the list too, so just the last one counts.
    QCOMPARE(m_opstelling->geluiden.last(), QStringLiteral("GESLAAGD"));
}

// Unattended, no question is asked: another root refuses with the failure panel, the other three
// go on and the old store is removed.
void TstBackUpStart::onbeheerdeAntwoorden_data()
{
    QTest::addColumn<int>("geval");
    QTest::newRow("onleesbaar") << 0;
    QTest::newRow("andere gegevens") << 1;
    QTest::newRow("compressie") << 2;
    QTest::newRow("wachtwoord") << 3;
}

// Prepares the same four causes as the test with questions, then starts the page the unattended
// way. No answers are queued for that start, and the empty message list shows that none were
// needed.
void TstBackUpStart::onbeheerdeAntwoorden()
{
    QFETCH(int, geval);
    vink(QStringLiteral("D:\\Map"));
    start()->click();
    QVERIFY(m_opstelling->wachtOpEinde());
    b<QPushButton>("MenuKnop")->click();
    m_opstelling->geluiden.clear();
    const QString index = m_e + QStringLiteral("/Doel/BackUpData.KVQBckDat");
    schrijf(m_e + QStringLiteral("/Doel/BackUpData/vreemd.txt"));
    if (geval == 0) {
        // The index is no longer an archive. Unattended, this does not stop the run.
        schrijf(index);
    } else if (geval == 1) {
        vink(QStringLiteral("D:\\Map"), CheckStaat::Uit);
        vink(QStringLiteral("D:\\los.txt"));
    } else {
        zetComprimeren(true);
        if (geval == 3) {
            zetBeveilig(true);
            b<QLineEdit>("BWachtwoord")->setText(QStringLiteral("geheim"));
        }
        if (geval == 3) {
            // First a compressed store without a password, so only the password differs.
            zetBeveilig(false);
            // The first store is uncompressed, so this run raises the compression question and
            // needs its yes.
            TToonBericht::ZetVolgendeAntwoorden({kAntwoordJa});
            start()->click();
            QVERIFY(m_opstelling->wachtOpEinde());
            b<QPushButton>("MenuKnop")->click();
            // The run above removed the marker along with the old store.
            schrijf(m_e + QStringLiteral("/Doel/BackUpData/vreemd.txt"));
            zetBeveilig(true);
            b<QLineEdit>("BWachtwoord")->setText(QStringLiteral("geheim"));
        }
    }
    // Messages and sounds of the preparation are dropped, so the checks below see the unattended
    // start alone.
    TToonBericht::Getoond().clear();
    m_opstelling->geluiden.clear();
    // A window that was never shown is not visible either, so without this the check that the
    // program closed it would prove nothing.
    venster().show();
    m_opstelling->pagina().StartAutomatisch();
    QVERIFY(TToonBericht::Getoond().isEmpty());
    if (geval == 1) {
        QVERIFY(!besturing().Werker());
        // The window stays open on the panel with the way back enabled, so that whoever comes by
        // can read the reason.
        QVERIFY(venster().isVisible() && !verborgen("BBezigPanel") && verborgen("OptiePanel"));
        QVERIFY(!verborgen("MenuKnop") && b<QWidget>("TerugKnop")->isEnabled());
        QCOMPARE(label("BezigKop"), QStringLiteral("Back-up kan niet worden gemaakt"));
        // The whole log is compared, blank lines included, because this text is also what the
        // report is made of.
        QCOMPARE(log().split(QLatin1Char('\n')),
                 QStringList({QStringLiteral("FOUT"), QStringLiteral("===="), QString(),
                              BackUpStart::OnbeheerdeRegel(BackUpStart::Bestaande::AndereGegevens), QString(),
                              QStringLiteral("Er is geen back-up gemaakt.")}));
        // A refused start must leave the old store in place.
        QVERIFY(QFileInfo::exists(m_e + QStringLiteral("/Doel/BackUpData/vreemd.txt")));
        return;
    }
    QVERIFY(besturing().RunData().BackUpWeg);
    QVERIFY(m_opstelling->wachtOpEinde());
    QVERIFY(!QFileInfo::exists(m_e + QStringLiteral("/Doel/BackUpData/vreemd.txt")));
    // No problems, no sound, and the program ends.
    QVERIFY(m_opstelling->geluiden.isEmpty());
    QVERIFY(!venster().isVisible());
}

// The panel's figures during and after a real run, and the sound of each outcome.
void TstBackUpStart::paneelEnUitkomst_data()
{
    // The number is both the case and the error level the run must end with, which the test
    // compares directly with FoutNiveau.
    QTest::addColumn<int>("geval");
    QTest::addColumn<QString>("geluid");
    QTest::newRow("geslaagd") << 0 << QStringLiteral("GESLAAGD");
    QTest::newRow("bestand verdwenen") << 3 << QStringLiteral("FOUTKLEIN");
    QTest::newRow("map mislukt") << 10 << QStringLiteral("FOUTMATIG");
    QTest::newRow("index niet te schrijven") << 20 << QStringLiteral("FOUTERNSTIG");
}

void TstBackUpStart::paneelEnUitkomst()
{
    QFETCH(int, geval);
    QFETCH(QString, geluid);
    // Forty equal files: the bar moves in steps of 2.5 percent.
    for (int n = 0; n < 40; ++n)
        schrijf(m_d + QStringLiteral("/Veel/b%1.dat").arg(n, 2, 10, QLatin1Char('0')), 1024);
    vink(QStringLiteral("D:\\Veel"));
    if (geval == 3) {
        // Ticked first and deleted after that, so the file is in the selection but gone when the
        // run gets to it.
        vink(QStringLiteral("D:\\los.txt"));
        QFile::remove(m_d + QStringLiteral("/los.txt"));
    } else if (geval == 10) {
        // Two drives; the store folder of drive D cannot be made, drive F is stored.
        schrijf(m_opstelling->omgeving().koppelStation(QLatin1Char('F')) + QStringLiteral("/f.dat"), 1024);
        // The window is made again to take in drive F, and both ticks are set in the new tree.
        maakVenster();
        vink(QStringLiteral("D:\\Veel"));
        vink(QStringLiteral("F:\\f.dat"));
        // With several drives each gets a folder of its own in the store. A file named D stands
        // where that folder should come, so it cannot be made.
        schrijf(m_e + QStringLiteral("/Doel/BackUpData/D"));
    } else if (geval == 20) {
        // A folder at the path of the index keeps the index file from being written, while the
        // files themselves can still be stored.
        QDir().mkpath(m_e + QStringLiteral("/Doel/BackUpData.KVQBckDat"));
    }
    start()->click();
    // Checked straight after the click and before waiting, while the run still counts as busy.
    QVERIFY(venster().RunBezig());
    QVERIFY(!b<QWidget>("TerugKnop")->isEnabled() && verborgen("OptiePanel") && !verborgen("BBezigPanel"));
    QCOMPARE(label("BCompressie"), QStringLiteral("n.v.t."));
    QVERIFY(m_opstelling->wachtOpEinde());

    QCOMPARE(besturing().RunData().FoutNiveau, geval);
    // One sound and no more, so a run with several problems still reports just its outcome.
    QCOMPARE(m_opstelling->geluiden, QStringList{geluid});
    // The heading is the same for all four outcomes; the difference shows in the log and the
    // sound.
    QCOMPARE(label("BezigKop"), QStringLiteral("Back-up is gemaakt"));
    QCOMPARE(label("LEind"), QStringLiteral("Voltooid op"));
    QCOMPARE(label("BVoortgang"), QStringLiteral("Klaar!"));
    QVERIFY(b<QWidget>("TerugKnop")->isEnabled() && !verborgen("MenuKnop") && !verborgen("BBezigPanel"));
    // Accepts either the property asked for or the font the system really chose, since a font can
    // be monospaced without the flag being set.
    QVERIFY(b<QPlainTextEdit>("BLog")->font().fixedPitch() ||
            QFontInfo(b<QPlainTextEdit>("BLog")->font()).fixedPitch());
    if (geval == 20) {
        QVERIFY(log().contains(QStringLiteral("WAARSCHUWING")));
        return;
    }
    // Forty files of 1024 bytes are 40 Kb and f.dat adds one. The files of the failed drive stay
    // in the total, and the deleted los.txt adds nothing to it.
    const QString totaal = geval == 10 ? QStringLiteral("41,00 Kb") : QStringLiteral("40,00 Kb");
    QCOMPARE(label("BTotGrt"), totaal);
    // Without compression the stored size equals the bytes done.
    QCOMPARE(label("BBackGrt"), label("BAlGedaan"));
    if (geval == 10) {
        QVERIFY(log().startsWith(QStringLiteral("- Van station D:")));
        return;
    }
    // A missing file does not keep the bar from reaching its end.
    QCOMPARE(b<QProgressBar>("BVoortgangBalk")->text(), QStringLiteral("100%"));

    if (geval == 3) {
        QCOMPARE(label("BFNietGedaan"), QStringLiteral("/ 1 bestand(en)"));
        QVERIFY(log().startsWith(QStringLiteral("- Van bestand D:\\los.txt")));
    }
}

// Exactly 1 MiB is shown in Kb; one byte more switches the run to Mb; above 1 GiB the done bytes
// are 0,00 Gb at first (a sparse file, so nothing is written).
void TstBackUpStart::eenheidsGrens_data()
{
    QTest::addColumn<qint64>("grootte");
    QTest::addColumn<QString>("totaal");
    QTest::addColumn<QString>("eerste");
    // 1048576 / 1024 is 1.024,00 Kb. One byte more gives 1048577 / 1048576, which rounds to 1,00
    // Mb.
    QTest::newRow("1 MiB") << qint64(1048576) << QStringLiteral("1.024,00 Kb") << QStringLiteral("0,00 Kb");
    QTest::newRow("1 MiB + 1") << qint64(1048577) << QStringLiteral("1,00 Mb") << QStringLiteral("0,00 Mb");
}

void TstBackUpStart::eenheidsGrens()
{
    QFETCH(qint64, grootte);
    QFETCH(QString, totaal);
    QFETCH(QString, eerste);
    schrijf(m_d + QStringLiteral("/Groot/a.dat"), grootte);
    vink(QStringLiteral("D:\\Groot"));
    start()->click();
    QVERIFY(m_opstelling->wachtOpEinde());
    QCOMPARE(label("BTotGrt"), totaal);
    // Nothing is left to do at the end, so this shows that a zero is written in the unit chosen
    // for the total.
    QCOMPARE(label("BNietGedaan"), eerste);
    QCOMPARE(label("BAlGedaan"), totaal);
}

// An unattended run mails its report when the settings ask for it and ends the program when it
// went well or the mail went out; otherwise the window stays open on the report.
void TstBackUpStart::onbeheerdeMail_data()
{
    QTest::addColumn<int>("niveau");
    QTest::addColumn<bool>("alleenBijFout");
    QTest::addColumn<bool>("mailLukt");
    QTest::addColumn<bool>("gemaild");
    QTest::addColumn<bool>("blijftOpen");
    // The columns are the level, mail on errors only, whether the server takes the address,
    // whether a mail must arrive and whether the window must stay. Level -1 stands for a start
    // that is refused before any run.
    QTest::newRow("0, alleen bij fout") << 0 << true << true << false << false;
    QTest::newRow("0, altijd") << 0 << false << true << true << false;
    QTest::newRow("3, mail lukt") << 3 << true << true << true << false;
    QTest::newRow("3, mail mislukt") << 3 << true << false << false << true;
    QTest::newRow("geweigerd, mail lukt") << -1 << false << true << true << false;
}

void TstBackUpStart::onbeheerdeMail()
{
    QFETCH(int, niveau);
    QFETCH(bool, alleenBijFout);
    QFETCH(bool, mailLukt);
    QFETCH(bool, gemaild);
    QFETCH(bool, blijftOpen);
    SmtpServer server;
    QVERIFY(server.start());
    TInstellingen ini;
    ini.SchrijfBool(kSectieBackUp, QStringLiteral("EMailZend"), true);
    // With this on, a run at level 0 sends nothing, which is the first row.
    ini.SchrijfBool(kSectieBackUp, QStringLiteral("EMailFout"), alleenBijFout);
    ini.SchrijfTekst(kSectieBackUp, QStringLiteral("SMTPAdrs"), QStringLiteral("backup@kantoor.nl"));
    ini.SchrijfTekst(kSectieBackUp, QStringLiteral("SMTPHost"), QStringLiteral("127.0.0.1"));
    // The test server speaks plain SMTP; a new installation would demand STARTTLS.
    ini.SchrijfTekst(kSectieAlgemeen, QStringLiteral("EMailVersleuteling"),
                     QStringLiteral("Indien aangeboden"));
    ini.SchrijfGetal(kSectieBackUp, QStringLiteral("SMTPPrt"), server.poort());
    ini.SchrijfGetal(kSectieBackUp, QStringLiteral("EMailOntvangers"), 1);
    // The second address is one the test server turns down, so the connection is made but the mail
    // fails.
    ini.SchrijfTekst(kSectieBackUp, QStringLiteral("EMailAdres0"),
                     mailLukt ? QStringLiteral("beheer@kantoor.nl") : QStringLiteral("geweigerd@kantoor.nl"));

    // The name of the set comes back in the first line of the report.
    b<QLabel>("BackUpSet")->setText(QStringLiteral("Nacht"));
    vink(QStringLiteral("D:\\Map\\een.txt"));
    if (niveau == 3) {
        vink(QStringLiteral("D:\\los.txt"));
        QFile::remove(m_d + QStringLiteral("/los.txt"));
    }
    if (niveau < 0)
        plaats()->setText(QStringLiteral("E:\\Nergens"));
    venster().show();
    m_opstelling->pagina().StartAutomatisch();
    // A refused start has no run to wait for; its mail is dealt with when StartAutomatisch
    // returns.
    if (niveau >= 0)
        QVERIFY(m_opstelling->wachtOpEinde());
    // A refusal does not set an error level, so -1 is expected to show as 0.
    QCOMPARE(besturing().RunData().FoutNiveau, qMax(niveau, 0));
    // Unattended runs stay silent, whatever their outcome.
    QVERIFY(m_opstelling->geluiden.isEmpty());
    QCOMPARE(venster().isVisible(), blijftOpen);
    if (blijftOpen)
        QVERIFY(!verborgen("BBezigPanel") && !verborgen("MenuKnop"));

    const QStringList verbindingen = server.verbindingen();
    const QList<QJsonObject> berichten = server.berichten();
    QCOMPARE(berichten.size(), gemaild ? 1 : 0);
    if (!gemaild) {
        // Two reasons for no mail are told apart here: when it was not wanted the server saw no
        // connection, and when the address was refused it did.
        QCOMPARE(verbindingen.contains(QStringLiteral("VERBINDING")), !mailLukt);
        return;
    }
    QString tekst;
    // The report is looked up by its type among the parts, so their order in the message does not
    // matter.
    for (const QJsonValue deel : berichten.first().value(QStringLiteral("delen")).toArray())
        if (deel.toObject().value(QStringLiteral("type")).toString() == QStringLiteral("text/plain"))
            tekst = deel.toObject().value(QStringLiteral("inhoud")).toString();
    QStringList regels = tekst.split(QLatin1Char('\n'));
    // Blank lines at the end and the carriage returns belong to the mail transport and are taken
    // off before comparing.
    while (!regels.isEmpty() && regels.last().trimmed().isEmpty())
        regels.removeLast();
    for (QString& r : regels)
        if (r.endsWith(QLatin1Char('\r')))
            r.chop(1);
    // The times are read from the panel, so the mail must show the same text as the window.
    QStringList verwacht{QStringLiteral("Back-up set              : Nacht"),
                         QStringLiteral("Back-up gestart op       : ") + label("BStart"),
                         QStringLiteral("Back-up voltooid op      : ") + label("BEind"), QString()};
    if (niveau < 0) {
        // Without a run there are no figures. The third line ends in a space, as its form below
        // joins two values with one.
        verwacht << QStringLiteral("Totale grootte origineel : < Onbekend >")
                 << QStringLiteral("Gedaan                   : < Onbekend >")
                 << QStringLiteral("Niet gedaan              : < Onbekend > ")
                 << QStringLiteral("Grootte back-up          : < Onbekend >")
                 << QStringLiteral("Compressie               : < Onbekend >") << QString()
                 << QStringLiteral("FOUT") << QStringLiteral("====") << QString()
                 << BackUpStart::kPlaatsBestaatNiet << QString()
                 << QStringLiteral("Er is geen back-up gemaakt.");
    } else {
        // Here the figures come from the labels as well, so a difference in rounding or unit
        // between panel and mail would show.
        verwacht << QStringLiteral("Totale grootte origineel : ") + label("BTotGrt")
                 << QStringLiteral("Gedaan                   : ") + label("BAlGedaan")
                 << QStringLiteral("Niet gedaan              : ") + label("BNietGedaan") + QLatin1Char(' ') +
                        label("BFNietGedaan")
                 << QStringLiteral("Grootte back-up          : ") + label("BBackGrt")
                 << QStringLiteral("Compressie               : n.v.t.") << QString();
        if (niveau == 0) {
            verwacht << QStringLiteral("De back-up is met succes uitgevoerd.");
        } else {
            verwacht << QStringLiteral(
                            "De back-up is uitgevoerd, er zijn echter een paar kleine problemen opgetreden.")
                     << QString() << QStringLiteral("OVERZICHT VAN DE OPGETREDEN PROBLEMEN")
                     << QStringLiteral("=====================================") << QString()
                     << QStringLiteral("- Van bestand D:\\los.txt")
                     << QStringLiteral(
                            "  kon geen back-up worden gemaakt; het bestand is niet meer aanwezig.");
        }
    }
    QCOMPARE(regels, verwacht);
}

// "Stoppen" is there only while the run is busy; after "Ja" the run ends through its usual end at
// level 20 with its line, and the file it was at is not left half-copied. F6 asks the same.
void TstBackUpStart::stoppen()
{
    // 300 MiB, or 314572800 bytes, so that the copy is still going on while the questions below
    // are answered.
    schrijf(m_d + QStringLiteral("/Groot/groot.dat"), qint64(300) << 20);
    vink(QStringLiteral("D:\\Groot"));
    auto* stop = b<QPushButton>("BBezigPanelStop");
    QVERIFY(!stop->isEnabled());
    start()->click();
    QVERIFY(venster().RunBezig() && stop->isEnabled() && !stop->isHidden());
    // "Nee" leaves the run alone.
    TToonBericht::ZetVolgendeAntwoorden({kAntwoordNee, kAntwoordJa});
    // The first queued answer, no, goes to the F6 key and the second, yes, to the button.
    QVERIFY(venster().FormKeyUp(Qt::Key_F6));
    QVERIFY(stop->isEnabled());
    stop->click();
    // The button is off as soon as the yes is given, so a second click cannot ask again while the
    // run winds down.
    QVERIFY(!stop->isEnabled());
    // Two questions for two requests: the key and the button each asked once.
    QCOMPARE(TToonBericht::Getoond().size(), 2);
    QVERIFY(TToonBericht::Getoond().last().contains(QStringLiteral("wilt stoppen?")));
    QVERIFY(m_opstelling->wachtOpEinde());
    QCOMPARE(besturing().RunData().FoutNiveau, 20);
    QVERIFY2(log().endsWith(QStringLiteral("Back-up afgebroken door de gebruiker.")), qPrintable(log()));
    QCOMPARE(m_opstelling->geluiden.size(), 1);
    QVERIFY(!stop->isEnabled());
    // With no run busy the key is not handled.
    QVERIFY(!venster().FormKeyUp(Qt::Key_F6));
    // The one file was stopped halfway, so an empty store shows that its partial copy was cleared
    // away.
    QCOMPARE(Bestanden(m_e + QStringLiteral("/Doel/BackUpData")), QStringList());
}

// The class with Q_OBJECT is declared in this source file itself, so the output of moc has to be
// included after it.
QTEST_MAIN(TstBackUpStart)
#include "tst_backupstart.moc"
