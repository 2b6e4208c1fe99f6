#include "KleineSchijf.h"
#include "RestoreHulp.h"

#include "platform/zip/TZipComponent.h"

#include <QRandomGenerator>
#include <QtTest>

#include <cerrno>
#include <unistd.h>

namespace {

const QString kWachtwoord = QStringLiteral("Geheim 12");

const QString kMocht = QStringLiteral(
    "  kon niet worden teruggezet; het oude bestand mocht op de bestemming niet worden verwijderd.");

} // namespace

// Backups made by the backup engine, put back by the restore engine: whole and in part, to the
// original location and elsewhere, and what stands in the way at the target.
class TstRestore : public QObject
{
    Q_OBJECT

private:
    std::unique_ptr<TestOmgeving> m_omg;
    QString m_d, m_e, m_f, m_g; // native roots: sources D: and F:, the store on E:, targets on G:
    QString m_doel;             // G:\Doel, natively
    TBackUpData m_backup;
    TCheckBoom m_boom;

    void maakBronnen()
    {
        Schrijf(m_d + QStringLiteral("/top.txt"), "bovenaan");
        Schrijf(m_d + QStringLiteral("/.verborgen"), "stil");
        Schrijf(m_d + QStringLiteral("/leeg.txt"), QByteArray());
        Schrijf(m_d + QStringLiteral("/Data/Klanten/a.txt"), QByteArray(5000, 'a'), kT0.addSecs(-3601));
        Schrijf(m_d + QStringLiteral("/Data/Klanten/Sub/b.png"), QByteArray(300, 'b'));
        Schrijf(m_d + QStringLiteral("/Data/Klanten/Sub/c d é.txt"), "spatie en accent");
        Schrijf(m_d + QStringLiteral("/Data/Klanten/Sub/ro.txt"), "alleen lezen");
        QVERIFY(
            Platform::ZetAttributen(m_d + QStringLiteral("/Data/Klanten/Sub/ro.txt"), Platform::faReadOnly));
        Schrijf(m_d + QStringLiteral("/Data/Klanten/.verborgen map/x.txt"), "in verborgen map");
        QVERIFY(QDir().mkpath(m_d + QStringLiteral("/Data/Klanten/Lege map")));
        Schrijf(m_f + QStringLiteral("/Werk/x.txt"), "x op F");
        Schrijf(m_f + QStringLiteral("/Werk/Diep/ÿ.txt"), "y op F");
        QVERIFY(QDir().mkpath(m_f + QStringLiteral("/Werk/Leeg")));
    }

    // vorm 0: drive D: whole; 1: D:\Data\Klanten\ whole; 2: D: and F: whole.
    void backUp(int vorm, bool comprimeren, const QString& wachtwoord)
    {
        TestBoom bron;
        TCheckKnoop* d = bron.station(QLatin1Char('D'));
        if (vorm == 0) {
            bron.zet(d, CheckStaat::Aan);
            QCOMPARE(
                MaakBackUp(d, QStringLiteral("D:\\"), false, QStringLiteral("E:\\"), comprimeren, wachtwoord),
                0);
        } else if (vorm == 1) {
            TCheckKnoop* klanten = bron.dicht(bron.map(d, QStringLiteral("Data")), QStringLiteral("Klanten"));
            bron.zet(klanten, CheckStaat::Aan);
            QCOMPARE(MaakBackUp(klanten, QStringLiteral("D:\\Data\\Klanten\\"), false, QStringLiteral("E:\\"),
                                comprimeren, wachtwoord),
                     0);
        } else {
            bron.zet(d, CheckStaat::Aan);
            bron.zet(bron.station(QLatin1Char('F')), CheckStaat::Aan);
            QCOMPARE(
                MaakBackUp(bron.wortel(), QString(), true, QStringLiteral("E:\\"), comprimeren, wachtwoord),
                0);
        }
    }

    void open()
    {
        QString melding;
        QCOMPARE(RestoreOpen::OpenLokaal(QStringLiteral("E:\\"), m_backup, m_boom, melding),
                 RestoreOpen::Uitkomst::Geopend);
        QCOMPARE(melding, QString());
    }

    void vink(const QStringList& pad)
    {
        TCheckKnoop* k = RestoreKnoop(m_boom, m_backup, pad);
        QVERIFY2(k, qPrintable(pad.join(QLatin1Char('\\'))));
        QVERIFY(m_boom.ZetStaat(k, CheckStaat::Aan));
    }

    // A store of two files a.txt and b.txt in D:\Map\ (single root D:\Map\), opened, Map ticked.
    void kleineBackUp(bool comprimeren)
    {
        Schrijf(m_d + QStringLiteral("/Map/a.txt"), "nieuw a");
        Schrijf(m_d + QStringLiteral("/Map/b.txt"), "nieuw b");
        TestBoom bron;
        TCheckKnoop* map = bron.dicht(bron.station(QLatin1Char('D')), QStringLiteral("Map"));
        bron.zet(map, CheckStaat::Aan);
        QCOMPARE(MaakBackUp(map, QStringLiteral("D:\\Map\\"), false, QStringLiteral("E:\\"), comprimeren), 0);
        open();
        vink({QStringLiteral("D:"), QStringLiteral("Map")});
    }

private slots:
    void init()
    {
        m_omg = std::make_unique<TestOmgeving>();
        m_d = m_omg->koppelStation(QLatin1Char('D'));
        m_e = m_omg->koppelStation(QLatin1Char('E'));
        m_f = m_omg->koppelStation(QLatin1Char('F'));
        m_g = m_omg->koppelStation(QLatin1Char('G'));
        m_doel = m_g + QStringLiteral("/Doel");
        QVERIFY(QDir().mkpath(m_doel));
        m_boom.Wis();
        m_backup = TBackUpData();
    }
    void cleanup()
    {
        m_boom.Wis();
        m_omg.reset();
    }

    void rondgang_data();
    void rondgang();
    void diepBestand_data();
    void diepBestand();
    void nooitGeopend();
    void legeStation_data();
    void legeStation();
    void overschrijven_data();
    void overschrijven();
    void inDeWeg_data();
    void inDeWeg();
    void schijfVol_data();
    void schijfVol();
    void infoZip();
    void beschadigd_data();
    void beschadigd();
    void ongeldigeNaam();
    void geenToegang_data();
    void geenToegang();
    void stoppen_data();
    void stoppen();
};

void TstRestore::rondgang_data()
{
    QTest::addColumn<bool>("gecomprimeerd");
    QTest::addColumn<QString>("wachtwoord");
    QTest::addColumn<int>("vorm");
    QTest::addColumn<bool>("origineel");
    const char* vormen[] = {"station", "diep", "stations"};
    for (const bool origineel : {true, false}) {
        const char* naar = origineel ? "origineel" : "ander";
        for (int vorm = 0; vorm < 3; ++vorm) {
            QTest::addRow("kopie %s %s", vormen[vorm], naar) << false << QString() << vorm << origineel;
            QTest::addRow("zip %s %s", vormen[vorm], naar) << true << QString() << vorm << origineel;
            QTest::addRow("zip wachtwoord %s %s", vormen[vorm], naar)
                << true << kWachtwoord << vorm << origineel;
        }
    }
}

// Byte-identical files with their times (DOS steps when compressed) and read-only attribute,
// hidden names, names with spaces and accents, empty files and empty folders.
void TstRestore::rondgang()
{
    QFETCH(bool, gecomprimeerd);
    QFETCH(QString, wachtwoord);
    QFETCH(int, vorm);
    QFETCH(bool, origineel);
    maakBronnen();
    backUp(vorm, gecomprimeerd, wachtwoord);

    // What each restored folder must hold, from the sources as they were.
    QList<QPair<QString, QString>> paren; // (expected, restored), natively
    const QString klanten = QStringLiteral("/Data/Klanten");
    if (origineel) {
        // The sources go aside and their drives are empty when the restore starts.
        for (const QString& station : {m_d, m_f}) {
            QVERIFY(QDir().rename(station, station + QStringLiteral(".was")));
            QVERIFY(QDir().mkpath(station));
        }
        if (vorm == 1) {
            paren << qMakePair(m_d + QStringLiteral(".was") + klanten, m_d + klanten);
        } else {
            paren << qMakePair(m_d + QStringLiteral(".was"), m_d);
            paren << qMakePair(m_f + QStringLiteral(".was"), vorm == 2 ? m_f : QString());
        }
    } else if (vorm == 2) {
        paren << qMakePair(m_d, m_doel + QStringLiteral("/D"))
              << qMakePair(m_f, m_doel + QStringLiteral("/F"));
    } else {
        paren << qMakePair(vorm == 1 ? m_d + klanten : m_d, m_doel);
    }

    open();
    for (int i = 0; i < m_boom.Wortel(0)->AantalKinderen(); ++i)
        QVERIFY(m_boom.ZetStaat(m_boom.Wortel(0)->Kind(i), CheckStaat::Aan));
    const RestoreUitslag u =
        ZetTerug(m_backup, m_boom, origineel ? QString() : QStringLiteral("G:\\Doel"), true, wachtwoord);
    QCOMPARE(u.log, QStringList());
    QCOMPARE(u.niveau, 0);

    qint64 bestanden = 0;
    for (const auto& [verwacht, terug] : std::as_const(paren)) {
        if (terug.isEmpty()) {
            // F: was not in this backup: its drive stays empty.
            QCOMPARE(Namen(m_f), QStringList());
            continue;
        }
        const QStringList lijst = Inhoud(verwacht, gecomprimeerd);
        QCOMPARE(Inhoud(terug, gecomprimeerd), lijst);
        for (const QString& regel : lijst)
            bestanden += !regel.endsWith(QLatin1Char('/'));
    }
    if (!origineel && vorm == 2)
        QCOMPARE(Namen(m_doel), (QStringList{QStringLiteral("D"), QStringLiteral("F")}));
    QCOMPARE(u.stand.FTotaal, bestanden);
    QCOMPARE(u.stand.FGedaan, bestanden);
    QCOMPARE(u.stand.FNietGedaan, qint64(0));
    QCOMPARE(u.stand.GGedaan, u.stand.GTotaal);
    QVERIFY(u.stand.Klaar);
    QCOMPARE(u.bezig.value(0), QStringLiteral("Grootte bepalen"));
    QVERIFY(u.bezig.contains((gecomprimeerd ? QStringLiteral("Terugzetten ") : QStringLiteral("Restoren ")) +
                             QStringLiteral("c d é.txt")));
}

void TstRestore::diepBestand_data()
{
    QTest::addColumn<bool>("stations");
    QTest::addColumn<bool>("origineel");
    QTest::newRow("station, ander") << false << false;
    QTest::newRow("station, origineel") << false << true;
    QTest::newRow("stations, ander") << true << false;
    QTest::newRow("stations, origineel") << true << true;
}

// One ticked file deep in a folder: to another location it lands in the chosen folder itself, to
// the original location at its own place; no other folder is made.
void TstRestore::diepBestand()
{
    QFETCH(bool, stations);
    QFETCH(bool, origineel);
    maakBronnen();
    backUp(stations ? 2 : 0, true, QString());
    const QString pad = m_d + QStringLiteral("/Data/Klanten/Sub/c d é.txt");
    const QStringList verwacht = Inhoud(m_d + QStringLiteral("/Data/Klanten/Sub"), true);
    QVERIFY(QDir(m_d).removeRecursively() && QDir().mkpath(m_d));
    open();
    vink({QStringLiteral("D:"), QStringLiteral("Data"), QStringLiteral("Klanten"), QStringLiteral("Sub"),
          QStringLiteral("c d é.txt")});

    const RestoreUitslag u = ZetTerug(m_backup, m_boom, origineel ? QString() : QStringLiteral("G:\\Doel"));
    QCOMPARE(u.niveau, 0);
    QCOMPARE(u.stand.FTotaal, qint64(1));
    QCOMPARE(u.stand.FGedaan, qint64(1));
    if (origineel) {
        QCOMPARE(u.naarPad, QStringLiteral("D:\\Data\\Klanten\\Sub\\"));
        QCOMPARE(Inhoud(m_d, true), (QStringList{QStringLiteral("Data/"), QStringLiteral("Data/Klanten/"),
                                                 QStringLiteral("Data/Klanten/Sub/"),
                                                 QStringLiteral("Data/Klanten/Sub/") +
                                                     verwacht.filter(QStringLiteral("c d é.txt")).value(0)}));
    } else {
        QCOMPARE(Inhoud(m_doel, true), verwacht.filter(QStringLiteral("c d é.txt")));
        QCOMPARE(Namen(m_d), QStringList());
    }
    QVERIFY(QFileInfo::exists(origineel ? pad : m_doel + QStringLiteral("/c d é.txt")));
}

// A ticked folder that was never expanded is restored whole from the store's listing, sub-folders
// and empty folders included; its own folder is not made in the chosen folder.
void TstRestore::nooitGeopend()
{
    maakBronnen();
    backUp(0, false, QString());
    open();
    TCheckKnoop* data = RestoreKnoop(m_boom, m_backup, {QStringLiteral("D:"), QStringLiteral("Data")});
    QVERIFY(data && !data->Geladen());
    QVERIFY(m_boom.ZetStaat(data, CheckStaat::Aan));
    const RestoreUitslag u = ZetTerug(m_backup, m_boom, QStringLiteral("G:\\Doel"));
    QCOMPARE(u.niveau, 0);
    QCOMPARE(Inhoud(m_doel), Inhoud(m_d + QStringLiteral("/Data")));
    QCOMPARE(u.stand.FGedaan, qint64(5));
}

void TstRestore::legeStation_data()
{
    QTest::addColumn<bool>("origineel");
    QTest::newRow("origineel") << true;
    QTest::newRow("ander") << false;
}

// An empty drive of a several-drive backup ticked alone is its own root: nothing is written and
// its target is its own root or the chosen folder.
void TstRestore::legeStation()
{
    QFETCH(bool, origineel);
    Schrijf(m_d + QStringLiteral("/a.txt"), "a");
    TestBoom bron;
    bron.zet(bron.station(QLatin1Char('D')), CheckStaat::Aan);
    bron.zet(bron.station(QLatin1Char('F')), CheckStaat::Aan);
    QCOMPARE(MaakBackUp(bron.wortel(), QString(), true, QStringLiteral("E:\\"), false), 0);
    QVERIFY(QDir(m_e + QStringLiteral("/BackUpData/F")).exists());
    open();
    TCheckKnoop* f = RestoreKnoop(m_boom, m_backup, {QStringLiteral("F:")});
    QVERIFY(f);
    QCOMPARE(f->AantalKinderen(), 0);
    QVERIFY(m_boom.ZetStaat(f, CheckStaat::Aan));
    const RestoreUitslag u = ZetTerug(m_backup, m_boom, origineel ? QString() : QStringLiteral("G:\\Doel"));
    QCOMPARE(u.niveau, 0);
    QCOMPARE(u.log, QStringList());
    QCOMPARE(u.naarPad, origineel ? QStringLiteral("F:\\") : QStringLiteral("G:\\Doel\\"));
    QCOMPARE(Namen(m_doel), QStringList());
    QCOMPARE(Namen(m_g), QStringList{QStringLiteral("Doel")});
}

void TstRestore::overschrijven_data()
{
    QTest::addColumn<bool>("gecomprimeerd");
    QTest::addColumn<bool>("overschrijf");
    QTest::addColumn<QString>("inDeWeg"); // what stands at a.txt: "ro" file, "link" to a file
    for (const bool z : {false, true}) {
        const char* v = z ? "zip" : "kopie";
        QTest::addRow("%s, niet overschrijven", v) << z << false << QStringLiteral("ro");
        QTest::addRow("%s, alleen-lezen vervangen", v) << z << true << QStringLiteral("ro");
        QTest::addRow("%s, link niet overschrijven", v) << z << false << QStringLiteral("link");
        QTest::addRow("%s, link vervangen", v) << z << true << QStringLiteral("link");
    }
}

// Overwrite off: the "mocht" lines and the user's file stays byte for byte. On: a read-only file is
// replaced, a link is replaced as a link and the file it pointed to is untouched.
void TstRestore::overschrijven()
{
    QFETCH(bool, gecomprimeerd);
    QFETCH(bool, overschrijf);
    QFETCH(QString, inDeWeg);
    kleineBackUp(gecomprimeerd);
    const QString a = m_doel + QStringLiteral("/a.txt");
    const QString elders = m_g + QStringLiteral("/elders.txt");
    if (inDeWeg == QStringLiteral("ro")) {
        Schrijf(a, "oud a", kT0.addDays(-3));
        QVERIFY(Platform::ZetAttributen(a, Platform::faReadOnly));
    } else {
        Schrijf(elders, "buiten het doel");
        QVERIFY(QFile::link(elders, a));
    }
    const QStringList voor = Inhoud(m_g);

    const RestoreUitslag u = ZetTerug(m_backup, m_boom, QStringLiteral("G:\\Doel"), overschrijf);
    QCOMPARE(Lees(m_doel + QStringLiteral("/b.txt")), QByteArray("nieuw b"));
    QCOMPARE(u.stand.FTotaal, qint64(2));
    if (!overschrijf) {
        QCOMPARE(u.niveau, 5);
        QCOMPARE(u.log,
                 (QStringList{QStringLiteral("- Het bestand ") + m_backup.Plaats + QStringLiteral("a.txt"),
                              kMocht}));
        QCOMPARE(u.stand.FGedaan, qint64(1));
        QCOMPARE(u.stand.FNietGedaan, qint64(1));
        QCOMPARE(u.stand.GGedaan, u.stand.GTotaal);
        QCOMPARE(Inhoud(m_g).filter(QStringLiteral("b.txt"), Qt::CaseSensitive).size(), 1);
        QStringList zonderB = Inhoud(m_g);
        zonderB.removeIf([](const QString& r) { return r.startsWith(QStringLiteral("Doel/b.txt")); });
        QCOMPARE(zonderB, voor);
        QCOMPARE(QFileInfo(a).isSymLink(), inDeWeg == QStringLiteral("link"));
        return;
    }
    QCOMPARE(u.log, QStringList());
    QCOMPARE(u.niveau, 0);
    QCOMPARE(u.stand.FGedaan, qint64(2));
    QVERIFY(!QFileInfo(a).isSymLink());
    QCOMPARE(Lees(a), QByteArray("nieuw a"));
    QCOMPARE(Namen(m_doel), (QStringList{QStringLiteral("a.txt"), QStringLiteral("b.txt")}));
    if (inDeWeg == QStringLiteral("link"))
        QCOMPARE(Lees(elders), QByteArray("buiten het doel"));
}

void TstRestore::inDeWeg_data()
{
    QTest::addColumn<bool>("gecomprimeerd");
    QTest::newRow("kopie") << false;
    QTest::newRow("zip") << true;
}

// A file where a folder of the backup goes: the folder is reported once and all its stored files
// count as not restored. A folder where a file goes: that file is reported. The rest comes back.
void TstRestore::inDeWeg()
{
    QFETCH(bool, gecomprimeerd);
    maakBronnen();
    backUp(1, gecomprimeerd, QString());
    Schrijf(m_doel + QStringLiteral("/Sub"), "een bestand met de naam van een map");
    QVERIFY(QDir().mkpath(m_doel + QStringLiteral("/a.txt/binnen")));
    open();
    vink({QStringLiteral("D:"), QStringLiteral("Data"), QStringLiteral("Klanten")});

    const RestoreUitslag u = ZetTerug(m_backup, m_boom, QStringLiteral("G:\\Doel"));
    const QString plaats = m_backup.Plaats;
    QCOMPARE(u.niveau, 10);
    QStringList blokken;
    for (qsizetype i = 0; i + 1 < u.log.size(); i += 2)
        blokken << u.log.at(i) + QLatin1Char('\n') + u.log.at(i + 1);
    blokken.sort();
    QCOMPARE(blokken,
             (QStringList{QStringLiteral("- De bestanden uit map ") + plaats +
                              QStringLiteral("Sub\n  konden niet worden teruggezet; er komt op de bestemming "
                                             "(inmiddels) een bestand voor met deze mapnaam."),
                          QStringLiteral("- Het bestand ") + plaats +
                              QStringLiteral("a.txt\n  kon niet worden teruggezet; er komt op de bestemming "
                                             "(inmiddels) een map voor met deze bestandsnaam.")}));
    QCOMPARE(u.log.size(), 4);
    QCOMPARE(u.stand.FTotaal, qint64(5));
    QCOMPARE(u.stand.FNietGedaan, qint64(4)); // a.txt and the three files of Sub
    QCOMPARE(u.stand.FGedaan, qint64(1));
    QCOMPARE(u.stand.GGedaan, u.stand.GTotaal);
    QCOMPARE(Lees(m_doel + QStringLiteral("/.verborgen map/x.txt")), QByteArray("in verborgen map"));
    QVERIFY(QFileInfo(m_doel + QStringLiteral("/a.txt")).isDir());
    QCOMPARE(Lees(m_doel + QStringLiteral("/Sub")), QByteArray("een bestand met de naam van een map"));
}

void TstRestore::schijfVol_data()
{
    QTest::addColumn<bool>("gecomprimeerd");
    QTest::newRow("kopie") << false;
    QTest::newRow("zip") << true;
}

// A target that fills up: the run stops at the first file that does not fit with the six lines
// and level 20; that file is counted neither way; the user's earlier files are intact (the one
// being replaced is back) and no partial file is left.
void TstRestore::schijfVol()
{
    QFETCH(bool, gecomprimeerd);
    const QString vol = m_omg->pad() + QStringLiteral("/vol");
    const KleineSchijf schijf(vol);
    if (!schijf.Gekoppeld())
        QSKIP("tmpfs kan hier niet worden gekoppeld (geen root of geen rechten)");
    m_omg->koppelStation(QLatin1Char('V'), vol);

    // Text that packs well: the archives are far smaller than what they need at the target.
    QRandomGenerator gen(11);
    QMap<QString, QByteArray> nieuw;
    for (int i = 0; i < 8; ++i) {
        QByteArray data;
        while (data.size() < 300 * 1024)
            data += "regel " + QByteArray::number(gen.bounded(1000)) + '\n';
        const QString naam = QStringLiteral("f%1.bin").arg(i);
        Schrijf(m_d + QStringLiteral("/Map/") + naam, data);
        nieuw.insert(naam, data);
    }
    TestBoom bron;
    TCheckKnoop* map = bron.dicht(bron.station(QLatin1Char('D')), QStringLiteral("Map"));
    bron.zet(map, CheckStaat::Aan);
    QCOMPARE(MaakBackUp(map, QStringLiteral("D:\\Map\\"), false, QStringLiteral("E:\\"), gecomprimeerd), 0);
    // Every file is already at the target in an older, small version, and the user has one more.
    QMap<QString, QByteArray> oud;
    for (auto it = nieuw.cbegin(); it != nieuw.cend(); ++it) {
        oud.insert(it.key(), "oude versie van " + it.key().toUtf8());
        Schrijf(vol + QLatin1Char('/') + it.key(), oud.value(it.key()));
    }
    Schrijf(vol + QStringLiteral("/eigen.txt"), "van de gebruiker");
    open();
    vink({QStringLiteral("D:"), QStringLiteral("Map")});

    const RestoreUitslag u = ZetTerug(m_backup, m_boom, QStringLiteral("V:\\"));
    QCOMPARE(u.niveau, 20);
    QCOMPARE(u.log,
             (QStringList{QStringLiteral("Er is niet voldoende ruimte op de plaats om de back-up terug te "
                                         "zetten beschikbaar."),
                          QStringLiteral("Terugzetten back-up afgebroken."), QString(),
                          QStringLiteral("WAARSCHUWING"), QStringLiteral("============"),
                          QStringLiteral("Niet alle bestanden zijn teruggezet!")}));
    QCOMPARE(u.stand.FTotaal, qint64(8));
    QCOMPARE(u.stand.FNietGedaan, qint64(0));
    QVERIFY2(u.stand.FGedaan > 0 && u.stand.FGedaan < 8, qPrintable(QString::number(u.stand.FGedaan)));

    QStringList namen = nieuw.keys();
    namen << QStringLiteral("eigen.txt");
    namen.sort();
    QCOMPARE(Namen(vol), namen);
    qint64 vervangen = 0;
    for (auto it = nieuw.cbegin(); it != nieuw.cend(); ++it) {
        const QByteArray nu = Lees(vol + QLatin1Char('/') + it.key());
        QVERIFY2(nu == it.value() || nu == oud.value(it.key()), qPrintable(it.key()));
        vervangen += nu == it.value();
    }
    QCOMPARE(vervangen, u.stand.FGedaan);
    QCOMPARE(Lees(vol + QStringLiteral("/eigen.txt")), QByteArray("van de gebruiker"));
}

// Stored files written by Info-ZIP (one entry per archive, with a password) restore with their
// data and their time in DOS steps.
void TstRestore::infoZip()
{
    const QString store = m_e + QStringLiteral("/BackUpData");
    const QString werk = m_omg->pad() + QStringLiteral("/werk");
    Schrijf(werk + QStringLiteral("/rapport.txt"), QByteArray(20000, 'r'), kT0.addSecs(7));
    Schrijf(werk + QStringLiteral("/leeg"), QByteArray());
    Schrijf(werk + QStringLiteral("/Sub/foto é.png"), QByteArray(1000, 'p'), kT0.addSecs(-1));
    for (const QString& rel :
         {QStringLiteral("rapport.txt"), QStringLiteral("leeg"), QStringLiteral("Sub/foto é.png")}) {
        const QString doel = store + QLatin1Char('/') + rel;
        QDir().mkpath(QFileInfo(doel).absolutePath());
        int code = -1;
        Draai(QStringLiteral("zip"),
              {QStringLiteral("-q"), QStringLiteral("-j"), QStringLiteral("-P"), kWachtwoord,
               doel + QStringLiteral(".zip"), werk + QLatin1Char('/') + rel},
              &code);
        if (code != 0)
            QSKIP("Info-ZIP zip ontbreekt");
        QVERIFY(QFile::rename(doel + QStringLiteral(".zip"), doel));
    }
    TIndexGegevens gegevens;
    gegevens.StartTijd = kT0;
    gegevens.Gecomprimeerd = true;
    gegevens.Beveilig = true;
    gegevens.Wachtwoord = kWachtwoord;
    gegevens.RootPad = QStringLiteral("D:\\Werk\\");
    QString reden;
    QVERIFY2(SchrijfBackUpInfo(m_e + QLatin1Char('/') + kBackUpInfoBestand, gegevens, reden),
             qPrintable(reden));

    open();
    vink({QStringLiteral("D:"), QStringLiteral("Werk")});
    const RestoreUitslag u = ZetTerug(m_backup, m_boom, QStringLiteral("G:\\Doel"), true, kWachtwoord);
    QCOMPARE(u.log, QStringList());
    QCOMPARE(u.stand.FGedaan, qint64(3));
    // Info-ZIP rounds an odd second up, our DOS times round down: one 2-second step either way.
    const QStringList terug = Inhoud(m_doel);
    const QStringList bron = Inhoud(werk);
    QCOMPARE(terug.size(), bron.size());
    for (qsizetype i = 0; i < bron.size(); ++i) {
        const QStringList t = terug.at(i).split(QLatin1Char('|'));
        const QStringList b = bron.at(i).split(QLatin1Char('|'));
        QCOMPARE(t.mid(0, 2), b.mid(0, 2));
        if (b.size() > 2) {
            const auto tijd = [](const QString& s) {
                return QDateTime::fromString(s, QStringLiteral("yyyy-MM-dd HH:mm:ss.zzz"));
            };
            QVERIFY2(qAbs(tijd(t.at(2)).secsTo(tijd(b.at(2)))) <= 1,
                     qPrintable(terug.at(i) + QLatin1Char(' ') + bron.at(i)));
        }
    }
}

void TstRestore::beschadigd_data()
{
    QTest::addColumn<QString>("geval");
    QTest::addColumn<bool>("gelukt");
    QTest::newRow("afgekapt") << QStringLiteral("afgekapt") << false;
    QTest::newRow("geen zip") << QStringLiteral("tekst") << false;
    QTest::newRow("leeg archief") << QStringLiteral("leeg") << false;
    QTest::newRow("twee items") << QStringLiteral("twee") << false;
    QTest::newRow("map als item") << QStringLiteral("map") << false;
    QTest::newRow("item ../x") << QStringLiteral("../x") << true;
    QTest::newRow("item /etc/x") << QStringLiteral("/etc/x") << true;
}

// A stored archive that is damaged is an ordinary failure of that file (level 5, the error code
// lines) and the run goes on; an entry with a path of its own is written under the stored file's
// name. Nothing is written outside the target.
void TstRestore::beschadigd()
{
    QFETCH(QString, geval);
    QFETCH(bool, gelukt);
    kleineBackUp(true);
    // As in a store without a run list (the Windows program's): what the archive itself holds
    // decides, not the content the list vouches for.
    QVERIFY(QFile::remove(m_e + QStringLiteral("/BackUpData.KVQLijst")));
    const QString archief = m_e + QStringLiteral("/BackUpData/a.txt");
    const QByteArray goed = Lees(archief);
    const QString python = QStringLiteral("import sys, zipfile\n"
                                          "z = zipfile.ZipFile(sys.argv[1], 'w')\n"
                                          "for n in sys.argv[2:]:\n"
                                          "    z.writestr(n, b'binnen ' + n.encode())\n"
                                          "z.close()\n");
    auto schrijfZip = [&](const QStringList& namen) {
        int code = -1;
        Draai(Python(), QStringList{QStringLiteral("-c"), python, archief} + namen, &code);
        QCOMPARE(code, 0);
    };
    if (geval == QStringLiteral("afgekapt"))
        Schrijf(archief, goed.left(goed.size() / 2));
    else if (geval == QStringLiteral("tekst"))
        Schrijf(archief, "dit is geen archief");
    else if (geval == QStringLiteral("leeg"))
        schrijfZip({});
    else if (geval == QStringLiteral("twee"))
        schrijfZip({QStringLiteral("a.txt"), QStringLiteral("b.txt")});
    else if (geval == QStringLiteral("map"))
        schrijfZip({QStringLiteral("a.txt/")});
    else
        schrijfZip({geval});
    const QStringList ouderVoor = Namen(m_g);
    const QStringList buiten{QStringLiteral("/tmp/x"), QStringLiteral("/etc/x"),
                             m_omg->pad() + QStringLiteral("/x"), m_e + QStringLiteral("/x"),
                             m_g + QStringLiteral("/x")};
    for (const QString& pad : buiten)
        QVERIFY2(!QFileInfo::exists(pad), qPrintable(pad));

    const RestoreUitslag u = ZetTerug(m_backup, m_boom, QStringLiteral("G:\\Doel"));
    QCOMPARE(Lees(m_doel + QStringLiteral("/b.txt")), QByteArray("nieuw b"));
    QCOMPARE(Namen(m_g), ouderVoor);
    for (const QString& pad : buiten)
        QVERIFY2(!QFileInfo::exists(pad), qPrintable(pad));
    QCOMPARE(Namen(QStringLiteral("/tmp")).filter(QStringLiteral(".kvq~")), QStringList());
    QCOMPARE(Namen(m_e + QStringLiteral("/BackUpData")),
             (QStringList{QStringLiteral("a.txt"), QStringLiteral("b.txt")}));
    if (gelukt) {
        QCOMPARE(u.niveau, 0);
        QCOMPARE(Namen(m_doel), (QStringList{QStringLiteral("a.txt"), QStringLiteral("b.txt")}));
        QCOMPARE(Lees(m_doel + QStringLiteral("/a.txt")), QByteArray("binnen ") + geval.toUtf8());
        return;
    }
    QCOMPARE(u.niveau, 5);
    QCOMPARE(u.log.size(), 2);
    QCOMPARE(u.log.at(0), QStringLiteral("- Het bestand ") + m_backup.Plaats + QStringLiteral("a.txt"));
    QVERIFY2(u.log.at(1).startsWith(QStringLiteral("  kon niet worden teruggezet; foutcode: ")) &&
                 u.log.at(1).endsWith(QLatin1Char('.')),
             qPrintable(u.log.at(1)));
    QCOMPARE(u.stand.FNietGedaan, qint64(1));
    QCOMPARE(u.stand.FGedaan, qint64(1));
    QCOMPARE(Namen(m_doel), QStringList{QStringLiteral("b.txt")});
}

// A name the store's paths cannot carry (a backslash) is left out of the tree and reported by
// the open, and reported by a walk that meets it in a listing.
void TstRestore::ongeldigeNaam()
{
    kleineBackUp(false);
    Schrijf(m_e + QStringLiteral("/BackUpData/schuine\\streep.txt"), "x");
    m_boom.Wis();
    QString melding;
    QCOMPARE(RestoreOpen::OpenLokaal(QStringLiteral("E:\\"), m_backup, m_boom, melding),
             RestoreOpen::Uitkomst::Geopend);
    QStringList weg;
    TCheckKnoop* d = RestoreKnoop(m_boom, m_backup, {QStringLiteral("D:")});
    QVERIFY(RestoreBoom::LaadKnoop(m_boom, d->Kind(0), m_backup, &weg));
    QCOMPARE(weg, QStringList{m_backup.Plaats + QStringLiteral("schuine\\streep.txt")});
    QVERIFY(RestoreBoom::WeggelatenMelding(weg).contains(QStringLiteral("schuine\\streep.txt")));
    QCOMPARE(d->Kind(0)->AantalKinderen(), 2);

    m_boom.Wis();
    open();
    vink({QStringLiteral("D:"), QStringLiteral("Map")});
    const RestoreUitslag u = ZetTerug(m_backup, m_boom, QStringLiteral("G:\\Doel"));
    QCOMPARE(u.niveau, 5);
    QCOMPARE(u.log, (QStringList{QStringLiteral("- Het bestand ") + m_backup.Plaats +
                                     QStringLiteral("schuine\\streep.txt"),
                                 QStringLiteral("  kon niet worden teruggezet.")}));
    QCOMPARE(u.stand.FTotaal, qint64(3));
    QCOMPARE(u.stand.FNietGedaan, qint64(1));
    QCOMPARE(Namen(m_doel), (QStringList{QStringLiteral("a.txt"), QStringLiteral("b.txt")}));
}

// A target that refuses new files: each file's report line says why, in the program's words.
// What refuses: for root only the immutable flag, for a user a folder without write permission.
void TstRestore::geenToegang_data()
{
    QTest::addColumn<bool>("gecomprimeerd");
    QTest::newRow("kopie") << false;
    QTest::newRow("gecomprimeerd") << true;
}

void TstRestore::geenToegang()
{
    QFETCH(bool, gecomprimeerd);
    kleineBackUp(gecomprimeerd);
    const bool alsRoot = ::geteuid() == 0;
    int code = 0;
    if (alsRoot) {
        Draai(QStringLiteral("chattr"), {QStringLiteral("+i"), m_doel}, &code);
        QVERIFY2(code == 0,
                 "chattr +i werkt niet (e2fsprogs ontbreekt, of het bestandssysteem kent de vlag niet)");
    } else {
        QVERIFY(QFile::setPermissions(m_doel, QFileDevice::ReadOwner | QFileDevice::ExeOwner));
    }
    const auto terug = qScopeGuard([&] {
        if (alsRoot)
            Draai(QStringLiteral("chattr"), {QStringLiteral("-i"), m_doel});
        else
            QFile::setPermissions(m_doel,
                                  QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    });

    const RestoreUitslag u = ZetTerug(m_backup, m_boom, QStringLiteral("G:\\Doel"));
    QCOMPARE(u.niveau, 5);
    QCOMPARE(u.log.size(), 4);
    for (const QString& naam : {QStringLiteral("a.txt"), QStringLiteral("b.txt")}) {
        const qsizetype i = u.log.indexOf(QStringLiteral("- Het bestand ") + m_backup.Plaats + naam);
        QVERIFY2(i >= 0 && i + 1 < u.log.size(), qPrintable(u.log.join(QLatin1Char('\n'))));
        const QString regel = u.log.at(i + 1);
        QVERIFY2(regel.startsWith(QStringLiteral("  kon niet worden teruggezet; foutcode: ")) &&
                     regel.endsWith(Platform::FoutTekst(EACCES) + QLatin1Char('.')),
                 qPrintable(regel));
    }
    QCOMPARE(u.stand.FNietGedaan, qint64(2));
    QCOMPARE(Namen(m_doel), QStringList());
}

void TstRestore::stoppen_data()
{
    QTest::addColumn<bool>("gecomprimeerd");
    QTest::newRow("kopie") << false;
    QTest::newRow("gecomprimeerd") << true;
}

namespace {

// Stops the run once it has written part of the large file, on the engine's thread.
class StopHalverwege : public TRestoreWaarnemer
{
public:
    TRestoreThread* draad = nullptr;
    void ToonVoortgang(const TRestoreWerk& werk) override
    {
        const TRestoreStand stand = werk.Stand();
        if (stand.Bezig.endsWith(QStringLiteral("groot.dat")) && stand.GBinnen > 0)
            draad->Werk().Stop();
    }
};

} // namespace

// Stopped in the middle of a large file: the user's file there stays byte for byte, nothing
// half-written is left, the run says so at level 20; the next run restores it.
void TstRestore::stoppen()
{
    QFETCH(bool, gecomprimeerd);
    QByteArray groot(40 << 20, Qt::Uninitialized);
    for (qsizetype i = 0; i < groot.size(); ++i)
        groot[i] = "Regel van een verslag\n"[i % 22];
    Schrijf(m_d + QStringLiteral("/Map/a.txt"), "nieuw a");
    Schrijf(m_d + QStringLiteral("/Map/groot.dat"), groot);
    TestBoom bron;
    TCheckKnoop* map = bron.dicht(bron.station(QLatin1Char('D')), QStringLiteral("Map"));
    bron.zet(map, CheckStaat::Aan);
    QCOMPARE(MaakBackUp(map, QStringLiteral("D:\\Map\\"), false, QStringLiteral("E:\\"), gecomprimeerd), 0);
    open();
    vink({QStringLiteral("D:"), QStringLiteral("Map")});
    Schrijf(m_doel + QStringLiteral("/groot.dat"), "het werk van vandaag");
    const QString a = m_doel + QStringLiteral("/a.txt");

    TRestoreThreadData data;
    data.Origineel = false;
    data.PlaatsRestore = RestoreOpen::NormaliseerMap(QStringLiteral("G:\\Doel"));
    data.NaarPad = data.PlaatsRestore;
    data.Overschrijf = true;
    data.StartTijd = QDateTime::currentDateTime();
    StopHalverwege stopper;
    {
        TRestoreThread draad(data, m_backup, m_boom, &stopper);
        stopper.draad = &draad;
        draad.start();
        draad.wait();
    }
    QCOMPARE(data.FoutNiveau, 20);
    QCOMPARE(data.LogEntries.last(), QStringLiteral("Terugzetten afgebroken door de gebruiker."));
    QCOMPARE(Lees(m_doel + QStringLiteral("/groot.dat")), QByteArray("het werk van vandaag"));
    // a.txt came before or not at all, whole either way.
    QStringList namen = Namen(m_doel);
    namen.removeAll(QStringLiteral("a.txt"));
    QCOMPARE(namen, QStringList{QStringLiteral("groot.dat")});
    if (QFile::exists(a))
        QCOMPARE(Lees(a), QByteArray("nieuw a"));

    const RestoreUitslag u = ZetTerug(m_backup, m_boom, QStringLiteral("G:\\Doel"));
    QCOMPARE(u.niveau, 0);
    QVERIFY(Lees(m_doel + QStringLiteral("/groot.dat")) == groot);
    QCOMPARE(Lees(a), QByteArray("nieuw a"));
}

QTEST_GUILESS_MAIN(TstRestore)
#include "tst_restore.moc"
