#include "PythonServer.h"
#include "TestBestanden.h"
#include "TestOmgeving.h"
#include "TestSet.h"

#include "common/AlgemeneFuncties.h"
#include "common/KVQVars.h"

#include <QProcess>
#include <QtTest>

#include <fcntl.h>
#include <memory>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

// Unattended runs of the real program as an ordinary user, as the scheduler of that user starts
// them: what the user may not read, names the file system gave as other bytes, long names, a
// temporary folder that is not the user's own, and what the store lets other users see.
class TstZonderRechten : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();
    void onleesbareMap_data();
    void onleesbareMap();
    void vreemdeCodering_data();
    void vreemdeCodering();
    void langeNaam_data();
    void langeNaam();
    void tijdelijkeMapGeweigerd_data();
    void tijdelijkeMapGeweigerd();
    void rechtenInDeStore_data();
    void rechtenInDeStore();

private:
    struct Run
    {
        int status = -1;
        QStringList regels; // the report on standard output
    };

    // The set "Nacht" with the selected paths (whole) and options; the store is E:\Doel.
    void schrijfSet(const QStringList& selectie, TSetOpties opties);
    // Serves a customer folder for the set's runs to the FTP server.
    void startServer();
    // Runs the set as the ordinary user; everything the test made so far becomes that user's, except
    // the paths of vanRoot.
    Run draai(const QStringList& vanRoot = {});
    QString klantMap() const { return m_omg->pad() + QStringLiteral("/home/Backup_Klanten/klant7"); }

    std::unique_ptr<TestOmgeving> m_omg;
    std::unique_ptr<PythonServer> m_server;
    QString m_d, m_e;
    uid_t m_uid = 0;
    gid_t m_gid = 0;
};

namespace {

constexpr const char* kGebruiker = "nobody";
constexpr const char* kGroep = "nogroup";

bool AlsRoot()
{
    return ::geteuid() == 0;
}

void GeefAan(const QString& pad, uid_t uid, gid_t gid)
{
    ::lchown(QFile::encodeName(pad).constData(), uid, gid);
}

// Every entry below map (folders without permissions too: the test runs as root) to the user.
void GeefAlles(const QString& map, uid_t uid, gid_t gid)
{
    GeefAan(map, uid, gid);
    QDirIterator it(map, QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot,
                    QDirIterator::Subdirectories);
    while (it.hasNext())
        GeefAan(it.next(), uid, gid);
}

quint32 Modus(const QString& pad)
{
    struct stat st
    {
    };
    return ::lstat(QFile::encodeName(pad).constData(), &st) == 0 ? st.st_mode & 07777 : 0xFFFF;
}

void ZetModus(const QString& pad, quint32 modus)
{
    QVERIFY(::chmod(QFile::encodeName(pad).constData(), modus) == 0);
}

QString Rapport(const QStringList& regels)
{
    return regels.join(QLatin1Char('\n'));
}

// The Unix mode of each entry of an archive (from its external attributes), by Python's zipfile.
QStringList ZipModi(const QString& archief)
{
    return QString::fromUtf8(
               Draai(Python(), {QStringLiteral("-c"),
                                QStringLiteral("import sys, zipfile\n"
                                               "for i in zipfile.ZipFile(sys.argv[1]).infolist():"
                                               " print('%o' % (i.external_attr >> 16))"),
                                archief}))
        .split(QLatin1Char('\n'), Qt::SkipEmptyParts);
}

} // namespace

void TstZonderRechten::init()
{
    if (AlsRoot()) {
        const struct passwd* pw = ::getpwnam(kGebruiker);
        QVERIFY2(pw, "gebruiker nobody ontbreekt");
        m_uid = pw->pw_uid;
        m_gid = pw->pw_gid;
        QVERIFY2(QFileInfo(QStringLiteral("/usr/bin/setpriv")).isExecutable(), "setpriv ontbreekt");
        // A checkout below a folder that only root may enter cannot be run by anyone else.
        const int bereikbaar =
            QProcess::execute(QStringLiteral("/usr/bin/setpriv"),
                              {QStringLiteral("--reuid=nobody"), QStringLiteral("--regid=nogroup"),
                               QStringLiteral("--clear-groups"), QStringLiteral("--"), QStringLiteral("test"),
                               QStringLiteral("-x"), QStringLiteral(KVQ_PROGRAMMA)});
        if (bereikbaar != 0)
            QSKIP("het programma is voor nobody niet bereikbaar (een map erboven is alleen voor root)");
    } else {
        m_uid = ::geteuid();
        m_gid = ::getegid();
    }
    m_omg = std::make_unique<TestOmgeving>();
    m_d = m_omg->koppelStation(QLatin1Char('D'));
    m_e = m_omg->koppelStation(QLatin1Char('E'));
    QVERIFY(QDir().mkpath(m_e + QStringLiteral("/Doel")));
    for (const char* map : {"/temp", "/thuis", "/run"})
        QVERIFY(QDir().mkpath(m_omg->pad() + QLatin1String(map)));
    ZetModus(m_omg->pad() + QStringLiteral("/run"), 0700);
}

void TstZonderRechten::cleanup()
{
    m_server.reset();
    // Names that are no UTF-8 cannot be removed through Qt's paths.
    Draai(QStringLiteral("rm"), {QStringLiteral("-rf"), QStringLiteral("--"), m_d});
    // What the user could not read, the test itself may not be able to remove either.
    QDirIterator it(m_omg->pad(), QDir::Dirs | QDir::Hidden | QDir::NoDotAndDotDot,
                    QDirIterator::Subdirectories);
    ::chmod(QFile::encodeName(m_omg->pad()).constData(), 0700);
    while (it.hasNext())
        ::chmod(QFile::encodeName(it.next()).constData(), 0700);
    m_omg.reset();
}

void TstZonderRechten::schrijfSet(const QStringList& selectie, TSetOpties opties)
{
    opties.plaats = QStringLiteral("E:\\Doel");
    SchrijfTestSet(m_omg->appData(), QStringLiteral("Nacht"), selectie, opties);
}

void TstZonderRechten::startServer()
{
    QVERIFY(QDir().mkpath(klantMap()));
    m_server = std::make_unique<PythonServer>();
    QVERIFY(StartFtpServer(*m_server, m_omg->pad() + QStringLiteral("/home"), QStringLiteral("klant7"),
                           QStringLiteral("geheim")));
    TInstellingen ini;
    ini.SchrijfTekst(kSectieAlgemeen, QStringLiteral("FTPAdres"),
                     QStringLiteral("127.0.0.1:%1").arg(m_server->poort()));
    ini.SchrijfTekst(kSectieAlgemeen, QStringLiteral("FTPVersleuteling"),
                     QStringLiteral("Indien aangeboden"));
    ini.SchrijfTekst(kSectieBackUp, QStringLiteral("FTPLogin"), CodeerTekst(QStringLiteral("klant7")));
    ini.SchrijfTekst(kSectieBackUp, QStringLiteral("FTPPass"), CodeerTekst(QStringLiteral("geheim")));
}

TstZonderRechten::Run TstZonderRechten::draai(const QStringList& vanRoot)
{
    Run run;
    if (AlsRoot())
        GeefAlles(m_omg->pad(), m_uid, m_gid);
    for (const QString& pad : vanRoot)
        GeefAan(pad, 0, 0);
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.remove(QStringLiteral("DISPLAY"));
    env.remove(QStringLiteral("WAYLAND_DISPLAY"));
    env.remove(QStringLiteral("QT_QPA_PLATFORM"));
    env.insert(QStringLiteral("KVQ_COMMON_APPDATA"), m_omg->appData());
    env.insert(QStringLiteral("XDG_RUNTIME_DIR"), m_omg->pad() + QStringLiteral("/run"));
    env.insert(QStringLiteral("TEMP"), m_omg->pad() + QStringLiteral("/temp"));
    env.insert(QStringLiteral("HOME"), m_omg->pad() + QStringLiteral("/thuis"));
    QProcess programma;
    programma.setProcessEnvironment(env);
    if (AlsRoot())
        programma.start(QStringLiteral("/usr/bin/setpriv"),
                        {QStringLiteral("--reuid=") + QLatin1String(kGebruiker),
                         QStringLiteral("--regid=") + QLatin1String(kGroep), QStringLiteral("--clear-groups"),
                         QStringLiteral("--"), QStringLiteral(KVQ_PROGRAMMA), QStringLiteral("/Nacht")});
    else
        programma.start(QStringLiteral(KVQ_PROGRAMMA), {QStringLiteral("/Nacht")});
    if (!programma.waitForFinished(120000) || programma.exitStatus() != QProcess::NormalExit)
        return run;
    run.status = programma.exitCode();
    run.regels = QString::fromUtf8(programma.readAllStandardOutput()).split(QLatin1Char('\n'));
    return run;
}

void TstZonderRechten::onleesbareMap_data()
{
    QTest::addColumn<int>("locatie"); // 0 local folder, 1 FTP server
    QTest::addColumn<bool>("gecomprimeerd");
    QTest::addColumn<int>("modus"); // of the folder in the second run
    QTest::newRow("kopie, geen rechten") << 0 << false << 0;
    QTest::newRow("zip, lezen zonder openen") << 0 << true << 0444;
    QTest::newRow("server, geen rechten") << 1 << true << 0;
}

// A folder the user cannot read is no empty folder: its lines at level 10, and its stored copy
// stays, also with removal of non-originals on.
void TstZonderRechten::onleesbareMap()
{
    QFETCH(int, locatie);
    QFETCH(bool, gecomprimeerd);
    QFETCH(int, modus);
    Schrijf(m_d + QStringLiteral("/Map/open.txt"), "open");
    Schrijf(m_d + QStringLiteral("/Map/Geheim/oud.txt"), "al eerder bewaard");
    TSetOpties opties;
    opties.locatie = locatie;
    opties.comprimeren = gecomprimeerd;
    opties.verwijderRest = true;
    if (locatie == 1)
        startServer();
    schrijfSet({QStringLiteral("D:\\Map")}, opties);
    const QString store =
        (locatie == 1 ? klantMap() : m_e + QStringLiteral("/Doel")) + QStringLiteral("/BackUpData/Map");

    Run eerste = draai();
    QVERIFY2(eerste.status == 0, qPrintable(Rapport(eerste.regels)));
    QVERIFY(QFile::exists(store + QStringLiteral("/Geheim/oud.txt")));

    Schrijf(m_d + QStringLiteral("/Map/nieuw.txt"), "nieuw");
    ZetModus(m_d + QStringLiteral("/Map/Geheim"), static_cast<quint32>(modus));
    const Run run = draai();
    QVERIFY2(run.status == 10, qPrintable(Rapport(run.regels)));
    QVERIFY2(run.regels.contains(QStringLiteral("- Van map D:\\Map\\Geheim")),
             qPrintable(Rapport(run.regels)));
    QVERIFY2(run.regels.contains(QStringLiteral("  kon geen back-up worden gemaakt; de map kan niet worden "
                                                "gelezen, foutcode: 13 geen toegang.")),
             qPrintable(Rapport(run.regels)));
    QVERIFY(QFile::exists(store + QStringLiteral("/Geheim/oud.txt")));
    QVERIFY(QFile::exists(store + QStringLiteral("/nieuw.txt")));
}

void TstZonderRechten::vreemdeCodering_data()
{
    RijenKopieEnZip();
}

// Latin-1 names from an old disk: each reported as a name that cannot be stored, never an empty
// folder in the store or a success.
void TstZonderRechten::vreemdeCodering()
{
    QFETCH(bool, gecomprimeerd);
    const QByteArray map = QFile::encodeName(m_d) + "/Map";
    Schrijf(m_d + QStringLiteral("/Map/gewoon.txt"), "gewoon");
    QVERIFY(::mkdir((map + "/Caf\xe9").constData(), 0755) == 0);
    for (const QByteArray& naam : {map + "/Caf\xe9/menu.txt", map + "/r\xe9sum\xe9.txt"}) {
        const int fd = ::open(naam.constData(), O_CREAT | O_WRONLY, 0644);
        QVERIFY(fd >= 0);
        QVERIFY(::write(fd, "latin-1", 7) == 7);
        ::close(fd);
    }
    TSetOpties opties;
    opties.comprimeren = gecomprimeerd;
    schrijfSet({QStringLiteral("D:\\Map")}, opties);

    const Run run = draai();
    const QString rapport = Rapport(run.regels);
    QVERIFY2(run.status == 10, qPrintable(rapport));
    const QString vreemd = QString(QChar::ReplacementCharacter);
    for (const QString& regel :
         {QStringLiteral("- Van map D:\\Map\\Caf") + vreemd,
          QStringLiteral("  De naam van de map is geen geldige UTF-8 en kan niet worden opgeslagen."),
          QStringLiteral("- Van bestand D:\\Map\\r") + vreemd + QStringLiteral("sum") + vreemd +
              QStringLiteral(".txt"),
          QStringLiteral("  kon geen back-up worden gemaakt; de naam is geen geldige UTF-8 en kan niet "
                         "worden opgeslagen.")})
        QVERIFY2(run.regels.contains(regel), qPrintable(rapport));
    const QString store = m_e + QStringLiteral("/Doel/BackUpData/Map");
    QCOMPARE(QDir(store).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
             QStringList{QStringLiteral("gewoon.txt")});
}

void TstZonderRechten::langeNaam_data()
{
    RijenKopieEnZip();
}

// A name of the longest length a file system allows (255 bytes, accents taking two) is stored in
// both modes.
void TstZonderRechten::langeNaam()
{
    QFETCH(bool, gecomprimeerd);
    const QString naam = QString(127, QChar(0xE9)) + QLatin1Char('a');
    QCOMPARE(naam.toUtf8().size(), 255);
    Schrijf(m_d + QStringLiteral("/Map/") + naam, QByteArray(3000, 'l'));
    TSetOpties opties;
    opties.comprimeren = gecomprimeerd;
    schrijfSet({QStringLiteral("D:\\Map")}, opties);

    const Run run = draai();
    QVERIFY2(run.status == 0, qPrintable(Rapport(run.regels)));
    const QString opgeslagen = m_e + QStringLiteral("/Doel/BackUpData/Map/") + naam;
    if (gecomprimeerd)
        QCOMPARE(Draai(QStringLiteral("unzip"), {QStringLiteral("-p"), opgeslagen}), QByteArray(3000, 'l'));
    else
        QCOMPARE(Lees(opgeslagen), QByteArray(3000, 'l'));
}

void TstZonderRechten::tijdelijkeMapGeweigerd_data()
{
    QTest::addColumn<bool>("koppeling"); // else a folder of another user
    QTest::newRow("koppeling") << true;
    QTest::newRow("van een ander") << false;
}

// "KVQTmp" that is a link or another user's: the program cannot run, so the set is not run and
// the process says so.
void TstZonderRechten::tijdelijkeMapGeweigerd()
{
    QFETCH(bool, koppeling);
    if (!koppeling && !AlsRoot())
        QSKIP("een map van een andere gebruiker kan alleen root maken");
    Schrijf(m_d + QStringLiteral("/Map/a.txt"), "a");
    schrijfSet({QStringLiteral("D:\\Map")}, TSetOpties{});
    const QString tmp = m_omg->pad() + QStringLiteral("/temp/KVQTmp");
    const QString elders = m_omg->pad() + QStringLiteral("/elders");
    Schrijf(elders + QStringLiteral("/kostbaar.txt"), "kostbaar");
    if (koppeling)
        QVERIFY(QFile::link(elders, tmp));
    else
        QVERIFY(QDir().mkpath(tmp));

    if (!koppeling)
        ZetModus(tmp, 0700);
    const Run run = draai(koppeling ? QStringList() : QStringList{tmp});
    QVERIFY2(run.status == 1, qPrintable(Rapport(run.regels)));
    QVERIFY(!QFile::exists(m_e + QStringLiteral("/Doel/BackUpData/Map/a.txt")));
    QCOMPARE(Lees(elders + QStringLiteral("/kostbaar.txt")), QByteArray("kostbaar"));
}

void TstZonderRechten::rechtenInDeStore_data()
{
    RijenKopieEnZip();
}

// Other users see in the store no more than in the source: files and folders keep their
// permission bits (archives without the execute bits, and with the source's mode inside), and the
// store folder the program makes is the user's alone.
void TstZonderRechten::rechtenInDeStore()
{
    QFETCH(bool, gecomprimeerd);
    const QString map = m_d + QStringLiteral("/Map");
    Schrijf(map + QStringLiteral("/prive.txt"), "prive");
    Schrijf(map + QStringLiteral("/open.txt"), "open");
    Schrijf(map + QStringLiteral("/script.sh"), "#!/bin/sh");
    Schrijf(map + QStringLiteral("/Kluis/geheim.txt"), "geheim");
    ZetModus(map, 0755);
    ZetModus(map + QStringLiteral("/prive.txt"), 0600);
    ZetModus(map + QStringLiteral("/open.txt"), 0644);
    ZetModus(map + QStringLiteral("/script.sh"), 0750);
    ZetModus(map + QStringLiteral("/Kluis"), 0700);
    ZetModus(map + QStringLiteral("/Kluis/geheim.txt"), 0640);
    TSetOpties opties;
    opties.comprimeren = gecomprimeerd;
    schrijfSet({QStringLiteral("D:\\Map")}, opties);

    const Run run = draai();
    QVERIFY2(run.status == 0, qPrintable(Rapport(run.regels)));
    const QString store = m_e + QStringLiteral("/Doel/BackUpData");
    QCOMPARE(Modus(store), 0700u);
    QCOMPARE(Modus(store + QStringLiteral("/Map")), 0755u);
    QCOMPARE(Modus(store + QStringLiteral("/Map/Kluis")), 0700u);
    const QList<QPair<QString, quint32>> bestanden{{QStringLiteral("/Map/prive.txt"), 0600},
                                                   {QStringLiteral("/Map/open.txt"), 0644},
                                                   {QStringLiteral("/Map/script.sh"), 0750},
                                                   {QStringLiteral("/Map/Kluis/geheim.txt"), 0640}};
    for (const auto& [pad, bron] : bestanden) {
        QCOMPARE(Modus(store + pad), gecomprimeerd ? bron & 0666 : bron);
        if (gecomprimeerd)
            QCOMPARE(ZipModi(store + pad), QStringList{QString::number(0100000 | bron, 8)});
    }
}

QTEST_GUILESS_MAIN(TstZonderRechten)
#include "tst_zonderrechten.moc"
