/*
 * Runs the functions of SelectieBoom on a TCheckBoom against real files. Each test starts with a
 * fresh TestOmgeving, station D coupled to a folder and a tree filled with the stations; it then
 * makes files, reads nodes with LaadKnoop and compares texts, paths and check states. Files have
 * to exist before the node above them is loaded, because a loaded node is not read a second time.
 * Check states run down to loaded children and back up to the parents, and both directions are
 * followed here.
 */
#include "TestOmgeving.h"

#include "sets/SelectieBoom.h"
#include "sets/TCheckBoom.h"

#include <QtTest>

using namespace SelectieBoom;

class TstSelectieBoom : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();
    void stationsEnPlaatshouders();
    void ladenSorteertMappenEerst();
    void cascadeEnOuders();
    void ladenGeeftStaatDoor_data();
    void ladenGeeftStaatDoor();
    void opnieuwUitklappenHoudtVinkjes();
    void staatRegelLosseKnoop();
    void vernieuwWistVinkjes();
    void zoekZonderHoofdletters();

private:
    TCheckKnoop* station(QChar letter) const;
    QStringList teksten(const TCheckKnoop* knoop) const;
    void maak(const QString& relatief, bool map = false);

    std::unique_ptr<TestOmgeving> m_omgeving;
    QString m_d;
    TCheckBoom m_boom;
};

void TstSelectieBoom::init()
{
    m_omgeving = std::make_unique<TestOmgeving>();
    m_d = m_omgeving->koppelStation(QLatin1Char('D'));
    // The tree lists the stations known when it is filled, so D has to be coupled before this
    // call.
    VulSchijvenBoom(m_boom);
}

void TstSelectieBoom::cleanup()
{
    // Qt Test uses one object for all test functions, so m_boom lives on between them and is
    // emptied here.
    m_boom.Wis();
    m_omgeving.reset();
}

// Compares the drive part that StationVanTekst takes from each child text with the letter plus a
// colon, so D finds the node ending in "(D:)". Gives nullptr for a station that is not in the
// tree, which vernieuwWistVinkjes relies on.
TCheckKnoop* TstSelectieBoom::station(QChar letter) const
{
    TCheckKnoop* wortel = m_boom.Wortel(0);
    for (int i = 0; i < wortel->AantalKinderen(); ++i) {
        if (StationVanTekst(wortel->Kind(i)->Tekst()) == QString(letter) + QLatin1Char(':'))
            return wortel->Kind(i);
    }
    return nullptr;
}

// Keeps the order of the tree, so comparing the list also checks the sorting.
QStringList TstSelectieBoom::teksten(const TCheckKnoop* knoop) const
{
    QStringList uit;
    for (int i = 0; i < knoop->AantalKinderen(); ++i)
        uit << knoop->Kind(i)->Tekst();
    return uit;
}

void TstSelectieBoom::maak(const QString& relatief, bool map)
{
    const QString pad = m_d + QLatin1Char('/') + relatief;
    if (map) {
        QVERIFY(QDir().mkpath(pad));
        return;
    }
    // Opening a file does not make its folders, so beta/x.txt needs beta first.
    QDir().mkpath(QFileInfo(pad).path());
    QFile f(pad);
    QVERIFY(f.open(QIODevice::WriteOnly));
    f.write("x");
}

void TstSelectieBoom::stationsEnPlaatshouders()
{
    QCOMPARE(m_boom.AantalWortels(), 1);
    QCOMPARE(m_boom.Wortel(0)->Tekst(), QStringLiteral("Deze computer"));
    TCheckKnoop* d = station(QLatin1Char('D'));
    QVERIFY(d);
    QVERIFY(d->Tekst().endsWith(QStringLiteral("(D:)")));
    QCOMPARE(KnoopPad(d), QStringLiteral("D:\\"));
    // A station that has not been read carries a placeholder as its first child, and Geladen stays
    // false until LaadKnoop replaces it.
    QVERIFY(!d->Geladen());
    QCOMPARE(d->Kind(0)->soort(), TCheckKnoop::Plaatshouder);

    // A station whose folder is gone holds no medium: no expand button, still checkable.
    const QString e = m_omgeving->koppelStation(QLatin1Char('E'));
    QVERIFY(QDir(e).removeRecursively());
    // Filled again to pick up E; the station is looked up anew afterwards.
    VulSchijvenBoom(m_boom);
    TCheckKnoop* leeg = station(QLatin1Char('E'));
    QVERIFY(leeg);
    QCOMPARE(leeg->AantalKinderen(), 0);
    QVERIFY(m_boom.ZetStaat(leeg, CheckStaat::Aan));
}

void TstSelectieBoom::ladenSorteertMappenEerst()
{
    maak(QStringLiteral("beta/x.txt"));
    maak(QStringLiteral("Alfa/sub"), true);
    maak(QStringLiteral("leeg"), true);
    maak(QStringLiteral("c.txt"));
    maak(QStringLiteral("B.txt"));
    maak(QStringLiteral("a.txt"));
    maak(QStringLiteral(".verborgen"));
    TCheckKnoop* d = station(QLatin1Char('D'));
    QVERIFY(LaadKnoop(m_boom, d));
    // Folders come before files, and each group is sorted without regard to case: a.txt, B.txt,
    // c.txt, where a plain character sort would put B.txt first.
    QStringList verwacht{QStringLiteral("Alfa"), QStringLiteral("beta"), QStringLiteral("leeg")};
    QCOMPARE(teksten(d).mid(0, 3), verwacht);
    QStringList bestanden = teksten(d).mid(3);
    // The hidden file has to be listed, but its place among the files is left open, so it is taken
    // out before the order is compared.
    QVERIFY(bestanden.removeOne(QStringLiteral(".verborgen")));
    QCOMPARE(bestanden,
             (QStringList{QStringLiteral("a.txt"), QStringLiteral("B.txt"), QStringLiteral("c.txt")}));
    // The probe gives a placeholder to a folder that holds anything, an empty one stays bare.
    QVERIFY(!d->Kind(0)->Geladen());
    QVERIFY(!d->Kind(1)->Geladen());
    // With no children there is nothing left to read, so an empty folder counts as loaded at once.
    QCOMPARE(d->Kind(2)->AantalKinderen(), 0);
    QVERIFY(d->Kind(2)->Geladen());
    // The path leaves out the root and the display name of the station, and a folder ends in a
    // backslash.
    QCOMPARE(KnoopPad(d->Kind(1)), QStringLiteral("D:\\beta\\"));
    // A loaded node is not loaded again.
    QVERIFY(!LaadKnoop(m_boom, d));
    QVERIFY(!LaadKnoop(m_boom, m_boom.Wortel(0)));
}

void TstSelectieBoom::cascadeEnOuders()
{
    maak(QStringLiteral("map/een.txt"));
    maak(QStringLiteral("map/twee.txt"));
    maak(QStringLiteral("ander.txt"));
    TCheckKnoop* d = station(QLatin1Char('D'));
    // Both levels are loaded first, so that the cascade has real children to reach. The folder
    // sorts before ander.txt and is therefore child 0.
    LaadKnoop(m_boom, d);
    TCheckKnoop* map = d->Kind(0);
    LaadKnoop(m_boom, map);

    QVERIFY(m_boom.ZetStaat(m_boom.Wortel(0), CheckStaat::Aan));
    QCOMPARE(d->Staat(), CheckStaat::Aan);
    QCOMPARE(map->Kind(1)->Staat(), CheckStaat::Aan);

    // One of two files off makes the folder partly checked, and that state climbs through D to the
    // root.
    m_boom.ZetStaat(map->Kind(0), CheckStaat::Uit);
    QCOMPARE(map->Staat(), CheckStaat::Deels);
    QCOMPARE(d->Staat(), CheckStaat::Deels);
    QCOMPARE(m_boom.Wortel(0)->Staat(), CheckStaat::Deels);

    // With both files off the folder itself becomes unchecked instead of partly checked.
    m_boom.ZetStaat(map->Kind(1), CheckStaat::Uit);
    QCOMPARE(map->Staat(), CheckStaat::Uit);
    QCOMPARE(d->Staat(), CheckStaat::Deels); // ander.txt is still checked
    m_boom.ZetStaat(m_boom.Wortel(0), CheckStaat::Uit);
    QCOMPARE(map->Kind(0)->Staat(), CheckStaat::Uit);
    QCOMPARE(d->Staat(), CheckStaat::Uit);
}

void TstSelectieBoom::ladenGeeftStaatDoor_data()
{
    QTest::addColumn<int>("staat");
    QTest::newRow("aangevinkt") << int(CheckStaat::Aan);
    QTest::newRow("uit") << int(CheckStaat::Uit);
}

void TstSelectieBoom::ladenGeeftStaatDoor()
{
    QFETCH(int, staat);
    maak(QStringLiteral("map/een.txt"));
    maak(QStringLiteral("map/sub/diep.txt"));
    TCheckKnoop* d = station(QLatin1Char('D'));
    // The state is set before anything is loaded, the reverse of cascadeEnOuders: children read
    // later have to take it from the node they appear under, here over two levels.
    m_boom.ZetStaat(d, CheckStaat(staat));
    LaadKnoop(m_boom, d);
    TCheckKnoop* map = d->Kind(0);
    QCOMPARE(map->Staat(), CheckStaat(staat));
    LaadKnoop(m_boom, map);
    QCOMPARE(teksten(map), (QStringList{QStringLiteral("sub"), QStringLiteral("een.txt")}));
    for (int i = 0; i < map->AantalKinderen(); ++i)
        QCOMPARE(map->Kind(i)->Staat(), CheckStaat(staat));
    // Loading children must not change the state of the station above them.
    QCOMPARE(d->Staat(), CheckStaat(staat));
}

void TstSelectieBoom::opnieuwUitklappenHoudtVinkjes()
{
    maak(QStringLiteral("een.txt"));
    maak(QStringLiteral("twee.txt"));
    TCheckKnoop* d = station(QLatin1Char('D'));
    LaadKnoop(m_boom, d);
    // Checks twee.txt only. Reading the folder again would lose this mark; keeping it leaves D
    // partly checked, one file of two.
    m_boom.ZetStaat(d->Kind(1), CheckStaat::Aan);
    // Collapsing unloads nothing; expanding again does not load again.
    QVERIFY(!LaadKnoop(m_boom, d));
    QCOMPARE(d->Kind(1)->Staat(), CheckStaat::Aan);
    QCOMPARE(d->Staat(), CheckStaat::Deels);
}

void TstSelectieBoom::staatRegelLosseKnoop()
{
    TCheckBoom boom;
    TCheckKnoop* los = boom.Voeg(nullptr, TCheckKnoop::Wortel, QStringLiteral("los"));
    // A root without children refuses the check and stays off, unlike the empty station E above.
    // Once it has a child its state follows that child, so one checked child makes it fully
    // checked.
    QVERIFY(!boom.ZetStaat(los, CheckStaat::Aan));
    QCOMPARE(los->Staat(), CheckStaat::Uit);
    TCheckKnoop* kind = boom.Voeg(los, TCheckKnoop::Bestand, QStringLiteral("kind"));
    QVERIFY(boom.ZetStaat(kind, CheckStaat::Aan));
    QCOMPARE(los->Staat(), CheckStaat::Aan);
}

void TstSelectieBoom::vernieuwWistVinkjes()
{
    const QString f = m_omgeving->koppelStation(QLatin1Char('F'));
    VulSchijvenBoom(m_boom);
    m_boom.ZetStaat(m_boom.Wortel(0), CheckStaat::Aan);
    QVERIFY(station(QLatin1Char('F')));
    QVERIFY(QDir(f).removeRecursively());
    // Removing the folder is not enough, since a station without its folder stays in the tree, as
    // E shows in stationsEnPlaatshouders. The setting has to go before the stations are forgotten
    // and the tree is filled again.
    TInstellingen().VerwijderSleutel(Platform::kStationsSectie, QStringLiteral("F"));
    Platform::VergeetStations();
    VulSchijvenBoom(m_boom);
    // Everything was checked before the refill, so an unchecked root shows that no state is
    // carried over.
    QCOMPARE(m_boom.Wortel(0)->Staat(), CheckStaat::Uit);
    QCOMPARE(station(QLatin1Char('D'))->Staat(), CheckStaat::Uit);
    QVERIFY(!station(QLatin1Char('F')));
}

void TstSelectieBoom::zoekZonderHoofdletters()
{
    maak(QStringLiteral("Map/Bestand.TXT"));
    TCheckKnoop* d = station(QLatin1Char('D'));
    LaadKnoop(m_boom, d);
    LaadKnoop(m_boom, d->Kind(0));
    // Zoek takes the node texts joined by backslashes, beginning at the root and with the full
    // display text of the station, not just "D:". Lower case still finds Map and Bestand.TXT.
    const QString pad = QStringLiteral("deze computer\\") + d->Tekst() + QStringLiteral("\\map\\bestand.txt");
    QCOMPARE(m_boom.Zoek(pad), d->Kind(0)->Kind(0));
    // A path whose last part does not exist gives null, not the deepest node that did match.
    QVERIFY(!m_boom.Zoek(QStringLiteral("Deze computer\\") + d->Tekst() + QStringLiteral("\\weg\\")));
}

// The class with Q_OBJECT stands in a source file, so the moc output has to be included after it.
QTEST_GUILESS_MAIN(TstSelectieBoom)
#include "tst_selectieboom.moc"
