/*
 * Runs FtpClient against an FTP server in a child process and checks its answers against the files
 * on disk and the lines the server prints. Before each test init() makes a new temporary folder
 * with the server's home and a folder for local files. The test prepares files, calls
 * startServer() with the options for the behaviour it wants, and then verbind(), which needs the
 * running server for its port. leesTot() uses up the printed lines as far as a marker, so a second
 * call sees just what was printed after it.
 */
#include "PythonServer.h"
#include "platform/Bestanden.h"
#include "platform/net/FtpClient.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>
#include <QtTest>

#include <cerrno>
#include <csignal>
#include <sys/resource.h>

using Platform::FtpClient;
using Platform::FtpItem;

namespace {

// Replaces an existing file. The QFile closes on return and so flushes its buffer, which lets the
// server process read the content straight after the call.
bool SchrijfBestand(const QString& pad, const QByteArray& inhoud)
{
    QFile f(pad);
    return f.open(QIODevice::WriteOnly) && f.write(inhoud) == inhoud.size();
}

} // namespace

// The fixture holds one folder and one server at a time; each test has its own FtpClient as a
// local variable, which is gone before the next init().
class TstFtpClient : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void mappenEnBestanden_data();
    void mappenEnBestanden();
    void weigeringen();
    void lokaalBestandFout();
    void mdtmZonder213();
    void onbruikbareNamenInLijst();
    void lijstGeweigerd_data();
    void lijstGeweigerd();
    void lijstZonderOpties();
    void verbindingWeg();
    void serverHangtOp();
    void serverZwijgt();

private:
    bool startServer(const QStringList& extra = {});
    bool verbind(FtpClient& client, const QString& wachtwoord = QStringLiteral("geheim"));
    QString schrijf(const QString& naam, const QByteArray& inhoud);

    // Declared before m_server on purpose of order: members are destroyed in reverse, so the
    // server stops before its home folder is removed.
    std::unique_ptr<QTemporaryDir> m_map;
    std::unique_ptr<PythonServer> m_server;
    // Both are absolute paths on disk, used to prepare and check files without the client. m_klant
    // lies two folders below m_home.
    QString m_home;
    QString m_klant;
};

// A missing file gives a marker text instead of an empty array, so a comparison can tell it from
// an empty file.
static QByteArray lees(const QString& pad)
{
    QFile f(pad);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<ontbreekt>");
}

// Returns a pointer into the list, valid until the list changes, or null when the name is absent.
// The comparison is exact, upper and lower case included.
static const FtpItem* zoek(const QList<FtpItem>& items, const QString& naam)
{
    for (const FtpItem& item : items) {
        if (item.naam == naam)
            return &item;
    }
    return nullptr;
}

void TstFtpClient::init()
{
    // The old server has to end first, because replacing m_map below deletes the folder it was
    // serving.
    m_server.reset();
    m_map = std::make_unique<QTemporaryDir>();
    QVERIFY(m_map->isValid());
    m_home = m_map->path() + QStringLiteral("/home");
    m_klant = m_home + QStringLiteral("/Backup_Klanten/klant 1");
    // mkpath makes the missing parents too, so this one call also creates m_home.
    QVERIFY(QDir().mkpath(m_klant));
    QVERIFY(QDir().mkpath(m_map->path() + QStringLiteral("/lokaal")));
}

// Assigning the new object destroys a previous one, which kills its process. The result is false
// when the server did not report a port.
bool TstFtpClient::startServer(const QStringList& extra)
{
    m_server = std::make_unique<PythonServer>();
    return StartFtpServer(*m_server, m_home, QStringLiteral("klant 1"), QStringLiteral("geheim"), extra);
}

bool TstFtpClient::verbind(FtpClient& client, const QString& wachtwoord)
{
    // Set before connecting, so that the replies during the log-in fall under the short limit as
    // well.
    client.ZetAntwoordTijd(5);
    return client.Verbind(QStringLiteral("127.0.0.1"), m_server->poort(), QStringLiteral("klant 1"),
                          wachtwoord);
}

// Overwrites an earlier file of that name, so a test can upload the same local path twice with
// different content.
QString TstFtpClient::schrijf(const QString& naam, const QByteArray& inhoud)
{
    const QString pad = m_map->path() + QStringLiteral("/lokaal/") + naam;
    QFile f(pad);
    if (f.open(QIODevice::WriteOnly | QIODevice::Truncate))
        f.write(inhoud);
    return pad;
}

// The same steps run with both listing commands: MLSD, and LIST on a server started without MLSD.
// The results must be equal.
void TstFtpClient::mappenEnBestanden_data()
{
    QTest::addColumn<bool>("mlsd");
    QTest::newRow("MLSD") << true;
    QTest::newRow("LIST") << false;
}

void TstFtpClient::mappenEnBestanden()
{
    QFETCH(bool, mlsd);
    QVERIFY(startServer(mlsd ? QStringList() : QStringList{QStringLiteral("--zonder-mlsd")}));
    FtpClient client;
    QVERIFY2(verbind(client), qPrintable(client.Fout()));

    QList<FtpItem> items;
    QVERIFY(client.LeesMap(items));
    // Compares the whole list, so entries for the folder itself or its parent would fail here. A
    // folder has size 0.
    QCOMPARE(items, (QList<FtpItem>{{QStringLiteral("Backup_Klanten"), FtpItem::Map, 0}}));
    QVERIFY(client.WijzigMap(QStringLiteral("Backup_Klanten")));
    QVERIFY(client.WijzigMap(QStringLiteral("klant 1")));
    // The path is kept as separate names, counted from the log-in folder.
    QCOMPARE(client.HuidigeMap(), (QStringList{QStringLiteral("Backup_Klanten"), QStringLiteral("klant 1")}));

    // Spaces, non-ASCII and URL specials in names must reach the server as they are.
    const QString map = QStringLiteral("Map mét spatie #1 %20 €");
    // Within a URL, "#" and "?" would cut the name off and "%20" would turn into a space; here
    // each has to remain the literal characters.
    const QString naam = QStringLiteral("Bestand ë?x;y.txt");
    QVERIFY2(client.MaakMap(map), qPrintable(client.Fout()));
    // Looks at the disk and not through the client, because a mistake made both in sending and in
    // reading a name would cancel itself out.
    QVERIFY(QFileInfo(m_klant + QLatin1Char('/') + map).isDir());
    QVERIFY(client.WijzigMap(map));

    QVERIFY2(client.Verstuur(schrijf(QStringLiteral("a"), "eerste inhoud, lang"), naam),
             qPrintable(client.Fout()));
    const QString opServer = m_klant + QLatin1Char('/') + map + QLatin1Char('/') + naam;
    QCOMPARE(lees(opServer), QByteArray("eerste inhoud, lang"));
    // A second upload replaces the file from its start.
    QVERIFY(client.Verstuur(schrijf(QStringLiteral("a"), "kort"), naam));
    // Without truncation the 19 bytes of the first upload would leave "kortte inhoud, lang".
    QCOMPARE(lees(opServer), QByteArray("kort"));
    QVERIFY(client.Verstuur(schrijf(QStringLiteral("leeg"), QByteArray()), QStringLiteral("leeg")));
    QVERIFY(client.MaakMap(QStringLiteral("sub")));

    QVERIFY(client.LeesMap(items));
    QCOMPARE(items.size(), 3);
    // Has to come before the next line, which dereferences the result of zoek().
    QVERIFY(zoek(items, naam));
    // The size 4 is that of "kort", so the listing reflects the second upload.
    QCOMPARE(*zoek(items, naam), (FtpItem{naam, FtpItem::Bestand, 4}));
    QCOMPARE(*zoek(items, QStringLiteral("leeg")), (FtpItem{QStringLiteral("leeg"), FtpItem::Bestand, 0}));
    QCOMPARE(*zoek(items, QStringLiteral("sub")), (FtpItem{QStringLiteral("sub"), FtpItem::Map, 0}));

    const QDateTime tijd = client.WijzigingsDatum(naam);
    QVERIFY2(tijd.isValid(), qPrintable(client.Fout()));
    // The margin of 2 seconds covers rounding. secsTo() compares moments in time, so a server time
    // in UTC that was read as local time would be off by the zone's whole offset.
    QVERIFY(qAbs(tijd.secsTo(QFileInfo(opServer).lastModified())) <= 2);

    const QString terug = m_map->path() + QStringLiteral("/lokaal/terug ë");
    QVERIFY2(client.Haal(naam, terug), qPrintable(client.Fout()));
    QCOMPARE(lees(terug), QByteArray("kort"));
    // Downloads over the file that just received "kort". It must end up existing and empty: old
    // content or a missing file would both fail the comparison.
    QVERIFY(client.Haal(QStringLiteral("leeg"), terug));
    QCOMPARE(lees(terug), QByteArray());

    QVERIFY(client.VerwijderBestand(naam));
    QVERIFY(!QFile::exists(opServer));
    QVERIFY(client.VerwijderMap(QStringLiteral("sub")));
    QVERIFY(client.MapOmhoog());
    QCOMPARE(client.HuidigeMap().size(), 2);
    // The file does exist at that path, so the refusal comes from the slash in the name and not
    // from a missing file.
    QVERIFY(client.VerwijderBestand(map + QStringLiteral("/leeg")) == false); // one name only
    QVERIFY(!client.VerwijderMap(map));                                       // not empty
    QVERIFY(client.WijzigMap(map));
    // Empties the folder from inside; after going up again, the removal that was refused before
    // has to succeed.
    QVERIFY(client.VerwijderBestand(QStringLiteral("leeg")));
    QVERIFY(client.MapOmhoog());
    QVERIFY(client.VerwijderMap(map));
    QVERIFY(!QFileInfo::exists(m_klant + QLatin1Char('/') + map));

    // All of it over the one connection.
    client.Verbreek();
    QVERIFY(!client.Verbonden());
    QCOMPARE(m_server->leesTot(QStringLiteral("LOGIN klant 1")), QStringList{QStringLiteral("VERBINDING")});
}

// Collects refusals by the server and by the client itself, and checks that none of them moves the
// current folder or costs the connection.
void TstFtpClient::weigeringen()
{
    QVERIFY(startServer());
    FtpClient client;
    QVERIFY(!verbind(client, QStringLiteral("fout")));
    QVERIFY(!client.Verbonden());
    // 530 is the FTP reply for a failed log-in; the server's own code must be found in the error
    // text.
    QVERIFY2(client.Fout().contains(QLatin1String("530")), qPrintable(client.Fout()));
    QVERIFY(!client.WijzigMap(QStringLiteral("Backup_Klanten"))); // no connection

    // The same object has to be usable for a new attempt after the failed one.
    QVERIFY(verbind(client));
    QVERIFY(!client.MapOmhoog()); // nothing above the log-in folder
    QVERIFY(client.WijzigMap(QStringLiteral("Backup_Klanten")));
    QVERIFY(client.WijzigMap(QStringLiteral("klant 1")));
    // Written here: the compiler's name of this source may be relative to another folder.
    QVERIFY(SchrijfBestand(m_klant + QStringLiteral("/een bestand"), "inhoud"));

    QVERIFY(!client.WijzigMap(QStringLiteral("bestaat niet")));
    QVERIFY(!client.WijzigMap(QStringLiteral("een bestand")));
    QVERIFY(!client.WijzigMap(QStringLiteral("backup_klanten")));
    // The three failed changes of folder must leave the client's idea of its place alone, or later
    // commands would act on the wrong folder.
    QCOMPARE(client.HuidigeMap(), (QStringList{QStringLiteral("Backup_Klanten"), QStringLiteral("klant 1")}));
    QVERIFY(!client.VerwijderBestand(QStringLiteral("bestaat niet")));
    QVERIFY(client.Fout().startsWith(QLatin1String("550")));
    QVERIFY(!client.WijzigingsDatum(QStringLiteral("bestaat niet")).isValid());
    QVERIFY(!client.VerwijderMap(QStringLiteral("bestaat niet")));
    const QString lokaal = m_map->path() + QStringLiteral("/lokaal/x");
    QVERIFY(!client.Haal(QStringLiteral("bestaat niet"), lokaal));
    // A download that the server refuses must not leave an empty local file behind.
    QVERIFY(!QFile::exists(lokaal));
    // Here the local source is missing, so the upload fails on this side.
    QVERIFY(!client.Verstuur(m_map->path() + QStringLiteral("/lokaal/ontbreekt"), QStringLiteral("x")));
    QVERIFY(client.MaakMap(QStringLiteral("m")));
    QVERIFY(!client.MaakMap(QStringLiteral("m")));

    // Names that would reach another folder or start another command are never sent.
    for (const QString& naam : {QString(), QStringLiteral(".."), QStringLiteral("a/b"),
                                QStringLiteral("a\\b"), QStringLiteral("x\r\nDELE een bestand")}) {
        QVERIFY(!client.VerwijderBestand(naam));
        QVERIFY(!client.WijzigMap(naam));
        QVERIFY(!client.MaakMap(naam));
    }
    // Sent as it stands, the last name in the loop would have deleted this file, so its presence
    // shows that the second command did not get through.
    QVERIFY(QFile::exists(m_klant + QStringLiteral("/een bestand")));

    // Every refusal left the connection in the folder it was.
    QList<FtpItem> items;
    QVERIFY(client.LeesMap(items));
    // The two entries are the file written above and the folder "m"; nothing was made or removed
    // by the refused calls.
    QCOMPARE(items.size(), 2);
    QVERIFY(client.Verbonden());
    client.Verbreek();
    // The failed login and this one.
    QCOMPARE(m_server->leesTot(QStringLiteral("LOGIN klant 1")).count(QStringLiteral("VERBINDING")), 2);
}

// A local file that cannot take the download says why, in the program's words: the system's limit
// on a file's size stops the write halfway.
void TstFtpClient::lokaalBestandFout()
{
    QVERIFY(startServer());
    FtpClient client;
    QVERIFY(verbind(client));
    QVERIFY(client.WijzigMap(QStringLiteral("Backup_Klanten")));
    QVERIFY(client.WijzigMap(QStringLiteral("klant 1")));
    QVERIFY(SchrijfBestand(m_klant + QStringLiteral("/een bestand"), "inhoud"));
    const QString lokaal = m_map->path() + QStringLiteral("/lokaal/x");
    struct rlimit oud
    {
    };
    QVERIFY(::getrlimit(RLIMIT_FSIZE, &oud) == 0);
    // By default this signal ends the process. Ignored, the write past the limit returns the error
    // EFBIG instead, which is what the client has to report.
    const auto oudSignaal = std::signal(SIGXFSZ, SIG_IGN);
    // The limit is 3 bytes and the content has 6, so the write fails after a part. The hard limit
    // stays as it was, because a process without privileges could not raise it again.
    const struct rlimit klein = {3, oud.rlim_max};
    QVERIFY(::setrlimit(RLIMIT_FSIZE, &klein) == 0);
    // The result is kept for later: a failing QVERIFY returns from the test at once, which would
    // leave the limit and the ignored signal in force for the tests after it.
    const bool gehaald = client.Haal(QStringLiteral("een bestand"), lokaal);
    ::setrlimit(RLIMIT_FSIZE, &oud);
    // Put back after the limit; the other way round, a write in between could still hit the limit
    // and end the process.
    std::signal(SIGXFSZ, oudSignaal);
    QVERIFY(!gehaald);
    QVERIFY2(client.Fout().contains(Platform::FoutTekst(EFBIG)), qPrintable(client.Fout()));
    QCOMPARE(client.LokaleFout(), EFBIG);
    // The part that was written before the error has to be removed.
    QVERIFY(!QFile::exists(lokaal));
    // A refusal of the server is none of the local file's.
    QVERIFY(!client.Haal(QStringLiteral("bestaat niet"), lokaal));
    // The earlier EFBIG must not linger: a caller uses this value to tell a local problem from a
    // refusal by the server.
    QCOMPARE(client.LokaleFout(), 0);
}

void TstFtpClient::mdtmZonder213()
{
    QVERIFY(startServer({QStringLiteral("--zonder-mdtm")}));
    QVERIFY(SchrijfBestand(m_home + QStringLiteral("/bestand"), "inhoud"));
    FtpClient client;
    QVERIFY(verbind(client));
    QVERIFY(!client.WijzigingsDatum(QStringLiteral("bestand")).isValid());
    // A code of 500 or more is a permanent refusal. With the connection still up, the caller can
    // tell an unsupported command from a lost server.
    QVERIFY(client.LaatsteAntwoord() >= 500);
    QVERIFY(client.Verbonden());
}

void TstFtpClient::onbruikbareNamenInLijst()
{
    // Linux allows a backslash in a name; such an entry must not show up in a listing.
    QVERIFY(QDir().mkpath(m_home + QStringLiteral("/map\\met")));
    schrijf(QStringLiteral("x"), "x");
    // Copied into the home under a name with a backslash, so the listing meets both a folder and a
    // file of that kind.
    QFile::copy(m_map->path() + QStringLiteral("/lokaal/x"), m_home + QStringLiteral("/a\\b"));
    QVERIFY(startServer({QStringLiteral("--zonder-mlsd")}));
    FtpClient client;
    QVERIFY(verbind(client));
    QList<FtpItem> items;
    QVERIFY(client.LeesMap(items));
    // Both entries are left out without an error; the rest of the listing still counts as a
    // success.
    QCOMPARE(items, (QList<FtpItem>{{QStringLiteral("Backup_Klanten"), FtpItem::Map, 0}}));
}

void TstFtpClient::lijstGeweigerd_data()
{
    QTest::addColumn<bool>("mlsd");
    QTest::newRow("MLSD") << true;
    QTest::newRow("LIST -a") << false;
}

// A listing the server cannot send is a failure with the server's word, never an empty folder; it
// is asked once (a 4xx is no reason to try without "-a"), and the connection goes on.
void TstFtpClient::lijstGeweigerd()
{
    QFETCH(bool, mlsd);
    // Gives the folder content, so that an empty listing would be a wrong answer and not a chance
    // match.
    QVERIFY(SchrijfBestand(m_klant + QStringLiteral("/.verborgen"), "x"));
    QStringList extra{QStringLiteral("--weiger-lijst"), QStringLiteral("klant 1")};
    if (!mlsd)
        extra << QStringLiteral("--zonder-mlsd");
    QVERIFY(startServer(extra));
    FtpClient client;
    QVERIFY(verbind(client));
    QVERIFY(client.WijzigMap(QStringLiteral("Backup_Klanten")));
    QVERIFY(client.WijzigMap(QStringLiteral("klant 1")));
    // Starts with an old entry, because a failed LeesMap() must clear the list and not leave
    // results of an earlier folder.
    QList<FtpItem> items{{QStringLiteral("oud"), FtpItem::Bestand, 1}};
    QVERIFY(!client.LeesMap(items));
    QVERIFY(items.isEmpty());
    // 425 means that the data connection could not be opened, a temporary failure in FTP terms.
    QCOMPARE(client.LaatsteAntwoord(), 425);
    QVERIFY2(client.Reden().endsWith(QLatin1String(": 425 Geen gegevensverbinding.")),
             qPrintable(client.Reden()));
    QVERIFY(client.Verbonden());

    QVERIFY(client.MapOmhoog());
    // The refusal is tied to the one folder, so its parent can still be listed over the same
    // connection.
    QVERIFY(client.LeesMap(items));
    QCOMPARE(items, (QList<FtpItem>{{QStringLiteral("klant 1"), FtpItem::Map, 0}}));
    client.Verbreek();
    // Read after Verbreek(), up to the line for the end of the connection, so a repeated request
    // would be among these lines.
    const QStringList regels = m_server->leesTot(QStringLiteral("WEG"));
    QCOMPARE(regels.filter(QStringLiteral("WEIGER")),
             QStringList{(mlsd ? QStringLiteral("WEIGER MLSD") : QStringLiteral("WEIGER LIST")) +
                         QStringLiteral(" klant 1")});
}

// A server that knows no options of LIST is asked without "-a" once it refused it, and from then on
// for the whole connection.
void TstFtpClient::lijstZonderOpties()
{
    QVERIFY(SchrijfBestand(m_home + QStringLiteral("/.verborgen"), "x"));
    QVERIFY(startServer({QStringLiteral("--zonder-mlsd"), QStringLiteral("--zonder-lijstopties")}));
    FtpClient client;
    QVERIFY(verbind(client));
    // Two listings over one connection: the first is refused with "-a" and repeated without it,
    // the second must leave it out directly. That is why the server reports a single refusal
    // below.
    for (int i = 0; i < 2; ++i) {
        QList<FtpItem> items;
        QVERIFY2(client.LeesMap(items), qPrintable(client.Reden()));
        QVERIFY(zoek(items, QStringLiteral("Backup_Klanten")));
    }
    client.Verbreek();
    QCOMPARE(m_server->leesTot(QStringLiteral("WEG")).filter(QStringLiteral("WEIGER")),
             QStringList{QStringLiteral("WEIGER LIST -a")});
}

void TstFtpClient::verbindingWeg()
{
    QVERIFY(startServer());
    FtpClient client;
    QVERIFY(verbind(client));
    QVERIFY(client.WijzigMap(QStringLiteral("Backup_Klanten")));
    // Kills the server while the client still believes it is connected; the next command is the
    // one that finds out.
    m_server->stop();

    // Gone is gone: no silent new connection, and every later operation fails at once.
    QList<FtpItem> items;
    QVERIFY(!client.LeesMap(items));
    QVERIFY(!client.Verbonden());
    QVERIFY(!client.WijzigMap(QStringLiteral("klant 1")));
    QVERIFY(!client.MaakMap(QStringLiteral("m")));
    QVERIFY(!client.Verstuur(schrijf(QStringLiteral("a"), "a"), QStringLiteral("a")));
    // Disconnecting has to be allowed when the connection is already gone.
    client.Verbreek();
}

void TstFtpClient::serverHangtOp()
{
    QVERIFY(QDir().mkpath(m_home + QStringLiteral("/ophangen")));
    QVERIFY(startServer({QStringLiteral("--ophangen")}));
    FtpClient client;
    QVERIFY(verbind(client));
    QVERIFY(client.WijzigMap(QStringLiteral("ophangen"))); // answered, then the server hangs up
    // Also serves as a wait: once this line is read the server has hung up, so the next command
    // meets a closed connection and not one about to close.
    QCOMPARE(m_server->leesTot(QStringLiteral("WEG")),
             (QStringList{QStringLiteral("VERBINDING"), QStringLiteral("LOGIN klant 1")}));

    // The server still listens, but the connection is not made again behind the caller's back.
    QVERIFY(!client.MapOmhoog());
    QVERIFY(!client.Verbonden());
    QList<FtpItem> items;
    QVERIFY(!client.LeesMap(items));
    QVERIFY(verbind(client)); // a new connection is made only when asked for
    // The first lines after the hang-up are one connection and its log-in, so the two failed calls
    // in between did not connect by themselves.
    QCOMPARE(m_server->leesTot(QStringLiteral("LOGIN klant 1")), QStringList{QStringLiteral("VERBINDING")});
}

void TstFtpClient::serverZwijgt()
{
    QVERIFY(startServer());
    FtpClient client;
    QVERIFY(verbind(client));
    // Shortened after the log-in, so the waits below stay brief.
    client.ZetAntwoordTijd(2);
    // Stops the process without ending it: the connection stays open but no reply comes, unlike in
    // verbindingWeg() where it breaks.
    m_server->pauzeer();

    // The reply timeout bounds every wait, the disconnect's too (the default would be minutes).
    QElapsedTimer klok;
    klok.start();
    QVERIFY(!client.WijzigMap(QStringLiteral("Backup_Klanten")));
    // A reply that is overdue counts as a lost connection, since a late answer could otherwise be
    // taken for the reply to the next command.
    QVERIFY(!client.Verbonden());
    QVERIFY(!client.MaakMap(QStringLiteral("m")));
    client.Verbreek();
    QVERIFY2(klok.elapsed() < 30000, qPrintable(QString::number(klok.elapsed())));

    // The system can still complete the TCP connection for the halted process, so here it is the
    // missing greeting that has to run into the time limit.
    QVERIFY(!client.Verbind(QStringLiteral("127.0.0.1"), m_server->poort(), QStringLiteral("klant 1"),
                            QStringLiteral("geheim")));
    // The clock was not restarted: the bound of 30 seconds covers the whole run from the first
    // unanswered command.
    QVERIFY(klok.elapsed() < 30000);
}

// Needs no display, as it makes a QCoreApplication. The .moc include has to follow because the
// class with Q_OBJECT stands in this source.
QTEST_GUILESS_MAIN(TstFtpClient)
#include "tst_ftpclient.moc"
