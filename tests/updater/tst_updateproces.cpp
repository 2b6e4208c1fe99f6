// The updater as a user runs it: an installation made by the install step, the update package
// made by the build, KVQBackUpUpdate as a process of its own (offscreen, its answers given to the
// message dialog through the environment).
#include "TestOmgeving.h"
#include "UpdateOpstelling.h"
#include "common/TInstellingen.h"
#include "platform/Stations.h"

#include <QProcess>
#include <QtTest>

// Two of the three tests take the same path: installeer builds an older installation in m_inst and
// a package in m_pakket, draaiUpdater runs the updater as a child process, and the test then
// compares files and settings. The Debian test skips that path and needs only the temporary
// folder.
class TstUpdateProces : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();
    void heleUpdate();
    void mislukteKopieZetTerug();
    void debianPakket();

private:
    // Installs the build into the prefix and copies the update package beside it; the
    // installation then gets the given version and even-second file times.
    void installeer(const QString& versie);
    int draaiUpdater(const QString& antwoorden, QByteArray& uit);
    QProcessEnvironment omgeving() const;

    // Owns the temporary folder that m_inst and m_pakket lie in, so those paths mean something
    // only between init and cleanup.
    std::unique_ptr<TestOmgeving> m_omgeving;
    QString m_inst;
    QString m_pakket;
};

// Qt Test calls this before each test function, so no test sees another's files. Only path names
// are set here; installeer puts the folders themselves on disk.
void TstUpdateProces::init()
{
    m_omgeving = std::make_unique<TestOmgeving>();
    m_inst = m_omgeving->pad() + QStringLiteral("/opt/kvq-backup");
    m_pakket = m_omgeving->pad() + QStringLiteral("/KVQUpdate");
}

// Qt Test runs this after a failed test as well, so the environment is released before the next
// init makes a new one.
void TstUpdateProces::cleanup()
{
    m_omgeving.reset();
}

// Starts from the system environment, so that PATH and the library settings keep working, and then
// overrides what would tie the child process to the user's desktop, data or temporary folder.
QProcessEnvironment TstUpdateProces::omgeving() const
{
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.remove(QStringLiteral("DISPLAY"));
    env.remove(QStringLiteral("WAYLAND_DISPLAY"));
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    env.insert(QStringLiteral("KVQ_COMMON_APPDATA"), m_omgeving->appData());
    const QString run = m_omgeving->pad() + QStringLiteral("/run");
    QDir().mkpath(run);
    // The XDG rules demand a runtime folder that only its owner can enter. Qt checks the mode and
    // prints a warning when it is wider.
    QFile::setPermissions(run, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    env.insert(QStringLiteral("XDG_RUNTIME_DIR"), run);
    env.insert(QStringLiteral("TEMP"), m_omgeving->pad());
    return env;
}

// A QVERIFY that fails in here returns only from this helper. A caller therefore has to test
// QTest::currentTestFailed() before it goes on with a half-made installation.
void TstUpdateProces::installeer(const QString& versie)
{
    int code = -1;
    const QByteArray uit =
        Draai(QStringLiteral(KVQ_CMAKE),
              {QStringLiteral("--install"), QStringLiteral(KVQ_BOUWMAP), QStringLiteral("--prefix"), m_inst},
              &code);
    QVERIFY2(code == 0, uit.constData());
    QVERIFY(QFileInfo(m_inst + QStringLiteral("/KVQBackUp")).isExecutable());
    QVERIFY(QFileInfo(m_inst + QStringLiteral("/kvq-backup")).isExecutable());
    QVERIFY(QFileInfo::exists(m_inst + QStringLiteral("/geluiden/GESLAAGD.wav")));
    const QString menu = m_inst + QStringLiteral("/share/applications/kvq-backup.desktop");
    // The menu entry must name the prefix chosen at install time; a path fixed during the build
    // would not match the temporary folder.
    QVERIFY(Lees(menu).contains("Exec=\"" + QFile::encodeName(m_inst) + "/KVQBackUp\""));
    const QByteArray oordeel = Draai(QStringLiteral("desktop-file-validate"), {menu}, &code);
    // Output counts as a failure too, because desktop-file-validate can print warnings and still
    // exit with 0.
    QVERIFY2(code == 0 && oordeel.isEmpty(), oordeel.constData());
    // With -a the modes and times survive, and the execute bit checked below depends on that. As
    // m_pakket does not exist yet, cp makes it the copy itself instead of putting the package in a
    // folder under it.
    Draai(QStringLiteral("cp"), {QStringLiteral("-a"), QStringLiteral(KVQ_UPDATEPAKKET), m_pakket}, &code);
    QCOMPARE(code, 0);
    QVERIFY(QFileInfo(m_pakket + QStringLiteral("/KVQBackUpUpdate")).isExecutable());

    // The older version: another program file (an ELF file runs with bytes after its end), an
    // older sound, no icon; and a reorganisation's folder that only the program itself may touch.
    QFile programma(m_inst + QStringLiteral("/KVQBackUp"));
    QVERIFY(programma.open(QIODevice::Append));
    programma.write("versie 2.50");
    programma.close();
    Schrijf(m_inst + QStringLiteral("/geluiden/GESLAAGD.wav"), "oud geluid");
    // With the icon gone the update has a file to add, not only files to replace. After a failed
    // copy the same gap must be back, since mislukteKopieZetTerug compares the whole installation.
    QVERIFY(QFile::remove(m_inst + QStringLiteral("/KVQBackUp.png")));
    Schrijf(m_inst + QStringLiteral("/TempReorg/werk.dat"), "halverwege");
    // Has to come after the last write, which would otherwise give its file the current time
    // again. Zip times go in steps of two seconds, so an odd second could not come back from an
    // archive.
    ZetTijden(m_inst);

    TInstellingen instellingen;
    // The test and the updater's process share these settings: heleUpdate reads back through
    // TInstellingen what the updater has written.
    instellingen.SchrijfTekst(kSectieBackUp, QStringLiteral("PrgRootDirectory"),
                              Platform::NaarIntern(m_inst));
    instellingen.SchrijfTekst(kSectieBackUp, QStringLiteral("Versie"), versie);
    // One name and one address under the single keys; after the update heleUpdate expects the
    // address as number 0 of a list with one receiver.
    instellingen.SchrijfTekst(kSectieBackUp, QStringLiteral("EMailNaam"), QStringLiteral("Jan"));
    instellingen.SchrijfTekst(kSectieBackUp, QStringLiteral("EMailAdres"),
                              QStringLiteral("jan@voorbeeld.nl"));
}

// Returns the updater's exit code, or -1 when it did not end normally within two minutes. In the
// case of a timeout uit keeps the value the caller gave it.
int TstUpdateProces::draaiUpdater(const QString& antwoorden, QByteArray& uit)
{
    QProcess updater;
    QProcessEnvironment env = omgeving();
    env.insert(QStringLiteral("KVQ_TEST_START"), QStringLiteral("1"));
    // A list separated by commas, one answer for each message in the order of appearance: "7,1,1"
    // serves a run that shows three.
    env.insert(QStringLiteral("KVQ_TEST_ANTWOORDEN"), antwoorden);
    updater.setProcessEnvironment(env);
    updater.start(m_pakket + QStringLiteral("/KVQBackUpUpdate"), {});
    // waitForFinished also gives false when the program could not be started, so a missing updater
    // ends in -1 as well. The second wait lets the killed process end before the QProcess object
    // goes.
    if (!updater.waitForFinished(120000)) {
        updater.kill();
        updater.waitForFinished();
        return -1;
    }
    uit = updater.readAllStandardOutput();
    // After a crash the exit code has no meaning, so it is not passed on as if the updater had
    // chosen it.
    return updater.exitStatus() == QProcess::NormalExit ? updater.exitCode() : -1;
}

void TstUpdateProces::heleUpdate()
{
    installeer(QStringLiteral("2.50"));
    if (QTest::currentTestFailed())
        return;
    const QString pbestand = m_pakket + QStringLiteral("/PBestand");
    // Without this difference at the start, an updater that copies nothing could pass the
    // comparison further down.
    QVERIFY(Lees(m_inst + QStringLiteral("/KVQBackUp")) != Lees(pbestand + QStringLiteral("/KVQBackUp")));

    QByteArray uit;
    // One answer is enough, as a successful run shows a single message; the exact comparison of
    // the output also rules out an extra question.
    QCOMPARE(draaiUpdater(QStringLiteral("1"), uit), 0);
    QCOMPARE(QString::fromUtf8(uit),
             QStringLiteral("I:De update is geslaagd. U kunt nu KVQ Back-up versie 3.05 gaan gebruiken\n"));

    // Every new file byte for byte with its mode; what the package does not bring stays.
    const QStringList nieuw = Bestanden(pbestand);
    QVERIFY(nieuw.contains(QStringLiteral("KVQBackUp")) && nieuw.contains(QStringLiteral("KVQBackUp.png")));
    // The package must not hold the menu entry. Only then does its presence after the update show
    // that the updater left it alone.
    QVERIFY(!nieuw.contains(QStringLiteral("share/applications/kvq-backup.desktop")));
    const auto staatNieuw = LeesStaat(pbestand);
    const auto staatInst = LeesStaat(m_inst);
    // Goes over the package's files only, so the installation may hold more, such as TempReorg and
    // the menu entry.
    for (auto it = staatNieuw.cbegin(); it != staatNieuw.cend(); ++it)
        QVERIFY2(staatInst.value(it.key()) == it.value(), qPrintable(it.key()));
    QCOMPARE(Lees(m_inst + QStringLiteral("/TempReorg/werk.dat")), QByteArray("halverwege"));
    QVERIFY(QFileInfo::exists(m_inst + QStringLiteral("/share/applications/kvq-backup.desktop")));
    // The safety copy made for a rollback must be gone from the package folder once the update has
    // succeeded.
    QVERIFY(QDir(m_pakket).entryList({QStringLiteral("CrashPBackup*")}, QDir::Files).isEmpty());

    TInstellingen instellingen;
    QCOMPARE(instellingen.LeesTekst(kSectieBackUp, QStringLiteral("Versie"), QString()),
             QStringLiteral("3.05"));
    // The default of -1 keeps a missing key apart from a list that has no receivers.
    QCOMPARE(instellingen.LeesGetal(kSectieBackUp, QStringLiteral("EMailOntvangers"), -1), 1);
    QCOMPARE(instellingen.LeesTekst(kSectieBackUp, QStringLiteral("EMailAdres0"), QString()),
             QStringLiteral("jan@voorbeeld.nl"));

    // The installed program starts: without a display it looks for the set it was given.
    QProcess programma;
    programma.setProcessEnvironment(omgeving());
    // No test answers are passed here, as omgeving() leaves them out. The name does not exist, so
    // the program must end by itself and mention it on standard error.
    programma.start(m_inst + QStringLiteral("/KVQBackUp"), {QStringLiteral("/Bestaat niet")});
    QVERIFY(programma.waitForFinished(60000));
    const QByteArray fout = programma.readAllStandardError();
    QCOMPARE(programma.exitStatus(), QProcess::NormalExit);
    QVERIFY2(fout.contains("Bestaat niet"), fout.constData());
}

// Forces one file of the package to fail and refuses the retry, then demands that files, modes,
// times and the version setting are as they were before the run.
void TstUpdateProces::mislukteKopieZetTerug()
{
    installeer(QStringLiteral("3.00"));
    if (QTest::currentTestFailed())
        return;
    // A folder where the package brings a file: that file cannot replace it.
    const QString blok = m_inst + QStringLiteral("/geluiden/GESLAAGD.wav");
    QVERIFY(QFile::remove(blok));
    // The file inside keeps the folder from being empty, so neither a rename over it nor a plain
    // removal of the folder can clear the way.
    Schrijf(blok + QStringLiteral("/in de weg"), "map");
    // A mode of its own shows whether the rollback brings back permissions as well as contents.
    ZetModus(m_inst + QStringLiteral("/geluiden/FOUTKLEIN.wav"), 0600);
    // Taken after the last preparation, because this is the state the rollback must return to.
    // TempReorg has its own snapshot, so a change there shows up separately.
    const auto voor = LeesStaat(m_inst, {QStringLiteral("TempReorg")});
    const auto reorg = LeesStaat(m_inst + QStringLiteral("/TempReorg"));

    QByteArray uit;
    // The 7 answers the retry question and the two 1s close the messages after it. The exit code
    // is 3 here, against 0 for an update that succeeds.
    QCOMPARE(draaiUpdater(QStringLiteral("7,1,1"), uit), 3);
    // The output ends in a newline, which would count as an empty fourth message if empty parts
    // were kept.
    const QStringList getoond = QString::fromUtf8(uit).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    QCOMPARE(getoond.size(), 3);
    QCOMPARE(getoond.at(0),
             QStringLiteral("B:Het bestand GESLAAGD.wav kan niet gekopieerd worden, nogmaals proberen?"));
    QVERIFY(getoond.at(1).startsWith(QStringLiteral("W:Het kopi\u00EBren van de bestanden is mislukt.")));
    QVERIFY(getoond.at(2).contains(QStringLiteral("de oude situatie is hersteld")));

    QCOMPARE(LeesStaat(m_inst, {QStringLiteral("TempReorg")}), voor);
    QCOMPARE(LeesStaat(m_inst + QStringLiteral("/TempReorg")), reorg);
    QVERIFY(QDir(m_pakket).entryList({QStringLiteral("CrashPBackup*")}, QDir::Files).isEmpty());
    // The version may only change after a complete copy; otherwise the settings would claim 3.05
    // over the restored files.
    QCOMPARE(TInstellingen().LeesTekst(kSectieBackUp, QStringLiteral("Versie"), QString()),
             QStringLiteral("3.00"));
}

// The same install step as a Debian package: under /opt/kvq-backup, the menu entry where the
// desktop looks, and the libraries it needs declared.
void TstUpdateProces::debianPakket()
{
    const QString map = m_omgeving->pad() + QStringLiteral("/deb");
    int code = -1;
    const QByteArray uit =
        Draai(QStringLiteral("cpack"),
              {QStringLiteral("--config"), QStringLiteral(KVQ_BOUWMAP "/CPackConfig.cmake"),
               QStringLiteral("-G"), QStringLiteral("DEB"), QStringLiteral("-B"), map},
              &code);
    QVERIFY2(code == 0, uit.constData());
    // The star leaves the architecture open. Demanding exactly one match also guards the at(0)
    // below.
    const QStringList pakketten = QDir(map).entryList({QStringLiteral("kvq-backup_3.05_*.deb")}, QDir::Files);
    QCOMPARE(pakketten.size(), 1);
    const QString deb = map + QLatin1Char('/') + pakketten.at(0);
    const QByteArray info = Draai(QStringLiteral("dpkg-deb"), {QStringLiteral("-f"), deb}, &code);
    QCOMPARE(code, 0);
    QVERIFY2(info.contains("Package: kvq-backup\n"), info.constData());
    // The library's name is the failure message, so a failing run tells which dependency is not
    // declared.
    for (const char* nodig :
         {"libqt6widgets6", "libqt6multimedia6", "libzip4", "libcurl4", "libsodium23", "libsqlite3-0"})
        QVERIFY2(info.contains(QByteArray("Depends: ")) && info.contains(nodig), nodig);
    QVERIFY(info.contains("Recommends: cron"));
    const QByteArray inhoud = Draai(QStringLiteral("dpkg-deb"), {QStringLiteral("-c"), deb}, &code);
    QCOMPARE(code, 0);
    // The newline ties each match to the end of its line: "KVQBackUp" followed by a newline cannot
    // be satisfied by the line for KVQBackUp.png.
    for (const char* pad :
         {"./opt/kvq-backup/KVQBackUp\n", "./opt/kvq-backup/kvq-backup\n",
          "./usr/bin/kvq-backup -> /opt/kvq-backup/kvq-backup\n", "./opt/kvq-backup/KVQBackUp.png\n",
          "./opt/kvq-backup/geluiden/GESLAAGD.wav\n", "./usr/share/applications/kvq-backup.desktop\n"})
        QVERIFY2(inhoud.contains(pad), pad);
    QVERIFY(inhoud.contains("-rwxr-xr-x root/root"));
}

QTEST_MAIN(TstUpdateProces)
#include "tst_updateproces.moc"
