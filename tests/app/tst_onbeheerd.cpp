#include "../mail/SmtpServer.h"
#include "PythonServer.h"
#include "TestOmgeving.h"
#include "TestSet.h"

#include "common/AlgemeneFuncties.h"
#include "common/KVQVars.h"
#include "platform/Stations.h"
#include "sets/BackUpSetBestand.h"
#include "sets/SelectieBoom.h"

#include <QProcess>
#include <QtTest>

// The unattended run as the scheduler starts it: a real process without a display, which writes
// the report to standard output and always ends, with status 0 only without problems.
class TstOnbeheerd : public QObject
{
    Q_OBJECT

private slots:
    void zonderScherm_data();
    void zonderScherm();
    void naarDeServer();
};

namespace {

// Runs the set "Nacht" as the scheduler would: no display, this test's settings and stations.
bool Draai(QProcess& programma, const TestOmgeving& omgeving)
{
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.remove(QStringLiteral("DISPLAY"));
    env.remove(QStringLiteral("WAYLAND_DISPLAY"));
    env.remove(QStringLiteral("QT_QPA_PLATFORM"));
    env.insert(QStringLiteral("KVQ_COMMON_APPDATA"), omgeving.appData());
    env.insert(QStringLiteral("XDG_RUNTIME_DIR"), omgeving.pad());
    env.insert(QStringLiteral("TEMP"), omgeving.pad());
    programma.setProcessEnvironment(env);
    programma.start(QStringLiteral(KVQ_PROGRAMMA), {QStringLiteral("/Nacht")});
    return programma.waitForFinished(60000);
}

} // namespace

void TstOnbeheerd::zonderScherm_data()
{
    QTest::addColumn<QStringList>("selectie");
    QTest::addColumn<QString>("plaats");
    QTest::addColumn<bool>("mail");
    QTest::addColumn<int>("status");
    QTest::addColumn<QStringList>("regels");
    const QString d = QStringLiteral("D:\\Map\\een.txt");
    // A name holding a backslash cannot be stored: a problem of level 5.
    const QString map = QStringLiteral("D:\\Map");
    const QString doel = QStringLiteral("E:\\Doel");
    QTest::newRow("zonder problemen") << QStringList{d} << doel << false << 0
                                      << QStringList{QStringLiteral("Back-up set              : Nacht"),
                                                     QStringLiteral("De back-up is met succes uitgevoerd.")};
    QTest::newRow("naam met backslash")
        << QStringList{map} << doel << false << 5
        << QStringList{QStringLiteral("OVERZICHT VAN DE OPGETREDEN PROBLEMEN"),
                       QStringLiteral("- Van bestand D:\\Map\\a\\b.txt")};
    QTest::newRow("mail mislukt") << QStringList{map} << doel << true << 5
                                  << QStringList{QStringLiteral("- Van bestand D:\\Map\\a\\b.txt")};
    QTest::newRow("geweigerd") << QStringList{d} << QStringLiteral("E:\\Nergens") << false << 1
                               << QStringList{QStringLiteral("FOUT"),
                                              QStringLiteral("De door u opgegeven plaats waar de back-up "
                                                             "terecht moet komen bestaat niet."),
                                              QStringLiteral("Er is geen back-up gemaakt.")};
}

void TstOnbeheerd::zonderScherm()
{
    QFETCH(QStringList, selectie);
    QFETCH(QString, plaats);
    QFETCH(bool, mail);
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
    if (mail) {
        QVERIFY(server.start());
        TInstellingen ini;
        ini.SchrijfBool(kSectieBackUp, QStringLiteral("EMailZend"), true);
        ini.SchrijfTekst(kSectieBackUp, QStringLiteral("SMTPAdrs"), QStringLiteral("backup@kantoor.nl"));
        ini.SchrijfTekst(kSectieBackUp, QStringLiteral("SMTPHost"), QStringLiteral("127.0.0.1"));
        ini.SchrijfGetal(kSectieBackUp, QStringLiteral("SMTPPrt"), server.poort());
        ini.SchrijfGetal(kSectieBackUp, QStringLiteral("EMailOntvangers"), 1);
        ini.SchrijfTekst(kSectieBackUp, QStringLiteral("EMailAdres0"),
                         QStringLiteral("geweigerd@kantoor.nl"));
    }

    QProcess programma;
    QVERIFY(Draai(programma, omgeving));
    const QString uit = QString::fromUtf8(programma.readAllStandardOutput());
    QCOMPARE(programma.exitStatus(), QProcess::NormalExit);
    QCOMPARE(programma.exitCode(), status);
    const QStringList uitRegels = uit.split(QLatin1Char('\n'));
    for (const QString& regel : regels)
        QVERIFY2(uitRegels.contains(regel), qPrintable(uit));
    if (status != 1)
        // The drive holds nothing else, so the whole drive is the root.
        QVERIFY2(QFile::exists(e + QStringLiteral("/Doel/BackUpData/Map/een.txt")), qPrintable(uit));
    if (mail)
        QVERIFY(server.verbindingen().contains(QStringLiteral("VERBINDING")));
}

// A set whose location is the FTP server: the whole chain from the command line through the
// connection, the customer folder and the remote walk to a real server.
void TstOnbeheerd::naarDeServer()
{
    TestOmgeving omgeving;
    const QString d = omgeving.koppelStation(QLatin1Char('D'));
    QDir().mkpath(d + QStringLiteral("/Map"));
    QFile b(d + QStringLiteral("/Map/een.txt"));
    QVERIFY(b.open(QIODevice::WriteOnly));
    b.write(QByteArray(2000, 'k'));
    b.close();
    const QString klant = omgeving.pad() + QStringLiteral("/home/Backup_Klanten/klant7");
    QVERIFY(QDir().mkpath(klant));
    PythonServer server;
    QVERIFY(StartFtpServer(server, omgeving.pad() + QStringLiteral("/home"), QStringLiteral("klant7"),
                           QStringLiteral("geheim")));
    TInstellingen ini;
    ini.SchrijfTekst(kSectieAlgemeen, QStringLiteral("FTPAdres"),
                     QStringLiteral("127.0.0.1:%1").arg(server.poort()));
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
    QVERIFY(Draai(programma, omgeving));
    const QString uit = QString::fromUtf8(programma.readAllStandardOutput());
    QCOMPARE(programma.exitCode(), 0);
    QVERIFY2(uit.contains(QStringLiteral("De back-up is met succes uitgevoerd.")), qPrintable(uit));
    QVERIFY(QFile::exists(klant + QStringLiteral("/BackUpData.KVQBckDat")));
    QVERIFY(QFile::exists(klant + QStringLiteral("/DirStruct.KVQBckDat")));
    // The drive holds only this folder, so the drive is the root; the file is stored compressed.
    QProcess unzip;
    unzip.start(QStringLiteral("unzip"),
                {QStringLiteral("-p"), klant + QStringLiteral("/BackUpData/Map/een.txt")});
    QVERIFY(unzip.waitForFinished(30000));
    QCOMPARE(unzip.readAllStandardOutput(), QByteArray(2000, 'k'));
}

QTEST_GUILESS_MAIN(TstOnbeheerd)
#include "tst_onbeheerd.moc"
