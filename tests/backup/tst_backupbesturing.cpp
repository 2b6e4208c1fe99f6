/*
 * Starts the run controller against a window that only records, and compares the ordered list of
 * calls it received with the expected one. Before every test row a new environment is built with
 * drives D and E, a source file, a target folder and a sound player that only notes names. A test
 * then fills in a selection and options, calls StartBackUp and looks at the worker, the Klaar
 * signal, the end status and the files on E. The window, tree and environment have to outlive the
 * controller, so controllers are locals declared after the window and cleanup runs once they are
 * gone.
 */
#include "TestBestanden.h"
#include "TestBoom.h"
#include "TestOmgeving.h"

#include "backup/BackUpStart.h"
#include "backup/TBackUpBesturing.h"
#include "backup/TBackUpThread.h"
#include "backup/TBackUpVenster.h"
#include "common/GeluidSpeler.h"
#include "common/KVQVars.h"
#include "common/TInstellingen.h"
#include "remote/TFTPModule.h"

#include <QSignalSpy>
#include <QTcpServer>
#include <QtTest>

namespace {

// The window as a backup run sees it, recording what the run asked of it.
class Venster : public TBackUpVenster, public TBackUpPaneel
{
public:
    // Filled in by the test before StartBackUp; its tree pointer is borrowed from m_boom.
    TBackUpKeuze keuze;
    // Window and panel calls share this one list, so a single comparison also checks the order
    // between the two.
    QStringList stappen;
    QStringList log;

    TBackUpKeuze Keuze() const override { return keuze; }
    void ZetControleBezig(bool bezig) override
    {
        // The slash marks the end of the check, so a check that is begun but not ended shows up as
        // a missing step.
        stappen << (bezig ? QStringLiteral("controle") : QStringLiteral("/controle"));
    }
    void ToonBezigPanel() override { stappen << QStringLiteral("panel"); }
    void RunKlaar() override { stappen << QStringLiteral("klaar"); }
    void ZetZandloper(bool) override {}
    // The same object serves as panel, which is what brings both kinds of calls into one list.
    TBackUpPaneel& Paneel() override { return *this; }
    void Sluit() override { stappen << QStringLiteral("sluit"); }

    // The heading itself is the recorded step, which tells a refusal's panel from that of a
    // started run.
    void Begin(const QString& kop, const QDateTime&, bool, bool) override { stappen << kop; }
    // Differs from the window's "klaar" in capital and exclamation mark, so the two ends stay
    // apart in the list.
    void Klaar(const QDateTime&) override { stappen << QStringLiteral("Klaar!"); }
    void Afgebroken(const QDateTime&) override { stappen << QStringLiteral("Afgebroken"); }
    // Replaces the whole log, whereas Toon adds to it.
    void ZetLog(const QStringList& regels) override { log = regels; }
    void Toon(const TBackUpStand&, const QStringList& nieuweRegels) override { log << nieuweRegels; }
    BackUpRapport::TPanelTeksten Teksten() const override { return {}; }
};

} // namespace

// The run's sequence and its end rules without a window: the refusals in their order, by hand and
// unattended, and a whole run through the worker to its end.
class TstBackUpBesturing : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();
    void weigering_data();
    void weigering();
    void run_data();
    void run();
    void weg();

private:
    std::unique_ptr<TestOmgeving> m_omg;
    std::unique_ptr<BerichtRecorder> m_berichten;
    std::unique_ptr<TestBoom> m_boom;
    // Passed to each controller and shared by all rows; it outlives them because they are local to
    // a test function.
    TFTPModule m_ftp;
    // Folders behind D: and E:. The tests create and look up files through these, while the run
    // itself is given paths such as E:\Doel.
    QString m_d, m_e;
    QStringList m_geluiden;
};

void TstBackUpBesturing::init()
{
    m_omg = std::make_unique<TestOmgeving>();
    m_berichten = std::make_unique<BerichtRecorder>();
    m_d = m_omg->koppelStation(QLatin1Char('D'));
    m_e = m_omg->koppelStation(QLatin1Char('E'));
    QFile f(m_d + QStringLiteral("/a.txt"));
    QVERIFY(f.open(QIODevice::WriteOnly));
    f.write("inhoud");
    // Closing flushes the text to disk before a run can read it.
    f.close();
    QDir().mkpath(m_e + QStringLiteral("/Doel"));
    m_boom = std::make_unique<TestBoom>();
    m_geluiden.clear();
    // Replaces the player for the whole process; the lambda holds this test object, so it is
    // usable only while that object lives.
    GeluidSpeler() = [this](const QString& naam) { m_geluiden << naam; };
}

// Takes down in the reverse order of init, with the environment last.
void TstBackUpBesturing::cleanup()
{
    m_boom.reset();
    m_berichten.reset();
    m_omg.reset();
}

// Four refusals, each by hand and unattended, make eight rows. In each row just one thing is
// wrong, so the expected message can come from no other check.
void TstBackUpBesturing::weigering_data()
{
    QTest::addColumn<QString>("plaats");
    QTest::addColumn<bool>("beveilig");
    QTest::addColumn<bool>("vink");
    QTest::addColumn<QString>("melding");
    QTest::addColumn<bool>("onbeheerd");
    for (bool onbeheerd : {false, true}) {
        const QByteArray a = onbeheerd ? " onbeheerd" : " met de hand";
        QTest::newRow(QByteArray("geen plaats" + a).constData())
            << QString() << false << true << BackUpStart::kGeenPlaats << onbeheerd;
        QTest::newRow(QByteArray("plaats bestaat niet" + a).constData())
            << QStringLiteral("E:\\Nergens") << false << true << BackUpStart::kPlaatsBestaatNiet << onbeheerd;
        // Protection is switched on while the test fills in no password.
        QTest::newRow(QByteArray("geen wachtwoord" + a).constData())
            << QStringLiteral("E:\\Doel") << true << true << BackUpStart::kGeenWachtwoord << onbeheerd;
        QTest::newRow(QByteArray("niets geselecteerd" + a).constData())
            << QStringLiteral("E:\\Doel") << false << false << BackUpStart::kNietsGeselecteerd << onbeheerd;
    }
}

void TstBackUpBesturing::weigering()
{
    QFETCH(QString, plaats);
    QFETCH(bool, beveilig);
    QFETCH(bool, vink);
    QFETCH(QString, melding);
    QFETCH(bool, onbeheerd);
    TCheckKnoop* d = m_boom->station(QLatin1Char('D'));
    // The file is in the tree in every row; without the tick it is present but not selected.
    m_boom->bestand(d, QStringLiteral("a.txt"));
    if (vink)
        m_boom->zet(d, CheckStaat::Aan);
    Venster venster;
    venster.keuze.boom = &m_boom->boom();
    venster.keuze.opties.plaats = plaats;
    venster.keuze.opties.comprimeren = false;
    venster.keuze.opties.beveilig = beveilig;
    venster.keuze.onbeheerd = onbeheerd;
    TBackUpBesturing besturing(venster, m_ftp);
    // The spy must exist before StartBackUp, because a refusal sends its signal during that call.
    QSignalSpy klaar(&besturing, &TBackUpBesturing::Klaar);
    besturing.StartBackUp();

    QVERIFY(!besturing.Werker() && !besturing.Bezig());
    // A refusal ends the run as surely as a run's end does, with a status that is no success.
    QCOMPARE(klaar.size(), 1);
    QCOMPARE(klaar.first().first().toInt(), 1);
    if (onbeheerd) {
        // Nobody can read a message: the failure panel carries the refusal, the run counts as failed.
        QVERIFY(m_berichten->berichten.isEmpty());
        // Here "klaar" comes before the heading, while in a real run it follows the panel's
        // "Klaar!".
        QCOMPARE(venster.stappen, (QStringList{QStringLiteral("controle"), QStringLiteral("/controle"),
                                               QStringLiteral("panel"), QStringLiteral("klaar"),
                                               QStringLiteral("Back-up kan niet worden gemaakt")}));
        QVERIFY(venster.log.contains(melding));
        QCOMPARE(besturing.EindStatus(), 1);
    } else {
        // By hand there is exactly one message and the panel is not shown at all.
        QCOMPARE(m_berichten->berichten, QStringList{QStringLiteral("I:") + melding});
        QCOMPARE(venster.stappen, (QStringList{QStringLiteral("controle"), QStringLiteral("/controle")}));
    }
    // A refusal must leave the target untouched, so not even the store folder may have been
    // created.
    QVERIFY(!QFileInfo::exists(m_e + QStringLiteral("/Doel/BackUpData")));
}

void TstBackUpBesturing::run_data()
{
    QTest::addColumn<bool>("onbeheerd");
    QTest::addColumn<bool>("mail");
    QTest::newRow("met de hand") << false << false;
    QTest::newRow("onbeheerd") << true << false;
    QTest::newRow("onbeheerd, mail naar gesloten poort") << true << true;
}

void TstBackUpBesturing::run()
{
    QFETCH(bool, onbeheerd);
    QFETCH(bool, mail);
    TCheckKnoop* d = m_boom->station(QLatin1Char('D'));
    m_boom->bestand(d, QStringLiteral("a.txt"));
    m_boom->zet(d, CheckStaat::Aan);
    Venster venster;
    venster.keuze.boom = &m_boom->boom();
    venster.keuze.opties.plaats = QStringLiteral("E:\\Doel");
    venster.keuze.opties.comprimeren = false;
    quint16 poort = 0;
    if (mail) {
        // Port 0 lets the system pick a free port. The server goes at the end of this block, so
        // the number stays known while nothing listens on it and the mail connection fails.
        QTcpServer vrij;
        QVERIFY(vrij.listen(QHostAddress::LocalHost, 0));
        poort = vrij.serverPort();
        TInstellingen ini;
        ini.SchrijfBool(kSectieBackUp, QStringLiteral("EMailZend"), true);
        ini.SchrijfTekst(kSectieBackUp, QStringLiteral("SMTPAdrs"), QStringLiteral("backup@kantoor.nl"));
        ini.SchrijfTekst(kSectieBackUp, QStringLiteral("SMTPHost"), QStringLiteral("127.0.0.1"));
        ini.SchrijfGetal(kSectieBackUp, QStringLiteral("SMTPPrt"), poort);
        ini.SchrijfGetal(kSectieBackUp, QStringLiteral("EMailOntvangers"), 1);
        ini.SchrijfTekst(kSectieBackUp, QStringLiteral("EMailAdres0"), QStringLiteral("beheer@kantoor.nl"));
    }
    venster.keuze.onbeheerd = onbeheerd;
    TBackUpBesturing besturing(venster, m_ftp);
    QSignalSpy klaar(&besturing, &TBackUpBesturing::Klaar);
    besturing.StartBackUp();
    QVERIFY(besturing.Werker());
    QVERIFY(besturing.Bezig());
    // The macro handles events while it waits, so the worker's end can reach the controller in
    // this thread.
    QTRY_VERIFY_WITH_TIMEOUT(!besturing.Werker(), 30000);

    QVERIFY(!besturing.Bezig());
    // A failed mail changes only the end status; the error level below stays 0 because the back-up
    // itself succeeded.
    QCOMPARE(besturing.EindStatus(), mail ? TBackUpBesturing::kMailMislukt : 0);
    QCOMPARE(klaar.size(), 1);
    QCOMPARE(klaar.first().first().toInt(), besturing.EindStatus());
    QCOMPARE(besturing.RunData().FoutNiveau, 0);
    QVERIFY(QFileInfo::exists(m_e + QStringLiteral("/Doel/BackUpData/a.txt")));
    QStringList verwacht{QStringLiteral("controle"), QStringLiteral("/controle"),
                         QStringLiteral("panel"),    QStringLiteral("Back-up wordt gemaakt"),
                         QStringLiteral("Klaar!"),   QStringLiteral("klaar")};
    // By hand the sound says how it went; an unattended run without problems closes the program,
    // unless its report could not be mailed: then the panel stays and says so.
    if (onbeheerd && !mail)
        verwacht << QStringLiteral("sluit");
    QCOMPARE(venster.stappen, verwacht);
    QCOMPARE(m_geluiden, onbeheerd ? QStringList() : QStringList{QStringLiteral("GESLAAGD")});
    if (mail) {
        // The mail failure is the only line, as a run without problems adds none of its own.
        QCOMPARE(
            venster.log,
            QStringList{QStringLiteral("Het verslag van deze back-up kon niet per e-mail worden "
                                       "verzonden: de server 127.0.0.1:%1 is niet bereikbaar (foutcode 7).")
                            .arg(poort)});
    }
}

// The window closes (or the program ends) while a worker runs: the controller goes without waiting
// on a worker its own end handler already freed, and the worker stops after its current file.
void TstBackUpBesturing::weg()
{
    TCheckKnoop* d = m_boom->station(QLatin1Char('D'));
    // 400 files of 20000 bytes are about 8 MB, enough work to be interrupted. The fill byte wraps
    // after 255, so f256 holds the same bytes as f0.
    for (int i = 0; i < 400; ++i) {
        const QString naam = QStringLiteral("f%1.bin").arg(i);
        QFile f(m_d + QLatin1Char('/') + naam);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write(QByteArray(20000, static_cast<char>(i)));
        f.close();
        m_boom->bestand(d, naam);
    }
    m_boom->zet(d, CheckStaat::Aan);
    Venster venster;
    venster.keuze.boom = &m_boom->boom();
    venster.keuze.opties.plaats = QStringLiteral("E:\\Doel");
    venster.keuze.opties.comprimeren = true;
    venster.keuze.opties.niveau = 9;
    // Held by pointer so that it can be destroyed in the middle of the run while the window and
    // tree live on.
    auto besturing = std::make_unique<TBackUpBesturing>(venster, m_ftp);
    besturing->StartBackUp();
    QVERIFY(besturing->Werker());
    // Let the worker get going, so that its end falls inside the destructor's wait.
    QTest::qWait(30);
    besturing.reset();

    // The store is free again and a next run completes it.
    TBackUpBesturing volgende(venster, m_ftp);
    volgende.StartBackUp();
    QVERIFY(volgende.Werker());
    QTRY_VERIFY_WITH_TIMEOUT(!volgende.Werker(), 60000);
    // Status 0 shows that what the stopped run left in the target neither refuses nor fails the
    // next one.
    QCOMPARE(volgende.EindStatus(), 0);
    QCOMPARE(Bestanden(m_e + QStringLiteral("/Doel/BackUpData")).size(), 401);
}

QTEST_MAIN(TstBackUpBesturing)
#include "tst_backupbesturing.moc"
