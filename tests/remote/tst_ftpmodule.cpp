/*
 * Runs TFTPModule and the address parser LeesFTPAdres against local Python servers for FTP and
 * HTTP. Before each test or data row init builds a fresh environment with a mapped station D, a
 * home folder for the server and the login globals, and cleanup takes it down again. A test starts
 * the FTP server first, because its port is only known then, writes that port into the settings
 * and lets the module connect. Results are checked from both sides: what the module returns and
 * reports, and what ends up in the server's folder, the staging folder, the settings or the
 * server's output.
 */
#include "PythonServer.h"
#include "TestOmgeving.h"
#include "common/KVQVars.h"
#include "remote/FTPAdres.h"
#include "remote/TFTPModule.h"

#include <QTcpServer>
#include <QtTest>

namespace {

const QString kGeenAdres = QStringLiteral(
    "Kan momenteel geen verbinding maken met de FTP server. Het adres kan niet bepaald worden.");
const QString kMelding = QStringLiteral("Kan momenteel geen verbinding maken met de FTP server. Melding: ");
const QString kLogin = QStringLiteral("klant é 1");

// A file that cannot be opened yields a text of its own, so a comparison tells a missing file from
// an empty one.
QByteArray lees(const QString& pad)
{
    QFile f(pad);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<ontbreekt>");
}

// The QFile goes out of scope on return, which closes it and hands over the bytes before the
// module or the server reads them. A failing QVERIFY marks the test as failed but leaves only this
// helper, not the caller.
void schrijf(const QString& pad, const QByteArray& inhoud)
{
    QFile f(pad);
    QVERIFY(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    f.write(inhoud);
}

// A port on which nobody listens.
quint16 dichtePoort()
{
    QTcpServer s;
    // Port 0 lets the system pick a free port. The listener closes when s is destroyed on return,
    // so a later connection to that number is refused as long as nothing else takes it.
    s.listen(QHostAddress::LocalHost, 0);
    return s.serverPort();
}

} // namespace

class TstFTPModule : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();
    void adres_data();
    void adres();
    void verbinden_data();
    void verbinden();
    void bewerkingen_data();
    void bewerkingen();
    void mdtmZonder213();
    void verbindingWeg();

private:
    bool startFtp(const QStringList& extra = {});
    void zetAdressen(QString& tekst) const;
    bool naarKlantMap(TFTPModule& m);

    std::unique_ptr<TestOmgeving> m_omgeving;
    std::unique_ptr<PythonServer> m_ftp;
    std::unique_ptr<PythonServer> m_http;
    // m_home is the server's root and m_klant the folder below it in which the tests work. m_temp
    // is the staging folder and m_web the root of the lookup server.
    QString m_home, m_klant, m_temp, m_web;
    quint16 m_oud = 0, m_oud2 = 0;
};

void TstFTPModule::init()
{
    m_omgeving = std::make_unique<TestOmgeving>();
    const QString d = m_omgeving->koppelStation(QLatin1Char('D'));
    m_temp = d + QStringLiteral("/KVQTmp/");
    QVERIFY(QDir().mkpath(m_temp));
    // TempPad and m_temp are the same folder written in two ways: the module gets the path on
    // station D, the test opens the files under the real path.
    TempPad = QStringLiteral("D:\\KVQTmp\\");
    m_home = m_omgeving->pad() + QStringLiteral("/home");
    m_klant = m_home + QStringLiteral("/Backup_Klanten/") + kLogin;
    QVERIFY(QDir().mkpath(m_klant));
    m_web = m_omgeving->pad() + QStringLiteral("/web");
    QVERIFY(QDir().mkpath(m_web));
    FTPLoginNaam = kLogin;
    FTPLoginWachtwoord = QStringLiteral("ge heim~");
    m_oud = dichtePoort();
    m_oud2 = m_oud + 1 == 0 ? 1 : dichtePoort();
}

void TstFTPModule::cleanup()
{
    // The servers work in folders of the environment, so they stop before it goes.
    m_ftp.reset();
    m_http.reset();
    m_omgeving.reset();
    ResetGedeeldeStaat();
}

// The password is given here as a literal, so a row that puts a wrong one in FTPLoginWachtwoord
// changes the client's side only.
bool TstFTPModule::startFtp(const QStringList& extra)
{
    m_ftp = std::make_unique<PythonServer>();
    return StartFtpServer(*m_ftp, m_home, kLogin, QStringLiteral("ge heim~"), extra);
}

// Needs a running FTP server, since GOED takes its port.
void TstFTPModule::zetAdressen(QString& tekst) const
{
    tekst.replace(QLatin1String("GOED"), QStringLiteral("127.0.0.1:%1").arg(m_ftp->poort()));
    tekst.replace(QLatin1String("OUD2"), QStringLiteral("127.0.0.1:%1").arg(m_oud2));
    tekst.replace(QLatin1String("OUD"), QStringLiteral("127.0.0.1:%1").arg(m_oud));
}

// The module's calls in the tests take bare names, which count from the current folder on the
// server, so this has to succeed before files are compared under m_klant. The second change is not
// tried when the first fails.
bool TstFTPModule::naarKlantMap(TFTPModule& m)
{
    return m.FTPClient.WijzigMap(QStringLiteral("Backup_Klanten")) && m.FTPClient.WijzigMap(FTPLoginNaam);
}

void TstFTPModule::adres_data()
{
    QTest::addColumn<QString>("adres");
    QTest::addColumn<bool>("geldig");
    QTest::addColumn<QString>("host");
    QTest::addColumn<int>("poort");
    QTest::newRow("naam") << QStringLiteral("ftp.kvq-halvik.nl") << true
                          << QStringLiteral("ftp.kvq-halvik.nl") << 21;
    QTest::newRow("ip met poort") << QStringLiteral("10.1.2.3:2121") << true << QStringLiteral("10.1.2.3")
                                  << 2121;
    QTest::newRow("253 tekens") << QString(QStringLiteral("a.").repeated(126) + QLatin1Char('b')) << true
                                << QString(QStringLiteral("a.").repeated(126) + QLatin1Char('b')) << 21;
    QTest::newRow("254 tekens") << QString(QStringLiteral("a.").repeated(127)) + QStringLiteral("bc") << false
                                << QString() << 0;
    QTest::newRow("leeg") << QString() << false << QString() << 0;
    QTest::newRow("pad") << QStringLiteral("host/pad") << false << QString() << 0;
    QTest::newRow("gebruiker") << QStringLiteral("x@host") << false << QString() << 0;
    QTest::newRow("spatie") << QStringLiteral("host naam") << false << QString() << 0;
    // Refused here, while verbinden expects a lookup page that ends in a line break to work, so
    // the white space has to go before the parser sees the text.
    QTest::newRow("regeleinde") << QStringLiteral("host\n") << false << QString() << 0;
    QTest::newRow("html") << QStringLiteral("<html>1.2.3.4</html>") << false << QString() << 0;
    QTest::newRow("poort 0") << QStringLiteral("host:0") << false << QString() << 0;
    // One above the largest quint16. Cut to 16 bits it would become 0.
    QTest::newRow("poort te groot") << QStringLiteral("host:65536") << false << QString() << 0;
    QTest::newRow("streepje voorop") << QStringLiteral("-host") << false << QString() << 0;
}

void TstFTPModule::adres()
{
    QFETCH(QString, adres);
    QFETCH(bool, geldig);
    QString host;
    quint16 poort = 0;
    QCOMPARE(LeesFTPAdres(adres, host, poort), geldig);
    if (geldig) {
        QTEST(host, "host");
        QTEST(static_cast<int>(poort), "poort");
    }
}

// Qt Test builds the table before init runs, so no port is known yet. GOED, OUD and OUD2 hold the
// place of the addresses until verbinden fills them in; OUDP and OUD2P stand for the bare port
// numbers in the messages.
void TstFTPModule::verbinden_data()
{
    QTest::addColumn<QString>("instelling"); // "FTPAdres" before
    QTest::addColumn<QString>("pagina");     // body of IPHelper.html; "-" = no page, "~" = no lookup server
    QTest::addColumn<QString>("wachtwoord");
    QTest::addColumn<bool>("verbonden");
    QTest::addColumn<QString>("instellingNa");
    QTest::addColumn<QString>("melding"); // start of Foutmelding
    QTest::addColumn<int>("pogingen");    // connections that reached the server

    const QString ok = QStringLiteral("ge heim~");
    QTest::newRow("adres uit instelling") << "GOED"
                                          << "~" << ok << true << "GOED"
                                          << "" << 1;
    // With an empty setting the looked-up address is used but the setting stays empty, unlike the
    // next row, where it replaces an outdated one.
    QTest::newRow("adres uit opzoeking, niet bewaard") << ""
                                                       << "GOED\r\n"
                                                       << ok << true << ""
                                                       << "" << 1;
    // One connection only: the try at the outdated address ends at a closed port and never reaches
    // the server.
    QTest::newRow("verouderd, opzoeking kent nieuw") << "OUD"
                                                     << " GOED\n"
                                                     << ok << true << "GOED"
                                                     << "" << 1;
    QTest::newRow("verouderd, opzoeking gelijk")
        << "OUD"
        << "OUD" << ok << false << "OUD"
        << kMelding + QStringLiteral("de server 127.0.0.1:OUDP is niet bereikbaar (foutcode 7)") << 0;
    // The message names the address from the lookup, and the setting keeps its old value because
    // the new address did not connect either.
    QTest::newRow("verouderd, opzoeking ook verouderd")
        << "OUD"
        << "OUD2" << ok << false << "OUD"
        << kMelding + QStringLiteral("de server 127.0.0.1:OUD2P is niet bereikbaar (foutcode 7)") << 0;
    // The slash makes the answer invalid as an address, so the server is not contacted although
    // host and port in it are right.
    QTest::newRow("verouderd, opzoeking onbruikbaar") << "OUD"
                                                      << "GOED/x" << ok << false << "OUD" << kMelding << 0;
    QTest::newRow("verouderd, geen opzoeking") << "OUD"
                                               << "~" << ok << false << "OUD" << kMelding << 0;
    // The server answers, so the address is not at fault: one connection, and no second try at the
    // same address that the lookup gives.
    QTest::newRow("fout wachtwoord") << "GOED"
                                     << "GOED"
                                     << "verkeerd~7" << false << "GOED"
                                     << kMelding + QStringLiteral(
                                                       "inloggen geweigerd, de login naam of het wachtwoord "
                                                       "is onjuist (foutcode 67, antwoord van de server 530)")
                                     << 1;
    QTest::newRow("geen adres, opzoeking onbereikbaar")
        << ""
        << "~onbereikbaar" << ok << false << "" << kGeenAdres << 0;
    QTest::newRow("geen adres, geen pagina") << ""
                                             << "-" << ok << false << "" << kGeenAdres << 0;
    QTest::newRow("geen adres, geen opzoeking") << ""
                                                << "~" << ok << false << "" << kGeenAdres << 0;
}

void TstFTPModule::verbinden()
{
    QFETCH(QString, instelling);
    QFETCH(QString, pagina);
    QFETCH(QString, wachtwoord);
    QFETCH(bool, verbonden);
    QFETCH(QString, instellingNa);
    QFETCH(QString, melding);
    QFETCH(int, pogingen);

    QVERIFY(startFtp());
    zetAdressen(instelling);
    zetAdressen(pagina);
    zetAdressen(instellingNa);
    melding.replace(QLatin1String("OUD2P"), QString::number(m_oud2));
    melding.replace(QLatin1String("OUDP"), QString::number(m_oud));

    TInstellingen ini;
    ini.SchrijfTekst(kSectieAlgemeen, kSleutelFTPAdres, instelling);
    if (pagina == QLatin1String("~onbereikbaar")) {
        ini.SchrijfTekst(kSectieAlgemeen, kSleutelIPHelper, QStringLiteral("127.0.0.1:%1").arg(m_oud));
    } else if (pagina != QLatin1String("~")) {
        if (pagina != QLatin1String("-"))
            schrijf(m_web + QStringLiteral("/IPHelper.html"), pagina.toUtf8());
        m_http = std::make_unique<PythonServer>();
        QVERIFY(StartHttpServer(*m_http, m_web));
        ini.SchrijfTekst(kSectieAlgemeen, kSleutelIPHelper,
                         QStringLiteral("http://127.0.0.1:%1/").arg(m_http->poort()));
    }
    FTPLoginWachtwoord = wachtwoord;

    TFTPModule m;
    m.ZetAntwoordTijd(5);
    QCOMPARE(m.MaakFTPVerbinding(), verbonden);
    QCOMPARE(m.FTPClient.Verbonden(), verbonden);
    if (melding.isEmpty())
        QCOMPARE(m.Foutmelding, QString());
    else
        QVERIFY2(m.Foutmelding.startsWith(melding), qPrintable(m.Foutmelding));
    // No row may use an empty password, since every text contains the empty string and this check
    // would then fail.
    QVERIFY(!m.Foutmelding.contains(wachtwoord));
    // The question mark keeps an absent key apart from one that holds an empty text, which some
    // rows expect.
    QCOMPARE(ini.LeesTekst(kSectieAlgemeen, kSleutelFTPAdres, QStringLiteral("?")), instellingNa);
    if (verbonden)
        QVERIFY(naarKlantMap(m));
    m.VerbreekFTPVerbinding();

    // What reached the server, closed by one more login of our own.
    Platform::FtpClient laatste;
    QVERIFY(laatste.Verbind(QStringLiteral("127.0.0.1"), m_ftp->poort(), kLogin, QStringLiteral("ge heim~")));
    // The own log-in is the end mark: reading up to it shows all earlier connections without
    // waiting for a time-out. With verbonden the module's LOGIN comes first, so two are awaited;
    // the lines VERBINDING, LOGIN, VERBINDING, LOGIN give aantal 2, which is pogingen 1 plus the
    // own one. A refused password adds a VERBINDING but is expected to give no LOGIN.
    int logins = verbonden ? 2 : 1;
    int aantal = 0;
    QString regel;
    while (logins > 0 && m_ftp->leesRegel(regel)) {
        if (regel == QLatin1String("VERBINDING"))
            ++aantal;
        else if (regel.startsWith(QLatin1String("LOGIN")))
            --logins;
    }
    QCOMPARE(aantal, pogingen + 1);
}

void TstFTPModule::bewerkingen_data()
{
    QTest::addColumn<bool>("passief");
    QTest::newRow("actief") << false;
    // "FTPPassief=1": an office behind NAT that cannot take active data connections.
    QTest::newRow("passief") << true;
}

void TstFTPModule::bewerkingen()
{
    QFETCH(bool, passief);
    const QString log = m_omgeving->pad() + QStringLiteral("/commandos.log");
    QVERIFY(startFtp({QStringLiteral("--commandolog"), log}));
    TInstellingen().SchrijfTekst(kSectieAlgemeen, kSleutelFTPAdres,
                                 QStringLiteral("127.0.0.1:%1").arg(m_ftp->poort()));
    if (passief)
        TInstellingen().SchrijfTekst(kSectieAlgemeen, QStringLiteral("FTPPassief"), QStringLiteral("1"));
    TFTPModule m;
    m.ZetAntwoordTijd(5);
    m.VerbreekFTPVerbinding(); // without a connection: nothing happens
    QVERIFY2(m.MaakFTPVerbinding(), qPrintable(m.Foutmelding));
    QVERIFY(naarKlantMap(m));

    // Only a folder of exactly that name counts.
    schrijf(m_klant + QStringLiteral("/BackUpData"), "bestand");
    // Differs from the file above in case only, so the server's folder has to be on a
    // case-sensitive file system.
    QVERIFY(QDir().mkpath(m_klant + QStringLiteral("/backupdata")));
    QVERIFY(!m.FTPDirExists(QStringLiteral("BackUpData")));
    QVERIFY(m.FTPDirExists(QStringLiteral("backupdata")));
    // Deleting the file frees the name for the folder. The repeated calls show that deleting what
    // is absent and creating what exists both count as failures.
    QVERIFY(m.FTPDelFile(QStringLiteral("BackUpData")));
    QVERIFY(!m.FTPDelFile(QStringLiteral("BackUpData")));
    QVERIFY(m.FTPCreateDir(QStringLiteral("BackUpData")));
    QVERIFY(!m.FTPCreateDir(QStringLiteral("BackUpData")));
    QVERIFY(m.FTPDirExists(QStringLiteral("BackUpData")));

    const QString naam = QStringLiteral("Index één €.KVQBckDat");
    schrijf(m_temp + naam, "nieuwe index");
    QVERIFY(m.FTPPutFile(naam));
    QVERIFY(!QFile::exists(m_temp + naam));
    QCOMPARE(lees(m_klant + QLatin1Char('/') + naam), QByteArray("nieuwe index"));
    QVERIFY(!m.FTPPutFile(naam)); // nothing staged

    // A failed upload (the name is a folder on the server) still removes the staged file.
    schrijf(m_temp + QStringLiteral("BackUpData"), "x");
    QVERIFY(!m.FTPPutFile(QStringLiteral("BackUpData")));
    QVERIFY(!QFile::exists(m_temp + QStringLiteral("BackUpData")));
    schrijf(m_temp + QStringLiteral("BackUpData"), "x");
    QVERIFY(!m.FTPDelPutFile(QStringLiteral("BackUpData")));
    QVERIFY(!QFile::exists(m_temp + QStringLiteral("BackUpData")));
    QVERIFY(QFileInfo(m_klant + QStringLiteral("/BackUpData")).isDir());

    // Delete first, then upload: the result is the staged file alone.
    schrijf(m_temp + naam, "kort");
    QVERIFY(m.FTPDelPutFile(naam));
    QVERIFY(!QFile::exists(m_temp + naam));
    QCOMPARE(lees(m_klant + QLatin1Char('/') + naam), QByteArray("kort"));
    schrijf(m_temp + QStringLiteral("nieuw"), "n");
    QVERIFY(m.FTPDelPutFile(QStringLiteral("nieuw"))); // nothing to delete first
    QCOMPARE(lees(m_klant + QStringLiteral("/nieuw")), QByteArray("n"));

    // A stale staged copy never survives a download, nor a failed one.
    schrijf(m_temp + naam, "oude kopie die langer is");
    QVERIFY(m.FTPGetFile(naam));
    QCOMPARE(lees(m_temp + naam), QByteArray("kort"));
    schrijf(m_temp + QStringLiteral("ontbreekt"), "oud");
    QVERIFY(!m.FTPGetFile(QStringLiteral("ontbreekt")));
    QVERIFY(!QFile::exists(m_temp + QStringLiteral("ontbreekt")));

    // Names that would leave the temporary folder are refused before anything is touched.
    schrijf(m_omgeving->pad() + QStringLiteral("/station_D/buiten"), "blijft");
    QVERIFY(!m.FTPPutFile(QStringLiteral("..\\buiten")));
    QVERIFY(!m.FTPGetFile(QStringLiteral("../buiten")));
    QCOMPARE(lees(m_omgeving->pad() + QStringLiteral("/station_D/buiten")), QByteArray("blijft"));

    m.VerbreekFTPVerbinding();
    m.VerbreekFTPVerbinding();
    QVERIFY(!m.FTPDirExists(QStringLiteral("BackUpData")));
    QVERIFY(!m.FTPDelFile(naam));
    // Every data connection in the mode asked for.
    const QStringList commandos = QString::fromUtf8(lees(log)).split(QLatin1Char('\n'));
    // PORT and EPRT belong to active mode, PASV and EPSV to passive mode. The wanted kind must
    // occur at least once, so an empty or absent log fails too.
    const qsizetype actief = commandos.filter(QRegularExpression(QStringLiteral("^(PORT|EPRT)"))).size();
    const qsizetype pasv = commandos.filter(QRegularExpression(QStringLiteral("^(PASV|EPSV)"))).size();
    QVERIFY2((passief ? pasv : actief) > 0 && (passief ? actief : pasv) == 0,
             qPrintable(commandos.join(u',')));
}

void TstFTPModule::mdtmZonder213()
{
    QVERIFY(startFtp({QStringLiteral("--zonder-mdtm")}));
    TInstellingen().SchrijfTekst(kSectieAlgemeen, kSleutelFTPAdres,
                                 QStringLiteral("127.0.0.1:%1").arg(m_ftp->poort()));
    schrijf(m_klant + QStringLiteral("/DirStruct.KVQBckDat"), "oude structuur, langer");
    TFTPModule m;
    QVERIFY(m.MaakFTPVerbinding());
    QVERIFY(naarKlantMap(m));
    QVERIFY(!m.FTPClient.WijzigingsDatum(QStringLiteral("DirStruct.KVQBckDat")).isValid());
    // Nothing is deleted first; the upload replaces the file all the same.
    schrijf(m_temp + QStringLiteral("DirStruct.KVQBckDat"), "nieuw");
    QVERIFY(m.FTPDelPutFile(QStringLiteral("DirStruct.KVQBckDat")));
    QCOMPARE(lees(m_klant + QStringLiteral("/DirStruct.KVQBckDat")), QByteArray("nieuw"));
}

void TstFTPModule::verbindingWeg()
{
    QVERIFY(startFtp());
    TInstellingen().SchrijfTekst(kSectieAlgemeen, kSleutelFTPAdres,
                                 QStringLiteral("127.0.0.1:%1").arg(m_ftp->poort()));
    // Present on the server before it stops, so the later failed download cannot be put down to a
    // missing file.
    schrijf(m_klant + QStringLiteral("/index"), "i");
    TFTPModule m;
    m.ZetAntwoordTijd(3);
    QVERIFY(m.MaakFTPVerbinding());
    QVERIFY(naarKlantMap(m));
    // From here each call has to fail by returning false, and the staged upload has to go even so.
    m_ftp->stop();

    schrijf(m_temp + QStringLiteral("bestand"), "b");
    QVERIFY(!m.FTPPutFile(QStringLiteral("bestand")));
    QVERIFY(!QFile::exists(m_temp + QStringLiteral("bestand")));
    QVERIFY(!m.FTPGetFile(QStringLiteral("index")));
    QVERIFY(!m.FTPDirExists(QStringLiteral("x")));
    QVERIFY(!m.FTPCreateDir(QStringLiteral("x")));
    QVERIFY(!m.FTPClient.MapOmhoog());
    QVERIFY(!m.FTPClient.Verbonden());
    m.VerbreekFTPVerbinding();
}

QTEST_GUILESS_MAIN(TstFTPModule)
#include "tst_ftpmodule.moc"
