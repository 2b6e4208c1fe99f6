#include "BronFoto.h"
#include "KleineSchijf.h"
#include "TestBestanden.h"
#include "TestBoom.h"
#include "TestOmgeving.h"
#include "backup/TBackUpThread.h"
#include "backup/TBackUpWaarnemer.h"
#include "platform/Bestanden.h"
#include "sets/TCheckBoom.h"
#include "store/BackUpIndex.h"
#include "store/RunLijst.h"

#include <QDirIterator>
#include <QProcess>
#include <QRandomGenerator>
#include <QtTest>

#include <atomic>
#include <cerrno>
#include <fcntl.h>
#include <poll.h>
#include <sys/eventfd.h>
#include <sys/fanotify.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <sys/vfs.h>
#include <thread>
#include <unistd.h>

namespace {

const QString kWachtwoord = QStringLiteral("Geheim 12");

// Records what the worker notified, as the busy panel would see it.
class Recorder : public TBackUpWaarnemer
{
public:
    void ToonBezig(const TBackUpWerk& w) override { bezig << w.Bezig(); }
    void ToonLog(const TBackUpWerk& w) override { logs = w.Data().LogEntries; }
    void ToonNietGedaan(const TBackUpWerk& w) override { nietGedaan = w.FNietGedaan(); }
    QStringList bezig;
    QStringList logs;
    qint64 nietGedaan = 0;
};

struct Uitslag
{
    int niveau = 0;
    QStringList log;
    qint64 totGrootte = 0, alGedaan = 0, comprGrootte = 0, fNietGedaan = 0;
    bool diskVol = false;
    QStringList bezig;
};

// Entries of an archive as "name|y-m-d h:m:s" by Python's zipfile, and the first entry's data.
QStringList ZipItems(const QString& archief, const QString& wachtwoord, QByteArray* data)
{
    int code = 0;
    const QByteArray uit = Draai(
        Python(),
        {QStringLiteral("-c"),
         QStringLiteral("import sys, zipfile, binascii\n"
                        "z = zipfile.ZipFile(sys.argv[1])\n"
                        "for i in z.infolist(): print('%s|%04d-%02d-%02d %02d:%02d:%02d' % ((i.filename,) + "
                        "i.date_time))\n"
                        "print(binascii.hexlify(z.read(z.infolist()[0], pwd=sys.argv[2].encode() or None))"
                        ".decode())"),
         archief, wachtwoord},
        &code);
    if (code != 0)
        return {QStringLiteral("<zipfile faalt>")};
    QStringList regels = QString::fromUtf8(uit).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    if (data && !regels.isEmpty())
        *data = QByteArray::fromHex(regels.takeLast().toLatin1());
    return regels;
}

using Boom = TestBoom;

bool AlsRoot()
{
    return ::geteuid() == 0;
}

void ZetModus(const QString& pad, mode_t modus)
{
    QVERIFY(::chmod(QFile::encodeName(pad).constData(), modus) == 0);
}

// The pages of a file's data that are still only in memory: mapped, and each page's flags read
// from the kernel's page table (root only). -1 when they cannot be read.
int VuilePaginas(const QString& pad)
{
    const int fd = ::open(QFile::encodeName(pad).constData(), O_RDONLY | O_CLOEXEC);
    struct stat st
    {
    };
    if (fd < 0 || ::fstat(fd, &st) != 0) {
        if (fd >= 0)
            ::close(fd);
        return -1;
    }
    if (st.st_size == 0) {
        ::close(fd);
        return 0;
    }
    const long pagina = ::sysconf(_SC_PAGESIZE);
    const size_t aantal = static_cast<size_t>((st.st_size + pagina - 1) / pagina);
    void* kaart = ::mmap(nullptr, static_cast<size_t>(st.st_size), PROT_READ, MAP_SHARED, fd, 0);
    ::close(fd);
    if (kaart == MAP_FAILED)
        return -1;
    const int tabel = ::open("/proc/self/pagemap", O_RDONLY | O_CLOEXEC);
    const int vlaggen = ::open("/proc/kpageflags", O_RDONLY | O_CLOEXEC);
    int vuil = tabel < 0 || vlaggen < 0 ? -1 : 0;
    volatile unsigned char som = 0;
    for (size_t i = 0; i < aantal && vuil >= 0; ++i) {
        const auto* p = static_cast<const unsigned char*>(kaart) + i * static_cast<size_t>(pagina);
        som = static_cast<unsigned char>(som + *p); // brings the page in
        quint64 ingang = 0;
        quint64 vlag = 0;
        const auto plek =
            static_cast<off_t>(reinterpret_cast<quintptr>(p) / static_cast<quintptr>(pagina) * 8);
        if (::pread(tabel, &ingang, 8, plek) != 8 || !(ingang >> 63) ||
            ::pread(vlaggen, &vlag, 8, static_cast<off_t>((ingang & ((1ULL << 55) - 1)) * 8)) != 8) {
            vuil = -1;
            break;
        }
        constexpr quint64 kVuil = 1ULL << 4;
        if (vlag & kVuil)
            ++vuil;
    }
    if (tabel >= 0)
        ::close(tabel);
    if (vlaggen >= 0)
        ::close(vlaggen);
    ::munmap(kaart, static_cast<size_t>(st.st_size));
    return vuil;
}

// Lets every read of one file wait for the test: the first read is held until the file has been
// changed, so the change falls inside the read. Needs root (fanotify's permission events).
class LeesWacht
{
public:
    explicit LeesWacht(const QString& pad) : m_pad(QFile::encodeName(pad))
    {
        m_groep = ::fanotify_init(FAN_CLASS_CONTENT | FAN_CLOEXEC, O_RDONLY | O_CLOEXEC);
        m_stop = ::eventfd(0, EFD_CLOEXEC);
        if (m_groep < 0 || m_stop < 0 ||
            ::fanotify_mark(m_groep, FAN_MARK_ADD, FAN_ACCESS_PERM, AT_FDCWD, m_pad.constData()) != 0)
            return;
        m_draad = std::thread([this] { wacht(); });
    }
    ~LeesWacht()
    {
        if (m_draad.joinable()) {
            const quint64 een = 1;
            (void)!::write(m_stop, &een, sizeof een);
            m_draad.join();
        }
        for (const int fd : {m_groep, m_stop})
            if (fd >= 0)
                ::close(fd);
    }
    bool Klaar() const { return m_draad.joinable(); }
    bool Gewijzigd() const { return m_gewijzigd; }

private:
    void wacht()
    {
        for (;;) {
            struct pollfd wachten[2] = {{m_groep, POLLIN, 0}, {m_stop, POLLIN, 0}};
            if (::poll(wachten, 2, -1) < 0 || (wachten[1].revents & POLLIN))
                return;
            alignas(fanotify_event_metadata) char buffer[4096];
            const ssize_t n = ::read(m_groep, buffer, sizeof buffer);
            auto* ev = reinterpret_cast<fanotify_event_metadata*>(buffer);
            for (ssize_t rest = n; FAN_EVENT_OK(ev, rest); ev = FAN_EVENT_NEXT(ev, rest)) {
                if (!m_gewijzigd) {
                    // Same size, new time: only the recorded state can tell.
                    const int fd = ::open(m_pad.constData(), O_WRONLY | O_CLOEXEC);
                    m_gewijzigd = fd >= 0 && ::pwrite(fd, "EERSTE", 6, 0) == 6;
                    if (fd >= 0)
                        ::close(fd);
                }
                const fanotify_response antwoord{ev->fd, FAN_ALLOW};
                (void)!::write(m_groep, &antwoord, sizeof antwoord);
                ::close(ev->fd);
            }
        }
    }

    QByteArray m_pad;
    int m_groep = -1;
    int m_stop = -1;
    std::atomic<bool> m_gewijzigd{false};
    std::thread m_draad;
};

// Refuses every opening of the given files, also to root (fanotify's permission events); as
// another user their modes do the same. Made after the files are written.
class OpenWeiger
{
public:
    explicit OpenWeiger(const QStringList& paden)
    {
        if (!AlsRoot()) {
            for (const QString& pad : paden)
                ZetModus(pad, 0);
            m_klaar = true;
            return;
        }
        m_groep = ::fanotify_init(FAN_CLASS_CONTENT | FAN_CLOEXEC, O_RDONLY | O_CLOEXEC);
        m_stop = ::eventfd(0, EFD_CLOEXEC);
        if (m_groep < 0 || m_stop < 0)
            return;
        for (const QString& pad : paden) {
            if (::fanotify_mark(m_groep, FAN_MARK_ADD, FAN_OPEN_PERM, AT_FDCWD,
                                QFile::encodeName(pad).constData()) != 0)
                return;
        }
        m_draad = std::thread([this] { weiger(); });
        m_klaar = true;
    }
    ~OpenWeiger()
    {
        if (m_draad.joinable()) {
            const quint64 een = 1;
            (void)!::write(m_stop, &een, sizeof een);
            m_draad.join();
        }
        for (const int fd : {m_groep, m_stop})
            if (fd >= 0)
                ::close(fd);
    }
    bool Klaar() const { return m_klaar; }

private:
    void weiger()
    {
        for (;;) {
            struct pollfd wachten[2] = {{m_groep, POLLIN, 0}, {m_stop, POLLIN, 0}};
            if (::poll(wachten, 2, -1) < 0 || (wachten[1].revents & POLLIN))
                return;
            alignas(fanotify_event_metadata) char buffer[4096];
            const ssize_t n = ::read(m_groep, buffer, sizeof buffer);
            auto* ev = reinterpret_cast<fanotify_event_metadata*>(buffer);
            for (ssize_t rest = n; FAN_EVENT_OK(ev, rest); ev = FAN_EVENT_NEXT(ev, rest)) {
                const fanotify_response antwoord{ev->fd, FAN_DENY};
                (void)!::write(m_groep, &antwoord, sizeof antwoord);
                ::close(ev->fd);
            }
        }
    }
    int m_groep = -1;
    int m_stop = -1;
    bool m_klaar = false;
    std::thread m_draad;
};

} // namespace

class TstBackup : public QObject
{
    Q_OBJECT

private:
    std::unique_ptr<TestOmgeving> m_omg;
    QString m_d, m_e, m_f; // native roots of the source drives D:, F: and the destination E:
    QString m_store;

    TSetOpties opties(bool comprimeren, bool snel = true, int soort = 0, bool rest = false)
    {
        TSetOpties o;
        o.comprimeren = comprimeren;
        o.niveau = 9;
        o.snelleModus = snel;
        o.snelleModusSoort = soort;
        o.verwijderRest = rest;
        return o;
    }

    // E: on a file system of 1 MB, the store on it; none when it cannot be mounted.
    std::unique_ptr<KleineSchijf> kleineStore()
    {
        const QString vol = m_omg->pad() + QStringLiteral("/vol");
        auto schijf = std::make_unique<KleineSchijf>(vol);
        if (!schijf->Gekoppeld())
            return nullptr;
        m_e = m_omg->koppelStation(QLatin1Char('E'), vol);
        m_store = vol + QStringLiteral("/BackUpData");
        return schijf;
    }

    // One run as the start checks hand it over: the store folder exists, CheckBestaat when it
    // already held something.
    Uitslag draai(const TCheckKnoop* root, const QString& rootPad, const TSetOpties& o, bool meerdere = false)
    {
        const bool bestond = QDir(m_store).exists() && !QDir(m_store).isEmpty();
        QDir().mkpath(m_store);
        TBackupThreadData data;
        data.MeerdereSchijven = meerdere;
        data.RootKnoop = root;
        data.RootPad = rootPad;
        data.NaarPad = QStringLiteral("E:\\");
        data.StartTijd = QDateTime(QDate(2012, 4, 10), QTime(14, 5));
        data.Opties = o;
        data.CheckBestaat = bestond;
        data.CheckDirFiles = bestond && o.verwijderRest;
        Recorder rec;
        TBackUpThread draad(data, &rec);
        draad.start();
        draad.wait();
        const TBackUpWerk& werker = draad.Werk();
        Uitslag u;
        u.niveau = data.FoutNiveau;
        u.log = data.LogEntries;
        u.totGrootte = werker.TotGrootte();
        u.alGedaan = werker.AlGedaan();
        u.comprGrootte = werker.ComprGrootte();
        u.fNietGedaan = werker.FNietGedaan();
        u.diskVol = werker.DiskVol();
        u.bezig = rec.bezig;
        // Every run's own checks fail the test that made the run.
        if (data.NaarPad != QStringLiteral("E:\\BackUpData\\") && u.niveau == 0)
            QTest::qFail(qPrintable(QStringLiteral("NaarPad ") + data.NaarPad), __FILE__, __LINE__);
        if (rec.logs != data.LogEntries)
            QTest::qFail("ToonLog liep achter op de problemen", __FILE__, __LINE__);
        return u;
    }

    // The stored form of a file holds the source's data (an archive: one entry under the bare name
    // with the source's time, readable by zipfile, unzip and 7z).
    void controleerOpslag(const QString& opgeslagen, const QString& bron, bool gecomprimeerd,
                          const QString& wachtwoord)
    {
        if (!gecomprimeerd) {
            QCOMPARE(Lees(opgeslagen), Lees(bron));
            QCOMPARE(QFileInfo(opgeslagen).lastModified(), QFileInfo(bron).lastModified());
            return;
        }
        QByteArray data;
        const QDateTime tijd = Platform::VanDosTijd(Platform::NaarDosTijd(QFileInfo(bron).lastModified()));
        QCOMPARE(ZipItems(opgeslagen, wachtwoord, &data),
                 QStringList{QFileInfo(bron).fileName() + QLatin1Char('|') +
                             tijd.toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"))});
        QCOMPARE(data, Lees(bron));
        int code = 0;
        QCOMPARE(Draai(QStringLiteral("unzip"),
                       {QStringLiteral("-P"), wachtwoord, QStringLiteral("-p"), opgeslagen}, &code),
                 Lees(bron));
        QCOMPARE(code, 0);
        Draai(QStringLiteral("7z"), {QStringLiteral("t"), QStringLiteral("-p") + wachtwoord, opgeslagen},
              &code);
        QCOMPARE(code, 0);
        QCOMPARE(QFileInfo(opgeslagen).lastModified(), tijd);
    }

    QStringList indexRegels()
    {
        int code = 0;
        const QByteArray uit =
            Draai(Python(),
                  {QStringLiteral("-c"),
                   QStringLiteral("import sys, zipfile; sys.stdout.buffer.write(zipfile.ZipFile("
                                  "sys.argv[1]).read('Data', pwd=sys.argv[2].encode()))"),
                   m_e + QStringLiteral("/BackUpData.KVQBckDat"), IndexArchiefWachtwoord()},
                  &code);
        if (code != 0 || !uit.endsWith("\r\n"))
            return {QStringLiteral("<onleesbaar>")};
        return QString::fromUtf8(uit.chopped(2)).split(QStringLiteral("\r\n"));
    }

private slots:
    void init()
    {
        m_omg = std::make_unique<TestOmgeving>();
        m_d = m_omg->koppelStation(QLatin1Char('D'));
        m_e = m_omg->koppelStation(QLatin1Char('E'));
        m_f = m_omg->koppelStation(QLatin1Char('F'));
        m_store = m_e + QStringLiteral("/BackUpData");
    }
    void cleanup() { m_omg.reset(); }

    void opslag_data();
    void opslag();
    void snelleModus_data();
    void snelleModus();
    void nietOrigineel();
    void inDeWeg();
    void alleenLezen_data();
    void alleenLezen();
    void geenToegang_data();
    void geenToegang();
    void oudeBackUpWeg();
    void schijfVol();
    void schijfVolBijVervangen_data();
    void schijfVolBijVervangen();
    void groteMap();
    void grootBestand_data();
    void grootBestand();
    void ongeldigeNamen();
    void gewijzigdTijdensLezen_data();
    void gewijzigdTijdensLezen();
    void achtergelatenTijdelijk();
    void runLijst_data();
    void runLijst();
    void opDeSchijf_data();
    void opDeSchijf();
    void bronBlijftGelijk_data();
    void bronBlijftGelijk();
    void archiefRegisterOpnieuw();
    void volgorde_data();
    void volgorde();
};

void TstBackup::opslag_data()
{
    QTest::addColumn<bool>("gecomprimeerd");
    QTest::addColumn<QString>("wachtwoord");
    QTest::addColumn<int>("vorm"); // 0 drive root, 1 deep folder, 2 several drives
    QTest::newRow("kopie station") << false << QString() << 0;
    QTest::newRow("kopie diep") << false << QString() << 1;
    QTest::newRow("kopie stations") << false << QString() << 2;
    QTest::newRow("zip station") << true << QString() << 0;
    QTest::newRow("zip diep wachtwoord") << true << kWachtwoord << 1;
    QTest::newRow("zip stations wachtwoord") << true << kWachtwoord << 2;
}

void TstBackup::opslag()
{
    QFETCH(bool, gecomprimeerd);
    QFETCH(QString, wachtwoord);
    QFETCH(int, vorm);

    Schrijf(m_d + QStringLiteral("/top.txt"), "bovenaan");
    Schrijf(m_d + QStringLiteral("/.verborgen"), "stil");
    Schrijf(m_d + QStringLiteral("/Data/Klanten/a.txt"), QByteArray(5000, 'a'), kT0.addSecs(-3601));
    Schrijf(m_d + QStringLiteral("/Data/Klanten/Sub/b.png"), QByteArray(300, 'b'));
    Schrijf(m_d + QStringLiteral("/Data/Klanten/Sub/c d é.txt"), "spatie en accent");
    Schrijf(m_f + QStringLiteral("/Werk/x.txt"), "x op F");
    Schrijf(m_f + QStringLiteral("/Werk/Diep/y.txt"), "y op F");
    Schrijf(m_f + QStringLiteral("/niet.txt"), "niet gekozen");

    Boom boom;
    TCheckKnoop* d = boom.station(QLatin1Char('D'));
    const TCheckKnoop* root = d;
    QString rootPad = QStringLiteral("D:\\");
    QStringList verwacht{QStringLiteral(".verborgen"), QStringLiteral("Data/Klanten/Sub/b.png"),
                         QStringLiteral("Data/Klanten/Sub/c d é.txt"), QStringLiteral("Data/Klanten/a.txt"),
                         QStringLiteral("top.txt")};
    if (vorm == 0) {
        boom.zet(d, CheckStaat::Aan);
    } else if (vorm == 1) {
        TCheckKnoop* klanten = boom.map(boom.map(d, QStringLiteral("Data")), QStringLiteral("Klanten"));
        boom.zet(klanten, CheckStaat::Aan);
        root = klanten;
        rootPad = QStringLiteral("D:\\Data\\Klanten\\");
        verwacht = {QStringLiteral("Sub/b.png"), QStringLiteral("Sub/c d é.txt"), QStringLiteral("a.txt")};
    } else {
        boom.zet(d, CheckStaat::Aan);
        TCheckKnoop* f = boom.station(QLatin1Char('F'));
        // A checked folder below a partly checked drive, its content never loaded: sized whole.
        TCheckKnoop* werk = boom.dicht(f, QStringLiteral("Werk"));
        boom.bestand(f, QStringLiteral("niet.txt"));
        boom.zet(werk, CheckStaat::Aan);
        root = boom.wortel();
        for (QString& v : verwacht)
            v.prepend(QStringLiteral("D/"));
        verwacht << QStringLiteral("F/Werk/Diep/y.txt") << QStringLiteral("F/Werk/x.txt");
    }

    TSetOpties o = opties(gecomprimeerd);
    o.beveilig = !wachtwoord.isEmpty();
    o.wachtwoord = wachtwoord;
    const Uitslag u = draai(root, rootPad, o, vorm == 2);
    QCOMPARE(u.niveau, 0);
    QCOMPARE(u.log, QStringList());
    QCOMPARE(Bestanden(m_store).join(QLatin1Char(' ')), verwacht.join(QLatin1Char(' ')));

    qint64 totaal = 0;
    for (const QString& rel : std::as_const(verwacht)) {
        QString bron =
            vorm == 2 ? (rel.startsWith(QLatin1Char('D')) ? m_d : m_f) + rel.mid(1)
                      : (vorm == 1 ? m_d + QStringLiteral("/Data/Klanten/") : m_d + QLatin1Char('/')) + rel;
        totaal += QFileInfo(bron).size();
        controleerOpslag(m_store + QLatin1Char('/') + rel, bron, gecomprimeerd, wachtwoord);
    }
    QCOMPARE(u.totGrootte, totaal);
    QCOMPARE(u.alGedaan, totaal);
    QCOMPARE(u.bezig.value(0), QStringLiteral("Grootte origineel bepalen"));
    QVERIFY(u.bezig.contains(QStringLiteral("Back-up informatie wegschrijven")));
    QVERIFY(u.bezig.contains(QStringLiteral("Back-up van a.txt")));

    const QStringList regels = indexRegels();
    QCOMPARE(regels.size(), 5);
    QCOMPARE(regels.at(0), QStringLiteral("dinsdag 10 april 2012 14:05"));
    QCOMPARE(regels.at(1), QString::number(totaal));
    QCOMPARE(regels.at(2), gecomprimeerd ? QStringLiteral("J") : QStringLiteral("N"));
    if (wachtwoord.isEmpty()) {
        QCOMPARE(regels.at(3), QStringLiteral("N"));
    } else {
        QVERIFY(regels.at(3).startsWith(QLatin1Char('J')));
        QVERIFY(!regels.at(3).contains(wachtwoord));
    }
    QCOMPARE(regels.at(4), vorm == 2 ? QStringLiteral("\\>Schijven") : rootPad);
}

void TstBackup::snelleModus_data()
{
    QTest::addColumn<bool>("gecomprimeerd");
    QTest::addColumn<bool>("snel");
    QTest::addColumn<int>("soort");
    QTest::addColumn<int>("later");       // milliseconds the edited source is newer than the stored one
    QTest::addColumn<bool>("wisArchief"); // the edit leaves the source without archive attribute
    QTest::addColumn<bool>("herschreven");
    for (const bool z : {false, true}) {
        const char* v = z ? "zip" : "kopie";
        QTest::addRow("%s datum gelijk", v) << z << true << 0 << 0 << false << false;
        // Within one DOS step an archive cannot tell; a copy keeps the time to the nanosecond.
        QTest::addRow("%s datum 0,3 s", v) << z << true << 0 << 300 << false << !z;
        QTest::addRow("%s datum 3 s", v) << z << true << 0 << 3000 << false << true;
        QTest::addRow("%s datum 5 s", v) << z << true << 0 << 5000 << false << true;
        QTest::addRow("%s datum 9 s", v) << z << true << 0 << 9000 << false << true;
        QTest::addRow("%s archief gewist", v) << z << true << 1 << 60000 << true << false;
        QTest::addRow("%s archief gezet", v) << z << true << 1 << 0 << false << true;
        QTest::addRow("%s zonder snelle modus", v) << z << false << 0 << 0 << false << true;
    }
}

void TstBackup::snelleModus()
{
    QFETCH(bool, gecomprimeerd);
    QFETCH(bool, snel);
    QFETCH(int, soort);
    QFETCH(int, later);
    QFETCH(bool, wisArchief);
    QFETCH(bool, herschreven);

    // A fraction of a second, as an editor's save leaves it; 0.3 s later is still in the same
    // 2-second DOS step.
    const QDateTime basis = kT0.addMSecs(1250);
    const QString bron = m_d + QStringLiteral("/Map/f.txt");
    Schrijf(bron, "eerste versie", basis);
    Boom boom;
    TCheckKnoop* d = boom.station(QLatin1Char('D'));
    boom.zet(d, CheckStaat::Aan);
    const TSetOpties o = opties(gecomprimeerd, snel, soort);
    QCOMPARE(draai(d, QStringLiteral("D:\\"), o).niveau, 0);
    QVERIFY(!(Platform::LeesAttributen(bron) & Platform::faArchive));

    Schrijf(bron, "tweede versie!", basis.addMSecs(later));
    if (wisArchief)
        QVERIFY(Platform::WisArchiefAttribuut(bron));
    const Uitslag u = draai(d, QStringLiteral("D:\\"), o);
    QCOMPARE(u.niveau, 0);
    QCOMPARE(u.alGedaan, QFileInfo(bron).size());
    const QString opgeslagen = m_store + QStringLiteral("/Map/f.txt");
    QByteArray inhoud = Lees(opgeslagen);
    if (gecomprimeerd) {
        ZipItems(opgeslagen, QString(), &inhoud);
        QCOMPARE(u.comprGrootte, QFileInfo(opgeslagen).size());
    }
    QCOMPARE(inhoud, herschreven ? QByteArray("tweede versie!") : QByteArray("eerste versie"));
    QCOMPARE(Bestanden(m_store + QStringLiteral("/Map")), QStringList{QStringLiteral("f.txt")});
    if (herschreven)
        QVERIFY(!(Platform::LeesAttributen(bron) & Platform::faArchive));
}

// Non-originals go from whole and partly selected folders; a missing selected file is reported
// and keeps its stored copy; a stored name that differs only in case stays.
void TstBackup::nietOrigineel()
{
    Schrijf(m_d + QStringLiteral("/Heel/blijft.txt"), "1");
    Schrijf(m_d + QStringLiteral("/Heel/weg.txt"), "2");
    Schrijf(m_d + QStringLiteral("/Heel/Oud/in.txt"), "3");
    Schrijf(m_d + QStringLiteral("/Deels/memo.txt"), "4");
    Schrijf(m_d + QStringLiteral("/Deels/uit.txt"), "5");
    Schrijf(m_d + QStringLiteral("/Deels/mis.txt"), "6");
    Schrijf(m_d + QStringLiteral("/Deels/Sub/s.txt"), "7");

    Boom boom;
    TCheckKnoop* d = boom.station(QLatin1Char('D'));
    TCheckKnoop* heel = boom.dicht(d, QStringLiteral("Heel"));
    TCheckKnoop* deels = boom.map(d, QStringLiteral("Deels"));
    TCheckKnoop* sub = boom.dicht(deels, QStringLiteral("Sub"));
    TCheckKnoop* memo = boom.bestand(deels, QStringLiteral("memo.txt"));
    TCheckKnoop* mis = boom.bestand(deels, QStringLiteral("mis.txt"));
    TCheckKnoop* uit = boom.bestand(deels, QStringLiteral("uit.txt"));
    for (TCheckKnoop* k : {heel, sub, memo, mis, uit})
        boom.zet(k, CheckStaat::Aan);
    const TSetOpties o = opties(false, true, 0, true);
    QCOMPARE(draai(d, QStringLiteral("D:\\"), o).niveau, 0);
    QCOMPARE(Bestanden(m_store).size(), 7);

    // Since then: a file and a folder left the whole folder, its folder Oud became a file, a file
    // was unchecked, a checked one vanished, and the store holds a copy under another case.
    QVERIFY(QFile::remove(m_d + QStringLiteral("/Heel/weg.txt")));
    QVERIFY(QDir(m_d + QStringLiteral("/Heel/Oud")).removeRecursively());
    Schrijf(m_d + QStringLiteral("/Heel/Oud"), "nu een bestand");
    QVERIFY(QFile::remove(m_d + QStringLiteral("/Deels/mis.txt")));
    boom.zet(uit, CheckStaat::Uit);
    QVERIFY(QFile::rename(m_store + QStringLiteral("/Deels/memo.txt"),
                          m_store + QStringLiteral("/Deels/MEMO.txt")));
    Schrijf(m_store + QStringLiteral("/Deels/vreemd.txt"), "nooit gekozen");
    QDir().mkpath(m_store + QStringLiteral("/Deels/VreemdeMap/diep"));

    const Uitslag u = draai(d, QStringLiteral("D:\\"), o);
    QCOMPARE(u.niveau, 3);
    QCOMPARE(u.log, (QStringList{QStringLiteral("- Van bestand D:\\Deels\\mis.txt"),
                                 QStringLiteral("  kon geen back-up worden gemaakt; het bestand is niet meer "
                                                "aanwezig.")}));
    QCOMPARE(u.fNietGedaan, 1);
    QCOMPARE(Bestanden(m_store),
             (QStringList{QStringLiteral("Deels/MEMO.txt"), QStringLiteral("Deels/Sub/s.txt"),
                          QStringLiteral("Deels/memo.txt"), QStringLiteral("Deels/mis.txt"),
                          QStringLiteral("Heel/Oud"), QStringLiteral("Heel/blijft.txt")}));
    QVERIFY(QFileInfo(m_store + QStringLiteral("/Heel/Oud")).isFile());
    QVERIFY(!QFileInfo::exists(m_store + QStringLiteral("/Deels/VreemdeMap")));
    QVERIFY(u.bezig.contains(QStringLiteral("Niet-originelen verwijderen: weg.txt")));
    QVERIFY(u.bezig.contains(QStringLiteral("Niet-originelen controleren: MEMO.txt")));
}

// With the store already used: a folder stands where a file goes, a file where a folder goes.
void TstBackup::inDeWeg()
{
    Schrijf(m_d + QStringLiteral("/a.txt"), "bestand");
    Schrijf(m_d + QStringLiteral("/Sub/b.txt"), "in map");
    Schrijf(m_store + QStringLiteral("/a.txt/oud/x"), "oude map");
    Schrijf(m_store + QStringLiteral("/Sub"), "oud bestand");
    QVERIFY(QFile::setPermissions(m_store + QStringLiteral("/Sub"), QFile::ReadOwner));

    Boom boom;
    TCheckKnoop* d = boom.station(QLatin1Char('D'));
    boom.zet(d, CheckStaat::Aan);
    for (const bool z : {false, true}) {
        const Uitslag u = draai(d, QStringLiteral("D:\\"), opties(z, false));
        QCOMPARE(u.niveau, 0);
        QCOMPARE(Bestanden(m_store), (QStringList{QStringLiteral("Sub/b.txt"), QStringLiteral("a.txt")}));
        QVERIFY(QFileInfo(m_store + QStringLiteral("/a.txt")).isFile());
        // The other form next: now the store holds files of the other kind.
        QVERIFY(QDir(m_store).removeRecursively());
        Schrijf(m_store + QStringLiteral("/a.txt/oud/x"), "oude map");
        Schrijf(m_store + QStringLiteral("/Sub"), "oud bestand");
    }
}

void TstBackup::alleenLezen_data()
{
    RijenKopieEnZip();
}

// A read-only source gives a read-only stored file, which the next run replaces.
void TstBackup::alleenLezen()
{
    QFETCH(bool, gecomprimeerd);
    const QString bron = m_d + QStringLiteral("/ro.txt");
    Schrijf(bron, "eerste");
    QVERIFY(Platform::ZetAttributen(bron, Platform::faReadOnly));
    Boom boom;
    TCheckKnoop* d = boom.station(QLatin1Char('D'));
    boom.zet(d, CheckStaat::Aan);
    QCOMPARE(draai(d, QStringLiteral("D:\\"), opties(gecomprimeerd, false)).niveau, 0);
    const QString opgeslagen = m_store + QStringLiteral("/ro.txt");
    QVERIFY(Platform::LeesAttributen(opgeslagen) & Platform::faReadOnly);

    QVERIFY(Platform::ZetAttributen(bron, 0));
    Schrijf(bron, "tweede");
    QVERIFY(Platform::ZetAttributen(bron, Platform::faReadOnly));
    QCOMPARE(draai(d, QStringLiteral("D:\\"), opties(gecomprimeerd, false)).niveau, 0);
    controleerOpslag(opgeslagen, bron, gecomprimeerd, QString());
    QVERIFY(Platform::LeesAttributen(opgeslagen) & Platform::faReadOnly);
    QCOMPARE(Bestanden(m_store), QStringList{QStringLiteral("ro.txt")});
}

void TstBackup::geenToegang_data()
{
    RijenKopieEnZip();
}

// A store folder that refuses a new file: the report line says why, in the program's words. What
// refuses: for root only the immutable flag, for a user a folder without write permission.
void TstBackup::geenToegang()
{
    QFETCH(bool, gecomprimeerd);
    Schrijf(m_d + QStringLiteral("/Map/a.txt"), "a");
    Boom boom;
    TCheckKnoop* d = boom.station(QLatin1Char('D'));
    boom.zet(d, CheckStaat::Aan);
    QCOMPARE(draai(d, QStringLiteral("D:\\"), opties(gecomprimeerd, false)).niveau, 0);

    Schrijf(m_d + QStringLiteral("/Map/nieuw.txt"), "nieuw");
    const QString map = m_store + QStringLiteral("/Map");
    const QByteArray eerder = Lees(map + QStringLiteral("/a.txt"));
    int code = 0;
    if (AlsRoot()) {
        Draai(QStringLiteral("chattr"), {QStringLiteral("+i"), map}, &code);
        QVERIFY2(code == 0, "chattr +i werkt niet (e2fsprogs ontbreekt, of het bestandssysteem kent de "
                            "vlag niet)");
    } else {
        ZetModus(map, 0555);
    }
    const auto terug = qScopeGuard([&] {
        if (AlsRoot())
            Draai(QStringLiteral("chattr"), {QStringLiteral("-i"), map});
        else
            ZetModus(map, 0755);
    });
    // Without fast mode the stored a.txt is replaced too, which also needs a new file there.
    const Uitslag u = draai(d, QStringLiteral("D:\\"), opties(gecomprimeerd, false));
    QCOMPARE(u.niveau, 5);
    QCOMPARE(u.log.size(), 4);
    for (const QString& naam : {QStringLiteral("a.txt"), QStringLiteral("nieuw.txt")}) {
        const qsizetype i = u.log.indexOf(QStringLiteral("- Van bestand D:\\Map\\") + naam);
        QVERIFY2(i >= 0 && i + 1 < u.log.size(), qPrintable(u.log.join(QLatin1Char('\n'))));
        QVERIFY2(
            u.log.at(i + 1).startsWith(QStringLiteral("  kon geen back-up worden gemaakt; foutcode: ")) &&
                u.log.at(i + 1).endsWith(Platform::FoutTekst(EACCES) + QLatin1Char('.')),
            qPrintable(u.log.at(i + 1)));
    }
    QCOMPARE(u.fNietGedaan, qint64(2));
    QCOMPARE(Lees(map + QStringLiteral("/a.txt")), eerder);
}

// Removal of non-originals without fast mode empties the old store first. An entry that cannot
// go (immutable, not even root may remove it) stops the run before anything is written.
void TstBackup::oudeBackUpWeg()
{
    Schrijf(m_d + QStringLiteral("/nieuw.txt"), "nieuw");
    Schrijf(m_store + QStringLiteral("/a/oud.txt"), "oud");
    Schrijf(m_store + QStringLiteral("/z/vast.txt"), "vast");
    Schrijf(m_e + QStringLiteral("/BackUpData.KVQBckDat"), "oude index");
    Boom boom;
    TCheckKnoop* d = boom.station(QLatin1Char('D'));
    boom.zet(d, CheckStaat::Aan);

    // What keeps an entry in place: for root only the immutable flag, for a user a folder without
    // write permission.
    const QString vast = m_store + QStringLiteral("/z/vast.txt");
    int code = 0;
    if (AlsRoot()) {
        Draai(QStringLiteral("chattr"), {QStringLiteral("+i"), vast}, &code);
        QVERIFY2(code == 0, "chattr +i werkt niet (e2fsprogs ontbreekt, of het bestandssysteem kent de "
                            "vlag niet)");
    } else {
        ZetModus(m_store + QStringLiteral("/z"), 0555);
    }
    const Uitslag geweigerd = draai(d, QStringLiteral("D:\\"), opties(false, false, 0, true));
    if (AlsRoot())
        Draai(QStringLiteral("chattr"), {QStringLiteral("-i"), vast});
    else
        ZetModus(m_store + QStringLiteral("/z"), 0755);
    QCOMPARE(geweigerd.niveau, 20);
    QCOMPARE(geweigerd.log,
             (QStringList{QStringLiteral("De vorige back-up kon niet verwijderd worden; maken back-up "
                                         "afgebroken."),
                          QString(), QStringLiteral("WAARSCHUWING"), QStringLiteral("============"),
                          QStringLiteral("Er is geen back-up gemaakt; bovendien kan de back-up die hier"),
                          QStringLiteral("stond inmiddels deels zijn verwijderd!")}));
    QVERIFY(!QFileInfo::exists(m_store + QStringLiteral("/nieuw.txt")));
    QCOMPARE(Lees(m_e + QStringLiteral("/BackUpData.KVQBckDat")), QByteArray("oude index"));

    const Uitslag u = draai(d, QStringLiteral("D:\\"), opties(false, false, 0, true));
    QCOMPARE(u.niveau, 0);
    QCOMPARE(Bestanden(m_store), QStringList{QStringLiteral("nieuw.txt")});
    QCOMPARE(indexRegels().size(), 5);
}

// A destination that fills up halfway: the run stops with its abort lines, stores nothing more
// and leaves no partial file.
void TstBackup::schijfVol()
{
    const std::unique_ptr<KleineSchijf> schijf = kleineStore();
    if (!schijf)
        QSKIP("tmpfs kan hier niet worden gekoppeld (geen root of geen rechten)");

    QRandomGenerator gen(7);
    for (int i = 0; i < 8; ++i) {
        QByteArray data(300 * 1024, Qt::Uninitialized);
        gen.fillRange(reinterpret_cast<quint32*>(data.data()), data.size() / 4);
        Schrijf(m_d + QStringLiteral("/f%1.bin").arg(i), data);
    }
    QList<Platform::MapItem> volgorde;
    QVERIFY(Platform::LeesMap(QStringLiteral("D:\\"), volgorde));

    Boom boom;
    TCheckKnoop* d = boom.station(QLatin1Char('D'));
    boom.zet(d, CheckStaat::Aan);
    for (const bool z : {false, true}) {
        QVERIFY(QDir(m_store).removeRecursively());
        const Uitslag u = draai(d, QStringLiteral("D:\\"), opties(z, false));
        QCOMPARE(u.niveau, 20);
        QVERIFY(u.diskVol);
        QCOMPARE(u.log,
                 (QStringList{QStringLiteral("Er is niet voldoende ruimte op de plaats voor de back-up "
                                             "beschikbaar. Maken back-up afgebroken."),
                              QString(), QStringLiteral("WAARSCHUWING"), QStringLiteral("============"),
                              QStringLiteral("Er is geen volledige back-up gemaakt!")}));
        const QStringList opgeslagen = Bestanden(m_store);
        QVERIFY2(!opgeslagen.isEmpty() && opgeslagen.size() < 8,
                 qPrintable(Bestanden(m_e).join(QLatin1Char(' '))));
        QStringList verwacht;
        for (int i = 0; i < opgeslagen.size(); ++i)
            verwacht << volgorde.at(i).naam;
        verwacht.sort();
        QCOMPARE(opgeslagen, verwacht);
        QCOMPARE(u.fNietGedaan, 0);
        // The list names what the store holds, as a run that did not finish.
        TRunLijst lijst;
        QString reden;
        QVERIFY2(LeesRunLijst(m_e + QStringLiteral("/BackUpData.KVQLijst"), lijst, reden), qPrintable(reden));
        QVERIFY(!lijst.volledig);
        QStringList vermeld = lijst.bestanden.keys();
        vermeld.sort();
        QCOMPARE(vermeld, opgeslagen);
    }
}

void TstBackup::schijfVolBijVervangen_data()
{
    RijenKopieEnZip();
}

// A re-run whose new versions do not fit beside the stored ones: the run ends as a full one, and
// every stored copy is whole, of the earlier run or of this one, with nothing temporary left.
void TstBackup::schijfVolBijVervangen()
{
    QFETCH(bool, gecomprimeerd);
    const std::unique_ptr<KleineSchijf> schijf = kleineStore();
    if (!schijf)
        QSKIP("tmpfs kan hier niet worden gekoppeld (geen root of geen rechten)");

    QRandomGenerator gen(11);
    const auto inhoud = [&gen] {
        QByteArray data(280 * 1024, Qt::Uninitialized);
        gen.fillRange(reinterpret_cast<quint32*>(data.data()), data.size() / 4);
        return data;
    };
    QList<QByteArray> eerst, later;
    for (int i = 0; i < 3; ++i) {
        eerst << inhoud();
        later << inhoud();
        Schrijf(m_d + QStringLiteral("/f%1.bin").arg(i), eerst.last());
    }
    Boom boom;
    TCheckKnoop* d = boom.station(QLatin1Char('D'));
    boom.zet(d, CheckStaat::Aan);
    QCOMPARE(draai(d, QStringLiteral("D:\\"), opties(gecomprimeerd, true)).niveau, 0);
    for (int i = 0; i < 3; ++i)
        Schrijf(m_d + QStringLiteral("/f%1.bin").arg(i), later.at(i), kT0.addDays(1));

    const Uitslag u = draai(d, QStringLiteral("D:\\"), opties(gecomprimeerd, true));
    QCOMPARE(u.niveau, 20);
    QVERIFY(u.diskVol);
    QCOMPARE(Bestanden(m_store),
             (QStringList{QStringLiteral("f0.bin"), QStringLiteral("f1.bin"), QStringLiteral("f2.bin")}));
    for (int i = 0; i < 3; ++i) {
        const QString pad = m_store + QStringLiteral("/f%1.bin").arg(i);
        QByteArray opgeslagen;
        if (gecomprimeerd)
            ZipItems(pad, QString(), &opgeslagen);
        else
            opgeslagen = Lees(pad);
        QVERIFY2(opgeslagen == eerst.at(i) || opgeslagen == later.at(i), qPrintable(pad));
    }
}

void TstBackup::grootBestand_data()
{
    RijenKopieEnZip();
}

// A file over 4 GiB (sparse) is sized and counted with its 64-bit size; its unchanged stored copy
// is measured the same way.
void TstBackup::grootBestand()
{
    QFETCH(bool, gecomprimeerd);
    constexpr qint64 kGroot = (5LL << 30) + 123;
    for (const QString& pad : {m_d + QStringLiteral("/groot.bin"), m_store + QStringLiteral("/groot.bin")}) {
        Schrijf(pad, QByteArray());
        QVERIFY(QFile::resize(pad, kGroot));
        QVERIFY(Platform::ZetBestandTijd(pad, kT0));
    }
    Boom boom;
    TCheckKnoop* d = boom.station(QLatin1Char('D'));
    boom.zet(d, CheckStaat::Aan);
    const Uitslag u = draai(d, QStringLiteral("D:\\"), opties(gecomprimeerd, true, 0));
    QCOMPARE(u.niveau, 0);
    QCOMPARE(u.totGrootte, kGroot);
    QCOMPARE(u.alGedaan, kGroot);
    QCOMPARE(u.comprGrootte, gecomprimeerd ? kGroot : 0);
}

// A folder large enough to be sized in parts on several threads counts every entry once, as a
// small one does: files, a link to a file, not a link to a folder, and what lies below it.
void TstBackup::groteMap()
{
    qint64 verwacht = 0;
    for (int i = 0; i < 4000; ++i) {
        const QByteArray inhoud(i % 50, 'a');
        Schrijf(
            m_d + QStringLiteral("/Groot/bestand-met-een-lange-naam-%1.txt").arg(i, 4, 10, QLatin1Char('0')),
            inhoud);
        verwacht += inhoud.size();
    }
    Schrijf(m_d + QStringLiteral("/Groot/Sub/x.txt"), "onder de grote map");
    verwacht += 18;
    QVERIFY(QFile::link(m_d + QStringLiteral("/Groot/Sub/x.txt"), m_d + QStringLiteral("/Groot/naar-x.txt")));
    verwacht += 18;
    QVERIFY(QFile::link(m_d + QStringLiteral("/Groot/Sub"), m_d + QStringLiteral("/Groot/naar-sub")));
    QVERIFY(Platform::MapOmvang(m_d + QStringLiteral("/Groot")) >= 64 * 1024);

    Boom boom;
    TCheckKnoop* d = boom.station(QLatin1Char('D'));
    boom.zet(d, CheckStaat::Aan);
    for (int ronde = 0; ronde < 2; ++ronde) {
        const Uitslag u = draai(d, QStringLiteral("D:\\"), opties(false, true, 0));
        QCOMPARE(u.niveau, 0);
        QCOMPARE(u.totGrootte, verwacht);
        QCOMPARE(u.alGedaan, verwacht);
    }
    QCOMPARE(Bestanden(m_store + QStringLiteral("/Groot")).size(), 4000 + 2);
}

// A name holding a backslash cannot be carried by the store's paths: a file is reported and
// counted, a folder reported; a name the server could not carry is fine in a local store.
void TstBackup::ongeldigeNamen()
{
    Schrijf(m_d + QStringLiteral("/a|b.txt"), "pijp");
    Schrijf(m_d + QStringLiteral("/c\\d.txt"), "schuin");
    Schrijf(m_d + QStringLiteral("/e\\f/in.txt"), "in schuine map");
    Boom boom;
    TCheckKnoop* d = boom.station(QLatin1Char('D'));
    boom.zet(d, CheckStaat::Aan);

    const Uitslag u = draai(d, QStringLiteral("D:\\"), opties(false));
    QCOMPARE(u.niveau, 10);
    QCOMPARE(u.fNietGedaan, 1);
    QCOMPARE(u.log.size(), 4);
    QStringList blokken{u.log.mid(0, 2).join(QLatin1Char('\n')), u.log.mid(2, 2).join(QLatin1Char('\n'))};
    blokken.sort();
    QCOMPARE(
        blokken,
        (QStringList{QStringLiteral("- Van bestand D:\\c\\d.txt\n  kon geen back-up worden gemaakt."),
                     QStringLiteral("- Van map D:\\e\\f\n  (met alle daar geselecteerde bestanden) kon geen "
                                    "back-up worden gemaakt.")}));
    QCOMPARE(Bestanden(m_store), QStringList{QStringLiteral("a|b.txt")});
}

void TstBackup::gewijzigdTijdensLezen_data()
{
    RijenKopieEnZip();
}

// Fast mode by the archive attribute: a file changed while it was read keeps the attribute, so
// the next run stores it again.
void TstBackup::gewijzigdTijdensLezen()
{
    QFETCH(bool, gecomprimeerd);
    if (!AlsRoot())
        QSKIP("het lezen vasthouden (fanotify) kan alleen root");
    const QString bron = m_d + QStringLiteral("/Map/f.txt");
    Schrijf(bron, "eerste versie");
    Boom boom;
    TCheckKnoop* d = boom.station(QLatin1Char('D'));
    boom.zet(d, CheckStaat::Aan);
    const TSetOpties o = opties(gecomprimeerd, true, 1);
    {
        LeesWacht wacht(bron);
        QVERIFY2(wacht.Klaar(), "fanotify werkt hier niet");
        QCOMPARE(draai(d, QStringLiteral("D:\\"), o).niveau, 0);
        QVERIFY(wacht.Gewijzigd());
    }
    QVERIFY(Platform::LeesAttributen(bron) & Platform::faArchive);

    // Nothing changes any more: this run's state is the one recorded.
    QCOMPARE(draai(d, QStringLiteral("D:\\"), o).niveau, 0);
    QVERIFY(!(Platform::LeesAttributen(bron) & Platform::faArchive));
    QByteArray inhoud = Lees(m_store + QStringLiteral("/Map/f.txt"));
    if (gecomprimeerd)
        ZipItems(m_store + QStringLiteral("/Map/f.txt"), QString(), &inhoud);
    QCOMPARE(inhoud, QByteArray("EERSTE versie"));
}

// Temporary files a stopped run left in the store go when their folder is visited, also without
// removal of non-originals. In the source, what a killed restore left is no file of the user's and
// is not stored: its temporary copies, and an earlier version's copy beside a name that stands. A
// user's file that version set aside under such a name while its own name is missing is stored
// and reported; a user's own file that merely starts with the mark is stored as any other.
void TstBackup::achtergelatenTijdelijk()
{
    Schrijf(m_d + QStringLiteral("/a.txt"), "a");
    Schrijf(m_d + QStringLiteral("/.kvq~a.txt~Xy12Ab"), "half");
    Schrijf(m_d + QStringLiteral("/.kvq~a.txt.k3j2x"), "oud");
    Schrijf(m_d + QStringLiteral("/Sub/b.txt"), "b");
    Schrijf(m_d + QStringLiteral("/Sub/.kvq~eigen"), "een eigen bestand");
    Schrijf(m_d + QStringLiteral("/Sub/.kvq~c.txt.aB3dE9"), "de laatste versie van c");
    const QStringList achtergelaten{QStringLiteral("/.kvq~a.txt.Xy12Ab"), QStringLiteral("/.kvq~3k9x2m"),
                                    QStringLiteral("/.kvq~3k9x2m.q7RtZp"),
                                    QStringLiteral("/Sub/.kvq~b.txt.aB3dE9")};
    for (const QString& naam : achtergelaten)
        Schrijf(m_store + naam, "half");
    Boom boom;
    TCheckKnoop* d = boom.station(QLatin1Char('D'));
    boom.zet(d, CheckStaat::Aan);
    for (const bool z : {false, true}) {
        const Uitslag u = draai(d, QStringLiteral("D:\\"), opties(z));
        QCOMPARE(u.niveau, 3);
        QVERIFY2(u.log.join(QLatin1Char('\n'))
                     .contains(QStringLiteral("Sub\\.kvq~c.txt.aB3dE9\n  is door een "
                                              "onderbroken terugzetten opzij gezet")),
                 qPrintable(u.log.join(QLatin1Char('\n'))));
        QCOMPARE(Bestanden(m_store),
                 (QStringList{QStringLiteral("Sub/.kvq~c.txt.aB3dE9"), QStringLiteral("Sub/.kvq~eigen"),
                              QStringLiteral("Sub/b.txt"), QStringLiteral("a.txt")}));
    }
}

void TstBackup::runLijst_data()
{
    RijenKopieEnZip();
}

// Beside the run index a list of what the store holds: every file with its size and the SHA-256
// of its content, every folder, also an empty one. A run that changes nothing leaves it alone; a
// change, a removal and what a killed run left in the store come into the next list.
void TstBackup::runLijst()
{
    QFETCH(bool, gecomprimeerd);
    Schrijf(m_d + QStringLiteral("/a.txt"), "a");
    Schrijf(m_d + QStringLiteral("/Sub/b.txt"), "bb");
    Schrijf(m_d + QStringLiteral("/Sub/leeg.txt"), "");
    QVERIFY(QDir().mkpath(m_d + QStringLiteral("/Leeg")));
    Boom boom;
    TCheckKnoop* d = boom.station(QLatin1Char('D'));
    boom.zet(d, CheckStaat::Aan);
    const TSetOpties o = opties(gecomprimeerd, true, 0, true);
    const QString bestand = m_e + QStringLiteral("/BackUpData.KVQLijst");
    const auto lees = [&bestand] {
        TRunLijst lijst;
        QString reden;
        if (!LeesRunLijst(bestand, lijst, reden))
            QTest::qFail(qPrintable(reden), __FILE__, __LINE__);
        return lijst;
    };
    const auto hash = [](const QByteArray& inhoud) {
        return QCryptographicHash::hash(inhoud, QCryptographicHash::Sha256);
    };

    QCOMPARE(draai(d, QStringLiteral("D:\\"), o).niveau, 0);
    TRunLijst lijst = lees();
    QVERIFY(lijst.volledig);
    QCOMPARE(lijst.mappen, (QSet<QString>{QStringLiteral("Leeg"), QStringLiteral("Sub")}));
    QCOMPARE(QSet<QString>(lijst.bestanden.keyBegin(), lijst.bestanden.keyEnd()),
             (QSet<QString>{QStringLiteral("a.txt"), QStringLiteral("Sub/b.txt"),
                            QStringLiteral("Sub/leeg.txt")}));
    const TLijstBestand b = lijst.bestanden.value(QStringLiteral("Sub/b.txt"));
    QCOMPARE(b.hash, hash("bb"));
    QCOMPARE(b.grootte, qint64(2));
    QCOMPARE(b.opgeslagen,
             gecomprimeerd ? QFileInfo(m_store + QStringLiteral("/Sub/b.txt")).size() : qint64(2));
    QCOMPARE(lijst.bestanden.value(QStringLiteral("Sub/leeg.txt")).hash, hash(""));

    // Nothing changed: the list is not written again.
    struct stat voor
    {
    };
    QCOMPARE(::stat(QFile::encodeName(bestand).constData(), &voor), 0);
    QCOMPARE(draai(d, QStringLiteral("D:\\"), o).niveau, 0);
    struct stat na
    {
    };
    QCOMPARE(::stat(QFile::encodeName(bestand).constData(), &na), 0);
    QCOMPARE(na.st_ino, voor.st_ino);

    Schrijf(m_d + QStringLiteral("/Sub/b.txt"), "nieuw", QDateTime::currentDateTime().addSecs(10));
    QVERIFY(QFile::remove(m_d + QStringLiteral("/a.txt")));
    QVERIFY(QDir(m_d + QStringLiteral("/Leeg")).removeRecursively());
    QCOMPARE(draai(d, QStringLiteral("D:\\"), o).niveau, 0);
    lijst = lees();
    QCOMPARE(lijst.mappen, QSet<QString>{QStringLiteral("Sub")});
    QCOMPARE(lijst.bestanden.keys().size(), 2);
    QCOMPARE(lijst.bestanden.value(QStringLiteral("Sub/b.txt")).hash, hash("nieuw"));

    // A run killed after it replaced a copy leaves its trace: the next run takes that entry from
    // the store, also where fast mode keeps the file.
    const QString kopie = m_store + QStringLiteral("/Sub/leeg.txt");
    if (!gecomprimeerd) {
        const QDateTime tijd = QFileInfo(kopie).lastModified();
        Schrijf(kopie, "anders", tijd);
    }
    Schrijf(m_e + QStringLiteral("/BackUpData.KVQLijst.spoor"), "Sub/leeg.txt\n");
    QCOMPARE(draai(d, QStringLiteral("D:\\"), o).niveau, 0);
    QVERIFY(!QFile::exists(m_e + QStringLiteral("/BackUpData.KVQLijst.spoor")));
    QCOMPARE(lees().bestanden.value(QStringLiteral("Sub/leeg.txt")).hash,
             hash(gecomprimeerd ? "" : "anders"));
}

void TstBackup::opDeSchijf_data()
{
    RijenKopieEnZip();
}

// When a run says it succeeded, its files are on the disk: not a page of them is still waiting in
// memory.
void TstBackup::opDeSchijf()
{
    QFETCH(bool, gecomprimeerd);
    struct statfs fs
    {
    };
    QVERIFY(::statfs(QFile::encodeName(m_e).constData(), &fs) == 0);
    if (fs.f_type == 0x01021994) // tmpfs holds its files in memory only
        QSKIP("de tijdelijke map ligt op tmpfs, dat nooit naar een schijf schrijft");
    for (int i = 0; i < 20; ++i)
        Schrijf(m_d + QStringLiteral("/Map/f%1.txt").arg(i), QByteArray(70000 + i, 'a' + i));
    Boom boom;
    TCheckKnoop* d = boom.station(QLatin1Char('D'));
    boom.zet(d, CheckStaat::Aan);
    const Uitslag u = draai(d, QStringLiteral("D:\\"), opties(gecomprimeerd));
    QCOMPARE(u.niveau, 0);
    QStringList bestanden;
    for (const QString& rel : Bestanden(m_store))
        bestanden << m_store + QLatin1Char('/') + rel;
    bestanden << m_e + QStringLiteral("/BackUpData.KVQBckDat");
    QCOMPARE(bestanden.size(), 21);
    for (const QString& pad : std::as_const(bestanden)) {
        const int vuil = VuilePaginas(pad);
        if (vuil < 0)
            QSKIP("de paginavlaggen van de kernel zijn hier niet leesbaar (alleen root)");
        QVERIFY2(vuil == 0, qPrintable(pad + QStringLiteral(": %1 pagina's nog niet geschreven").arg(vuil)));
    }
}

QTEST_GUILESS_MAIN(TstBackup)
#include "tst_backup.moc"

void TstBackup::bronBlijftGelijk_data()
{
    QTest::addColumn<bool>("gecomprimeerd");
    QTest::addColumn<bool>("snel");
    QTest::addColumn<int>("soort");
    QTest::newRow("kopie") << false << false << 0;
    QTest::newRow("zip") << true << false << 0;
    QTest::newRow("kopie snel datum") << false << true << 0;
    QTest::newRow("kopie snel archief") << false << true << 1;
    QTest::newRow("zip snel archief") << true << true << 1;
}

// A backup in every mode leaves what it backs up as it found it: mode, owner, times to the
// nanosecond and extended attributes of every entry, also of read-only files, a read-only folder and
// a file of another user (as root one the test gives away, as a user one of root's reached through
// a link).
void TstBackup::bronBlijftGelijk()
{
    QFETCH(bool, gecomprimeerd);
    QFETCH(bool, snel);
    QFETCH(int, soort);
    const QString map = m_d + QStringLiteral("/Map");
    Schrijf(map + QStringLiteral("/gewoon.txt"), "gewoon");
    Schrijf(map + QStringLiteral("/alleen-lezen.txt"), "alleen lezen");
    ZetModus(map + QStringLiteral("/alleen-lezen.txt"), 0444);
    Schrijf(map + QStringLiteral("/Vast/binnen.txt"), "in een map zonder schrijfrecht");
    ZetModus(map + QStringLiteral("/Vast/binnen.txt"), 0400);
    ZetModus(map + QStringLiteral("/Vast"), 0555);
    Schrijf(map + QStringLiteral("/kenmerk.txt"), "met een eigen kenmerk");
    // Where the file system has them; the photo then shows they stay as they were.
    ::setxattr(QFile::encodeName(map + QStringLiteral("/kenmerk.txt")).constData(), "user.kleur", "blauw", 5,
               0);
    QVERIFY(QFile::link(QStringLiteral("gewoon.txt"), map + QStringLiteral("/verwijzing.txt")));
    QString vreemd;
    if (AlsRoot()) {
        vreemd = map + QStringLiteral("/van-een-ander.txt");
        Schrijf(vreemd, "van een ander");
        QVERIFY(::chown(QFile::encodeName(vreemd).constData(), 65534, 65534) == 0);
        ZetModus(vreemd, 0444);
    } else {
        vreemd = QCoreApplication::applicationFilePath();
        QVERIFY(QFile::link(vreemd, map + QStringLiteral("/van-root")));
    }
    const auto foto = [&] { return BronFoto(m_d) + BronFoto(vreemd); };

    Boom boom;
    TCheckKnoop* d = boom.station(QLatin1Char('D'));
    boom.zet(d, CheckStaat::Aan);
    const TSetOpties o = opties(gecomprimeerd, snel, soort);
    QStringList voor = foto();
    Uitslag u = draai(d, QStringLiteral("D:\\"), o);
    QVERIFY2(u.niveau == 0, qPrintable(u.log.join(QLatin1Char('\n'))));
    QCOMPARE(foto(), voor);

    // The second run replaces a stored copy and leaves the rest.
    Schrijf(map + QStringLiteral("/gewoon.txt"), "gewoon, maar gewijzigd", kT0.addSecs(60));
    voor = foto();
    u = draai(d, QStringLiteral("D:\\"), o);
    QVERIFY2(u.niveau == 0, qPrintable(u.log.join(QLatin1Char('\n'))));
    QCOMPARE(foto(), voor);
    controleerOpslag(m_store + QStringLiteral("/Map/gewoon.txt"), map + QStringLiteral("/gewoon.txt"),
                     gecomprimeerd, QString());
    ZetModus(map + QStringLiteral("/Vast"), 0755);
}

// A register that is gone makes fast mode by the archive attribute start afresh: every file is
// stored once more and the report says why, at a level that is no failure; the run after is quiet.
void TstBackup::archiefRegisterOpnieuw()
{
    Schrijf(m_d + QStringLiteral("/Map/a.txt"), "a");
    Schrijf(m_d + QStringLiteral("/Map/b.txt"), "b");
    Boom boom;
    TCheckKnoop* d = boom.station(QLatin1Char('D'));
    boom.zet(d, CheckStaat::Aan);
    const TSetOpties o = opties(false, true, 1);
    const auto inode = [this] { return Inode(m_store + QStringLiteral("/Map/a.txt")); };
    QCOMPARE(draai(d, QStringLiteral("D:\\"), o).niveau, 0);
    const auto eerste = inode();
    Uitslag u = draai(d, QStringLiteral("D:\\"), o);
    QCOMPARE(u.niveau, 0);
    QCOMPARE(inode(), eerste); // not stored again

    QVERIFY(QFile::remove(m_omg->appData() + QStringLiteral("/KVQ Halvik BV/KVQArchief.db")));
    u = draai(d, QStringLiteral("D:\\"), o);
    QCOMPARE(u.niveau, 3);
    QCOMPARE(
        u.log,
        (QStringList{QStringLiteral("- De snelle modus (archief vlag) is opnieuw begonnen: de gegevens van "
                                    "de vorige"),
                     QStringLiteral("  back-ups ontbraken of waren beschadigd, daarom worden bestanden "
                                    "opnieuw opgeslagen.")}));
    QVERIFY(inode() != eerste);
    const auto tweede = inode();
    u = draai(d, QStringLiteral("D:\\"), o);
    QCOMPARE(u.niveau, 0);
    QCOMPARE(inode(), tweede);
}

void TstBackup::volgorde_data()
{
    QTest::addColumn<bool>("gecomprimeerd");
    QTest::addColumn<int>("niveau");
    QTest::newRow("kopie") << false << 9;
    QTest::newRow("zip") << true << 9;
    QTest::newRow("zip opgeslagen") << true << 0;
}

// Compressed files are made several at a time, yet the run reports as one file at a time would:
// the files that cannot be read in the walk's order, each folder's before the next folder's, the
// counters exact, everything else stored, and nothing temporary left.
void TstBackup::volgorde()
{
    QFETCH(bool, gecomprimeerd);
    QFETCH(int, niveau);
    QRandomGenerator gen(11);
    QStringList geweigerd;
    qint64 leesbaar = 0;
    int aantal = 0;
    int fouten = 0;
    for (const QString& map :
         {QStringLiteral("/Eerste"), QStringLiteral("/Eerste/Onder"), QStringLiteral("/Laatste")}) {
        for (int i = 0; i < 40; ++i) {
            // A name the store cannot carry is reported by the walk itself, between the others.
            const bool ongeldig = gen.bounded(8) == 0;
            const QString naam = ongeldig ? QStringLiteral("/f%1\\x.txt") : QStringLiteral("/f%1.txt");
            const QString pad = m_d + map + naam.arg(i, 2, 10, QLatin1Char('0'));
            // Sizes on both sides of what is made in memory.
            const qsizetype grootte = i == 17 ? 6 << 20 : 1000 + gen.bounded(40000);
            Schrijf(pad, QByteArray(grootte, static_cast<char>('a' + i % 26)));
            if (ongeldig)
                ++fouten;
            else if (gen.bounded(5) == 0)
                geweigerd << pad;
            else
                leesbaar += grootte, ++aantal;
        }
    }
    OpenWeiger weiger(geweigerd);
    QVERIFY(weiger.Klaar());

    // The walk's order: each folder as it is listed, files before the folder below them is entered
    // only where the listing says so.
    QStringList verwacht;
    const std::function<void(const QString&)> loop = [&](const QString& map) {
        QList<Platform::MapItem> items;
        QVERIFY(Platform::LeesMap(map, items));
        for (const Platform::MapItem& item : std::as_const(items)) {
            const QString pad = map + item.naam;
            if (item.isMap())
                loop(pad + QLatin1Char('\\'));
            else if (item.ongeldigeNaam || geweigerd.contains(Platform::NaarNatief(pad)))
                verwacht << QStringLiteral("- Van bestand ") + pad;
        }
    };
    loop(QStringLiteral("D:\\"));
    QCOMPARE(verwacht.size(), geweigerd.size() + fouten);
    QVERIFY(fouten > 0);

    Boom boom;
    TCheckKnoop* d = boom.station(QLatin1Char('D'));
    boom.zet(d, CheckStaat::Aan);
    TSetOpties o = opties(gecomprimeerd);
    o.niveau = niveau;
    o.beveilig = gecomprimeerd;
    o.wachtwoord = kWachtwoord;
    const Uitslag u = draai(d, QStringLiteral("D:\\"), o);
    QCOMPARE(u.niveau, 5);
    QStringList gemeld;
    for (const QString& regel : u.log) {
        if (regel.startsWith(QStringLiteral("- ")))
            gemeld << regel;
    }
    QCOMPARE(gemeld, verwacht);
    QCOMPARE(u.log.size(), 2 * verwacht.size());
    QCOMPARE(u.fNietGedaan, verwacht.size());
    QCOMPARE(u.alGedaan, leesbaar);
    const QStringList opgeslagen = Bestanden(m_store);
    QCOMPARE(opgeslagen.size(), aantal);
    for (const QString& rel : opgeslagen) {
        QVERIFY(!rel.contains(QLatin1String(Platform::kTijdelijkVoorvoegsel)));
        if (rel.endsWith(QStringLiteral("f17.txt")) || rel.endsWith(QStringLiteral("f03.txt")))
            controleerOpslag(m_store + QLatin1Char('/') + rel, m_d + QLatin1Char('/') + rel, gecomprimeerd,
                             gecomprimeerd ? kWachtwoord : QString());
    }
}
