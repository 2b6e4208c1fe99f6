/*
 * Checks the three steps of a program start: reading the set name from the parameters, handing a
 * second start over to the instance that already listens, and the real program started without a
 * display. The first two call LeesTeOpenenSet and TEenInstantie directly; the last starts the
 * program as a process and judges it by its error output and exit status. The handover tests run
 * the second start in a thread of its own while the test's thread keeps handling events.
 */
#include "TestOmgeving.h"

#include "app/Opstart.h"
#include "app/TEenInstantie.h"

#include <QLocalServer>
#include <QLocalSocket>
#include <QProcess>
#include <QtTest>

#include <chrono>
#include <future>

class TstOpstart : public QObject
{
    Q_OBJECT

private slots:
    void opdrachtRegel_data();
    void opdrachtRegel();
    void eenInstantie();
    void verouderdeSocketEnGeenAntwoord();
    void zonderScherm_data();
    void zonderScherm();
};

void TstOpstart::opdrachtRegel_data()
{
    QTest::addColumn<QStringList>("parameters");
    QTest::addColumn<QString>("set");
    QTest::newRow("geen") << QStringList() << QString();
    QTest::newRow("leeg") << QStringList{QString()} << QString();
    QTest::newRow("slash en naam") << QStringList{QStringLiteral("/Administratie")}
                                   << QStringLiteral("Administratie");
    // Only a first parameter that begins with a slash names a set. Quotes around the whole
    // parameter come off before that check, so "/Mijn set" in quotes gives Mijn set, while the
    // same name without a slash gives nothing.
    QTest::newRow("zonder slash") << QStringList{QStringLiteral("Administratie")} << QString();
    QTest::newRow("met aanhalingstekens")
        << QStringList{QStringLiteral("\"/Mijn set\"")} << QStringLiteral("Mijn set");
    QTest::newRow("aanhalingstekens zonder slash")
        << QStringList{QStringLiteral("\"Mijn set\"")} << QString();
    QTest::newRow("alleen slash") << QStringList{QStringLiteral("/")} << QString();
    QTest::newRow("verdere genegeerd")
        << QStringList{QStringLiteral("/A"), QStringLiteral("/B")} << QStringLiteral("A");
    // A quote without its partner is not taken off, so the parameter does not begin with a slash
    // and names no set.
    QTest::newRow("een aanhalingsteken") << QStringList{QStringLiteral("\"/A")} << QString();
}

void TstOpstart::opdrachtRegel()
{
    QFETCH(QStringList, parameters);
    QFETCH(QString, set);
    QCOMPARE(LeesTeOpenenSet(parameters), set);
}

void TstOpstart::eenInstantie()
{
    QTemporaryDir map;
    const QString naam = map.path() + QStringLiteral("/instantie");
    TEenInstantie eerste(naam);
    QStringList ontvangen;
    eerste.OpNieuweStart = [&](const QStringList& p) { ontvangen = p; };
    // Listening has to start before the second start tries to connect, or that start would find
    // nobody.
    QVERIFY(eerste.Luister());

    // The second start runs in its own thread, as it would in its own process.
    QStringList lang{QStringLiteral("/Set"), QString(400, QLatin1Char('x'))};
    // Makes 14 parameters in all, one of them 400 characters long, to pass both limits checked
    // below: 10 parameters arrive, and the long one arrives cut to 300 characters.
    for (int i = 0; i < 12; ++i)
        lang.append(QString::number(i));
    auto tweede = std::async(std::launch::async, [&] { return TEenInstantie(naam).DraagOver(lang, 5000); });
    // Polling with a zero wait keeps this thread's events running, which a plain get() would
    // block. The limit of 10 seconds lies above the 5 seconds given to DraagOver, so a handover
    // that times out shows as a false result on the next line.
    QTRY_VERIFY_WITH_TIMEOUT(tweede.wait_for(std::chrono::seconds(0)) == std::future_status::ready, 10000);
    QVERIFY(tweede.get());
    QCOMPARE(ontvangen.size(), 10);
    QCOMPARE(ontvangen.at(0), QStringLiteral("/Set"));
    QCOMPARE(ontvangen.at(1).size(), 300);
}

void TstOpstart::verouderdeSocketEnGeenAntwoord()
{
    QTemporaryDir map;
    const QString naam = map.path() + QStringLiteral("/instantie");
    // A socket file left by a crashed instance: nobody answers, the new start takes over.
    {
        // An ordinary file at the socket's path stands for the leftover: connecting to it fails,
        // and Luister must succeed although the name is taken.
        QFile oud(naam);
        QVERIFY(oud.open(QIODevice::WriteOnly));
    }
    QVERIFY(!TEenInstantie(naam).DraagOver({QStringLiteral("/x")}, 500));
    TEenInstantie nieuw(naam);
    QVERIFY(nieuw.Luister());

    // An instance that accepts but never answers: the second start goes on on its own.
    QTemporaryDir map2;
    const QString naam2 = map2.path() + QStringLiteral("/instantie");
    // This server never reads or writes, so the connection succeeds and only the 300 ms limit of
    // DraagOver can end the wait.
    QLocalServer stom;
    QVERIFY(stom.listen(naam2));
    auto tweede = std::async(std::launch::async,
                             [&] { return TEenInstantie(naam2).DraagOver({QStringLiteral("/x")}, 300); });
    QTRY_VERIFY_WITH_TIMEOUT(tweede.wait_for(std::chrono::seconds(0)) == std::future_status::ready, 5000);
    QVERIFY(!tweede.get());
}

void TstOpstart::zonderScherm_data()
{
    QTest::addColumn<QStringList>("parameters");
    QTest::addColumn<QByteArray>("fout");
    QTest::newRow("geen set") << QStringList() << QByteArray("beeldscherm nodig");
    QTest::newRow("onbekende set") << QStringList{QStringLiteral("/Bestaat niet")}
                                   << QByteArray(
                                          "De door u opgegeven back-up set \"Bestaat niet\" bestaat niet.");
    // A name with path parts gets the same answer as an unknown set, so it cannot open a file
    // outside the folder of the sets.
    QTest::newRow("naam buiten de setmap") << QStringList{QStringLiteral("/../KVQProgs")}
                                           << QByteArray("back-up set \"../KVQProgs\" bestaat niet.");
}

void TstOpstart::zonderScherm()
{
    QFETCH(QStringList, parameters);
    QFETCH(QByteArray, fout);
    TestOmgeving omgeving;
    QProcess programma;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.remove(QStringLiteral("DISPLAY"));
    env.remove(QStringLiteral("WAYLAND_DISPLAY"));
    // A platform chosen in the environment of the test run, such as offscreen, would stand in for
    // a display and hide the case under test.
    env.remove(QStringLiteral("QT_QPA_PLATFORM"));
    env.insert(QStringLiteral("KVQ_COMMON_APPDATA"), omgeving.appData());
    env.insert(QStringLiteral("XDG_RUNTIME_DIR"), omgeving.pad());
    env.insert(QStringLiteral("TEMP"), omgeving.pad());
    programma.setProcessEnvironment(env);
    programma.start(QStringLiteral(KVQ_PROGRAMMA), parameters);
    QVERIFY(programma.waitForFinished(30000));
    QVERIFY2(programma.readAllStandardError().contains(fout), fout.constData());
    // A refusal must be an orderly exit with a non-zero status; a crash would also give a failing
    // status, so the two are checked apart.
    QCOMPARE(programma.exitStatus(), QProcess::NormalExit);
    QVERIFY(programma.exitCode() != 0);
}

QTEST_GUILESS_MAIN(TstOpstart)
#include "tst_opstart.moc"
