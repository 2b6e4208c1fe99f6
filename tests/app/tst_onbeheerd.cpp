#include "../mail/SmtpServer.h"
#include "OnbeheerdeRun.h"
#include "PythonServer.h"
#include "TestBestanden.h"
#include "TestOmgeving.h"
#include "TestSet.h"

#include "common/AlgemeneFuncties.h"
#include "common/KVQVars.h"
#include "platform/Stations.h"
#include "sets/BackUpSetBestand.h"
#include "sets/SelectieBoom.h"

#include <QDirIterator>
#include <QProcess>
#include <QTcpServer>
#include <QtTest>

#include <csignal>

// The unattended run as the scheduler starts it: a real process without a display, which writes
// the report to standard output and always ends, with status 0 only without problems and with its
// report mailed when that was asked.
class TstOnbeheerd : public QObject
{
    Q_OBJECT

private slots:
    void zonderScherm_data();
    void zonderScherm();
    void naarDeServer_data();
    void naarDeServer();
    void signaal_data();
    void signaal();
    void gedood();
    void geenVenster();
};

namespace {

// What the report mail meets.
enum class Smtp
{
    Geen,     // no mail asked
    Weigert,  // a server that refuses the recipient
    Dicht,    // nobody listening at the port
    Aanvaardt // a server that takes the message
};

const QString kMailMislukt =
    QStringLiteral("Het verslag van deze back-up kon niet per e-mail worden verzonden: ");

// The set "Nacht": D:\\Map copied, not compressed, into E:\\Doel.
void SchrijfKopieSet(const TestOmgeving& omgeving)
{
    TSetOpties opties;
    opties.plaats = QStringLiteral("E:\\Doel");
    opties.comprimeren = false;
    SchrijfTestSet(omgeving.appData(), QStringLiteral("Nacht"), {QStringLiteral("D:\\Map")}, opties);
}

} // namespace

void TstOnbeheerd::zonderScherm_data()
{
    QTest::addColumn<QStringList>("selectie");
    QTest::addColumn<QString>("plaats");
    QTest::addColumn<Smtp>("smtp");
    QTest::addColumn<int>("status");
    QTest::addColumn<QStringList>("regels");
    const QString d = QStringLiteral("D:\\Map\\een.txt");
    // A name holding a backslash cannot be stored: a problem of level 5.
    const QString map = QStringLiteral("D:\\Map");
    const QString doel = QStringLiteral("E:\\Doel");
    const QStringList gelukt{QStringLiteral("Back-up set              : Nacht"),
                             QStringLiteral("De back-up is met succes uitgevoerd.")};
    const QStringList geweigerd{
        QStringLiteral("FOUT"),
        QStringLiteral("De door u opgegeven plaats waar de back-up terecht moet komen bestaat niet."),
        QStringLiteral("Er is geen back-up gemaakt.")};
    QTest::newRow("zonder problemen") << QStringList{d} << doel << Smtp::Geen << 0 << gelukt;
    QTest::newRow("naam met backslash")
        << QStringList{map} << doel << Smtp::Geen << 5
        << QStringList{QStringLiteral("OVERZICHT VAN DE OPGETREDEN PROBLEMEN"),
                       QStringLiteral("- Van bestand D:\\Map\\a\\b.txt")};
    // A run with problems keeps its own status; the mail's failure is said all the same.
    QTest::newRow("mail geweigerd") << QStringList{map} << doel << Smtp::Weigert << 5
                                    << QStringList{QStringLiteral("- Van bestand D:\\Map\\a\\b.txt")};
    QTest::newRow("mail naar gesloten poort") << QStringList{d} << doel << Smtp::Dicht << 4 << gelukt;
    QTest::newRow("mail verzonden") << QStringList{d} << doel << Smtp::Aanvaardt << 0 << gelukt;
    QTest::newRow("geweigerd") << QStringList{d} << QStringLiteral("E:\\Nergens") << Smtp::Geen << 1
                               << geweigerd;
    QTest::newRow("geweigerd, mail naar gesloten poort")
        << QStringList{d} << QStringLiteral("E:\\Nergens") << Smtp::Dicht << 1 << geweigerd;
}

void TstOnbeheerd::zonderScherm()
{
    QFETCH(QStringList, selectie);
    QFETCH(QString, plaats);
    QFETCH(Smtp, smtp);
    QFETCH(int, status);
    QFETCH(QStringList, regels);
    TestOmgeving omgeving;
    const QString d = omgeving.koppelStation(QLatin1Char('D'));
    const QString e = omgeving.koppelStation(QLatin1Char('E'));
    QDir().mkpath(d + QStringLiteral("/Map"));
    QDir().mkpath(e + QStringLiteral("/Doel"));
    const bool probleem = selectie.contains(QStringLiteral("D:\\Map"));
    for (const char* f : {"/Map/een.txt", "/Map/a\\b.txt"}) {
        if (!probleem && QLatin1String(f).contains(QLatin1Char('\\')))
            continue;
        QFile b(d + QLatin1String(f));
        QVERIFY(b.open(QIODevice::WriteOnly));
        b.write("inhoud");
    }

    TSetOpties opties;
    opties.plaats = plaats;
    opties.comprimeren = false;
    SchrijfTestSet(omgeving.appData(), QStringLiteral("Nacht"), selectie, opties);

    SmtpServer server;
    int poort = 0;
    if (smtp == Smtp::Dicht) {
        QTcpServer vrij;
        QVERIFY(vrij.listen(QHostAddress::LocalHost, 0));
        poort = vrij.serverPort();
    } else if (smtp != Smtp::Geen) {
        QVERIFY(server.start());
        poort = server.poort();
    }
    if (smtp != Smtp::Geen) {
        TInstellingen ini;
        ini.SchrijfBool(kSectieBackUp, QStringLiteral("EMailZend"), true);
        ini.SchrijfTekst(kSectieBackUp, QStringLiteral("SMTPAdrs"), QStringLiteral("backup@kantoor.nl"));
        ini.SchrijfTekst(kSectieBackUp, QStringLiteral("SMTPHost"), QStringLiteral("127.0.0.1"));
        // The test server speaks plain SMTP; a new installation would demand STARTTLS.
        ini.SchrijfTekst(kSectieAlgemeen, QStringLiteral("EMailVersleuteling"),
                         QStringLiteral("Indien aangeboden"));
        ini.SchrijfGetal(kSectieBackUp, QStringLiteral("SMTPPrt"), poort);
        ini.SchrijfGetal(kSectieBackUp, QStringLiteral("EMailOntvangers"), 1);
        ini.SchrijfTekst(kSectieBackUp, QStringLiteral("EMailAdres0"),
                         smtp == Smtp::Weigert ? QStringLiteral("geweigerd@kantoor.nl")
                                               : QStringLiteral("beheer@kantoor.nl"));
    }

    QProcess programma;
    QVERIFY(DraaiOnbeheerd(programma, omgeving));
    const QString uit = QString::fromUtf8(programma.readAllStandardOutput());
    const QString fout = QString::fromUtf8(programma.readAllStandardError());
    QCOMPARE(programma.exitStatus(), QProcess::NormalExit);
    QCOMPARE(programma.exitCode(), status);
    const QStringList uitRegels = uit.trimmed().split(QLatin1Char('\n'));
    for (const QString& regel : regels)
        QVERIFY2(uitRegels.contains(regel), qPrintable(uit));
    if (status != 1)
        // The drive holds nothing else, so the whole drive is the root.
        QVERIFY2(QFile::exists(e + QStringLiteral("/Doel/BackUpData/Map/een.txt")), qPrintable(uit));

    // A mail that did not go out is said last in the report and on standard error, with its reason.
    const bool mislukt = smtp == Smtp::Weigert || smtp == Smtp::Dicht;
    const QString laatste = uitRegels.last();
    QCOMPARE(laatste.startsWith(kMailMislukt), mislukt);
    QCOMPARE(fout.contains(kMailMislukt), mislukt);
    if (mislukt)
        QVERIFY2(fout.split(QLatin1Char('\n')).contains(laatste), qPrintable(fout));
    if (smtp == Smtp::Dicht)
        QCOMPARE(laatste,
                 kMailMislukt +
                     QStringLiteral("de server 127.0.0.1:%1 is niet bereikbaar (foutcode 7).").arg(poort));
    if (smtp == Smtp::Weigert || smtp == Smtp::Aanvaardt)
        QVERIFY(server.verbindingen().contains(QStringLiteral("VERBINDING")));
    if (smtp == Smtp::Aanvaardt)
        QCOMPARE(server.berichten().size(), 1);
}

void TstOnbeheerd::naarDeServer_data()
{
    QTest::addColumn<QStringList>("server");
    QTest::addColumn<int>("status");
    QTest::addColumn<QStringList>("regels");
    const QString geenData = QStringLiteral("de gegevensverbinding met de server kon niet worden gemaakt "
                                            "(foutcode 19, antwoord van de server 425): 425 Geen "
                                            "gegevensverbinding.");
    QTest::newRow("gelukt") << QStringList() << 0
                            << QStringList{QStringLiteral("De back-up is met succes uitgevoerd.")};
    // A listing that fails never reads as a missing folder: "BackUpData" is not made.
    QTest::newRow("klantmap niet te lezen")
        << QStringList{QStringLiteral("--weiger-lijst"), QStringLiteral("klant7")} << 1
        << QStringList{
               QStringLiteral("De inhoud van de map op de FTP server kon niet worden gelezen, melding: ") +
               geenData};
    QTest::newRow("map niet te lezen")
        << QStringList{QStringLiteral("--weiger-lijst"), QStringLiteral("Map")} << 10
        << QStringList{QStringLiteral("- Van map D:\\Map\\"),
                       QStringLiteral("  De inhoud van de map op de FTP server kon niet worden gelezen: ") +
                           geenData};
}

// A set whose location is the FTP server: the whole chain from the command line through the
// connection, the customer folder and the remote walk to a real server.
void TstOnbeheerd::naarDeServer()
{
    QFETCH(QStringList, server);
    QFETCH(int, status);
    QFETCH(QStringList, regels);
    TestOmgeving omgeving;
    const QString d = omgeving.koppelStation(QLatin1Char('D'));
    QDir().mkpath(d + QStringLiteral("/Map"));
    QFile b(d + QStringLiteral("/Map/een.txt"));
    QVERIFY(b.open(QIODevice::WriteOnly));
    b.write(QByteArray(2000, 'k'));
    b.close();
    const QString klant = omgeving.pad() + QStringLiteral("/home/Backup_Klanten/klant7");
    QVERIFY(QDir().mkpath(klant));
    PythonServer ftp;
    QVERIFY(StartFtpServer(ftp, omgeving.pad() + QStringLiteral("/home"), QStringLiteral("klant7"),
                           QStringLiteral("geheim"), server));
    TInstellingen ini;
    ini.SchrijfTekst(kSectieAlgemeen, QStringLiteral("FTPAdres"),
                     QStringLiteral("127.0.0.1:%1").arg(ftp.poort()));
    ini.SchrijfTekst(kSectieAlgemeen, QStringLiteral("FTPVersleuteling"),
                     QStringLiteral("Indien aangeboden"));
    ini.SchrijfTekst(kSectieBackUp, QStringLiteral("FTPLogin"), CodeerTekst(QStringLiteral("klant7")));
    ini.SchrijfTekst(kSectieBackUp, QStringLiteral("FTPPass"), CodeerTekst(QStringLiteral("geheim")));

    DataPad = Platform::NaarIntern(omgeving.appData()) + QStringLiteral("\\KVQ Halvik BV\\KVQ Back-up");
    QVERIFY(QDir().mkpath(Platform::NaarNatief(DataPad + QStringLiteral("\\BackUpSets"))));
    TCheckBoom boom;
    SelectieBoom::VulSchijvenBoom(boom);
    TCheckKnoop* k = SelectieBoom::KnoopVoorPad(boom, QStringLiteral("D:\\Map"));
    QVERIFY(k);
    QVERIFY(boom.ZetStaat(k, CheckStaat::Aan));
    TSetOpties opties;
    opties.locatie = 1;
    QVERIFY(BackUpSetBestand::SchrijfSet(QStringLiteral("Nacht"), opties, boom));

    QProcess programma;
    QVERIFY(DraaiOnbeheerd(programma, omgeving));
    const QString uit = QString::fromUtf8(programma.readAllStandardOutput());
    QCOMPARE(programma.exitCode(), status);
    const QStringList uitRegels = uit.split(QLatin1Char('\n'));
    for (const QString& regel : regels)
        QVERIFY2(uitRegels.contains(regel), qPrintable(uit));
    // Nothing was made or stored on the strength of a listing that failed.
    QCOMPARE(QFileInfo::exists(klant + QStringLiteral("/BackUpData")), status != 1);
    QCOMPARE(Bestanden(klant + QStringLiteral("/BackUpData")),
             status == 0 ? QStringList{QStringLiteral("Map/een.txt")} : QStringList());
    if (status != 0)
        return;
    QVERIFY(QFile::exists(klant + QStringLiteral("/BackUpData.KVQBckDat")));
    QVERIFY(QFile::exists(klant + QStringLiteral("/DirStruct.KVQBckDat")));
    // The drive holds only this folder, so the drive is the root; the file is stored compressed.
    QProcess unzip;
    unzip.start(QStringLiteral("unzip"),
                {QStringLiteral("-p"), klant + QStringLiteral("/BackUpData/Map/een.txt")});
    QVERIFY(unzip.waitForFinished(30000));
    QCOMPARE(unzip.readAllStandardOutput(), QByteArray(2000, 'k'));
}

void TstOnbeheerd::signaal_data()
{
    QTest::addColumn<int>("signaal");
    QTest::newRow("SIGTERM") << int(SIGTERM);
    QTest::newRow("SIGINT") << int(SIGINT);
}

// Cron's timeout or a shutdown in the middle of a large file: the run ends as a stopped one, with
// its report on standard output and a non-zero status, and leaves no half-written copy.
void TstOnbeheerd::signaal()
{
    QFETCH(int, signaal);
    TestOmgeving omgeving;
    const QString d = omgeving.koppelStation(QLatin1Char('D'));
    const QString e = omgeving.koppelStation(QLatin1Char('E'));
    QDir().mkpath(d + QStringLiteral("/Map"));
    QDir().mkpath(e + QStringLiteral("/Doel"));
    QFile groot(d + QStringLiteral("/Map/groot.dat"));
    QVERIFY(groot.open(QIODevice::WriteOnly) &&
            groot.resize(qint64(2) << 30)); // sparse: costs nothing to make
    groot.close();
    SchrijfKopieSet(omgeving);

    QProcess programma;
    StartOnbeheerd(programma, omgeving);
    const QString store = e + QStringLiteral("/Doel/BackUpData");
    // The copy is written under a temporary name, or without a name where the file system allows
    // that: then it shows only among the program's open files.
    const auto halverwege = [&store, &programma] {
        if (QDirIterator(store, {QStringLiteral(".kvq~*")}, QDir::Files | QDir::Hidden,
                         QDirIterator::Subdirectories)
                .hasNext())
            return true;
        const QString fds = QStringLiteral("/proc/%1/fd").arg(programma.processId());
        for (const QFileInfo& fd : QDir(fds).entryInfoList(QDir::Files | QDir::System)) {
            const QString doel = fd.symLinkTarget();
            if (doel.startsWith(store) && doel.endsWith(QStringLiteral(" (deleted)")))
                return true;
        }
        return false;
    };
    QVERIFY(QTest::qWaitFor(halverwege, 30000));
    QCOMPARE(::kill(static_cast<pid_t>(programma.processId()), signaal), 0);
    QVERIFY(programma.waitForFinished(60000));
    const QString uit = QString::fromUtf8(programma.readAllStandardOutput());
    QCOMPARE(programma.exitStatus(), QProcess::NormalExit);
    QCOMPARE(programma.exitCode(), 20);
    QVERIFY2(uit.contains(QStringLiteral("Back-up afgebroken door de gebruiker.")), qPrintable(uit));
    QVERIFY2(!uit.contains(QStringLiteral("met succes")), qPrintable(uit));
    QCOMPARE(Bestanden(store), QStringList());
}

// A run killed outright (kill -9, a power cut) while it replaces a stored copy leaves its temporary
// copy beside it; the next run removes that and stores the file, although the run before the
// killed one had ended cleanly.
void TstOnbeheerd::gedood()
{
    TestOmgeving omgeving;
    const QString d = omgeving.koppelStation(QLatin1Char('D'));
    const QString e = omgeving.koppelStation(QLatin1Char('E'));
    const QString bron = d + QStringLiteral("/Map/groot.dat");
    Schrijf(bron, "eerste versie");
    QDir().mkpath(e + QStringLiteral("/Doel"));
    SchrijfKopieSet(omgeving);
    QProcess programma;
    QVERIFY(DraaiOnbeheerd(programma, omgeving));
    QCOMPARE(programma.exitCode(), 0);

    QFile groot(bron);
    QVERIFY(groot.open(QIODevice::WriteOnly) && groot.resize(qint64(2) << 30)); // sparse
    groot.close();
    StartOnbeheerd(programma, omgeving);
    const QString store = e + QStringLiteral("/Doel/BackUpData");
    const auto tijdelijk = [&store] {
        return Bestanden(store).filter(QStringLiteral("Map/.kvq~groot.dat~")).size() == 1;
    };
    QVERIFY(QTest::qWaitFor(tijdelijk, 30000));
    QCOMPARE(::kill(static_cast<pid_t>(programma.processId()), SIGKILL), 0);
    QVERIFY(programma.waitForFinished(60000));
    QCOMPARE(programma.exitStatus(), QProcess::CrashExit);
    QVERIFY(tijdelijk());

    Schrijf(bron, "derde versie", QDateTime::currentDateTimeUtc());
    QVERIFY(DraaiOnbeheerd(programma, omgeving));
    QVERIFY2(programma.exitCode() == 0, programma.readAllStandardOutput().constData());
    QCOMPARE(Bestanden(store), QStringList{QStringLiteral("Map/groot.dat")});
    QCOMPARE(Lees(store + QStringLiteral("/Map/groot.dat")), QByteArray("derde versie"));
}

// A run without a display makes no window at all: a QApplication would load a platform plugin
// (which Qt's plugin log names), the run never asks for one.
void TstOnbeheerd::geenVenster()
{
    TestOmgeving omgeving;
    const QString d = omgeving.koppelStation(QLatin1Char('D'));
    const QString e = omgeving.koppelStation(QLatin1Char('E'));
    Schrijf(d + QStringLiteral("/Map/een.txt"), "inhoud");
    QDir().mkpath(e + QStringLiteral("/Doel"));
    SchrijfKopieSet(omgeving);

    QProcess programma;
    QProcessEnvironment env = OnbeheerdeOmgeving(omgeving);
    env.insert(QStringLiteral("QT_DEBUG_PLUGINS"), QStringLiteral("1"));
    programma.setProcessEnvironment(env);
    programma.start(QStringLiteral(KVQ_PROGRAMMA), {QStringLiteral("/Nacht")});
    QVERIFY(programma.waitForFinished(60000));
    const QString fout = QString::fromUtf8(programma.readAllStandardError());
    QCOMPARE(programma.exitStatus(), QProcess::NormalExit);
    QVERIFY2(programma.exitCode() == 0, qPrintable(fout));
    QVERIFY2(!fout.contains(QStringLiteral("platforms")), qPrintable(fout));
    QVERIFY(QFile::exists(e + QStringLiteral("/Doel/BackUpData/Map/een.txt")));
}

QTEST_GUILESS_MAIN(TstOnbeheerd)
#include "tst_onbeheerd.moc"
