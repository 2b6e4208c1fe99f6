/*
 * Exercises the general helper functions for scrambling, zero padding, e-mail and name checks,
 * clearing folders, write protection, file attributes, starting programs and sounds. The text
 * checks are table driven: a data slot fills rows and the slot of the same base name runs once per
 * row. The file tests set up their own TestOmgeving and map drive D to a host folder, so the
 * helper is called with a "D:\" path while the outcome is checked through the host path. Tests
 * that need root, or need to run without it, guard those steps with the effective user id.
 */
#include "TestOmgeving.h"

#include "common/AlgemeneFuncties.h"
#include "platform/Bestanden.h"
#include "platform/Bureaublad.h"
#include "platform/Shell.h"

#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QtTest>

#include <sys/stat.h>
#include <unistd.h>

// Qt Test calls the private slots as tests and pairs a slot with its data function purely by the
// "_data" suffix, so renaming one without the other breaks the link.
class TstAlgemeneFuncties : public QObject
{
    Q_OBJECT

private slots:
    void scramblingRoundTrip_data();
    void scramblingRoundTrip();
    void scramblingIsFixed();
    void nulOpvullen_data();
    void nulOpvullen();
    void emailAdres_data();
    void emailAdres();
    void naamGeldig_data();
    void naamGeldig();
    void leegMap();
    void schrijfBeveiligd();
    void wisAttributen();
    void startBestand();
    void geluiden();
};

void TstAlgemeneFuncties::scramblingRoundTrip_data()
{
    QTest::addColumn<QString>("tekst");
    QTest::newRow("leeg") << QString();
    QTest::newRow("wachtwoord") << QStringLiteral("Geheim!123");
    QTest::newRow("spaties") << QStringLiteral("  twee  spaties ");
    QString alles;
    // Codes 32 to 125 are 94 characters, as many as the 94 output codes 33 to 126, so a one-to-one
    // mapping is just possible. '~' (126) is left out because it does not survive the round trip.
    for (char16_t c = 32; c <= 125; ++c)
        alles += QChar(c);
    QTest::newRow("alle tekens spatie..}") << alles;
    // The highest permitted character, repeated 500 times, shows any position-dependent step that
    // runs out of range in long text.
    QTest::newRow("lang") << QString(500, QLatin1Char('}'));
}

// Scrambling must keep the length and yield only codes 33 to 126, so the result never holds a
// space or control character. A null text also passes, since QString compares null and empty as
// equal.
void TstAlgemeneFuncties::scramblingRoundTrip()
{
    QFETCH(QString, tekst);
    const QString gecodeerd = CodeerTekst(tekst);
    QCOMPARE(gecodeerd.size(), tekst.size());
    for (QChar c : gecodeerd)
        QVERIFY(c.unicode() >= 33 && c.unicode() <= 126);
    QCOMPARE(DecodeerTekst(gecodeerd), tekst);
}

void TstAlgemeneFuncties::scramblingIsFixed()
{
    // The updater and files already written read these values: the constants must never change.
    QCOMPARE(CodeerTekst(QStringLiteral("abc")), QStringLiteral("7?G"));
    QCOMPARE(DecodeerTekst(QStringLiteral("7?G")), QStringLiteral("abc"));
    // '~' lies 94 codes past the space and comes back as one, so "a~b" returns as "a b" without
    // any error; Codeerbaar exists to catch this beforehand.
    QCOMPARE(DecodeerTekst(CodeerTekst(QStringLiteral("a~b"))), QStringLiteral("a b"));
    // What does not come back is recognised before it is stored.
    QVERIFY(Codeerbaar(QStringLiteral(" Geheim}!")));
    QVERIFY(!Codeerbaar(QStringLiteral("a~b")));
    QVERIFY(!Codeerbaar(QStringLiteral("caf\u00e9")));
    QVERIFY(!Codeerbaar(QStringLiteral("tab\t")));
}

void TstAlgemeneFuncties::nulOpvullen_data()
{
    QTest::addColumn<QString>("tekst");
    QTest::addColumn<int>("breedte");
    QTest::addColumn<QString>("verwacht");
    QTest::newRow("korter") << QStringLiteral("12") << 3 << QStringLiteral("012");
    // Text that is too long loses characters on the left: "1234" at width 3 keeps the last three,
    // "234".
    QTest::newRow("langer") << QStringLiteral("1234") << 3 << QStringLiteral("234");
    QTest::newRow("leeg") << QString() << 3 << QStringLiteral("000");
    // Surrounding spaces are dropped before padding, so " 7 " counts as one character and gets two
    // zeros.
    QTest::newRow("spaties") << QStringLiteral(" 7 ") << 3 << QStringLiteral("007");
    QTest::newRow("precies") << QStringLiteral("999") << 3 << QStringLiteral("999");
}

void TstAlgemeneFuncties::nulOpvullen()
{
    QFETCH(QString, tekst);
    QFETCH(int, breedte);
    QFETCH(QString, verwacht);
    QCOMPARE(NulOpvullen(tekst, breedte), verwacht);
}

void TstAlgemeneFuncties::emailAdres_data()
{
    QTest::addColumn<QString>("adres");
    QTest::addColumn<QString>("bericht"); // empty: valid
    const QString s1 = QStringLiteral("Het e-mail adres bevat geen '@' of bevat twee punten achter elkaar.");
    const QString s2 = QStringLiteral("Het e-mail adres mist een (geldig) deel voor of na de '@'.");
    const QString s3 = QStringLiteral("Het deel achter de '@' is niet geldig.");
    const QString s4 = QStringLiteral("Het e-mail adres (linker deel) bevat ongeldige tekens.");
    const QString s5 = QStringLiteral("Het e-mail adres (rechter deel) bevat ongeldige tekens.");
    QTest::newRow("geldig") << QStringLiteral("jan.de-vries@kvq.nl") << QString();
    QTest::newRow("geldig bijzondere tekens") << QStringLiteral("a!#$%&'*+/=?^_`{|}~-@b.nl") << QString();
    QTest::newRow("geldig korte rechterkant") << QStringLiteral("a@b.nl") << QString();
    QTest::newRow("geen @") << QStringLiteral("jan.kvq.nl") << s1;
    QTest::newRow("twee punten") << QStringLiteral("jan@kvq..nl") << s1;
    QTest::newRow("@ als laatste") << QStringLiteral("jan@") << s2;
    QTest::newRow("leeg links") << QStringLiteral("@kvq.nl") << s2;
    QTest::newRow("rechts te kort") << QStringLiteral("jan@k.n") << s2;
    QTest::newRow("geen punt rechts") << QStringLiteral("jan@kvqnl") << s3;
    QTest::newRow("punt vooraan rechts") << QStringLiteral("jan@.kvqnl") << s3;
    QTest::newRow("een teken na punt") << QStringLiteral("jan@kvq.n") << s3;
    QTest::newRow("spatie links") << QStringLiteral("jan de@kvq.nl") << s4;
    QTest::newRow("buiten Latin-1 links") << QStringLiteral("j\u20ACn@kvq.nl") << s4;
    QTest::newRow("tweede @") << QStringLiteral("jan@kvq@x.nl") << s5;
    // The underscore is refused only on the right; the row with special characters shows it is
    // accepted on the left.
    QTest::newRow("underscore rechts") << QStringLiteral("jan@kv_q.nl") << s5;
}

void TstAlgemeneFuncties::emailAdres()
{
    QFETCH(QString, adres);
    QFETCH(QString, bericht);
    BerichtRecorder recorder;
    // The silent call comes first because the recorder accumulates: it must still be empty here,
    // so that the one message found afterwards can only come from the second call.
    QCOMPARE(EMailAdresGeldig(adres, false), bericht.isEmpty());
    QVERIFY(recorder.berichten.isEmpty());
    QCOMPARE(EMailAdresGeldig(adres, true), bericht.isEmpty());
    QCOMPARE(recorder.berichten,
             bericht.isEmpty() ? QStringList() : QStringList{QStringLiteral("I:") + bericht});
}

void TstAlgemeneFuncties::naamGeldig_data()
{
    QTest::addColumn<QString>("naam");
    QTest::addColumn<bool>("geldig");
    // An empty name counts as valid, so a caller that requires a name has to test for that itself.
    QTest::newRow("leeg") << QString() << true;
    QTest::newRow("gewoon") << QStringLiteral("Administratie 2026") << true;
    QTest::newRow("punt en streep") << QStringLiteral("a.b-c_d") << true;
    // The character doubles as the row name, so a failure shows which one was let through; the
    // tested name is for instance "set<x".
    for (const char* teken : {"<", ">", "|", "\"", "\\", "/", ":", "*", "?"})
        QTest::newRow(teken) << QStringLiteral("set") + QLatin1String(teken) + QStringLiteral("x") << false;
}

void TstAlgemeneFuncties::naamGeldig()
{
    QFETCH(QString, naam);
    QFETCH(bool, geldig);
    QCOMPARE(NaamGeldig(naam), geldig);
}

// A QVERIFY that fails here returns only from this helper; the test is marked as failed but the
// caller carries on. The file is closed when f goes out of scope, so its contents are written
// before the caller uses it.
static void maakBestand(const QString& pad, const QByteArray& inhoud = "x")
{
    QFile f(pad);
    QVERIFY(f.open(QIODevice::WriteOnly));
    f.write(inhoud);
}

// The folder is filled with entries that a simple delete loop may miss or refuse: a hidden file, a
// read-only file, a dangling link and a FIFO, next to a nested subfolder.
void TstAlgemeneFuncties::leegMap()
{
    TestOmgeving omgeving;
    const QString d = omgeving.koppelStation(QLatin1Char('D'));
    QDir(d).mkpath(QStringLiteral("tmp/sub/diep"));
    maakBestand(d + QStringLiteral("/tmp/a.txt"));
    maakBestand(d + QStringLiteral("/tmp/.verborgen"));
    maakBestand(d + QStringLiteral("/tmp/sub/diep/b.txt"));
    maakBestand(d + QStringLiteral("/tmp/alleenlezen.txt"));
    QVERIFY(Platform::ZetAttributen(QStringLiteral("D:\\tmp\\alleenlezen.txt"), Platform::faReadOnly));
    QVERIFY(QFile::link(QStringLiteral("/nonexistent"), d + QStringLiteral("/tmp/kapotte-link")));
    QVERIFY(::mkfifo(QFile::encodeName(d + QStringLiteral("/tmp/fifo")).constData(), 0600) == 0);

    // Without subfolders: files go, subfolders stay with their contents.
    QVERIFY(LeegMap(QStringLiteral(" D:\\tmp\\ "), false));
    // QDir::System is needed here, because without it QDir leaves out FIFOs and dangling links and
    // the check would pass with them still present.
    QCOMPARE(QDir(d + QStringLiteral("/tmp"))
                 .entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot),
             QStringList{QStringLiteral("sub")});
    QVERIFY(QFile::exists(d + QStringLiteral("/tmp/sub/diep/b.txt")));

    // With subfolders: everything goes, the folder itself stays.
    QVERIFY(LeegMap(QStringLiteral("D:\\tmp"), true));
    QVERIFY(QDir(d + QStringLiteral("/tmp")).exists());
    QVERIFY(QDir(d + QStringLiteral("/tmp"))
                .isEmpty(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot));

    QVERIFY(LeegMap(QStringLiteral("D:\\tmp"), true)); // nothing to handle

    // One entry that cannot go makes the result a failure, wherever it comes in the walk.
    if (QProcess::execute(QStringLiteral("chattr"), {QStringLiteral("-V")}) >= 0 && ::geteuid() == 0) {
        maakBestand(d + QStringLiteral("/tmp/aa-vast.txt"));
        maakBestand(d + QStringLiteral("/tmp/zz-los.txt"));
        maakBestand(d + QStringLiteral("/tmp/mm-los.txt"));
        const QString vast = d + QStringLiteral("/tmp/aa-vast.txt");
        if (QProcess::execute(QStringLiteral("chattr"), {QStringLiteral("+i"), vast}) == 0) {
            // In a name-ordered walk "aa-vast.txt" fails first and the files after it succeed;
            // those later successes must not overwrite the failure, and the walk must go on to
            // remove "zz-los.txt".
            QVERIFY(!LeegMap(QStringLiteral("D:\\tmp"), true));
            // The flag has to come off before the next LeegMap, which expects to clear the folder
            // completely.
            QProcess::execute(QStringLiteral("chattr"), {QStringLiteral("-i"), vast});
            QVERIFY(!QFile::exists(d + QStringLiteral("/tmp/zz-los.txt")));
            QVERIFY(LeegMap(QStringLiteral("D:\\tmp"), true));
        }
    }
    // A folder that does not exist counts as already empty, so the result is success.
    QVERIFY(LeegMap(QStringLiteral("D:\\bestaat-niet"), true));
}

void TstAlgemeneFuncties::schrijfBeveiligd()
{
    TestOmgeving omgeving;
    const QString d = omgeving.koppelStation(QLatin1Char('D'));
    QVERIFY(!SchrijfBeveiligd(QStringLiteral("D:\\")));
    // Probing for write access must leave nothing behind, not even a hidden file.
    QVERIFY(QDir(d).isEmpty(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot));
    // A missing folder and a drive that was not mapped both report as write-protected: true means
    // "cannot write here", whatever the cause.
    QVERIFY(SchrijfBeveiligd(QStringLiteral("D:\\bestaat-niet\\")));
    QVERIFY(SchrijfBeveiligd(QStringLiteral("Q:\\")));
    // Root ignores permission bits, so a folder without write permission proves something only for
    // an ordinary user.
    if (::geteuid() != 0) {
        QDir(d).mkdir(QStringLiteral("dicht"));
        QFile::setPermissions(d + QStringLiteral("/dicht"), QFileDevice::ReadOwner | QFileDevice::ExeOwner);
        QVERIFY(SchrijfBeveiligd(QStringLiteral("D:\\dicht")));
    }
    // A read-only /proc file system stands in for a write-protected medium.
    QVERIFY(SchrijfBeveiligd(QStringLiteral("/proc/")));
}

void TstAlgemeneFuncties::wisAttributen()
{
    TestOmgeving omgeving;
    const QString d = omgeving.koppelStation(QLatin1Char('D'));
    maakBestand(d + QStringLiteral("/ro.txt"));
    QVERIFY(Platform::ZetAttributen(QStringLiteral("D:\\ro.txt"), Platform::faReadOnly));
    // Confirms the attribute is really set, otherwise the check after WisAttributen would pass
    // without anything having been cleared.
    QVERIFY(Platform::LeesAttributen(QStringLiteral("D:\\ro.txt")) & Platform::faReadOnly);
    QVERIFY(WisAttributen(QStringLiteral("D:\\ro.txt")));
    QVERIFY(!(Platform::LeesAttributen(QStringLiteral("D:\\ro.txt")) & Platform::faReadOnly));
    // Checks the host file itself as well: clearing read-only must give the owner write permission
    // back.
    QVERIFY(QFileInfo(d + QStringLiteral("/ro.txt")).permissions() & QFileDevice::WriteOwner);
    maakBestand(d + QStringLiteral("/.verborgen"));
    QVERIFY(WisAttributen(QStringLiteral("D:\\.verborgen"))); // hidden cannot change; that is no failure
    // A missing file has nothing to clear and counts as success.
    QVERIFY(WisAttributen(QStringLiteral("D:\\ontbreekt.txt")));
    QVERIFY(WisMapAttributen(QStringLiteral("D:\\")));
}

void TstAlgemeneFuncties::startBestand()
{
    TestOmgeving omgeving;
    const QString d = omgeving.koppelStation(QLatin1Char('D'));
    QCOMPARE(StartBestand(QString(), QString(), QString(), 1, false, true), -1);
    // The script exits with 7 only if the quoted words arrive as one argument and its working
    // directory equals the host path passed as second argument; otherwise it exits with 1. Getting
    // 7 back thus proves the quoting, the translation of "D:\" and the return of the exit code
    // together.
    maakBestand(d + QStringLiteral("/stop.sh"),
                "#!/bin/sh\n[ \"$1\" = \"twee woorden\" ] && [ \"$(pwd)\" = \"$2\" ] && exit 7\nexit 1\n");
    // A newly written file has no execute permission, so the script could not be started without
    // this.
    QFile::setPermissions(d + QStringLiteral("/stop.sh"),
                          QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    QCOMPARE(StartBestand(QStringLiteral("D:\\stop.sh"), QStringLiteral("D:\\"),
                          QStringLiteral("\"twee woorden\" ") + d, 1, false, true),
             7);
    // A file that does not exist gives 2, distinct from the -1 for an empty name.
    QCOMPARE(StartBestand(QStringLiteral("D:\\bestaat-niet.pdf"), QString(), QString(), 1, false, false), 2);
}

void TstAlgemeneFuncties::geluiden()
{
    Platform::ZetBureaublad();
    // The last two names repeat earlier ones in different case, so the lookup must ignore case.
    for (const char* naam : {"Geslaagd", "FoutKlein", "FoutMatig", "FoutErnstig", "GESLAAGD", "foutErnstig"})
        QVERIFY2(Platform::GeluidBestaat(QLatin1String(naam)), naam);
    QVERIFY(!Platform::GeluidBestaat(QStringLiteral("Onbekend")));
    // A name containing a path must not be found, even though it ends in the name of an existing
    // sound.
    QVERIFY(!Platform::GeluidBestaat(QStringLiteral("../geslaagd")));
    // Playing never blocks nor fails, with or without a sound device.
    SpeelGeluid(QStringLiteral("Geslaagd"));
    SpeelGeluid(QStringLiteral("Onbekend"));
    // Lets events queued by the two calls run while the test is still active.
    QCoreApplication::processEvents();
}

// Creates a QCoreApplication without a GUI, so the tests run without a display. The moc include
// below it is needed because the Q_OBJECT class is defined in a .cpp file.
QTEST_GUILESS_MAIN(TstAlgemeneFuncties)
#include "tst_algemenefuncties.moc"
