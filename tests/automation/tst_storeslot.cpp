#include "TestOmgeving.h"

#include "automation/TStoreSlot.h"
#include "common/KVQVars.h"
#include "platform/Stations.h"

#include <QProcess>
#include <QtTest>

// The lock of a store against other holders: another open file in this process, and another
// process (Python's flock) that holds it until the kernel ends it.
class TstStoreSlot : public QObject
{
    Q_OBJECT

private slots:
    void eenHouderTegelijk();
    void nooitDoorEenLink();
};

void TstStoreSlot::eenHouderTegelijk()
{
    TestOmgeving omgeving;
    DataPad = Platform::NaarIntern(omgeving.appData());
    QVERIFY(QDir().mkpath(omgeving.appData()));
    const QString naarPad = Platform::NaarIntern(omgeving.pad()) + QStringLiteral("\\Doel\\");
    QVERIFY(QDir().mkpath(omgeving.pad() + QStringLiteral("/Doel")));
    const QString slot = TStoreSlot::LokaalSlot(naarPad);

    TStoreSlot eerste;
    TStoreSlot tweede;
    QCOMPARE(eerste.Neem(slot), TStoreSlot::Uitslag::Genomen);
    QCOMPARE(tweede.Neem(slot), TStoreSlot::Uitslag::Bezet);
    eerste.GeefVrij();
    QCOMPARE(tweede.Neem(slot), TStoreSlot::Uitslag::Genomen);
    tweede.GeefVrij();

    // Another process holds it; once it is killed, however abruptly, the lock is free again.
    const QString bestand = Platform::NaarNatief(slot);
    QProcess houder;
    houder.start(qEnvironmentVariable("KVQ_PYTHON", QStringLiteral("python3")),
                 {QStringLiteral("-c"),
                  QStringLiteral("import fcntl, sys\n"
                                 "f = open(sys.argv[1], 'a')\n"
                                 "fcntl.flock(f, fcntl.LOCK_EX)\n"
                                 "print('vast', flush=True)\n"
                                 "sys.stdin.read()\n"),
                  bestand});
    QVERIFY(houder.waitForReadyRead(10000));
    QCOMPARE(eerste.Neem(slot), TStoreSlot::Uitslag::Bezet);
    houder.kill();
    QVERIFY(houder.waitForFinished(10000));
    QCOMPARE(eerste.Neem(slot), TStoreSlot::Uitslag::Genomen);

    // A server store: one lock per server and customer folder.
    TStoreSlot server;
    TStoreSlot ander;
    QCOMPARE(server.Neem(TStoreSlot::ServerSlot(QStringLiteral("127.0.0.1:2121"), QStringLiteral("klant7"))),
             TStoreSlot::Uitslag::Genomen);
    QCOMPARE(ander.Neem(TStoreSlot::ServerSlot(QStringLiteral("127.0.0.1:2121"), QStringLiteral("klant7"))),
             TStoreSlot::Uitslag::Bezet);
    QCOMPARE(ander.Neem(TStoreSlot::ServerSlot(QStringLiteral("127.0.0.1:2121"), QStringLiteral("klant8"))),
             TStoreSlot::Uitslag::Genomen);
}

// A link in the place of the lock file is not followed: what it points to is never made.
void TstStoreSlot::nooitDoorEenLink()
{
    TestOmgeving omgeving;
    const QString naarPad = Platform::NaarIntern(omgeving.pad()) + QStringLiteral("\\");
    const QString doel = omgeving.pad() + QStringLiteral("/elders");
    QVERIFY(QFile::link(doel, Platform::NaarNatief(TStoreSlot::LokaalSlot(naarPad))));
    TStoreSlot slot;
    QCOMPARE(slot.Neem(TStoreSlot::LokaalSlot(naarPad)), TStoreSlot::Uitslag::Fout);
    QVERIFY2(slot.Foutmelding.startsWith(QStringLiteral("De back-up plaats kan niet worden vergrendeld: ")),
             qPrintable(slot.Foutmelding));
    QVERIFY(!QFile::exists(doel));
}

QTEST_GUILESS_MAIN(TstStoreSlot)
#include "tst_storeslot.moc"
