/*
 * Each test makes a real backup on station E:, opens it into a TRestoreBesturing together with the
 * listing in m_boom, fills in the choices on a recording window and presses start. Stations are
 * directories coupled to drive letters, so results are checked on disk as well as through the
 * recorded window steps, messages and sounds. The order is fixed: backup first, then opening, then
 * ticking nodes in m_boom, then the click. A refused start is over when the click returns, while
 * an accepted one goes on in a worker and needs the event loop until Werker() is null again.
 */
#include "RestoreHulp.h"

#include "common/GeluidSpeler.h"
#include "platform/zip/TZipComponent.h"
#include "remote/TFTPModule.h"
#include "restore/TRestoreBesturing.h"
#include "restore/TRestoreVenster.h"

#include <QtTest>

namespace {

// The single capital matters: the tests also offer "geheim" and "GEHEIM", which must be refused
// because case counts.
const QString kWachtwoord = QStringLiteral("Geheim");

using Venster = RestoreVensterRecorder;

} // namespace

// The start checks in their order with their messages, and whole runs through the worker to the
// end handler, without a window.
class TstRestoreBesturing : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();
    void weigering_data();
    void weigering();
    void run_data();
    void run();
    void gestopt();

private:
    // A compressed backup of D:\Map\ (a.txt, b.txt) with the password, opened into the controller.
    void enkeleBackUp(TRestoreBesturing& besturing, bool eerdereVorm);
    // A backup of the drives D: and P:, opened into the controller.
    void meerdereBackUp(TRestoreBesturing& besturing);

    // Held by pointer so that init can build a new environment and recorder for each data row,
    // while the test object itself lives through the whole program.
    std::unique_ptr<TestOmgeving> m_omg;
    std::unique_ptr<BerichtRecorder> m_berichten;
    TFTPModule m_ftp;
    TCheckBoom m_boom;
    QString m_d, m_e, m_g;
    QStringList m_geluiden;
};

// QtTest calls this before every data row, not once per test function, so a row never sees files,
// ticks or sounds of the row before it.
void TstRestoreBesturing::init()
{
    m_omg = std::make_unique<TestOmgeving>();
    m_berichten = std::make_unique<BerichtRecorder>();
    // koppelStation returns the directory behind the letter. The tests use that path for direct
    // file access and the "D:\" form for what the program is given.
    m_d = m_omg->koppelStation(QLatin1Char('D'));
    m_e = m_omg->koppelStation(QLatin1Char('E'));
    m_g = m_omg->koppelStation(QLatin1Char('G'));
    // A destination that does not exist is refused at the start, so the folder the successful runs
    // restore into must be there beforehand.
    QVERIFY(QDir().mkpath(m_g + QStringLiteral("/Doel")));
    m_boom.Wis();
    m_geluiden.clear();
    // Sounds are collected by name in the order they are asked for; the later comparisons expect
    // these names in capitals.
    GeluidSpeler() = [this](const QString& naam) { m_geluiden << naam; };
}

// Clears in the opposite order to init, so the tree and the message recorder go while the stations
// still exist.
void TstRestoreBesturing::cleanup()
{
    m_boom.Wis();
    m_berichten.reset();
    m_omg.reset();
}

void TstRestoreBesturing::enkeleBackUp(TRestoreBesturing& besturing, bool eerdereVorm)
{
    Schrijf(m_d + QStringLiteral("/Map/a.txt"), "a");
    Schrijf(m_d + QStringLiteral("/Map/b.txt"), "b");
    // This tree chooses what goes into the backup and is separate from m_boom, which receives the
    // listing when the backup is opened.
    TestBoom bron;
    TCheckKnoop* map = bron.dicht(bron.station(QLatin1Char('D')), QStringLiteral("Map"));
    bron.zet(map, CheckStaat::Aan);
    QCOMPARE(MaakBackUp(map, QStringLiteral("D:\\Map\\"), false, QStringLiteral("E:\\"), true, kWachtwoord),
             0);
    if (eerdereVorm) {
        // The Windows program kept the password itself on line 4.
        TIndexGegevens gegevens;
        gegevens.StartTijd = kT0;
        gegevens.Gecomprimeerd = true;
        gegevens.Beveilig = true;
        gegevens.RootPad = QStringLiteral("D:\\Map\\");
        TZipComponent zip;
        // Must come after MaakBackUp, which makes the store on E:, and before OpenLokaal, which
        // has to find this form of the information.
        QVERIFY(zip.AddStreamToFile(m_e + QLatin1Char('/') + kBackUpInfoBestand, kIndexItem,
                                    BackUpInfoTekst(gegevens, kWachtwoord), IndexArchiefWachtwoord()));
    }
    QString melding;
    QCOMPARE(RestoreOpen::OpenLokaal(QStringLiteral("E:\\"), besturing.BackUp(), m_boom, melding),
             RestoreOpen::Uitkomst::Geopend);
    // Checks both directions: with the earlier form the opened backup holds the literal "Geheim",
    // with the present form it must hold something else. Without this the two rows of run could
    // silently test the same case.
    QCOMPARE(besturing.BackUp().Wachtwoord == kWachtwoord, eerdereVorm);
}

void TstRestoreBesturing::meerdereBackUp(TRestoreBesturing& besturing)
{
    // init does not couple P:, so it is added here for the backup that spans two stations.
    const QString p = m_omg->koppelStation(QLatin1Char('P'));
    Schrijf(m_d + QStringLiteral("/d.txt"), "d");
    Schrijf(p + QStringLiteral("/p.txt"), "p");
    TestBoom bron;
    bron.zet(bron.station(QLatin1Char('D')), CheckStaat::Aan);
    bron.zet(bron.station(QLatin1Char('P')), CheckStaat::Aan);
    // The node is the root above both stations and the root path is empty, as no single folder
    // covers them. There is no password either, which is why the rows for several stations pass an
    // empty one.
    QCOMPARE(MaakBackUp(bron.wortel(), QString(), true, QStringLiteral("E:\\"), false), 0);
    QString melding;
    QCOMPARE(RestoreOpen::OpenLokaal(QStringLiteral("E:\\"), besturing.BackUp(), m_boom, melding),
             RestoreOpen::Uitkomst::Geopend);
}

void TstRestoreBesturing::weigering_data()
{
    QTest::addColumn<bool>("meerdere");
    QTest::addColumn<QString>("wachtwoord");
    QTest::addColumn<bool>("vink");
    QTest::addColumn<QString>("plaats"); // empty: the original location; "-": another, left empty
    QTest::addColumn<QString>("geval");  // what else is wrong
    QTest::addColumn<QString>("melding");
    const QString q = QStringLiteral("\"");
    const QString fout =
        QStringLiteral("Het wachtwoord dat u heeft opgegeven komt niet overeen met het wachtwoord "
                       "dat bij het maken van de back-up is gebruikt.");
    const QString geenMedium = QStringLiteral(", waarnaar u de bestanden wilt terugzetten, zit geen medium "
                                              "(diskette, cd-rom etc.).");
    // Two things are wrong here, the password and the empty selection. Expecting the password
    // message proves that the password is checked first.
    QTest::newRow("verkeerd wachtwoord, niets gekozen")
        << false << QStringLiteral("fout") << false << QString() << QString() << fout;
    QTest::newRow("wachtwoord in andere hoofdletters")
        << false << QStringLiteral("geheim") << true << QString() << QString() << fout;
    QTest::newRow("andere locatie leeg")
        << false << kWachtwoord << true << QStringLiteral("-") << QString()
        << QStringLiteral(
               "U heeft aangegeven dat u de bestanden wilt terugzetten naar een andere locatie, maar u "
               "heeft die andere locatie niet opgegeven.");
    QTest::newRow("andere locatie bestaat niet")
        << false << kWachtwoord << true << QStringLiteral("G:\\Nergens") << QString()
        << QStringLiteral("De plaats waarnaar u de bestanden wilt terugzetten bestaat niet.");
    QTest::newRow("niets gekozen") << false << kWachtwoord << false << QString() << QString()
                                   << QStringLiteral("U heeft niets opgegeven om terug te zetten.");
    // Q: is never coupled, so restoring to the original location must fail on the station itself,
    // before any folder on it matters.
    QTest::newRow("origineel station afwezig")
        << false << kWachtwoord << true << QString() << QStringLiteral("Q")
        << QStringLiteral("In station ") + q + QStringLiteral("Q:") + q + geenMedium;
    // A missing original folder gives the message about writing, whereas a missing other location,
    // as in the G:\Nergens row, gives the one about not existing.
    QTest::newRow("originele map ontbreekt")
        << false << kWachtwoord << true << QString() << QStringLiteral("weg")
        << QStringLiteral(
               "Het programma is niet in staat bestanden weg te schrijven op de plaats waarnaar u de "
               "bestanden wilt terugzetten.");
    QTest::newRow("in de store") << false << kWachtwoord << true << QStringLiteral("E:\\BackUpData")
                                 << QString()
                                 << QStringLiteral(
                                        "U kunt de bestanden niet terugzetten op de plaats waar de back-up "
                                        "zelf al staat.");
    // The caption takes its name from the last part of the coupled directory: ".../weg" on P:
    // becomes "weg (P:)", and "/proc/sys" in the next row becomes "sys (P:)".
    QTest::newRow("stations, een zonder medium")
        << true << QString() << true << QString() << QStringLiteral("geen medium")
        << QStringLiteral("In station ") + q + QStringLiteral("weg (P:)") + q + geenMedium;
    QTest::newRow("stations, een niet schrijfbaar")
        << true << QString() << true << QString() << QStringLiteral("alleen lezen")
        << QStringLiteral("Het programma is niet in staat bestanden weg te schrijven naar station ") + q +
               QStringLiteral("sys (P:)") + q + QStringLiteral(", waarnaar u de bestanden wilt terugzetten.");
}

// The first failing check shows its message; nothing starts, nothing is written, "Menu" shows.
void TstRestoreBesturing::weigering()
{
    QFETCH(bool, meerdere);
    QFETCH(QString, wachtwoord);
    QFETCH(bool, vink);
    QFETCH(QString, plaats);
    QFETCH(QString, geval);
    QFETCH(QString, melding);
    // Declared before the controller that is given a reference to it, so it is destroyed after it.
    Venster venster;
    TRestoreBesturing besturing(venster, m_ftp);
    if (meerdere)
        meerdereBackUp(besturing);
    else
        enkeleBackUp(besturing, false);
    if (vink) {
        for (int i = 0; i < m_boom.Wortel(0)->AantalKinderen(); ++i)
            QVERIFY(m_boom.ZetStaat(m_boom.Wortel(0)->Kind(i), CheckStaat::Aan));
    }
    // The fault is brought in after the backup was made and opened, since both steps need the
    // stations and folders intact.
    if (geval == QStringLiteral("Q"))
        besturing.BackUp().Origineel = QStringLiteral("Q:\\Map\\");
    else if (geval == QStringLiteral("weg"))
        QVERIFY(QDir(m_d + QStringLiteral("/Map")).removeRecursively());
    else if (geval == QStringLiteral("geen medium"))
        m_omg->koppelStation(QLatin1Char('P'), m_omg->pad() + QStringLiteral("/weg"));
    // Removed after the coupling, so P: stays a known station whose directory is gone, which
    // counts as having no medium.
    if (geval == QStringLiteral("geen medium"))
        QVERIFY(QDir(m_omg->pad() + QStringLiteral("/weg")).removeRecursively());
    else if (geval == QStringLiteral("alleen lezen"))
        m_omg->koppelStation(QLatin1Char('P'), QStringLiteral("/proc/sys"));
    // Ticks are set once more after this second opening, on the nodes m_boom holds from then on.
    if (meerdere) {
        // The page's captions come from the stations as they are now.
        QString m;
        QCOMPARE(RestoreOpen::OpenLokaal(QStringLiteral("E:\\"), besturing.BackUp(), m_boom, m),
                 RestoreOpen::Uitkomst::Geopend);
        for (int i = 0; i < m_boom.Wortel(0)->AantalKinderen(); ++i)
            QVERIFY(m_boom.ZetStaat(m_boom.Wortel(0)->Kind(i), CheckStaat::Aan));
    }
    // Taken after the fault was brought in, because the "weg" row itself deletes D:\Map and that
    // must not count as a change made by the start.
    const QStringList voorD = Inhoud(m_d);
    venster.keuze.boom = &m_boom;
    venster.keuze.wachtwoord = wachtwoord;
    // An empty plaats gives the original location, "-" gives another location with an empty path,
    // and "G:\Nergens" is passed on as it stands.
    venster.keuze.origineel = plaats.isEmpty();
    venster.keuze.plaatsRestore = plaats == QStringLiteral("-") ? QString() : plaats;

    besturing.RestoreStartClick();
    // Comparing the whole list also proves that the checks stop at the first failure, as a second
    // message would make it longer.
    QCOMPARE(m_berichten->berichten, QStringList{QStringLiteral("I:") + melding});
    QCOMPARE(venster.stappen, (QStringList{QStringLiteral("controle"), QStringLiteral("/controle"),
                                           QStringLiteral("geweigerd")}));
    QVERIFY(!besturing.Werker() && !besturing.Bezig());
    QCOMPARE(Namen(m_g + QStringLiteral("/Doel")), QStringList());
    QCOMPARE(Inhoud(m_d), voorD);
    QVERIFY(m_geluiden.isEmpty());
}

// The rows differ in how the password is kept in the backup; everything the run shows and writes
// must be the same for both.
void TstRestoreBesturing::run_data()
{
    QTest::addColumn<bool>("eerdereVorm");
    QTest::newRow("verificatie") << false;
    QTest::newRow("eerdere vorm") << true;
}

// A refused start, then the right password: the run restores with it, the panel gets the final
// state and every line, the end handler makes its sound. A second run that may not replace the
// files now there says so twice per file and sounds "FoutKlein".
void TstRestoreBesturing::run()
{
    QFETCH(bool, eerdereVorm);
    Venster venster;
    TRestoreBesturing besturing(venster, m_ftp);
    enkeleBackUp(besturing, eerdereVorm);
    QVERIFY(m_boom.ZetStaat(
        RestoreKnoop(m_boom, besturing.BackUp(), {QStringLiteral("D:"), QStringLiteral("Map")}),
        CheckStaat::Aan));
    venster.keuze.boom = &m_boom;
    venster.keuze.origineel = false;
    venster.keuze.plaatsRestore = QStringLiteral("G:\\Doel");
    venster.keuze.wachtwoord = QStringLiteral("GEHEIM");
    // Refused on capitals alone. The same controller is then started again, which shows that a
    // refusal leaves nothing behind that blocks a later start.
    besturing.RestoreStartClick();
    QVERIFY(!besturing.Werker());
    venster.keuze.wachtwoord = kWachtwoord;
    besturing.RestoreStartClick();
    QVERIFY(besturing.Werker() && besturing.Bezig());
    // Processes events while waiting, which lets the worker's end reach the controller. Files,
    // steps and counters may be read from here on, not earlier.
    QTRY_VERIFY_WITH_TIMEOUT(!besturing.Werker(), 30000);

    // The first three steps belong to the refused click. The second click repeats the checks, and
    // its hourglass step is closed again as the last step, after the final "Klaar!".
    QCOMPARE(
        venster.stappen,
        (QStringList{QStringLiteral("controle"), QStringLiteral("/controle"), QStringLiteral("geweigerd"),
                     QStringLiteral("controle"), QStringLiteral("/controle"), QStringLiteral("zandloper"),
                     QStringLiteral("panel"), QStringLiteral("begin"), QStringLiteral("klaar"),
                     QStringLiteral("Klaar!"), QStringLiteral("/zandloper")}));
    QCOMPARE(Lees(m_g + QStringLiteral("/Doel/a.txt")), QByteArray("a"));
    QCOMPARE(Lees(m_g + QStringLiteral("/Doel/b.txt")), QByteArray("b"));
    QVERIFY(venster.laatste.Klaar);
    QCOMPARE(venster.laatste.FTotaal, qint64(2));
    QCOMPARE(venster.laatste.FGedaan, qint64(2));
    QCOMPARE(venster.regels, QStringList());
    QCOMPARE(besturing.RunData().FoutNiveau, 0);
    QCOMPARE(m_geluiden, QStringList{QStringLiteral("GESLAAGD")});

    // The other choices stay as they were, so this run meets the a.txt and b.txt just restored.
    // Only the steps are cleared: the lines were empty anyway, and the sounds add up, so the last
    // comparison lists those of both runs.
    venster.keuze.overschrijf = false;
    venster.stappen.clear();
    besturing.RestoreStartClick();
    QTRY_VERIFY_WITH_TIMEOUT(!besturing.Werker(), 30000);
    const QString plaats = besturing.BackUp().Plaats;
    const QString mocht =
        QStringLiteral("  kon niet worden teruggezet; het oude bestand mocht op de bestemming "
                       "niet worden verwijderd.");
    QStringList verwacht{QStringLiteral("- Het bestand ") + plaats + QStringLiteral("a.txt"), mocht,
                         QStringLiteral("- Het bestand ") + plaats + QStringLiteral("b.txt"), mocht};
    // Each file gives a pair of lines, so order b, reason, a, reason is turned into a, reason, b,
    // reason by moving the first two to the back. On an empty list value(0) gives an empty string,
    // and the comparison below then reports the difference.
    QStringList regels = venster.regels;
    // The listing's order decides which file comes first.
    if (regels.value(0).endsWith(QStringLiteral("b.txt")))
        regels = regels.mid(2) + regels.mid(0, 2);
    QCOMPARE(regels, verwacht);
    // The level goes with the sound: 0 gave "GESLAAGD" in the first run, 5 gives "FOUTKLEIN" here.
    QCOMPARE(besturing.RunData().FoutNiveau, 5);
    QCOMPARE(venster.laatste.FNietGedaan, qint64(2));
    QCOMPARE(m_geluiden, (QStringList{QStringLiteral("GESLAAGD"), QStringLiteral("FOUTKLEIN")}));
}

// Stopped before its first file: the panel says it was broken off, never that the files were
// restored, and the run ends at level 20 without the sound of success.
void TstRestoreBesturing::gestopt()
{
    Venster venster;
    TRestoreBesturing besturing(venster, m_ftp);
    enkeleBackUp(besturing, false);
    QVERIFY(m_boom.ZetStaat(
        RestoreKnoop(m_boom, besturing.BackUp(), {QStringLiteral("D:"), QStringLiteral("Map")}),
        CheckStaat::Aan));
    venster.keuze.boom = &m_boom;
    venster.keuze.origineel = false;
    venster.keuze.plaatsRestore = QStringLiteral("G:\\Doel");
    venster.keuze.wachtwoord = kWachtwoord;
    besturing.RestoreStartClick();
    QVERIFY(besturing.Werker());
    // Called straight after the click with no events processed in between, so the stop is in place
    // before a file has been restored.
    besturing.Stop();
    QTRY_VERIFY_WITH_TIMEOUT(!besturing.Werker(), 30000);
    // Only the last two steps are fixed, and the message prints the full list when they differ.
    QVERIFY2(venster.stappen.mid(venster.stappen.size() - 2) ==
                 QStringList({QStringLiteral("Afgebroken"), QStringLiteral("/zandloper")}),
             qPrintable(venster.stappen.join(QLatin1Char(' '))));
    QVERIFY(!venster.stappen.contains(QStringLiteral("Klaar!")));
    // The two chosen files must still be accounted for: 0 done and 2 not done.
    QCOMPARE(venster.laatste.FGedaan, qint64(0));
    QCOMPARE(venster.laatste.FNietGedaan, qint64(2));
    QCOMPARE(besturing.RunData().FoutNiveau, 20);
    QVERIFY(!m_geluiden.contains(QStringLiteral("GESLAAGD")));
    QVERIFY(!QFile::exists(m_g + QStringLiteral("/Doel/a.txt")));
}

// Supplies the application object and event loop that the waiting tests depend on. The moc file is
// included after it because the Q_OBJECT class is defined in this source file and not in a header.
QTEST_MAIN(TstRestoreBesturing)
#include "tst_restorebesturing.moc"
