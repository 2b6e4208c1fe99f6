/*
 * Tests the two password protected zip archives that belong to a store: the index of five text
 * lines and the structure file, which holds a folder tree as lines with a level, kind, name and
 * size. Written archives are also opened with unzip and Python, so both have to be installed and
 * the program's own reader is not the only judge. For the read tests MaakIndex packs arbitrary
 * bytes, after which the result, the reason text and the filled record are compared. LeesStructuur
 * keeps what it can of malformed lines, while LeesServerStructuur refuses a damaged list as a
 * whole.
 */
#include "TestOmgeving.h"
#include "platform/zip/TZipComponent.h"
#include "store/BackUpIndex.h"
#include "store/StructuurBestand.h"
#include "store/WachtwoordVerificatie.h"

#include <QLocale>
#include <QProcess>
#include <QtTest>

namespace {

// Has to equal the index password the program uses when the settings hold none; otherwise the
// archives made by MaakIndex cannot be opened.
const QString kStandaardIndexWachtwoord = QStringLiteral("GandeWulp");

// Sends the entry to standard output with -p. The output is returned after a failure too, so a
// caller has to look at ok before trusting the bytes; ok asks for a normal end within a minute and
// exit code 0.
QByteArray Unzip(const QString& wachtwoord, const QString& archief, const QString& item, bool* ok)
{
    QProcess p;
    p.start(QStringLiteral("unzip"), {QStringLiteral("-P"), wachtwoord, QStringLiteral("-p"), archief, item});
    *ok = p.waitForFinished(60000) && p.exitStatus() == QProcess::NormalExit && p.exitCode() == 0;
    return p.readAllStandardOutput();
}

// Python's zipfile as a second reader of the traditional encryption.
QByteArray PythonLees(const QString& wachtwoord, const QString& archief, bool* ok)
{
    // KVQ_PYTHON can point to another interpreter. The script writes to the raw output buffer, so
    // CR LF arrives unchanged, and it reads the fixed entry name Data.
    QProcess p;
    p.start(qEnvironmentVariable("KVQ_PYTHON", QStringLiteral("/usr/bin/python3")),
            {QStringLiteral("-c"),
             QStringLiteral("import sys, zipfile; sys.stdout.buffer.write("
                            "zipfile.ZipFile(sys.argv[1]).read('Data', pwd=sys.argv[2].encode()))"),
             archief, wachtwoord});
    *ok = p.waitForFinished(60000) && p.exitStatus() == QProcess::NormalExit && p.exitCode() == 0;
    return p.readAllStandardOutput();
}

// An index archive holding the given bytes, as another writer (the Windows program) made it.
void MaakIndex(const QString& archief, const QByteArray& tekst, const QString& item = kIndexItem,
               const QString& wachtwoord = kStandaardIndexWachtwoord)
{
    // The bytes go in as they are, so tests can offer line ends, encodings and damage that
    // SchrijfBackUpInfo would not write.
    TZipComponent zip;
    QVERIFY2(zip.AddStreamToFile(archief, item, tekst, wachtwoord), qPrintable(zip.FoutMelding()));
}

// A folder gets size 0, the same value its line in the structure file carries; a tree with another
// size would not survive the round trip.
TStructuurKnoop Map(const QString& naam, QList<TStructuurKnoop> kinderen)
{
    return TStructuurKnoop{naam, true, 0, std::move(kinderen)};
}
TStructuurKnoop Bestand(const QString& naam, qint64 grootte)
{
    return TStructuurKnoop{naam, false, grootte, {}};
}

// Compares two trees node by node, children in order, so a changed sorting counts as a difference.
// The sizes are compared before the loop, which keeps the index within both lists.
bool Gelijk(const TStructuurKnoop& a, const TStructuurKnoop& b)
{
    if (a.Naam != b.Naam || a.IsMap != b.IsMap || a.Grootte != b.Grootte ||
        a.Kinderen.size() != b.Kinderen.size())
        return false;
    for (qsizetype i = 0; i < a.Kinderen.size(); ++i)
        if (!Gelijk(a.Kinderen.at(i), b.Kinderen.at(i)))
            return false;
    return true;
}

} // namespace

// There is no init here: tests that touch the disk make their own TestOmgeving as a local, which
// ends with the test.
class TstStore : public QObject
{
    Q_OBJECT

private slots:
    // With an English default locale the Dutch names of days and months can only come from the
    // code under test.
    void initTestCase() { QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates)); }

    void startTijd_data();
    void startTijd();
    void indexTekst();
    void schrijfEnLees_data();
    void schrijfEnLees();
    void indexWachtwoordUitInstellingen();
    void verificatie();
    void wachtwoordRegel_data();
    void wachtwoordRegel();
    void leesRegels_data();
    void leesRegels();
    void onleesbaar_data();
    void onleesbaar();
    void structuurRondgang();
    void structuurRegels();
    void structuurMisvormd_data();
    void structuurMisvormd();
    void serverStructuur_data();
    void serverStructuur();
};

void TstStore::startTijd_data()
{
    QTest::addColumn<QDateTime>("tijd");
    QTest::addColumn<QString>("tekst");
    QTest::newRow("middag") << QDateTime(QDate(2012, 4, 10), QTime(14, 5))
                            << QStringLiteral("dinsdag 10 april 2012 14:05");
    // Seconds are cut off, not rounded: 9:03:59 gives 09:03. The hour is padded to two digits, the
    // day of the month is not.
    QTest::newRow("ochtend") << QDateTime(QDate(2024, 1, 1), QTime(9, 3, 59))
                             << QStringLiteral("maandag 1 januari 2024 09:03");
    QTest::newRow("avond") << QDateTime(QDate(2023, 10, 29), QTime(23, 59))
                           << QStringLiteral("zondag 29 oktober 2023 23:59");
}

void TstStore::startTijd()
{
    QFETCH(QDateTime, tijd);
    QFETCH(QString, tekst);
    QCOMPARE(StartTijdTekst(tijd), tekst); // the default locale is English here
}

void TstStore::indexTekst()
{
    TIndexGegevens enkel;
    enkel.StartTijd = QDateTime(QDate(2012, 4, 10), QTime(14, 5));
    // Larger than 32 bits can hold, so a narrower type on the way would show.
    enkel.TotGrootte = 5'000'000'000LL;
    enkel.RootPad = QStringLiteral("C:\\Data\\Café\\");
    // Five lines: start time, size, compressed, password and root. The text is UTF-8, so é takes
    // two bytes, and the verifier passed in is ignored because Beveilig is off.
    QCOMPARE(
        BackUpInfoTekst(enkel, QStringLiteral("genegeerd")),
        QByteArray("dinsdag 10 april 2012 14:05\r\n5000000000\r\nN\r\nN\r\nC:\\Data\\Caf\xc3\xa9\\\r\n"));

    // Keeps RootPad filled to show that MeerdereSchijven wins: the fifth line becomes the fixed
    // drives mark. The verifier follows the J directly, without a separator.
    TIndexGegevens meerdere = enkel;
    meerdere.TotGrootte = 0;
    meerdere.Gecomprimeerd = true;
    meerdere.Beveilig = true;
    meerdere.MeerdereSchijven = true;
    QCOMPARE(BackUpInfoTekst(meerdere, QStringLiteral("$argon2id$v")),
             QByteArray("dinsdag 10 april 2012 14:05\r\n0\r\nJ\r\nJ$argon2id$v\r\n\\>Schijven\r\n"));
}

void TstStore::schrijfEnLees_data()
{
    QTest::addColumn<bool>("gecomprimeerd");
    QTest::addColumn<QString>("wachtwoord");
    QTest::addColumn<bool>("meerdere");
    QTest::addColumn<QString>("root");
    QTest::newRow("kopie, station") << false << QString() << false << QStringLiteral("C:\\");
    // A password with an accent and a space, to follow the encoding through the verifier and back.
    QTest::newRow("gecomprimeerd, wachtwoord, diepe map")
        << true << QStringLiteral("Géheim wachtwoord!") << false << QStringLiteral("D:\\Data\\Klanten\\");
    // The root is empty because a store of several drives is read back with an empty Origineel,
    // and the test compares with this column.
    QTest::newRow("meerdere schijven, wachtwoord")
        << true << QStringLiteral("Zomer2012!") << true << QString();
}

void TstStore::schrijfEnLees()
{
    QFETCH(bool, gecomprimeerd);
    QFETCH(QString, wachtwoord);
    QFETCH(bool, meerdere);
    QFETCH(QString, root);
    TestOmgeving omgeving;
    const QString archief = omgeving.pad() + QLatin1Char('/') + kBackUpInfoBestand;
    TIndexGegevens g;
    g.StartTijd = QDateTime(QDate(2012, 4, 10), QTime(14, 5));
    g.TotGrootte = 123456789;
    g.Gecomprimeerd = gecomprimeerd;
    g.Beveilig = !wachtwoord.isEmpty();
    g.Wachtwoord = wachtwoord;
    g.MeerdereSchijven = meerdere;
    g.RootPad = root;
    QString reden;
    QVERIFY2(SchrijfBackUpInfo(archief, g, reden), qPrintable(reden));
    // A second run writes over the first one's entry.
    QVERIFY2(SchrijfBackUpInfo(archief, g, reden), qPrintable(reden));

    bool ok = false;
    const QByteArray tekst = Unzip(kStandaardIndexWachtwoord, archief, kIndexItem, &ok);
    QVERIFY(ok);
    // Five line ends after two writes: the second run replaced the entry and did not add to it.
    QCOMPARE(tekst.count("\r\n"), 5);
    QVERIFY(tekst.endsWith("\r\n"));
    QCOMPARE(PythonLees(kStandaardIndexWachtwoord, archief, &ok), tekst);
    QVERIFY(ok);
    if (g.Beveilig)
        QVERIFY(!tekst.contains(wachtwoord.toUtf8()));
    QStringList regels;
    QVERIFY(LeesIndexRegels(archief, regels, reden));
    QCOMPARE(regels.size(), 5);
    QVERIFY(BackUpInfoTekst(g, regels.at(3).mid(1)) == tekst);

    TBackUpInfo info;
    QVERIFY2(LeesBackupInfo(archief, info, reden), qPrintable(reden));
    QCOMPARE(info.BackupDatum, QStringLiteral("dinsdag 10 april 2012 14:05"));
    QCOMPARE(info.BackupGrootte, 123456789);
    QCOMPARE(info.Gecomprimeerd, gecomprimeerd);
    QCOMPARE(info.HeeftWachtwoord, g.Beveilig);
    QCOMPARE(info.MultiDisk, meerdere);
    QCOMPARE(info.Origineel, root);
    if (g.Beveilig) {
        QVERIFY(WachtwoordPast(info.Wachtwoord, wachtwoord));
        QVERIFY(WachtwoordRegelPast(regels.at(3), wachtwoord));
        // A trailing space makes another password; typed text is not trimmed before it is
        // compared.
        QVERIFY(!WachtwoordPast(info.Wachtwoord, wachtwoord + QLatin1Char(' ')));
    } else {
        QVERIFY(info.Wachtwoord.isEmpty());
        QCOMPARE(regels.at(3), QStringLiteral("N"));
    }
}

void TstStore::indexWachtwoordUitInstellingen()
{
    TestOmgeving omgeving;
    const QString archief = omgeving.pad() + QLatin1Char('/') + kBackUpInfoBestand;
    // Set before writing, since the password is taken from the settings at the time an archive is
    // written or read.
    TInstellingen().SchrijfTekst(kSectieBackUp, kSleutelIndexWachtwoord, QStringLiteral("Ander1"));
    TIndexGegevens g;
    g.RootPad = QStringLiteral("C:\\");
    QString reden;
    QVERIFY2(SchrijfBackUpInfo(archief, g, reden), qPrintable(reden));
    bool ok = false;
    QCOMPARE(Unzip(QStringLiteral("Ander1"), archief, kIndexItem, &ok).count("\r\n"), 5);
    QVERIFY(ok);
    TBackUpInfo info;
    QVERIFY(LeesBackupInfo(archief, info, reden));

    // Stores written with one index password cannot be read with another.
    TInstellingen().SchrijfTekst(kSectieBackUp, kSleutelIndexWachtwoord, kStandaardIndexWachtwoord);
    QVERIFY(!LeesBackupInfo(archief, info, reden));
    // A wrong index password gives the general reason for an unreadable index, the same one
    // onleesbaar expects for a missing file.
    QCOMPARE(reden, kInfoOnleesbaar);
}

void TstStore::verificatie()
{
    const QString wachtwoord = QStringLiteral("Geheim");
    QString v1;
    QString v2;
    // Made twice from the same password, to show below that the texts differ while both still
    // match.
    QVERIFY(MaakWachtwoordVerificatie(wachtwoord, v1));
    QVERIFY(MaakWachtwoordVerificatie(wachtwoord, v2));
    QVERIFY(v1.startsWith(QLatin1String("$argon2id$")));
    QVERIFY(!v1.contains(wachtwoord));
    QVERIFY(v1 != v2); // salted
    // Only visible ASCII without spaces, so the verifier reads the same in any encoding the index
    // reader accepts and loses nothing when blanks at the end are cut.
    for (const QChar c : v1)
        QVERIFY(c.unicode() > ' ' && c.unicode() < 0x7F);
    QVERIFY(v1.size() <= 254); // survives the reader's cut
    QVERIFY(WachtwoordPast(v1, wachtwoord));
    QVERIFY(WachtwoordPast(v2, wachtwoord));
    QVERIFY(!WachtwoordPast(v1, QStringLiteral("geheim")));
    QVERIFY(!WachtwoordPast(v1, QString()));
    // Knowing the verifier (the index password is no secret) must not pass for the password.
    QVERIFY(!WachtwoordPast(v1, v1));
    // A verifier from a crafted index that asks 4 GiB and a thousand passes is refused, not computed.
    QString duur = v1;
    // Only the cost part is altered. Argon2 counts memory in KiB, so 65536 is 64 MiB and 4194304
    // is 4 GiB. The check after it makes sure the text was found: if the normal cost changes, this
    // string has to change with it.
    duur.replace(QStringLiteral("m=65536,t=2,"), QStringLiteral("m=4194304,t=1000,"));
    QVERIFY(duur != v1);
    QVERIFY(!WachtwoordPast(duur, wachtwoord));
}

void TstStore::wachtwoordRegel_data()
{
    QTest::addColumn<QString>("regel4");
    QTest::addColumn<QString>("getypt");
    QTest::addColumn<bool>("past");
    // In the earlier form the password itself follows the J, and it has to match in full and in
    // case: geheim and Geheim1 are both refused.
    QTest::newRow("eerdere vorm, gelijk") << QStringLiteral("JGeheim") << QStringLiteral("Geheim") << true;
    QTest::newRow("eerdere vorm, andere hoofdletter")
        << QStringLiteral("JGeheim") << QStringLiteral("geheim") << false;
    QTest::newRow("eerdere vorm, langer") << QStringLiteral("JGeheim") << QStringLiteral("Geheim1") << false;
    // N means there is no password, so nothing typed can match, not even the same letter.
    QTest::newRow("geen wachtwoord") << QStringLiteral("N") << QStringLiteral("N") << false;
    // Only a capital J marks a password.
    QTest::newRow("kleine j") << QStringLiteral("jGeheim") << QStringLiteral("Geheim") << false;
    // Two empty texts are equal, but without a J there is no password to match.
    QTest::newRow("leeg") << QString() << QString() << false;
}

void TstStore::wachtwoordRegel()
{
    QFETCH(QString, regel4);
    QFETCH(QString, getypt);
    QFETCH(bool, past);
    QCOMPARE(WachtwoordRegelPast(regel4, getypt), past);
}

void TstStore::leesRegels_data()
{
    QTest::addColumn<QByteArray>("tekst");
    QTest::addColumn<bool>("ok");
    QTest::addColumn<QString>("datum");
    QTest::addColumn<bool>("gecomprimeerd");
    QTest::addColumn<QString>("wachtwoord");
    QTest::addColumn<QString>("origineel");
    QTest::addColumn<qint64>("grootte");

    const QString datum = QStringLiteral("dinsdag 10 april 2012 14:05");
    QTest::newRow("eerdere vorm, CR LF")
        << QByteArray("dinsdag 10 april 2012 14:05\r\n123\r\nJ\r\nJGeheim\r\nC:\\Data\\\r\n") << true << datum
        << true << QStringLiteral("Geheim") << QStringLiteral("C:\\Data\\") << qint64(123);
    // A lone LF ends a line too, and the last line may go without an end.
    QTest::newRow("LF, laatste regel zonder einde")
        << QByteArray("dinsdag 10 april 2012 14:05\n123\nN\nN\nC:\\") << true << datum << false << QString()
        << QStringLiteral("C:\\") << qint64(123);
    // A lone CR also counts as a line end. The drives mark leaves Origineel empty.
    QTest::newRow("CR") << QByteArray("dinsdag 10 april 2012 14:05\r123\rJ\rN\r\\>Schijven\r") << true
                        << datum << true << QString() << QString() << qint64(123);
    // The bytes 80 and e9 are not valid UTF-8 here, so the text is read as Windows-1252 and they
    // become € and é. The blank after the password is cut off.
    QTest::newRow("Windows-1252")
        << QByteArray("vrijdag 1 mei 2009 08:00\r\n1\r\nN\r\nJ\x80 pr\xe9t \r\nD:\\Caf\xe9\\\r\n") << true
        << QStringLiteral("vrijdag 1 mei 2009 08:00") << false << QStringLiteral("€ prét")
        << QStringLiteral("D:\\Café\\") << qint64(1);
    // A small j counts as no, for compression and for the password. The first line is taken over
    // as text, so even d passes as a date.
    QTest::newRow("kleine letters tellen niet")
        << QByteArray("d\r\n1\r\nj\r\nj\r\nC:\\\r\n") << true << QStringLiteral("d") << false << QString()
        << QStringLiteral("C:\\") << qint64(1);
    // The count has to be exactly five; one line less or more is refused. A line end after the
    // fifth line does not start a sixth.
    QTest::newRow("vier regels") << QByteArray("d\r\n1\r\nN\r\nN\r\n") << false << QString() << false
                                 << QString() << QString() << qint64(0);
    QTest::newRow("zes regels") << QByteArray("d\r\n1\r\nN\r\nN\r\nC:\\\r\nx\r\n") << false << QString()
                                << false << QString() << QString() << qint64(0);
    // A size that cannot be read does not refuse the index: it becomes 0, and so do a negative and
    // an empty size in later rows.
    QTest::newRow("grootte geen getal")
        << QByteArray("d\r\n1,5\r\nN\r\nN\r\nC:\\\r\n") << true << QStringLiteral("d") << false << QString()
        << QStringLiteral("C:\\") << qint64(0);
    QTest::newRow("negatieve grootte")
        << QByteArray("d\r\n-1\r\nN\r\nN\r\nC:\\\r\n") << true << QStringLiteral("d") << false << QString()
        << QStringLiteral("C:\\") << qint64(0);
    // The root has to end in a backslash.
    QTest::newRow("root zonder backslash") << QByteArray("d\r\n1\r\nN\r\nN\r\nC:\\Data\r\n") << false
                                           << QString() << false << QString() << QString() << qint64(0);
    // A part that climbs up is refused, so a stored root cannot lead above its drive.
    QTest::newRow("root klimt omhoog") << QByteArray("d\r\n1\r\nN\r\nN\r\nC:\\Data\\..\\..\\\r\n") << false
                                       << QString() << false << QString() << QString() << qint64(0);
    // The drives mark is compared with exact case, and in small letters it is no valid root
    // either.
    QTest::newRow("schijven in kleine letters") << QByteArray("d\r\n1\r\nN\r\nN\r\n\\>schijven\r\n") << false
                                                << QString() << false << QString() << QString() << qint64(0);
    QTest::newRow("grootte leeg") << QByteArray("d\r\n\r\nN\r\nN\r\nC:\\\r\n") << true << QStringLiteral("d")
                                  << false << QString() << QStringLiteral("C:\\") << qint64(0);
    // A colon may only stand after the drive letter.
    QTest::newRow("dubbele punt in root") << QByteArray("d\r\n1\r\nN\r\nN\r\nC:\\a:b\\\r\n") << false
                                          << QString() << false << QString() << QString() << qint64(0);
    // A network path has no drive letter and is refused.
    QTest::newRow("root zonder station") << QByteArray("d\r\n1\r\nN\r\nN\r\n\\\\server\\deel\\\r\n") << false
                                         << QString() << false << QString() << QString() << qint64(0);
    // Two backslashes in a row would mean a folder without a name.
    QTest::newRow("lege map in root") << QByteArray("d\r\n1\r\nN\r\nN\r\nC:\\a\\\\b\\\r\n") << false
                                      << QString() << false << QString() << QString() << qint64(0);
}

void TstStore::leesRegels()
{
    QFETCH(QByteArray, tekst);
    QFETCH(bool, ok);
    TestOmgeving omgeving;
    const QString archief = omgeving.pad() + QLatin1Char('/') + kBackUpInfoBestand;
    MaakIndex(archief, tekst);

    TBackUpInfo info;
    // A value from an earlier open, to see whether a refused index leaves the record alone.
    info.BackupDatum = QStringLiteral("vorige");
    QString reden;
    QCOMPARE(LeesBackupInfo(archief, info, reden), ok);
    if (!ok) {
        QCOMPARE(reden, kInfoBeschadigd);
        QCOMPARE(info.BackupDatum, QStringLiteral("vorige")); // a failed open keeps the old record
        return;
    }
    // Fetched after the early return, because the rows that fail hold only fillers in these
    // columns.
    QFETCH(QString, datum);
    QFETCH(bool, gecomprimeerd);
    QFETCH(QString, wachtwoord);
    QFETCH(QString, origineel);
    QCOMPARE(info.BackupDatum, datum);
    QCOMPARE(info.Gecomprimeerd, gecomprimeerd);
    QCOMPARE(info.Wachtwoord, wachtwoord);
    // HeeftWachtwoord follows from the text after the J, and MultiDisk goes together with an empty
    // Origineel.
    QCOMPARE(info.HeeftWachtwoord, !wachtwoord.isEmpty());
    QCOMPARE(info.Origineel, origineel);
    QCOMPARE(info.MultiDisk, origineel.isEmpty());
    QTEST(info.BackupGrootte, "grootte");
    // In this table the stored text is the password itself, the earlier form, and WachtwoordPast
    // has to accept that as well as a verifier.
    if (!wachtwoord.isEmpty())
        QVERIFY(WachtwoordPast(info.Wachtwoord, wachtwoord));
}

void TstStore::onleesbaar_data()
{
    QTest::addColumn<QString>("geval");
    QTest::newRow("geen bestand") << QStringLiteral("geen");
    QTest::newRow("geen item Data") << QStringLiteral("item");
    QTest::newRow("ander wachtwoord") << QStringLiteral("wachtwoord");
    QTest::newRow("beschadigd archief") << QStringLiteral("beschadigd");
    QTest::newRow("geen archief") << QStringLiteral("tekst");
}

void TstStore::onleesbaar()
{
    // Every case has to end in the same reason. For a missing file no branch applies, so nothing
    // is made.
    QFETCH(QString, geval);
    TestOmgeving omgeving;
    const QString archief = omgeving.pad() + QLatin1Char('/') + kBackUpInfoBestand;
    const QByteArray tekst("d\r\n1\r\nN\r\nN\r\nC:\\\r\n");
    if (geval == QLatin1String("item"))
        MaakIndex(archief, tekst, QStringLiteral("Info"));
    else if (geval == QLatin1String("wachtwoord"))
        MaakIndex(archief, tekst, kIndexItem, QStringLiteral("Anders"));
    else if (geval == QLatin1String("beschadigd")) {
        MaakIndex(archief, QByteArray(4000, 'x') + tekst);
        // ReadWrite keeps the existing bytes, where WriteOnly alone would empty the file. The
        // zeros then cover 200 bytes from offset 100, while the start of the archive remains.
        QFile f(archief);
        QVERIFY(f.open(QIODevice::ReadWrite));
        f.seek(100);
        f.write(QByteArray(200, '\0'));
    } else if (geval == QLatin1String("tekst")) {
        // Five valid lines, but as plain text: without a zip around them they must not be
        // accepted.
        QFile f(archief);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write(tekst);
    }
    TBackUpInfo info;
    QString reden;
    QVERIFY(!LeesBackupInfo(archief, info, reden));
    QCOMPARE(reden, kInfoOnleesbaar);
    QStringList regels;
    QVERIFY(!LeesIndexRegels(archief, regels, reden));
    QVERIFY(!reden.isEmpty());
    // The same archive through the structure reader gives that reader's own reason, not the one
    // for the index.
    QVERIFY(!LeesStructuurBestand(archief, regels, reden));
    QCOMPARE(reden, kStructuurOnleesbaar);
}

void TstStore::structuurRondgang()
{
    TestOmgeving omgeving;
    const QString archief = omgeving.pad() + QLatin1Char('/') + kStructuurBestand;
    // Single root with nested folders, then several drives: the lines a remote walk collects.
    const QList<QPair<bool, TStructuurKnoop>> bomen{
        {false, Map(QString(), {Map(QStringLiteral("Appels"), {Map(QStringLiteral("Leeg"), {}),
                                                               Bestand(QStringLiteral("één.txt"), 17)}),
                                Map(QStringLiteral("peren"), {}), Bestand(QStringLiteral("a b"), 0),
                                Bestand(QStringLiteral("Z"), 5'000'000'000LL)})},
        {true, Map(QString(), {Map(QStringLiteral("C"),
                                   {Map(QStringLiteral("Data"), {Bestand(QStringLiteral("x"), 1)})}),
                               Map(QStringLiteral("D"), {})})},
    };
    // Both trees go to the same archive, so the second write also has to replace the first.
    for (const auto& [meerdere, boom] : bomen) {
        QStringList regels = StructuurRegels(boom);
        // StructuurRegels ends with the closing line, but SchrijfStructuurBestand adds it itself,
        // so it is taken off to avoid having it twice. LeesStructuurBestand does return it, as the
        // comparison further down shows.
        QCOMPARE(regels.takeLast(), kStructuurEinde);
        QString reden;
        QVERIFY2(SchrijfStructuurBestand(archief, regels, reden), qPrintable(reden));
        bool ok = false;
        const QByteArray tekst = Unzip(kStandaardIndexWachtwoord, archief, kIndexItem, &ok);
        QVERIFY(ok);
        QCOMPARE(tekst, (regels.join(QStringLiteral("\r\n")) + QStringLiteral("\r\n0000\r\n")).toUtf8());

        QStringList gelezen;
        QVERIFY(LeesStructuurBestand(archief, gelezen, reden));
        QCOMPARE(gelezen, regels + QStringList{kStructuurEinde});
        QStringList afgewezen;
        // The flag tells whether the top level consists of drives, which then have to be named by
        // a letter.
        const TStructuurKnoop terug = LeesStructuur(gelezen, meerdere, &afgewezen);
        QVERIFY(afgewezen.isEmpty());
        QVERIFY(Gelijk(terug, boom));
    }
}

void TstStore::structuurRegels()
{
    // Four digits for the level, D or F for the kind, the name and the size, separated by bars. A
    // folder is written with size 0.
    QCOMPARE(StructuurMapRegel(1, QStringLiteral("C")), QStringLiteral("0001|D|C|0"));
    QCOMPARE(StructuurBestandRegel(12, QStringLiteral("a.txt"), 1234), QStringLiteral("0012|F|a.txt|1234"));
    // A bar, a slash, a backslash or a line end would break the line or the path built from it, so
    // these names give an empty line instead. The last one is a character longer than the 253 that
    // are allowed.
    const QStringList fout{QString(),
                           QStringLiteral("."),
                           QStringLiteral(".."),
                           QStringLiteral("a|b"),
                           QStringLiteral("a\\b"),
                           QStringLiteral("a/b"),
                           QStringLiteral("a\rb"),
                           QString(254, QLatin1Char('n'))};
    for (const QString& naam : fout) {
        QVERIFY2(StructuurMapRegel(1, naam).isEmpty(), qPrintable(naam));
        QVERIFY2(StructuurBestandRegel(1, naam, 1).isEmpty(), qPrintable(naam));
    }
    // The longest name that can be written is read back whole.
    const QString lang(253, QLatin1Char('n'));
    const TStructuurKnoop boom = LeesStructuur({StructuurBestandRegel(1, lang, 7), kStructuurEinde}, false);
    QCOMPARE(boom.Kinderen.size(), 1);
    QCOMPARE(boom.Kinderen.at(0).Naam, lang);
}

void TstStore::structuurMisvormd_data()
{
    QTest::addColumn<QStringList>("regels");
    QTest::addColumn<bool>("meerdere");
    QTest::addColumn<QStringList>("over");
    QTest::addColumn<int>("afgewezen");
    // Splits at spaces, so a name in these rows cannot contain one. The column over holds what is
    // written after reading, which includes the closing line even where the input lacked it.
    auto r = [](const char* tekst) { return QString::fromUtf8(tekst).split(QLatin1Char(' ')); };

    // The refused folder takes x with it, but only the folder is counted; reading goes on with y.
    QTest::newRow("map met backslash, met inhoud weg")
        << r("0001|D|a\\b|0 0002|F|x|1 0001|F|y|2 0000") << false << r("0001|F|y|2 0000") << 1;
    // The folder and the file count as two; diep goes along with its folder uncounted.
    QTest::newRow("punt en punt-punt")
        << r("0001|D|..|0 0002|D|diep|0 0001|F|.|3 0001|F|ok|4 0000") << false << r("0001|F|ok|4 0000") << 2;
    QTest::newRow("slash in naam") << r("0001|D|m|0 0002|F|a/b|1 0002|F|c|1 0000") << false
                                   << r("0001|D|m|0 0002|F|c|1 0000") << 1;
    QTest::newRow("lege naam") << r("0001|F||1 0000") << false << r("0000") << 1;
    // Only the lines with a bad size are dropped, and z after them is still read.
    QTest::newRow("grootte geen getal")
        << r("0001|F|x|abc 0001|F|y|-1 0001|F|z|9 0000") << false << r("0001|F|z|9 0000") << 2;
    // A line without the size field is refused on its own and does not end the reading.
    QTest::newRow("geen sluitende streep")
        << r("0001|F|x 0001|F|y|1 0000") << false << r("0001|F|y|1 0000") << 1;
    // The first line starts at level 2 with no folder above it. Reading stops there, so y is lost
    // too, and nothing counts as refused.
    QTest::newRow("verkeerd niveau eindigt") << r("0002|F|x|1 0001|F|y|1 0000") << false << r("0000") << 0;
    // Folders have to come before files on the same level. The late folder stops the reading, and
    // what follows is not looked at.
    QTest::newRow("map na bestanden eindigt")
        << r("0001|F|a|1 0001|D|b|0 0002|F|c|1") << false << r("0001|F|a|1 0000") << 0;
    // A line that cannot be taken apart ends everything: c and d are gone, while m read before it
    // stays.
    QTest::newRow("onzin eindigt alles")
        << r("0001|D|m|0 hallo 0002|F|c|1 0001|F|d|1 0000") << false << r("0001|D|m|0 0000") << 0;
    QTest::newRow("zonder eindregel")
        << r("0001|D|m|0 0002|F|c|1") << false << r("0001|D|m|0 0002|F|c|1 0000") << 0;
    QTest::newRow("leeg") << QStringList() << false << r("0000") << 0;
    // With several drives a top level name has to be a single capital letter, so C and E remain;
    // CD, the double dot, e and the loose file z do not come back.
    QTest::newRow("stations")
        << r("0001|D|C|0 0002|F|a|1 0001|D|CD|0 0002|F|b|1 0001|D|..|0 0001|D|e|0 0001|D|E|0 0001|F|z|1 0000")
        << true << r("0001|D|C|0 0002|F|a|1 0001|D|E|0 0000") << 3;
    // The same name CD is fine when the top level holds ordinary folders.
    QTest::newRow("stationsnaam los van schijven")
        << r("0001|D|CD|0 0000") << false << r("0001|D|CD|0 0000") << 0;
}

void TstStore::structuurMisvormd()
{
    QFETCH(QStringList, regels);
    QFETCH(bool, meerdere);
    QFETCH(QStringList, over);
    QFETCH(int, afgewezen);
    QStringList weg;
    // Compared as lines, so the expected tree can be written in the same form as the input.
    QCOMPARE(StructuurRegels(LeesStructuur(regels, meerdere, &weg)), over);
    QCOMPARE(weg.size(), afgewezen);
}

void TstStore::serverStructuur_data()
{
    QTest::addColumn<QStringList>("regels");
    QTest::addColumn<bool>("meerdere");
    QTest::addColumn<bool>("goed");
    QTest::addColumn<QStringList>("over");
    QTest::addColumn<int>("weggelaten");
    auto r = [](const char* tekst) { return QString::fromUtf8(tekst).split(QLatin1Char(' ')); };

    // Damage: the whole file is refused.
    QTest::newRow("te korte regel") << r("0001|D|m|0 0002|F| 0000") << false << false << QStringList() << 0;
    // The level has to be exactly four digits; 000x and 001 are both refused.
    QTest::newRow("niveau geen getal") << r("000x|F|a|1 0000") << false << false << QStringList() << 0;
    QTest::newRow("niveau te kort") << r("001|F|ab|1 0000") << false << false << QStringList() << 0;
    QTest::newRow("soort onbekend") << r("0001|X|a|1 0000") << false << false << QStringList() << 0;
    QTest::newRow("grootte geen getal") << r("0001|F|a|1x 0000") << false << false << QStringList() << 0;
    QTest::newRow("grootte negatief") << r("0001|F|a|-1 0000") << false << false << QStringList() << 0;
    // More than a 64 bit number can hold, and refused instead of cut down.
    QTest::newRow("grootte te groot")
        << r("0001|F|a|99999999999999999999 0000") << false << false << QStringList() << 0;
    // LeesStructuur only drops a line without a size; here it refuses the whole list.
    QTest::newRow("zonder grootte") << r("0001|F|abcdef 0000") << false << false << QStringList() << 0;
    // From level 1 to level 3 in one step: there is no folder that could hold the file.
    QTest::newRow("niveau overgeslagen")
        << r("0001|D|m|0 0003|F|a|1 0000") << false << false << QStringList() << 0;
    // Where LeesStructuur stops at a late folder and keeps what it has, this reader returns
    // nothing.
    QTest::newRow("map na de bestanden")
        << r("0001|F|a|1 0001|D|m|0 0000") << false << false << QStringList() << 0;
    QTest::newRow("lege regel") << QStringList{QStringLiteral("0001|F|a|1"), QString(), kStructuurEinde}
                                << false << false << QStringList() << 0;

    // Usable: bad names are left out with their content and counted.
    QTest::newRow("afgekapt zonder eindregel")
        << r("0001|D|m|0 0002|F|c|1") << false << true << r("0001|D|m|0 0002|F|c|1 0000") << 0;
    // Reading ends at 0000, so nonsense after it is no damage.
    QTest::newRow("na de eindregel telt niets")
        << r("0001|F|a|1 0000 onzin") << false << true << r("0001|F|a|1 0000") << 0;
    // Content of a refused folder counts here, unlike in LeesStructuur. The double dot with x
    // makes 2, the climbing path 3, C:\x with diep and y 6, and a/b, the single dot and C: bring
    // it to 9.
    QTest::newRow("gevaarlijke namen")
        << r("0001|D|..|0 0002|F|x|1 0001|D|..\\..\\x|0 0001|D|C:\\x|0 0002|D|diep|0 0003|F|y|2 "
             "0001|F|a/b|1 0001|F|.|1 0001|F|C:|1 0001|F|ok|4 0000")
        << false << true << r("0001|F|ok|4 0000") << 9;
    // The literal is split in two because the b would otherwise be read as another hex digit of
    // the escape.
    QTest::newRow("stuurteken") << QStringList{QStringLiteral("0001|F|a\x01"
                                                              "b|1"),
                                               QStringLiteral("0001|F|b|1")}
                                << false << true << r("0001|F|b|1 0000") << 1;
    // CD, the file b beneath it and the small c make three; C and D stay.
    QTest::newRow("stationsnamen")
        << r("0001|D|C|0 0002|F|a|1 0001|D|CD|0 0002|F|b|1 0001|D|c|0 0001|D|D|0 0000") << true << true
        << r("0001|D|C|0 0002|F|a|1 0001|D|D|0 0000") << 3;
}

void TstStore::serverStructuur()
{
    QFETCH(QStringList, regels);
    QFETCH(bool, meerdere);
    QFETCH(bool, goed);
    QFETCH(QStringList, over);
    QFETCH(int, weggelaten);
    TStructuurKnoop wortel;
    // A leftover child, to show that old content is gone after reading, whether the list is
    // accepted or refused.
    wortel.Kinderen.append(TStructuurKnoop{});
    // Starts at a value that no count can have, so the reader has to set it, to 0 when it refuses
    // the list.
    int weg = -1;
    QCOMPARE(LeesServerStructuur(regels, meerdere, wortel, weg), goed);
    QCOMPARE(weg, weggelaten);
    if (goed)
        QCOMPARE(StructuurRegels(wortel), over);
    else
        QVERIFY(wortel.Kinderen.isEmpty());
}

QTEST_GUILESS_MAIN(TstStore)
#include "tst_store.moc"
