#include "ExfatSchijf.h"
#include "OnbeheerdeRun.h"
#include "PythonServer.h"
#include "TestBestanden.h"
#include "TestOmgeving.h"
#include "TestSet.h"

#include "common/AlgemeneFuncties.h"
#include "common/TInstellingen.h"

#include <QtTest>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

const QString kWachtwoord = QStringLiteral("Geheim 12");
const QString kKlant = QStringLiteral("klant7");

// kvq-backup as cron or an ssh session starts it: no display, the test's settings and stations,
// standard input no terminal.
struct Uitkomst
{
    int status = -1;
    QString uit;
    QString fout;
};

Uitkomst DraaiOpdracht(const TestOmgeving& omgeving, const QStringList& argumenten,
                       const QList<QPair<QString, QString>>& extra = {})
{
    QProcess p;
    QProcessEnvironment env = OnbeheerdeOmgeving(omgeving);
    env.remove(QStringLiteral("KVQ_WACHTWOORD"));
    for (const auto& [naam, waarde] : extra)
        env.insert(naam, waarde);
    p.setProcessEnvironment(env);
    p.start(QStringLiteral(KVQ_PROGRAMMA), argumenten);
    Uitkomst u;
    if (!p.waitForFinished(120000))
        return u;
    u.status = p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1;
    u.uit = QString::fromUtf8(p.readAllStandardOutput());
    u.fout = QString::fromUtf8(p.readAllStandardError());
    return u;
}

QString Melding(const Uitkomst& u)
{
    return QStringLiteral("status %1\n--- uit\n%2--- fout\n%3").arg(u.status).arg(u.uit, u.fout);
}

} // namespace

// The command line over real stores: a backup made by "kvq-backup backup", then restored, listed
// and checked by the same program without a window, locally and from the FTP server of pyftpdlib.
class TstKvqBackup : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();
    void alleenQtCore();
    void gebruik_data();
    void gebruik();
    void terugzetten_data();
    void terugzetten();
    void lijst_data();
    void lijst();
    void gedoodBijOverschrijven_data();
    void gedoodBijOverschrijven();
    void opzijTeruggezet();
    void tweeNamenEenBestand_data();
    void tweeNamenEenBestand();
    void eigenaarEnModi();
    void koppelingInStore_data();
    void koppelingInStore();
    void controleMetLijst_data();
    void controleMetLijst();
    void gedoodTijdensBackUp_data();
    void gedoodTijdensBackUp();
    void gedoodTijdensServerBackUp();
    void gemengdeVersleuteling_data();
    void gemengdeVersleuteling();

private:
    // Makes the set "Nacht" of D:\Map to E:\Doel (or the server) and backs it up.
    void maakBackUp(bool server, bool comprimeren);

    std::unique_ptr<TestOmgeving> m_omg;
    std::unique_ptr<PythonServer> m_ftp;
    QString m_d, m_e, m_klant;
};

void TstKvqBackup::init()
{
    m_omg = std::make_unique<TestOmgeving>();
    m_d = m_omg->koppelStation(QLatin1Char('D'));
    m_e = m_omg->koppelStation(QLatin1Char('E'));
    QDir().mkpath(m_e + QStringLiteral("/Doel"));
    Schrijf(m_d + QStringLiteral("/Map/een.txt"), "een");
    Schrijf(m_d + QStringLiteral("/Map/Sub/twee.txt"), "twee");
    Schrijf(m_d + QStringLiteral("/Map/drie.txt"), QByteArray(5000, 'd'));
}

void TstKvqBackup::cleanup()
{
    m_ftp.reset();
    m_omg.reset();
}

void TstKvqBackup::maakBackUp(bool server, bool comprimeren)
{
    if (server) {
        m_klant = m_omg->pad() + QStringLiteral("/home/Backup_Klanten/") + kKlant;
        QVERIFY(QDir().mkpath(m_klant));
        m_ftp = std::make_unique<PythonServer>();
        QVERIFY(
            StartFtpServer(*m_ftp, m_omg->pad() + QStringLiteral("/home"), kKlant, QStringLiteral("geheim")));
        ZetFTPServer(m_ftp->poort(), kKlant, QStringLiteral("geheim"));
    }
    TSetOpties opties = NachtOpties(server, comprimeren, kWachtwoord);
    SchrijfTestSet(m_omg->appData(), QStringLiteral("Nacht"), {QStringLiteral("D:\\Map")}, opties);
    const Uitkomst u = DraaiOpdracht(*m_omg, {QStringLiteral("backup"), QStringLiteral("Nacht")});
    QVERIFY2(u.status == 0, qPrintable(Melding(u)));
    QVERIFY2(u.uit.contains(QStringLiteral("De back-up is met succes uitgevoerd.")), qPrintable(Melding(u)));
}

// The command line runs where no desktop is installed: it loads nothing of Qt but its core.
void TstKvqBackup::alleenQtCore()
{
    int code = -1;
    const QByteArray bibliotheken = Draai(QStringLiteral("ldd"), {QStringLiteral(KVQ_PROGRAMMA)}, &code);
    QCOMPARE(code, 0);
    QVERIFY2(bibliotheken.contains("libQt6Core"), bibliotheken.constData());
    for (const char* niet : {"libQt6Gui", "libQt6Widgets", "libQt6Multimedia", "libQt6Network"})
        QVERIFY2(!bibliotheken.contains(niet), niet);
}

void TstKvqBackup::gebruik_data()
{
    QTest::addColumn<QStringList>("argumenten");
    QTest::addColumn<int>("status");
    QTest::addColumn<QString>("tekst");
    QTest::newRow("niets") << QStringList() << 2 << QStringLiteral("Geef een opdracht op.");
    QTest::newRow("hulp") << QStringList{QStringLiteral("--help")} << 0 << QStringLiteral("KVQ_WACHTWOORD");
    QTest::newRow("versie") << QStringList{QStringLiteral("--version")} << 0 << QStringLiteral("3.05");
    QTest::newRow("onbekend") << QStringList{QStringLiteral("maak")} << 2
                              << QStringLiteral("Onbekende opdracht \"maak\".");
    QTest::newRow("backup zonder set")
        << QStringList{QStringLiteral("backup")} << 2 << QStringLiteral("Geef precies één back-up set op.");
    QTest::newRow("wachtwoord op de opdrachtregel")
        << QStringList{QStringLiteral("terugzetten"), QStringLiteral("Nacht"),
                       QStringLiteral("--wachtwoord=x")}
        << 2 << QStringLiteral("Een wachtwoord wordt nooit op de opdrachtregel gegeven");
    QTest::newRow("set bestaat niet")
        << QStringList{QStringLiteral("backup"), QStringLiteral("Geen")} << 1
        << QStringLiteral("De door u opgegeven back-up set \"Geen\" bestaat niet.");
    QTest::newRow("bron bestaat niet")
        << QStringList{QStringLiteral("terugzetten"), QStringLiteral("/nergens/hier")} << 20
        << QStringLiteral("Er is geen back-up set en geen map \"/nergens/hier\".");
    QTest::newRow("map zonder back-up")
        << QStringList{QStringLiteral("lijst"), QStringLiteral("/")} << 20
        << QStringLiteral(
               "Op de door u gekozen plaats is geen (met dit programma gemaakte) back-up aangetroffen.");
}

void TstKvqBackup::gebruik()
{
    QFETCH(QStringList, argumenten);
    QFETCH(int, status);
    QFETCH(QString, tekst);
    const Uitkomst u = DraaiOpdracht(*m_omg, argumenten);
    QVERIFY2(u.status == status, qPrintable(Melding(u)));
    // Whatever went wrong is on standard error, where cron and a script look for it.
    QVERIFY2((status == 0 ? u.uit : u.fout).contains(tekst), qPrintable(Melding(u)));
}

void TstKvqBackup::terugzetten_data()
{
    QTest::addColumn<bool>("server");
    QTest::addColumn<bool>("comprimeren");
    // The source as given: "set" the set's name, "map" the store's folder, "ftp".
    QTest::addColumn<QString>("bron");
    QTest::addColumn<QStringList>("opties");
    QTest::addColumn<QString>("wachtwoord"); // KVQ_WACHTWOORD; "-" leaves it out
    QTest::addColumn<int>("status");
    // What D:\Map (or the other folder's Map) holds afterwards: een.txt, Sub\twee.txt.
    QTest::addColumn<QString>("een");
    QTest::addColumn<QString>("twee");
    const QString weg = QStringLiteral("<ontbreekt>");
    const QStringList over{QStringLiteral("--overschrijven")};

    // A file that is there is not replaced: each one is a problem line, as in the window.
    QTest::newRow("lokaal, alles, niet overschrijven")
        << false << false << QStringLiteral("set") << QStringList() << QStringLiteral("-") << 5
        << QStringLiteral("nieuw") << QStringLiteral("twee");
    QTest::newRow("lokaal, alles, overschrijven")
        << false << false << QStringLiteral("set") << over << QStringLiteral("-") << 0
        << QStringLiteral("een") << QStringLiteral("twee");
    QTest::newRow("lokaal, één map") << false << false << QStringLiteral("set")
                                     << (over + QStringList{QStringLiteral("D:\\Map\\Sub")})
                                     << QStringLiteral("-") << 0 << QStringLiteral("nieuw")
                                     << QStringLiteral("twee");
    QTest::newRow("lokaal, één bestand, andere plaats")
        << false << false << QStringLiteral("set")
        << QStringList{QStringLiteral("--naar"), QStringLiteral("ANDERS"), QStringLiteral("d:\\map\\EEN.TXT")}
        << QStringLiteral("-") << 0 << QStringLiteral("een") << weg;
    QTest::newRow("zip, map als bron, wachtwoord uit de omgeving")
        << false << true << QStringLiteral("map") << over << kWachtwoord << 0 << QStringLiteral("een")
        << QStringLiteral("twee");
    QTest::newRow("zip, set geeft het wachtwoord")
        << false << true << QStringLiteral("set") << over << QStringLiteral("-") << 0 << QStringLiteral("een")
        << QStringLiteral("twee");
    QTest::newRow("zip, verkeerd wachtwoord")
        << false << true << QStringLiteral("map") << over << QStringLiteral("fout") << 20
        << QStringLiteral("nieuw") << weg;
    QTest::newRow("zip, geen wachtwoord en geen terminal")
        << false << true << QStringLiteral("map") << over << QStringLiteral("-") << 20
        << QStringLiteral("nieuw") << weg;
    QTest::newRow("onbekend pad") << false << false << QStringLiteral("set")
                                  << QStringList{QStringLiteral("D:\\Map\\vier.txt")} << QStringLiteral("-")
                                  << 20 << QStringLiteral("nieuw") << weg;
    QTest::newRow("server, alles, overschrijven")
        << true << true << QStringLiteral("ftp") << over << kWachtwoord << 0 << QStringLiteral("een")
        << QStringLiteral("twee");
    QTest::newRow("server, één bestand, andere plaats")
        << true << true << QStringLiteral("set")
        << QStringList{QStringLiteral("--naar"), QStringLiteral("ANDERS"),
                       QStringLiteral("D:\\Map\\Sub\\twee.txt")}
        << QStringLiteral("-") << 0 << weg << QStringLiteral("twee");
}

void TstKvqBackup::terugzetten()
{
    QFETCH(bool, server);
    QFETCH(bool, comprimeren);
    QFETCH(QString, bron);
    QFETCH(QStringList, opties);
    QFETCH(QString, wachtwoord);
    QFETCH(int, status);
    QFETCH(QString, een);
    QFETCH(QString, twee);
    maakBackUp(server, comprimeren);
    if (QTest::currentTestFailed())
        return;
    // A later change and a loss that the restore is to undo.
    Schrijf(m_d + QStringLiteral("/Map/een.txt"), "nieuw");
    QVERIFY(QFile::remove(m_d + QStringLiteral("/Map/Sub/twee.txt")));

    const QString anders = m_omg->pad() + QStringLiteral("/anders");
    QVERIFY(QDir().mkpath(anders));
    const bool elders = opties.contains(QStringLiteral("ANDERS"));
    opties.replaceInStrings(QStringLiteral("ANDERS"), anders);
    QStringList argumenten{QStringLiteral("terugzetten")};
    argumenten << (bron == QStringLiteral("set")   ? QStringLiteral("Nacht")
                   : bron == QStringLiteral("map") ? m_e + QStringLiteral("/Doel")
                                                   : bron)
               << opties;
    QList<QPair<QString, QString>> extra;
    if (wachtwoord != QStringLiteral("-"))
        extra.append({QStringLiteral("KVQ_WACHTWOORD"), wachtwoord});
    const Uitkomst u = DraaiOpdracht(*m_omg, argumenten, extra);
    QVERIFY2(u.status == status, qPrintable(Melding(u)));
    // A restore that ran reports on standard output; every problem, and why a restore could not
    // even start, is on standard error as well.
    QVERIFY2(u.fout.isEmpty() == (status == 0), qPrintable(Melding(u)));
    if (status != 20)
        QVERIFY2(u.uit.startsWith(QStringLiteral("TERUGZETTEN VAN DE BACK-UP")), qPrintable(Melding(u)));

    // Another place gets the files below their original folders, the original stays as it was.
    const QString map = elders ? anders + QStringLiteral("/Map") : m_d + QStringLiteral("/Map");
    if (elders) {
        QCOMPARE(Lees(m_d + QStringLiteral("/Map/een.txt")), QByteArray("nieuw"));
        QCOMPARE(QString::fromUtf8(Lees(anders + QStringLiteral("/") + Bestanden(anders).value(0))),
                 een == QStringLiteral("<ontbreekt>") ? twee : een);
        QCOMPARE(Bestanden(anders).size(), 1);
    } else {
        QCOMPARE(QString::fromUtf8(Lees(map + QStringLiteral("/een.txt"))), een);
        QCOMPARE(QString::fromUtf8(Lees(map + QStringLiteral("/Sub/twee.txt"))), twee);
    }
}

void TstKvqBackup::lijst_data()
{
    QTest::addColumn<bool>("server");
    QTest::addColumn<bool>("comprimeren");
    QTest::addColumn<bool>("beschadigd"); // drie.txt's archive cut short
    QTest::newRow("kopieën") << false << false << false;
    QTest::newRow("zip") << false << true << false;
    QTest::newRow("zip, beschadigd archief") << false << true << true;
    QTest::newRow("server") << true << true << false;
}

void TstKvqBackup::lijst()
{
    QFETCH(bool, server);
    QFETCH(bool, comprimeren);
    QFETCH(bool, beschadigd);
    maakBackUp(server, comprimeren);
    if (QTest::currentTestFailed())
        return;
    const QString drieArchief = m_e + QStringLiteral("/Doel/BackUpData/Map/drie.txt");
    if (beschadigd)
        QVERIFY(QFile::resize(drieArchief, 10));
    const Uitkomst alles = DraaiOpdracht(*m_omg, {QStringLiteral("lijst"), QStringLiteral("Nacht")});
    // A listing never passes over what it could not read: the entry stands with "?", the reason on
    // standard error, and the status is not 0.
    QVERIFY2(alles.status == (beschadigd ? 5 : 0), qPrintable(Melding(alles)));
    QCOMPARE(alles.fout.contains(QStringLiteral("- Het archief ")), beschadigd);
    QStringList regels = alles.uit.split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    QStringList paden;
    for (const QString& r : regels)
        paden << r.section(QLatin1Char('\t'), 0, 0);
    QCOMPARE(paden, (QStringList{QStringLiteral("D:\\Map\\"), QStringLiteral("D:\\Map\\Sub\\"),
                                 QStringLiteral("D:\\Map\\Sub\\twee.txt"),
                                 QStringLiteral("D:\\Map\\drie.txt"), QStringLiteral("D:\\Map\\een.txt")}));
    // Sizes and times of the originals where the store keeps them; the server's structure file
    // knows only the stored size.
    const QString drie = regels.at(3);
    if (beschadigd) {
        QCOMPARE(drie.section(QLatin1Char('\t'), 1, 2), QStringLiteral("?\t-"));
    } else if (!server) {
        QCOMPARE(drie.section(QLatin1Char('\t'), 1, 1), QStringLiteral("5000"));
        QCOMPARE(drie.section(QLatin1Char('\t'), 2, 2), kT0.toString(QStringLiteral("yyyy-MM-dd HH:mm:ss")));
    }
    const Uitkomst deel = DraaiOpdracht(
        *m_omg, {QStringLiteral("lijst"), QStringLiteral("Nacht"), QStringLiteral("d:\\map\\sub")});
    QVERIFY2(deel.status == 0, qPrintable(Melding(deel)));
    QCOMPARE(deel.uit.split(QLatin1Char('\n'), Qt::SkipEmptyParts).size(), 2);
}

namespace {

// Version v of file i: each version one byte longer than the one before, so a mix of two is
// never taken for either.
QByteArray Versie(char v, int i, qsizetype grootte)
{
    QByteArray data = QByteArray::number(i) + QByteArray(1, v);
    data += QByteArray(grootte + (v - 'a') - data.size(), v);
    return data;
}

// Forty files in four folders, the eighth of them large: most of a run's time goes to it.
struct VeleBestanden
{
    explicit VeleBestanden(qsizetype groot)
    {
        for (int i = 0; i < 40; ++i) {
            namen << QStringLiteral("Map/Deel%1/bestand%2.dat").arg(i % 4).arg(i);
            groottes << (i == 7 ? groot : 64 * 1024);
        }
    }
    // Version v of every file below basis, with that time.
    void schrijf(const QString& basis, char v, const QDateTime& tijd) const
    {
        for (int i = 0; i < namen.size(); ++i)
            Schrijf(basis + QLatin1Char('/') + namen.at(i), Versie(v, i, groottes.at(i)), tijd);
    }
    QStringList namen;
    QList<qsizetype> groottes;
};

// Points of a run (shares of its duration) to kill it at: five, and more in between while none
// came at the moment looked for (a loaded machine shifts them).
const QList<double> kDoodPunten{0.1, 0.3, 0.5, 0.7, 0.9, 0.2, 0.4, 0.6, 0.8, 0.25, 0.45, 0.65};

// Starts the program as the scheduler would and kills it (SIGKILL) after ms, unless it ended
// before; false when it did not start or end.
bool DoodNa(const TestOmgeving& omgeving, const QStringList& argumenten, int ms)
{
    QProcess programma;
    StartOnbeheerd(programma, omgeving, argumenten);
    if (!programma.waitForStarted())
        return false;
    QTest::qWait(ms);
    if (const pid_t pid = pid_t(programma.processId()); pid > 0)
        ::kill(pid, SIGKILL);
    return programma.state() == QProcess::NotRunning || programma.waitForFinished(60000);
}

} // namespace

void TstKvqBackup::gedoodBijOverschrijven_data()
{
    RijenKopieEnZip();
}

// kill -9 at many points of a restore over the user's files: every file is the user's version or
// the whole restored one under its own name, and the next restore leaves no temporary name.
void TstKvqBackup::gedoodBijOverschrijven()
{
    QFETCH(bool, gecomprimeerd);
    const VeleBestanden veel(qsizetype(200) << 20);
    const QStringList& namen = veel.namen;
    const QList<qsizetype>& groottes = veel.groottes;
    const auto schrijf = [&](char v) { veel.schrijf(m_d, v, QDateTime::currentDateTime()); };
    schrijf('a');
    maakBackUp(false, gecomprimeerd);
    if (QTest::currentTestFailed())
        return;
    const QStringList argumenten{QStringLiteral("terugzetten"), QStringLiteral("Nacht"),
                                 QStringLiteral("--overschrijven")};
    schrijf('b');
    QElapsedTimer klok;
    klok.start();
    Uitkomst u = DraaiOpdracht(*m_omg, argumenten);
    QVERIFY2(u.status == 0, qPrintable(Melding(u)));
    const qint64 duur = qMax<qint64>(klok.elapsed(), 50);

    // Temporary names a kill left, each time cleared by the next start of the program, also one
    // that restores nothing.
    int achtergelaten = 0;
    const QString sporen = m_omg->appData() + QStringLiteral("/KVQ Halvik BV");
    for (const double deel : {0.05, 0.2, 0.35, 0.5, 0.65, 0.8, 0.95}) {
        schrijf('b');
        QVERIFY(DoodNa(*m_omg, argumenten, int(double(duur) * deel)));
        for (int i = 0; i < namen.size(); ++i) {
            const QByteArray inhoud = Lees(m_d + QLatin1Char('/') + namen.at(i));
            QVERIFY2(inhoud == Versie('a', i, groottes.at(i)) || inhoud == Versie('b', i, groottes.at(i)),
                     qPrintable(QStringLiteral("%1 na %2 ms: %3 bytes")
                                    .arg(namen.at(i))
                                    .arg(int(double(duur) * deel))
                                    .arg(inhoud.size())));
        }
        achtergelaten += int(Bestanden(m_d + QStringLiteral("/Map")).filter(QStringLiteral(".kvq~")).size());
        u = DraaiOpdracht(*m_omg, {QStringLiteral("lijst"), QStringLiteral("Nacht")});
        QVERIFY2(u.status == 0, qPrintable(Melding(u)));
        QCOMPARE(Bestanden(m_d + QStringLiteral("/Map")).filter(QStringLiteral(".kvq~")), QStringList());
        QCOMPARE(QDir(sporen).entryList({QStringLiteral("*.spoor")}, QDir::Files), QStringList());
    }
    // A copy is written without a name where the file system allows, so only an archive's
    // extraction leaves one behind here.
    QVERIFY(achtergelaten > 0 || !gecomprimeerd);
    u = DraaiOpdracht(*m_omg, argumenten);
    QVERIFY2(u.status == 0, qPrintable(Melding(u)));
    QStringList bestanden = Bestanden(m_d + QStringLiteral("/Map"));
    bestanden.sort();
    QStringList verwacht{QStringLiteral("Sub/twee.txt"), QStringLiteral("drie.txt"),
                         QStringLiteral("een.txt")};
    for (const QString& naam : std::as_const(namen))
        verwacht << naam.mid(4);
    verwacht.sort();
    QCOMPARE(bestanden, verwacht);
    for (int i = 0; i < namen.size(); ++i)
        QVERIFY(Lees(m_d + QLatin1Char('/') + namen.at(i)) == Versie('a', i, groottes.at(i)));
}

// An earlier version set the user's file aside while it wrote the restored one; a crash left it
// there, beside a partial copy. The next restore into that folder puts the user's file back
// under its name and says so, and removes what was temporary.
void TstKvqBackup::opzijTeruggezet()
{
    maakBackUp(false, false);
    if (QTest::currentTestFailed())
        return;
    const QString map = m_d + QStringLiteral("/Map/");
    QVERIFY(QFile::remove(map + QStringLiteral("een.txt")));
    Schrijf(map + QStringLiteral(".kvq~een.txt.k3j2x"), "de versie van de gebruiker", kT0);
    Schrijf(map + QStringLiteral(".kvq~een.txt.Ab12cD"), "half", QDateTime::currentDateTime());
    Schrijf(map + QStringLiteral(".kvq~drie.txt~Xy12Ab"), "half", QDateTime::currentDateTime());
    const Uitkomst u =
        DraaiOpdracht(*m_omg, {QStringLiteral("terugzetten"), QStringLiteral("Nacht"),
                               QStringLiteral("--overschrijven"), QStringLiteral("D:\\Map\\drie.txt")});
    QVERIFY2(u.status == 3, qPrintable(Melding(u)));
    QVERIFY2(u.uit.contains(QStringLiteral("- Het bestand D:\\Map\\een.txt\n  stond nog opzij van een eerder "
                                           "onderbroken terugzetten en is onder zijn naam teruggezet.")),
             qPrintable(Melding(u)));
    QCOMPARE(Lees(map + QStringLiteral("een.txt")), QByteArray("de versie van de gebruiker"));
    QCOMPARE(Bestanden(map).filter(QStringLiteral(".kvq~")), QStringList());
}

void TstKvqBackup::tweeNamenEenBestand_data()
{
    RijenKopieEnZip();
}

// A USB stick with exFAT tells no case: two stored names that differ only in it become one file
// there. The second is a problem line naming the first, never a silent replacement; everything
// else is restored, also over the user's files (a file system that cannot rename without
// replacing, and has no links).
void TstKvqBackup::tweeNamenEenBestand()
{
    QFETCH(bool, gecomprimeerd);
    const ExfatSchijf stick;
    if (stick.Map().isEmpty())
        QSKIP(qPrintable(stick.Reden()));
    Schrijf(m_d + QStringLiteral("/Map/Foto.JPG"), "groot");
    Schrijf(m_d + QStringLiteral("/Map/foto.jpg"), "klein");
    Schrijf(m_d + QStringLiteral("/Map/Docs/a.txt"), "eerste");
    Schrijf(m_d + QStringLiteral("/Map/docs/a.txt"), "tweede");
    maakBackUp(false, gecomprimeerd);
    if (QTest::currentTestFailed())
        return;
    const QStringList argumenten{QStringLiteral("terugzetten"), QStringLiteral("Nacht"),
                                 QStringLiteral("--naar"), stick.Map(), QStringLiteral("--overschrijven")};
    for (int ronde = 0; ronde < 2; ++ronde) {
        const Uitkomst u = DraaiOpdracht(*m_omg, argumenten);
        QVERIFY2(u.status == 5, qPrintable(Melding(u)));
        QVERIFY2(u.uit.count(QStringLiteral("valt de naam samen met die van")) == 2, qPrintable(Melding(u)));
        const QString map = stick.Map() + QStringLiteral("/Map/");
        QCOMPARE(Lees(map + QStringLiteral("een.txt")), QByteArray("een"));
        QCOMPARE(Lees(map + QStringLiteral("Sub/twee.txt")), QByteArray("twee"));
        QVERIFY(QList<QByteArray>({"groot", "klein"}).contains(Lees(map + QStringLiteral("foto.jpg"))));
        QVERIFY(QList<QByteArray>({"eerste", "tweede"}).contains(Lees(map + QStringLiteral("docs/a.txt"))));
        QCOMPARE(Bestanden(stick.Map()).filter(QStringLiteral(".kvq~")), QStringList());
        // The second round replaces what the first restored, and the user's change.
        Schrijf(map + QStringLiteral("een.txt"), "veranderd");
    }
}

// Root restores a copy store a user made: that user's set-user-ID program does not come back as
// one that runs as root, and folders come back with their stored modes, private ones private, and
// their times. Root's own backup of it never holds such a program either.
void TstKvqBackup::eigenaarEnModi()
{
    // Another user's file can only be made by root; the modes hold for everyone.
    const bool root = ::geteuid() == 0;
    const QString map = m_d + QStringLiteral("/Map/");
    Schrijf(map + QStringLiteral("prog"), "#!/bin/sh\n");
    Schrijf(map + QStringLiteral("Geheim/brief.txt"), "geheim");
    Schrijf(map + QStringLiteral("Groep/lijst.txt"), "groep");
    const QByteArray prog = QFile::encodeName(map + QStringLiteral("prog"));
    if (root) {
        QCOMPARE(::chown(prog.constData(), 65534, 65534), 0);
        QCOMPARE(::chmod(prog.constData(), 06755), 0);
    }
    QCOMPARE(::chmod(QFile::encodeName(map + QStringLiteral("Geheim")).constData(), 0700), 0);
    QCOMPARE(::chmod(QFile::encodeName(map + QStringLiteral("Groep")).constData(), 0750), 0);
    // Folder times as the user's files left them, long ago.
    const struct timespec mapTijd[2] = {{0, UTIME_OMIT}, {1600000000, 123456789}};
    for (const QString& naam : {QStringLiteral("Geheim"), QStringLiteral("Groep")})
        QCOMPARE(::utimensat(AT_FDCWD, QFile::encodeName(map + naam).constData(), mapTijd, 0), 0);
    maakBackUp(false, false);
    if (QTest::currentTestFailed())
        return;
    struct stat st
    {
    };
    if (root) {
        const QByteArray opgeslagen = QFile::encodeName(m_e + QStringLiteral("/Doel/BackUpData/Map/prog"));
        QCOMPARE(::stat(opgeslagen.constData(), &st), 0);
        QCOMPARE(st.st_mode & 06000, mode_t(0));
        // The same store as that user would have made it.
        QCOMPARE(::chown(opgeslagen.constData(), 65534, 65534), 0);
        QCOMPARE(::chmod(opgeslagen.constData(), 06755), 0);
    }

    const QString anders = m_omg->pad() + QStringLiteral("/anders");
    QVERIFY(QDir().mkpath(anders));
    const Uitkomst u = DraaiOpdracht(
        *m_omg, {QStringLiteral("terugzetten"), QStringLiteral("Nacht"), QStringLiteral("--naar"), anders});
    QVERIFY2(u.status == (root ? 3 : 0), qPrintable(Melding(u)));
    if (root) {
        QVERIFY2(u.uit.contains(QStringLiteral("- Van 1 teruggezette bestanden is de setuid- of setgid-vlag "
                                               "weggelaten: hun eigenaar wordt niet teruggezet.")),
                 qPrintable(Melding(u)));
        QCOMPARE(::stat(QFile::encodeName(anders + QStringLiteral("/Map/prog")).constData(), &st), 0);
        QCOMPARE(st.st_mode & 07777, mode_t(0755));
    }
    QCOMPARE(::stat(QFile::encodeName(anders + QStringLiteral("/Map/Geheim")).constData(), &st), 0);
    QCOMPARE(st.st_mode & 07777, mode_t(0700));
    QCOMPARE(st.st_mtim.tv_sec, mapTijd[1].tv_sec);
    QCOMPARE(::stat(QFile::encodeName(anders + QStringLiteral("/Map/Groep")).constData(), &st), 0);
    QCOMPARE(st.st_mode & 07777, mode_t(0750));
    QCOMPARE(st.st_mtim.tv_sec, mapTijd[1].tv_sec);
    QCOMPARE(st.st_mtim.tv_nsec, mapTijd[1].tv_nsec);
}

void TstKvqBackup::koppelingInStore_data()
{
    RijenKopieEnZip();
}

// A store on a shared disk can be changed by others: a link in it to a file elsewhere is named in
// the report of a restore and of a check, and what it points at is never read.
void TstKvqBackup::koppelingInStore()
{
    QFETCH(bool, gecomprimeerd);
    maakBackUp(false, gecomprimeerd);
    if (QTest::currentTestFailed())
        return;
    const QString elders = m_omg->pad() + QStringLiteral("/elders.txt");
    const QString opgeslagen = m_e + QStringLiteral("/Doel/BackUpData/Map/een.txt");
    if (gecomprimeerd)
        QVERIFY(QFile::copy(opgeslagen, elders));
    else
        Schrijf(elders, "van een ander");
    QVERIFY(QFile::remove(opgeslagen));
    QVERIFY(QFile::link(elders, opgeslagen));
    // And a folder of the store that is a link to one elsewhere.
    Schrijf(m_omg->pad() + QStringLiteral("/buiten/geheim.txt"), "buiten");
    QVERIFY(QFile::link(m_omg->pad() + QStringLiteral("/buiten"),
                        m_e + QStringLiteral("/Doel/BackUpData/Map/Elders")));

    const QString anders = m_omg->pad() + QStringLiteral("/anders");
    QVERIFY(QDir().mkpath(anders));
    Uitkomst u = DraaiOpdracht(
        *m_omg, {QStringLiteral("terugzetten"), QStringLiteral("Nacht"), QStringLiteral("--naar"), anders},
        {{QStringLiteral("KVQ_WACHTWOORD"), kWachtwoord}});
    QVERIFY2(u.status == 5, qPrintable(Melding(u)));
    QVERIFY2(
        u.uit.contains(QStringLiteral("- Het bestand E:\\Doel\\BackUpData\\Map\\een.txt\n  kon niet worden "
                                      "teruggezet; in de back-up is dit een koppeling (symbolische link), "
                                      "die niet wordt gevolgd.")),
        qPrintable(Melding(u)));
    QVERIFY2(
        u.uit.contains(QStringLiteral("- E:\\Doel\\BackUpData\\Map\\Elders\n  is in de back-up een koppeling "
                                      "(symbolische link), die niet wordt gevolgd.")),
        qPrintable(Melding(u)));
    QVERIFY(!QFile::exists(anders + QStringLiteral("/Map/een.txt")));
    QVERIFY(!QFile::exists(anders + QStringLiteral("/Map/Elders")));
    QCOMPARE(Lees(anders + QStringLiteral("/Map/Sub/twee.txt")), QByteArray("twee"));

    u = DraaiOpdracht(*m_omg, {QStringLiteral("controleer"), QStringLiteral("Nacht")},
                      {{QStringLiteral("KVQ_WACHTWOORD"), kWachtwoord}});
    QVERIFY2(u.status == 5, qPrintable(Melding(u)));
    QVERIFY2(u.uit.count(QStringLiteral("een koppeling (symbolische link), die niet wordt gevolgd.")) == 2,
             qPrintable(Melding(u)));
}

void TstKvqBackup::controleMetLijst_data()
{
    QTest::addColumn<bool>("server");
    QTest::addColumn<bool>("comprimeren");
    QTest::addColumn<QString>("schade");
    // The line that names what is wrong; empty: the store is whole.
    QTest::addColumn<QString>("regel");
    const QString wijkt = QStringLiteral("\n  wijkt af van de lijst van bestanden van de back-up");
    const QString ontbreekt = QStringLiteral("\n  ontbreekt in de back-up.");
    // A server store is compressed; its check names the store from the customer folder.
    for (const int soort : {0, 1, 2}) {
        const bool z = soort > 0;
        const bool server = soort == 2;
        const char* vorm = server ? "server" : z ? "zip" : "kopie";
        const QString weg = server ? QStringLiteral("\n  ontbreekt") : ontbreekt;
        QTest::addRow("%s, ongeschonden", vorm) << server << z << QString() << QString();
        QTest::addRow("%s, bestand weg, aangevuld", vorm)
            << server << z << QStringLiteral("weg") << QStringLiteral("Map\\een.txt") + weg;
        QTest::addRow("%s, omgedraaide byte", vorm) << server << z << QStringLiteral("byte")
                                                    << (z ? QStringLiteral("Map\\drie.txt\n  is beschadigd")
                                                          : QStringLiteral("Map\\drie.txt") + wijkt);
        QTest::addRow("%s, nullen", vorm) << server << z << QStringLiteral("nullen")
                                          << (z ? QStringLiteral("Map\\drie.txt\n  is beschadigd")
                                                : QStringLiteral("Map\\drie.txt") + wijkt);
        QTest::addRow("%s, leeg bestand weg", vorm)
            << server << z << QStringLiteral("leeg") << QStringLiteral("Map\\leeg.txt") + weg;
        QTest::addRow("%s, lege map weg", vorm)
            << server << z << QStringLiteral("map")
            << (server ? QStringLiteral("De map BackUpData\\Map\\LegeMap") + weg
                       : QStringLiteral("De map E:\\Doel\\BackUpData\\Map\\LegeMap") + ontbreekt);
    }
    for (const bool server : {false, true}) {
        const char* vorm = server ? "server" : "zip";
        QTest::addRow("%s, bom", vorm) << server << true << QStringLiteral("bom")
                                       << QStringLiteral("Map\\een.txt\n  pakt uit tot meer dan de 3 bytes");
        QTest::addRow("%s, ander archief", vorm)
            << server << true << QStringLiteral("ander") << QStringLiteral("Map\\een.txt") + wijkt;
    }
}

// With the list the backup keeps of itself, a check names each kind of damage by its path and
// ends with a status other than 0; a whole store checks clean. The check changes nothing.
void TstKvqBackup::controleMetLijst()
{
    QFETCH(bool, server);
    QFETCH(bool, comprimeren);
    QFETCH(QString, schade);
    QFETCH(QString, regel);
    Schrijf(m_d + QStringLiteral("/Map/leeg.txt"), "");
    QVERIFY(QDir().mkpath(m_d + QStringLiteral("/Map/LegeMap")));
    maakBackUp(server, comprimeren);
    if (QTest::currentTestFailed())
        return;
    const QString store = server ? m_klant : m_e + QStringLiteral("/Doel");
    const QString map = store + QStringLiteral("/BackUpData/Map/");
    const QString drie = map + QStringLiteral("drie.txt");
    // An archive of other content under the name een.txt, encrypted as the store's are.
    const auto vervangEen = [&](const QByteArray& inhoud) {
        QTemporaryDir werk;
        Schrijf(werk.path() + QStringLiteral("/een.txt"), inhoud);
        QVERIFY(QFile::remove(map + QStringLiteral("een.txt")));
        int code = -1;
        Draai(QStringLiteral("zip"),
              {QStringLiteral("-q"), QStringLiteral("-j"), QStringLiteral("-P"), kWachtwoord,
               werk.path() + QStringLiteral("/een.zip"), werk.path() + QStringLiteral("/een.txt")},
              &code);
        QCOMPARE(code, 0);
        QVERIFY(QFile::copy(werk.path() + QStringLiteral("/een.zip"), map + QStringLiteral("een.txt")));
    };
    if (schade == QLatin1String("weg")) {
        // What is left over elsewhere makes up the bytes that went.
        QVERIFY(QFile::copy(map + QStringLiteral("een.txt"), map + QStringLiteral("Sub/een.txt")));
        QVERIFY(QFile::remove(map + QStringLiteral("een.txt")));
    } else if (schade == QLatin1String("byte") || schade == QLatin1String("nullen")) {
        QByteArray inhoud = Lees(drie);
        // In the data: an archive's headers hold fields that no reader looks at.
        qsizetype plek = inhoud.size() / 2;
        // Past the encryption header: 12 bytes for the traditional cipher, salt and check bytes
        // (18) for AES-256 (method 99).
        if (comprimeren && inhoud.size() > 30)
            plek = 30 + quint8(inhoud.at(26)) + 256 * quint8(inhoud.at(27)) + quint8(inhoud.at(28)) +
                   256 * quint8(inhoud.at(29)) + (quint8(inhoud.at(8)) == 99 ? 18 : 12) + 4;
        if (schade == QLatin1String("byte"))
            inhoud[plek] = char(inhoud.at(plek) ^ 0x01);
        else
            inhoud.fill('\0');
        const QDateTime tijd = QFileInfo(drie).lastModified();
        Schrijf(drie, inhoud, tijd);
    } else if (schade == QLatin1String("leeg")) {
        QVERIFY(QFile::remove(map + QStringLiteral("leeg.txt")));
    } else if (schade == QLatin1String("map")) {
        QVERIFY(QDir(map + QStringLiteral("LegeMap")).removeRecursively());
    } else if (schade == QLatin1String("bom")) {
        vervangEen(QByteArray(8 << 20, '\0'));
    } else if (schade == QLatin1String("ander")) {
        vervangEen("EEN");
    }
    if (QTest::currentTestFailed())
        return;
    const auto inhoud = [&store] {
        QStringList lijst;
        for (const QString& naam : Bestanden(store))
            lijst << naam + QLatin1Char(' ') +
                         QString::fromLatin1(QCryptographicHash::hash(Lees(store + QLatin1Char('/') + naam),
                                                                      QCryptographicHash::Sha256)
                                                 .toHex());
        return lijst;
    };
    const QStringList voor = inhoud();
    const Uitkomst u = DraaiOpdracht(*m_omg, {QStringLiteral("controleer"), QStringLiteral("Nacht")},
                                     {{QStringLiteral("KVQ_WACHTWOORD"), kWachtwoord}});
    QCOMPARE(inhoud(), voor);
    if (regel.isEmpty()) {
        QVERIFY2(u.status == 0, qPrintable(Melding(u)));
        QVERIFY2(u.uit.contains(QStringLiteral("De back-up is in orde.")), qPrintable(Melding(u)));
        QVERIFY2(!u.uit.contains(QStringLiteral("zonder lijst")), qPrintable(Melding(u)));
        return;
    }
    QVERIFY2(u.status != 0, qPrintable(Melding(u)));
    QVERIFY2(u.uit.contains(regel), qPrintable(Melding(u)));
    QVERIFY2(!u.uit.contains(QStringLiteral("in orde")), qPrintable(Melding(u)));

    // A restore over the user's files puts nothing in place that the list does not vouch for.
    if (!regel.contains(QStringLiteral("wijkt af")) && schade != QLatin1String("bom"))
        return;
    const QString bron =
        m_d + QStringLiteral("/Map/") +
        (schade == QLatin1String("bom") || schade == QLatin1String("ander") ? QStringLiteral("een.txt")
                                                                            : QStringLiteral("drie.txt"));
    const QByteArray eigen = Lees(bron);
    const Uitkomst t = DraaiOpdracht(
        *m_omg, {QStringLiteral("terugzetten"), QStringLiteral("Nacht"), QStringLiteral("--overschrijven")},
        {{QStringLiteral("KVQ_WACHTWOORD"), kWachtwoord}});
    QVERIFY2(t.status == 5, qPrintable(Melding(t)));
    QVERIFY2(t.uit.contains(QStringLiteral(
                 "  is niet teruggezet: de inhoud in de back-up wijkt af van de lijst van bestanden")),
             qPrintable(Melding(t)));
    QCOMPARE(Lees(bron), eigen);
    QCOMPARE(Lees(m_d + QStringLiteral("/Map/Sub/twee.txt")), QByteArray("twee"));
}

void TstKvqBackup::gedoodTijdensBackUp_data()
{
    RijenKopieEnZip();
}

// A backup killed at any point leaves a store whose check names only what that run was changing,
// never a file as damaged or missing that it did not touch; the next run brings the list up to
// date, and the store checks clean.
void TstKvqBackup::gedoodTijdensBackUp()
{
    QFETCH(bool, gecomprimeerd);
    const VeleBestanden veel(qsizetype(48) << 20);
    int versie = 0;
    const auto schrijf = [&] {
        ++versie;
        veel.schrijf(m_d, char('a' + versie % 20), QDateTime::currentDateTime().addSecs(versie * 10));
    };
    schrijf();
    maakBackUp(false, gecomprimeerd);
    if (QTest::currentTestFailed())
        return;
    const QStringList backup{QStringLiteral("backup"), QStringLiteral("Nacht")};
    const QStringList controleer{QStringLiteral("controleer"), QStringLiteral("Nacht")};
    const QList<QPair<QString, QString>> omgeving{{QStringLiteral("KVQ_WACHTWOORD"), kWachtwoord}};
    schrijf();
    QElapsedTimer klok;
    klok.start();
    Uitkomst u = DraaiOpdracht(*m_omg, backup);
    QVERIFY2(u.status == 0, qPrintable(Melding(u)));
    const qint64 duur = qMax<qint64>(klok.elapsed(), 50);

    // Kills that came while the run was changing the store.
    int onderbroken = 0;
    for (qsizetype poging = 0; poging < kDoodPunten.size() && (poging < 5 || onderbroken == 0); ++poging) {
        schrijf();
        QVERIFY(DoodNa(*m_omg, backup, int(double(duur) * kDoodPunten.at(poging))));
        onderbroken += QFile::exists(m_e + QStringLiteral("/Doel/BackUpData.KVQLijst.spoor"));
        u = DraaiOpdracht(*m_omg, controleer, omgeving);
        QVERIFY2(u.status == 0 || u.status == 3 || u.status == 5, qPrintable(Melding(u)));
        QVERIFY2(!u.uit.contains(QStringLiteral("wijkt af")) && !u.uit.contains(QStringLiteral("ontbreekt")),
                 qPrintable(Melding(u)));
        u = DraaiOpdracht(*m_omg, backup);
        QVERIFY2(u.status == 0, qPrintable(Melding(u)));
        u = DraaiOpdracht(*m_omg, controleer, omgeving);
        QVERIFY2(u.status == 0 && u.uit.contains(QStringLiteral("De back-up is in orde.")),
                 qPrintable(Melding(u)));
    }
    if (onderbroken == 0)
        QSKIP("geen van de onderbrekingen viel in het wijzigen van de back-up");
}

// kill -9 at many points of a run to the server: whatever it had replaced by then, the store
// restores whole, each file as its previous version or its new one; the next run completes and
// leaves no temporary name on the server.
void TstKvqBackup::gedoodTijdensServerBackUp()
{
    const VeleBestanden veel(qsizetype(24) << 20);
    const QStringList& namen = veel.namen;
    const QList<qsizetype>& groottes = veel.groottes;
    char versie = 'a';
    const auto schrijf = [&] {
        veel.schrijf(m_d, versie, QDateTime::currentDateTime().addSecs((versie - 'a' + 1) * 10));
    };
    const auto tijdelijkOpServer = [this] {
        QStringList namen;
        QDirIterator it(m_klant, QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
        while (it.hasNext())
            if (it.next().contains(QLatin1String("/.kvq~")))
                namen << it.filePath();
        return namen;
    };
    schrijf();
    maakBackUp(true, true);
    if (QTest::currentTestFailed())
        return;
    const QStringList backup{QStringLiteral("backup"), QStringLiteral("Nacht")};
    const QStringList controleer{QStringLiteral("controleer"), QStringLiteral("Nacht")};
    const QList<QPair<QString, QString>> omgeving{{QStringLiteral("KVQ_WACHTWOORD"), kWachtwoord}};
    ++versie;
    schrijf();
    QElapsedTimer klok;
    klok.start();
    Uitkomst u = DraaiOpdracht(*m_omg, backup);
    QVERIFY2(u.status == 0, qPrintable(Melding(u)));
    const qint64 duur = qMax<qint64>(klok.elapsed(), 50);

    // Runs killed after some files were replaced and before all were.
    int halverwege = 0;
    for (qsizetype poging = 0; poging < kDoodPunten.size() && (poging < 5 || halverwege == 0); ++poging) {
        const char vorige = versie++;
        schrijf();
        QVERIFY(DoodNa(*m_omg, backup, int(double(duur) * kDoodPunten.at(poging))));

        const QString anders = m_omg->pad() + QStringLiteral("/anders%1").arg(poging);
        QVERIFY(QDir().mkpath(anders));
        u = DraaiOpdracht(
            *m_omg,
            {QStringLiteral("terugzetten"), QStringLiteral("Nacht"), QStringLiteral("--naar"), anders},
            omgeving);
        QVERIFY2(u.status == 0, qPrintable(Melding(u)));
        int nieuw = 0;
        for (int i = 0; i < namen.size(); ++i) {
            // A server store of one root restores that root's content into the folder named.
            const QByteArray terug =
                Lees(anders + QLatin1Char('/') + namen.at(i).section(QLatin1Char('/'), 1));
            const bool isNieuw = terug == Versie(versie, i, groottes.at(i));
            QVERIFY2(isNieuw || terug == Versie(vorige, i, groottes.at(i)), qPrintable(namen.at(i)));
            nieuw += isNieuw;
        }
        halverwege += nieuw > 0 && nieuw < namen.size();
        QVERIFY(QDir(anders).removeRecursively());
        // The check names what the killed run was changing, nothing as damaged or missing.
        u = DraaiOpdracht(*m_omg, controleer, omgeving);
        QVERIFY2(u.status == 0 || u.status == 3 || u.status == 5, qPrintable(Melding(u)));
        QVERIFY2(!u.uit.contains(QStringLiteral("wijkt af")) && !u.uit.contains(QStringLiteral("ontbreekt")),
                 qPrintable(Melding(u)));

        u = DraaiOpdracht(*m_omg, backup);
        QVERIFY2(u.status == 0, qPrintable(Melding(u)));
        QCOMPARE(tijdelijkOpServer(), QStringList());
        u = DraaiOpdracht(*m_omg, controleer, omgeving);
        QVERIFY2(u.status == 0 && u.uit.contains(QStringLiteral("De back-up is in orde.")),
                 qPrintable(Melding(u)));
        m_ftp->vergeetUitvoer();
    }
    if (halverwege == 0)
        QSKIP("geen van de onderbrekingen viel midden in het vervangen op de server");
}

void TstKvqBackup::gemengdeVersleuteling_data()
{
    QTest::addColumn<bool>("server");
    QTest::newRow("lokaal") << false;
    QTest::newRow("server") << true;
}

// A store made with the traditional cipher and continued after the switch to AES-256 holds both
// kinds, its index files in the new one; the check and a restore read it whole with one password.
void TstKvqBackup::gemengdeVersleuteling()
{
    QFETCH(bool, server);
    // Set before the first run: a new installation would otherwise start with AES-256.
    QVERIFY(ZetArchiefVersleutelingAES(false));
    maakBackUp(server, true);
    if (QTest::currentTestFailed())
        return;
    QVERIFY(ZetArchiefVersleutelingAES(true));
    const QByteArray drie(7000, 'n');
    Schrijf(m_d + QStringLiteral("/Map/drie.txt"), drie, kT0.addSecs(3600));
    const QList<QPair<QString, QString>> omgeving{{QStringLiteral("KVQ_WACHTWOORD"), kWachtwoord}};
    Uitkomst u = DraaiOpdracht(*m_omg, {QStringLiteral("backup"), QStringLiteral("Nacht")});
    QVERIFY2(u.status == 0, qPrintable(Melding(u)));

    // The cipher as 7-Zip names it: "ZipCrypto" or "AES-256".
    const auto methode = [](const QString& archief) {
        const QString lijst = QString::fromUtf8(Draai(
            QStringLiteral("7z"), {QStringLiteral("l"), QStringLiteral("-slt"),
                                   QStringLiteral("-p") + kWachtwoord, QStringLiteral("-tzip"), archief}));
        return lijst.section(QStringLiteral("\nMethod = "), 1, 1).section(QLatin1Char(' '), 0, 0);
    };
    const QString store = server ? m_klant : m_e + QStringLiteral("/Doel");
    QCOMPARE(methode(store + QStringLiteral("/BackUpData/Map/een.txt")), QStringLiteral("ZipCrypto"));
    QCOMPARE(methode(store + QStringLiteral("/BackUpData/Map/drie.txt")), QStringLiteral("AES-256"));
    QStringList indexen{QStringLiteral("BackUpData.KVQBckDat"), QStringLiteral("BackUpData.KVQLijst")};
    if (server)
        indexen << QStringLiteral("DirStruct.KVQBckDat");
    for (const QString& index : std::as_const(indexen))
        QVERIFY2(methode(store + QLatin1Char('/') + index) == QStringLiteral("AES-256"), qPrintable(index));

    u = DraaiOpdracht(*m_omg, {QStringLiteral("controleer"), QStringLiteral("Nacht")}, omgeving);
    QVERIFY2(u.status == 0 && u.uit.contains(QStringLiteral("De back-up is in orde.")),
             qPrintable(Melding(u)));
    QVERIFY(QDir(m_d + QStringLiteral("/Map")).removeRecursively());
    u = DraaiOpdracht(*m_omg, {QStringLiteral("terugzetten"), QStringLiteral("Nacht")}, omgeving);
    QVERIFY2(u.status == 0, qPrintable(Melding(u)));
    QCOMPARE(Lees(m_d + QStringLiteral("/Map/een.txt")), QByteArray("een"));
    QCOMPARE(Lees(m_d + QStringLiteral("/Map/Sub/twee.txt")), QByteArray("twee"));
    QCOMPARE(Lees(m_d + QStringLiteral("/Map/drie.txt")), drie);
}

QTEST_MAIN(TstKvqBackup)
#include "tst_kvqbackup.moc"
