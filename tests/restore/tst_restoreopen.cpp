/*
 * Checks how a local backup is opened for a restore, from the typed location to a tree whose
 * folders are loaded on demand. Each test gets a fresh TestOmgeving with drives D and E coupled,
 * writes a run index and store files natively below m_e, and then opens the same place as E:\.
 * RestoreOpen::OpenLokaal fills a TBackUpData record and a TCheckBoom together.
 * RestoreBoom::LaadKnoop and RelatiefPad take that record along with a node, so the open has to
 * come first and the two have to belong to the same backup.
 */
#include "RestoreHulp.h"

#include "platform/Stations.h"
#include "platform/zip/TZipComponent.h"
#include "sets/TCheckBoom.h"
#include "store/WachtwoordVerificatie.h"

#include <QtTest>

namespace {

// The captions of a node's children, a placeholder as "*".
QStringList Kinderen(const TCheckKnoop* knoop)
{
    // Comparing the whole list checks number, order and captions in one go, and the "*" shows
    // whether a node still waits to be loaded.
    QStringList teksten;
    for (int i = 0; i < knoop->AantalKinderen(); ++i)
        teksten << (knoop->Kind(i)->soort() == TCheckKnoop::Plaatshouder ? QStringLiteral("*")
                                                                         : knoop->Kind(i)->Tekst());
    return teksten;
}

// A run index with the given text as its entry, as a backup writes it.
void MaakIndex(const QString& archief, const QByteArray& tekst)
{
    TZipComponent zip;
    // A failing QVERIFY returns from this helper only: the calling test is marked as failed but
    // goes on, so later failures may follow from this one.
    QVERIFY(zip.AddStreamToFile(archief, kIndexItem, tekst, IndexArchiefWachtwoord()));
}

} // namespace

// Opening a local backup: where it is, its run index, and the tree built from its store.
class TstRestoreOpen : public QObject
{
    Q_OBJECT

private slots:
    // QtTest runs init() and cleanup() around every test function, and for a data-driven one
    // around every row, so no row sees files of another.
    void init();
    void cleanup();
    // QtTest pairs a test with its table by name: the _data slot must carry the test's name, or
    // the test runs without rows.
    void zonderStoreMap_data();
    void zonderStoreMap();
    void mislukt_data();
    void mislukt();
    void enkeleRoot();
    void meerdereSchijven();
    void laden();

private:
    std::unique_ptr<TestOmgeving> m_omg;
    // Native folders behind the drive letters. What a test writes below m_e + "/Doel" is what the
    // code under test finds at E:\Doel.
    QString m_d, m_e;
};

void TstRestoreOpen::init()
{
    m_omg = std::make_unique<TestOmgeving>();
    m_d = m_omg->koppelStation(QLatin1Char('D'));
    m_e = m_omg->koppelStation(QLatin1Char('E'));
}

void TstRestoreOpen::cleanup()
{
    // Released here and not left to the next init(): the assignment there builds the new
    // environment before it destroys the old one, so two would exist at the same time.
    m_omg.reset();
}

void TstRestoreOpen::zonderStoreMap_data()
{
    QTest::addColumn<QString>("tekst");
    QTest::addColumn<QString>("verwacht");
    QTest::newRow("store-map") << QStringLiteral("E:\\Doel\\BackUpData") << QStringLiteral("E:\\Doel");
    QTest::newRow("met backslash") << QStringLiteral("E:\\Doel\\BackUpData\\")
                                   << QStringLiteral("E:\\Doel\\");
    QTest::newRow("andere hoofdletters")
        << QStringLiteral("E:\\Doel\\backupDATA") << QStringLiteral("E:\\Doel");
    // The separator goes together with the folder name, so a store in the root of a drive leaves
    // the bare "E:".
    QTest::newRow("station") << QStringLiteral("E:\\BackUpData") << QStringLiteral("E:");
    // Nothing stands before the store folder here, so there is no location to fall back on and the
    // text stays as it is.
    QTest::newRow("te kort") << QStringLiteral("\\BackUpData") << QStringLiteral("\\BackUpData");
    // The name has to match a whole path part. A text that merely ends in BackUpData is somebody's
    // own folder and must stay untouched.
    QTest::newRow("langere naam") << QStringLiteral("E:\\MijnBackUpData")
                                  << QStringLiteral("E:\\MijnBackUpData");
    QTest::newRow("andere map") << QStringLiteral("E:\\Doel") << QStringLiteral("E:\\Doel");
    QTest::newRow("leeg") << QString() << QString();
}

void TstRestoreOpen::zonderStoreMap()
{
    QFETCH(QString, tekst);
    QFETCH(QString, verwacht);
    QCOMPARE(RestoreOpen::ZonderStoreMap(tekst), verwacht);
}

void TstRestoreOpen::mislukt_data()
{
    QTest::addColumn<QString>("tekst");    // the location typed
    QTest::addColumn<QByteArray>("index"); // the entry "Data"; "-" for no index, "x" for no archive
    // The outcome travels as an int, so the enum class needs no metatype of its own; mislukt()
    // casts the result of OpenLokaal the same way before comparing.
    QTest::addColumn<int>("uitkomst");
    QTest::addColumn<QString>("melding");
    const int leeg = static_cast<int>(RestoreOpen::Uitkomst::Leeg);
    const int geen = static_cast<int>(RestoreOpen::Uitkomst::GeenBackUp);
    const int onleesbaar = static_cast<int>(RestoreOpen::Uitkomst::Onleesbaar);
    const QString geenBackUp = QStringLiteral(
        "Op de door u gekozen plaats is geen (met dit programma gemaakte) back-up aangetroffen.");
    const QString fout = QStringLiteral("Fout bij het inlezen van het configuratiebestand van deze back-up.");
    const QString kapot =
        QStringLiteral("Het configuratiebestand van de back-up is beschadigd en kan niet worden ingelezen.");
    const QString e = QStringLiteral("E:\\");
    // An empty location is an outcome of its own without a message, unlike a location where no
    // backup is found.
    QTest::newRow("geen plaats") << QString() << QByteArray("-") << leeg << QString();
    QTest::newRow("geen index") << e << QByteArray("-") << geen << geenBackUp;
    QTest::newRow("map bestaat niet")
        << QStringLiteral("E:\\Nergens") << QByteArray("-") << geen << geenBackUp;
    // A file that is no archive and an archive with wrong content both count as Onleesbaar, but
    // each has its own message. Only the text tells them apart.
    QTest::newRow("geen archief") << e << QByteArray("x") << onleesbaar << fout;
    // The entry must have exactly five lines. This row has four; the next one has five good lines
    // and an empty sixth, and that is refused as well.
    QTest::newRow("vier regels") << e << QByteArray("d\r\n1\r\nN\r\nN\r\n") << onleesbaar << kapot;
    QTest::newRow("zes regels") << e << QByteArray("d\r\n1\r\nN\r\nN\r\nD:\\\r\n\r\n") << onleesbaar << kapot;
    // From here on the number of lines is right and only the fifth, the root path, is wrong. It
    // has to end in a backslash, which D:\Data does not.
    QTest::newRow("regel 5 zonder backslash")
        << e << QByteArray("d\r\n1\r\nN\r\nN\r\nD:\\Data\r\n") << onleesbaar << kapot;
    // A ".." part would lead out of the folder that the path names, so it is refused even though
    // the line starts with a drive and ends in a backslash.
    QTest::newRow("regel 5 klimt") << e << QByteArray("d\r\n1\r\nN\r\nN\r\nD:\\..\\\r\n") << onleesbaar
                                   << kapot;
    QTest::newRow("regel 5 slash") << e << QByteArray("d\r\n1\r\nN\r\nN\r\nD:\\a/b\\\r\n") << onleesbaar
                                   << kapot;
    // A colon may stand only after the drive letter; a second one further on makes the path
    // invalid.
    QTest::newRow("regel 5 dubbele punt")
        << e << QByteArray("d\r\n1\r\nN\r\nN\r\nD:\\a:\\\r\n") << onleesbaar << kapot;
    QTest::newRow("regel 5 geen station")
        << e << QByteArray("d\r\n1\r\nN\r\nN\r\nData\\\r\n") << onleesbaar << kapot;
    // An empty root is an error in this index, whereas the several-drives index of
    // meerdereSchijven() is written without a RootPad and opens with an empty Origineel.
    QTest::newRow("regel 5 leeg") << e << QByteArray("d\r\n1\r\nN\r\nN\r\n\r\n") << onleesbaar << kapot;
}

// A failed open says why, clears the tree and keeps the record of the backup opened before.
void TstRestoreOpen::mislukt()
{
    QFETCH(QString, tekst);
    QFETCH(QByteArray, index);
    QFETCH(int, uitkomst);
    QFETCH(QString, melding);
    const QString archief = m_e + QLatin1Char('/') + kBackUpInfoBestand;
    // "x" puts plain text where the archive should be, "-" leaves the file out, and any other
    // value becomes the entry of a real archive.
    if (index == "x")
        Schrijf(archief, "geen archief");
    else if (index != "-")
        MaakIndex(archief, index);

    // The record and the tree start out filled, as after an earlier successful open. With empty
    // ones the checks below could not tell "kept" from "never set", nor "cleared" from "never
    // filled".
    TBackUpData data;
    data.BackupDatum = QStringLiteral("vorige");
    data.Plaats = QStringLiteral("X:\\vorige\\BackUpData\\");
    TCheckBoom boom;
    boom.Voeg(nullptr, TCheckKnoop::Wortel, QStringLiteral("oud"));
    QString m;
    QCOMPARE(static_cast<int>(RestoreOpen::OpenLokaal(tekst, data, boom, m)), uitkomst);
    QCOMPARE(m, melding);
    QCOMPARE(boom.AantalWortels(), 0);
    QCOMPARE(data.BackupDatum, QStringLiteral("vorige"));
    QCOMPARE(data.Plaats, QStringLiteral("X:\\vorige\\BackUpData\\"));
}

// A single root: the drive, one chain node per folder of the root and a placeholder below the
// last; a drive not on this computer says so. The record is filled from the run index.
void TstRestoreOpen::enkeleRoot()
{
    TIndexGegevens gegevens;
    gegevens.StartTijd = QDateTime(QDate(2012, 4, 10), QTime(14, 5));
    gegevens.TotGrootte = 1234;
    gegevens.Gecomprimeerd = true;
    gegevens.Beveilig = true;
    gegevens.Wachtwoord = QStringLiteral("Geheim");
    QVERIFY(QDir().mkpath(m_e + QStringLiteral("/Doel")));
    // D is coupled in init() and Q is not, so the two rounds cover a known and an unknown source
    // drive. The second round writes its index to the same path, while the record and the tree are
    // new in each round.
    for (const QString& root : {QStringLiteral("D:\\Data\\Klanten\\"), QStringLiteral("Q:\\")}) {
        gegevens.RootPad = root;
        QString reden;
        QVERIFY(SchrijfBackUpInfo(m_e + QStringLiteral("/Doel/") + kBackUpInfoBestand, gegevens, reden));
        TBackUpData data;
        TCheckBoom boom;
        QString melding;
        QCOMPARE(RestoreOpen::OpenLokaal(QStringLiteral("E:\\Doel"), data, boom, melding),
                 RestoreOpen::Uitkomst::Geopend);
        QCOMPARE(data.BackupDatum, QStringLiteral("dinsdag 10 april 2012 14:05"));
        QCOMPARE(data.BackupGrootte, qint64(1234));
        QVERIFY(data.Gecomprimeerd && data.HeeftWachtwoord && !data.MultiDisk);
        // The password in the record is tested with WachtwoordPast and not compared as text, so
        // this check does not depend on the form in which the record keeps it.
        QVERIFY(WachtwoordPast(data.Wachtwoord, QStringLiteral("Geheim")));
        QCOMPARE(data.Origineel, root);
        // The location was typed without the store folder; the record holds the store folder
        // itself, closed with a backslash.
        QCOMPARE(data.Plaats, QStringLiteral("E:\\Doel\\BackUpData\\"));
        const TCheckKnoop* wortel = boom.Wortel(0);
        QCOMPARE(wortel->Tekst(), QStringLiteral("Deze computer"));
        QCOMPARE(wortel->AantalKinderen(), 1);
        const TCheckKnoop* station = wortel->Kind(0);
        if (root.startsWith(QLatin1Char('Q'))) {
            QCOMPARE(station->Tekst(), QStringLiteral("Onbekend station (Q:)"));
            QVERIFY(data.SourceOnbekend);
            QCOMPARE(data.RootDiepte, 2);
            QCOMPARE(Kinderen(station), QStringList{QStringLiteral("*")});
            continue;
        }
        QCOMPARE(station->Tekst(), Platform::StationWeergaveNaam(QLatin1Char('D')));
        QVERIFY(!data.SourceOnbekend);
        QCOMPARE(data.RootDiepte, 4);
        QCOMPARE(Kinderen(station), QStringList{QStringLiteral("Data")});
        QCOMPARE(Kinderen(station->Kind(0)), QStringList{QStringLiteral("Klanten")});
        QCOMPARE(Kinderen(station->Kind(0)->Kind(0)), QStringList{QStringLiteral("*")});
        // The store holds the content of the root folder directly, so the node of the root itself
        // stands for the store folder and has an empty relative path.
        QCOMPARE(RestoreBoom::RelatiefPad(station->Kind(0)->Kind(0), data), QString());

        // The same folder given natively, as a folder chooser may give it, is the same store.
        TBackUpData natief;
        // The same tree is used for a second open, which has to replace the nodes of the first.
        QCOMPARE(RestoreOpen::OpenLokaal(m_e + QStringLiteral("/Doel/"), natief, boom, melding),
                 RestoreOpen::Uitkomst::Geopend);
        QCOMPARE(natief.Plaats, data.Plaats);
    }
}

// Several drives: a drive node per one-letter folder of the store, in the listing's order; other
// folders and files are no drives; an empty drive folder cannot be expanded.
void TstRestoreOpen::meerdereSchijven()
{
    TIndexGegevens gegevens;
    gegevens.StartTijd = QDateTime::currentDateTime();
    gegevens.MeerdereSchijven = true;
    QString reden;
    QVERIFY(SchrijfBackUpInfo(m_e + QLatin1Char('/') + kBackUpInfoBestand, gegevens, reden));
    const QString store = m_e + QStringLiteral("/BackUpData");
    Schrijf(store + QStringLiteral("/D/a.txt"), "a");
    Schrijf(store + QStringLiteral("/Y/b.txt"), "b");
    // Z stays empty: it must still appear as a drive, but without a placeholder.
    QVERIFY(QDir().mkpath(store + QStringLiteral("/Z")));
    // CD is too long and 1 is not a letter. Both hold a folder, so it is their name and not a lack
    // of content that keeps them out of the tree.
    QVERIFY(QDir().mkpath(store + QStringLiteral("/CD/x")));
    QVERIFY(QDir().mkpath(store + QStringLiteral("/1/x")));
    // G has the name of a drive, but it is a file and therefore must not become a node.
    Schrijf(store + QStringLiteral("/G"), "een bestand");

    TBackUpData data;
    TCheckBoom boom;
    QString melding;
    QCOMPARE(RestoreOpen::OpenLokaal(QStringLiteral("E:\\"), data, boom, melding),
             RestoreOpen::Uitkomst::Geopend);
    QVERIFY(data.MultiDisk);
    QCOMPARE(data.Origineel, QString());
    // No single root lies below the computer node here, so the depth stops at 1 and the drives
    // come from the store's own folders.
    QCOMPARE(data.RootDiepte, 1);
    // D is on this computer, but Y and Z are not, and the flag is set all the same.
    QVERIFY(data.SourceOnbekend);
    QStringList stations = Kinderen(boom.Wortel(0));
    // The order of the listing depends on the file system, so the captions are sorted before they
    // are compared.
    stations.sort();
    // The expected list has to be in sorted order too, which means that the display name of D must
    // sort after "Onbekend station (Z:)".
    QCOMPARE(stations,
             (QStringList{QStringLiteral("Onbekend station (Y:)"), QStringLiteral("Onbekend station (Z:)"),
                          Platform::StationWeergaveNaam(QLatin1Char('D'))}));
    for (int i = 0; i < boom.Wortel(0)->AantalKinderen(); ++i) {
        const TCheckKnoop* station = boom.Wortel(0)->Kind(i);
        const bool leeg = station->Tekst().endsWith(QStringLiteral("(Z:)"));
        QCOMPARE(Kinderen(station), leeg ? QStringList() : QStringList{QStringLiteral("*")});
        // Takes the drive letter from the end of the caption: "Onbekend station (Y:)" gives "Y:)"
        // and then "Y". This works only while captions end in the drive between brackets.
        const QString letter = station->Tekst().right(3).left(1);
        // With several drives each one has its own folder in the store, so the relative path
        // starts with that folder, for example Y\.
        QCOMPARE(RestoreBoom::RelatiefPad(station, data), letter + QLatin1Char('\\'));
    }
}

// Expanding loads the store folder: folders first, then files, each sorted without regard to case;
// a sub-folder gets a placeholder only when it holds something; a checked node's content comes in
// checked; a loaded node is not loaded again.
void TstRestoreOpen::laden()
{
    TIndexGegevens gegevens;
    gegevens.StartTijd = QDateTime::currentDateTime();
    gegevens.RootPad = QStringLiteral("D:\\");
    QString reden;
    QVERIFY(SchrijfBackUpInfo(m_e + QLatin1Char('/') + kBackUpInfoBestand, gegevens, reden));
    const QString store = m_e + QStringLiteral("/BackUpData");
    Schrijf(store + QStringLiteral("/b.txt"), "b");
    Schrijf(store + QStringLiteral("/A.txt"), "a");
    // On Unix a leading dot makes a file hidden, and Qt leaves hidden files out of a listing
    // unless asked for them. The restore must offer them too.
    Schrijf(store + QStringLiteral("/.c"), "c");
    Schrijf(store + QStringLiteral("/zeta/diep/x.txt"), "x");
    // Alfa has no content and zeta has, which gives one folder without and one with a placeholder.
    QVERIFY(QDir().mkpath(store + QStringLiteral("/Alfa")));

    TBackUpData data;
    TCheckBoom boom;
    QString melding;
    QCOMPARE(RestoreOpen::OpenLokaal(QStringLiteral("E:\\"), data, boom, melding),
             RestoreOpen::Uitkomst::Geopend);
    TCheckKnoop* d = boom.Wortel(0)->Kind(0);
    // The drive is checked while it holds just its placeholder, so the marks found on the children
    // below must have been passed on by the loading.
    QVERIFY(boom.ZetStaat(d, CheckStaat::Aan));
    QVERIFY(RestoreBoom::LaadKnoop(boom, d, data));
    QCOMPARE(Kinderen(d), (QStringList{QStringLiteral("Alfa"), QStringLiteral("zeta"), QStringLiteral(".c"),
                                       QStringLiteral("A.txt"), QStringLiteral("b.txt")}));
    QCOMPARE(Kinderen(d->Kind(0)), QStringList());
    QCOMPARE(Kinderen(d->Kind(1)), QStringList{QStringLiteral("*")});
    for (int i = 0; i < d->AantalKinderen(); ++i)
        QCOMPARE(d->Kind(i)->Staat(), CheckStaat::Aan);
    // False means that nothing was loaded. That goes for a node already filled and also for the
    // computer node, whose child is a drive and not a placeholder.
    QVERIFY(!RestoreBoom::LaadKnoop(boom, d, data));
    QVERIFY(!RestoreBoom::LaadKnoop(boom, boom.Wortel(0), data));

    TCheckKnoop* zeta = d->Kind(1);
    // Unchecking zeta before it is loaded shows that content follows its own folder and not the
    // drive. The other children of d stay checked, so d itself becomes Deels.
    QVERIFY(boom.ZetStaat(zeta, CheckStaat::Uit));
    QVERIFY(RestoreBoom::LaadKnoop(boom, zeta, data));
    QCOMPARE(Kinderen(zeta), QStringList{QStringLiteral("diep")});
    QCOMPARE(zeta->Kind(0)->Staat(), CheckStaat::Uit);
    QCOMPARE(d->Staat(), CheckStaat::Deels);
    QCOMPARE(RestoreBoom::RelatiefPad(zeta->Kind(0), data), QStringLiteral("zeta\\diep\\"));
}

// Runs on a QCoreApplication, so nothing under test here may need a widget. The moc include has to
// follow because the Q_OBJECT class is declared in a .cpp file.
QTEST_GUILESS_MAIN(TstRestoreOpen)
#include "tst_restoreopen.moc"
