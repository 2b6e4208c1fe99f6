/*
 * Runs the platform layer's file functions on real folders: drive letters, path translation,
 * listings, attributes, times, copies and the SQLite register behind the archive attribute. init()
 * builds a new TestOmgeving for each test row, with E: mapped to a folder inside D:, and cleanup()
 * drops it. Many tests prepare files through native paths and then ask about them through "D:\..."
 * paths, which also exercises the translation. Register writes are batched, so
 * BewaarArchiefRegister() must run before another process or connection reads the database.
 * BronFoto() snapshots taken before and after a call show that the source files were left alone.
 */
#include "BronFoto.h"
#include "TestOmgeving.h"

#include "platform/Bestanden.h"
#include "platform/Stations.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QtTest>

#include <fcntl.h>
#include <limits>
#include <sqlite3.h>
#include <sys/stat.h>
#include <sys/xattr.h>
#include <unistd.h>

using namespace Platform;

// Qt Test calls the private slots in the order declared here, with init() and cleanup() around
// each data row, so a test cannot build on files that an earlier one left behind.
class TstPlatform : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();
    void stationsKaart();
    void dagGetallen();
    void naarNatief_data();
    void naarNatief();
    void naarIntern();
    void mapLezen();
    void mapLezenVreemdeCodering();
    void mapLezenZonderToegang();
    void wandelingSlaatStationsOver();
    void archiefAttribuut();
    void oudArchiefAttribuut();
    void archiefRegisterSnoeit();
    void archiefRegisterPlaats();
    void archiefRegisterBeschadigd_data();
    void archiefRegisterBeschadigd();
    void alleenLezen();
    void dosTijd_data();
    void dosTijd();
    void dagGetal();
    void zelfdeTijd_data();
    void zelfdeTijd();
    void kopieren();
    void kopieZonderNaam_data();
    void kopieZonderNaam();
    void vrijeRuimte();

private:
    // Rebuilt for each row; the two paths below belong to the current one and are stale once it is
    // reset.
    std::unique_ptr<TestOmgeving> m_omgeving;
    // Native folders behind D: and E:, without a trailing slash: tests append "/name" to them.
    QString m_d;
    QString m_e;

    // Has to match the place the register chooses for itself, because registerInhoud() and the
    // damage test open the database file directly.
    QString registerPad() const
    {
        return m_omgeving->appData() + QStringLiteral("/KVQ Halvik BV/KVQArchief.db");
    }
    // The paths the register holds records of, read by SQLite itself.
    QStringList registerInhoud() const;
};

// Makes missing parent folders first and replaces existing content in place. The file is closed
// when f goes out of scope, so its size and time are settled on return. A failed open marks the
// test as failed but returns only from this helper, not from its caller.
static void maakBestand(const QString& pad, const QByteArray& inhoud = "inhoud")
{
    QDir().mkpath(QFileInfo(pad).absolutePath());
    QFile f(pad);
    QVERIFY2(f.open(QIODevice::WriteOnly | QIODevice::Truncate), qPrintable(pad));
    f.write(inhoud);
}

// Finds out by trying: it sets a small user attribute on a probe file and reports whether that
// worked. The probe is removed again before returning, so it does not turn up in listings or
// snapshots of the folder.
static bool xattrMogelijk(const QString& map)
{
    const QByteArray pad = QFile::encodeName(map + QStringLiteral("/.xattr-proef"));
    QFile f(QFile::decodeName(pad));
    f.open(QIODevice::WriteOnly);
    f.close();
    const bool ok = ::setxattr(pad.constData(), "user.kvq.proef", "1", 1, 0) == 0;
    ::unlink(pad.constData());
    return ok;
}

void TstPlatform::init()
{
    m_omgeving = std::make_unique<TestOmgeving>();
    // D: has to be mapped first, since E:'s folder is built from its path. E: is registered with a
    // small letter and asked for with a capital later, so the mapping must not depend on case.
    m_d = m_omgeving->koppelStation(QLatin1Char('D'));
    // E: lies inside D: as a mounted disk would.
    m_e = m_omgeving->koppelStation(QLatin1Char('e'), m_d + QStringLiteral("/genest"));
}

void TstPlatform::cleanup()
{
    m_omgeving.reset();
}

void TstPlatform::stationsKaart()
{
    // Bit n stands for the nth letter counted from A as 0: C is bit 2, D is bit 3, E is bit 4 and
    // F is bit 5.
    const quint32 masker = StationMasker();
    QVERIFY(masker & (1u << 2));
    QVERIFY(masker & (1u << 3));
    QVERIFY(masker & (1u << 4));
    QCOMPARE(StationWortel(QLatin1Char('c')), QStringLiteral("/"));
    QCOMPARE(StationWortel(QLatin1Char('D')), m_d);
    // C: has a fixed label. Other stations show the last part of their folder's path, followed by
    // the letter as a capital, whichever case was asked for.
    QCOMPARE(StationWeergaveNaam(QLatin1Char('C')), QStringLiteral("Lokale schijf (C:)"));
    QCOMPARE(StationWeergaveNaam(QLatin1Char('d')), QStringLiteral("station_D (D:)"));
    QCOMPARE(StationWeergaveNaam(QLatin1Char('E')), QStringLiteral("genest (E:)"));
    QVERIFY(StationHeeftMedium(QLatin1Char('D')));
    QVERIFY(!StationHeeftMedium(QLatin1Char('Y')));

    // A mapped folder that went away is a drive without a medium; C: cannot be remapped.
    m_omgeving->koppelStation(QLatin1Char('F'), m_omgeving->pad() + QStringLiteral("/usb"));
    // The mapping for C: goes straight into the settings. VergeetStations() comes before the
    // checks so that the setting would show if it counted; the root of C: must still be "/".
    TInstellingen().SchrijfTekst(kStationsSectie, QStringLiteral("C"), m_d);
    VergeetStations();
    QVERIFY(QDir(m_omgeving->pad() + QStringLiteral("/usb")).removeRecursively());
    // The letter keeps its bit after its folder is removed; only StationHeeftMedium() tells that
    // there is nothing behind it.
    QVERIFY(StationMasker() & (1u << 5));
    QVERIFY(!StationHeeftMedium(QLatin1Char('F')));
    QCOMPARE(StationWortel(QLatin1Char('C')), QStringLiteral("/"));
}

void TstPlatform::naarNatief_data()
{
    QTest::addColumn<QString>("intern");
    // Qt Test calls the data function before init(), so D:'s folder is not known yet when the rows
    // are made; naarNatief() fills it in.
    QTest::addColumn<QString>("natief"); // "<D>" stands for D:'s folder
    QTest::newRow("C wortel") << QStringLiteral("C:\\") << QStringLiteral("/");
    QTest::newRow("C map") << QStringLiteral("C:\\Data\\Klanten\\") << QStringLiteral("/Data/Klanten/");
    QTest::newRow("kleine letter") << QStringLiteral("d:\\a\\b.txt") << QStringLiteral("<D>/a/b.txt");
    // A bare letter means the root of the station, so a slash is added.
    QTest::newRow("alleen letter") << QStringLiteral("D:") << QStringLiteral("<D>/");
    // This row and the next have no native counterpart: a letter without a mapping and a network
    // path both give an empty string.
    QTest::newRow("onbekende letter") << QStringLiteral("Q:\\x") << QString();
    QTest::newRow("netwerkpad") << QStringLiteral("\\\\server\\share\\x") << QString();
    // A path that is native already passes unchanged, which lets tests hand native paths to
    // functions that also take internal ones.
    QTest::newRow("al natief") << QStringLiteral("/tmp/x") << QStringLiteral("/tmp/x");
}

void TstPlatform::naarNatief()
{
    QFETCH(QString, intern);
    QFETCH(QString, natief);
    natief.replace(QStringLiteral("<D>"), m_d);
    QCOMPARE(NaarNatief(intern), natief);
}

void TstPlatform::naarIntern()
{
    // A trailing slash survives as a trailing backslash; a path without one does not gain it,
    // except at the root of a station.
    QCOMPARE(NaarIntern(QStringLiteral("/etc/")), QStringLiteral("C:\\etc\\"));
    QCOMPARE(NaarIntern(QStringLiteral("/")), QStringLiteral("C:\\"));
    QCOMPARE(NaarIntern(m_d), QStringLiteral("D:\\"));
    QCOMPARE(NaarIntern(m_d + QStringLiteral("/a/b.txt")), QStringLiteral("D:\\a\\b.txt"));
    // This path lies under both D: and E:. The deeper mapping wins, so it becomes "E:\x\" and not
    // "D:\genest\x\".
    QCOMPARE(NaarIntern(m_d + QStringLiteral("/genest/x/")), QStringLiteral("E:\\x\\"));
    // "genestelijk" begins with the text of E:'s folder name, but a mapping matches whole path
    // parts only, so this stays on D:.
    QCOMPARE(NaarIntern(m_d + QStringLiteral("/genestelijk")), QStringLiteral("D:\\genestelijk"));
    // The way out and back must give the same path, also for the nested station.
    QCOMPARE(NaarNatief(NaarIntern(m_e + QStringLiteral("/y"))), m_e + QStringLiteral("/y"));
}

void TstPlatform::mapLezen()
{
    QDir(m_d).mkpath(QStringLiteral("map/sub"));
    maakBestand(m_d + QStringLiteral("/map/a.txt"), "12345");
    maakBestand(m_d + QStringLiteral("/map/.verborgen"));
    // A backslash is an ordinary character in a native name but separates folders in an internal
    // path. The entry is therefore listed with ongeldigeNaam set, as no internal path can name it.
    maakBestand(m_d + QStringLiteral("/map/met\\streep"));
    // Links are treated by what they point to: the link to a folder is left out of the listing,
    // while the link to a file appears with the size of its target, 5 bytes.
    QVERIFY(QFile::link(m_d + QStringLiteral("/map/sub"), m_d + QStringLiteral("/map/link-naar-map")));
    QVERIFY(QFile::link(m_d + QStringLiteral("/map/a.txt"), m_d + QStringLiteral("/map/link-naar-bestand")));
    // A FIFO is neither a file nor a folder and must not show up in the listing.
    QVERIFY(::mkfifo(QFile::encodeName(m_d + QStringLiteral("/map/fifo")).constData(), 0600) == 0);
    // A sparse file larger than 4 GiB needs the 64-bit size.
    QFile groot(m_d + QStringLiteral("/map/groot.bin"));
    QVERIFY(groot.open(QIODevice::WriteOnly));
    QVERIFY(groot.resize(5LL * 1024 * 1024 * 1024));
    groot.close();

    QList<MapItem> items;
    QVERIFY(LeesMap(QStringLiteral("D:\\map\\"), items));
    // A listing promises no order. The map sorts by name, so the keys can be compared with a fixed
    // list, and it gives access to single entries below.
    QMap<QString, MapItem> opNaam;
    for (const MapItem& it : std::as_const(items))
        opNaam.insert(it.naam, it);
    QCOMPARE(opNaam.keys(), (QStringList{QStringLiteral(".verborgen"), QStringLiteral("a.txt"),
                                         QStringLiteral("groot.bin"), QStringLiteral("link-naar-bestand"),
                                         QStringLiteral("met\\streep"), QStringLiteral("sub")}));
    QCOMPARE(opNaam[QStringLiteral("a.txt")].grootte, 5);
    QCOMPARE(opNaam[QStringLiteral("link-naar-bestand")].grootte, 5);
    // 5 GiB is 5368709120 bytes. Cut to 32 bits it would read as 1073741824.
    QCOMPARE(opNaam[QStringLiteral("groot.bin")].grootte, 5LL * 1024 * 1024 * 1024);
    QVERIFY(opNaam[QStringLiteral("sub")].isMap());
    QVERIFY(!opNaam[QStringLiteral("a.txt")].isMap());
    // The leading dot in the name is what makes an entry hidden.
    QVERIFY(opNaam[QStringLiteral(".verborgen")].attributen & faHidden);
    QVERIFY(!(opNaam[QStringLiteral("a.txt")].attributen & faHidden));
    QVERIFY(opNaam[QStringLiteral("met\\streep")].ongeldigeNaam);
    QVERIFY(!opNaam[QStringLiteral("a.txt")].ongeldigeNaam);
    // The listing holds times in DOS form, with steps of two seconds, so the real time goes
    // through the same conversion before comparing.
    QCOMPARE(opNaam[QStringLiteral("a.txt")].dosTijd,
             NaarDosTijd(QFileInfo(m_d + QStringLiteral("/map/a.txt")).lastModified()));

    // items still holds the six entries of the listing before. A failed call has to empty it, or a
    // caller could take old entries for the contents of this folder.
    QVERIFY(!LeesMap(QStringLiteral("D:\\bestaat-niet"), items));
    QVERIFY(items.isEmpty());
    QCOMPARE(LaatsteFoutTekst(), QStringLiteral("het bestand of de map bestaat niet"));
    QVERIFY(!LeesMap(QStringLiteral("Q:\\"), items));
}

// Names the file system gives as bytes that are no UTF-8 (Latin-1 from an old disk) cannot be
// reached through an internal path: marked, never passed on as a usable name.
void TstPlatform::mapLezenVreemdeCodering()
{
    QDir(m_d).mkpath(QStringLiteral("oud"));
    const QByteArray map = QFile::encodeName(m_d) + "/oud/";
    maakBestand(m_d + QStringLiteral("/oud/gewoon.txt"));
    // A path made from a QString would be encoded as UTF-8, in which a lone byte 0xe9 cannot
    // occur. The raw system calls put that byte into the name.
    const int fd = ::open((map + "caf\xe9.txt").constData(), O_CREAT | O_WRONLY, 0644);
    QVERIFY(fd >= 0);
    ::close(fd);
    QVERIFY(::mkdir((map + "Pr\xe9sentaties").constData(), 0755) == 0);

    QList<MapItem> items;
    QVERIFY(LeesMap(QStringLiteral("D:\\oud\\"), items));
    QStringList vreemd;
    for (const MapItem& it : std::as_const(items)) {
        // With these three names both flags go together: neither is set for gewoon.txt, both are
        // set for the two with the raw byte.
        QCOMPARE(it.ongeldigeNaam, it.vreemdeCodering);
        if (it.vreemdeCodering)
            vreemd << it.naam;
    }
    // Sorted because the file system's order is not fixed. Capitals come before small letters, so
    // "Pr" precedes "caf".
    vreemd.sort();
    // The byte that cannot be decoded shows up as one replacement character, so the listed name
    // can be displayed but no longer leads back to the file.
    const QString v(QChar::ReplacementCharacter);
    QCOMPARE(vreemd, (QStringList{QStringLiteral("Pr") + v + QStringLiteral("sentaties"),
                                  QStringLiteral("caf") + v + QStringLiteral(".txt")}));
    QCOMPARE(items.size(), 3);
    // Only the original bytes reach these two entries, so they are removed by their raw names.
    // ::remove() takes both the file and the empty folder.
    for (const QByteArray& naam : {QByteArray("caf\xe9.txt"), QByteArray("Pr\xe9sentaties")})
        ::remove((map + naam).constData());
}

// A folder that may be listed but not entered: its entries cannot be looked up, so the listing
// fails rather than passing for an empty folder. Root enters it anyway.
void TstPlatform::mapLezenZonderToegang()
{
    maakBestand(m_d + QStringLiteral("/in.txt"));
    QDir(m_d).mkpath(QStringLiteral("dicht"));
    maakBestand(m_d + QStringLiteral("/dicht/in.txt"));
    const QByteArray dicht = QFile::encodeName(m_d + QStringLiteral("/dicht"));
    // Mode 0444 leaves the read bit, which lets the names be listed, but takes the execute bit,
    // without which nothing inside the folder can be looked up.
    QVERIFY(::chmod(dicht.constData(), 0444) == 0);
    QList<MapItem> items;
    const bool gelezen = LeesMap(QStringLiteral("D:\\dicht\\"), items);
    // The code is taken straight after the call, before anything else can replace it. The mode is
    // put back before the first check that may return, so the folder can be cleared away even when
    // the test fails.
    const int fout = LaatsteFoutCode();
    ::chmod(dicht.constData(), 0755);
    if (::geteuid() == 0) {
        QVERIFY(gelezen);
        QCOMPARE(items.size(), 1);
        return;
    }
    QVERIFY(!gelezen);
    QVERIFY(items.isEmpty());
    QCOMPARE(fout, EACCES);
    QCOMPARE(FoutTekst(fout), QStringLiteral("geen toegang"));
}

void TstPlatform::wandelingSlaatStationsOver()
{
    maakBestand(m_e + QStringLiteral("/op-e.txt"));
    QList<MapItem> items;
    // Walking D: does not enter E:, which lives inside it.
    QVERIFY(LeesMap(QStringLiteral("D:\\"), items));
    // Were the folder listed here too, a walk over both stations would meet op-e.txt twice, as
    // D:\genest\op-e.txt and as E:\op-e.txt.
    for (const MapItem& it : std::as_const(items))
        QVERIFY(it.naam != QStringLiteral("genest"));
    QVERIFY(LeesMap(QStringLiteral("E:\\"), items));
    QCOMPARE(items.size(), 1);
    // Walking C: does not enter D:'s folder either.
    QVERIFY(LeesMap(NaarIntern(m_omgeving->pad()), items));
    // The environment's folder has no letter of its own and so translates to a path on C:, from
    // where D:'s folder must be skipped in the same way.
    for (const MapItem& it : std::as_const(items))
        QVERIFY(it.naam != QStringLiteral("station_D"));
    // Pseudo file systems are never walked.
    QVERIFY(LeesMap(QStringLiteral("C:\\"), items));
    for (const MapItem& it : std::as_const(items))
        QVERIFY2(it.naam != QStringLiteral("proc") && it.naam != QStringLiteral("sys"), qPrintable(it.naam));
}

// Follows one file through the life of its archive attribute. A file counts as having the
// attribute unless a stored record still matches it. Clearing therefore means storing the file's
// present state, and a later write or replacement brings the attribute back without anyone setting
// it.
void TstPlatform::archiefAttribuut()
{
    const QString pad = m_d + QStringLiteral("/doc.txt");
    const QString intern = QStringLiteral("D:\\doc.txt");
    maakBestand(pad);
    QVERIFY(LeesAttributen(intern) & faArchive); // new file
    QStringList foto = BronFoto(m_d);
    QVERIFY(WisArchiefAttribuut(intern));
    QVERIFY(!(LeesAttributen(intern) & faArchive));
    // The state lives beside the file: the file keeps its times, mode and extended attributes.
    QCOMPARE(BronFoto(m_d), foto);

    // Another process sees the cleared attribute once the batch is written.
    BewaarArchiefRegister();
    // A separate process knows nothing of records held in memory here, so its answer comes from
    // what was written to disk. It gets the native path and prints the attributes as a decimal
    // number, hence the trimming of the line end.
    QProcess lezer;
    lezer.start(QStringLiteral(KVQ_LEES_ATTRIBUTEN), {pad});
    QVERIFY(lezer.waitForFinished());
    QCOMPARE(lezer.readAllStandardOutput().trimmed().toUInt() & faArchive, 0u);

    {
        QFile f(pad);
        QVERIFY(f.open(QIODevice::Append));
        // Grows the file from 6 to 10 bytes, so the stored record no longer matches.
        f.write("meer");
    }
    QVERIFY(LeesAttributen(intern) & faArchive); // written
    QVERIFY(WisArchiefAttribuut(intern));

    // Replaced by a rename, as editors save; even with the same size and time.
    const QDateTime tijd = LeesBestandTijd(intern);
    // "inhoudmeer" is 10 bytes, just like "inhoud" with "meer" appended. With the time copied as
    // well, size and time say nothing has changed, and only the file's identity gives the
    // replacement away.
    maakBestand(m_d + QStringLiteral("/nieuw.tmp"), "inhoudmeer");
    QVERIFY(ZetBestandTijd(QStringLiteral("D:\\nieuw.tmp"), tijd));
    QVERIFY(HernoemBestand(QStringLiteral("D:\\nieuw.tmp"), intern));
    QVERIFY(LeesAttributen(intern) & faArchive);

    // Leaving faArchive out of the new set clears it, with the same effect as
    // WisArchiefAttribuut().
    QVERIFY(ZetAttributen(intern, 0));
    QVERIFY(!(LeesAttributen(intern) & faArchive));
    QVERIFY(ZetAttributen(intern, faArchive));
    QVERIFY(LeesAttributen(intern) & faArchive);

    // A read-only file has its attribute cleared without being made writable for a moment.
    QVERIFY(ZetAttributen(intern, faReadOnly | faArchive));
    // A new snapshot is needed: since the first one the file was written to, replaced and made
    // read-only.
    foto = BronFoto(m_d);
    QVERIFY(WisArchiefAttribuut(intern));
    // Both bits are checked together: the archive bit must be gone and the read-only bit must
    // still be there.
    QCOMPARE(LeesAttributen(intern) & (faArchive | faReadOnly), quint32(faReadOnly));
    QCOMPARE(BronFoto(m_d), foto);
}

// Earlier versions wrote the record onto the file. It still counts where it matches, so a store they
// made needs no full rewrite; it is never written or removed.
void TstPlatform::oudArchiefAttribuut()
{
    if (!xattrMogelijk(m_d))
        QSKIP("this file system has no extended attributes");
    // Writes a record in the old text form: seconds, a dot, nine digits of nanoseconds, size and
    // inode number, such as "1700000000.000000042 6 1234". Without the padding, 42 ns would read
    // as .42. grootteVerschil falsifies the size: with 1, a file of 6 bytes is recorded as having
    // 7 and the record does not match.
    const auto zetOud = [](const QString& pad, qint64 grootteVerschil) {
        struct stat st
        {
        };
        const QByteArray n = QFile::encodeName(pad);
        QVERIFY(::stat(n.constData(), &st) == 0);
        const QByteArray record = QByteArray::number(qint64(st.st_mtim.tv_sec)) + '.' +
                                  QByteArray::number(qint64(st.st_mtim.tv_nsec)).rightJustified(9, '0') +
                                  ' ' + QByteArray::number(qint64(st.st_size) + grootteVerschil) + ' ' +
                                  QByteArray::number(quint64(st.st_ino));
        QVERIFY(::setxattr(n.constData(), "user.kvq.archief", record.constData(), size_t(record.size()), 0) ==
                0);
    };
    maakBestand(m_d + QStringLiteral("/Map/klopt.txt"));
    maakBestand(m_d + QStringLiteral("/Map/oud.txt"));
    maakBestand(m_d + QStringLiteral("/Map/los.txt"));
    // Adding an extended attribute changes neither the modification time nor the size, so a record
    // stays true for the file it has just been put on.
    zetOud(m_d + QStringLiteral("/Map/klopt.txt"), 0);
    zetOud(m_d + QStringLiteral("/Map/oud.txt"), 1); // changed since
    zetOud(m_d + QStringLiteral("/Map/los.txt"), 0);
    const QStringList foto = BronFoto(m_d);

    QList<MapItem> items;
    QVERIFY(LeesMap(QStringLiteral("D:\\Map\\"), items));
    QMap<QString, bool> archief;
    for (const MapItem& item : std::as_const(items))
        archief.insert(item.naam, item.attributen & faArchive);
    // The two matching records count as a cleared attribute; the one with the wrong size is
    // ignored, which leaves the file with its attribute.
    QCOMPARE(archief, (QMap<QString, bool>{{QStringLiteral("klopt.txt"), false},
                                           {QStringLiteral("los.txt"), false},
                                           {QStringLiteral("oud.txt"), true}}));
    // The lookup of one file must give the same answer as the listing of its folder.
    QVERIFY(!(LeesAttributen(QStringLiteral("D:\\Map\\los.txt")) & faArchive));
    // Setting the attribute outvotes an old record that still matches.
    QVERIFY(ZetAttributen(QStringLiteral("D:\\Map\\klopt.txt"), faArchive));
    QVERIFY(LeesAttributen(QStringLiteral("D:\\Map\\klopt.txt")) & faArchive);
    QVERIFY(LeesMap(QStringLiteral("D:\\Map\\"), items));
    // Only los.txt still goes by its old record: klopt.txt was set by hand just now and oud.txt
    // never matched.
    for (const MapItem& item : std::as_const(items))
        QCOMPARE(bool(item.attributen & faArchive), item.naam != QStringLiteral("los.txt"));
    // Neither the listings nor the setting of the attribute may have touched the files, so the old
    // records are still on them.
    QCOMPARE(BronFoto(m_d), foto);
}

// Returns the recorded paths relative to the environment's folder, sorted, so that tests can
// compare them with a plain list. It uses a connection of its own, apart from the register's code.
// An empty list can also mean that the database could not be opened or queried.
QStringList TstPlatform::registerInhoud() const
{
    // Records in an open batch are invisible to a second connection, so they are written first.
    BewaarArchiefRegister();
    QStringList paden;
    sqlite3* db = nullptr;
    if (sqlite3_open_v2(QFile::encodeName(registerPad()).constData(), &db, SQLITE_OPEN_READONLY, nullptr) ==
        SQLITE_OK) {
        sqlite3_stmt* s = nullptr;
        // The first half of the query joins each file to its folder. The second adds folders that
        // have neither subfolders nor files, so that a folder row left behind after its contents
        // went also shows up in a comparison.
        if (sqlite3_prepare_v2(
                db,
                "SELECT CAST(m.pad AS TEXT) || '/' || CAST(b.naam AS TEXT) FROM bestanden b "
                "JOIN mappen m ON m.id = b.map UNION ALL SELECT CAST(pad AS TEXT) || '/' "
                "FROM mappen WHERE NOT EXISTS (SELECT 1 FROM mappen k WHERE k.ouder = mappen.id) "
                "AND NOT EXISTS (SELECT 1 FROM bestanden WHERE map = mappen.id)",
                -1, &s, nullptr) == SQLITE_OK)
            while (sqlite3_step(s) == SQLITE_ROW)
                paden << QDir(m_omgeving->pad())
                             .relativeFilePath(
                                 QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(s, 0))));
        // Has to come before the close, which SQLite refuses while a statement is still open.
        // Finalizing a null statement does nothing.
        sqlite3_finalize(s);
    }
    // Outside the if because a failed open usually hands back a handle too, and that one needs
    // closing as well.
    sqlite3_close(db);
    paden.sort();
    return paden;
}

// A run's register keeps the place it was made with, whatever the environment says meanwhile; the
// register outside a run takes its place when it opens and leaves no batch open behind it.
void TstPlatform::archiefRegisterPlaats()
{
    // The folder itself is never created: the register takes the path as bytes and stores the
    // record it is given, without needing a file.
    const QByteArray map = QFile::encodeName(m_omgeving->pad() + QStringLiteral("/run"));
    const ArchiefRecord record{1, 2, 3, 4, 5};
    // The variable decides where a register is opened. Its value is kept here to be put back
    // further down.
    const QByteArray eigen = qgetenv("KVQ_COMMON_APPDATA");
    const QString elders = m_omgeving->pad() + QStringLiteral("/elders");
    const QString eldersRegister = elders + QStringLiteral("/KVQ Halvik BV/KVQArchief.db");
    {
        TArchiefRegister run;
        // Makes run the register that the ArchiefRegister functions use within this block. It is
        // declared after run and so ends before it, as objects are destroyed in reverse order.
        const TArchiefRegister::Gebruik inGebruik(run);
        // The change comes after run was made, so the write below shows whether the register looks
        // at the variable again.
        qputenv("KVQ_COMMON_APPDATA", QFile::encodeName(elders));
        ArchiefRegister::Schrijf(map, "a", record);
        QVERIFY(ArchiefRegister::Lees(map, "a") == record);
        run.Bewaar();
    }
    QVERIFY(!QFileInfo::exists(eldersRegister));

    // The run has ended, so this write goes to the general register, which opens at the place the
    // variable names now.
    ArchiefRegister::Schrijf(map, "b", record);
    QVERIFY(ArchiefRegister::Lees(map, "b") == record);
    // Another connection sees it at once: a writer of another process would not wait for it.
    sqlite3* db = nullptr;
    QCOMPARE(
        sqlite3_open_v2(QFile::encodeName(eldersRegister).constData(), &db, SQLITE_OPEN_READWRITE, nullptr),
        SQLITE_OK);
    // Without a waiting time a lock held by someone else gives an error at once. BEGIN IMMEDIATE
    // asks for the write lock, so it succeeds only if the write of "b" left no transaction open.
    sqlite3_busy_timeout(db, 0);
    QCOMPARE(sqlite3_exec(db, "BEGIN IMMEDIATE; COMMIT", nullptr, nullptr, nullptr), SQLITE_OK);
    sqlite3_close(db);

    qputenv("KVQ_COMMON_APPDATA", eigen);
    BewaarArchiefRegister();
    // Only "a" is in the first register; "b" was written while the variable pointed elsewhere.
    QCOMPARE(registerInhoud(), QStringList{QStringLiteral("run/a")});
}

// Records of files and folders that are gone go when their folder is listed; a folder the listing
// leaves out because it is another station's root keeps its records.
void TstPlatform::archiefRegisterSnoeit()
{
    // Files at three depths, so that the removal of Map/Sub below takes a nested folder with it.
    const QStringList namen = {QStringLiteral("Map/a.txt"), QStringLiteral("Map/b.txt"),
                               QStringLiteral("Map/Sub/c.txt"), QStringLiteral("Map/Sub/Diep/d.txt")};
    for (const QString& naam : namen) {
        maakBestand(m_d + QLatin1Char('/') + naam);
        QVERIFY(WisArchiefAttribuut(m_d + QLatin1Char('/') + naam));
    }
    maakBestand(m_e + QStringLiteral("/e.txt"));
    QVERIFY(WisArchiefAttribuut(QStringLiteral("E:\\e.txt")));
    // Paths are kept by their native place, so the file on E: appears under station_D/genest.
    // Capitals sort first, which puts Sub before a.txt.
    QCOMPARE(registerInhoud(),
             (QStringList{QStringLiteral("station_D/Map/Sub/Diep/d.txt"),
                          QStringLiteral("station_D/Map/Sub/c.txt"), QStringLiteral("station_D/Map/a.txt"),
                          QStringLiteral("station_D/Map/b.txt"), QStringLiteral("station_D/genest/e.txt")}));

    // Removed behind the register's back, so its records are now out of date.
    QVERIFY(QFile::remove(m_d + QStringLiteral("/Map/b.txt")));
    QVERIFY(QDir(m_d + QStringLiteral("/Map/Sub")).removeRecursively());
    QList<MapItem> items;
    QVERIFY(LeesMap(QStringLiteral("D:\\"), items));
    QVERIFY(LeesMap(QStringLiteral("D:\\Map\\"), items));
    QCOMPARE(registerInhoud(),
             (QStringList{QStringLiteral("station_D/Map/a.txt"), QStringLiteral("station_D/genest/e.txt")}));

    // A file that comes back with the same time and size is a new file.
    maakBestand(m_d + QStringLiteral("/Map/b.txt"));
    QVERIFY(LeesAttributen(QStringLiteral("D:\\Map\\b.txt")) & faArchive);
    // The record of a file that stayed must survive the clearing up around it.
    QVERIFY(!(LeesAttributen(QStringLiteral("D:\\Map\\a.txt")) & faArchive));
}

void TstPlatform::archiefRegisterBeschadigd_data()
{
    QTest::addColumn<QString>("schade");
    QTest::newRow("ontbreekt") << QStringLiteral("ontbreekt");
    QTest::newRow("rommel") << QStringLiteral("rommel");
    QTest::newRow("afgekapt") << QStringLiteral("afgekapt");
    QTest::newRow("andere versie") << QStringLiteral("versie");
}

// A register that is gone or cannot be read makes every file have the attribute, says so once, and
// works again from there; nothing fails.
void TstPlatform::archiefRegisterBeschadigd()
{
    QFETCH(QString, schade);
    const QString intern = QStringLiteral("D:\\doc.txt");
    maakBestand(m_d + QStringLiteral("/doc.txt"));
    // Fifty extra records make the database grow past 8192 bytes, which the truncation case
    // further down requires.
    for (int i = 0; i < 50; ++i) {
        maakBestand(m_d + QStringLiteral("/Vulling/%1.txt").arg(i));
        QVERIFY(WisArchiefAttribuut(m_d + QStringLiteral("/Vulling/%1.txt").arg(i)));
    }
    QVERIFY(WisArchiefAttribuut(intern));
    // ArchiefRegisterVernieuwd() reports a newly made register once and then forgets it, so the
    // second call must give false.
    QVERIFY(ArchiefRegisterVernieuwd()); // new
    QVERIFY(!ArchiefRegisterVernieuwd());
    BewaarArchiefRegister();
    // Reading from a sound register after a save must find the record, and must not count as
    // making a new register.
    QVERIFY(!(LeesAttributen(intern) & faArchive));
    BewaarArchiefRegister();
    QVERIFY(!ArchiefRegisterVernieuwd());
    // Everything is on disk before the damage is done, so no batch is open that could still be
    // written over it.
    BewaarArchiefRegister();

    QFile db(registerPad());
    if (schade == QStringLiteral("ontbreekt")) {
        QVERIFY(db.remove());
    } else if (schade == QStringLiteral("rommel")) {
        QVERIFY(db.open(QIODevice::WriteOnly | QIODevice::Truncate));
        // These bytes do not start with SQLite's header, so the file is not recognised as a
        // database at all.
        db.write(QByteArray(8192, 'x'));
        db.close();
    } else if (schade == QStringLiteral("afgekapt")) {
        QVERIFY(db.size() > 8192);
        // A database consists of whole pages of at least 512 bytes, so half its size plus 100 ends
        // inside a page: 40960 bytes become 20580. The header at the start survives, which makes
        // the damage harder to notice than in the case above.
        QVERIFY(db.resize(db.size() / 2 + 100));
    } else {
        sqlite3* s = nullptr;
        QCOMPARE(sqlite3_open(QFile::encodeName(registerPad()).constData(), &s), SQLITE_OK);
        // user_version is a number that SQLite stores for the application and does not interpret
        // itself. The file stays a sound database, but its layout counts as unknown.
        QCOMPARE(sqlite3_exec(s, "PRAGMA user_version=99", nullptr, nullptr, nullptr), SQLITE_OK);
        sqlite3_close(s);
    }

    // With the record lost the file falls back to having the attribute. That errs on the side of
    // one backup too many, not one too few.
    QVERIFY(LeesAttributen(intern) & faArchive);
    QVERIFY(ArchiefRegisterVernieuwd());
    // From here the new register has to work as the first one did: clear, save, read back, and no
    // second report of a renewal.
    QVERIFY(WisArchiefAttribuut(intern));
    BewaarArchiefRegister();
    QVERIFY(!(LeesAttributen(intern) & faArchive));
    QVERIFY(!ArchiefRegisterVernieuwd());
}

void TstPlatform::alleenLezen()
{
    const QString pad = m_d + QStringLiteral("/prog.sh");
    const QString intern = QStringLiteral("D:\\prog.sh");
    maakBestand(pad);
    ::chmod(QFile::encodeName(pad).constData(), 0764);
    QVERIFY(!(LeesAttributen(intern) & faReadOnly));
    QVERIFY(ZetAttributen(intern, faReadOnly | faArchive));
    QVERIFY(LeesAttributen(intern) & faReadOnly);
    struct stat st
    {
    };
    ::stat(QFile::encodeName(pad).constData(), &st);
    // 0764 without the three write bits is 0544. The mask 07777 drops the file type from st_mode.
    QCOMPARE(st.st_mode & 07777, 0544u); // all write bits gone, execute bits kept
    QVERIFY(ZetAttributen(intern, faArchive));
    ::stat(QFile::encodeName(pad).constData(), &st);
    // Taking read-only away gives the write bit back to the owner only: 0544 becomes 0744. The
    // group's write bit from the original 0764 is not remembered.
    QCOMPARE(st.st_mode & 07777, 0744u);
    QVERIFY(!(LeesAttributen(intern) & faReadOnly));

    // Folders carry no read-only attribute.
    QVERIFY(ZetAttributen(QStringLiteral("D:\\"), faReadOnly));
    QCOMPARE(LeesAttributen(QStringLiteral("D:\\")) & (faReadOnly | faDirectory), quint32(faDirectory));
    // A missing file gives a value of its own, since 0 would describe an existing file without
    // attributes.
    QCOMPARE(LeesAttributen(QStringLiteral("D:\\ontbreekt")), kGeenAttributen);
    QVERIFY(!ZetAttributen(QStringLiteral("D:\\ontbreekt"), 0));
}

void TstPlatform::dosTijd_data()
{
    QTest::addColumn<QDateTime>("tijd");
    QTest::addColumn<QDateTime>("terug");
    const QDate dag(2026, 3, 4);
    // DOS times store half the seconds as a whole number. Second 6 is kept as 3 and comes back as
    // 6; 7.9 is also kept as 3, so it comes back as 6 and never rounds up.
    QTest::newRow("even seconde") << QDateTime(dag, QTime(13, 5, 6)) << QDateTime(dag, QTime(13, 5, 6));
    QTest::newRow("oneven seconde omlaag")
        << QDateTime(dag, QTime(13, 5, 7, 900)) << QDateTime(dag, QTime(13, 5, 6));
    QTest::newRow("laatste seconde") << QDateTime(dag, QTime(23, 59, 59))
                                     << QDateTime(dag, QTime(23, 59, 58));
    // Times outside the DOS range move to its nearest end. The year has seven bits counted from
    // 1980, so 2107 is the last one, and 58 is the last even second.
    QTest::newRow("voor 1980") << QDateTime(QDate(1970, 6, 1), QTime(12, 0))
                               << QDateTime(QDate(1980, 1, 1), QTime(0, 0));
    QTest::newRow("na 2107") << QDateTime(QDate(2200, 1, 1), QTime(0, 0))
                             << QDateTime(QDate(2107, 12, 31), QTime(23, 59, 58));
}

void TstPlatform::dosTijd()
{
    QFETCH(QDateTime, tijd);
    QFETCH(QDateTime, terug);
    QCOMPARE(VanDosTijd(NaarDosTijd(tijd)), terug);
    // A file's listed time is the same rounding of its modification time.
    maakBestand(m_d + QStringLiteral("/t.txt"));
    if (tijd.date().year() >= 1980) {
        QVERIFY(ZetBestandTijd(QStringLiteral("D:\\t.txt"), tijd));
        // The file system keeps the full time: 13:05:07.900 comes back unchanged here, while the
        // listing below gives 13:05:06.
        QCOMPARE(LeesBestandTijd(QStringLiteral("D:\\t.txt")), tijd);
        QList<MapItem> items;
        QVERIFY(LeesMap(QStringLiteral("D:\\"), items));
        const auto it = std::find_if(items.cbegin(), items.cend(),
                                     [](const MapItem& m) { return m.naam == QStringLiteral("t.txt"); });
        QVERIFY(it != items.cend());
        QCOMPARE(VanDosTijd(it->dosTijd), terug);
    }
}

// The whole part counts days from 30 December 1899 and the fraction is the part of the day that
// has passed, so noon ends in .5. The last check fixes the zero point.
void TstPlatform::dagGetal()
{
    const QDateTime middag(QDate(2026, 12, 15), QTime(12, 0));
    QCOMPARE(NaarDagGetal(middag), 46371.5);
    QCOMPARE(VanDagGetal(46371.5), middag);
    QCOMPARE(NaarDagGetal(QDateTime(QDate(1899, 12, 30), QTime(0, 0))), 0.0);
}

void TstPlatform::kopieren()
{
    const QString bron = m_d + QStringLiteral("/bron.txt");
    maakBestand(bron, QByteArray(3 * 1024 * 1024, 'k'));
    ::chmod(QFile::encodeName(bron).constData(), 0640);
    // The 250 ms show that the copy receives the time in full and not in whole seconds.
    const QDateTime tijd(QDate(2020, 2, 29), QTime(8, 30, 15, 250));
    QVERIFY(ZetBestandTijd(QStringLiteral("D:\\bron.txt"), tijd));
    // Makes all missing levels in one call; the copy that follows expects its folder to exist.
    QVERIFY(MaakMappen(QStringLiteral("E:\\a\\b\\c")));

    // The last argument forbids overwriting, which does no harm here as the name is still free.
    QVERIFY(KopieerBestand(QStringLiteral("D:\\bron.txt"), QStringLiteral("E:\\a\\b\\c\\doel.txt"), true));
    const QString doel = m_e + QStringLiteral("/a/b/c/doel.txt");
    QCOMPARE(QFileInfo(doel).size(), 3 * 1024 * 1024);
    QCOMPARE(QFileInfo(doel).lastModified(), tijd);
    struct stat st
    {
    };
    ::stat(QFile::encodeName(doel).constData(), &st);
    // The copy takes over the source's mode, not the default for new files.
    QCOMPARE(st.st_mode & 07777, 0640u);

    // Refused copies leave the target as it was, and no temporary file behind.
    maakBestand(doel, "oud");
    // Three refusals follow: the target exists and may not be overwritten, the target is read-only
    // though overwriting is allowed, and the source does not exist.
    QVERIFY(!KopieerBestand(QStringLiteral("D:\\bron.txt"), QStringLiteral("E:\\a\\b\\c\\doel.txt"), true));
    QCOMPARE(LaatsteFoutCode(), EEXIST);
    QVERIFY(ZetAttributen(QStringLiteral("E:\\a\\b\\c\\doel.txt"), faReadOnly));
    QVERIFY(!KopieerBestand(QStringLiteral("D:\\bron.txt"), QStringLiteral("E:\\a\\b\\c\\doel.txt"), false));
    QVERIFY(!KopieerBestand(QStringLiteral("D:\\weg.txt"), QStringLiteral("E:\\a\\b\\c\\doel.txt"), false));
    QVERIFY(!LaatsteFoutTekst().isEmpty());
    QFile oud(doel);
    QVERIFY(oud.open(QIODevice::ReadOnly));
    QCOMPARE(oud.readAll(), QByteArray("oud"));
    // QDir::Hidden is needed to make a temporary file with a leading dot show up as well.
    QCOMPARE(QDir(m_e + QStringLiteral("/a/b/c")).entryList(QDir::Files | QDir::Hidden),
             QStringList{QStringLiteral("doel.txt")});

    // Lifts the read-only attribute that blocked the copy above, so that the same call now
    // succeeds.
    QVERIFY(WisAttributen(QStringLiteral("E:\\a\\b\\c\\doel.txt")));
    QVERIFY(KopieerBestand(QStringLiteral("D:\\bron.txt"), QStringLiteral("E:\\a\\b\\c\\doel.txt"), false));
    QCOMPARE(QFileInfo(doel).size(), 3 * 1024 * 1024);

    // A backup copy: the copy read-only without the archive attribute, the source's attribute
    // cleared, both done on the open files.
    {
        QVERIFY(WisAttributen(QStringLiteral("E:\\a\\b\\c\\doel.txt")));
        // The plain copies above left the source's attribute as it was; only wisBronArchief clears
        // it.
        QVERIFY(LeesAttributen(QStringLiteral("D:\\bron.txt")) & faArchive);
        KopieOpties opties;
        opties.doelAttributen = faReadOnly;
        opties.wisBronArchief = true;
        const QStringList foto = BronFoto(bron);
        QVERIFY(
            KopieerBestand(QStringLiteral("D:\\bron.txt"), QStringLiteral("E:\\a\\b\\c\\doel.txt"), opties));
        // The cleared attribute is recorded in the register, so the source file itself looks the
        // same as before.
        QCOMPARE(BronFoto(bron), foto);
        QCOMPARE(LeesAttributen(QStringLiteral("E:\\a\\b\\c\\doel.txt")) & (faReadOnly | faArchive),
                 quint32(faReadOnly));
        QCOMPARE(LeesAttributen(QStringLiteral("D:\\bron.txt")) & faArchive, 0u);
        QCOMPARE(QFileInfo(doel).lastModified(), tijd);
        // The same options again with only the target's attribute changed. The source has nothing
        // left to clear, which must not make the copy fail, and the new copy must have the archive
        // attribute although the one it replaces did not.
        opties.doelAttributen = faArchive;
        QVERIFY(WisAttributen(QStringLiteral("E:\\a\\b\\c\\doel.txt")));
        QVERIFY(
            KopieerBestand(QStringLiteral("D:\\bron.txt"), QStringLiteral("E:\\a\\b\\c\\doel.txt"), opties));
        QCOMPARE(LeesAttributen(QStringLiteral("E:\\a\\b\\c\\doel.txt")) & (faReadOnly | faArchive),
                 quint32(faArchive));
    }
}

void TstPlatform::kopieZonderNaam_data()
{
    QTest::addColumn<int>("ertussen"); // 0 nothing, 1 a file, 2 a read-only file, 3 given up
    QTest::addColumn<bool>("nietOverschrijven");
    // 0 means the copy must succeed, otherwise it is the error code expected. The last row returns
    // before this column is compared.
    QTest::addColumn<int>("fout");
    QTest::newRow("naam vrij") << 0 << true << 0;
    QTest::newRow("naam intussen bezet") << 1 << false << 0;
    QTest::newRow("naam intussen bezet, niet overschrijven") << 1 << true << EEXIST;
    // Permission to overwrite does not extend to a read-only file, as with KopieerBestand().
    QTest::newRow("naam intussen alleen-lezen bezet") << 2 << false << EACCES;
    QTest::newRow("verworpen") << 3 << false << 0;
}

// A copy for a name that was free is made without one: until it is put in place the folder shows
// nothing, and whatever happens after, no temporary file stays.
void TstPlatform::kopieZonderNaam()
{
    QFETCH(int, ertussen);
    QFETCH(bool, nietOverschrijven);
    QFETCH(int, fout);
    const QString bron = m_d + QStringLiteral("/bron.txt");
    maakBestand(bron, QByteArray(70000, 'n'));
    ::chmod(QFile::encodeName(bron).constData(), 0640);
    const QDateTime tijd(QDate(2021, 3, 4), QTime(5, 6, 8));
    QVERIFY(ZetBestandTijd(QStringLiteral("D:\\bron.txt"), tijd));
    const QString map = m_e + QStringLiteral("/z");
    QVERIFY(QDir().mkpath(map));
    const QString doel = map + QStringLiteral("/doel.txt");

    KopieOpties opties;
    // States that the target's name is free, which is true at this moment; the rows then test what
    // happens when that changes.
    opties.doelNieuw = true;
    opties.nietOverschrijven = nietOverschrijven;
    // Copying takes two steps. BereidKopieVoor() makes the complete copy and LegKopieVast() gives
    // it its name. Both paths are native bytes here, not internal paths. The rows act in the gap
    // between the two steps.
    KopieVoorbereiding k = BereidKopieVoor(QFile::encodeName(bron), QFile::encodeName(doel), opties);
    QCOMPARE(k.fout, 0);
    // Hidden and system entries are included so that a temporary file under any kind of name would
    // be seen.
    QVERIFY(QDir(map).entryList(QDir::Files | QDir::Hidden | QDir::System).isEmpty());
    if (ertussen == 3) {
        // Giving up takes the place of LegKopieVast(): a prepared copy ends in one of the two.
        VerwerpKopie(k);
        QVERIFY(QDir(map).entryList(QDir::Files | QDir::Hidden | QDir::System).isEmpty());
        return;
    }
    if (ertussen > 0) {
        // Takes the name after the copy was prepared, as another program might.
        maakBestand(doel, "oud");
        if (ertussen == 2)
            ::chmod(QFile::encodeName(doel).constData(), 0444);
    }
    const bool gelukt = LegKopieVast(k, opties);
    QCOMPARE(gelukt, fout == 0);
    if (!gelukt)
        QCOMPARE(LaatsteFoutCode(), fout);
    // Exactly one name remains, whether the copy was put in place or refused.
    QCOMPARE(QDir(map).entryList(QDir::Files | QDir::Hidden | QDir::System),
             QStringList{QStringLiteral("doel.txt")});
    QFile f(doel);
    QVERIFY(f.open(QIODevice::ReadOnly));
    // The file holds either the whole new content or the untouched old one, never a mixture.
    QCOMPARE(f.readAll(), gelukt ? QByteArray(70000, 'n') : QByteArray("oud"));
    if (gelukt) {
        // Time and mode come from the source, also where the copy replaced a file that had others.
        QCOMPARE(QFileInfo(doel).lastModified(), tijd);
        struct stat st
        {
        };
        ::stat(QFile::encodeName(doel).constData(), &st);
        QCOMPARE(st.st_mode & 07777, 0640u);
    }
}

void TstPlatform::vrijeRuimte()
{
    QVERIFY(VrijeRuimte(QStringLiteral("D:\\")) > 0);
    // Folders that are not made yet still give an answer, so the room can be checked before they
    // are created. An unknown letter gives -1, which cannot be mistaken for a full disk.
    QVERIFY(VrijeRuimte(QStringLiteral("D:\\nog\\niet\\gemaakt\\")) > 0);
    QCOMPARE(VrijeRuimte(QStringLiteral("Q:\\")), -1);
}

// A copy's time counts as the source's only within the step its file system keeps; a source edited
// later, even within seconds, is no longer the copy's.
void TstPlatform::zelfdeTijd_data()
{
    // The smallest step, in nanoseconds, in which the copy's file system keeps times. The times
    // themselves are split into seconds and nanoseconds.
    QTest::addColumn<qint64>("stap");
    QTest::addColumn<qint64>("bronSec");
    QTest::addColumn<qint64>("bronNsec");
    QTest::addColumn<qint64>("kopieSec");
    QTest::addColumn<qint64>("kopieNsec");
    QTest::addColumn<bool>("zelfde");
    // An odd second, so that s - 1 is the even one that a file system with steps of two seconds
    // would store.
    constexpr qint64 s = 1700000001;
    QTest::newRow("op de nanoseconde")
        << qint64(1) << s << qint64(123456789) << s << qint64(123456789) << true;
    QTest::newRow("1 ns later") << qint64(1) << s << qint64(123456790) << s << qint64(123456789) << false;
    QTest::newRow("0,3 s later") << qint64(1) << s << qint64(423456789) << s << qint64(123456789) << false;
    // One nanosecond the other way also counts as different: a copy's time may lie below the
    // source's through rounding, but not above it.
    QTest::newRow("bron ouder") << qint64(1) << s << qint64(123456788) << s << qint64(123456789) << false;
    // The source is at s + 0.5 and the copy at s - 1. The difference of 1.5 s is smaller than the
    // step of 2 s, so rounding down explains it.
    QTest::newRow("FAT: even seconde eronder")
        << qint64(2000000000) << s << qint64(500000000) << s - 1 << qint64(0) << true;
    // From s - 1 to s + 2.5 is 3.5 s, more than one step.
    QTest::newRow("FAT: 3 s later") << qint64(2000000000) << s + 2 << qint64(500000000) << s - 1 << qint64(0)
                                    << false;
    // 123456789 ns rounded down to 10 ms is 120000000, a difference of 3456789 ns. In the next row
    // it is 23456789 ns, which exceeds the step.
    QTest::newRow("exFAT: 10 ms") << qint64(10000000) << s << qint64(123456789) << s << qint64(120000000)
                                  << true;
    QTest::newRow("exFAT: 20 ms later")
        << qint64(10000000) << s << qint64(143456789) << s << qint64(120000000) << false;
    QTest::newRow("NTFS: 100 ns") << qint64(100) << s << qint64(123456789) << s << qint64(123456700) << true;
    // The step says 1 ns, but the copy has no nanoseconds at all. It is then taken as a time kept
    // in whole seconds, so anything under one second above it still matches. The next two rows lie
    // a full second or more apart and do not.
    QTest::newRow("alleen seconden") << qint64(1) << s << qint64(999999999) << s << qint64(0) << true;
    QTest::newRow("alleen seconden, 1 s later") << qint64(1) << s + 1 << qint64(1) << s << qint64(0) << false;
    QTest::newRow("hele seconde bij beide") << qint64(1) << s + 1 << qint64(0) << s << qint64(0) << false;
    // This difference in seconds does not fit in 64 bits once multiplied to nanoseconds, so the
    // comparison must reach its answer without that overflow.
    QTest::newRow("eeuwen verschil") << qint64(2000000000) << qint64(1) << qint64(0)
                                     << std::numeric_limits<qint64>::max() / 2 << qint64(0) << false;
}

void TstPlatform::zelfdeTijd()
{
    QFETCH(qint64, stap);
    QFETCH(qint64, bronSec);
    QFETCH(qint64, bronNsec);
    QFETCH(qint64, kopieSec);
    QFETCH(qint64, kopieNsec);
    QFETCH(bool, zelfde);
    const struct timespec bron = {static_cast<time_t>(bronSec), static_cast<long>(bronNsec)};
    const struct timespec kopie = {static_cast<time_t>(kopieSec), static_cast<long>(kopieNsec)};
    QCOMPARE(Platform::ZelfdeTijd(bron, kopie, stap), zelfde);
}

// The day numbers fast mode compares, computed without QDateTime, equal those through QDateTime,
// also around the change to and from summer time and for a DOS value that names no date.
void TstPlatform::dagGetallen()
{
    // The time zone belongs to the whole process, so the old value is kept and put back at the
    // end. ::tzset() makes the C library take up the change.
    const QByteArray oud = qgetenv("TZ");
    qputenv("TZ", "Europe/Amsterdam");
    ::tzset();
    const QString pad = m_omgeving->pad() + QStringLiteral("/tijd.txt");
    QFile f(pad);
    QVERIFY(f.open(QIODevice::WriteOnly) && f.write("12345") == 5);
    f.close();
    // Seconds since the epoch. At 1711846800 the clocks in Amsterdam go forward and at 1729990800
    // they go back; the second before and the hour after each are tested too. The last value does
    // not fit in a signed 32-bit number.
    const QList<qint64> momenten{1711846799, 1711846800, 1711850400, 1729990799, 1729990800,
                                 1729994400, 1729994401, 315532800,  4102444800};
    for (const qint64 sec : momenten) {
        // The 999 ms check that both calculations treat the fraction of a second alike.
        for (const int ms : {0, 999}) {
            const QDateTime tijd = QDateTime::fromMSecsSinceEpoch(sec * 1000 + ms);
            QVERIFY(Platform::ZetBestandTijd(pad, tijd));
            double dag = 0;
            qint64 grootte = 0;
            QVERIFY(Platform::LeesDagGetalEnGrootte(pad, dag, grootte));
            QCOMPARE(grootte, qint64(5));
            // One side gets the day number and size in a single call, the other goes through
            // QDateTime; both must describe the same local time.
            QCOMPARE(dag, Platform::NaarDagGetal(Platform::LeesBestandTijd(pad)));
            const quint32 dos = Platform::NaarDosTijd(tijd);
            // A DOS time is a wall-clock time without a zone, so the hour skipped in spring and
            // the one repeated in autumn are where the two conversions could part.
            QCOMPARE(Platform::DagGetalVanDos(dos), Platform::NaarDagGetal(Platform::VanDosTijd(dos)));
        }
    }
    // Zero stands for month 0 and day 0, which is no date; both ways must still give the same
    // number.
    QCOMPARE(Platform::DagGetalVanDos(0), Platform::NaarDagGetal(Platform::VanDosTijd(0)));
    double dag = 0;
    qint64 grootte = 0;
    QVERIFY(!Platform::LeesDagGetalEnGrootte(pad + QStringLiteral(".weg"), dag, grootte));
    // qgetenv() gives a null array for a variable that was not set. It is then removed again,
    // since an empty TZ does not mean the same as none.
    if (oud.isNull())
        qunsetenv("TZ");
    else
        qputenv("TZ", oud);
    ::tzset();
}

// Makes a QCoreApplication, so the tests run without a display.
QTEST_GUILESS_MAIN(TstPlatform)
#include "tst_platform.moc"
