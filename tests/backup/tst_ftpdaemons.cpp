#include "FtpDaemons.h"
#include "KleineSchijf.h"
#include "OnbeheerdeRun.h"
#include "TestBestanden.h"
#include "TestOmgeving.h"
#include "TestSet.h"

#include "common/AlgemeneFuncties.h"
#include "common/KVQVars.h"
#include "platform/Bestanden.h"
#include "store/StructuurBestand.h"

#include <QCoreApplication>
#include <QMap>
#include <QProcess>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <QtTest>

#include <cstdio>
#include <functional>
#include <memory>
#include <sys/stat.h>
#include <unistd.h>

// The server store against the FTP daemons of Debian, each with its package's configuration:
// vsftpd, ProFTPD and Pure-FTPd answer, list, rename, time out and fail each in their own way. The
// real program runs unattended, as the scheduler starts it; what went up and what the server holds
// come from the daemon's own log and the server's folder.
class TstFtpDaemons : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase_data();
    void initTestCase();
    void init();
    void cleanup();
    void volledigEnSnel();
    void stilleSessie();
    void schijfVol();
    void daemonGedood();

private:
    struct Run
    {
        bool klaar = false;
        int code = -1;
        QString uit;     // the report
        QStringList log; // the daemon's lines of the run
        QString tekst() const { return QStringLiteral("status %1\n").arg(code) + uit; }
    };
    Run draai();
    void schrijfSet(bool snel);
    // The store's paths of the uploads the lines report, sorted.
    QStringList geupload(const QStringList& log) const;
    // What the structure file on the server describes, and what the store holds: folders as
    // "pad/", files as "pad|grootte".
    QStringList beschreven() const;
    QStringList aanwezig() const;
    // The server holds the source and nothing else: one archive of each file, no temporary name,
    // described by the structure file.
    void serverIsBron();
    // Restores the server's backup with the command line into a new folder, as a user would the
    // morning after, and compares every file with what it must hold.
    void zetTerug(const QMap<QString, QByteArray>& verwacht);
    // The first run, of a.txt, z.txt and groot.bin (the one to fail or be cut off later).
    void eersteRun(const QByteArray& groot);

    QTemporaryDir m_server; // the login's home, for the whole test
    TijdelijkeLogin m_login;
    QString m_home, m_klant, m_data, m_store;
    std::unique_ptr<TestOmgeving> m_omg;
    std::unique_ptr<FtpDaemon> m_daemon;
    std::unique_ptr<KleineSchijf> m_schijf;
    QString m_bron; // D:\Werk
};

namespace {

QByteArray Willekeurig(qsizetype n)
{
    QList<quint32> woorden((n + 3) / 4);
    QRandomGenerator::global()->fillRange(woorden.data(), woorden.size());
    return QByteArray(reinterpret_cast<const char*>(woorden.constData()), n);
}

} // namespace

void TstFtpDaemons::initTestCase_data()
{
    QTest::addColumn<FtpDaemonSoort>("soort");
    for (const FtpDaemonSoort soort :
         {FtpDaemonSoort::Vsftpd, FtpDaemonSoort::ProFtpd, FtpDaemonSoort::PureFtpd})
        QTest::newRow(qPrintable(FtpDaemon::Naam(soort))) << soort;
}

void TstFtpDaemons::initTestCase()
{
    QVERIFY(m_server.isValid());
    QVERIFY(::chmod(QFile::encodeName(m_server.path()).constData(), 0755) == 0);
    m_home = m_server.path() + QStringLiteral("/home");
    const QString fout = m_login.maak(m_home);
    QVERIFY2(fout.isEmpty(), qPrintable(fout));
    m_klant = m_home + QStringLiteral("/Backup_Klanten/") + m_login.naam();
    m_data = m_klant + QStringLiteral("/BackUpData");
    m_store = m_data + QStringLiteral("/Werk");
}

void TstFtpDaemons::init()
{
    QFETCH_GLOBAL(FtpDaemonSoort, soort);
    m_omg = std::make_unique<TestOmgeving>();
    // The daemon's configuration and logs lie there; it may read them once it is the login.
    QVERIFY(::chmod(QFile::encodeName(m_omg->pad()).constData(), 0755) == 0);
    QVERIFY(QDir(m_klant).removeRecursively());
    QVERIFY(QDir().mkpath(m_klant));
    QVERIFY(m_login.geefHome());
    m_bron = m_omg->koppelStation(QLatin1Char('D')) + QStringLiteral("/Werk");
    TInstellingen ini;
    ini.SchrijfTekst(kSectieBackUp, QStringLiteral("FTPLogin"), CodeerTekst(m_login.naam()));
    ini.SchrijfTekst(kSectieBackUp, QStringLiteral("FTPPass"), CodeerTekst(TijdelijkeLogin::kWachtwoord));
    m_daemon = std::make_unique<FtpDaemon>(soort, m_omg->pad());
}

void TstFtpDaemons::cleanup()
{
    m_daemon.reset();
    m_schijf.reset();
    m_omg.reset();
}

void TstFtpDaemons::schrijfSet(bool snel)
{
    TSetOpties opties;
    opties.locatie = 1;
    opties.comprimeren = true;
    opties.verwijderRest = true;
    opties.snelleModus = snel;
    opties.snelleModusSoort = 1;
    SchrijfTestSet(m_omg->appData(), QStringLiteral("Nacht"), {QStringLiteral("D:\\Werk")}, opties);
}

void TstFtpDaemons::zetTerug(const QMap<QString, QByteArray>& verwacht)
{
    static int keer = 0;
    const QString naar = m_omg->pad() + QStringLiteral("/terug%1").arg(++keer);
    QVERIFY(QDir().mkpath(naar));
    QProcess p;
    p.setProcessEnvironment(OnbeheerdeOmgeving(*m_omg));
    p.start(QStringLiteral(KVQ_CLI),
            {QStringLiteral("terugzetten"), QStringLiteral("Nacht"), QStringLiteral("--naar"), naar});
    QVERIFY(p.waitForFinished(240000));
    const QString uit = QString::fromUtf8(p.readAllStandardOutput() + p.readAllStandardError());
    QVERIFY2(p.exitStatus() == QProcess::NormalExit && p.exitCode() == 0, qPrintable(uit));
    // A server store of one root restores that root's content into the folder named.
    QStringList namen = verwacht.keys();
    namen.sort();
    QCOMPARE(Bestanden(naar), namen);
    for (auto it = verwacht.cbegin(); it != verwacht.cend(); ++it)
        QVERIFY2(Lees(naar + QLatin1Char('/') + it.key()) == it.value(), qPrintable(it.key()));
}

void TstFtpDaemons::eersteRun(const QByteArray& groot)
{
    Schrijf(m_bron + QStringLiteral("/a.txt"), "alfa");
    Schrijf(m_bron + QStringLiteral("/groot.bin"), groot);
    Schrijf(m_bron + QStringLiteral("/z.txt"), "zulu");
    schrijfSet(true);
    const Run run = draai();
    QVERIFY2(run.klaar && run.code == 0, qPrintable(run.tekst()));
}

TstFtpDaemons::Run TstFtpDaemons::draai()
{
    Run run;
    const qsizetype eerder = m_daemon->logRegels().size();
    QProcess programma;
    run.klaar = DraaiOnbeheerd(programma, *m_omg, 240000);
    run.code = programma.exitStatus() == QProcess::NormalExit ? programma.exitCode() : -1;
    run.uit = QString::fromUtf8(programma.readAllStandardOutput());
    run.log = m_daemon->logRegels().mid(eerder);
    return run;
}

QStringList TstFtpDaemons::geupload(const QStringList& log) const
{
    QStringList paden;
    const QString store = m_store + QLatin1Char('/');
    for (const QString& pad : m_daemon->uploads(log)) {
        if (pad.startsWith(store))
            paden << pad.mid(store.size());
    }
    paden.sort();
    return paden;
}

QStringList TstFtpDaemons::beschreven() const
{
    QStringList regels;
    QString reden;
    if (!LeesStructuurBestand(m_klant + QLatin1Char('/') + kStructuurBestand, regels, reden))
        return {reden};
    QStringList lijst;
    const std::function<void(const TStructuurKnoop&, const QString&)> loop = [&](const TStructuurKnoop& knoop,
                                                                                 const QString& pad) {
        for (const TStructuurKnoop& kind : knoop.Kinderen) {
            if (kind.IsMap) {
                lijst << pad + kind.Naam + QLatin1Char('/');
                loop(kind, pad + kind.Naam + QLatin1Char('/'));
            } else {
                lijst << pad + kind.Naam + QLatin1Char('|') + QString::number(kind.Grootte);
            }
        }
    };
    loop(LeesStructuur(regels, false), QString());
    lijst.sort();
    return lijst;
}

QStringList TstFtpDaemons::aanwezig() const
{
    QStringList lijst;
    for (const QString& map : Mappen(m_data))
        lijst << map + QLatin1Char('/');
    for (const QString& bestand : Bestanden(m_data))
        lijst << bestand + QLatin1Char('|') +
                     QString::number(QFileInfo(m_data + QLatin1Char('/') + bestand).size());
    lijst.sort();
    return lijst;
}

void TstFtpDaemons::serverIsBron()
{
    QCOMPARE(Mappen(m_store), Mappen(m_bron));
    const QStringList bestanden = Bestanden(m_bron);
    QCOMPARE(Bestanden(m_store), bestanden);
    QCOMPARE(Afwijkend(m_store, m_bron, bestanden), QStringList());
    QCOMPARE(Bestanden(m_klant).filter(QString::fromLatin1(Platform::kTijdelijkVoorvoegsel)), QStringList());
    QCOMPARE(beschreven(), aanwezig());
}

// A full run, then a fast one: every file goes up once, then only what changed, each replaced copy
// through its temporary name.
void TstFtpDaemons::volledigEnSnel()
{
    QVERIFY2(m_daemon->start(), qPrintable(m_daemon->fout()));
    Schrijf(m_bron + QStringLiteral("/a.txt"), "alfa");
    Schrijf(m_bron + QStringLiteral("/.verborgen"), "stil");
    Schrijf(m_bron + QStringLiteral("/docs/brief.txt"), QByteArray(5000, 'b'));
    Schrijf(m_bron + QStringLiteral("/docs/diep/foto.bin"), Willekeurig(300000));
    Schrijf(m_bron + QStringLiteral("/z.txt"), "zulu");
    schrijfSet(false);
    Run run = draai();
    QVERIFY2(run.klaar && run.code == 0, qPrintable(run.tekst()));
    QCOMPARE(geupload(run.log), Bestanden(m_bron));
    serverIsBron();
    if (QTest::currentTestFailed())
        return;

    Schrijf(m_bron + QStringLiteral("/a.txt"), "alfa gewijzigd", kT0.addSecs(60));
    Schrijf(m_bron + QStringLiteral("/docs/diep/foto.bin"), Willekeurig(300000), kT0.addSecs(60));
    Schrijf(m_bron + QStringLiteral("/docs/nieuw.txt"), "nieuw");
    schrijfSet(true);
    run = draai();
    QVERIFY2(run.klaar && run.code == 0, qPrintable(run.tekst()));
    QCOMPARE(geupload(run.log), QStringList({QStringLiteral("a.txt"), QStringLiteral("docs/diep/foto.bin"),
                                             QStringLiteral("docs/nieuw.txt")}));
    serverIsBron();
}

// The daemon closes a session idle for two seconds, while one file takes twice that to compress:
// the program logs in again and stores everything.
void TstFtpDaemons::stilleSessie()
{
    QFETCH_GLOBAL(FtpDaemonSoort, soort);
    if (soort == FtpDaemonSoort::PureFtpd)
        QSKIP("Pure-FTPd sluit een stille sessie pas na hele minuten (MaxIdleTime)");
    FtpDaemonWens wens;
    wens.stilSeconden = 2;
    QVERIFY2(m_daemon->start(wens), qPrintable(m_daemon->fout()));
    Schrijf(m_bron + QStringLiteral("/a.txt"), "alfa");
    Schrijf(m_bron + QStringLiteral("/groot.txt"), Willekeurig(100 * 1024 * 1024).toBase64());
    Schrijf(m_bron + QStringLiteral("/z.txt"), "zulu");
    schrijfSet(false);
    const Run run = draai();
    QVERIFY2(run.klaar && run.code == 0, qPrintable(run.tekst()));
    QCOMPARE(geupload(run.log), Bestanden(m_bron));
    serverIsBron();
    // Else the file compressed within the idle time and this tested nothing.
    QVERIFY2(m_daemon->stilGesloten(run.log), qPrintable(run.log.join(QLatin1Char('\n'))));
    QVERIFY(m_daemon->aanmeldingen(run.log) > 1);
}

// The server's disk has no room for a file that grew: that file fails with the reason, the others
// are stored, the copy of the earlier run stays, and what the server holds stays described.
void TstFtpDaemons::schijfVol()
{
    QFETCH_GLOBAL(FtpDaemonSoort, soort);
    m_schijf = std::make_unique<KleineSchijf>(m_home);
    QVERIFY(m_schijf->Gekoppeld());
    QVERIFY(QDir().mkpath(m_klant));
    QVERIFY(m_login.geefHome());
    QVERIFY2(m_daemon->start(), qPrintable(m_daemon->fout()));
    const QByteArray eerder = Willekeurig(300 * 1024);
    eersteRun(eerder);
    if (QTest::currentTestFailed())
        return;

    Schrijf(m_bron + QStringLiteral("/a.txt"), "alfa gewijzigd", kT0.addSecs(60));
    Schrijf(m_bron + QStringLiteral("/b.txt"), "bravo");
    Schrijf(m_bron + QStringLiteral("/groot.bin"), Willekeurig(8 * 1024 * 1024), kT0.addSecs(60));
    Schrijf(m_bron + QStringLiteral("/y.txt"), "yankee");
    const Run run = draai();
    QVERIFY2(run.klaar, qPrintable(run.tekst()));

    QStringList omhoog = geupload(run.log);
    // Pure-FTPd logs the upload that found no room as done too.
    if (soort == FtpDaemonSoort::PureFtpd)
        omhoog.removeAll(QStringLiteral("groot.bin"));
    QCOMPARE(omhoog,
             QStringList({QStringLiteral("a.txt"), QStringLiteral("b.txt"), QStringLiteral("y.txt")}));
    QCOMPARE(Bestanden(m_store), Bestanden(m_bron));
    QCOMPARE(Afwijkend(m_store, m_bron,
                       {QStringLiteral("a.txt"), QStringLiteral("b.txt"), QStringLiteral("y.txt"),
                        QStringLiteral("z.txt")}),
             QStringList());
    const QString vorige = m_omg->pad() + QStringLiteral("/vorige");
    Schrijf(vorige + QStringLiteral("/groot.bin"), eerder);
    QCOMPARE(Afwijkend(m_store, vorige, {QStringLiteral("groot.bin")}), QStringList());
    QVERIFY(QFile::exists(m_klant + QStringLiteral("/BackUpData.KVQBckDat")));
    QCOMPARE(Bestanden(m_klant).filter(QString::fromLatin1(Platform::kTijdelijkVoorvoegsel)), QStringList());
    QCOMPARE(beschreven(), aanwezig());
    zetTerug({{QStringLiteral("a.txt"), "alfa gewijzigd"},
              {QStringLiteral("b.txt"), "bravo"},
              {QStringLiteral("groot.bin"), eerder},
              {QStringLiteral("y.txt"), "yankee"},
              {QStringLiteral("z.txt"), "zulu"}});
    zetTerug({{QStringLiteral("a.txt"), "alfa gewijzigd"},
              {QStringLiteral("b.txt"), "bravo"},
              {QStringLiteral("groot.bin"), eerder},
              {QStringLiteral("y.txt"), "yankee"},
              {QStringLiteral("z.txt"), "zulu"}});

    QVERIFY2(run.code == 5 && !run.uit.contains(QStringLiteral("met succes")), qPrintable(run.tekst()));
    const QStringList uit = run.uit.split(QLatin1Char('\n'));
    const qsizetype groot = uit.indexOf(QRegularExpression(QStringLiteral(".*groot\\.bin.*")));
    QVERIFY2(groot >= 0, qPrintable(run.tekst()));
    QVERIFY2(uit.mid(groot, 2).join(QLatin1Char(' ')).contains(QStringLiteral("de schijf van de FTP server")),
             qPrintable(run.tekst()));
}

// The daemon and its sessions die while the copy of a large file is being replaced: the earlier
// copy stays, described; once the daemon is back the next run completes and leaves nothing behind.
void TstFtpDaemons::daemonGedood()
{
    // Slow uploads leave time to kill the daemon in the middle of one.
    FtpDaemonWens traag;
    traag.uploadKBps = 1000;
    QVERIFY2(m_daemon->start(traag), qPrintable(m_daemon->fout()));
    const QByteArray eerder = Willekeurig(3 * 1024 * 1024);
    eersteRun(eerder);
    if (QTest::currentTestFailed())
        return;

    Schrijf(m_bron + QStringLiteral("/groot.bin"), Willekeurig(3 * 1024 * 1024), kT0.addSecs(60));
    QProcess programma;
    StartOnbeheerd(programma, *m_omg);
    bool onderweg = false;
    for (QDeadlineTimer grens(120000);
         !onderweg && !grens.hasExpired() && programma.state() != QProcess::NotRunning;
         programma.waitForFinished(20)) {
        for (const QFileInfo& info : QDir(m_store).entryInfoList(QDir::Files | QDir::Hidden)) {
            QString voor;
            onderweg = onderweg || (Platform::SoortTijdelijk(info.fileName(), &voor) ==
                                        Platform::TijdelijkeSoort::Tijdelijk &&
                                    voor == QLatin1String("groot.bin") && info.size() > 0);
        }
    }
    if (onderweg)
        m_daemon->doodAlles();
    QVERIFY(programma.waitForFinished(240000));
    const QString uit = QString::fromUtf8(programma.readAllStandardOutput());
    QVERIFY2(onderweg, qPrintable(uit));
    QVERIFY2(programma.exitCode() == 20, qPrintable(uit));
    QVERIFY2(!uit.contains(QStringLiteral("met succes")), qPrintable(uit));
    const QString vorige = m_omg->pad() + QStringLiteral("/vorige");
    Schrijf(vorige + QStringLiteral("/groot.bin"), eerder);
    QCOMPARE(Afwijkend(m_store, vorige, {QStringLiteral("groot.bin")}), QStringList());
    const QString groot =
        QStringLiteral("Werk/groot.bin|%1").arg(QFileInfo(m_store + QStringLiteral("/groot.bin")).size());
    QVERIFY2(beschreven().contains(groot), qPrintable(beschreven().join(QLatin1Char('\n'))));

    QVERIFY2(m_daemon->start(), qPrintable(m_daemon->fout()));
    zetTerug({{QStringLiteral("a.txt"), "alfa"},
              {QStringLiteral("groot.bin"), eerder},
              {QStringLiteral("z.txt"), "zulu"}});
    const Run run = draai();
    QVERIFY2(run.klaar && run.code == 0, qPrintable(run.tekst()));
    QCOMPARE(geupload(run.log), QStringList{QStringLiteral("groot.bin")});
    serverIsBron();
}

// Without root the daemons cannot log a system account in, and without the unpacked packages there
// is nothing to start: the test says so and counts as skipped.
int main(int argc, char* argv[])
{
    if (::geteuid() != 0) {
        std::fputs(
            "tst_ftpdaemons: FTP daemons starten en een tijdelijke login aanmaken kan alleen root; de test "
            "wordt overgeslagen\n",
            stderr);
        return 77;
    }
    for (const FtpDaemonSoort soort :
         {FtpDaemonSoort::Vsftpd, FtpDaemonSoort::ProFtpd, FtpDaemonSoort::PureFtpd}) {
        const QString ontbreekt = FtpDaemon::Ontbreekt(soort);
        if (!ontbreekt.isEmpty()) {
            std::fprintf(
                stderr,
                "tst_ftpdaemons: %s ontbreekt (%s); bash tools/kvq.sh test zet het klaar. De test wordt "
                "overgeslagen\n",
                qPrintable(FtpDaemon::Naam(soort)), qPrintable(ontbreekt));
            return 77;
        }
    }
    QCoreApplication app(argc, argv);
    TstFtpDaemons test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_ftpdaemons.moc"
