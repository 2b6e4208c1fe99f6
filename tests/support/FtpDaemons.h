#pragma once

#include "TestBestanden.h"

#include "common/TInstellingen.h"
#include "platform/Bestanden.h"

#include <QDeadlineTimer>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QMap>
#include <QProcess>
#include <QRegularExpression>
#include <QSet>
#include <QTcpServer>
#include <QTcpSocket>
#include <QUrl>
#include <QtTest>

#include <csignal>
#include <functional>
#include <sys/stat.h>
#include <unistd.h>

// Debian's FTP daemons, started by a test as processes of its own on a port of their own on
// 127.0.0.1, each with the configuration its package ships plus only what the test needs. vsftpd
// is installed; ProFTPD and Pure-FTPd cannot be beside it (all three provide ftp-server), so
// tools/kvq.sh unpacks them into kFtpdMap, one folder per package. They log in through the system's
// accounts: starting them and making a login needs root.

inline const QString kFtpdMap = QStringLiteral("/var/cache/kvq-test-ftpd");

// Runs programma with invoer on its standard input; its exit code, -1 when it did not end normally.
inline int Voer(const QString& programma, const QStringList& args, const QByteArray& invoer = {})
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
inline QStringList Mappen(const QString& map)
{
    QStringList lijst;
    QDirIterator it(map, QDir::Dirs | QDir::Hidden | QDir::NoDotAndDotDot, QDirIterator::Subdirectories);
    while (it.hasNext())
        lijst << QDir(map).relativeFilePath(it.next());
    lijst.sort();
    return lijst;
}

// The files whose archive on the server does not hold exactly the content of the file of that name
// below bron.
inline QStringList Afwijkend(const QString& server, const QString& bron, const QStringList& namen)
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

// A system account for the daemons to log in with, its home a folder of the test; removed with
// this object.
class TijdelijkeLogin
{
public:
    static inline const QString kWachtwoord = QStringLiteral("geheim7");

    TijdelijkeLogin() = default;
    TijdelijkeLogin(const TijdelijkeLogin&) = delete;
    TijdelijkeLogin& operator=(const TijdelijkeLogin&) = delete;
    ~TijdelijkeLogin()
    {
        if (m_gemaakt)
            Voer(QStringLiteral("userdel"), {m_naam});
    }

    // The login with home as its home, which it owns (made when missing). Empty when that worked,
    // else why not.
    QString maak(const QString& home)
    {
        if (!QDir().mkpath(home))
            return QStringLiteral("geen map ") + home;
        // The daemon works in the home as the login: every folder above it must let others through.
        for (QDir boven(home); boven.cdUp();) {
            struct stat st
            {
            };
            if (::stat(QFile::encodeName(boven.path()).constData(), &st) != 0 || !(st.st_mode & S_IXOTH))
                return boven.path() + QStringLiteral(" is voor een login dicht");
            if (boven.isRoot())
                break;
        }
        m_naam = QStringLiteral("kvq%1").arg(::getpid());
        m_home = home;
        if (Voer(QStringLiteral("useradd"), {QStringLiteral("-M"), QStringLiteral("-d"), home,
                                             QStringLiteral("-s"), QStringLiteral("/bin/sh"), m_naam}) != 0)
            return QStringLiteral("useradd faalt");
        m_gemaakt = true;
        if (Voer(QStringLiteral("chpasswd"), {},
                 (m_naam + QLatin1Char(':') + kWachtwoord + QLatin1Char('\n')).toUtf8()) != 0)
            return QStringLiteral("chpasswd faalt");
        return geefHome() ? QString() : QStringLiteral("chown faalt");
    }

    // Gives the home and all below it to the login, as after a file system was laid over it.
    bool geefHome() const
    {
        return Voer(QStringLiteral("chown"), {QStringLiteral("-R"), m_naam + QLatin1Char(':'), m_home}) == 0;
    }

    QString naam() const { return m_naam; }

private:
    QString m_naam;
    QString m_home;
    bool m_gemaakt = false;
};

enum class FtpDaemonSoort
{
    Vsftpd,
    ProFtpd,
    PureFtpd
};

// What a test asks of a daemon beyond its shipped configuration.
struct FtpDaemonWens
{
    int stilSeconden = 0; // a session idle this long is closed; 0: as shipped
    int uploadKBps = 0;   // uploads no faster; 0: as shipped
    QString tls;          // vsftpd: certificate and key (one PEM file) to offer TLS with
};

// The pids of every process below wortel, read from /proc.
inline QSet<pid_t> Nazaten(pid_t wortel)
{
    QMap<pid_t, QList<pid_t>> kinderen;
    for (const QString& naam : QDir(QStringLiteral("/proc")).entryList(QDir::Dirs)) {
        bool getal = false;
        const pid_t pid = naam.toInt(&getal);
        QFile stat(QStringLiteral("/proc/") + naam + QStringLiteral("/stat"));
        if (!getal || !stat.open(QIODevice::ReadOnly))
            continue;
        // "pid (comm) state ppid ...": the name may hold spaces and parentheses.
        const QByteArray regel = stat.readAll();
        const QList<QByteArray> velden = regel.mid(regel.lastIndexOf(')') + 2).split(' ');
        if (velden.size() > 1)
            kinderen[static_cast<pid_t>(velden.at(1).toInt())].append(pid);
    }
    QSet<pid_t> nazaten;
    QList<pid_t> open{wortel};
    while (!open.isEmpty()) {
        for (const pid_t kind : kinderen.value(open.takeLast())) {
            if (!nazaten.contains(kind)) {
                nazaten.insert(kind);
                open.append(kind);
            }
        }
    }
    return nazaten;
}

class FtpDaemon
{
public:
    FtpDaemon(FtpDaemonSoort soort, const QString& map) : m_soort(soort), m_map(map) {}
    ~FtpDaemon() { stop(); }
    FtpDaemon(const FtpDaemon&) = delete;
    FtpDaemon& operator=(const FtpDaemon&) = delete;

    static QString Naam(FtpDaemonSoort soort)
    {
        switch (soort) {
        case FtpDaemonSoort::Vsftpd:
            return QStringLiteral("vsftpd");
        case FtpDaemonSoort::ProFtpd:
            return QStringLiteral("ProFTPD");
        case FtpDaemonSoort::PureFtpd:
            return QStringLiteral("Pure-FTPd");
        }
        return {};
    }

    // What of the daemon's package is not there; empty when nothing is missing.
    static QString Ontbreekt(FtpDaemonSoort soort)
    {
        QStringList nodig;
        switch (soort) {
        case FtpDaemonSoort::Vsftpd:
            nodig = {kVsftpd, QStringLiteral("/etc/vsftpd.conf")};
            break;
        case FtpDaemonSoort::ProFtpd:
            nodig = {ProFtpd() + QStringLiteral("/usr/sbin/proftpd"),
                     ProFtpd() + kProFtpdSjablonen + QStringLiteral("proftpd.conf")};
            break;
        case FtpDaemonSoort::PureFtpd:
            nodig = {kFtpdMap + QStringLiteral("/pure-ftpd/usr/sbin/pure-ftpd"),
                     PureFtpdGemeen() + QStringLiteral("/etc/pure-ftpd/conf")};
            break;
        }
        for (const QString& pad : nodig) {
            if (!QFileInfo::exists(pad))
                return pad;
        }
        return {};
    }

    // Started on a free port, greeting; FTPAdres of the test's settings points at it. The free port
    // is found before the daemon binds it, so another process may take it meanwhile: a few tries.
    bool start(const FtpDaemonWens& wens = {})
    {
        for (int poging = 0; poging < 3; ++poging) {
            if (probeer(wens))
                return true;
        }
        return false;
    }

    void stop()
    {
        if (m_proces.state() == QProcess::NotRunning)
            return;
        ::kill(static_cast<pid_t>(m_proces.processId()), SIGTERM);
        if (!m_proces.waitForFinished(10000)) {
            m_proces.kill();
            m_proces.waitForFinished();
        }
    }

    // Kills the daemon and each of its sessions at once, as a crash or a power cut would. Each is
    // stopped first, so none starts another or loses its parent before it is found.
    void doodAlles()
    {
        const pid_t wortel = static_cast<pid_t>(m_proces.processId());
        if (wortel <= 0)
            return;
        QSet<pid_t> gestopt{wortel};
        ::kill(wortel, SIGSTOP);
        for (bool nieuw = true; nieuw;) {
            nieuw = false;
            for (const pid_t pid : Nazaten(wortel)) {
                if (!gestopt.contains(pid)) {
                    ::kill(pid, SIGSTOP);
                    gestopt.insert(pid);
                    nieuw = true;
                }
            }
        }
        for (const pid_t pid : gestopt)
            ::kill(pid, SIGKILL);
        m_proces.waitForFinished();
    }

    // Why the last start failed.
    QString fout() const { return m_fout; }

    // The lines of the daemon's log of commands and transfers (ProFTPD's system log in the same).
    QStringList logRegels() const
    {
        QFile f(m_log);
        if (!f.open(QIODevice::ReadOnly))
            return {};
        return QString::fromUtf8(f.readAll()).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    }

    // The server paths of the uploads the lines report as done, a temporary name as the name it was
    // uploaded for. Pure-FTPd reports each upload as done, also one the disk had no room for.
    QStringList uploads(const QStringList& regels) const
    {
        QStringList paden;
        for (const QString& regel : regels) {
            QString pad;
            switch (m_soort) {
            case FtpDaemonSoort::Vsftpd:
                if (regel.contains(QLatin1String("] OK UPLOAD: ")))
                    pad = regel.section(QLatin1Char('"'), 3, 3);
                break;
            case FtpDaemonSoort::ProFtpd:
                if (regel.startsWith(QLatin1String("STOR 226 ")))
                    pad = regel.mid(9);
                break;
            case FtpDaemonSoort::PureFtpd: {
                // Common log format: ... "PUT /path" 200 bytes, the path percent-encoded.
                const qsizetype begin = regel.indexOf(QLatin1String("\"PUT /"));
                if (begin >= 0)
                    pad = QUrl::fromPercentEncoding(
                        regel.mid(begin + 5, regel.lastIndexOf(QLatin1Char('"')) - begin - 5).toUtf8());
                break;
            }
            }
            if (pad.isEmpty())
                continue;
            const qsizetype schuine = pad.lastIndexOf(QLatin1Char('/')) + 1;
            QString voor;
            if (Platform::SoortTijdelijk(pad.mid(schuine), &voor) == Platform::TijdelijkeSoort::Tijdelijk)
                pad = pad.left(schuine) + voor;
            paden << pad;
        }
        return paden;
    }

    // How many logins the lines report; Pure-FTPd logs none (-1).
    int aanmeldingen(const QStringList& regels) const
    {
        switch (m_soort) {
        case FtpDaemonSoort::Vsftpd:
            return static_cast<int>(regels.filter(QStringLiteral("] OK LOGIN: ")).size());
        case FtpDaemonSoort::ProFtpd:
            return static_cast<int>(regels.filter(QRegularExpression(QStringLiteral("^PASS 230 "))).size());
        case FtpDaemonSoort::PureFtpd:
            break;
        }
        return -1;
    }

    // Whether the lines report a session the daemon closed for being idle.
    bool stilGesloten(const QStringList& regels) const
    {
        switch (m_soort) {
        case FtpDaemonSoort::Vsftpd:
            return !regels.filter(QStringLiteral("\"421 Timeout.\"")).isEmpty();
        case FtpDaemonSoort::ProFtpd:
            return !regels.filter(QStringLiteral("Client session idle timeout, disconnected")).isEmpty();
        case FtpDaemonSoort::PureFtpd:
            break;
        }
        return false;
    }

private:
    static inline const QString kVsftpd = QStringLiteral("/usr/sbin/vsftpd");
    static inline const QString kProFtpdSjablonen = QStringLiteral("/usr/share/proftpd/templates/");

    static QString ProFtpd() { return kFtpdMap + QStringLiteral("/proftpd-core"); }
    static QString PureFtpdGemeen() { return kFtpdMap + QStringLiteral("/pure-ftpd-common"); }

    static QByteArray Pad(const QString& pad) { return QFile::encodeName(pad); }

    // The shipped configuration with only what the test needs: standalone on 127.0.0.1, writing
    // allowed, the program's active data connections from any port rather than from port 20, which
    // daemons running side by side would share, every command and transfer in a log of its own; with tls, TLS
    // switched on with that certificate and everything else of it as shipped (logins and data only over TLS,
    // data connections on the control connection's session), but for the ciphers: the daemon's built-in list
    // shares none with Debian's OpenSSL 3, so no handshake would succeed.
    QByteArray vsftpdConfiguratie(const FtpDaemonWens& wens) const
    {
        QFile geleverd(QStringLiteral("/etc/vsftpd.conf"));
        if (!geleverd.open(QIODevice::ReadOnly))
            return {};
        const QList<QByteArray> eigen{
            "listen",          "listen_ipv6",          "listen_address", "listen_port",
            "write_enable",    "connect_from_port_20", "xferlog_enable", "xferlog_std_format",
            "vsftpd_log_file", "log_ftp_protocol",     "background",     "idle_session_timeout",
            "local_max_rate",  "ssl_enable",           "rsa_cert_file",  "rsa_private_key_file"};
        QByteArray tekst;
        for (const QByteArray& regel : geleverd.readAll().split('\n')) {
            if (!eigen.contains(regel.trimmed().split('=').value(0)))
                tekst += regel + '\n';
        }
        tekst += "listen=YES\nlisten_ipv6=NO\nlisten_address=127.0.0.1\nlisten_port=" +
                 QByteArray::number(m_poort) +
                 "\nwrite_enable=YES\nconnect_from_port_20=NO\nxferlog_enable=YES\nxferlog_std_format=NO\n"
                 "vsftpd_log_file=" +
                 Pad(m_log) + "\nlog_ftp_protocol=YES\nbackground=NO\n";
        if (wens.stilSeconden > 0)
            tekst += "idle_session_timeout=" + QByteArray::number(wens.stilSeconden) + '\n';
        if (wens.uploadKBps > 0)
            tekst += "local_max_rate=" + QByteArray::number(wens.uploadKBps * 1024) + '\n';
        if (!wens.tls.isEmpty())
            tekst += "ssl_enable=YES\nrsa_cert_file=" + Pad(wens.tls) +
                     "\nrsa_private_key_file=" + Pad(wens.tls) + "\nssl_ciphers=HIGH\n";
        return tekst;
    }

    // The package's configuration as its scripts would lay it in /etc/proftpd: the template of
    // proftpd.conf with the template of each file it includes from there (modules.conf, whose
    // ModulePath now points into the unpacked package). Besides what vsftpd gets: the daemon's
    // own files in the test's folder, and an account to run as, as the one the package's scripts
    // make is not there. In the foreground it writes its system log to its standard error.
    QByteArray proftpdConfiguratie(const FtpDaemonWens& wens) const
    {
        const QString pakket = ProFtpd();
        QSet<QByteArray> eigen{"port",        "defaultaddress", "socketbindtight", "user",
                               "group",       "pidfile",        "scoreboardfile",  "delaytable",
                               "controlslog", "controlssocket", "systemlog",       "transferlog",
                               "extendedlog", "logformat",      "transferrate"};
        if (wens.stilSeconden > 0)
            eigen.insert("timeoutidle");
        QByteArray tekst;
        const std::function<bool(const QString&)> neem = [&](const QString& bestand) {
            QFile f(bestand);
            if (!f.open(QIODevice::ReadOnly))
                return false;
            for (QByteArray regel : f.readAll().split('\n')) {
                const QList<QByteArray> woorden = regel.simplified().split(' ');
                const QByteArray sleutel = woorden.value(0).toLower();
                if (sleutel == "include" && woorden.value(1).startsWith("/etc/proftpd/")) {
                    const QString naam = QString::fromUtf8(woorden.value(1).mid(13));
                    if (QFileInfo::exists(pakket + kProFtpdSjablonen + naam)) {
                        if (!neem(pakket + kProFtpdSjablonen + naam))
                            return false;
                        continue;
                    }
                    regel = "Include " + Pad(pakket + QStringLiteral("/etc/proftpd/") + naam);
                } else if (sleutel == "modulepath") {
                    regel = "ModulePath " + Pad(pakket + QStringLiteral("/usr/lib/proftpd"));
                } else if (eigen.contains(sleutel)) {
                    continue;
                }
                tekst += regel + '\n';
            }
            return true;
        };
        if (!neem(pakket + kProFtpdSjablonen + QStringLiteral("proftpd.conf")))
            return {};
        const QByteArray map = Pad(m_map);
        tekst += "Port " + QByteArray::number(m_poort) +
                 "\nDefaultAddress 127.0.0.1\nSocketBindTight on\nUser nobody\nGroup nogroup\n"
                 "PidFile " +
                 map + "/proftpd.pid\nScoreboardFile " + map + "/proftpd.scoreboard\nDelayTable " + map +
                 "/proftpd.delay\n<IfModule mod_ctrls.c>\nControlsLog " + map +
                 "/proftpd-controls.log\nControlsSocket " + map + "/proftpd.sock\n</IfModule>\nTransferLog " +
                 map + "/proftpd.xferlog\nLogFormat kvq \"%m %s %f\"\nExtendedLog " + Pad(m_log) +
                 " ALL kvq\n";
        if (wens.stilSeconden > 0)
            tekst += "TimeoutIdle " + QByteArray::number(wens.stilSeconden) + '\n';
        if (wens.uploadKBps > 0)
            tekst += "TransferRate STOR " + QByteArray::number(wens.uploadKBps) + '\n';
        return tekst;
    }

    // Debian runs Pure-FTPd through pure-ftpd-wrapper, which turns the package's folder of
    // settings (a file per setting in conf/, the ways of logging in linked from auth/) into
    // options. The same for the settings the package ships; one the test does not know makes the
    // start fail, so a package that ships another is noticed. Besides what vsftpd gets: the pid
    // file in the test's folder. The transfer log keeps its shipped format. Active data
    // connections still come from port 20: Pure-FTPd has no setting for that.
    QStringList pureFtpdOpties(const FtpDaemonWens& wens)
    {
        const QString conf = PureFtpdGemeen() + QStringLiteral("/etc/pure-ftpd/conf/");
        const auto waarde = [&conf](const QString& naam) {
            QFile f(conf + naam);
            return f.open(QIODevice::ReadOnly) ? QString::fromUtf8(f.readAll()).trimmed() : QString();
        };
        const auto ja = [](const QString& w) {
            return QStringList{QStringLiteral("yes"), QStringLiteral("1"), QStringLiteral("on")}.contains(
                w.toLower());
        };
        const QMap<QString, QString> wijzen{{QStringLiteral("PAMAuthentication"), QStringLiteral("pam")},
                                            {QStringLiteral("UnixAuthentication"), QStringLiteral("unix")}};
        const QMap<QString, QString> schakelaars{{QStringLiteral("NoAnonymous"), QStringLiteral("-E")}};
        const QMap<QString, QString> metWaarde{{QStringLiteral("MinUID"), QStringLiteral("-u")},
                                               {QStringLiteral("TLSCipherSuite"), QStringLiteral("-J")}};
        QStringList opties;
        const QDir auth(PureFtpdGemeen() + QStringLiteral("/etc/pure-ftpd/auth"));
        for (const QFileInfo& link : auth.entryInfoList(QDir::Files | QDir::System, QDir::Name)) {
            const QString naam = QFileInfo(link.symLinkTarget()).fileName();
            if (!wijzen.contains(naam)) {
                m_fout = QStringLiteral("onbekende aanmeldwijze ") + link.filePath();
                return {};
            }
            if (ja(waarde(naam)))
                opties << QStringLiteral("-l") << wijzen.value(naam);
        }
        for (const QString& naam : QDir(conf).entryList(QDir::Files)) {
            if (naam == QLatin1String("AltLog")) {
                // "format:file"
                opties << QStringLiteral("-O")
                       << waarde(naam).section(QLatin1Char(':'), 0, 0) + QLatin1Char(':') + m_log;
            } else if (schakelaars.contains(naam)) {
                if (ja(waarde(naam)))
                    opties << schakelaars.value(naam);
            } else if (metWaarde.contains(naam)) {
                opties << metWaarde.value(naam) << waarde(naam);
            } else if (!wijzen.contains(naam) && naam != QLatin1String("PureDB") &&
                       naam != QLatin1String("FSCharset")) {
                // The wrapper passes FSCharset to nothing, PureDB only when auth/ links it.
                m_fout = QStringLiteral("onbekende instelling ") + conf + naam;
                return {};
            }
        }
        opties << QStringLiteral("-S") << QStringLiteral("127.0.0.1,%1").arg(m_poort) << QStringLiteral("-g")
               << m_map + QStringLiteral("/pure-ftpd.pid");
        if (wens.uploadKBps > 0)
            opties << QStringLiteral("-T") << QString::number(wens.uploadKBps);
        return opties;
    }

    bool probeer(const FtpDaemonWens& wens)
    {
        m_fout = QStringLiteral("geen vrije poort");
        {
            QTcpServer vrij;
            if (!vrij.listen(QHostAddress::LocalHost, 0))
                return false;
            m_poort = vrij.serverPort();
        }
        const QString naam = Naam(m_soort).toLower();
        m_log = m_map + QLatin1Char('/') + naam + QStringLiteral(".log");
        QString programma;
        QStringList args;
        QByteArray conf;
        switch (m_soort) {
        case FtpDaemonSoort::Vsftpd:
            programma = kVsftpd;
            conf = vsftpdConfiguratie(wens);
            // The shipped configuration's empty folder for the sessions (the service makes it at start).
            QDir().mkpath(QStringLiteral("/var/run/vsftpd/empty"));
            break;
        case FtpDaemonSoort::ProFtpd:
            programma = ProFtpd() + QStringLiteral("/usr/sbin/proftpd");
            conf = proftpdConfiguratie(wens);
            args = QStringList{QStringLiteral("-n"), QStringLiteral("-c")};
            break;
        case FtpDaemonSoort::PureFtpd:
            programma = kFtpdMap + QStringLiteral("/pure-ftpd/usr/sbin/pure-ftpd");
            args = pureFtpdOpties(wens);
            if (args.isEmpty())
                return false;
            break;
        }
        if (!conf.isEmpty()) {
            const QString pad = m_map + QLatin1Char('/') + naam + QStringLiteral(".conf");
            QFile f(pad);
            if (!f.open(QIODevice::WriteOnly) || f.write(conf) != conf.size()) {
                m_fout = QStringLiteral("kan niet schrijven: ") + pad;
                return false;
            }
            args << pad;
        } else if (m_soort != FtpDaemonSoort::PureFtpd) {
            m_fout = QStringLiteral("de geleverde configuratie is niet te lezen");
            return false;
        }
        stop();
        // ProFTPD in the foreground writes its system log there: into the log of its commands.
        const QString uitvoer = m_soort == FtpDaemonSoort::ProFtpd
                                    ? m_log
                                    : m_map + QLatin1Char('/') + naam + QStringLiteral(".uit");
        m_proces.setProcessChannelMode(QProcess::MergedChannels);
        m_proces.setStandardOutputFile(uitvoer, QIODevice::Append);
        m_proces.start(programma, args);
        // Ready once it greets.
        QDeadlineTimer grens(20000);
        while (m_proces.waitForStarted() && !grens.hasExpired() && m_proces.state() == QProcess::Running) {
            QTcpSocket proef;
            proef.connectToHost(QHostAddress::LocalHost, m_poort);
            if (proef.waitForConnected(1000) && proef.waitForReadyRead(5000) &&
                proef.readAll().startsWith("220")) {
                TInstellingen().SchrijfTekst(kSectieAlgemeen, QStringLiteral("FTPAdres"),
                                             QStringLiteral("127.0.0.1:%1").arg(m_poort));
                // The daemons speak plain FTP here; a new installation would demand TLS.
                TInstellingen().SchrijfTekst(kSectieAlgemeen, QStringLiteral("FTPVersleuteling"),
                                             QStringLiteral("Indien aangeboden"));
                return true;
            }
            QTest::qWait(50);
        }
        QFile uit(uitvoer);
        m_fout = Naam(m_soort) + QStringLiteral(" groette niet:\n") +
                 (uit.open(QIODevice::ReadOnly) ? QString::fromUtf8(uit.readAll().right(2000)) : QString());
        return false;
    }

    FtpDaemonSoort m_soort;
    QString m_map;
    QString m_log;
    QString m_fout;
    quint16 m_poort = 0;
    QProcess m_proces;
};
