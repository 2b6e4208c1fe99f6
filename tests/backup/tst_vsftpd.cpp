#include "FtpDaemons.h"
#include "OnbeheerdeRun.h"
#include "TestBestanden.h"
#include "TestCertificaten.h"
#include "TestOmgeving.h"
#include "TestSet.h"

#include "common/AlgemeneFuncties.h"
#include "common/KVQVars.h"
#include "platform/Bestanden.h"

#include <QCoreApplication>
#include <QProcess>
#include <QtTest>

#include <cstdio>
#include <memory>
#include <sys/stat.h>
#include <unistd.h>

// The remote backup against the FTP daemon people run most, Debian's vsftpd with its shipped
// configuration: it leaves names that start with a dot out of a plain LIST. The real program runs
// unattended, as the scheduler starts it, on a source with dot files and dot folders at several
// depths. Needs root: the daemon logs in through the system's accounts.
class TstVsftpd : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanupTestCase();
    void verborgenBestanden();
    void onleesbareMap();
    void overTls();

private:
    void schrijfSet(const TSetOpties& opties);
    // One unattended run: status 0, exactly the files of omhoog uploaded (each once), and the server
    // tree equal to the source.
    void draai(const QString& wat, QStringList omhoog);
    QStringList logRegels() const { return m_daemon->logRegels(); }

    std::unique_ptr<TestOmgeving> m_omg;
    TijdelijkeLogin m_login;
    QString m_bron;  // D:\Werk
    QString m_klant; // the customer folder in the login's home
    std::unique_ptr<FtpDaemon> m_daemon;
};

void TstVsftpd::initTestCase()
{
    QVERIFY2(FtpDaemon::Ontbreekt(FtpDaemonSoort::Vsftpd).isEmpty(),
             "vsftpd ontbreekt; bash tools/kvq.sh test installeert het");
    m_omg = std::make_unique<TestOmgeving>();
    // The login's home lies in the test's folder; the daemon works in it as that login.
    QVERIFY(::chmod(QFile::encodeName(m_omg->pad()).constData(), 0755) == 0);
    const QString home = m_omg->pad() + QStringLiteral("/home");
    const QString fout = m_login.maak(home);
    QVERIFY2(fout.isEmpty(), qPrintable(fout));
    m_klant = home + QStringLiteral("/Backup_Klanten/") + m_login.naam();
    QVERIFY(QDir().mkpath(m_klant));
    QVERIFY(m_login.geefHome());
    m_daemon = std::make_unique<FtpDaemon>(FtpDaemonSoort::Vsftpd, m_omg->pad());
    QVERIFY2(m_daemon->start(), qPrintable(m_daemon->fout()));

    m_bron = m_omg->koppelStation(QLatin1Char('D')) + QStringLiteral("/Werk");
    TInstellingen ini;
    ini.SchrijfTekst(kSectieBackUp, QStringLiteral("FTPLogin"), CodeerTekst(m_login.naam()));
    ini.SchrijfTekst(kSectieBackUp, QStringLiteral("FTPPass"), CodeerTekst(TijdelijkeLogin::kWachtwoord));
}

void TstVsftpd::cleanupTestCase()
{
    m_daemon.reset();
    m_omg.reset();
}

void TstVsftpd::schrijfSet(const TSetOpties& opties)
{
    SchrijfTestSet(m_omg->appData(), QStringLiteral("Nacht"), {QStringLiteral("D:\\Werk")}, opties);
}

void TstVsftpd::draai(const QString& wat, QStringList omhoog)
{
    const qsizetype eerder = logRegels().size();
    QProcess programma;
    QVERIFY2(DraaiOnbeheerd(programma, *m_omg, 180000), qPrintable(wat));
    const QString uit = QString::fromUtf8(programma.readAllStandardOutput());
    QVERIFY2(programma.exitStatus() == QProcess::NormalExit && programma.exitCode() == 0,
             qPrintable(wat + QLatin1Char('\n') + uit + QString::fromUtf8(programma.readAllStandardError())));

    // What went up, from the daemon's own word: each upload of the store once, no refused command.
    const QStringList log = logRegels().mid(eerder);
    const QString store = m_klant + QStringLiteral("/BackUpData/Werk/");
    QStringList geupload;
    for (const QString& pad : m_daemon->uploads(log)) {
        if (pad.startsWith(store))
            geupload << pad.mid(store.size());
    }
    geupload.sort();
    omhoog.sort();
    QCOMPARE(geupload, omhoog);
    QCOMPARE(log.filter(QStringLiteral("\"STOR ")).size(),
             log.filter(QStringLiteral("] OK UPLOAD: ")).size());
    QVERIFY2(log.filter(QStringLiteral("] FAIL ")).isEmpty(),
             qPrintable(log.filter(QStringLiteral("] FAIL ")).join(QLatin1Char('\n'))));

    // The server holds the source: the same folders, the same files, each one archive of its source.
    const QString server = m_klant + QStringLiteral("/BackUpData/Werk");
    QCOMPARE(Mappen(server), Mappen(m_bron));
    const QStringList bestanden = Bestanden(m_bron);
    QCOMPARE(Bestanden(server), bestanden);
    QCOMPARE(Afwijkend(server, m_bron, bestanden), QStringList());
}

void TstVsftpd::verborgenBestanden()
{
    Schrijf(m_bron + QStringLiteral("/.htaccess"), "Deny from all");
    Schrijf(m_bron + QStringLiteral("/index.html"), "<p>hallo</p>");
    Schrijf(m_bron + QStringLiteral("/.git/HEAD"), "ref: refs/heads/main");
    Schrijf(m_bron + QStringLiteral("/.git/config"), "[core]");
    Schrijf(m_bron + QStringLiteral("/.git/objects/ab/cdef01"), QByteArray(3000, 'g'));
    Schrijf(m_bron + QStringLiteral("/docs/leesmij.txt"), "lees mij");
    Schrijf(m_bron + QStringLiteral("/docs/.verborgen"), "stil");
    Schrijf(m_bron + QStringLiteral("/docs/diep/.x/y.txt"), "y");
    Schrijf(m_bron + QStringLiteral("/docs/diep/.x/.z"), "z");
    QVERIFY(QDir().mkpath(m_bron + QStringLiteral("/.leeg")));

    TSetOpties opties;
    opties.locatie = 1;
    opties.comprimeren = true;
    opties.verwijderRest = true;
    opties.snelleModus = true;
    opties.snelleModusSoort = 1;
    schrijfSet(opties);
    draai(QStringLiteral("eerste run"), Bestanden(m_bron));
    if (QTest::currentTestFailed())
        return;

    // Only what changed goes up again; a dot folder that left the source goes on the server too.
    Schrijf(m_bron + QStringLiteral("/.git/config"), "[core] gewijzigd", kT0.addSecs(60));
    Schrijf(m_bron + QStringLiteral("/index.html"), "<p>nieuw</p>", kT0.addSecs(60));
    Schrijf(m_bron + QStringLiteral("/docs/diep/.x/.nieuw"), "nieuw");
    QVERIFY(QDir(m_bron + QStringLiteral("/.git/objects")).removeRecursively());
    draai(QStringLiteral("snelle run"), {QStringLiteral(".git/config"), QStringLiteral("docs/diep/.x/.nieuw"),
                                         QStringLiteral("index.html")});
    if (QTest::currentTestFailed())
        return;

    // Full runs upload every file again and remove what left the source, dot files at every depth
    // included.
    opties.snelleModus = false;
    schrijfSet(opties);
    draai(QStringLiteral("volledige run"), Bestanden(m_bron));
    if (QTest::currentTestFailed())
        return;
    draai(QStringLiteral("tweede volledige run"), Bestanden(m_bron));
}

// The same daemon with TLS on: a full run goes through, logged in and stored over TLS only (the
// daemon refuses anything else), its data connections reusing the session as vsftpd demands.
// vsftpd answers a folder it may enter but not read with an empty listing and "226 Transfer done
// (but failed to open directory)". That is no empty folder: the run says the folder could not be
// read, in the server's words, at level 10, and uploads and removes nothing in it.
void TstVsftpd::onleesbareMap()
{
    const QByteArray docs = QFile::encodeName(m_klant + QStringLiteral("/BackUpData/Werk/docs"));
    QVERIFY(QFile::exists(QFile::decodeName(docs) + QStringLiteral("/leesmij.txt")));
    const QByteArray leesmij = Lees(m_bron + QStringLiteral("/docs/leesmij.txt"));
    QVERIFY(QFile::remove(m_bron + QStringLiteral("/docs/leesmij.txt")));
    Schrijf(m_bron + QStringLiteral("/docs/nieuw.txt"), "nieuw");
    TSetOpties opties;
    opties.locatie = 1;
    opties.comprimeren = true;
    opties.verwijderRest = true;
    opties.snelleModus = true;
    opties.snelleModusSoort = 1;
    schrijfSet(opties);
    QVERIFY(::chmod(docs.constData(), 0300) == 0);
    const qsizetype eerder = logRegels().size();
    QProcess programma;
    const bool gedraaid = DraaiOnbeheerd(programma, *m_omg, 180000);
    ::chmod(docs.constData(), 0755);
    QVERIFY(gedraaid);
    const QString uit = QString::fromUtf8(programma.readAllStandardOutput());
    QVERIFY2(programma.exitCode() == 10, qPrintable(uit));
    QVERIFY2(uit.contains(QStringLiteral("failed to open directory")), qPrintable(uit));
    QVERIFY2(!uit.contains(QStringLiteral("met succes")), qPrintable(uit));
    const QStringList log = logRegels().mid(eerder);
    QVERIFY2(log.filter(QStringLiteral("/docs/")).filter(QStringLiteral("] OK UPLOAD: ")).isEmpty(),
             qPrintable(log.join(u'\n')));
    QVERIFY(QFile::exists(QFile::decodeName(docs) + QStringLiteral("/leesmij.txt")));
    QVERIFY(QFile::remove(m_bron + QStringLiteral("/docs/nieuw.txt")));
    Schrijf(m_bron + QStringLiteral("/docs/leesmij.txt"), leesmij);
}

void TstVsftpd::overTls()
{
    TestCertificaten certificaten(m_omg->pad());
    QVERIFY(certificaten.maakCa());
    const QString pem = certificaten.server(QStringLiteral("vsftpd"), QStringLiteral("IP:127.0.0.1"), false);
    QVERIFY(!pem.isEmpty());
    FtpDaemonWens wens;
    wens.tls = pem;
    QVERIFY2(m_daemon->start(wens), qPrintable(m_daemon->fout()));
    qputenv("SSL_CERT_FILE", QFile::encodeName(certificaten.ca()));
    Schrijf(m_bron + QStringLiteral("/tls/over.txt"), QByteArray(100000, 't'));

    const qsizetype eerder = logRegels().size();
    TSetOpties opties;
    opties.locatie = 1;
    opties.comprimeren = true;
    opties.verwijderRest = true;
    opties.snelleModus = false;
    schrijfSet(opties);
    draai(QStringLiteral("run over TLS"), Bestanden(m_bron));
    qunsetenv("SSL_CERT_FILE");
    const QStringList log = logRegels().mid(eerder);
    QVERIFY2(!log.filter(QStringLiteral("\"AUTH TLS\"")).isEmpty(), qPrintable(log.join(u'\n')));
    QVERIFY(!log.filter(QStringLiteral("\"PROT P\"")).isEmpty());
}

// Without root the daemon cannot log a system account in: the test says so and counts as skipped.
int main(int argc, char* argv[])
{
    if (::geteuid() != 0) {
        std::fputs(
            "tst_vsftpd: vsftpd starten en een tijdelijke login aanmaken kan alleen root; de test wordt "
            "overgeslagen\n",
            stderr);
        return 77;
    }
    QCoreApplication app(argc, argv);
    TstVsftpd test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_vsftpd.moc"
