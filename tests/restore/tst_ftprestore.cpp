#include "PythonServer.h"
#include "RestoreHulp.h"
#include "TestCertificaten.h"

#include "backup/TFTPStart.h"
#include "common/GeluidSpeler.h"
#include "common/KVQVars.h"
#include "platform/zip/TZipComponent.h"
#include "remote/FTPAdres.h"
#include "remote/TFTPModule.h"
#include "restore/TRestoreBesturing.h"
#include "store/StructuurBestand.h"

#include <QDirIterator>
#include <QTimer>
#include <QtTest>

namespace {

const QString kLogin = QStringLiteral("klant 1");
const QString kPas = QStringLiteral("ge heim");
const QString kWachtwoord = QStringLiteral("Geheim 12");

using Venster = RestoreVensterRecorder;

// Every file and folder below a native folder with its data hash and time, as Inhoud gives it;
// empty for a folder that does not exist.
QStringList Stand(const QString& map)
{
    return QFileInfo(map).isDir() ? Inhoud(map, true) : QStringList();
}

// A copy made by cp -a: the reference a restore must equal.
void KopieerNaar(const QString& bron, const QString& doel)
{
    QDir().mkpath(QFileInfo(doel).path());
    int code = -1;
    Draai(QStringLiteral("cp"), {QStringLiteral("-a"), bron, doel}, &code);
    QCOMPARE(code, 0);
}

} // namespace

// Backups made by the backup engine on a real FTP server (pyftpdlib on 127.0.0.1), opened as the
// restore page opens them and restored through the run controller, compared with cp -a of the
// sources and with the commands the server received.
class TstFTPRestore : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();
    void terugzetten_data();
    void terugzetten();
    void fouten_data();
    void fouten();
    void openen_data();
    void openen();
    void serverStoptHalverwege();

private:
    bool startServer(const QStringList& extra = {});
    // A backup of D:\Data (single root) or of D:\Data and F:\Werk (several drives) on the server.
    void maakBackUp(bool meerdere);
    // The server backup opened into the controller's record and m_boom.
    bool open(TRestoreBesturing& besturing, QString& melding, int* weggelaten = nullptr);
    void vink(TRestoreBesturing& besturing, const QStringList& pad);
    // Starts the run and waits for its end.
    void draai(TRestoreBesturing& besturing, Venster& venster, const QString& plaats);
    QStringList commandos(const QString& commando) const;

    QTemporaryDir m_certificaten;
    QString m_ca, m_tlsServer; // a CA of the test and a server certificate it issued
    std::unique_ptr<TestOmgeving> m_omg;
    std::unique_ptr<BerichtRecorder> m_berichten;
    std::unique_ptr<PythonServer> m_server;
    TFTPModule m_ftp;
    TCheckBoom m_boom;
    QString m_d, m_f, m_g, m_t, m_home, m_store, m_log;
    QStringList m_geluiden;
};

void TstFTPRestore::initTestCase()
{
    QVERIFY(m_certificaten.isValid());
    TestCertificaten maker(m_certificaten.path());
    QVERIFY(maker.maakCa());
    m_ca = maker.ca();
    m_tlsServer = maker.server(QStringLiteral("server"), QStringLiteral("IP:127.0.0.1"), false);
    QVERIFY(!m_tlsServer.isEmpty());
}

void TstFTPRestore::init()
{
    m_omg = std::make_unique<TestOmgeving>();
    m_berichten = std::make_unique<BerichtRecorder>();
    m_d = m_omg->koppelStation(QLatin1Char('D'));
    m_f = m_omg->koppelStation(QLatin1Char('F'));
    m_g = m_omg->koppelStation(QLatin1Char('G'));
    m_t = m_omg->koppelStation(QLatin1Char('T'));
    QVERIFY(QDir().mkpath(m_t + QStringLiteral("/KVQTmp")));
    QVERIFY(QDir().mkpath(m_g + QStringLiteral("/Doel")));
    TempPad = QStringLiteral("T:\\KVQTmp\\");
    FTPLoginNaam = kLogin;
    FTPLoginWachtwoord = kPas;
    m_home = m_omg->pad() + QStringLiteral("/home");
    m_store = m_home + QStringLiteral("/Backup_Klanten/") + kLogin + QStringLiteral("/BackUpData");
    m_log = m_omg->pad() + QStringLiteral("/commandos.log");
    QVERIFY(QDir().mkpath(m_home + QStringLiteral("/Backup_Klanten/") + kLogin));
    m_ftp.ZetAntwoordTijd(20);
    m_boom.Wis();
    m_geluiden.clear();
    GeluidSpeler() = [this](const QString& naam) { m_geluiden << naam; };

    Schrijf(m_d + QStringLiteral("/Data/Brieven/Oud/x.txt"), QByteArray(3000, 'x'));
    Schrijf(m_d + QStringLiteral("/Data/Brieven/memo.txt"), "memo");
    Schrijf(m_d + QStringLiteral("/Data/Diep/Dieper/Diepst/d.txt"), "diep");
    Schrijf(m_d + QStringLiteral("/Data/Diep/naast.txt"), "naast");
    Schrijf(m_d + QStringLiteral("/Data/a.txt"), QByteArray(5000, 'a'));
    Schrijf(m_d + QStringLiteral("/Data/.verborgen"), "stil");
    QVERIFY(QDir().mkpath(m_d + QStringLiteral("/Data/Leeg")));
    Schrijf(m_f + QStringLiteral("/Werk/w1.txt"), "werk een");
    Schrijf(m_f + QStringLiteral("/Werk/Sub/w3.txt"), "werk drie");
    // Times a restore must bring back, not today's.
    QDirIterator it(m_omg->pad(), QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
    while (it.hasNext())
        QVERIFY(Platform::ZetBestandTijd(Platform::NaarIntern(it.next()),
                                         QDateTime(QDate(2011, 3, 4), QTime(5, 6, 8))));
}

void TstFTPRestore::cleanup()
{
    m_ftp.VerbreekFTPVerbinding();
    m_server.reset();
    m_boom.Wis();
    m_berichten.reset();
    m_omg.reset();
    GeluidSpeler() = {};
    qunsetenv("SSL_CERT_FILE");
    ResetGedeeldeStaat();
}

bool TstFTPRestore::startServer(const QStringList& extra)
{
    m_server = std::make_unique<PythonServer>();
    if (!StartFtpServer(*m_server, m_home, kLogin, kPas,
                        QStringList{QStringLiteral("--commandolog"), m_log} + extra))
        return false;
    TInstellingen().SchrijfTekst(kSectieAlgemeen, kSleutelFTPAdres,
                                 QStringLiteral("127.0.0.1:%1").arg(m_server->poort()));
    return true;
}

void TstFTPRestore::maakBackUp(bool meerdere)
{
    TestBoom bron;
    TCheckKnoop* data = bron.dicht(bron.station(QLatin1Char('D')), QStringLiteral("Data"));
    bron.zet(data, CheckStaat::Aan);
    if (meerdere)
        bron.zet(bron.dicht(bron.station(QLatin1Char('F')), QStringLiteral("Werk")), CheckStaat::Aan);
    MaakServerBackUp(meerdere ? bron.wortel() : data, meerdere ? QString() : QStringLiteral("D:\\Data\\"),
                     meerdere, kWachtwoord);
    QFile::remove(m_log);
}

bool TstFTPRestore::open(TRestoreBesturing& besturing, QString& melding, int* weggelaten)
{
    int weg = 0;
    if (!RestoreOpen::HaalServerBackUp(m_ftp, besturing.BackUp(), weg, melding))
        return false;
    if (weggelaten)
        *weggelaten = weg;
    RestoreBoom::BouwStructuurBoom(m_boom, besturing.BackUp());
    // From here on the log holds the run's commands only.
    QFile::remove(m_log);
    return true;
}

void TstFTPRestore::vink(TRestoreBesturing& besturing, const QStringList& pad)
{
    TCheckKnoop* knoop = RestoreKnoop(m_boom, besturing.BackUp(), pad);
    QVERIFY2(knoop, qPrintable(pad.join(QLatin1Char('\\'))));
    QVERIFY(m_boom.ZetStaat(knoop, CheckStaat::Aan));
}

void TstFTPRestore::draai(TRestoreBesturing& besturing, Venster& venster, const QString& plaats)
{
    venster.keuze.boom = &m_boom;
    venster.keuze.viaFTP = true;
    venster.keuze.wachtwoord = kWachtwoord;
    venster.keuze.origineel = plaats.isEmpty();
    venster.keuze.plaatsRestore = plaats;
    besturing.RestoreStartClick();
    QVERIFY2(besturing.Werker(), qPrintable(m_berichten->berichten.join(QLatin1Char('|'))));
    QTRY_VERIFY_WITH_TIMEOUT(!besturing.Werker(), 60000);
    QVERIFY(!m_ftp.FTPClient.Verbonden());
}

QStringList TstFTPRestore::commandos(const QString& commando) const
{
    QStringList namen;
    const QString voor = commando + QLatin1Char(' ');
    for (const QString& regel : QString::fromUtf8(Lees(m_log)).split(QLatin1Char('\n'))) {
        if (regel.startsWith(voor))
            namen << regel.mid(voor.size()).section(QLatin1Char('/'), -1);
    }
    return namen;
}

void TstFTPRestore::terugzetten_data()
{
    QTest::addColumn<bool>("meerdere");
    QTest::addColumn<QList<QStringList>>("vinken");
    QTest::addColumn<bool>("origineel");
    // Source (below the test folder) and where its cp -a copy goes below the target.
    QTest::addColumn<QStringList>("verwacht");
    QTest::addColumn<QStringList>("nietBetreden");
    QTest::addColumn<bool>("tls"); // the server offers TLS with a certificate of the test's CA
    const QString d = QStringLiteral("D:");
    const QString data = QStringLiteral("Data");
    auto l = [](const char* tekst) { return QString::fromUtf8(tekst).split(QLatin1Char(' ')); };

    QTest::newRow("een root, alles, andere plaats") << false << QList<QStringList>{{d, data}} << false
                                                    << l("station_D/Data/. .") << QStringList() << false;
    QTest::newRow("een root, alles, originele plaats") << false << QList<QStringList>{{d, data}} << true
                                                       << l("station_D/Data/. .") << QStringList() << false;
    QTest::newRow("een root, deels") << false
                                     << QList<QStringList>{{d, data, QStringLiteral("Brieven"),
                                                            QStringLiteral("Oud")},
                                                           {d, data, QStringLiteral("a.txt")}}
                                     << false
                                     << l("station_D/Data/Brieven/Oud Brieven/Oud station_D/Data/a.txt a.txt")
                                     << l("Diep Leeg") << false;
    // The server's folders are entered one by one; no folder is made at the target.
    QTest::newRow("een diep bestand")
        << false
        << QList<QStringList>{{d, data, QStringLiteral("Diep"), QStringLiteral("Dieper"),
                               QStringLiteral("Diepst"), QStringLiteral("d.txt")}}
        << false << l("station_D/Data/Diep/Dieper/Diepst/d.txt d.txt") << l("Brieven Leeg Oud") << false;
    QTest::newRow("stations, andere plaats")
        << true << QList<QStringList>{{d}, {QStringLiteral("F:")}} << false
        << l("station_D/Data D/Data station_F/Werk F/Werk") << QStringList() << false;
    QTest::newRow("stations, originele plaats")
        << true << QList<QStringList>{{d}, {QStringLiteral("F:")}} << true
        << l("station_D/Data D/Data station_F/Werk F/Werk") << QStringList() << false;
    QTest::newRow("stations, een station") << true << QList<QStringList>{{QStringLiteral("F:")}} << false
                                           << l("station_F/Werk/. .") << l("D") << false;
    // The whole path over explicit TLS: backup, opening and restore.
    QTest::newRow("een root, alles, andere plaats, TLS") << false << QList<QStringList>{{d, data}} << false
                                                         << l("station_D/Data/. .") << QStringList() << true;
    QTest::newRow("stations, originele plaats, TLS")
        << true << QList<QStringList>{{d}, {QStringLiteral("F:")}} << true
        << l("station_D/Data D/Data station_F/Werk F/Werk") << QStringList() << true;
}

// Whole and partial, original and other location, one root and several drives: the files come
// back byte for byte with their times, and only ticked branches are entered and fetched.
void TstFTPRestore::terugzetten()
{
    QFETCH(bool, meerdere);
    QFETCH(QList<QStringList>, vinken);
    QFETCH(bool, origineel);
    QFETCH(QStringList, verwacht);
    QFETCH(QStringList, nietBetreden);
    QFETCH(bool, tls);
    if (tls)
        qputenv("SSL_CERT_FILE", QFile::encodeName(m_ca));
    QVERIFY(startServer(tls ? QStringList{QStringLiteral("--tls"), m_tlsServer} : QStringList()));
    maakBackUp(meerdere);

    const QString ref = m_omg->pad() + QStringLiteral("/ref");
    QVERIFY(QDir().mkpath(ref));
    for (int i = 0; i + 1 < verwacht.size(); i += 2)
        KopieerNaar(m_omg->pad() + QLatin1Char('/') + verwacht.at(i),
                    ref + QLatin1Char('/') + verwacht.at(i + 1));
    qint64 bestanden = 0;
    for (const QString& regel : Stand(ref))
        bestanden += !regel.endsWith(QLatin1Char('/'));
    // The original location: the sources are gone and come back; elsewhere they land in G:\Doel.
    if (origineel) {
        // A single root's folder must be there to be written to; drive roots always are.
        QVERIFY(QDir(m_d + QStringLiteral("/Data")).removeRecursively());
        QVERIFY(QDir(m_f + QStringLiteral("/Werk")).removeRecursively());
        if (!meerdere)
            QVERIFY(QDir().mkpath(m_d + QStringLiteral("/Data")));
    }
    Venster venster;
    TRestoreBesturing besturing(venster, m_ftp);
    QString melding;
    QVERIFY2(open(besturing, melding), qPrintable(melding));
    for (const QStringList& pad : vinken)
        vink(besturing, pad);
    draai(besturing, venster, origineel ? QString() : QStringLiteral("G:\\Doel"));
    QCOMPARE(venster.regels, QStringList());
    QCOMPARE(besturing.RunData().FoutNiveau, 0);
    QCOMPARE(venster.laatste.FTotaal, bestanden);
    QCOMPARE(venster.laatste.FGedaan, bestanden);
    if (!origineel) {
        QCOMPARE(Stand(m_g + QStringLiteral("/Doel")), Stand(ref));
    } else if (meerdere) {
        QCOMPARE(Stand(m_d + QStringLiteral("/Data")), Stand(ref + QStringLiteral("/D/Data")));
        QCOMPARE(Stand(m_f + QStringLiteral("/Werk")), Stand(ref + QStringLiteral("/F/Werk")));
    } else {
        QCOMPARE(Stand(m_d + QStringLiteral("/Data")), Stand(ref));
    }
    QCOMPARE(m_geluiden, QStringList{QStringLiteral("GESLAAGD")});
    // Each selected file once, besides the list of the store's files.
    QStringList opgehaald = commandos(QStringLiteral("RETR"));
    QCOMPARE(opgehaald.removeAll(QStringLiteral("BackUpData.KVQLijst")), qsizetype(1));
    QCOMPARE(opgehaald.size(), bestanden);
    const QStringList betreden = commandos(QStringLiteral("CWD"));
    for (const QString& naam : nietBetreden)
        QVERIFY2(!betreden.contains(naam), qPrintable(naam));
    // The run's own connection went over TLS, its data connections under PROT P.
    if (tls) {
        QCOMPARE(commandos(QStringLiteral("AUTH")), QStringList{QStringLiteral("TLS")});
        QCOMPARE(commandos(QStringLiteral("PROT")), QStringList{QStringLiteral("P")});
    }
    // Nothing is left behind in the temporary folder.
    QCOMPARE(Namen(m_t + QStringLiteral("/KVQTmp")), QStringList());
}

void TstFTPRestore::fouten_data()
{
    QTest::addColumn<QString>("geval");
    QTest::addColumn<QStringList>("regels");
    QTest::addColumn<int>("niveau");
    QTest::addColumn<int>("nietGedaan");
    const QString plaats = QStringLiteral("T:\\KVQTmp\\BackUpData\\");
    QTest::newRow("bestand weg van de server")
        << QStringLiteral("weg")
        << QStringList{QStringLiteral("- Het bestand ") + plaats + QStringLiteral("a.txt"),
                       QStringLiteral("  kon niet worden teruggezet; ophalen vanaf de FTP server mislukt.")}
        << 5 << 1;
    QTest::newRow("map geweigerd")
        << QStringLiteral("cwd")
        << QStringList{QStringLiteral("- De bestanden uit map ") + plaats + QStringLiteral("Brieven"),
                       QStringLiteral(
                           "  konden niet worden teruggezet; de map kon op de FTP server niet worden "
                           "geopend: de server weigert de toegang (foutcode 9, antwoord van de server 550).")}
        << 10 << 2;
}

// A file the server no longer has and a folder it refuses: lines, level, counts; the rest comes
// back, and the user's file that stood in the way stays.
void TstFTPRestore::fouten()
{
    QFETCH(QString, geval);
    QFETCH(QStringList, regels);
    QFETCH(int, niveau);
    QFETCH(int, nietGedaan);
    QVERIFY(startServer());
    maakBackUp(false);
    if (geval == QStringLiteral("cwd"))
        QVERIFY(startServer({QStringLiteral("--weiger-cwd"), QStringLiteral("Brieven")}));
    if (geval == QStringLiteral("weg"))
        QVERIFY(QFile::remove(m_store + QStringLiteral("/a.txt")));
    const QString doel = m_g + QStringLiteral("/Doel");
    Schrijf(doel + QStringLiteral("/a.txt"), "van de gebruiker");
    Schrijf(doel + QStringLiteral("/Brieven/memo.txt"), "ook van de gebruiker");

    Venster venster;
    TRestoreBesturing besturing(venster, m_ftp);
    QString melding;
    QVERIFY2(open(besturing, melding), qPrintable(melding));
    vink(besturing, {QStringLiteral("D:"), QStringLiteral("Data")});
    draai(besturing, venster, QStringLiteral("G:\\Doel"));
    QCOMPARE(venster.regels, regels);
    QCOMPARE(besturing.RunData().FoutNiveau, niveau);
    QCOMPARE(venster.laatste.FNietGedaan, qint64(nietGedaan));
    QCOMPARE(venster.laatste.FGedaan, venster.laatste.FTotaal - nietGedaan);
    QCOMPARE(venster.laatste.GGedaan, venster.laatste.GTotaal);
    QCOMPARE(Lees(doel + QStringLiteral("/a.txt")),
             geval == QStringLiteral("weg") ? QByteArray("van de gebruiker") : QByteArray(5000, 'a'));
    QCOMPARE(Lees(doel + QStringLiteral("/Brieven/memo.txt")),
             geval == QStringLiteral("cwd") ? QByteArray("ook van de gebruiker") : QByteArray("memo"));
    QCOMPARE(Lees(doel + QStringLiteral("/Diep/Dieper/Diepst/d.txt")), QByteArray("diep"));
    QCOMPARE(Namen(m_t + QStringLiteral("/KVQTmp")), QStringList());
}

void TstFTPRestore::openen_data()
{
    QTest::addColumn<QString>("geval");
    QTest::addColumn<QString>("melding");
    QTest::addColumn<int>("weggelaten");
    QTest::newRow("alleen de run index")
        << QStringLiteral("geen structuur")
        << QStringLiteral("Op de FTP server is geen back-up aangetroffen.") << 0;
    QTest::newRow("geen klantmap") << QStringLiteral("geen klant")
                                   << QStringLiteral(
                                          "De juiste map bestaat niet op de FTP server, neem contact op "
                                          "met KVQ Halvik B.V.")
                                   << 0;
    QTest::newRow("geen server") << QStringLiteral("geen server")
                                 << QStringLiteral("Er kon geen verbinding met de FTP server worden gemaakt, "
                                                   "melding: Kan momenteel geen verbinding maken met de FTP "
                                                   "server. Het adres kan niet bepaald worden..")
                                 << 0;
    QTest::newRow("beschadigde regel")
        << QStringLiteral("0001|F|x|1 0001|X|y|2")
        << QStringLiteral("Fout bij het inlezen van het structuurbestand van deze "
                          "back-up.")
        << 0;
    QTest::newRow("afgekapt") << QStringLiteral("0001|D|m|0 0002|F|x|1 00")
                              << QStringLiteral(
                                     "Fout bij het inlezen van het structuurbestand van deze back-up.")
                              << 0;
    // Names that would reach outside the target are left out, with their content, and counted.
    QTest::newRow("gevaarlijke namen")
        << QStringLiteral("0001|D|..|0 0002|F|x.txt|5 0001|D|..\\..\\x|0 0001|D|C:\\x|0 0001|F|a/b|1 "
                          "0001|F|ok.txt|5 0001|F|C:|3")
        << QString() << 6;
}

// What an open tells, and a crafted structure file with a matching crafted store: no file written
// or removed outside the target and the temporary folder.
void TstFTPRestore::openen()
{
    QFETCH(QString, geval);
    QFETCH(QString, melding);
    QFETCH(int, weggelaten);
    if (geval != QStringLiteral("geen server"))
        QVERIFY(startServer());
    else
        TInstellingen().SchrijfTekst(kSectieAlgemeen, kSleutelFTPAdres, QString());
    if (geval != QStringLiteral("geen server"))
        maakBackUp(false);
    if (geval == QStringLiteral("geen structuur"))
        QVERIFY(QFile::remove(m_home + QStringLiteral("/Backup_Klanten/") + kLogin + QLatin1Char('/') +
                              kStructuurBestand));
    const QString klant = m_home + QStringLiteral("/Backup_Klanten/") + kLogin;
    if (geval == QStringLiteral("geen klant"))
        QVERIFY(QDir().rename(klant, klant + QStringLiteral(" oud")));
    const bool gemaakt = geval.contains(QLatin1Char('|'));
    if (gemaakt) {
        // The crafted lines, and an archive on the server for each name a naive walk would fetch.
        QStringList regels = geval.split(QLatin1Char(' '));
        QString reden;
        QVERIFY(SchrijfStructuurBestand(m_home + QStringLiteral("/Backup_Klanten/") + kLogin +
                                            QLatin1Char('/') + kStructuurBestand,
                                        regels, reden));
        QVERIFY(QDir(m_store).removeRecursively());
        QVERIFY(QDir().mkpath(m_store));
        TZipComponent zip;
        QVERIFY(zip.AddStreamToFile(Platform::NaarIntern(m_store + QStringLiteral("/ok.txt")),
                                    QStringLiteral("ok.txt"), "okay!", kWachtwoord));
    }
    const QStringList voor = Stand(m_omg->pad());
    Venster venster;
    TRestoreBesturing besturing(venster, m_ftp);
    QString gekregen;
    int weg = -1;
    const bool ok = open(besturing, gekregen, &weg);
    QCOMPARE(gekregen, melding);
    QCOMPARE(ok, melding.isEmpty());
    QVERIFY(!m_ftp.FTPClient.Verbonden());
    QCOMPARE(Namen(m_t + QStringLiteral("/KVQTmp")), QStringList());
    if (!ok) {
        QCOMPARE(m_boom.AantalWortels(), 0);
        return;
    }
    QCOMPARE(weg, weggelaten);
    QCOMPARE(RestoreOpen::WeggelatenServerMelding(weg).isEmpty(), weggelaten == 0);
    // The tree holds only what can be used; ticking all of it and restoring writes only below the
    // target.
    const TCheckKnoop* root =
        RestoreKnoop(m_boom, besturing.BackUp(), {QStringLiteral("D:"), QStringLiteral("Data")});
    QVERIFY(root);
    QCOMPARE(root->AantalKinderen(), 1);
    QCOMPARE(root->Kind(0)->Tekst(), QStringLiteral("ok.txt"));
    QVERIFY(m_boom.ZetStaat(m_boom.Wortel(0), CheckStaat::Aan));
    draai(besturing, venster, QStringLiteral("G:\\Doel"));
    QStringList na = Stand(m_omg->pad());
    na.removeIf([](const QString& regel) {
        return regel.startsWith(QStringLiteral("station_G/Doel")) ||
               regel.startsWith(QStringLiteral("commandos.log"));
    });
    QStringList verwacht = voor;
    verwacht.removeIf([](const QString& regel) {
        return regel.startsWith(QStringLiteral("station_G/Doel")) ||
               regel.startsWith(QStringLiteral("commandos.log"));
    });
    for (const QString& regel : verwacht)
        QVERIFY2(na.contains(regel), qPrintable(QStringLiteral("weg: ") + regel));
    for (const QString& regel : na)
        QVERIFY2(verwacht.contains(regel), qPrintable(QStringLiteral("nieuw: ") + regel));
}

// The server stops answering in the middle: the run ends within the reply timeout at level 20 with
// the abort line, the rest counted as not restored, no partial file at the target and the user's
// files there untouched.
void TstFTPRestore::serverStoptHalverwege()
{
    QVERIFY(startServer());
    maakBackUp(false);
    m_ftp.ZetAntwoordTijd(3);
    const QString doel = m_g + QStringLiteral("/Doel");
    Schrijf(doel + QStringLiteral("/a.txt"), "van de gebruiker");
    Schrijf(doel + QStringLiteral("/Diep/naast.txt"), "ook van de gebruiker");
    const QStringList voor = Stand(doel);

    Venster venster;
    TRestoreBesturing besturing(venster, m_ftp);
    QString melding;
    QVERIFY2(open(besturing, melding), qPrintable(melding));
    vink(besturing, {QStringLiteral("D:"), QStringLiteral("Data")});
    // Stopped once the first stored file was fetched (the list of the store's files comes first).
    QTimer kijker;
    connect(&kijker, &QTimer::timeout, this, [this, &kijker] {
        QStringList opgehaald = commandos(QStringLiteral("RETR"));
        opgehaald.removeAll(QStringLiteral("BackUpData.KVQLijst"));
        if (!opgehaald.isEmpty()) {
            m_server->pauzeer();
            kijker.stop();
        }
    });
    kijker.start(1);
    venster.keuze.boom = &m_boom;
    venster.keuze.wachtwoord = kWachtwoord;
    venster.keuze.origineel = false;
    venster.keuze.plaatsRestore = QStringLiteral("G:\\Doel");
    besturing.RestoreStartClick();
    QVERIFY(besturing.Werker());
    // Never hangs: the reply timeout ends it.
    QTRY_VERIFY_WITH_TIMEOUT(!besturing.Werker(), 60000);
    QCOMPARE(besturing.RunData().FoutNiveau, 20);
    QVERIFY2(venster.regels.value(venster.regels.size() - 2)
                 .startsWith(QStringLiteral("- Het terugzetten is afgebroken")),
             qPrintable(venster.regels.join(QLatin1Char('|'))));
    QCOMPARE(venster.laatste.FGedaan + venster.laatste.FNietGedaan, venster.laatste.FTotaal);
    QVERIFY(venster.laatste.FNietGedaan > 0);
    QCOMPARE(m_geluiden, QStringList{QStringLiteral("FOUTERNSTIG")});
    // Whatever came back is whole; what the user had is as it was, or (where the restore got that
    // far before the server stopped) replaced whole by the stored file, as overwriting asks.
    QStringList na = Stand(doel);
    const QStringList bron = Stand(m_d + QStringLiteral("/Data"));
    for (const QString& regel : voor) {
        const QString pad = regel.section(QLatin1Char('|'), 0, 0) + QLatin1Char('|');
        const bool vervangen = std::any_of(
            na.cbegin(), na.cend(), [&](const QString& r) { return r.startsWith(pad) && bron.contains(r); });
        QVERIFY2(na.contains(regel) || vervangen, qPrintable(regel));
    }
    for (const QString& regel : na) {
        if (!regel.endsWith(QLatin1Char('/')))
            QVERIFY2(voor.contains(regel) || bron.contains(regel), qPrintable(regel));
    }
    QCOMPARE(Namen(m_t + QStringLiteral("/KVQTmp")), QStringList());
}

QTEST_MAIN(TstFTPRestore)
#include "tst_ftprestore.moc"
