/*
 * Checks the settings store by comparing what TInstellingen returns with the exact bytes in its
 * file. Each test that touches settings first builds a TestOmgeving, and the settings path lies
 * under that environment's appData(), so tests share no settings through the class. schrijfRuw
 * plants a file as another program might leave it, and lees fetches the raw result, so reading and
 * writing can be judged apart. Temporary TInstellingen objects show that a value came from disk
 * and not from the object that wrote it.
 */
#include "TestOmgeving.h"

#include "common/TInstellingen.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QtTest>

#include <sys/stat.h>

// Qt Test runs the private slots in order of declaration; a slot ending in _data is not a test but
// fills the rows for its namesake, which then runs once per row.
class TstInstellingen : public QObject
{
    Q_OBJECT

private slots:
    void standaardEnSchrijven();
    void booleans_data();
    void booleans();
    void hoofdlettersEnVolgorde();
    void anderProcesWordtGezien();
    void beschadigdBestand_data();
    void beschadigdBestand();
    void rechtenEnGeenRestanten();
    void archiefWachtwoorden();
    void archiefVersleuteling_data();
    void archiefVersleuteling();
};

// A file that cannot be opened gives the same empty result as an empty file, so callers compare
// with content that is not empty.
static QByteArray lees(const QString& pad)
{
    QFile f(pad);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// Makes the folder first, because QFile does not create missing folders and most tests plant a
// file before anything was saved. A failing QVERIFY leaves only this helper; the test is marked
// failed but its caller runs on. The file is closed on return, so the next read sees all bytes.
static void schrijfRuw(const QString& pad, const QByteArray& inhoud)
{
    QDir().mkpath(QFileInfo(pad).absolutePath());
    QFile f(pad);
    QVERIFY(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    f.write(inhoud);
}

void TstInstellingen::standaardEnSchrijven()
{
    TestOmgeving omgeving;
    TInstellingen ini;
    QCOMPARE(ini.pad(), omgeving.appData() + QStringLiteral("/KVQ Halvik BV/KVQProgs.ini"));
    QVERIFY(!QFile::exists(ini.pad()));
    QCOMPARE(ini.LeesTekst(kSectieBackUp, QStringLiteral("FTPLogin"), QStringLiteral("std")),
             QStringLiteral("std"));
    QCOMPARE(ini.LeesBool(kSectieBackUp, QStringLiteral("AutoSave"), true), true);
    QVERIFY(!QFile::exists(ini.pad())); // reading never creates the file

    QVERIFY(ini.SchrijfTekst(kSectieBackUp, QStringLiteral("Versie"), QStringLiteral("3.05")));
    QVERIFY(ini.SchrijfBool(kSectieBackUp, QStringLiteral("AutoSave"), false));
    QVERIFY(ini.SchrijfTekst(kSectieAlgemeen, QStringLiteral("FTPAdres"),
                             QStringLiteral("ftp.voorbeeld.nl:2121")));
    // Each CR and each LF becomes one space: the CR LF after a=b turns into two spaces, the single
    // LF after the bracket into one.
    QVERIFY(ini.SchrijfTekst(kSectieBackUp, QStringLiteral("Lastig"),
                             QStringLiteral("a=b\r\n[KVQ Algemeen]\nFTPAdres=kwaad")));
    // Sections stand in order of first write with an empty line between them, so Lastig, though
    // written last, joins the first section.
    QCOMPARE(
        lees(ini.pad()),
        QByteArray("[KVQ Back-up]\nVersie=3.05\nAutoSave=0\nLastig=a=b  [KVQ Algemeen] FTPAdres=kwaad\n\n"
                   "[KVQ Algemeen]\nFTPAdres=ftp.voorbeeld.nl:2121\n"));
    // A value can never break out of its line.
    QCOMPARE(TInstellingen().LeesTekst(kSectieAlgemeen, QStringLiteral("FTPAdres"), QString()),
             QStringLiteral("ftp.voorbeeld.nl:2121"));
    // The default is true here, so false can only come from the stored 0.
    QCOMPARE(TInstellingen().LeesBool(kSectieBackUp, QStringLiteral("AutoSave"), true), false);

    // The key is removed under another spelling, its neighbour stays, and removing a key that does
    // not exist also counts as success.
    QVERIFY(ini.VerwijderSleutel(kSectieBackUp, QStringLiteral("versie")));
    QVERIFY(!ini.SleutelBestaat(kSectieBackUp, QStringLiteral("Versie")));
    QVERIFY(ini.SleutelBestaat(kSectieBackUp, QStringLiteral("AutoSave")));
    QVERIFY(ini.VerwijderSleutel(kSectieBackUp, QStringLiteral("BestaatNiet")));
}

// The numeric rows take a default opposite to the expected result, so falling back to the default
// would fail them. Text that is no number is tried with both defaults.
void TstInstellingen::booleans_data()
{
    QTest::addColumn<QByteArray>("waarde");
    QTest::addColumn<bool>("standaard");
    QTest::addColumn<bool>("verwacht");
    QTest::newRow("1") << QByteArray("1") << false << true;
    QTest::newRow("0") << QByteArray("0") << true << false;
    QTest::newRow("ander getal") << QByteArray("-5") << false << true;
    QTest::newRow("spaties") << QByteArray("  2 ") << false << true;
    QTest::newRow("tekst -> standaard waar") << QByteArray("ja") << true << true;
    QTest::newRow("tekst -> standaard onwaar") << QByteArray("ja") << false << false;
    QTest::newRow("leeg -> standaard") << QByteArray("") << true << true;
}

void TstInstellingen::booleans()
{
    QFETCH(QByteArray, waarde);
    QFETCH(bool, standaard);
    QFETCH(bool, verwacht);
    TestOmgeving omgeving;
    TInstellingen ini;
    schrijfRuw(ini.pad(), "[KVQ Back-up]\r\nEMailZend=" + waarde + "\r\n");
    QCOMPARE(ini.LeesBool(kSectieBackUp, QStringLiteral("EMailZend"), standaard), verwacht);
}

void TstInstellingen::hoofdlettersEnVolgorde()
{
    TestOmgeving omgeving;
    TInstellingen ini;
    // Mixed case, spaces around the equals sign, a comment line and CRLF ends, as in a file edited
    // by hand.
    schrijfRuw(ini.pad(),
               "; commentaar blijft\r\n[kvq back-UP]\r\nEMailNaam0 = Jan\r\nemailadres0=jan@kvq.nl\r\n"
               "[Anders]\r\nx=1\r\n");
    QCOMPARE(ini.LeesTekst(kSectieBackUp, QStringLiteral("EMAILNAAM0"), QString()), QStringLiteral("Jan"));
    // Keys come back in file order and in the file's own spelling.
    QCOMPARE(ini.LeesSleutels(kSectieBackUp),
             (QStringList{QStringLiteral("EMailNaam0"), QStringLiteral("emailadres0")}));
    QVERIFY(ini.SchrijfTekst(kSectieBackUp, QStringLiteral("EMailNaam0"), QStringLiteral("Piet")));
    // One write normalises the layout of the whole file: CRLF becomes LF, spaces around the equals
    // sign go and an empty line separates sections. Comments, header spelling and the other keys
    // stay.
    QCOMPARE(lees(ini.pad()),
             QByteArray("; commentaar blijft\n[kvq back-UP]\nEMailNaam0=Piet\nemailadres0=jan@kvq.nl\n\n"
                        "[Anders]\nx=1\n"));
    QVERIFY(ini.VerwijderSectie(QStringLiteral("ANDERS")));
    QCOMPARE(ini.LeesSecties(), QStringList{QStringLiteral("kvq back-UP")});
}

void TstInstellingen::anderProcesWordtGezien()
{
    TestOmgeving omgeving;
    TInstellingen ini;
    QVERIFY(ini.SchrijfTekst(kSectieBackUp, QStringLiteral("Versie"), QStringLiteral("3.04")));
    QCOMPARE(ini.LeesTekst(kSectieBackUp, QStringLiteral("Versie"), QString()), QStringLiteral("3.04"));
    // Another program (the updater) writes the file between two reads of this one.
    schrijfRuw(ini.pad(), "[KVQ Back-up]\r\nVersie=3.05\r\nPrgRootDirectory=C:\\Programma's\\KVQ\r\n");
    // The same object has already read 3.04, so a copy kept in memory without checking the file
    // would fail here.
    QCOMPARE(ini.LeesTekst(kSectieBackUp, QStringLiteral("Versie"), QString()), QStringLiteral("3.05"));
    // A write keeps what the other program wrote.
    QVERIFY(ini.SchrijfBool(kSectieBackUp, QStringLiteral("AutoSave"), true));
    QCOMPARE(ini.LeesTekst(kSectieBackUp, QStringLiteral("PrgRootDirectory"), QString()),
             QStringLiteral("C:\\Programma's\\KVQ"));
}

void TstInstellingen::beschadigdBestand_data()
{
    QTest::addColumn<QByteArray>("inhoud");
    // The length is given because the bytes contain zeros; without it QByteArray would stop at the
    // first one and the row would be empty.
    QTest::newRow("binair") << QByteArray("\x00\xff\xfe\x01[\x00]=\x02\x03", 10);
    QTest::newRow("afgebroken") << QByteArray("[KVQ Back-");
    // A line without an equals sign, a line with an empty key and a section without a name; none
    // may be taken for Versie.
    QTest::newRow("alleen rommel") << QByteArray("Versie 3.05\n===\n[]\n");
}

void TstInstellingen::beschadigdBestand()
{
    QFETCH(QByteArray, inhoud);
    TestOmgeving omgeving;
    TInstellingen ini;
    schrijfRuw(ini.pad(), inhoud);
    QCOMPARE(ini.LeesTekst(kSectieBackUp, QStringLiteral("Versie"), QStringLiteral("std")),
             QStringLiteral("std"));
    QCOMPARE(ini.LeesBool(kSectieBackUp, QStringLiteral("AutoSave"), true), true);
    QVERIFY(ini.SchrijfTekst(kSectieBackUp, QStringLiteral("Versie"), QStringLiteral("3.05")));
    QCOMPARE(TInstellingen().LeesTekst(kSectieBackUp, QStringLiteral("Versie"), QString()),
             QStringLiteral("3.05"));
    // Only the new section is checked, not what remains of the damaged content around it.
    QVERIFY(lees(ini.pad()).contains("[KVQ Back-up]\nVersie=3.05\n"));
}

// The mask drops the file type and keeps the permission and special bits, at most 07777. The
// failure value 0xFFFF lies above that, so it never equals an expected mode.
static unsigned modus(const QString& pad)
{
    struct stat st
    {
    };
    return ::stat(QFile::encodeName(pad).constData(), &st) == 0 ? (st.st_mode & 07777) : 0xFFFFu;
}

void TstInstellingen::rechtenEnGeenRestanten()
{
    TestOmgeving omgeving;
    TInstellingen ini;
    QVERIFY(ini.SchrijfTekst(kSectieBackUp, QStringLiteral("FTPPass"), QStringLiteral("x")));
    QCOMPARE(modus(ini.pad()), 0600u);
    QCOMPARE(modus(QFileInfo(ini.pad()).absolutePath()), 0700u);
    QCOMPARE(modus(omgeving.appData()), 0700u);
    // Hidden entries are listed too, so a temporary file with a leading dot left behind by saving
    // would show up.
    QCOMPARE(QDir(QFileInfo(ini.pad()).absolutePath()).entryList(QDir::Files | QDir::Hidden),
             QStringList{QStringLiteral("KVQProgs.ini")});
    // Windows-1252 from the Windows program reads as the same text.
    schrijfRuw(ini.pad(), "[KVQ Back-up]\r\nSMTPNaam=Caf\xe9 \x80\r\n");
    // Byte 0x80 is the euro sign in Windows-1252 but a control character in Latin-1, so this tells
    // the two apart; the lone 0xE9 is not valid UTF-8.
    QCOMPARE(ini.LeesTekst(kSectieBackUp, QStringLiteral("SMTPNaam"), QString()),
             QStringLiteral("Caf\u00e9 \u20ac"));
}

// The two passwords have separate settings: storing one for sets must leave the index password at
// its default.
void TstInstellingen::archiefWachtwoorden()
{
    TestOmgeving omgeving;
    QCOMPARE(SetArchiefWachtwoord(), QStringLiteral("TorvaQelm"));
    QCOMPARE(IndexArchiefWachtwoord(), QStringLiteral("GandeWulp"));
    QVERIFY(!QFile::exists(TInstellingen().pad())); // defaults are never written out
    QVERIFY(TInstellingen().SchrijfTekst(kSectieBackUp, kSleutelSetWachtwoord, QStringLiteral("Ander1")));
    QCOMPARE(SetArchiefWachtwoord(), QStringLiteral("Ander1"));
    QCOMPARE(IndexArchiefWachtwoord(), QStringLiteral("GandeWulp"));
}

void TstInstellingen::archiefVersleuteling_data()
{
    QTest::addColumn<QByteArray>("bestand");
    QTest::addColumn<bool>("aes");
    // An installation from before the setting keeps writing what the Windows program reads.
    QTest::newRow("geen bestand") << QByteArray() << false;
    QTest::newRow("zonder sleutel") << QByteArrayLiteral("[KVQ Back-up]\r\nVersie=3.05\r\n") << false;
    QTest::newRow("AES256") << QByteArrayLiteral("[KVQ Back-up]\r\nArchiefVersleuteling=AES256\r\n") << true;
    // Case, surrounding spaces and the dash do not matter for the value.
    QTest::newRow("met de hand") << QByteArrayLiteral("[kvq back-up]\r\narchiefversleuteling= aes-256 \r\n")
                                 << true;
    QTest::newRow("Standaard") << QByteArrayLiteral("[KVQ Back-up]\r\nArchiefVersleuteling=Standaard\r\n")
                               << false;
    // An unknown value falls back to false, even when it resembles the known one.
    QTest::newRow("onbekend") << QByteArrayLiteral("[KVQ Back-up]\r\nArchiefVersleuteling=AES128\r\n")
                              << false;
    QTest::newRow("andere sectie") << QByteArrayLiteral("[KVQ Algemeen]\r\nArchiefVersleuteling=AES256\r\n")
                                   << false;
}

void TstInstellingen::archiefVersleuteling()
{
    QFETCH(QByteArray, bestand);
    QFETCH(bool, aes);
    TestOmgeving omgeving;
    // Empty bytes stand for no file at all, so that row tests the default without a file.
    if (!bestand.isEmpty())
        schrijfRuw(TInstellingen().pad(), bestand);
    QCOMPARE(ArchiefVersleutelingAES(), aes);
    // What is written reads back, whatever stood there.
    QVERIFY(ZetArchiefVersleutelingAES(!aes));
    QCOMPARE(ArchiefVersleutelingAES(), !aes);
    // Checks the stored text itself. A row that began as AES was switched off and must now hold
    // Standaard; the others must hold AES256.
    QCOMPARE(TInstellingen().LeesTekst(kSectieBackUp, kSleutelArchiefVersleuteling, QString()),
             aes ? QStringLiteral("Standaard") : QStringLiteral("AES256"));
}

// Runs with a QCoreApplication, so no display is needed. The moc include below is required because
// the Q_OBJECT class is defined in this source file.
QTEST_GUILESS_MAIN(TstInstellingen)
#include "tst_instellingen.moc"
