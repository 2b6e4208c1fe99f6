#include "../mail/SmtpServer.h"
#include "TestOmgeving.h"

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
};

namespace {

TCheckKnoop* Laad(TCheckBoom& boom, const QString& pad)
{
    TCheckKnoop* k = nullptr;
    const TCheckKnoop* wortel = boom.Wortel(0);
    for (int i = 0; i < wortel->AantalKinderen(); ++i)
        if (SelectieBoom::StationVanTekst(wortel->Kind(i)->Tekst()) == pad.left(2))
            k = wortel->Kind(i);
    for (const QString& deel : pad.mid(3).split(QLatin1Char('\\'), Qt::SkipEmptyParts)) {
        if (!k)
            return nullptr;
        SelectieBoom::LaadKnoop(boom, k);
        TCheckKnoop* volgende = nullptr;
        for (int i = 0; i < k->AantalKinderen(); ++i)
            if (k->Kind(i)->Tekst() == deel)
                volgende = k->Kind(i);
        k = volgende;
    }
    return k;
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

    DataPad = Platform::NaarIntern(omgeving.appData()) + QStringLiteral("\\KVQ Halvik BV\\KVQ Back-up");
    QVERIFY(QDir().mkpath(Platform::NaarNatief(DataPad + QStringLiteral("\\BackUpSets"))));
    TCheckBoom boom;
    SelectieBoom::VulSchijvenBoom(boom);
    for (const QString& pad : selectie) {
        TCheckKnoop* k = Laad(boom, pad);
        QVERIFY2(k, qPrintable(pad));
        QVERIFY(boom.ZetStaat(k, CheckStaat::Aan));
    }
    TSetOpties opties;
    opties.plaats = plaats;
    opties.comprimeren = false;
    QVERIFY(BackUpSetBestand::SchrijfSet(QStringLiteral("Nacht"), opties, boom));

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
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.remove(QStringLiteral("DISPLAY"));
    env.remove(QStringLiteral("WAYLAND_DISPLAY"));
    env.remove(QStringLiteral("QT_QPA_PLATFORM"));
    env.insert(QStringLiteral("KVQ_COMMON_APPDATA"), omgeving.appData());
    env.insert(QStringLiteral("XDG_RUNTIME_DIR"), omgeving.pad());
    env.insert(QStringLiteral("TEMP"), omgeving.pad());
    programma.setProcessEnvironment(env);
    programma.start(QStringLiteral(KVQ_PROGRAMMA), {QStringLiteral("/Nacht")});
    QVERIFY(programma.waitForFinished(60000));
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

QTEST_GUILESS_MAIN(TstOnbeheerd)
#include "tst_onbeheerd.moc"
