/*
 * Checks how a backup set goes to and from its password protected zip file, with the Info-ZIP
 * tools zip and unzip as the other party, so both must be installed. SchrijfSet turns options and
 * check states into lines of text; LeesSet opens the file and applies the lines to a tree;
 * PasSetRegelsToe applies lines without a file. Each test starts with stations D and E and the
 * same files, because the lines refer to nodes that are looked up on disk. When a set is refused
 * the options must keep their values and the tree must end without selection, and the messages
 * shown on the way are recorded and compared.
 */
#include "TestOmgeving.h"

#include "common/KVQVars.h"
#include "sets/BackUpSetBestand.h"
#include "sets/SelectieBoom.h"

#include <QProcess>
#include <QtTest>

using namespace BackUpSetBestand;
using namespace SelectieBoom;

class TstSetBestand : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();
    void voorbeeldTekstEnRondgang();
    void anderProgrammaGeschreven_data();
    void anderProgrammaGeschreven();
    void verdwenenStationsEnKnopen();
    void beschadigd_data();
    void beschadigd();
    void leesFouten_data();
    void leesFouten();

private:
    TCheckKnoop* station(TCheckBoom& boom, const QString& letter) const;
    TCheckKnoop* knoop(TCheckBoom& boom, const QString& pad) const;
    void maak(const QString& relatief);
    QString dKop() const;
    QString zipMetInfoZip(const QString& naam, const QByteArray& tekst, const QString& wachtwoord);
    QMap<QString, CheckStaat> staten(const TCheckBoom& boom) const;

    std::unique_ptr<TestOmgeving> m_omgeving;
    std::unique_ptr<BerichtRecorder> m_berichten;
    QString m_d;
    QString m_e;
};

void TstSetBestand::init()
{
    m_omgeving = std::make_unique<TestOmgeving>();
    m_berichten = std::make_unique<BerichtRecorder>();
    m_d = m_omgeving->koppelStation(QLatin1Char('D'));
    m_e = m_omgeving->koppelStation(QLatin1Char('E'));
    const QString data = m_omgeving->pad() + QStringLiteral("/data");
    // The folder for the sets is made first, as zip does not create the folder of its target.
    QDir().mkpath(data + QStringLiteral("/BackUpSets"));
    // DataPad is no member of this class and would keep the folder of the previous test, so it is
    // set for each one. It takes the internal form of the path, while QDir works with the native
    // one.
    DataPad = Platform::NaarIntern(data);
    // Projects holds two files and a subfolder with two more, enough to make folders partly
    // checked on two levels; los.txt stands directly under the station.
    for (const char* f : {"Documents/a.txt", "Documents/sub/b.txt", "Projects/plan.txt", "Projects/ander.txt",
                          "Projects/Half/x.txt", "Projects/Half/y.txt", "los.txt"})
        maak(QString::fromLatin1(f));
    QFile e(m_e + QStringLiteral("/e.txt"));
    QVERIFY(e.open(QIODevice::WriteOnly));
}

void TstSetBestand::cleanup()
{
    // Undone in the reverse order of init.
    m_berichten.reset();
    m_omgeving.reset();
}

void TstSetBestand::maak(const QString& relatief)
{
    const QString pad = m_d + QLatin1Char('/') + relatief;
    QDir().mkpath(QFileInfo(pad).path());
    QFile f(pad);
    QVERIFY(f.open(QIODevice::WriteOnly));
    f.write("inhoud");
}

// The text the tree shows for D is also what the level 001 line of a set holds, so it is asked
// from Platform instead of typed into the expected lines.
QString TstSetBestand::dKop() const
{
    return Platform::StationWeergaveNaam(QLatin1Char('D'));
}

// Takes the tree as a parameter, since tests work with a written and a read tree side by side.
// Gives nullptr when the station is absent.
TCheckKnoop* TstSetBestand::station(TCheckBoom& boom, const QString& letter) const
{
    TCheckKnoop* wortel = boom.Wortel(0);
    for (int i = 0; i < wortel->AantalKinderen(); ++i) {
        if (StationVanTekst(wortel->Kind(i)->Tekst()) == letter + QLatin1Char(':'))
            return wortel->Kind(i);
    }
    return nullptr;
}

// Loads the way down to a node of D:, as a user expanding it would.
TCheckKnoop* TstSetBestand::knoop(TCheckBoom& boom, const QString& pad) const
{
    TCheckKnoop* k = station(boom, QStringLiteral("D"));
    for (const QString& deel : pad.split(QLatin1Char('/'))) {
        // Does nothing for a node that is already loaded, so walking the same way again keeps the
        // children and their check states. The last node of the path is not loaded itself.
        LaadKnoop(boom, k);
        TCheckKnoop* volgende = nullptr;
        for (int i = 0; i < k->AantalKinderen(); ++i) {
            // Compares with exact case, unlike the names in a set, so tests have to spell a path
            // as it was made on disk.
            if (k->Kind(i)->Tekst() == deel)
                volgende = k->Kind(i);
        }
        if (!volgende)
            return nullptr;
        k = volgende;
    }
    return k;
}

// Flattens the tree into a map from the joined node texts to the check state, so two trees can be
// compared by path. Only loaded nodes appear, and placeholders are left out because they stand for
// no file.
QMap<QString, CheckStaat> TstSetBestand::staten(const TCheckBoom& boom) const
{
    QMap<QString, CheckStaat> uit;
    // A std::function, because the lambda calls itself and a lambda held in auto cannot name
    // itself in its own body.
    std::function<void(const TCheckKnoop*, const QString&)> loop = [&](const TCheckKnoop* k,
                                                                       const QString& pad) {
        if (k->soort() == TCheckKnoop::Plaatshouder)
            return;
        uit.insert(pad + k->Tekst(), k->Staat());
        for (int i = 0; i < k->AantalKinderen(); ++i)
            loop(k->Kind(i), pad + k->Tekst() + QLatin1Char('\\'));
    };
    loop(boom.Wortel(0), QString());
    return uit;
}

// Packs the text as an entry called naam into the archive that SetBestand gives for that same
// name, so LeesSet can open it by name. Gives the native path of the archive, or an empty string
// when writing or zip fails; callers that need the file test for that.
QString TstSetBestand::zipMetInfoZip(const QString& naam, const QByteArray& tekst, const QString& wachtwoord)
{
    QTemporaryDir werk;
    QFile f(werk.path() + QLatin1Char('/') + naam);
    if (!f.open(QIODevice::WriteOnly))
        return QString();
    f.write(tekst);
    // Closed before zip starts, so that the buffered text is on disk when the other process reads
    // it.
    f.close();
    const QString doel = Platform::NaarNatief(SetBestand(naam));
    QProcess zip;
    // Running zip inside the folder and passing the bare name keeps folder names out of the entry
    // name.
    zip.setWorkingDirectory(werk.path());
    zip.start(QStringLiteral("zip"),
              {QStringLiteral("-q"), QStringLiteral("-9"), QStringLiteral("-P"), wachtwoord, doel, naam});
    if (!zip.waitForFinished() || zip.exitCode() != 0)
        return QString();
    return doel;
}

// The written text is the documented example line for line, Info-ZIP opens it with the set
// password, and reading it back gives the same check states and options.
void TstSetBestand::voorbeeldTekstEnRondgang()
{
    TCheckBoom boom;
    VulSchijvenBoom(boom);
    // Documents is checked without being expanded: knoop loads D, but not the folder it returns.
    // The set can then state the whole folder in one line.
    boom.ZetStaat(knoop(boom, QStringLiteral("Documents")), CheckStaat::Aan);
    boom.ZetStaat(knoop(boom, QStringLiteral("Projects/plan.txt")), CheckStaat::Aan);
    TSetOpties opties;
    opties.plaats = QStringLiteral("D:\\Backups");
    QVERIFY(SchrijfSet(QStringLiteral("Voorbeeld set"), opties, boom));
    // The mask covers the rights of group and others; none of them may be set on a written set.
    QCOMPARE(QFileInfo(Platform::NaarNatief(SetBestand(QStringLiteral("Voorbeeld set")))).permissions() &
                 0x0077,
             QFile::Permissions());

    QProcess unzip;
    unzip.start(QStringLiteral("unzip"),
                {QStringLiteral("-p"), QStringLiteral("-P"), QStringLiteral("TorvaQelm"),
                 Platform::NaarNatief(SetBestand(QStringLiteral("Voorbeeld set"))),
                 QStringLiteral("Voorbeeld set")});
    QVERIFY(unzip.waitForFinished());
    QCOMPARE(unzip.exitCode(), 0);
    // Version, location, options and password line come first. The options line holds the
    // defaults: location 0, compress J, level 9, quick mode J, its kind 0, remove rest N, protect
    // N. Then follows a block per station with a selection, closed by @000. X stands for fully
    // checked and - for partly checked, followed by a three digit level and the name, so plan.txt
    // at level 003 belongs to Projects at 002. Unchecked nodes get no line, and E gets no block.
    const QStringList verwacht{QStringLiteral("V2"),
                               QStringLiteral("D:\\Backups"),
                               QStringLiteral("0J9J0NN"),
                               QString(),
                               QStringLiteral("D:"),
                               QStringLiteral("-001") + dKop(),
                               QStringLiteral("X002Documents"),
                               QStringLiteral("-002Projects"),
                               QStringLiteral("X003plan.txt"),
                               QStringLiteral("@000")};
    // The last line ends in CR LF as well.
    QCOMPARE(QString::fromUtf8(unzip.readAllStandardOutput()),
             verwacht.join(QStringLiteral("\r\n")) + QStringLiteral("\r\n"));

    // A richer set: a checked drive, a folder never expanded, a partly checked folder, one file.
    boom.ZetStaat(station(boom, QStringLiteral("E")), CheckStaat::Aan);
    TCheckKnoop* half = knoop(boom, QStringLiteral("Projects/Half"));
    boom.ZetStaat(half, CheckStaat::Aan);
    // Half was checked before it was loaded, so looking up y.txt loads both files as checked;
    // switching this one off leaves x.txt on and Half partly checked.
    boom.ZetStaat(knoop(boom, QStringLiteral("Projects/Half/y.txt")), CheckStaat::Uit);
    boom.ZetStaat(knoop(boom, QStringLiteral("los.txt")), CheckStaat::Aan);
    // Apart from the location digit, each flag and number differs from the default line above, so
    // a field that gets lost on the way shows up in the comparison.
    opties = {QStringLiteral("E:\\Doel"), 0, false, 3, false, 1, true, true, QStringLiteral("geheim")};
    QVERIFY(SchrijfSet(QStringLiteral("rond"), opties, boom));

    // Left empty on purpose: LeesSet fills the tree with stations itself.
    TCheckBoom gelezen;
    TSetOpties terug;
    QCOMPARE(LeesSet(QStringLiteral("rond"), gelezen, terug, false), LeesUitslag::Gelukt);
    QCOMPARE(terug, opties);
    QCOMPARE(MaakSetRegels(terug, gelezen), MaakSetRegels(opties, boom));
    const QMap<QString, CheckStaat> voor = staten(boom);
    const QMap<QString, CheckStaat> na = staten(gelezen);
    // Runs over the nodes of the tree read back only, so two paths that must be present are
    // checked by name after the loop.
    for (auto it = na.cbegin(); it != na.cend(); ++it)
        QCOMPARE(it.value(), voor.value(it.key()));
    QCOMPARE(na.value(QStringLiteral("Deze computer\\") + dKop() + QStringLiteral("\\Projects\\Half\\x.txt")),
             CheckStaat::Aan);
    QCOMPARE(na.value(QStringLiteral("Deze computer\\") + dKop() + QStringLiteral("\\Documents")),
             CheckStaat::Aan);
    // Neither writing nor reading a good set may show a message.
    QVERIFY(m_berichten->berichten.isEmpty());
}

void TstSetBestand::anderProgrammaGeschreven_data()
{
    QTest::addColumn<QByteArray>("tekst");
    QTest::addColumn<bool>("ftpKeuze");
    QTest::addColumn<QString>("opties"); // locatie, comprimeren, niveau, snel, soort, verwijder, beveilig
    QTest::addColumn<QString>("wachtwoord");

    // Qt Test runs a data function before init, when D is not coupled yet, so {kop} holds the
    // place of the station text until the test itself runs. The empty QByteArray is there because
    // two string literals cannot be added.
    const QByteArray blok = "D:\r\n-001" + QByteArray() + "{kop}\r\nX002Documents\r\n@000\r\n";
    // Version 1 has no version line and no location digit, so J5J0NJ is one character shorter. The
    // location becomes 0, and kind 0 of the old form is read as 1.
    QTest::newRow("versie 1, soort 0 is archief") << QByteArray("F:\\Oud\r\nJ5J0NJ\r\npw\r\n") + blok << true
                                                  << QStringLiteral("0J5J1NJ") << QStringLiteral("pw");
    // In version 1 a kind other than 0 is read as 0, here the x.
    QTest::newRow("versie 1, ander teken is datum")
        << QByteArray("F:\\Oud\r\nN0NxJN\r\n\r\n") + blok << true << QStringLiteral("0N0N0JN") << QString();
    // Version 2 options are taken over as they stand when the location is local.
    QTest::newRow("versie 2, lokaal") << QByteArray("V2\r\nF:\\B\r\n0J7J1JN\r\n\r\n") + blok << true
                                      << QStringLiteral("0J7J1JN") << QString();
    // With location 1 and the FTP choice open, the kind is forced from 0 to 1 and remove rest from
    // N to J: 1J9J0NJ is read as 1J9J1JJ.
    QTest::newRow("versie 2, ftp") << QByteArray("V2\r\n\r\n1J9J0NJ\r\nww\r\n") + blok << true
                                   << QStringLiteral("1J9J1JJ") << QStringLiteral("ww");
    // Without the FTP choice location 1 falls back to 0, and the other options stay as written.
    QTest::newRow("versie 2, ftp zonder inlog") << QByteArray("V2\r\n\r\n1J9J0NJ\r\nww\r\n") + blok << false
                                                << QStringLiteral("0J9J0NJ") << QStringLiteral("ww");
}

// Set files made by Info-ZIP with CR LF text open like our own.
void TstSetBestand::anderProgrammaGeschreven()
{
    QFETCH(QByteArray, tekst);
    QFETCH(bool, ftpKeuze);
    QFETCH(QString, opties);
    QFETCH(QString, wachtwoord);
    tekst.replace("{kop}", dKop().toUtf8());
    QVERIFY(!zipMetInfoZip(QStringLiteral("Ander"), tekst, QStringLiteral("TorvaQelm")).isEmpty());

    TCheckBoom boom;
    TSetOpties o;
    QCOMPARE(LeesSet(QStringLiteral("Ander"), boom, o, ftpKeuze), LeesUitslag::Gelukt);
    const QString j = QStringLiteral("J");
    // Puts the fields back in the order of the options line, so one comparison covers all seven.
    const QString gelezen =
        QString::number(o.locatie) + (o.comprimeren ? j : QStringLiteral("N")) + QString::number(o.niveau) +
        (o.snelleModus ? j : QStringLiteral("N")) + QString::number(o.snelleModusSoort) +
        (o.verwijderRest ? j : QStringLiteral("N")) + (o.beveilig ? j : QStringLiteral("N"));
    QCOMPARE(gelezen, opties);
    QCOMPARE(o.wachtwoord, wachtwoord);
    // Only Documents is checked under D, so the station has to come out partly checked.
    QCOMPARE(station(boom, QStringLiteral("D"))->Staat(), CheckStaat::Deels);
    QCOMPARE(knoop(boom, QStringLiteral("Documents"))->Staat(), CheckStaat::Aan);
}

// Drives and nodes that are gone are skipped with everything beneath them; the drive match is
// exact.
void TstSetBestand::verdwenenStationsEnKnopen()
{
    // Weg does not exist, so everything deeper than level 002 after it is skipped: Dieper,
    // niets.txt and ook.txt. Reading resumes at projects, which is level 002 again. There
    // verdwenen.txt is passed over, while projects and PLAN.TXT still match, since case does not
    // count for names below a station.
    const QStringList regels{
        QStringLiteral("V2"), QString(), QStringLiteral("0J9J0NN"), QString(),
        // Q: is not present, d: is no exact match of D:.
        QStringLiteral("Q:"), QStringLiteral("X001Weg (Q:)"), QStringLiteral("@000"), QStringLiteral("d:"),
        QStringLiteral("X001") + dKop(), QStringLiteral("@000"), QStringLiteral("D:"),
        QStringLiteral("-001") + dKop(), QStringLiteral("-002Weg"), QStringLiteral("-003Dieper"),
        QStringLiteral("X004niets.txt"), QStringLiteral("X003ook.txt"), QStringLiteral("-002projects"),
        QStringLiteral("X003verdwenen.txt"), QStringLiteral("X003PLAN.TXT"), QStringLiteral("X002los.txt"),
        QStringLiteral("@000"), QStringLiteral("E:"),
        QStringLiteral("X001") + Platform::StationWeergaveNaam(QLatin1Char('E')), QStringLiteral("@000")};
    TCheckBoom boom;
    VulSchijvenBoom(boom);
    TSetOpties o;
    QCOMPARE(PasSetRegelsToe(regels, boom, o, false), LeesUitslag::Gelukt);
    QCOMPARE(knoop(boom, QStringLiteral("Projects/plan.txt"))->Staat(), CheckStaat::Aan);
    // Its folder is named in the set but the file is not, so it stays off.
    QCOMPARE(knoop(boom, QStringLiteral("Projects/ander.txt"))->Staat(), CheckStaat::Uit);
    QCOMPARE(knoop(boom, QStringLiteral("los.txt"))->Staat(), CheckStaat::Aan);
    QCOMPARE(knoop(boom, QStringLiteral("Documents"))->Staat(), CheckStaat::Uit);
    // E comes after the skipped blocks of Q: and d:, so its check shows that skipping stops at
    // their @000.
    QCOMPARE(station(boom, QStringLiteral("E"))->Staat(), CheckStaat::Aan);
}

void TstSetBestand::beschadigd_data()
{
    QTest::addColumn<QStringList>("regels");
    const QString kop = QStringLiteral("{kop}");
    // Puts the four head lines of version 2 before the given blocks, so a row shows only the part
    // that is damaged.
    auto v2 = [](const QString& opties, const QStringList& rest) {
        return QStringList{QStringLiteral("V2"), QStringLiteral("F:\\"), opties, QString()} + rest;
    };
    const QString goed = QStringLiteral("0J9J0NN");
    // Two lines are too few for either version. Version 2 needs four head lines, so the three in
    // the next row are refused as well, while version 1 needs three.
    QTest::newRow("twee regels") << QStringList{QStringLiteral("V2"), QStringLiteral("x")};
    QTest::newRow("versie 2 zonder wachtwoordregel") << QStringList{QStringLiteral("V2"), QString(), goed};
    // Version 2 needs seven option characters; here there are six.
    QTest::newRow("opties te kort") << v2(QStringLiteral("0J9J0N"), {});
    QTest::newRow("versie 1 opties te kort")
        << QStringList{QStringLiteral("F:\\"), QStringLiteral("J9J"), QString()};
    QTest::newRow("niveau geen cijfer") << v2(QStringLiteral("0JxJ0NN"), {});
    QTest::newRow("locatie geen cijfer") << v2(QStringLiteral("AJ9J0NN"), {});
    QTest::newRow("blok zonder einde") << v2(goed, {QStringLiteral("D:"), QStringLiteral("X001") + kop});
    // Q: is not present, yet its block still has to be closed: skipping does not excuse a missing
    // @000.
    QTest::newRow("overgeslagen blok zonder einde")
        << v2(goed, {QStringLiteral("Q:"), QStringLiteral("X001Weg")});
    // A partly checked node has to be followed by a deeper line; here the block closes right after
    // it.
    QTest::newRow("min zonder kind") << v2(
        goed, {QStringLiteral("D:"), QStringLiteral("-001") + kop, QStringLiteral("@000")});
    QTest::newRow("afgebroken") << v2(
        goed, {QStringLiteral("D:"), QStringLiteral("-001") + kop, QStringLiteral("-002Projects")});
    // The level has to be three digits, and 0a2 is not.
    QTest::newRow("niveau met letter") << v2(goed, {QStringLiteral("D:"), QStringLiteral("-001") + kop,
                                                    QStringLiteral("X0a2Documents"), QStringLiteral("@000")});
    // Too short to hold a mark and a three digit level.
    QTest::newRow("te korte regel") << v2(goed, {QStringLiteral("D:"), QStringLiteral("-001") + kop,
                                                 QStringLiteral("X0"), QStringLiteral("@000")});
    // Lines below a vanished node are skipped but still have to end properly.
    QTest::newRow("verdwenen knoop, afgebroken")
        << v2(goed, {QStringLiteral("D:"), QStringLiteral("-001") + kop, QStringLiteral("-002Weg"),
                     QStringLiteral("X003a")});
}

// A damaged text never reads past its end: the tree ends up without selection and the options
// keep their values.
void TstSetBestand::beschadigd()
{
    QFETCH(QStringList, regels);
    regels.replaceInStrings(QStringLiteral("{kop}"), dKop());
    TCheckBoom boom;
    VulSchijvenBoom(boom);
    TSetOpties o;
    // Given a value of its own, so a change by the failing call would show in the comparison.
    o.plaats = QStringLiteral("blijft");
    const TSetOpties voor = o;
    QCOMPARE(PasSetRegelsToe(regels, boom, o, true), LeesUitslag::Beschadigd);
    QCOMPARE(o, voor);
    // Some rows have good lines for D before the damage. Even so the tree has to look freshly
    // filled: nothing checked and D not loaded.
    QCOMPARE(boom.Wortel(0)->Staat(), CheckStaat::Uit);
    QVERIFY(!station(boom, QStringLiteral("D"))->Geladen());

    // Through the file: the message of a damaged set.
    QVERIFY(!zipMetInfoZip(QStringLiteral("kapot"), regels.join(QStringLiteral("\r\n")).toUtf8() + "\r\n",
                           QStringLiteral("TorvaQelm"))
                 .isEmpty());
    QCOMPARE(LeesSet(QStringLiteral("kapot"), boom, o, true), LeesUitslag::Beschadigd);
    // Both calls failed but only one message is recorded: PasSetRegelsToe reports through its
    // result alone, and LeesSet tells the user.
    QCOMPARE(m_berichten->berichten,
             QStringList{QStringLiteral("W:De back-up set is beschadigd en kan niet worden ingelezen.")});
}

void TstSetBestand::leesFouten_data()
{
    QTest::addColumn<QString>("geval");
    QTest::newRow("ontbreekt") << QStringLiteral("ontbreekt");
    QTest::newRow("ander wachtwoord") << QStringLiteral("wachtwoord");
    QTest::newRow("hernoemd") << QStringLiteral("hernoemd");
}

void TstSetBestand::leesFouten()
{
    QFETCH(QString, geval);
    // A text that is valid in itself, so the failure has to come from the file around it.
    const QByteArray tekst = "V2\r\n\r\n0J9J0NN\r\n\r\nD:\r\nX001" + dKop().toUtf8() + "\r\n@000\r\n";
    if (geval == QStringLiteral("wachtwoord"))
        zipMetInfoZip(QStringLiteral("set"), tekst, QStringLiteral("anders"));
    // Renaming the archive does not rename the entry inside, which stays oud, while reading looks
    // for an entry named after the set. In the case of the missing file neither branch applies and
    // nothing is made.
    if (geval == QStringLiteral("hernoemd")) {
        const QString bestand = zipMetInfoZip(QStringLiteral("oud"), tekst, QStringLiteral("TorvaQelm"));
        QVERIFY(QFile::rename(bestand, Platform::NaarNatief(SetBestand(QStringLiteral("set")))));
    }
    TCheckBoom boom;
    VulSchijvenBoom(boom);
    // Checked beforehand to show that a failed read clears the selection, while the options below
    // keep their values.
    boom.ZetStaat(boom.Wortel(0), CheckStaat::Aan);
    TSetOpties o;
    o.plaats = QStringLiteral("blijft");
    QCOMPARE(LeesSet(QStringLiteral("set"), boom, o, true), LeesUitslag::LeesFout);
    QCOMPARE(o.plaats, QStringLiteral("blijft"));
    QCOMPARE(boom.Wortel(0)->Staat(), CheckStaat::Uit);
    QCOMPARE(m_berichten->berichten,
             QStringList{QStringLiteral("W:Fout bij het inlezen van de back-up set.")});
}

QTEST_GUILESS_MAIN(TstSetBestand)
#include "tst_setbestand.moc"
