#include "BronFoto.h"
#include "PythonServer.h"
#include "TestBestanden.h"
#include "TestBoom.h"
#include "TestOmgeving.h"
#include "backup/FTPBackUpStart.h"
#include "backup/TBackUpWaarnemer.h"
#include "backup/TBackUpWerk.h"
#include "backup/TFTPStart.h"
#include "backup/TFTPStore.h"
#include "common/KVQVars.h"
#include "platform/Bestanden.h"
#include "remote/FTPAdres.h"
#include "remote/TFTPModule.h"
#include "sets/TCheckBoom.h"
#include "store/BackUpIndex.h"
#include "store/StructuurBestand.h"

#include <QDirIterator>
#include <QProcess>
#include <QtTest>

#include <functional>

using FTPBackUpStart::Aansluiting;
using FTPBackUpStart::ServerIndex;

namespace {

const QString kLogin = QStringLiteral("klant 1");
const QString kPas = QStringLiteral("ge heim");
const QString kWachtwoord = QStringLiteral("Geheim 12");
const QDateTime kOud(QDate(2001, 1, 1), QTime(0, 0, 0));
const QString kSelectie =
    QStringLiteral("  (met alle daar geselecteerde bestanden) kon geen back-up worden gemaakt.");
// The reason of a listing that ftpserver.py's --weiger-lijst refused.
const QString kGeenData =
    QStringLiteral("de gegevensverbinding met de server kon niet worden gemaakt (foutcode "
                   "19, antwoord van de server 425): 425 Geen gegevensverbinding.");

class Recorder : public TBackUpWaarnemer
{
public:
    void ToonBezig(const TBackUpWerk& w) override
    {
        if (bijBezig)
            bijBezig(w.Bezig());
        // As the Stop button does, from the engine's own thread here.
        if (!stopBij.isEmpty() && w.Bezig() == stopBij)
            const_cast<TBackUpWerk&>(w).Stop();
    }
    void ToonLog(const TBackUpWerk& w) override { logs = w.Data().LogEntries; }
    std::function<void(const QString&)> bijBezig;
    QString stopBij;
    QStringList logs;
};

struct Uitslag
{
    int niveau = 0;
    QStringList log;
    qint64 alGedaan = 0, comprGrootte = 0, fNietGedaan = 0;
    QStringList mapNaAfloop; // the server folder the connection ended in
};

// The entry "Data" of an index file as Python's zipfile reads it, split at CR LF (every line must
// end with it).
QStringList IndexTekst(const QString& archief)
{
    int code = 0;
    const QByteArray uit =
        Draai(Python(),
              {QStringLiteral("-c"),
               QStringLiteral("import sys, zipfile; sys.stdout.buffer.write(zipfile.ZipFile("
                              "sys.argv[1]).read('Data', pwd=sys.argv[2].encode()))"),
               archief, IndexArchiefWachtwoord()},
              &code);
    if (code != 0 || !uit.endsWith("\r\n"))
        return {QStringLiteral("<onleesbaar>")};
    return QString::fromUtf8(uit.chopped(2)).split(QStringLiteral("\r\n"));
}

// For each stored archive: its one entry's name, whether it is encrypted, its method, and whether
// its data (read with the password) equals the source file.
QStringList Archieven(const QStringList& paren, const QString& wachtwoord)
{
    int code = 0;
    const QByteArray uit = Draai(
        Python(),
        QStringList{QStringLiteral("-c"),
                    QStringLiteral("import sys, zipfile\n"
                                   "pwd = sys.argv[1].encode() or None\n"
                                   "for archief, bron in zip(sys.argv[2::2], sys.argv[3::2]):\n"
                                   "    z = zipfile.ZipFile(archief); i = z.infolist()\n"
                                   "    gelijk = z.read(i[0], pwd=pwd) == open(bron, 'rb').read()\n"
                                   "    print('%s|%d|%d|%d|%s' % (i[0].filename, len(i), i[0].flag_bits & 1, "
                                   "i[0].compress_type, gelijk))\n"),
                    wachtwoord} +
            paren,
        &code);
    if (code != 0)
        return {QStringLiteral("<zipfile faalt>")};
    return QString::fromUtf8(uit).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
}

using Boom = TestBoom;

} // namespace

class TstFTPBackup : public QObject
{
    Q_OBJECT

private:
    std::unique_ptr<TestOmgeving> m_omg;
    std::unique_ptr<PythonServer> m_server;
    std::unique_ptr<Boom> m_boom;
    QString m_d, m_f, m_home, m_klant, m_store;
    const TCheckKnoop* m_root = nullptr;
    QString m_stopBij; // the busy text at which a run is stopped

    bool startServer(const QStringList& extra = {})
    {
        m_server = std::make_unique<PythonServer>();
        if (!StartFtpServer(*m_server, m_home, kLogin, kPas, extra))
            return false;
        TInstellingen().SchrijfTekst(kSectieAlgemeen, kSleutelFTPAdres,
                                     QStringLiteral("127.0.0.1:%1").arg(m_server->poort()));
        return true;
    }

    // D:\Data with two levels of folders, an empty folder, a hidden file and a stored-only type.
    void maakBron()
    {
        Schrijf(m_d + QStringLiteral("/Data/Brieven/Oud/x.txt"), QByteArray(3000, 'x'));
        Schrijf(m_d + QStringLiteral("/Data/Brieven/memo.txt"), "memo");
        Schrijf(m_d + QStringLiteral("/Data/a.txt"), QByteArray(5000, 'a'));
        Schrijf(m_d + QStringLiteral("/Data/B.txt"), "bee");
        Schrijf(m_d + QStringLiteral("/Data/c.png"), QByteArray(400, 'c'));
        Schrijf(m_d + QStringLiteral("/Data/.verborgen"), "stil");
        QDir().mkpath(m_d + QStringLiteral("/Data/Leeg"));
        Schrijf(m_f + QStringLiteral("/Werk/w1.txt"), "werk een");
        Schrijf(m_f + QStringLiteral("/Werk/w2.txt"), "niet gekozen");
    }

    // The whole of D:\Data as the root.
    void kiesData()
    {
        m_boom = std::make_unique<Boom>();
        TCheckKnoop* data = m_boom->dicht(m_boom->station(QLatin1Char('D')), QStringLiteral("Data"));
        m_boom->zet(data, CheckStaat::Aan);
        m_root = data;
    }

    TSetOpties opties(bool snel = true, bool rest = true)
    {
        TSetOpties o;
        o.locatie = 1;
        o.comprimeren = true;
        o.niveau = 6;
        o.snelleModus = snel;
        o.snelleModusSoort = 1;
        o.verwijderRest = rest;
        return o;
    }

    // One run as the start checks hand it over, through the steps the window is given: connected
    // in the customer folder, the store folder made when missing (then nothing is compared).
    Uitslag draai(const TSetOpties& o, bool meerdere = false,
                  const QString& rootPad = QStringLiteral("D:\\Data\\"),
                  std::function<void(const QString&)> bijBezig = {})
    {
        Uitslag u;
        TFTPModule ftp;
        ftp.ZetAntwoordTijd(20);
        TFTPStart start(ftp);
        bool verbonden = false;
        QString melding;
        if (!start.OpenKlantMap(verbonden, melding)) {
            u.niveau = -1;
            return u;
        }
        TBackupThreadData data;
        data.ViaFTP = true;
        data.FTPVerbonden = true;
        data.MeerdereSchijven = meerdere;
        data.RootKnoop = meerdere ? m_boom->wortel() : m_root;
        data.RootPad = meerdere ? QString() : rootPad;
        data.StartTijd = QDateTime(QDate(2012, 4, 10), QTime(14, 5));
        data.Opties = o;
        data.CheckBestaat = true;
        data.CheckDirFiles = o.verwijderRest;
        bool nieuw = false;
        QString leesFout;
        if (!start.MaakStoreMap(nieuw, leesFout)) {
            u.niveau = -2;
            return u;
        }
        if (nieuw)
            data.CheckBestaat = data.CheckDirFiles = false;
        Recorder rec;
        rec.bijBezig = std::move(bijBezig);
        rec.stopBij = m_stopBij;
        TBackUpWerk werker(data, &rec, *start.WerkerStappen());
        werker.Uitvoeren();
        u.niveau = data.FoutNiveau;
        u.log = data.LogEntries;
        u.alGedaan = werker.AlGedaan();
        u.comprGrootte = werker.ComprGrootte();
        u.fNietGedaan = werker.FNietGedaan();
        u.mapNaAfloop = ftp.FTPClient.HuidigeMap();
        if (rec.logs != data.LogEntries)
            qWarning("ToonLog liep achter");
        start.Verbreek();
        return u;
    }

    // The structure lines with each file's size checked against the server's copy and then
    // replaced by "*", so a table can give the tree.
    QString structuur(const QString& archief)
    {
        QStringList regels = IndexTekst(archief);
        QStringList pad;
        for (QString& regel : regels) {
            const QStringList delen = regel.split(QLatin1Char('|'));
            if (delen.size() != 4)
                continue;
            const int niveau = delen.at(0).toInt();
            pad = pad.mid(0, niveau - 1);
            if (delen.at(1) == QLatin1String("D")) {
                pad << delen.at(2);
            } else {
                const QString server =
                    m_store + QLatin1Char('/') + (pad + QStringList{delen.at(2)}).join(QLatin1Char('/'));
                if (QFileInfo(server).size() != delen.at(3).toLongLong() || !QFileInfo(server).isFile())
                    return QStringLiteral("<grootte van %1 klopt niet>").arg(regel);
                regel = delen.mid(0, 3).join(QLatin1Char('|')) + QStringLiteral("|*");
            }
        }
        return regels.join(QLatin1Char('\n'));
    }

    // Marks every file on the server as old, so a later upload shows in its time.
    void verouderServer()
    {
        for (const QString& rel : Bestanden(m_store))
            QVERIFY(Platform::ZetBestandTijd(m_store + QLatin1Char('/') + rel, kOud));
    }
    QStringList nieuwOpServer()
    {
        QStringList lijst;
        for (const QString& rel : Bestanden(m_store)) {
            if (QFileInfo(m_store + QLatin1Char('/') + rel).lastModified() != kOud)
                lijst << rel;
        }
        return lijst;
    }

    const QStringList kDataStructuur{
        QStringLiteral("0001|D|Brieven|0"), QStringLiteral("0002|D|Oud|0"),
        QStringLiteral("0003|F|x.txt|*"),   QStringLiteral("0002|F|memo.txt|*"),
        QStringLiteral("0001|D|Leeg|0"),    QStringLiteral("0001|F|.verborgen|*"),
        QStringLiteral("0001|F|a.txt|*"),   QStringLiteral("0001|F|B.txt|*"),
        QStringLiteral("0001|F|c.png|*"),   QStringLiteral("0000")};

private slots:
    void init()
    {
        m_omg = std::make_unique<TestOmgeving>();
        m_d = m_omg->koppelStation(QLatin1Char('D'));
        m_f = m_omg->koppelStation(QLatin1Char('F'));
        const QString t = m_omg->koppelStation(QLatin1Char('T'));
        QVERIFY(QDir().mkpath(t + QStringLiteral("/KVQTmp")));
        TempPad = QStringLiteral("T:\\KVQTmp\\");
        FTPLoginNaam = kLogin;
        FTPLoginWachtwoord = kPas;
        m_home = m_omg->pad() + QStringLiteral("/home");
        m_klant = m_home + QStringLiteral("/Backup_Klanten/") + kLogin;
        m_store = m_klant + QStringLiteral("/BackUpData");
        QVERIFY(QDir().mkpath(m_klant));
        maakBron();
        kiesData();
    }
    void cleanup()
    {
        m_server.reset();
        m_boom.reset();
        m_omg.reset();
        m_stopBij.clear();
        ResetGedeeldeStaat();
    }

    void nieuweStore_data();
    void nieuweStore();
    void tweedeRun();
    void deelsGeselecteerd();
    void fouten_data();
    void fouten();
    void lijstMislukt();
    void nietTeVerwijderen_data();
    void nietTeVerwijderen();
    void afbreken_data();
    void afbreken();
    void vervangen_data();
    void vervangen();
    void restenVanGedoodeRun();
    void gestopt();
    void sessieGesloten();
    void serverVol();
    void oudeStore_data();
    void oudeStore();
    void indexMislukt();
    void ongeldigeNamen();
    void startControles();
};

void TstFTPBackup::nieuweStore_data()
{
    QTest::addColumn<bool>("stations");
    QTest::addColumn<bool>("comprimeren");
    QTest::addColumn<QString>("wachtwoord");
    QTest::newRow("een root") << false << true << QString();
    QTest::newRow("zonder comprimeren met wachtwoord") << false << false << kWachtwoord;
    QTest::newRow("stations") << true << true << kWachtwoord;
}

void TstFTPBackup::nieuweStore()
{
    QFETCH(bool, stations);
    QFETCH(bool, comprimeren);
    QFETCH(QString, wachtwoord);
    QVERIFY(startServer());
    // A staged file of an earlier run must not end up in a new archive.
    Schrijf(m_omg->pad() + QStringLiteral("/station_T/KVQTmp/a.txt"), "oud en gestaagd");

    QStringList verwacht = kDataStructuur;
    QStringList opgeslagen{
        QStringLiteral(".verborgen"),       QStringLiteral("B.txt"), QStringLiteral("Brieven/Oud/x.txt"),
        QStringLiteral("Brieven/memo.txt"), QStringLiteral("a.txt"), QStringLiteral("c.png")};
    if (stations) {
        m_boom = std::make_unique<Boom>();
        TCheckKnoop* d = m_boom->station(QLatin1Char('D'));
        m_boom->zet(m_boom->dicht(d, QStringLiteral("Data")), CheckStaat::Aan);
        m_boom->dicht(d, QStringLiteral("Anders"));
        TCheckKnoop* werk = m_boom->map(m_boom->station(QLatin1Char('F')), QStringLiteral("Werk"));
        TCheckKnoop* w1 = m_boom->bestand(werk, QStringLiteral("w1.txt"));
        m_boom->bestand(werk, QStringLiteral("w2.txt"));
        m_boom->zet(w1, CheckStaat::Aan);
        verwacht.removeLast();
        for (QString& r : verwacht)
            r = QStringLiteral("%1").arg(r.left(4).toInt() + 2, 4, 10, QLatin1Char('0')) + r.mid(4);
        verwacht = QStringList{QStringLiteral("0001|D|D|0"), QStringLiteral("0002|D|Data|0")} + verwacht +
                   QStringList{QStringLiteral("0001|D|F|0"), QStringLiteral("0002|D|Werk|0"),
                               QStringLiteral("0003|F|w1.txt|*"), QStringLiteral("0000")};
        for (QString& r : opgeslagen)
            r.prepend(QStringLiteral("D/Data/"));
        opgeslagen << QStringLiteral("F/Werk/w1.txt");
    }

    TSetOpties o = opties();
    o.comprimeren = comprimeren;
    o.beveilig = !wachtwoord.isEmpty();
    o.wachtwoord = wachtwoord;
    const QStringList foto = BronFoto(m_d) + BronFoto(m_f);
    const Uitslag u = draai(o, stations);
    // The run leaves its sources as they were.
    QCOMPARE(BronFoto(m_d) + BronFoto(m_f), foto);
    QCOMPARE(u.log, QStringList());
    QCOMPARE(u.niveau, 0);
    QCOMPARE(u.mapNaAfloop, (QStringList{QStringLiteral("Backup_Klanten"), kLogin}));
    QCOMPARE(Bestanden(m_store), opgeslagen);
    QVERIFY(QDir(m_store + (stations ? QStringLiteral("/D/Data/Leeg") : QStringLiteral("/Leeg"))).exists());
    QCOMPARE(Bestanden(m_omg->pad() + QStringLiteral("/station_T/KVQTmp")), QStringList());

    // Structure file: exact lines and order, each file line with the stored size on the server.
    QCOMPARE(structuur(m_klant + QStringLiteral("/DirStruct.KVQBckDat")),
             QStringList(verwacht).join(QLatin1Char('\n')));

    // Each stored file is one archive of its source under the bare name; level 9 and the password
    // also with the check box off.
    QStringList paren, archieven;
    qint64 totaal = 0, opServer = 0;
    for (const QString& rel : std::as_const(opgeslagen)) {
        const QString bron = rel.startsWith(QLatin1String("F/"))
                                 ? m_f + rel.mid(1)
                                 : m_d + (stations ? rel.mid(1) : QStringLiteral("/Data/") + rel);
        paren << m_store + QLatin1Char('/') + rel << bron;
        archieven << QFileInfo(bron).fileName() + QStringLiteral("|1|%1|%2|True")
                                                      .arg(wachtwoord.isEmpty() ? 0 : 1)
                                                      .arg(rel.endsWith(QLatin1String(".png")) ? 0 : 8);
        totaal += QFileInfo(bron).size();
        opServer += QFileInfo(m_store + QLatin1Char('/') + rel).size();
        QVERIFY2(!(Platform::LeesAttributen(bron) & Platform::faArchive), qPrintable(bron));
    }
    QCOMPARE(Archieven(paren, wachtwoord), archieven);
    int code = 0;
    QCOMPARE(Draai(QStringLiteral("unzip"),
                   {QStringLiteral("-P"), wachtwoord, QStringLiteral("-p"), paren.at(0)}, &code),
             Lees(paren.at(1)));
    QCOMPARE(code, 0);
    QCOMPARE(u.alGedaan, totaal);
    QCOMPARE(u.comprGrootte, opServer);

    const QStringList index = IndexTekst(m_klant + QStringLiteral("/BackUpData.KVQBckDat"));
    QCOMPARE(index.size(), 5);
    QCOMPARE(index.at(0), QStringLiteral("dinsdag 10 april 2012 14:05"));
    QCOMPARE(index.at(1), QString::number(totaal));
    QCOMPARE(index.at(2), QStringLiteral("J"));
    QVERIFY(wachtwoord.isEmpty() ? index.at(3) == QLatin1String("N")
                                 : WachtwoordRegelPast(index.at(3), wachtwoord));
    QCOMPARE(index.at(4), stations ? kSchijvenRegel : QStringLiteral("D:\\Data\\"));

    // The restore side's reader takes the downloaded structure file as it is.
    TFTPModule ftp;
    QCOMPARE(FTPBackUpStart::OpenKlantMap(ftp), Aansluiting::Verbonden);
    QVERIFY(ftp.FTPGetFile(kStructuurBestand));
    QStringList regels;
    QString reden;
    QVERIFY(LeesStructuurBestand(TempPad + kStructuurBestand, regels, reden));
    QStringList afgewezen;
    QCOMPARE(StructuurRegels(LeesStructuur(regels, stations, &afgewezen)), regels);
    QCOMPARE(afgewezen, QStringList());
}

// Fast mode with removal: only changed and new files go up again, unchanged ones keep their listed
// size, a file where a folder now is and the reverse are replaced, and what left the source goes.
void TstFTPBackup::tweedeRun()
{
    QVERIFY(startServer());
    QCOMPARE(draai(opties()).niveau, 0);
    verouderServer();
    const qint64 memoOpServer = QFileInfo(m_store + QStringLiteral("/Brieven/memo.txt")).size();

    Schrijf(m_d + QStringLiteral("/Data/a.txt"), "nieuw a", kT0.addSecs(60));
    QVERIFY(QFile::remove(m_d + QStringLiteral("/Data/B.txt")));
    QVERIFY(QDir(m_d + QStringLiteral("/Data/Brieven/Oud")).removeRecursively());
    Schrijf(m_d + QStringLiteral("/Data/Brieven/Oud"), "nu een bestand");
    QVERIFY(QFile::remove(m_d + QStringLiteral("/Data/c.png")));
    Schrijf(m_d + QStringLiteral("/Data/c.png/in.txt"), "nu een map");
    Schrijf(m_d + QStringLiteral("/Data/n.txt"), "nieuw");
    // A stray folder on the server is not an original either.
    Schrijf(m_store + QStringLiteral("/Vreemd/z.txt"), "vreemd", kOud);

    const Uitslag u = draai(opties());
    QCOMPARE(u.log, QStringList());
    QCOMPARE(u.niveau, 0);
    const QStringList nu{QStringLiteral(".verborgen"),       QStringLiteral("Brieven/Oud"),
                         QStringLiteral("Brieven/memo.txt"), QStringLiteral("a.txt"),
                         QStringLiteral("c.png/in.txt"),     QStringLiteral("n.txt")};
    QCOMPARE(Bestanden(m_store), nu);
    QCOMPARE(nieuwOpServer(), (QStringList{QStringLiteral("Brieven/Oud"), QStringLiteral("a.txt"),
                                           QStringLiteral("c.png/in.txt"), QStringLiteral("n.txt")}));
    QVERIFY(!QDir(m_store + QStringLiteral("/Vreemd")).exists());
    QCOMPARE(structuur(m_klant + QStringLiteral("/DirStruct.KVQBckDat")),
             QStringList((QStringList{QStringLiteral("0001|D|Brieven|0"), QStringLiteral("0002|F|memo.txt|*"),
                                      QStringLiteral("0002|F|Oud|*"), QStringLiteral("0001|D|c.png|0"),
                                      QStringLiteral("0002|F|in.txt|*"), QStringLiteral("0001|D|Leeg|0"),
                                      QStringLiteral("0001|F|.verborgen|*"), QStringLiteral("0001|F|a.txt|*"),
                                      QStringLiteral("0001|F|n.txt|*"), QStringLiteral("0000")}))
                 .join(QLatin1Char('\n')));
    QCOMPARE(QFileInfo(m_store + QStringLiteral("/Brieven/memo.txt")).size(), memoOpServer);
}

// A partly selected folder: an unchecked file's copy goes, a checked file that vanished is
// reported and keeps its copy, also under a name that differs only in case.
void TstFTPBackup::deelsGeselecteerd()
{
    QVERIFY(startServer());
    m_boom = std::make_unique<Boom>();
    TCheckKnoop* data = m_boom->map(m_boom->station(QLatin1Char('D')), QStringLiteral("Data"));
    m_boom->zet(m_boom->dicht(data, QStringLiteral("Brieven")), CheckStaat::Aan);
    TCheckKnoop* a = m_boom->bestand(data, QStringLiteral("a.txt"));
    TCheckKnoop* b = m_boom->bestand(data, QStringLiteral("B.txt"));
    m_boom->bestand(data, QStringLiteral("c.png"));
    m_boom->zet(a, CheckStaat::Aan);
    m_boom->zet(b, CheckStaat::Aan);
    m_root = data;
    QCOMPARE(draai(opties()).niveau, 0);
    QCOMPARE(Bestanden(m_store), (QStringList{QStringLiteral("B.txt"), QStringLiteral("Brieven/Oud/x.txt"),
                                              QStringLiteral("Brieven/memo.txt"), QStringLiteral("a.txt")}));

    m_boom->zet(b, CheckStaat::Uit);
    QVERIFY(QFile::remove(m_d + QStringLiteral("/Data/a.txt")));
    // Its server copy differs only in case from the chosen name: it is still the chosen one.
    QVERIFY(QFile::rename(m_store + QStringLiteral("/a.txt"), m_store + QStringLiteral("/A.TXT")));
    const Uitslag u = draai(opties());
    QCOMPARE(u.niveau, 3);
    QCOMPARE(u.fNietGedaan, 1);
    QCOMPARE(u.log,
             (QStringList{
                 QStringLiteral("- Van bestand D:\\Data\\a.txt"),
                 QStringLiteral("  kon geen back-up worden gemaakt; het bestand is niet meer aanwezig.")}));
    QCOMPARE(Bestanden(m_store), (QStringList{QStringLiteral("A.TXT"), QStringLiteral("Brieven/Oud/x.txt"),
                                              QStringLiteral("Brieven/memo.txt")}));
    QCOMPARE(structuur(m_klant + QStringLiteral("/DirStruct.KVQBckDat")),
             QStringList((QStringList{QStringLiteral("0001|D|Brieven|0"), QStringLiteral("0002|D|Oud|0"),
                                      QStringLiteral("0003|F|x.txt|*"), QStringLiteral("0002|F|memo.txt|*"),
                                      QStringLiteral("0000")}))
                 .join(QLatin1Char('\n')));
}

void TstFTPBackup::fouten_data()
{
    QTest::addColumn<QStringList>("server");
    QTest::addColumn<int>("niveau");
    QTest::addColumn<QStringList>("log");
    QTest::addColumn<int>("nietGedaan");
    QTest::addColumn<QStringList>("structuur");

    QStringList zonderBrieven = kDataStructuur;
    zonderBrieven.remove(0, 4);
    QTest::newRow("map niet te maken")
        << QStringList{QStringLiteral("--weiger-mkd"), QStringLiteral("Brieven")} << 10
        << QStringList{QStringLiteral("- Van map D:\\Data\\Brieven"), kSelectie,
                       QStringLiteral("  De map kon niet worden aangemaakt op de FTP server.")}
        << 2 << zonderBrieven;
    QTest::newRow("map niet binnen te gaan")
        << QStringList{QStringLiteral("--weiger-cwd"), QStringLiteral("Brieven")} << 10
        << QStringList{QStringLiteral("- Van map D:\\Data\\Brieven\\"), kSelectie,
                       QStringLiteral("  ChangeDir naar de map op de FTP server is mislukt.")}
        << 2 << QStringList{QStringLiteral("0001|D|Brieven|0")} + zonderBrieven;
    // A listing that fails is no empty folder: nothing is made, stored or removed in it.
    for (const bool mlsd : {true, false}) {
        QStringList server{QStringLiteral("--weiger-lijst"), QStringLiteral("Brieven")};
        if (!mlsd)
            server << QStringLiteral("--zonder-mlsd");
        QTest::newRow(mlsd ? "map niet te lezen (MLSD)" : "map niet te lezen (LIST)")
            << server << 10
            << QStringList{QStringLiteral("- Van map D:\\Data\\Brieven\\"), kSelectie,
                           QStringLiteral(
                               "  De inhoud van de map op de FTP server kon niet worden gelezen: ") +
                               kGeenData}
            << 2 << QStringList{QStringLiteral("0001|D|Brieven|0")} + zonderBrieven;
    }
    QStringList zonderA = kDataStructuur;
    zonderA.removeAll(QStringLiteral("0001|F|a.txt|*"));
    QTest::newRow("upload geweigerd")
        << QStringList{QStringLiteral("--weiger-stor"), QStringLiteral("a.txt")} << 5
        << QStringList{QStringLiteral("- Van bestand D:\\Data\\a.txt"),
                       QStringLiteral(
                           "  kon geen back-up worden gemaakt; FTP upload mislukt: de server weigert het "
                           "bestand (foutcode 25, antwoord van de server 550): 550 Geweigerd. (geen "
                           "toegang, of het bestand of de map bestaat niet op de FTP server).")}
        << 1 << zonderA;
}

void TstFTPBackup::fouten()
{
    QFETCH(QStringList, server);
    QFETCH(int, niveau);
    QFETCH(QStringList, log);
    QFETCH(int, nietGedaan);
    QFETCH(QStringList, structuur);
    QVERIFY(startServer(server));

    const Uitslag u = draai(opties());
    QCOMPARE(u.log, log);
    QCOMPARE(u.niveau, niveau);
    QCOMPARE(u.fNietGedaan, nietGedaan);
    QCOMPARE(u.mapNaAfloop, (QStringList{QStringLiteral("Backup_Klanten"), kLogin}));
    QCOMPARE(this->structuur(m_klant + QStringLiteral("/DirStruct.KVQBckDat")),
             QStringList(structuur).join(QLatin1Char('\n')));
    // A file that did not go up keeps its archive attribute for the next fast run.
    QCOMPARE(bool(Platform::LeesAttributen(m_d + QStringLiteral("/Data/a.txt")) & Platform::faArchive),
             niveau == 5);
}

// A folder of the store whose listing fails on a later run keeps what it holds: nothing in it is
// uploaded, made or removed, though its source changed.
void TstFTPBackup::lijstMislukt()
{
    QVERIFY(startServer());
    QCOMPARE(draai(opties()).niveau, 0);
    verouderServer();
    const QStringList brieven = Bestanden(m_store + QStringLiteral("/Brieven"));
    Schrijf(m_d + QStringLiteral("/Data/Brieven/memo.txt"), "gewijzigd", kT0.addSecs(60));
    QVERIFY(QDir(m_d + QStringLiteral("/Data/Brieven/Oud")).removeRecursively());
    Schrijf(m_d + QStringLiteral("/Data/Brieven/Nieuw/n.txt"), "nieuw");
    Schrijf(m_d + QStringLiteral("/Data/n.txt"), "nieuw");

    QVERIFY(startServer({QStringLiteral("--weiger-lijst"), QStringLiteral("Brieven")}));
    const Uitslag u = draai(opties());
    QCOMPARE(u.niveau, 10);
    QCOMPARE(u.log.value(2),
             QStringLiteral("  De inhoud van de map op de FTP server kon niet worden gelezen: ") + kGeenData);
    QCOMPARE(Bestanden(m_store + QStringLiteral("/Brieven")), brieven);
    QVERIFY(!QDir(m_store + QStringLiteral("/Brieven/Nieuw")).exists());
    QCOMPARE(nieuwOpServer(), QStringList{QStringLiteral("n.txt")});
}

void TstFTPBackup::nietTeVerwijderen_data()
{
    QTest::addColumn<QStringList>("server");
    QTest::addColumn<QString>("bron");
    QTest::addColumn<QString>("reden");
    const QString klant = QStringLiteral("  %1 Backup_Klanten/") + kLogin;
    // A stored folder where the source now has a file.
    QTest::newRow("map")
        << QStringList{QStringLiteral("--weiger-rmd"), QStringLiteral("Oud")}
        << QStringLiteral("Brieven\\Oud")
        << klant.arg(QStringLiteral("De map")) +
               QStringLiteral("/BackUpData/Brieven/Oud op de FTP server kon niet worden verwijderd, "
                              "hoewel de server er niets meer in liet zien: 550 Geweigerd. (geen toegang, "
                              "of het bestand of de map bestaat niet op de FTP server).");
}

// An earlier copy that the server will not let go: the file is reported with the server's word.
void TstFTPBackup::nietTeVerwijderen()
{
    QFETCH(QStringList, server);
    QFETCH(QString, bron);
    QFETCH(QString, reden);
    QVERIFY(startServer(server));
    QCOMPARE(draai(opties()).niveau, 0);
    QVERIFY(QDir(m_d + QStringLiteral("/Data/Brieven/Oud")).removeRecursively());
    Schrijf(m_d + QStringLiteral("/Data/Brieven/Oud"), "nu een bestand");
    const Uitslag u = draai(opties());
    QCOMPARE(u.niveau, 5);
    QCOMPARE(u.log,
             (QStringList{QStringLiteral("- Van bestand D:\\Data\\") + bron,
                          QStringLiteral("  kon geen back-up worden gemaakt; de vorige back-up versie met "
                                         "deze naam kon niet worden verwijderd."),
                          reden}));
}

void TstFTPBackup::afbreken_data()
{
    QTest::addColumn<bool>("serverWeg");
    QTest::addColumn<QStringList>("verlaten");
    QTest::addColumn<int>("nietGedaan");
    // memo.txt fails to go up; everything after it counts as not done.
    QTest::newRow("server gestopt") << true << QStringList() << 5;
    // The parent of Oud disappears while x.txt is stored: nothing below Data gets in any more.
    QTest::newRow("ouder verdwenen") << false
                                     << QStringList{QStringLiteral("Oud"), QStringLiteral("Brieven"),
                                                    QStringLiteral("BackUpData")}
                                     << 6;
}

// A run that loses the server or its place: the earlier backup stays whole and restorable, and the
// next run completes and leaves no temporary name.
void TstFTPBackup::afbreken()
{
    QFETCH(bool, serverWeg);
    QFETCH(QStringList, verlaten);
    QFETCH(int, nietGedaan);
    QVERIFY(startServer());
    QCOMPARE(draai(opties(false)).niveau, 0);
    const QByteArray memo = Lees(m_store + QStringLiteral("/Brieven/memo.txt"));
    const QByteArray structuurBestand = Lees(m_klant + QStringLiteral("/DirStruct.KVQBckDat"));
    const QByteArray index = Lees(m_klant + QStringLiteral("/BackUpData.KVQBckDat"));

    const QString bij =
        serverWeg ? QStringLiteral("Back-up van memo.txt") : QStringLiteral("Back-up van x.txt");
    const Uitslag u = draai(opties(false), false, QStringLiteral("D:\\Data\\"), [&](const QString& bezig) {
        if (bezig != bij)
            return;
        if (serverWeg)
            m_server->stop();
        else
            QVERIFY(QDir().rename(m_store + QStringLiteral("/Brieven"), m_store + QStringLiteral("/Weg")));
    });
    QCOMPARE(u.niveau, 20);
    QCOMPARE(u.fNietGedaan, nietGedaan);
    QCOMPARE(u.log.value(0),
             QStringLiteral("- Van bestand D:\\Data\\") +
                 (serverWeg ? QStringLiteral("Brieven\\memo.txt") : QStringLiteral("Brieven\\Oud\\x.txt")));
    QStringList verwacht;
    for (const QString& map : std::as_const(verlaten))
        verwacht << QStringLiteral("- Het verlaten va de map ") + map
                 << QStringLiteral(
                        "  op de FTP server is mislukt; de back-up kon verder niet meer worden gemaakt.");
    if (serverWeg)
        verwacht << QStringLiteral("  De back-up kon verder niet meer worden gemaakt.");
    verwacht << QString() << QStringLiteral("WAARSCHUWING") << QStringLiteral("============")
             << QStringLiteral("Er is geen volledige back-up gemaakt!");
    if (serverWeg)
        verwacht
            << QStringLiteral(
                   "Het structuurbestand van deze back-up kon niet worden weggeschreven: terug te zetten")
            << QStringLiteral(
                   "is alleen wat het structuurbestand van de vorige back-up op de FTP server beschrijft.");
    else
        verwacht
            << QStringLiteral("Wat wel is opgeslagen kan worden teruggezet; van de bestanden die niet zijn")
            << QStringLiteral("opgeslagen staat de vorige versie, waar die er was, nog op de FTP server.");
    QCOMPARE(u.log.mid(u.log.size() - verwacht.size()), verwacht);
    if (!serverWeg)
        return;
    // The server went while memo.txt was on its way: its earlier copy, index and structure stand.
    QVERIFY(u.log.value(2).startsWith(
        QStringLiteral("- De verbinding met de FTP server is verbroken en kon niet worden hersteld: ")));
    QCOMPARE(Lees(m_store + QStringLiteral("/Brieven/memo.txt")), memo);
    QCOMPARE(Lees(m_klant + QStringLiteral("/DirStruct.KVQBckDat")), structuurBestand);
    QCOMPARE(Lees(m_klant + QStringLiteral("/BackUpData.KVQBckDat")), index);
    QVERIFY(startServer());
    const Uitslag weer = draai(opties(false));
    QCOMPARE(weer.log, QStringList());
    QCOMPARE(weer.niveau, 0);
    QCOMPARE(Bestanden(m_store).filter(QStringLiteral(".kvq~")), QStringList());
    QCOMPARE(structuur(m_klant + QStringLiteral("/DirStruct.KVQBckDat")),
             QStringList(kDataStructuur).join(QLatin1Char('\n')));
}

void TstFTPBackup::vervangen_data()
{
    QTest::addColumn<QStringList>("server");
    QTest::newRow("hernoemen") << QStringList();
    // No DELE is needed to replace a copy.
    QTest::newRow("verwijderen geweigerd")
        << QStringList{QStringLiteral("--weiger-dele"), QStringLiteral("a.txt")};
    // The old copy goes aside, the new one in, the old one away.
    QTest::newRow("niet overschrijven") << QStringList{QStringLiteral("--geen-overschrijven")};
}

// A changed file is uploaded beside its stored copy and renamed over it; the old copy stays until
// the new one is whole.
void TstFTPBackup::vervangen()
{
    QFETCH(QStringList, server);
    QVERIFY(startServer(server));
    QCOMPARE(draai(opties()).niveau, 0);
    Schrijf(m_d + QStringLiteral("/Data/a.txt"), "nieuw a", kT0.addSecs(60));
    verouderServer();
    const Uitslag u = draai(opties());
    QCOMPARE(u.log, QStringList());
    QCOMPARE(u.niveau, 0);
    QCOMPARE(nieuwOpServer(), QStringList{QStringLiteral("a.txt")});
    QCOMPARE(Bestanden(m_store).size(), 6);
    QCOMPARE(structuur(m_klant + QStringLiteral("/DirStruct.KVQBckDat")),
             QStringList(kDataStructuur).join(QLatin1Char('\n')));
    QCOMPARE(Archieven({m_store + QStringLiteral("/a.txt"), m_d + QStringLiteral("/Data/a.txt")}, QString()),
             QStringList{QStringLiteral("a.txt|1|0|8|True")});
}

// What a killed run left on the server: an upload on its way goes, a stored copy it had set aside
// goes back under its name.
void TstFTPBackup::restenVanGedoodeRun()
{
    QVERIFY(startServer());
    QCOMPARE(draai(opties()).niveau, 0);
    const QByteArray b = Lees(m_store + QStringLiteral("/B.txt"));
    QVERIFY(QFile::rename(m_store + QStringLiteral("/B.txt"), m_store + QStringLiteral("/.kvq~B.txt.k3x9q")));
    Schrijf(m_store + QStringLiteral("/Brieven/.kvq~memo.txt~1n5j5al"), "half");
    const Uitslag u = draai(opties());
    QCOMPARE(u.log, QStringList());
    QCOMPARE(u.niveau, 0);
    QCOMPARE(Bestanden(m_store).filter(QStringLiteral(".kvq~")), QStringList());
    QCOMPARE(Lees(m_store + QStringLiteral("/B.txt")), b);
    QCOMPARE(structuur(m_klant + QStringLiteral("/DirStruct.KVQBckDat")),
             QStringList(kDataStructuur).join(QLatin1Char('\n')));
}

// A stopped run leaves a store that restores: the copies it replaced are whole, and the structure
// file lists them with what it did not reach.
void TstFTPBackup::gestopt()
{
    QVERIFY(startServer());
    QCOMPARE(draai(opties(false)).niveau, 0);
    verouderServer();
    Schrijf(m_d + QStringLiteral("/Data/Brieven/memo.txt"), "gewijzigd", kT0.addSecs(60));
    m_stopBij = QStringLiteral("Back-up van memo.txt");
    const Uitslag u = draai(opties(false));
    QCOMPARE(u.niveau, 20);
    QCOMPARE(u.log.last(), QStringLiteral("Back-up afgebroken door de gebruiker."));
    QCOMPARE(nieuwOpServer(), QStringList{QStringLiteral("Brieven/Oud/x.txt")});
    QCOMPARE(structuur(m_klant + QStringLiteral("/DirStruct.KVQBckDat")),
             QStringList(kDataStructuur).join(QLatin1Char('\n')));
    QCOMPARE(Bestanden(m_store).filter(QStringLiteral(".kvq~")), QStringList());
}

// A server that closed the session (idle too long while a large file was compressed): the run
// connects again and goes on.
void TstFTPBackup::sessieGesloten()
{
    QVERIFY(startServer({QStringLiteral("--sluit-na"), QStringLiteral("2")}));
    const Uitslag u = draai(opties());
    QCOMPARE(u.log, QStringList());
    QCOMPARE(u.niveau, 0);
    QCOMPARE(structuur(m_klant + QStringLiteral("/DirStruct.KVQBckDat")),
             QStringList(kDataStructuur).join(QLatin1Char('\n')));
    QCOMPARE(Bestanden(m_store).filter(QStringLiteral(".kvq~")), QStringList());
    QCOMPARE(m_server->leesTot(QStringLiteral("WEG")).filter(QStringLiteral("GESLOTEN")).size(), 1);
}

// A full server: each refused file is a failed file with the server's reason, and the run stops
// after a few refusals in a row. What the server holds stays described and restorable: by the
// earlier run's structure file where no new one fits, else by one that lays this run's over it.
void TstFTPBackup::serverVol()
{
    QVERIFY(startServer());
    QCOMPARE(draai(opties(false)).niveau, 0);
    const QByteArray index = Lees(m_klant + QStringLiteral("/BackUpData.KVQBckDat"));
    const QString oud = structuur(m_klant + QStringLiteral("/DirStruct.KVQBckDat"));
    Schrijf(m_d + QStringLiteral("/Data/Brieven/Nieuw/n.txt"), "nieuw");

    QVERIFY(startServer({QStringLiteral("--vol"), QStringLiteral("0")}));
    Uitslag u = draai(opties(false));
    QCOMPARE(u.niveau, 20);
    const QString vol =
        QStringLiteral("  kon geen back-up worden gemaakt; FTP upload mislukt: de server weigert het "
                       "bestand (foutcode 25, antwoord van de server 552): 552 Disk full - no space "
                       "left on device. (de schijf van de FTP server is vol).");
    QCOMPARE(u.log.filter(vol).size(), TFTPStore::kMaxMisluktOpRij);
    QVERIFY(
        u.log.contains(QStringLiteral("- De FTP server heeft 5 bestanden na elkaar geweigerd; de back-up is "
                                      "gestopt.")));
    QCOMPARE(u.log.last(),
             QStringLiteral(
                 "is alleen wat het structuurbestand van de vorige back-up op de FTP server beschrijft."));
    QCOMPARE(structuur(m_klant + QStringLiteral("/DirStruct.KVQBckDat")), oud);
    QCOMPARE(Lees(m_klant + QStringLiteral("/BackUpData.KVQBckDat")), index);

    // Room for the small files at the end, not for the archives.
    QStringList weiger;
    for (const char* naam : {"n.txt", "x.txt", "memo.txt", ".verborgen", "a.txt"})
        weiger << QStringLiteral("--weiger-stor") << QString::fromLatin1(naam);
    QVERIFY(startServer(weiger));
    u = draai(opties(false));
    QCOMPARE(u.niveau, 20);
    QCOMPARE(u.fNietGedaan, 7);
    QStringList verwacht = kDataStructuur;
    verwacht.insert(1, QStringLiteral("0002|D|Nieuw|0"));
    QCOMPARE(structuur(m_klant + QStringLiteral("/DirStruct.KVQBckDat")), verwacht.join(QLatin1Char('\n')));
    QVERIFY(Lees(m_klant + QStringLiteral("/BackUpData.KVQBckDat")) != index);
    QCOMPARE(Bestanden(m_store).filter(QStringLiteral(".kvq~")), QStringList());
}

void TstFTPBackup::oudeStore_data()
{
    QTest::addColumn<QStringList>("server");
    QTest::addColumn<bool>("indexWeg");
    // What stays of the folder no longer selected: its files, and whether Dieper does.
    QTest::addColumn<QStringList>("blijft");
    QTest::addColumn<bool>("dieper");
    QTest::newRow("vreemd weg") << QStringList() << false << QStringList() << false;
    QTest::newRow("geen index") << QStringList() << true << QStringList() << false;
    QTest::newRow("index niet te verwijderen")
        << QStringList{QStringLiteral("--weiger-dele"), kBackUpInfoBestand} << false << QStringList()
        << false;
    // What cannot go stays; the removal reports nothing.
    QTest::newRow("map niet te verwijderen")
        << QStringList{QStringLiteral("--weiger-rmd"), QStringLiteral("Dieper")} << false << QStringList()
        << true;
    QTest::newRow("map niet te lezen")
        << QStringList{QStringLiteral("--weiger-lijst"), QStringLiteral("Dieper")} << false
        << QStringList{QStringLiteral("Vreemd/Dieper/z.txt")} << true;
}

// Removal on and fast mode off: on the server the old store is not emptied first; every copy is
// replaced in turn, what is no longer selected goes as the walk passes it, and the old index and
// structure file stand until the new ones replace them.
void TstFTPBackup::oudeStore()
{
    QFETCH(QStringList, server);
    QFETCH(bool, indexWeg);
    QFETCH(QStringList, blijft);
    QFETCH(bool, dieper);
    QVERIFY(startServer(server));
    QCOMPARE(draai(opties()).niveau, 0);
    Schrijf(m_store + QStringLiteral("/Vreemd/Dieper/z.txt"), "vreemd");
    if (indexWeg)
        QVERIFY(QFile::remove(m_klant + QStringLiteral("/BackUpData.KVQBckDat")));
    verouderServer();

    const Uitslag u = draai(opties(false, true));
    QCOMPARE(u.log, QStringList());
    QCOMPARE(u.niveau, 0);
    QCOMPARE(nieuwOpServer().size(), 6);
    QCOMPARE(Bestanden(m_store).filter(QStringLiteral("Vreemd/")), blijft);
    QCOMPARE(QDir(m_store + QStringLiteral("/Vreemd/Dieper")).exists(), dieper);
    QVERIFY(QFile::exists(m_klant + QStringLiteral("/BackUpData.KVQBckDat")));
    QCOMPARE(structuur(m_klant + QStringLiteral("/DirStruct.KVQBckDat")),
             QStringList(kDataStructuur).join(QLatin1Char('\n')));
}

// An index that cannot be built is never uploaded: the server keeps its valid index and the
// problem list has the abort block once.
void TstFTPBackup::indexMislukt()
{
    QVERIFY(startServer());
    QCOMPARE(draai(opties()).niveau, 0);
    const QByteArray index = Lees(m_klant + QStringLiteral("/BackUpData.KVQBckDat"));
    const QByteArray structuurBestand = Lees(m_klant + QStringLiteral("/DirStruct.KVQBckDat"));
    TempPad = QStringLiteral("T:\\Bestaat\\Niet\\");
    const Uitslag u = draai(opties());
    QCOMPARE(u.niveau, 20);
    QCOMPARE(u.log, AfbreekRegelsBackUpInfo());
    QCOMPARE(Lees(m_klant + QStringLiteral("/BackUpData.KVQBckDat")), index);
    QCOMPARE(Lees(m_klant + QStringLiteral("/DirStruct.KVQBckDat")), structuurBestand);
}

// Names the structure file cannot carry ("|") and names the source's paths cannot (a backslash):
// reported and never stored; the selection below such a folder counts as not done where it can
// be reached. The rest of the folder is stored as usual.
void TstFTPBackup::ongeldigeNamen()
{
    QVERIFY(startServer());
    Schrijf(m_d + QStringLiteral("/Data/a|b.txt"), "pijp");
    Schrijf(m_d + QStringLiteral("/Data/p|q/in.txt"), "in pijpmap");
    Schrijf(m_d + QStringLiteral("/Data/c\\d.txt"), "schuin");
    Schrijf(m_d + QStringLiteral("/Data/e\\f/in.txt"), "in schuine map");
    // A colon would name a drive or a stream where the store is restored; the restore refuses it.
    Schrijf(m_d + QStringLiteral("/Data/10:30 notities.txt"), "dubbele punt");

    const Uitslag u = draai(opties());
    QCOMPARE(u.niveau, 10);
    QCOMPARE(u.fNietGedaan, 4);
    QCOMPARE(u.log.size(), 10);
    QStringList blokken;
    for (qsizetype i = 0; i < u.log.size(); i += 2)
        blokken << u.log.mid(i, 2).join(QLatin1Char('\n'));
    blokken.sort();
    const QString bestand = QStringLiteral("\n  kon geen back-up worden gemaakt.");
    const QString map = QLatin1Char('\n') + kSelectie;
    QCOMPARE(blokken, (QStringList{QStringLiteral("- Van bestand D:\\Data\\10:30 notities.txt") + bestand,
                                   QStringLiteral("- Van bestand D:\\Data\\a|b.txt") + bestand,
                                   QStringLiteral("- Van bestand D:\\Data\\c\\d.txt") + bestand,
                                   QStringLiteral("- Van map D:\\Data\\e\\f") + map,
                                   QStringLiteral("- Van map D:\\Data\\p|q") + map}));
    QCOMPARE(structuur(m_klant + QStringLiteral("/DirStruct.KVQBckDat")),
             QStringList(kDataStructuur).join(QLatin1Char('\n')));
    QCOMPARE(Bestanden(m_store),
             (QStringList{QStringLiteral(".verborgen"), QStringLiteral("B.txt"),
                          QStringLiteral("Brieven/Oud/x.txt"), QStringLiteral("Brieven/memo.txt"),
                          QStringLiteral("a.txt"), QStringLiteral("c.png")}));
}

// What the start checks use on the server: the customer folder, the run index there and the
// store folder.
void TstFTPBackup::startControles()
{
    TFTPModule geen;
    geen.ZetAntwoordTijd(5);
    TInstellingen().SchrijfTekst(kSectieAlgemeen, kSleutelFTPAdres, QStringLiteral("127.0.0.1:1"));
    QCOMPARE(FTPBackUpStart::OpenKlantMap(geen), Aansluiting::GeenVerbinding);
    QVERIFY(!geen.Foutmelding.isEmpty());

    // A login whose folder under "Backup_Klanten" is missing.
    {
        PythonServer s;
        QVERIFY(StartFtpServer(s, m_home, QStringLiteral("onbekend"), kPas));
        TInstellingen().SchrijfTekst(kSectieAlgemeen, kSleutelFTPAdres,
                                     QStringLiteral("127.0.0.1:%1").arg(s.poort()));
        FTPLoginNaam = QStringLiteral("onbekend");
        TFTPModule ftp;
        QCOMPARE(FTPBackUpStart::OpenKlantMap(ftp), Aansluiting::GeenKlantMap);
    }
    FTPLoginNaam = kLogin;
    // A customer folder that cannot be listed: the store folder is not taken for missing.
    {
        QVERIFY(startServer({QStringLiteral("--weiger-lijst"), kLogin}));
        TFTPModule ftp;
        QCOMPARE(FTPBackUpStart::OpenKlantMap(ftp), Aansluiting::Verbonden);
        bool nieuw = true;
        QString leesFout;
        QVERIFY(!FTPBackUpStart::MaakStoreMap(ftp, nieuw, &leesFout));
        QVERIFY(!nieuw);
        QCOMPARE(leesFout, kGeenData);
        QVERIFY(!QFileInfo::exists(m_store));
    }
    QVERIFY(startServer());

    TFTPModule ftp;
    QCOMPARE(FTPBackUpStart::OpenKlantMap(ftp), Aansluiting::Verbonden);
    QStringList regels{QStringLiteral("oud")};
    QCOMPARE(FTPBackUpStart::LeesServerIndex(ftp, regels), ServerIndex::Geen);
    QCOMPARE(regels, QStringList());
    bool nieuw = false;
    QVERIFY(FTPBackUpStart::MaakStoreMap(ftp, nieuw));
    QVERIFY(nieuw);
    QVERIFY(FTPBackUpStart::MaakStoreMap(ftp, nieuw));
    QVERIFY(!nieuw);
    ftp.VerbreekFTPVerbinding();

    TSetOpties o = opties();
    o.comprimeren = false;
    o.beveilig = true;
    o.wachtwoord = kWachtwoord;
    QCOMPARE(draai(o).niveau, 0);
    QCOMPARE(FTPBackUpStart::OpenKlantMap(ftp), Aansluiting::Verbonden);
    QCOMPARE(FTPBackUpStart::LeesServerIndex(ftp, regels), ServerIndex::Gelezen);
    // What the reconciliation compares: root, compression ("J" on the server whatever the check
    // box said) and password.
    QCOMPARE(regels.size(), 5);
    QCOMPARE(regels.at(4), QStringLiteral("D:\\Data\\"));
    QCOMPARE(regels.at(2), QStringLiteral("J"));
    QVERIFY(WachtwoordRegelPast(regels.at(3), kWachtwoord));
    QVERIFY(!WachtwoordRegelPast(regels.at(3), QStringLiteral("ander")));
    QVERIFY(!QFile::exists(m_omg->pad() + QStringLiteral("/station_T/KVQTmp/BackUpData.KVQBckDat")));

    Schrijf(m_klant + QStringLiteral("/BackUpData.KVQBckDat"), "geen zip");
    QCOMPARE(FTPBackUpStart::LeesServerIndex(ftp, regels), ServerIndex::Onleesbaar);
    // The window's steps: an unreadable index exists (the checks offer to remove it).
    TFTPStart start(ftp);
    bool bestaat = false, gelezen = true;
    QVERIFY(start.LeesServerIndex(bestaat, gelezen, regels));
    QVERIFY(bestaat);
    QVERIFY(!gelezen);
    QVERIFY(!QFile::exists(m_omg->pad() + QStringLiteral("/station_T/KVQTmp/BackUpData.KVQBckDat")));

    m_server->stop();
    QCOMPARE(FTPBackUpStart::LeesServerIndex(ftp, regels), ServerIndex::Onbekend);
}

QTEST_GUILESS_MAIN(TstFTPBackup)
#include "tst_ftpbackup.moc"
