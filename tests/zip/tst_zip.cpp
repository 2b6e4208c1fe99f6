/*
 * Tests the zip layer from both sides: archives it writes are read back by Python, unzip and
 * 7-Zip, and archives made by Python and zip are read by it. Each test gets a fresh environment
 * with a folder linked as station D:, builds its input with the helpers at the top and drives
 * TZipComponent or ZipArchiefTaak. Besides contents, the tests check methods, times, modes and
 * encryption in the central directory. The failure tests demand that an existing target keeps its
 * bytes and that no temporary file stays behind.
 */
#include "TestOmgeving.h"

#include "platform/Bestanden.h"
#include "platform/zip/TZipComponent.h"
#include "platform/zip/ZipArchiefTaak.h"
#include "platform/zip/ZipFouten.h"

#include <QDirIterator>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QRandomGenerator>
#include <QSignalSpy>
#include <QtTest>

#include <sys/stat.h>
#include <sys/xattr.h>
#include <zip.h>

using namespace Platform;

namespace {

// An empty KVQ_PYTHON counts as not set, so the system's Python is used then.
QString python()
{
    const QString p = qEnvironmentVariable("KVQ_PYTHON");
    return p.isEmpty() ? QStringLiteral("/usr/bin/python3") : p;
}

// Runs a peer program; true when it exits with 0.
bool draai(const QString& programma, const QStringList& args, QByteArray* uit = nullptr,
           const QByteArray& invoer = {})
{
    QProcess p;
    // Error text ends up in the same buffer as the output, so a caller can show why a program
    // failed.
    p.setProcessChannelMode(QProcess::MergedChannels);
    p.start(programma, args);
    if (!p.waitForStarted())
        return false;
    p.write(invoer);
    // A program that reads its input to the end, as the script of pythonZip does, would wait
    // forever if this channel stayed open.
    p.closeWriteChannel();
    p.waitForFinished(120000);
    if (uit)
        *uit = p.readAll();
    return p.exitStatus() == QProcess::NormalExit && p.exitCode() == 0;
}

// The central directory as Python's zipfile sees it.
QJsonArray zipInfo(const QString& zip)
{
    // The upper 16 bits of the external attributes hold the Unix mode, hence the shift. The sizes
    // and the method come from the directory as written, without unpacking an entry.
    static const QString script = QStringLiteral(
        "import json,sys,zipfile\n"
        "z=zipfile.ZipFile(sys.argv[1])\n"
        "print(json.dumps([dict(name=i.filename,method=i.compress_type,flags=i.flag_bits,"
        "time=list(i.date_time),mode=i.external_attr>>16,csize=i.compress_size,size=i.file_size)"
        " for i in z.infolist()]))\n");
    QByteArray uit;
    if (!draai(python(), {QStringLiteral("-c"), script, zip}, &uit))
        qWarning() << uit;
    // When the script fails this is an empty array. Its at(0) is an undefined value whose fields
    // read as empty or as the default, so the caller's comparison fails instead of the test
    // crashing.
    return QJsonDocument::fromJson(uit).array();
}

// Writes an archive with Python: entries as [name, base64 data, method], names taken literally.
bool pythonZip(const QString& zip, const QList<std::tuple<QString, QByteArray, int>>& items)
{
    // The data travels as base64 because JSON text cannot hold arbitrary bytes, and it goes
    // through standard input, where its size is not bound by the limits of a command line.
    QJsonArray lijst;
    for (const auto& [naam, data, methode] : items)
        lijst.append(QJsonArray{naam, QString::fromLatin1(data.toBase64()), methode});
    // ZipInfo keeps a name such as "../uit.txt" as it is, which the tests with hostile names rely
    // on. The fixed time in 2020 lets itemVervangen see whether a replaced entry got a new one.
    static const QString script = QStringLiteral(
        "import base64,json,sys,zipfile\n"
        "with zipfile.ZipFile(sys.argv[1],'w') as z:\n"
        "  for n,d,m in json.load(sys.stdin):\n"
        "    i=zipfile.ZipInfo(n,(2020,1,2,3,4,6)); i.compress_type=m; i.external_attr=0o644<<16\n"
        "    z.writestr(i,base64.b64decode(d))\n");
    QByteArray uit;
    const bool ok = draai(python(), {QStringLiteral("-c"), script, zip}, &uit, QJsonDocument(lijst).toJson());
    if (!ok)
        qWarning() << uit;
    return ok;
}

// Gives the entry's bytes, or a marker followed by the error text, which no expected contents
// match. An empty password becomes None. Python's zipfile only knows the traditional encryption,
// so AES archives need another reader.
QByteArray pythonLees(const QString& zip, const QString& naam, const QByteArray& wachtwoord)
{
    static const QString script =
        QStringLiteral("import sys,zipfile\n"
                       "z=zipfile.ZipFile(sys.argv[1])\n"
                       "sys.stdout.buffer.write(z.read(sys.argv[2],pwd=sys.argv[3].encode() or None))\n");
    QByteArray uit;
    return draai(python(), {QStringLiteral("-c"), script, zip, naam, QString::fromUtf8(wachtwoord)}, &uit)
               ? uit
               : QByteArray("<mislukt>") + uit;
}

// Makes the missing folders above the file and replaces an existing file. A failed check returns
// from this helper only, while the test itself goes on and is marked as failed.
void schrijf(const QString& pad, const QByteArray& inhoud)
{
    QDir().mkpath(QFileInfo(pad).path());
    QFile f(pad);
    QVERIFY2(f.open(QIODevice::WriteOnly | QIODevice::Truncate), qPrintable(pad));
    QCOMPARE(f.write(inhoud), inhoud.size());
}

// The marker keeps a missing file apart from an empty one.
QByteArray lees(const QString& pad)
{
    QFile f(pad);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<ontbreekt>");
}

// Gives the same text for the same number of lines, so a test can call it again to get the
// expected contents. It compresses well, and its line ends of two characters would reveal a
// conversion to text mode.
QByteArray tekst(int regels)
{
    QByteArray t;
    for (int i = 0; i < regels; ++i)
        t += "Regel " + QByteArray::number(i) + " van de back-up, met wat tekst erbij.\r\n";
    return t;
}

// Bytes that deflate cannot make smaller. The same size and seed give the same words, and a
// different seed keeps two blocks of data apart.
QByteArray willekeurig(qsizetype grootte, quint32 zaad = 7)
{
    QByteArray b(grootte, Qt::Uninitialized);
    QRandomGenerator gen(zaad);
    gen.fillRange(reinterpret_cast<quint32*>(b.data()), grootte / 4);
    return b;
}

QStringList tijdelijkeResten(const QString& map)
{
    QStringList resten;
    // Hidden files must be included, because the names looked for begin with a dot.
    QDirIterator it(map, QDir::Files | QDir::Hidden | QDir::System, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString n = it.next();
        if (QFileInfo(n).fileName().startsWith(QLatin1String(".kvq~")))
            resten << n;
    }
    return resten;
}

// Sends the time through the DOS form and back, so the expected value has the same loss as the
// archive: 13:45:37.250 becomes 13:45:36.
QList<int> dosVelden(const QDateTime& t)
{
    const QDateTime d = VanDosTijd(NaarDosTijd(t));
    return {d.date().year(), d.date().month(),  d.date().day(),
            d.time().hour(), d.time().minute(), d.time().second()};
}

// Makes a list of numbers from the JSON time, in the order year, month, day, hour, minute, second,
// so it can be compared with dosVelden.
QList<int> tijdVan(const QJsonValue& v)
{
    QList<int> r;
    for (const QJsonValue& x : v.toArray())
        r << x.toInt();
    return r;
}

// A small tmpfs for one test, unmounted when the test ends.
struct KleineSchijf
{
    QString map;
    // Stays false when mounting is refused; the destructor then has nothing to unmount and the
    // test can skip itself.
    bool gekoppeld = false;
    explicit KleineSchijf(const QString& pad) : map(pad)
    {
        QDir().mkpath(map);
        QByteArray uit;
        // Mounting normally needs root rights, so failure here is an expected outcome and is only
        // logged.
        gekoppeld = draai(QStringLiteral("mount"),
                          {QStringLiteral("-t"), QStringLiteral("tmpfs"), QStringLiteral("-o"),
                           QStringLiteral("size=1m"), QStringLiteral("tmpfs"), map},
                          &uit);
        if (!gekoppeld)
            qWarning() << "mount:" << uit;
    }
    // The object is local to the test function, so the unmount comes before cleanup() removes the
    // folder that holds the mount point.
    ~KleineSchijf()
    {
        if (gekoppeld)
            draai(QStringLiteral("umount"), {map});
    }
};

} // namespace

// A slot whose name ends in _data fills the table for the test of the same name. Qt Test then runs
// that test once per row, with init and cleanup around each row.
class TstZip : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();
    void engineGereed();
    void archiefTaak_data();
    void archiefTaak();
    void onzeArchievenLezenBijAnderen_data();
    void onzeArchievenLezenBijAnderen();
    void archievenVanAnderenLezen_data();
    void archievenVanAnderenLezen();
    void opslagMethode_data();
    void opslagMethode();
    void tijden();
    void foutWachtwoordFaaltAltijd();
    void itemVervangen();
    void uitpakkenNaamUitArchiefnaam();
    void uitpakkenAantalItems_data();
    void uitpakkenAantalItems();
    void mapArchiefEnTerugzetten();
    void onveiligeNamenGeweigerd_data();
    void onveiligeNamenGeweigerd();
    void volleSchijfLaatOudArchiefHeel();
    void archiefAttribuutAlleenBijSucces();
    void aesVersleuteling_data();
    void aesVersleuteling();

private:
    std::unique_ptr<TestOmgeving> m_omgeving;
    QString m_d; // native folder of station D:
};

// Linking the station makes "D:\\bron" and m_d + "/bron" the same place, so tests can write with
// native paths and call the component with internal ones.
void TstZip::init()
{
    m_omgeving = std::make_unique<TestOmgeving>();
    m_d = m_omgeving->koppelStation(QLatin1Char('D'));
}

void TstZip::cleanup()
{
    m_omgeving.reset();
}

void TstZip::engineGereed()
{
    QVERIFY(TZipComponent::Load());
    QVERIFY(TZipComponent::Load(true));
}

// Crosses the two ways of writing, from a file and from memory, with open and encrypted entries
// and with names inside and outside ASCII.
void TstZip::onzeArchievenLezenBijAnderen_data()
{
    QTest::addColumn<bool>("stroom");
    QTest::addColumn<QString>("wachtwoord");
    QTest::addColumn<QString>("naam");
    QTest::newRow("bestand versleuteld")
        << false << QStringLiteral("TorvaQelm") << QStringLiteral("brief.txt");
    QTest::newRow("bestand open") << false << QString() << QStringLiteral("brief.txt");
    QTest::newRow("bestand niet-ASCII versleuteld")
        << false << QStringLiteral("GandeWulp") << QStringLiteral("Überzicht café.txt");
    QTest::newRow("stroom versleuteld") << true << QStringLiteral("GandeWulp") << QStringLiteral("Data");
    QTest::newRow("stroom open") << true << QString() << QStringLiteral("Data");
    QTest::newRow("stroom niet-ASCII") << true << QStringLiteral("x") << QStringLiteral("Groß");
}

// Every reader must accept our encrypted entries: the check byte of the encryption header
// depends on the entry's time, which libzip takes from the source.
void TstZip::onzeArchievenLezenBijAnderen()
{
    QFETCH(bool, stroom);
    QFETCH(QString, wachtwoord);
    QFETCH(QString, naam);
    const QByteArray inhoud = tekst(500);
    const QString zip = m_d + QStringLiteral("/uit.zip");
    TZipComponent z;
    if (stroom) {
        QVERIFY2(z.AddStreamToFile(zip, naam, inhoud, wachtwoord), qPrintable(z.FoutMelding()));
    } else {
        const QString bron = m_d + QStringLiteral("/bron/") + naam;
        schrijf(bron, inhoud);
        // Add takes level and password from the component's state, so both must be set first;
        // AddStreamToFile gets its password as an argument.
        z.ZetNiveau(9);
        z.ZetWachtwoord(wachtwoord);
        QVERIFY2(z.Add(zip, bron), qPrintable(z.FoutMelding()));
    }
    QCOMPARE(z.FoutCode(), 0);
    // The size reported must be that of the finished file on disk, central directory included.
    QCOMPARE(z.ArchiefGrootte(), QFileInfo(zip).size());

    const QJsonArray info = zipInfo(zip);
    QCOMPARE(info.size(), 1);
    const QJsonObject item = info.at(0).toObject();
    QCOMPARE(item.value(QStringLiteral("name")).toString(), naam);
    const int vlaggen = item.value(QStringLiteral("flags")).toInt();
    // Bit 0 of the flags marks an encrypted entry. It must be off without a password, or readers
    // would ask for one.
    QCOMPARE(bool(vlaggen & 0x1), !wachtwoord.isEmpty());
    // The UTF-8 flag exactly when the name is not plain ASCII.
    const bool nietAscii = std::any_of(naam.cbegin(), naam.cend(), [](QChar c) { return c.unicode() > 127; });
    QCOMPARE(bool(vlaggen & 0x800), nietAscii);

    QCOMPARE(pythonLees(zip, naam, wachtwoord.toUtf8()), inhoud);
    QByteArray uit;
    // unzip gets -P only when there is a password to pass.
    const QStringList pw =
        wachtwoord.isEmpty() ? QStringList() : QStringList{QStringLiteral("-P"), wachtwoord};
    QVERIFY2(draai(QStringLiteral("unzip"), pw + QStringList{QStringLiteral("-t"), zip}, &uit),
             uit.constData());
    QVERIFY2(draai(QStringLiteral("7z"), {QStringLiteral("t"), QStringLiteral("-p") + wachtwoord, zip}, &uit),
             uit.constData());

    QByteArray terug;
    QVERIFY2(z.ExtractFileToStream(zip, naam, wachtwoord, terug), qPrintable(z.FoutMelding()));
    QCOMPARE(terug, inhoud);
}

// The last character of a Python row's maker gives its method: "python8" writes with deflate and
// "python0" stores. The zip rows run the zip program itself.
void TstZip::archievenVanAnderenLezen_data()
{
    QTest::addColumn<QString>("maker");
    QTest::addColumn<QString>("naam");
    QTest::addColumn<QString>("wachtwoord");
    QTest::newRow("zip -P") << QStringLiteral("zip") << QStringLiteral("Data") << QStringLiteral("GandeWulp");
    QTest::newRow("zip open") << QStringLiteral("zip") << QStringLiteral("Data") << QString();
    QTest::newRow("python deflate") << QStringLiteral("python8") << QStringLiteral("Übersicht.txt")
                                    << QString();
    QTest::newRow("python stored") << QStringLiteral("python0") << QStringLiteral("Data") << QString();
}

void TstZip::archievenVanAnderenLezen()
{
    QFETCH(QString, maker);
    QFETCH(QString, naam);
    QFETCH(QString, wachtwoord);
    const QByteArray inhoud = tekst(300);
    const QString werk = m_d + QStringLiteral("/werk");
    const QString zip = m_d + QStringLiteral("/hun.zip");
    schrijf(werk + QLatin1Char('/') + naam, inhoud);
    if (maker == QLatin1String("zip")) {
        // Started here and not through draai, because the working folder has to be set: zip stores
        // the name as given, and only a bare name gives an entry without a path.
        QProcess p;
        p.setWorkingDirectory(werk);
        QStringList args{QStringLiteral("-q"), QStringLiteral("-9")};
        if (!wachtwoord.isEmpty())
            args << QStringLiteral("-P") << wachtwoord;
        p.start(QStringLiteral("zip"), args << zip << naam);
        QVERIFY(p.waitForFinished());
        QCOMPARE(p.exitCode(), 0);
    } else {
        QVERIFY(pythonZip(zip, {{naam, inhoud, maker.endsWith(QLatin1Char('8')) ? 8 : 0}}));
    }

    TZipComponent z;
    QByteArray terug;
    QVERIFY2(z.ExtractFileToStream(zip, naam, wachtwoord, terug), qPrintable(z.FoutMelding()));
    QCOMPARE(terug, inhoud);

    // Restoring: the written name is the archive file's, here "hun.zip".
    const QString doel = m_d + QStringLiteral("/doel");
    QDir().mkpath(doel);
    QVERIFY2(z.Extract(zip, doel, wachtwoord), qPrintable(z.FoutMelding()));
    QCOMPARE(lees(doel + QStringLiteral("/hun.zip")), inhoud);
    // Extract also remembers the compressed size of the first entry; it is held against Python's
    // reading of the same archive.
    QCOMPARE(z.EersteGecomprimeerdeGrootte(),
             zipInfo(zip).at(0).toObject().value(QStringLiteral("csize")).toInteger());
}

void TstZip::opslagMethode_data()
{
    QTest::addColumn<QString>("naam");
    QTest::addColumn<int>("niveau");
    QTest::addColumn<int>("methode");
    QTest::newRow("tekst 9") << QStringLiteral("a.txt") << 9 << 8;
    QTest::newRow("tekst 1") << QStringLiteral("a.txt") << 1 << 8;
    QTest::newRow("niveau 0 slaat op") << QStringLiteral("a.txt") << 0 << 0;
    QTest::newRow("PNG hoofdletters") << QStringLiteral("foto.PNG") << 9 << 0;
    QTest::newRow("tar.gz") << QStringLiteral("pakket.tar.gz") << 9 << 0;
    QTest::newRow("gzip") << QStringLiteral("x.gzip") << 6 << 0;
    QTest::newRow("jar") << QStringLiteral("lib.Jar") << 9 << 0;
    QTest::newRow("z") << QStringLiteral("oud.Z") << 9 << 0;
    QTest::newRow("zip") << QStringLiteral("in.zip") << 9 << 0;
    // A single .exe is deflated, while the folder archive in mapArchiefEnTerugzetten stores it.
    QTest::newRow("exe bij één bestand") << QStringLiteral("prog.exe") << 9 << 8;
    QTest::newRow("geen extensie") << QStringLiteral("LEESMIJ") << 9 << 8;
    QTest::newRow("verborgen") << QStringLiteral(".profiel") << 9 << 8;
}

void TstZip::opslagMethode()
{
    QFETCH(QString, naam);
    QFETCH(int, niveau);
    QFETCH(int, methode);
    const QByteArray inhoud = tekst(200);
    schrijf(m_d + QStringLiteral("/bron/") + naam, inhoud);
    TZipComponent z;
    z.ZetNiveau(niveau);
    // Internal (Windows) paths, as the backup worker gives them.
    const QString zip = QStringLiteral("D:\\opslag\\") + naam;
    QVERIFY(MaakMappen(QStringLiteral("D:\\opslag")));
    QVERIFY2(z.Add(zip, QStringLiteral("D:\\bron\\") + naam), qPrintable(z.FoutMelding()));
    const QJsonObject item = zipInfo(m_d + QStringLiteral("/opslag/") + naam).at(0).toObject();
    QCOMPARE(item.value(QStringLiteral("name")).toString(), naam);
    QCOMPARE(item.value(QStringLiteral("method")).toInt(), methode);
    // Guards against an entry that is marked as deflated but hardly shrinks: the 200 lines make
    // 9490 bytes, so the entry must stay below 2372.
    if (methode == 8)
        QVERIFY(item.value(QStringLiteral("csize")).toInt() < inhoud.size() / 4);
    // The archive bears the source's name, even if that is a.txt or in.zip, so readers have to
    // recognise it by its contents.
    QCOMPARE(pythonLees(m_d + QStringLiteral("/opslag/") + naam, naam, {}), inhoud);
}

void TstZip::tijden()
{
    const QString bron = m_d + QStringLiteral("/bron.txt");
    schrijf(bron, tekst(50));
    // The odd second and the milliseconds are there to be lost: entry and archive must both show
    // 13:45:36.
    const QDateTime bronTijd(QDate(2019, 7, 14), QTime(13, 45, 37, 250));
    QVERIFY(ZetBestandTijd(bron, bronTijd));
    const QString zip = m_d + QStringLiteral("/bron.zip");
    TZipComponent z;
    z.ZetWachtwoord(QStringLiteral("geheim"));
    QVERIFY2(z.Add(zip, bron), qPrintable(z.FoutMelding()));

    // Entry and archive file carry the source's time in DOS steps, which fast mode compares with
    // the directory entry of the source.
    QCOMPARE(tijdVan(zipInfo(zip).at(0).toObject().value(QStringLiteral("time"))), dosVelden(bronTijd));
    // The archive file gets its time from the source and not from the moment of writing, already
    // rounded to what the entry can hold.
    QCOMPARE(LeesBestandTijd(zip), VanDosTijd(NaarDosTijd(bronTijd)));
    QList<MapItem> items;
    QVERIFY(LeesMap(m_d, items));
    const auto it = std::find_if(items.cbegin(), items.cend(),
                                 [](const MapItem& i) { return i.naam == QLatin1String("bron.txt"); });
    QVERIFY(it != items.cend());
    QVERIFY(std::abs(NaarDagGetal(VanDosTijd(it->dosTijd)) - NaarDagGetal(LeesBestandTijd(zip))) < 0.0001);

    // The restored file keeps the entry's time.
    const QString doel = m_d + QStringLiteral("/terug");
    QDir().mkpath(doel);
    QVERIFY2(z.Extract(zip, doel, QStringLiteral("geheim")), qPrintable(z.FoutMelding()));
    QCOMPARE(LeesBestandTijd(doel + QStringLiteral("/bron.zip")), VanDosTijd(NaarDosTijd(bronTijd)));

    // A stream entry is dated now.
    const QString index = m_d + QStringLiteral("/index.zip");
    QVERIFY(z.AddStreamToFile(index, QStringLiteral("Data"), "x", QStringLiteral("p")));
    const QList<int> t = tijdVan(zipInfo(index).at(0).toObject().value(QStringLiteral("time")));
    const QDateTime stroomTijd(QDate(t[0], t[1], t[2]), QTime(t[3], t[4], t[5]));
    // A minute leaves room for the two-second steps of the entry and for the time Python needs to
    // start.
    QVERIFY(qAbs(stroomTijd.secsTo(QDateTime::currentDateTime())) < 60);
}

// A wrong password passes the header check about once in 256 tries; the data must still fail.
void TstZip::foutWachtwoordFaaltAltijd()
{
    const QString zip = m_d + QStringLiteral("/index.zip");
    // Text followed by random bytes, so a wrongly decrypted stream has both compressible and
    // incompressible data to go wrong in.
    const QByteArray inhoud = tekst(2000) + willekeurig(4096);
    TZipComponent z;
    QVERIFY(z.AddStreamToFile(zip, QStringLiteral("Data"), inhoud, QStringLiteral("GandeWulp")));

    // Counts the wrong passwords that got past the header check. With 3000 tries and a chance of 1
    // in 256, about 12 are expected; none at all would mean the later check was never put to the
    // test.
    int voorbijKop = 0;
    QByteArray data;
    for (int i = 0; i < 3000; ++i) {
        const bool ok =
            z.ExtractFileToStream(zip, QStringLiteral("Data"), QStringLiteral("fout%1").arg(i), data);
        QVERIFY2(!ok, qPrintable(QStringLiteral("wachtwoord fout%1 geaccepteerd").arg(i)));
        // Output from a wrong key must not reach the caller, not even the part that was unpacked
        // before the error showed.
        QVERIFY(data.isEmpty());
        QVERIFY(z.FoutCode() != 0 && !z.FoutMelding().isEmpty());
        if (z.FoutCode() != ZIP_ER_WRONGPASSWD)
            ++voorbijKop;
    }
    QVERIFY2(voorbijKop > 0, "geen enkel fout wachtwoord kwam door de kopcontrole");

    // No password at all is reported apart from a wrong one, so a caller can tell whether to ask
    // for a password or to say that it does not fit.
    QVERIFY(!z.ExtractFileToStream(zip, QStringLiteral("Data"), QString(), data));
    QCOMPARE(z.FoutCode(), ZIP_ER_NOPASSWD);
    QVERIFY(!z.ExtractFileToStream(zip, QStringLiteral("Ontbreekt"), QStringLiteral("GandeWulp"), data));
    QCOMPARE(z.FoutCode(), ZIP_ER_NOENT);
    // The entry is called "Data", so finding "data" shows that the lookup ignores case.
    QVERIFY(z.ExtractFileToStream(zip, QStringLiteral("data"), QStringLiteral("GandeWulp"), data));
    QCOMPARE(data, inhoud);

    // A failed restore leaves the existing target as it was and no half file beside it.
    const QString doel = m_d + QStringLiteral("/doel");
    schrijf(doel + QStringLiteral("/index.zip"), "oud");
    // At 1 in 256, two or three of these 600 passwords are expected to pass the header. Those are
    // the runs that can fail while the output is being written.
    for (int i = 0; i < 600; ++i)
        QVERIFY(!z.Extract(zip, doel, QStringLiteral("fout%1").arg(i)));
    QCOMPARE(lees(doel + QStringLiteral("/index.zip")), QByteArray("oud"));
    QCOMPARE(tijdelijkeResten(doel), QStringList());
}

// Replacing an entry resets its method, encryption and time in libzip; all must be set again.
void TstZip::itemVervangen()
{
    const QString zip = m_d + QStringLiteral("/BackUpData.KVQBckDat");
    // The old entry is stored, open and dated 2020, so each property left over from it shows in
    // the checks below.
    QVERIFY(
        pythonZip(zip, {{QStringLiteral("Data"), "oude tekst", 0}, {QStringLiteral("Ander"), "blijft", 0}}));
    TZipComponent z;
    const QByteArray nieuw = tekst(100);
    QVERIFY2(z.AddStreamToFile(zip, QStringLiteral("Data"), nieuw, QStringLiteral("GandeWulp")),
             qPrintable(z.FoutMelding()));
    // The second replacement meets an entry that the component encrypted itself, where the first
    // one met Python's open entry.
    QVERIFY(z.AddStreamToFile(zip, QStringLiteral("Data"), nieuw + "2", QStringLiteral("GandeWulp")));

    const QJsonArray info = zipInfo(zip);
    // Two entries, as before: the new data took the old one's place and was not added as a second
    // "Data".
    QCOMPARE(info.size(), 2);
    for (const QJsonValue& v : info) {
        const QJsonObject item = v.toObject();
        if (item.value(QStringLiteral("name")).toString() != QLatin1String("Data"))
            continue;
        QCOMPARE(item.value(QStringLiteral("method")).toInt(), 8);
        QVERIFY(item.value(QStringLiteral("flags")).toInt() & 0x1);
        // One year of slack covers a test that runs across New Year; the original 2020 date must
        // not survive.
        QVERIFY(tijdVan(item.value(QStringLiteral("time"))).at(0) >= QDate::currentDate().year() - 1);
    }
    QCOMPARE(pythonLees(zip, QStringLiteral("Data"), "GandeWulp"), nieuw + "2");
    // The neighbouring entry must stay readable without a password, so encryption belongs to the
    // replaced entry and not to the archive.
    QCOMPARE(pythonLees(zip, QStringLiteral("Ander"), {}), QByteArray("blijft"));
    QByteArray uit;
    QVERIFY2(draai(QStringLiteral("unzip"),
                   {QStringLiteral("-P"), QStringLiteral("GandeWulp"), QStringLiteral("-t"), zip}, &uit),
             uit.constData());
    // Add also replaces an entry of the same name in an existing archive.
    const QString bron = m_d + QStringLiteral("/Data");
    schrijf(bron, "van schijf");
    z.ZetWachtwoord(QStringLiteral("ander"));
    QVERIFY(z.Add(zip, bron));
    // The count is still two, and the entry now opens with the new password instead of the earlier
    // one.
    QCOMPARE(zipInfo(zip).size(), 2);
    QCOMPARE(pythonLees(zip, QStringLiteral("Data"), "ander"), QByteArray("van schijf"));
}

// The restored file's name is the archive file's own; a name inside the archive never becomes a path.
void TstZip::uitpakkenNaamUitArchiefnaam()
{
    const QString opslag = m_d + QStringLiteral("/BackUpData");
    const QString zip = opslag + QStringLiteral("/rapport.doc");
    QDir().mkpath(opslag);
    const QByteArray inhoud = tekst(40);
    // The only entry has a name that climbs two folders up. Extract must still write to
    // doel/rapport.doc, since the name comes from rapport.doc, the archive itself.
    QVERIFY(pythonZip(zip, {{QStringLiteral("../../kwaad/elders.txt"), inhoud, 8}}));
    const QString doel = m_d + QStringLiteral("/doel");
    QDir().mkpath(doel);
    schrijf(doel + QStringLiteral("/rapport.doc"), "oud");
    TZipComponent z;
    // Internal paths, the target with a closing backslash, so joining folder and name has to cope
    // with one that is already there.
    QVERIFY2(
        z.Extract(QStringLiteral("D:\\BackUpData\\rapport.doc"), QStringLiteral("D:\\doel\\"), QString()),
        qPrintable(z.FoutMelding()));
    QCOMPARE(lees(doel + QStringLiteral("/rapport.doc")), inhoud);
    // Hidden files are listed too, so a temporary file left beside the result would make this
    // fail.
    QCOMPARE(QDir(doel).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
             QStringList{QStringLiteral("rapport.doc")});
    QVERIFY(!QFileInfo::exists(m_d + QStringLiteral("/kwaad")));
    QVERIFY(!QFileInfo::exists(m_omgeving->pad() + QStringLiteral("/kwaad")));
}

// The value -1 stands for an archive whose only entry is a folder. Each of these archives lacks
// the single file that Extract needs, and each case has its own error code.
void TstZip::uitpakkenAantalItems_data()
{
    QTest::addColumn<int>("aantal");
    QTest::addColumn<int>("code");
    QTest::newRow("leeg") << 0 << int(ZipFouten::kGeenItems);
    QTest::newRow("twee") << 2 << int(ZipFouten::kMeerdereItems);
    QTest::newRow("alleen een map") << -1 << int(ZipFouten::kGeenBestandItem);
}

void TstZip::uitpakkenAantalItems()
{
    QFETCH(int, aantal);
    QFETCH(int, code);
    const QString zip = m_d + QStringLiteral("/x.txt");
    QList<std::tuple<QString, QByteArray, int>> items;
    // Runs zero times for both 0 and -1. With two entries, their sizes of 1000 and 2000 bytes and
    // their different seeds keep the compressed size of the first apart from that of the second.
    for (int i = 0; i < aantal; ++i)
        items.append({QStringLiteral("item%1").arg(i), willekeurig(1000 * (i + 1), i), 8});
    if (aantal < 0)
        items.append({QStringLiteral("map/"), QByteArray(), 0});
    QVERIFY(pythonZip(zip, items));
    const QString doel = m_d + QStringLiteral("/doel");
    schrijf(doel + QStringLiteral("/x.txt"), "oud");
    TZipComponent z;
    QVERIFY(!z.Extract(zip, doel, QString()));
    QCOMPARE(z.FoutCode(), code);
    QVERIFY(!z.FoutMelding().isEmpty());
    // The size of the first entry must be known even though the archive is refused; without a file
    // entry it stays 0.
    const qint64 verwacht =
        aantal > 0 ? zipInfo(zip).at(0).toObject().value(QStringLiteral("csize")).toInteger() : 0;
    QCOMPARE(z.EersteGecomprimeerdeGrootte(), verwacht);
    QCOMPARE(lees(doel + QStringLiteral("/x.txt")), QByteArray("oud"));
    QCOMPARE(tijdelijkeResten(doel), QStringList());
}

// Follows a folder through AddFolder and back through ExtractAll, with a hidden file, a nested
// non-ASCII name, an execute bit and an empty folder. Both directions must announce the same total
// and report progress that adds up to it.
void TstZip::mapArchiefEnTerugzetten()
{
    const QString inst = m_d + QStringLiteral("/installatie");
    const QByteArray groot = tekst(60000); // several progress blocks
    schrijf(inst + QStringLiteral("/KVQBackUp.exe"), willekeurig(300000));
    schrijf(inst + QStringLiteral("/Handleiding.pdf"), groot);
    schrijf(inst + QStringLiteral("/.verborgen"), "stil");
    schrijf(inst + QStringLiteral("/plaatjes/logo.png"), willekeurig(5000, 3));
    schrijf(inst + QStringLiteral("/plaatjes/diep/Één.txt"), tekst(10));
    QVERIFY(QDir().mkpath(inst + QStringLiteral("/leeg")));
    // The restored program has to be executable, so the mode must travel inside the archive.
    QVERIFY(::chmod(QFile::encodeName(inst + QStringLiteral("/KVQBackUp.exe")).constData(), 0755) == 0);
    // The sum of uncompressed sizes; the 4 is the length of "stil". Folders count for nothing.
    const qint64 totaal = 300000 + groot.size() + 4 + 5000 + tekst(10).size();

    TZipComponent z;
    // The spies exist before the call because the total is announced during AddFolder.
    QSignalSpy totaalSpy(&z, &TZipComponent::TotaleGrootte);
    QSignalSpy voortgangSpy(&z, &TZipComponent::Voortgang);
    const QString zip = m_d + QStringLiteral("/CrashPBackup.zip");
    QVERIFY2(z.AddFolder(inst, zip), qPrintable(z.FoutMelding()));
    QCOMPARE(totaalSpy.size(), 1);
    QCOMPARE(totaalSpy.at(0).at(0).toLongLong(), totaal);
    // Each signal carries the bytes since the one before it, not a running total, so the parts
    // must add up exactly. A lost or doubled block would change the sum.
    qint64 som = 0;
    for (const auto& args : std::as_const(voortgangSpy))
        som += args.at(0).toLongLong();
    QCOMPARE(som, totaal);
    QVERIFY(voortgangSpy.size() >= 5);

    // The default of -1 used below keeps a missing entry apart from method 0, which means stored.
    QMap<QString, int> methodes;
    for (const QJsonValue& v : zipInfo(zip))
        methodes.insert(v.toObject().value(QStringLiteral("name")).toString(),
                        v.toObject().value(QStringLiteral("method")).toInt());
    QCOMPARE(methodes.value(QStringLiteral("KVQBackUp.exe"), -1), 0);
    QCOMPARE(methodes.value(QStringLiteral("plaatjes/logo.png"), -1), 0);
    QCOMPARE(methodes.value(QStringLiteral("Handleiding.pdf"), -1), 8);
    QCOMPARE(methodes.value(QStringLiteral("plaatjes/diep/Één.txt"), -1), 8);
    QVERIFY(methodes.contains(QStringLiteral(".verborgen")));
    // A folder without files exists in a zip only as an entry of its own, its name ending in a
    // slash.
    QVERIFY(methodes.contains(QStringLiteral("leeg/")));
    QByteArray uit;
    QVERIFY2(draai(QStringLiteral("unzip"), {QStringLiteral("-t"), zip}, &uit), uit.constData());

    // Rollback: into an emptied folder holding a leftover and a changed file.
    const QString terug = m_d + QStringLiteral("/terug");
    // One file that the archive must overwrite and one it does not know. ExtractAll restores what
    // it holds and removes nothing else, which is how TempReorg survives a rollback.
    schrijf(terug + QStringLiteral("/Handleiding.pdf"), "nieuwe versie");
    schrijf(terug + QStringLiteral("/TempReorg/blijft.txt"), "blijft");
    // Without clearing, the signals of AddFolder would be counted along with those of ExtractAll.
    totaalSpy.clear();
    voortgangSpy.clear();
    QVERIFY2(z.ExtractAll(zip, terug), qPrintable(z.FoutMelding()));
    QCOMPARE(totaalSpy.size(), 1);
    QCOMPARE(totaalSpy.at(0).at(0).toLongLong(), totaal);
    som = 0;
    for (const auto& args : std::as_const(voortgangSpy))
        som += args.at(0).toLongLong();
    QCOMPARE(som, totaal);
    for (const QString& rel :
         {QStringLiteral("KVQBackUp.exe"), QStringLiteral("Handleiding.pdf"), QStringLiteral(".verborgen"),
          QStringLiteral("plaatjes/logo.png"), QStringLiteral("plaatjes/diep/Één.txt")})
        QCOMPARE(lees(terug + QLatin1Char('/') + rel), lees(inst + QLatin1Char('/') + rel));
    QVERIFY(QFileInfo(terug + QStringLiteral("/leeg")).isDir());
    QCOMPARE(lees(terug + QStringLiteral("/TempReorg/blijft.txt")), QByteArray("blijft"));
    QVERIFY(QFileInfo(terug + QStringLiteral("/KVQBackUp.exe")).permissions() & QFile::ExeOwner);
    // Compared in DOS form, because the source may have an odd second that the archive cannot
    // keep.
    QCOMPARE(NaarDosTijd(LeesBestandTijd(terug + QStringLiteral("/Handleiding.pdf"))),
             NaarDosTijd(LeesBestandTijd(inst + QStringLiteral("/Handleiding.pdf"))));
    QCOMPARE(tijdelijkeResten(terug), QStringList());

    // An empty folder still gives an archive that extracts.
    const QString leeg = m_d + QStringLiteral("/leeg.zip");
    QVERIFY2(z.AddFolder(inst + QStringLiteral("/leeg"), leeg), qPrintable(z.FoutMelding()));
    QVERIFY(z.ExtractAll(leeg, m_d + QStringLiteral("/leegTerug")));
}

// The forms differ in how they leave the target: parent folders, a root, a backslash as separator,
// a drive letter. The Windows forms must be refused on this platform too, where a backslash is an
// ordinary character in a file name.
void TstZip::onveiligeNamenGeweigerd_data()
{
    QTest::addColumn<QString>("naam");
    QTest::newRow("omhoog") << QStringLiteral("../uit.txt");
    QTest::newRow("omhoog diep") << QStringLiteral("a/../../uit.txt");
    QTest::newRow("absoluut") << QStringLiteral("/tmp/kvq-uit.txt");
    QTest::newRow("windows omhoog") << QStringLiteral("..\\uit.txt");
    QTest::newRow("station") << QStringLiteral("C:/uit.txt");
}

void TstZip::onveiligeNamenGeweigerd()
{
    QFETCH(QString, naam);
    const QString zip = m_d + QStringLiteral("/kwaad.zip");
    // The harmless entry comes first, so an extraction that checks each name only when it gets
    // there would already have written eerst.txt.
    QVERIFY(pythonZip(zip, {{QStringLiteral("eerst.txt"), "goed", 8}, {naam, "kwaad", 8}}));
    // Deep enough for an escape to stay visible inside the test folder: both "../uit.txt" and
    // "a/../../uit.txt" would land in diep/uit.txt.
    const QString doel = m_d + QStringLiteral("/diep/doel");
    TZipComponent z;
    QVERIFY(!z.ExtractAll(zip, doel));
    QCOMPARE(z.FoutCode(), int(ZipFouten::kOnveiligeNaam));
    // Refused as a whole: not even the harmless entry is written.
    QVERIFY(!QFileInfo::exists(doel + QStringLiteral("/eerst.txt")));
    QVERIFY(!QFileInfo::exists(m_d + QStringLiteral("/diep/uit.txt")));
    QVERIFY(!QFileInfo::exists(m_d + QStringLiteral("/uit.txt")));
    QVERIFY(!QFileInfo::exists(QStringLiteral("/tmp/kvq-uit.txt")));
}

// Writing goes to a temporary file that is renamed at the end: a full disk leaves the old archive.
void TstZip::volleSchijfLaatOudArchiefHeel()
{
    KleineSchijf schijf(m_d + QStringLiteral("/klein"));
    // Without the mount, the three megabytes would simply fit on the ordinary disk and prove
    // nothing.
    if (!schijf.gekoppeld)
        QSKIP("kon geen tmpfs van 1 MB koppelen (mount geweigerd; als root draaien)");
    const QString zip = schijf.map + QStringLiteral("/groot.bin");
    const QString bron = m_d + QStringLiteral("/groot.bin");
    schrijf(bron, "klein begin");
    TZipComponent z;
    // A small archive has to be in place first; it is the old version that the failed writes below
    // must not touch.
    QVERIFY2(z.Add(zip, bron), qPrintable(z.FoutMelding()));
    const QByteArray oud = lees(zip);

    // 3 << 20 is 3145728 bytes, three times the disk. Random data does not shrink, so compression
    // cannot make it fit.
    schrijf(bron, willekeurig(3 << 20));
    QVERIFY(!z.Add(zip, bron));
    QVERIFY(z.FoutCode() != 0);
    QVERIFY2(z.FoutMelding().contains(QStringLiteral("schijf is vol")), qPrintable(z.FoutMelding()));
    QCOMPARE(lees(zip), oud);
    // Hidden files are included: the partly written temporary file must have been removed, or it
    // would keep the disk full.
    QCOMPARE(QDir(schijf.map).entryList(QDir::Files | QDir::Hidden),
             QStringList{QStringLiteral("groot.bin")});
    // The route from memory must keep the old archive as well, not only the one from a file.
    QVERIFY(!z.AddStreamToFile(zip, QStringLiteral("groot.bin"), willekeurig(3 << 20), QString()));
    QCOMPARE(lees(zip), oud);

    // Restoring onto the full disk: the old target stays and the caller can compare the first
    // entry's compressed size with the free space.
    const QString groot = m_d + QStringLiteral("/archief/groot.bin");
    QDir().mkpath(m_d + QStringLiteral("/archief"));
    // This archive lies on the ordinary disk, so writing it succeeds and only the restore meets
    // the full one.
    QVERIFY(z.Add(groot, bron));
    QVERIFY(!z.Extract(groot, schijf.map, QString()));
    // About three megabytes against less than one free: with these two numbers a caller can
    // explain the failure as lack of space.
    QVERIFY(z.EersteGecomprimeerdeGrootte() > VrijeRuimte(schijf.map));
    QCOMPARE(lees(zip), oud);
    QCOMPARE(QDir(schijf.map).entryList(QDir::Files | QDir::Hidden),
             QStringList{QStringLiteral("groot.bin")});
}

void TstZip::archiefAttribuutAlleenBijSucces()
{
    const QString bron = m_d + QStringLiteral("/bron.txt");
    schrijf(bron, "inhoud");
    {
        const QByteArray pad = QFile::encodeName(bron);
        // A trial attribute is set and removed again, to see whether the file system can hold
        // extended attributes before the test relies on them.
        if (::setxattr(pad.constData(), "user.kvq.proef", "1", 1, 0) != 0)
            QSKIP("het bestandssysteem van de tijdelijke map kent geen extended attributes");
        ::removexattr(pad.constData(), "user.kvq.proef");
    }
    QVERIFY(LeesAttributen(bron) & faArchive);
    TZipComponent z;
    // The target folder does not exist, so Add fails. The archive attribute must then stay set,
    // because clearing it would mark the file as backed up while no copy exists.
    QVERIFY(!z.Add(m_d + QStringLiteral("/bestaat/niet/bron.zip"), bron));
    QVERIFY(LeesAttributen(bron) & faArchive);
    QVERIFY2(z.Add(m_d + QStringLiteral("/bron.zip"), bron), qPrintable(z.FoutMelding()));
    QVERIFY(!(LeesAttributen(bron) & faArchive));
}

// Makes an application object without a user interface, so these tests need no display.
QTEST_GUILESS_MAIN(TstZip)
#include "tst_zip.moc"

void TstZip::archiefTaak_data()
{
    QTest::addColumn<QByteArray>("inhoud");
    QTest::addColumn<int>("niveau");
    QTest::addColumn<QString>("wachtwoord");
    QTest::addColumn<QString>("naam");
    // The size at which a task goes from making the archive in memory to working in pieces; the
    // rows below lie on and around it.
    constexpr qsizetype kStuk = ZipArchiefTaak::kMaxGrootte;
    const QString kWachtwoord = QStringLiteral("Geheim 12");
    // Text up to a given size, and text with random stretches (blocks of every kind).
    const auto tot = [](QByteArray b, qsizetype n) {
        // Doubles the text until it is long enough and then cuts it to size. The text must not be
        // empty, since doubling nothing would never end the loop.
        while (b.size() < n)
            b += b;
        b.truncate(n);
        return b;
    };
    QByteArray gemengd;
    // Every third stretch is 5000 random bytes and the others are 40 lines of text. Using i as the
    // seed makes the random stretches differ, and the total passes three pieces, so changes
    // between the kinds fall at many places.
    for (int i = 0; gemengd.size() < 3 * kStuk + 12345; ++i)
        gemengd += i % 3 == 0 ? willekeurig(5000, static_cast<quint32>(i)) : tekst(40);
    QTest::newRow("leeg") << QByteArray() << 9 << QString() << QStringLiteral("leeg.txt");
    QTest::newRow("een byte") << QByteArray("x") << 9 << kWachtwoord << QStringLiteral("een.txt");
    QTest::newRow("klein tekst") << tekst(300) << 6 << kWachtwoord << QStringLiteral("klein.txt");
    QTest::newRow("klein ruis") << willekeurig(70000) << 9 << QString() << QStringLiteral("ruis.bin");
    QTest::newRow("klein opgeslagen") << tekst(300) << 0 << kWachtwoord << QStringLiteral("nul.txt");
    // Level 9, and still stored, because of the extension of the name.
    QTest::newRow("ingepakt formaat") << tekst(300) << 9 << QString() << QStringLiteral("al.zip");
    // Exactly at the limit, one byte over it and twice the limit: the sizes where a last piece
    // could be forgotten or come out empty.
    QTest::newRow("precies een stuk")
        << tot(tekst(1000), kStuk) << 9 << QString() << QStringLiteral("s1.txt");
    QTest::newRow("stuk plus een") << tot(tekst(1000), kStuk + 1) << 1 << kWachtwoord
                                   << QStringLiteral("s2.txt");
    QTest::newRow("twee stukken") << tot(tekst(1000), 2 * kStuk) << 9 << kWachtwoord
                                  << QStringLiteral("s3.txt");
    QTest::newRow("gemengd") << gemengd << 9 << kWachtwoord << QStringLiteral("gemengd.dat");
    QTest::newRow("groot ruis") << willekeurig(2 * kStuk + 99) << 9 << QString()
                                << QStringLiteral("ruis.dat");
    QTest::newRow("groot opgeslagen")
        << tot(tekst(1000), kStuk + 5) << 0 << kWachtwoord << QStringLiteral("g0.txt");
}

// The archive a backup makes of one file off its own thread, in memory or in pieces, is a standard
// one-entry archive that every reader opens, with the file's data, time and mode whatever its size
// and content; its size is what it says.
void TstZip::archiefTaak()
{
    QFETCH(QByteArray, inhoud);
    QFETCH(int, niveau);
    QFETCH(QString, wachtwoord);
    QFETCH(QString, naam);
    const QString bron = m_d + QStringLiteral("/bron/") + naam;
    schrijf(bron, inhoud);
    // An odd second, so the rounding to 08:09:10 can be seen in both the entry and the archive
    // file.
    const QDateTime tijd(QDate(2021, 6, 7), QTime(8, 9, 11));
    QVERIFY(Platform::ZetBestandTijd(bron, tijd));
    QVERIFY(::chmod(QFile::encodeName(bron).constData(), 0750) == 0);
    QDir().mkpath(m_d + QStringLiteral("/uit"));
    ZipArchiefTaak::Opdracht o;
    o.bron = QFile::encodeName(bron);
    // Ends in a slash; the name of the temporary file, prefix included, is placed directly behind
    // it.
    o.map = QFile::encodeName(m_d + QStringLiteral("/uit/"));
    o.voorvoegsel = ".kvq~";
    o.naam = naam;
    o.niveau = niveau;
    o.wachtwoord = wachtwoord.toUtf8();
    o.modus = 0750;
    qint64 gemeld = 0;
    // Receives increments, which are added up here. The reference to gemeld holds because Maak
    // returns while the variable still exists.
    o.onderweg = [&gemeld](qint64 n) { gemeld += n; };
    const ZipArchiefTaak::Uitkomst u = ZipArchiefTaak::Maak(o);
    QVERIFY2(u.gelukt, qPrintable(u.foutMelding));
    // Maak leaves the result under its temporary name and reports that name; giving it the final
    // name is the caller's job.
    const QString zip = m_d + QStringLiteral("/uit/") + QString::fromLatin1(u.tijdelijk);
    QCOMPARE(u.grootte, QFileInfo(zip).size());
    // Hidden files count too, so this shows that the archive is the only thing left in the folder
    // and no piece stayed beside it.
    QCOMPARE(QDir(m_d + QStringLiteral("/uit")).entryList(QDir::Files | QDir::Hidden).size(), 1);
    QVERIFY(u.bronToestand.has_value());
    // A full progress count is only demanded for a file above the limit that is asked to be
    // compressed; for the other rows nothing is required of it.
    if (inhoud.size() > ZipArchiefTaak::kMaxGrootte && niveau > 0)
        QCOMPARE(gemeld, inhoud.size());

    const QJsonArray info = zipInfo(zip);
    QCOMPARE(info.size(), 1);
    const QJsonObject item = info.at(0).toObject();
    QCOMPARE(item.value(QStringLiteral("name")).toString(), naam);
    QCOMPARE(item.value(QStringLiteral("size")).toInteger(), inhoud.size());
    QCOMPARE(bool(item.value(QStringLiteral("flags")).toInt() & 0x1), !wachtwoord.isEmpty());
    QCOMPARE(item.value(QStringLiteral("mode")).toInt() & 0777, 0750);
    // Two reasons to store: level 0, and a name that ends in .zip. Only in these cases is the
    // method fixed here.
    const bool opgeslagen = niveau == 0 || naam.endsWith(QStringLiteral(".zip"));
    if (opgeslagen)
        QCOMPARE(item.value(QStringLiteral("method")).toInt(), 0);
    QCOMPARE(item.value(QStringLiteral("time")).toArray(), (QJsonArray{2021, 6, 7, 8, 9, 10}));
    // The archive file carries the entry's time, the mode without execute bits.
    QCOMPARE(QFileInfo(zip).lastModified(), tijd.addSecs(-1));
    // The source has mode 0750 and the entry must keep it, but the archive itself is no program
    // and gets no execute bit for its owner.
    QCOMPARE(QFileInfo(zip).permissions() & QFileDevice::ExeOwner, QFileDevice::Permissions());

    QVERIFY(pythonLees(zip, naam, wachtwoord.toUtf8()) == inhoud);
    QByteArray uit;
    const QStringList pw =
        wachtwoord.isEmpty() ? QStringList() : QStringList{QStringLiteral("-P"), wachtwoord};
    QVERIFY2(draai(QStringLiteral("unzip"), pw + QStringList{QStringLiteral("-t"), zip}, &uit),
             uit.constData());
    QVERIFY2(draai(QStringLiteral("7z"), {QStringLiteral("t"), QStringLiteral("-p") + wachtwoord, zip}, &uit),
             uit.constData());
    TZipComponent z;
    // The component's own check must accept an archive that was made outside it by the task.
    QVERIFY2(z.Controleer(zip, naam, wachtwoord), qPrintable(z.FoutMelding()));
}

// The encryption method of an archive's first entry as libzip reads it from the archive.
static int versleutelingVan(const QString& zip)
{
    int fout = 0;
    zip_t* za = zip_open(QFile::encodeName(zip).constData(), ZIP_RDONLY, &fout);
    zip_stat_t st;
    zip_stat_init(&st);
    // The && order matters: zip_stat_index needs an open archive, and the method may only be used
    // when libzip marks that field as valid. Otherwise the result is -1, which no method equals.
    const bool gelezen = za && zip_stat_index(za, 0, 0, &st) == 0 && (st.valid & ZIP_STAT_ENCRYPTION_METHOD);
    // zip_discard closes the archive without writing anything to it.
    if (za)
        zip_discard(za);
    return gelezen ? st.encryption_method : -1;
}

void TstZip::aesVersleuteling_data()
{
    QTest::addColumn<QString>("schrijver");
    QTest::addColumn<QByteArray>("inhoud");
    QTest::addColumn<int>("niveau");
    constexpr qsizetype kStuk = ZipArchiefTaak::kMaxGrootte;
    // Every writer a backup or a store file goes through; stored data has only AES's
    // authentication code to show a changed byte.
    QTest::newRow("Add") << QStringLiteral("Add") << tekst(300) << 6;
    QTest::newRow("Add opgeslagen") << QStringLiteral("Add") << willekeurig(3000) << 0;
    QTest::newRow("stroom") << QStringLiteral("stroom") << tekst(300) << 9;
    QTest::newRow("taak klein") << QStringLiteral("taak") << tekst(300) << 6;
    QTest::newRow("taak klein opgeslagen") << QStringLiteral("taak") << willekeurig(3000) << 0;
    // Just past the limit, so the task has to work in pieces; random data at level 9 also sends
    // incompressible blocks through the encryption.
    QTest::newRow("taak in stukken") << QStringLiteral("taak") << willekeurig(kStuk + 4000) << 9;
    QTest::newRow("taak groot opgeslagen") << QStringLiteral("taak") << willekeurig(kStuk + 4000) << 0;
}

// With AES on, every writer makes WinZip AES-256 entries that 7-Zip and the program itself open with
// the password only, and a changed byte is found, compressed or not.
void TstZip::aesVersleuteling()
{
    QFETCH(QString, schrijver);
    QFETCH(QByteArray, inhoud);
    QFETCH(int, niveau);
    const QString wachtwoord = QStringLiteral("Geheim 12");
    const QString naam = QStringLiteral("rapport.dat");
    const QString bron = m_d + QStringLiteral("/bron/") + naam;
    schrijf(bron, inhoud);
    const QString uitMap = m_d + QStringLiteral("/uit");
    QDir().mkpath(uitMap);
    QString zip = uitMap + QLatin1Char('/') + naam;
    TZipComponent z;
    // Applies to the writers that go through the component. A task does not see this setting and
    // gets its own flag in the Opdracht.
    z.ZetAES(true);
    if (schrijver == QLatin1String("taak")) {
        ZipArchiefTaak::Opdracht o;
        o.bron = QFile::encodeName(bron);
        o.map = QFile::encodeName(uitMap + QLatin1Char('/'));
        o.voorvoegsel = ".kvq~";
        o.naam = naam;
        o.niveau = niveau;
        o.wachtwoord = wachtwoord.toUtf8();
        o.aes = true;
        const ZipArchiefTaak::Uitkomst u = ZipArchiefTaak::Maak(o);
        QVERIFY2(u.gelukt, qPrintable(u.foutMelding));
        // The task's result still has its temporary name; after the rename the three writers leave
        // their archive at the same path and the checks below serve them all.
        QVERIFY(QFile::rename(uitMap + QLatin1Char('/') + QString::fromLatin1(u.tijdelijk), zip));
    } else if (schrijver == QLatin1String("stroom")) {
        QVERIFY2(z.AddStreamToFile(zip, naam, inhoud, wachtwoord, niveau), qPrintable(z.FoutMelding()));
    } else {
        z.ZetNiveau(niveau);
        z.ZetWachtwoord(wachtwoord);
        QVERIFY2(z.Add(zip, bron), qPrintable(z.FoutMelding()));
    }
    QCOMPARE(versleutelingVan(zip), ZIP_EM_AES_256);

    QByteArray uit;
    QVERIFY2(draai(QStringLiteral("7z"), {QStringLiteral("t"), QStringLiteral("-p") + wachtwoord, zip}, &uit),
             uit.constData());
    // Differs from the right password in one capital only, so a comparison that ignores case would
    // be noticed.
    QVERIFY2(!draai(QStringLiteral("7z"), {QStringLiteral("t"), QStringLiteral("-pgeheim 12"), zip}, &uit),
             uit.constData());
    // Checks against the expected size as well, where Controleer gets only name and password.
    QVERIFY2(z.ControleerInhoud(zip, naam, wachtwoord, inhoud.size()), qPrintable(z.FoutMelding()));
    QVERIFY(!z.Controleer(zip, naam, QStringLiteral("geheim 12")));
    QVERIFY(!z.Controleer(zip, naam, QString()));
    QCOMPARE(z.FoutCode(), ZIP_ER_NOPASSWD);
    const QString doel = m_d + QStringLiteral("/terug");
    QDir().mkpath(doel);
    // This good restore also prepares the last check: it puts the file in place that the damaged
    // archive must not overwrite.
    QVERIFY2(z.Extract(zip, doel, wachtwoord), qPrintable(z.FoutMelding()));
    QCOMPARE(lees(doel + QLatin1Char('/') + naam), inhoud);

    QByteArray archief = lees(zip);
    // Flips the lowest bit of the middle byte. The headers at the start and the directory at the
    // end are small, so the middle lies in the encrypted data.
    archief[archief.size() / 2] = static_cast<char>(archief.at(archief.size() / 2) ^ 0x01);
    schrijf(zip, archief);
    QVERIFY(!z.Controleer(zip, naam, wachtwoord));
    QVERIFY(!z.Extract(zip, doel, wachtwoord));
    // The file from the earlier restore must still be whole: changed data is rejected before it
    // replaces the target.
    QCOMPARE(lees(doel + QLatin1Char('/') + naam), inhoud);
}
