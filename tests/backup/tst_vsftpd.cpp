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
#include <QTcpServer>
#include <QTcpSocket>
#include <QtTest>

#include <cstdio>
#include <memory>
#include <signal.h>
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
    // With a certificate and key (one PEM file) the daemon offers TLS as its configuration does.
    bool startDaemon(const QString& tls = {});
    void stopDaemon();
    void schrijfSet(const TSetOpties& opties);
    // One unattended run: status 0, exactly the files of omhoog uploaded (each once), and the server
    // tree equal to the source.
    void draai(const QString& wat, QStringList omhoog);
    QStringList logRegels() const;

    std::unique_ptr<TestOmgeving> m_omg;
    QString m_login;
    QString m_bron;  // D:\Werk
    QString m_klant; // the customer folder in the login's home
    QString m_log;
    QProcess m_daemon;
    bool m_loginGemaakt = false;
};

namespace {

const QString kVsftpd = QStringLiteral("/usr/sbin/vsftpd");
const QString kWachtwoord = QStringLiteral("geheim7");

// The shipped configuration with only what the test needs: standalone on a port of its own on
// 127.0.0.1, writing allowed (a store is written), every command and transfer in a log of its own;
// with tls, TLS switched on with that certificate and everything else of it as shipped (logins and
// data only over TLS, data connections on the control connection's session), but for the ciphers:
// the daemon's built-in list shares none with Debian's OpenSSL 3, so no handshake would succeed.
QByteArray Configuratie(quint16 poort, const QString& log, const QString& tls)
{
    QFile geleverd(QStringLiteral("/etc/vsftpd.conf"));
    if (!geleverd.open(QIODevice::ReadOnly))
        return {};
    const QList<QByteArray> eigen{
        "listen",         "listen_ipv6",        "listen_address",      "listen_port",      "write_enable",
        "xferlog_enable", "xferlog_std_format", "vsftpd_log_file",     "log_ftp_protocol", "background",
        "ssl_enable",     "rsa_cert_file",      "rsa_private_key_file"};
    QByteArray tekst;
    for (const QByteArray& regel : geleverd.readAll().split('\n')) {
        const QByteArray sleutel = regel.trimmed().split('=').value(0);
        if (!eigen.contains(sleutel))
            tekst += regel + '\n';
    }
    tekst +=
        "listen=YES\nlisten_ipv6=NO\nlisten_address=127.0.0.1\nlisten_port=" + QByteArray::number(poort) +
        "\nwrite_enable=YES\nxferlog_enable=YES\nxferlog_std_format=NO\nvsftpd_log_file=" +
        QFile::encodeName(log) + "\nlog_ftp_protocol=YES\nbackground=NO\n";
    if (!tls.isEmpty())
        tekst += "ssl_enable=YES\nrsa_cert_file=" + QFile::encodeName(tls) +
                 "\nrsa_private_key_file=" + QFile::encodeName(tls) + "\nssl_ciphers=HIGH\n";
    return tekst;
}

int Voer(const QString& programma, const QStringList& args, const QByteArray& invoer = {})
{
    QProcess p;
    p.start(programma, args);
    if (!p.waitForStarted())
        return -1;
    p.write(invoer);
    p.closeWriteChannel();
    p.waitForFinished(60000);
    return p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1;
}

// Every folder below map, relative, sorted.
QStringList Mappen(const QString& map)
{
    QStringList lijst;
    QDirIterator it(map, QDir::Dirs | QDir::Hidden | QDir::NoDotAndDotDot, QDirIterator::Subdirectories);
    while (it.hasNext())
        lijst << QDir(map).relativeFilePath(it.next());
    lijst.sort();
    return lijst;
}

// The files whose archive on the server does not hold exactly the source's content.
QStringList Afwijkend(const QString& server, const QString& bron, const QStringList& namen)
{
    QStringList args{QStringLiteral("-c"),
                     QStringLiteral("import sys, zipfile\n"
                                    "for naam in sys.argv[3:]:\n"
                                    "    z = zipfile.ZipFile(sys.argv[1] + '/' + naam)\n"
                                    "    if len(z.infolist()) != 1 or z.read(z.infolist()[0]) != "
                                    "open(sys.argv[2] + '/' + naam, 'rb').read(): print(naam)\n"),
                     server, bron};
    int code = 0;
    const QByteArray uit = Draai(Python(), args + namen, &code);
    if (code != 0)
        return {QStringLiteral("<zipfile faalt>")};
    return QString::fromUtf8(uit).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
}

} // namespace

void TstVsftpd::initTestCase()
{
    QVERIFY2(QFileInfo(kVsftpd).isExecutable(), "vsftpd ontbreekt; bash tools/kvq.sh test installeert het");
    m_omg = std::make_unique<TestOmgeving>();
    // The login's home lies in the test's folder; the daemon works in it as that login.
    QVERIFY(::chmod(QFile::encodeName(m_omg->pad()).constData(), 0755) == 0);
    for (QDir boven(m_omg->pad()); boven.cdUp();) {
        struct stat st
        {
        };
        QVERIFY(::stat(QFile::encodeName(boven.path()).constData(), &st) == 0);
        QVERIFY2(st.st_mode & S_IXOTH, qPrintable(boven.path() + QStringLiteral(" is voor een login dicht")));
        if (boven.isRoot())
            break;
    }
    m_login = QStringLiteral("kvq%1").arg(::getpid());
    const QString home = m_omg->pad() + QStringLiteral("/home");
    m_klant = home + QStringLiteral("/Backup_Klanten/") + m_login;
    QVERIFY(QDir().mkpath(m_klant));
    QCOMPARE(Voer(QStringLiteral("useradd"), {QStringLiteral("-M"), QStringLiteral("-d"), home,
                                              QStringLiteral("-s"), QStringLiteral("/bin/sh"), m_login}),
             0);
    m_loginGemaakt = true;
    QCOMPARE(Voer(QStringLiteral("chpasswd"), {},
                  (m_login + QLatin1Char(':') + kWachtwoord + QLatin1Char('\n')).toUtf8()),
             0);
    QCOMPARE(Voer(QStringLiteral("chown"), {QStringLiteral("-R"), m_login + QLatin1Char(':'), home}), 0);
    // The shipped configuration's empty folder for the sessions (the service makes it at start).
    QVERIFY(QDir().mkpath(QStringLiteral("/var/run/vsftpd/empty")));
    // The free port is found before the daemon binds it; another process may take it meanwhile.
    bool gestart = false;
    for (int poging = 0; poging < 3 && !gestart; ++poging)
        gestart = startDaemon();
    QVERIFY2(gestart, "vsftpd kwam niet op gang");

    m_bron = m_omg->koppelStation(QLatin1Char('D')) + QStringLiteral("/Werk");
    TInstellingen ini;
    ini.SchrijfTekst(kSectieBackUp, QStringLiteral("FTPLogin"), CodeerTekst(m_login));
    ini.SchrijfTekst(kSectieBackUp, QStringLiteral("FTPPass"), CodeerTekst(kWachtwoord));
}

void TstVsftpd::cleanupTestCase()
{
    stopDaemon();
    if (m_loginGemaakt)
        Voer(QStringLiteral("userdel"), {m_login});
    m_omg.reset();
}

bool TstVsftpd::startDaemon(const QString& tls)
{
    quint16 poort = 0;
    {
        QTcpServer vrij;
        if (!vrij.listen(QHostAddress::LocalHost, 0))
            return false;
        poort = vrij.serverPort();
    }
    m_log = m_omg->pad() + QStringLiteral("/vsftpd.log");
    const QString conf = m_omg->pad() + QStringLiteral("/vsftpd.conf");
    QFile f(conf);
    const QByteArray tekst = Configuratie(poort, m_log, tls);
    if (tekst.isEmpty() || !f.open(QIODevice::WriteOnly) || f.write(tekst) != tekst.size())
        return false;
    f.close();
    stopDaemon();
    m_daemon.setProcessChannelMode(QProcess::ForwardedChannels);
    m_daemon.start(kVsftpd, {conf});
    if (!m_daemon.waitForStarted())
        return false;
    // Ready once it greets.
    QDeadlineTimer grens(20000);
    while (!grens.hasExpired() && m_daemon.state() == QProcess::Running) {
        QTcpSocket proef;
        proef.connectToHost(QHostAddress::LocalHost, poort);
        if (proef.waitForConnected(1000) && proef.waitForReadyRead(5000) &&
            proef.readAll().startsWith("220")) {
            TInstellingen().SchrijfTekst(kSectieAlgemeen, QStringLiteral("FTPAdres"),
                                         QStringLiteral("127.0.0.1:%1").arg(poort));
            return true;
        }
        QTest::qWait(50);
    }
    return false;
}

void TstVsftpd::stopDaemon()
{
    if (m_daemon.state() == QProcess::NotRunning)
        return;
    ::kill(static_cast<pid_t>(m_daemon.processId()), SIGTERM);
    if (!m_daemon.waitForFinished(10000)) {
        m_daemon.kill();
        m_daemon.waitForFinished();
    }
}

void TstVsftpd::schrijfSet(const TSetOpties& opties)
{
    SchrijfTestSet(m_omg->appData(), QStringLiteral("Nacht"), {QStringLiteral("D:\\Werk")}, opties);
}

QStringList TstVsftpd::logRegels() const
{
    QFile f(m_log);
    if (!f.open(QIODevice::ReadOnly))
        return {};
    return QString::fromUtf8(f.readAll()).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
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
    for (const QString& regel : log) {
        if (!regel.contains(QLatin1String("] OK UPLOAD: ")))
            continue;
        QString pad = regel.section(QLatin1Char('"'), 3, 3);
        // Each copy goes up under a temporary name and is renamed into place.
        const qsizetype schuine = pad.lastIndexOf(QLatin1Char('/')) + 1;
        QString voor;
        if (Platform::SoortTijdelijk(pad.mid(schuine), &voor) == Platform::TijdelijkeSoort::Tijdelijk)
            pad = pad.left(schuine) + voor;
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

    // Full runs remove the old store, dot files at every depth included, and make it again.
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
    bool gestart = false;
    for (int poging = 0; poging < 3 && !gestart; ++poging)
        gestart = startDaemon(pem);
    QVERIFY2(gestart, "vsftpd met TLS kwam niet op gang");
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
