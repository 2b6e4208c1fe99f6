/*
 * Tests TFTPModule over explicit TLS, and over plain FTP where that is still allowed, against a
 * local Python FTP server. initTestCase makes the certificates once; init then builds a new
 * environment for each test row and names the test's CA to OpenSSL, and startFtp starts the server
 * and stores its address in the settings. The module's outcome is compared with the command log,
 * so a check covers not just a refusal but also what the client sent before it. The last test puts
 * a relay between client and server that can hide the server's offer of TLS.
 */
#include "PythonServer.h"
#include "TestCertificaten.h"
#include "TestOmgeving.h"
#include "common/KVQVars.h"
#include "common/Versleuteling.h"
#include "remote/FTPAdres.h"
#include "remote/TFTPModule.h"

#include <QRandomGenerator>
#include <QtTest>

namespace {

const QString kMelding = QStringLiteral("Kan momenteel geen verbinding maken met de FTP server. Melding: ");
const QString kLogin = QStringLiteral("klant 1");
const QString kWachtwoord = QStringLiteral("ge heim~");

// An absent file reads as empty, so commandos gives an empty list when the server logged nothing.
QByteArray lees(const QString& pad)
{
    QFile f(pad);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

} // namespace

// The connection over explicit TLS against pyftpdlib's TLS handler, with certificates of a CA
// made for the test: what is accepted, what is refused with which reason, and that a refusal never
// lets the log-in through.
class TstFTPS : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();
    void vingerafdruk_data();
    void vingerafdruk();
    void verbinden_data();
    void verbinden();
    void overdracht();
    void tls13();
    void gestript_data();
    void gestript();

private:
    bool startFtp(const QString& certificaat, const QStringList& extra = {});
    // Without the empty part after the last line break, positions in the list are positions of
    // commands, which verbinden relies on.
    QStringList commandos() const { return QString::fromUtf8(lees(m_log)).split(u'\n', Qt::SkipEmptyParts); }

    // Lives as long as the test object, across all rows. It is declared before m_maker, so it is
    // destroyed after it and the folder outlasts its user.
    QTemporaryDir m_certificaten;
    std::unique_ptr<TestCertificaten> m_maker;
    QHash<QString, QString> m_pem; // per name: certificate and key of a server
    std::unique_ptr<TestOmgeving> m_omgeving;
    std::unique_ptr<PythonServer> m_ftp;
    QString m_home, m_klant, m_temp, m_log;
};

void TstFTPS::initTestCase()
{
    QVERIFY(m_certificaten.isValid());
    m_maker = std::make_unique<TestCertificaten>(m_certificaten.path());
    QVERIFY(m_maker->maakCa());
    m_pem[QStringLiteral("ca")] =
        m_maker->server(QStringLiteral("ca"), QStringLiteral("IP:127.0.0.1"), false);
    m_pem[QStringLiteral("zelf")] =
        m_maker->server(QStringLiteral("zelf"), QStringLiteral("IP:127.0.0.1"), true);
    m_pem[QStringLiteral("elders")] =
        m_maker->server(QStringLiteral("elders"), QStringLiteral("DNS:elders.example"), false);
    for (const QString& pem : std::as_const(m_pem))
        QVERIFY(!pem.isEmpty());
}

void TstFTPS::init()
{
    m_omgeving = std::make_unique<TestOmgeving>();
    const QString d = m_omgeving->koppelStation(QLatin1Char('D'));
    m_temp = d + QStringLiteral("/KVQTmp/");
    QVERIFY(QDir().mkpath(m_temp));
    TempPad = QStringLiteral("D:\\KVQTmp\\");
    m_home = m_omgeving->pad() + QStringLiteral("/home");
    m_klant = m_home + QStringLiteral("/Backup_Klanten/") + kLogin;
    m_log = m_omgeving->pad() + QStringLiteral("/commandos.log");
    QVERIFY(QDir().mkpath(m_klant));
    FTPLoginNaam = kLogin;
    FTPLoginWachtwoord = kWachtwoord;
    // The system's CAs as OpenSSL's own variable names them: here the test's CA alone.
    qputenv("SSL_CERT_FILE", QFile::encodeName(m_maker->ca()));
}

void TstFTPS::cleanup()
{
    m_ftp.reset();
    m_omgeving.reset();
    qunsetenv("SSL_CERT_FILE");
    ResetGedeeldeStaat();
}

// An empty certificaat leaves --tls out and gives a server with plain FTP only. The command log is
// switched on for every server, and the address is stored only after a successful start.
bool TstFTPS::startFtp(const QString& certificaat, const QStringList& extra)
{
    m_ftp = std::make_unique<PythonServer>();
    QStringList opties{QStringLiteral("--commandolog"), m_log};
    if (!certificaat.isEmpty())
        opties << QStringLiteral("--tls") << m_pem.value(certificaat);
    if (!StartFtpServer(*m_ftp, m_home, kLogin, kWachtwoord, opties + extra))
        return false;
    TInstellingen().SchrijfTekst(kSectieAlgemeen, kSleutelFTPAdres,
                                 QStringLiteral("127.0.0.1:%1").arg(m_ftp->poort()));
    return true;
}

// The parser has three outcomes: valid with 32 bytes, valid and empty when nothing is pinned, and
// invalid. An invalid text must also leave an empty array.
void TstFTPS::vingerafdruk_data()
{
    QTest::addColumn<QString>("tekst");
    QTest::addColumn<bool>("geldig");
    QTest::addColumn<QByteArray>("sha256");
    const QByteArray waarde = QByteArray::fromHex("00112233445566778899aabbccddeeff"
                                                  "0123456789abcdef0123456789ABCDEF");
    const QString hex = QString::fromLatin1(waarde.toHex(':').toUpper());
    QTest::newRow("leeg: geen") << QString() << true << QByteArray();
    QTest::newRow("spaties: geen") << QStringLiteral("  ") << true << QByteArray();
    QTest::newRow("met dubbele punten") << hex << true << waarde;
    QTest::newRow("regel van openssl") << QStringLiteral("sha256 Fingerprint=") + hex << true << waarde;
    QTest::newRow("kleine letters, zonder punten") << QString::fromLatin1(waarde.toHex()) << true << waarde;
    QTest::newRow("met spaties") << QString::fromLatin1(waarde.toHex(' ')) << true << waarde;
    // Taking one character off leaves 63 digits, and the next row has 65; both miss the 64 of a
    // SHA-256 value.
    QTest::newRow("een cijfer te weinig") << hex.chopped(1) << false << QByteArray();
    QTest::newRow("een cijfer te veel") << hex + QLatin1Char('0') << false << QByteArray();
    QTest::newRow("geen hexadecimaal") << hex.chopped(1) + QLatin1Char('G') << false << QByteArray();
    // 20 bytes of two digits and 19 colons are 59 characters, the length of a SHA-1 fingerprint.
    QTest::newRow("SHA-1") << QStringLiteral("sha1 Fingerprint=") + hex.left(59) << false << QByteArray();
    // A prefix without digits is an error, not the same as the empty setting of the first rows.
    QTest::newRow("alleen het voorvoegsel") << QStringLiteral("sha256 Fingerprint=") << false << QByteArray();
}

void TstFTPS::vingerafdruk()
{
    QFETCH(QString, tekst);
    QFETCH(bool, geldig);
    QFETCH(QByteArray, sha256);
    // Starts filled, so the comparison shows that the parser clears the output in the empty and
    // the invalid cases too.
    QByteArray uit("rest");
    QCOMPARE(LeesCertificaatVingerafdruk(tekst, uit), geldig);
    QCOMPARE(uit, sha256);
}

void TstFTPS::verbinden_data()
{
    QTest::addColumn<QString>("certificaat"); // of the server; empty: plain FTP only
    QTest::addColumn<QStringList>("extra");
    QTest::addColumn<QString>("vast");   // whose fingerprint "FTPCertificaat" holds, or its text
    QTest::addColumn<QString>("reden");  // empty: the connection works
    QTest::addColumn<bool>("aangemeld"); // a refused connection logged in first (over TLS)
    const QString ca = QStringLiteral("ca");
    const QString zelf = QStringLiteral("zelf");
    const QString elders = QStringLiteral("elders");
    const QString geen;

    QTest::newRow("door de CA uitgegeven") << ca << QStringList() << geen << QString() << false;
    // A pinned certificate is accepted on its fingerprint alone: here the CA is missing, in the
    // next row the host name is wrong.
    QTest::newRow("zelf ondertekend, vastgelegd") << zelf << QStringList() << zelf << QString() << false;
    QTest::newRow("andere naam, vastgelegd") << elders << QStringList() << elders << QString() << false;
    QTest::newRow("zonder TLS") << geen << QStringList() << geen << QString() << false;

    QTest::newRow("zelf ondertekend, onbekend")
        << zelf << QStringList() << geen
        << QStringLiteral("wordt niet vertrouwd: het certificaat is zelf ondertekend en niet vastgelegd")
        << false;
    QTest::newRow("andere naam") << elders << QStringList() << geen
                                 << QStringLiteral("wordt niet vertrouwd: het certificaat hoort niet bij de "
                                                   "naam 127.0.0.1")
                                 << false;
    // A pin overrides the check by CA, so even a certificate that the CA vouches for is refused
    // when it is not the pinned one.
    QTest::newRow("door de CA uitgegeven, ander vastgelegd")
        << ca << QStringList() << zelf
        << QStringLiteral("wordt niet vertrouwd: het is niet het vastgelegde certificaat") << false;
    // The reason stops at the colon because the port after it differs per run.
    QTest::newRow("handdruk mislukt") << ca << QStringList{QStringLiteral("--tls-ophangen")} << geen
                                      << QStringLiteral("de beveiligde verbinding (TLS) met de server "
                                                        "127.0.0.1:")
                                      << false;
    // A pin also demands TLS. The same server without a pin is accepted in the row "zonder TLS".
    QTest::newRow("vastgelegd, server zonder TLS")
        << geen << QStringList() << zelf << QStringLiteral("weigert een beveiligde verbinding (TLS)")
        << false;
    // A pin that cannot be read stops the connection rather than counting as no pin.
    QTest::newRow("vingerafdruk onleesbaar")
        << ca << QStringList() << QStringLiteral("AB:CD")
        << QStringLiteral("de instelling \"FTPCertificaat\" in \"KVQ Algemeen\" is geen SHA-256 vingerafdruk")
        << false;
    QTest::newRow("server alleen TLS 1.1")
        << ca << QStringList{QStringLiteral("--tls-versie"), QStringLiteral("1.1")} << geen
        << QStringLiteral("hebben geen TLS-versie gemeen") << false;
    // libcurl would go on with data connections in clear.
    QTest::newRow("PROT P geweigerd") << ca << QStringList{QStringLiteral("--weiger-prot")} << geen
                                      << QStringLiteral("weigert de beveiliging (TLS) van de "
                                                        "gegevensverbindingen")
                                      << true;
}

void TstFTPS::verbinden()
{
    QFETCH(QString, certificaat);
    QFETCH(QStringList, extra);
    QFETCH(QString, vast);
    QFETCH(QString, reden);
    QFETCH(bool, aangemeld);
    QVERIFY(startFtp(certificaat, extra));
    // What a user pastes from openssl x509 -noout -fingerprint -sha256.
    const QString pin = m_pem.contains(vast) ? TestCertificaten::vingerafdruk(m_pem.value(vast)) : vast;
    TInstellingen().SchrijfTekst(kSectieAlgemeen, kSleutelFTPCertificaat, pin);

    TFTPModule m;
    m.ZetAntwoordTijd(20);
    const bool verbonden = m.MaakFTPVerbinding();
    if (reden.isEmpty()) {
        QVERIFY2(verbonden, qPrintable(m.Foutmelding));
        QCOMPARE(m.FTPClient.Beveiligd(), !certificaat.isEmpty());
        QVERIFY(m.TlsFout.isEmpty());
        QVERIFY(m.FTPClient.WijzigMap(QStringLiteral("Backup_Klanten")));
        QVERIFY(m.FTPDirExists(kLogin));
        m.VerbreekFTPVerbinding();
        // The password goes only over the secured connection, and the data connections are
        // protected from the start.
        const QStringList log = commandos();
        const qsizetype pas = log.indexOf(QStringLiteral("PASS"));
        // indexOf gives -1 for a command that is absent. With plain FTP a PASS at 1 is above -1,
        // so the check holds there as well; with TLS it demands that AUTH TLS came first.
        QVERIFY2(pas > log.indexOf(QStringLiteral("AUTH TLS")), qPrintable(log.join(u',')));
        QCOMPARE(log.contains(QStringLiteral("PROT P")), !certificaat.isEmpty());
        if (!certificaat.isEmpty()) {
            QCOMPARE(log.indexOf(QStringLiteral("AUTH TLS")), 0);
            const qsizetype prot = log.indexOf(QStringLiteral("PROT P"));
            QVERIFY(prot > pas);
            // indexOf matches the expression against the whole line, hence the .* for the
            // arguments. FTPDirExists above has asked for a listing; without one the -1 would fail
            // this check.
            QVERIFY2(prot < log.indexOf(QRegularExpression(QStringLiteral("(MLSD|LIST).*"))),
                     qPrintable(log.join(u',')));
        }
        return;
    }
    QVERIFY(!verbonden);
    QVERIFY2(m.Foutmelding.startsWith(kMelding + QStringLiteral("de ")) ||
                 m.Foutmelding.startsWith(kMelding + QStringLiteral("het ")),
             qPrintable(m.Foutmelding));
    QVERIFY2(m.Foutmelding.contains(reden), qPrintable(m.Foutmelding));
    QCOMPARE(kMelding + m.TlsFout, m.Foutmelding);
    QVERIFY(!m.FTPClient.Verbonden());
    const QStringList log = commandos();
    // The server never saw the log-in, so no password went out in clear; or it saw it over TLS
    // and nothing else followed.
    if (aangemeld) {
        QCOMPARE(log.mid(0, 3), (QStringList{QStringLiteral("AUTH TLS"), QStringLiteral("USER ") + kLogin,
                                             QStringLiteral("PASS")}));
        // filter looks for the expression anywhere in a line, unlike indexOf, so the ^ ties it to
        // the command.
        QVERIFY2(log.filter(QRegularExpression(QStringLiteral("^(LIST|MLSD|STOR|RETR|EPSV|PASV)"))).isEmpty(),
                 qPrintable(log.join(u',')));
    } else {
        QVERIFY2(log.filter(QRegularExpression(QStringLiteral("^(USER|PASS)"))).isEmpty(),
                 qPrintable(log.join(u',')));
    }
    // A refused certificate is named by the fingerprint that pins it.
    if (reden.contains(QStringLiteral("wordt niet vertrouwd"))) {
        // section with start 1 takes all after the first equals sign: sha256 Fingerprint=AA:BB
        // gives AA:BB. It is the fingerprint of the server's own certificate, also in the row
        // where another one is pinned.
        const QString eigen = TestCertificaten::vingerafdruk(m_pem.value(certificaat));
        QVERIFY2(m.Foutmelding.contains(QStringLiteral("SHA-256 vingerafdruk ") +
                                        eigen.section(QLatin1Char('='), 1)),
                 qPrintable(m.Foutmelding + QLatin1Char('|') + eigen));
    }
}

// Uploads, listings, MDTM and downloads over TLS, every data connection protected and on the
// control connection's TLS session.
void TstFTPS::overdracht()
{
    QVERIFY(startFtp(QStringLiteral("ca")));
    TFTPModule m;
    m.ZetAntwoordTijd(20);
    QVERIFY2(m.MaakFTPVerbinding(), qPrintable(m.Foutmelding));
    QVERIFY(m.FTPClient.WijzigMap(QStringLiteral("Backup_Klanten")));
    QVERIFY(m.FTPClient.WijzigMap(kLogin));
    const QByteArray inhoud = QByteArray(200000, 'k') + "einde";
    for (int i = 0; i < 2; ++i) {
        QFile f(m_temp + QStringLiteral("a.bin"));
        QVERIFY(f.open(QIODevice::WriteOnly));
        // The second round is one byte shorter, 200004 instead of 200005, and replaces the first.
        // A byte left over from the first upload would show in the comparisons below.
        f.write(inhoud.left(inhoud.size() - i));
        f.close();
        QVERIFY2(i == 0 ? m.FTPPutFile(QStringLiteral("a.bin")) : m.FTPDelPutFile(QStringLiteral("a.bin")),
                 qPrintable(m.FTPClient.Reden()));
    }
    QVERIFY(m.FTPCreateDir(QStringLiteral("Map")));
    QVERIFY(m.FTPDirExists(QStringLiteral("Map")));
    QVERIFY(m.FTPGetFile(QStringLiteral("a.bin")));
    // The size is compared first, so a cut transfer is reported as two numbers.
    QCOMPARE(lees(m_temp + QStringLiteral("a.bin")).size(), inhoud.size() - 1);
    QCOMPARE(lees(m_temp + QStringLiteral("a.bin")), inhoud.chopped(1));
    QCOMPARE(lees(m_klant + QStringLiteral("/a.bin")), inhoud.chopped(1));
    QVERIFY(m.FTPClient.Beveiligd());
    m.VerbreekFTPVerbinding();

    // Two uploads, a listing and a download: four data connections, each protected.
    const QStringList regels = m_ftp->leesTot(QStringLiteral("WEG"));
    // The filter also keeps a GEGEVENS TLS line without HERGEBRUIKT, so a data connection with a
    // new session breaks the equality, as does a fifth one.
    QCOMPARE(regels.filter(QStringLiteral("GEGEVENS TLS")),
             QStringList(4, QStringLiteral("GEGEVENS TLS HERGEBRUIKT")));
}

// A server that speaks TLS 1.3 only: large uploads arrive whole, each one, although the server
// sends session tickets on every data connection that an upload never reads; downloads too.
void TstFTPS::tls13()
{
    QVERIFY(startFtp(QStringLiteral("ca"), {QStringLiteral("--tls-versie"), QStringLiteral("1.3")}));
    TFTPModule m;
    m.ZetAntwoordTijd(20);
    QVERIFY2(m.MaakFTPVerbinding(), qPrintable(m.Foutmelding));
    QVERIFY(m.FTPClient.Beveiligd());
    QVERIFY(m.FTPClient.WijzigMap(QStringLiteral("Backup_Klanten")));
    QVERIFY(m.FTPClient.WijzigMap(kLogin));
    for (int i = 0; i < 4; ++i) {
        // 6 MiB is 6291456 bytes; the rounds add 0, 4097, 8194 and 12291, so the files do not all
        // end on the same block boundary.
        QByteArray inhoud(qsizetype(6 << 20) + i * 4097, Qt::Uninitialized);
        // The seed is the round plus one, which gives each file its own content and repeats it in
        // every run. Random bytes reveal a lost or shifted block that a constant fill would hide.
        // fillRange covers whole groups of four bytes; a rest of up to three is not filled, but
        // the comparisons use the same buffer.
        QRandomGenerator(quint32(i + 1))
            .fillRange(reinterpret_cast<quint32*>(inhoud.data()), inhoud.size() / 4);
        const QString naam = QStringLiteral("groot%1.bin").arg(i);
        QFile f(m_temp + naam);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write(inhoud);
        f.close();
        QVERIFY2(m.FTPPutFile(naam), qPrintable(m.FTPClient.Reden()));
        QVERIFY2(lees(m_klant + QLatin1Char('/') + naam) == inhoud, qPrintable(naam));
        // The upload has removed the staged copy, so what is read next can only come from the
        // server.
        QVERIFY2(m.FTPGetFile(naam), qPrintable(m.FTPClient.Reden()));
        QVERIFY2(lees(m_temp + naam) == inhoud, qPrintable(naam));
    }
    m.VerbreekFTPVerbinding();
}

void TstFTPS::gestript_data()
{
    QTest::addColumn<bool>("tls");       // the server offers TLS, and a first session used it
    QTest::addColumn<bool>("verplicht"); // "FTPVersleuteling" says "Verplicht"
    QTest::addColumn<bool>("gewijzigd"); // the user changed the setting since that first session
    QTest::addColumn<QString>("reden");  // empty: the stripped session logs in, in plain text
    QTest::newRow("eerder versleuteld") << true << false << false
                                        << QStringLiteral("gaf eerder een versleutelde verbinding (TLS) en "
                                                          "biedt die nu niet aan. Er is niet ingelogd");
    // Setting the choice anew, even to false, lifts the refusal that the earlier TLS session
    // brings in the row above.
    QTest::newRow("eerder versleuteld, instelling bewust gewijzigd") << true << false << true << QString();
    QTest::newRow("verplicht, server zonder TLS")
        << false << true << false
        << QStringLiteral("biedt geen versleutelde verbinding (TLS) aan; er is niet ingelogd, omdat de "
                          "instelling \"FTPVersleuteling\" versleuteling verplicht stelt");
    QTest::newRow("indien aangeboden, server zonder TLS") << false << false << false << QString();
}

// Someone on the path answers AUTH TLS with 500 so the client goes on in plain text: a server
// that did TLS before, or a setting that demands it, gets no login or password.
void TstFTPS::gestript()
{
    QFETCH(bool, tls);
    QFETCH(bool, verplicht);
    QFETCH(bool, gewijzigd);
    QFETCH(QString, reden);
    QVERIFY(startFtp(tls ? QStringLiteral("ca") : QString()));
    // The relay is told a path, not a state: the file does not exist yet, so the first session
    // passes unchanged, and creating it later turns the stripping on.
    const QString strip = m_omgeving->pad() + QStringLiteral("/strip");
    const QString relayLog = m_omgeving->pad() + QStringLiteral("/relay.log");
    PythonServer relay;
    QVERIFY(relay.start({QStringLiteral(KVQ_STRIP_RELAY_PY), QStringLiteral("--server-poort"),
                         QString::number(m_ftp->poort()), QStringLiteral("--strip"), strip,
                         QStringLiteral("--log"), relayLog},
                        QStringLiteral("^PORT (\\d+)$")));
    // Overwrites the address that startFtp stored, so that the client reaches the server only
    // through the relay.
    TInstellingen().SchrijfTekst(kSectieAlgemeen, kSleutelFTPAdres,
                                 QStringLiteral("127.0.0.1:%1").arg(relay.poort()));
    if (verplicht)
        Versleuteling::ZetVerplicht(Versleuteling::Verbinding::FTP, true);

    TFTPModule m;
    m.ZetAntwoordTijd(20);
    if (tls) {
        QVERIFY2(m.MaakFTPVerbinding(), qPrintable(m.Foutmelding));
        QVERIFY(m.FTPClient.Beveiligd());
        QVERIFY(!m.Onversleuteld);
        m.VerbreekFTPVerbinding();
    }
    if (gewijzigd)
        Versleuteling::ZetVerplicht(Versleuteling::Verbinding::FTP, false);
    QFile(strip).open(QIODevice::WriteOnly);
    const bool verbonden = m.MaakFTPVerbinding();
    const QStringList gezien = QString::fromUtf8(lees(relayLog)).split(u'\n', Qt::SkipEmptyParts);
    if (reden.isEmpty()) {
        // The login goes out in plain text; a server that itself demands TLS then refuses it.
        QVERIFY2(!gezien.filter(QRegularExpression(QStringLiteral("^USER"))).isEmpty(),
                 qPrintable(gezien.join(u',')));
        // With tls the result of the log-in is not checked; the USER line already shows that the
        // client did not stop.
        if (!tls) {
            QVERIFY2(verbonden, qPrintable(m.Foutmelding));
            QVERIFY(!m.FTPClient.Beveiligd());
            QVERIFY(m.Onversleuteld);
        }
        return;
    }
    QVERIFY(!verbonden);
    QVERIFY2(m.Foutmelding.contains(reden), qPrintable(m.Foutmelding));
    QCOMPARE(m.TlsFout, m.Foutmelding.mid(kMelding.size()));
    QVERIFY(!m.Onversleuteld);
    // An empty relay log would pass the filter too, so it must hold something before the absence
    // of USER and PASS counts.
    QVERIFY2(!gezien.isEmpty() && gezien.filter(QRegularExpression(QStringLiteral("^(USER|PASS)"))).isEmpty(),
             qPrintable(gezien.join(u',')));
}

QTEST_GUILESS_MAIN(TstFTPS)
#include "tst_ftps.moc"
