// The update flow in the test process: the version check and migration on a real settings file,
// the copy worker on real files, the safety copy and the rollback.
#include "TestOmgeving.h"
#include "UpdateOpstelling.h"
#include "common/TInstellingen.h"
#include "platform/Stations.h"
#include "updater/TKopieerThread.h"
#include "updater/TUpdateBesturing.h"
#include "updater/UpdateRegels.h"

#include <QProcess>
#include <QSignalSpy>
#include <QtTest>

#include <functional>
#include <sys/stat.h>

namespace {

// The expected texts hold the whole message with its leading letter and colon, as the recorder
// lists it. They are compared exactly, so a changed space in the updater's wording already fails a
// test.
const QString kGeslaagd =
    QStringLiteral("I:De update is geslaagd. U kunt nu KVQ Back-up versie 3.05 gaan gebruiken");
const QString kAlNieuw = QStringLiteral("I:U werkt al met deze of een nieuwere versie van KVQ Back-up. "
                                        "Installeren van de update heeft geen zin.");
const QString kNietCorrect = QStringLiteral(
    "W:KVQ Back-up is niet correct ge\u00EFnstalleerd. U dient minstens versie 1.00 ge\u00EFnstalleerd te "
    "hebben voordat u deze update uit kunt voeren.");
const QString kNietGeinstalleerd = QStringLiteral(
    "F:KVQ Back-up is niet ge\u00EFnstalleerd / niet correct ge\u00EFnstalleerd. De update kan niet worden "
    "uitgevoerd.");
const QString kKopierenMislukt = QStringLiteral(
    "W:Het kopi\u00EBren van de bestanden is mislukt. Noteer de informatie die nu op het scherm staat (waar "
    "het programma mee bezig was) en de eventueel verschenen foutmelding. De gemaakte veiligheidskopie zal "
    "nu "
    "worden teruggezet.");
const QString kHersteld = QStringLiteral(
    "W:Er is een fout opgetreden tijdens het updaten. De update is NIET uitgevoerd, de oude situatie is "
    "hersteld. U kunt verder werken met de OUDE versie. Neem contact op met KVQ Halvik B.V. om het "
    "update-probleem op te lossen.");
const QString kNietHersteld = QStringLiteral(
    "W:Er is een fout opgetreden tijdens het updaten. De update is NIET uitgevoerd, ook kon de oude situatie "
    "NIET hersteld worden. Neem contact op met KVQ Halvik B.V.");

// The question names the file without its folder: the one in geluiden is asked for as
// GESLAAGD.wav.
QString BestandVraag(const QString& naam)
{
    return QStringLiteral("B:Het bestand ") + naam +
           QStringLiteral(" kan niet gekopieerd worden, nogmaals proberen?");
}

// Runs the copy worker to its end while this thread serves its calls, as the window's thread does:
// whether everything was copied, and whether a "Nee" stopped it.
std::pair<bool, bool> KopieerAlles(const QString& van, const QString& naar, TestVenster& venster)
{
    // Declared before the worker, so it is destroyed after it.
    QObject context;
    TKopieerThread kopie(van, naar, venster, &context);
    // Made before start(), since a small copy could finish before a later spy was connected. Its
    // wait() runs the event loop, and that is what serves the worker's calls to the window.
    QSignalSpy klaar(&kopie, &QThread::finished);
    kopie.start();
    if (!klaar.wait(30000)) {
        kopie.wait();
        // A run that took too long is reported as neither copied nor stopped. A row that expects a
        // "Nee" wants false and true, so it fails on this pair too.
        return {false, false};
    }
    return {kopie.Geslaagd(), kopie.Afgebroken()};
}

// What a row of versiecontrole changes in the normal situation: the folder setting ends in a
// backslash or is left out, the program file is removed, or the package has a folder but no files.
// The values go through the table as int.
enum Variant
{
    kGewoon,
    kBackslash,
    kGeenInstelling,
    kGeenProgramma,
    kLeegPakket,
};

} // namespace

class TstUpdate : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void versiecontrole_data();
    void versiecontrole();
    void migratie_data();
    void migratie();

    void kopieerVoortgangEnEigenschappen();
    void kopieerVragen_data();
    void kopieerVragen();
    void draaiendProgrammaVervangen();

    void terugzettenHerstelt();
    void terugzettenMisluktBewaartKopie();
    void oudeVeiligheidskopieBlijft();

private:
    void maakInstallatie();
    void maakPakket(const QString& pakket);
    // Points the settings at the installation with a version, as the program leaves them.
    TInstellingen zetInstallatie(const QString& versie);
    // Runs the flow as the window would; the code of Klaar, or -1 when the window stays open.
    int draai(TestVenster& venster, const QString& pakket);

    std::unique_ptr<TestOmgeving> m_omgeving;
    QString m_inst;
    QString m_pakket;
};

void TstUpdate::init()
{
    m_omgeving = std::make_unique<TestOmgeving>();
    // Only the paths are set here; each test creates what it needs below them. The package stands
    // beside the installation, and terugzettenHerstelt uses a path inside it instead.
    m_inst = m_omgeving->pad() + QStringLiteral("/opt/kvq");
    m_pakket = m_omgeving->pad() + QStringLiteral("/pakket");
}

void TstUpdate::cleanup()
{
    m_omgeving.reset();
}

// An installation with things a rollback could easily lose: a mode of 0600 on a sound, 0750 on a
// folder, a folder without files, and a file two folders deep. LeesStaat sees all of these, so a
// changed mode counts as a difference just as changed bytes do.
void TstUpdate::maakInstallatie()
{
    Schrijf(m_inst + QStringLiteral("/KVQBackUp"), "oud programma");
    ZetModus(m_inst + QStringLiteral("/KVQBackUp"), 0755);
    Schrijf(m_inst + QStringLiteral("/Handleiding.pdf"), QByteArray(5000, 'h'));
    Schrijf(m_inst + QStringLiteral("/geluiden/GESLAAGD.wav"), "oud geluid");
    ZetModus(m_inst + QStringLiteral("/geluiden/GESLAAGD.wav"), 0600);
    Schrijf(m_inst + QStringLiteral("/TempReorg/werk.dat"), "halverwege");
    Schrijf(m_inst + QStringLiteral("/plaatjes/diep/logo.png"), QByteArray(3000, 'p'));
    QVERIFY(QDir().mkpath(m_inst + QStringLiteral("/leeg")));
    ZetModus(m_inst + QStringLiteral("/plaatjes"), 0750);
}

// The package replaces two files and adds one. The new program is longer than the old one, and the
// sound has mode 0644 where the installed one has 0600, so both contents and mode show which
// version is in place.
void TstUpdate::maakPakket(const QString& pakket)
{
    const QString p = pakket + QStringLiteral("/PBestand");
    Schrijf(p + QStringLiteral("/KVQBackUp"), "nieuw programma, langer dan het oude");
    ZetModus(p + QStringLiteral("/KVQBackUp"), 0755);
    Schrijf(p + QStringLiteral("/geluiden/GESLAAGD.wav"), "nieuw geluid", kT0.addSecs(3600));
    ZetModus(p + QStringLiteral("/geluiden/GESLAAGD.wav"), 0644);
    Schrijf(p + QStringLiteral("/nieuw/extra.txt"), "erbij");
}

TInstellingen TstUpdate::zetInstallatie(const QString& versie)
{
    TInstellingen instellingen;
    // The folder is stored in the form NaarIntern gives and not as the native path that the tests
    // work with.
    instellingen.SchrijfTekst(kSectieBackUp, QStringLiteral("PrgRootDirectory"),
                              Platform::NaarIntern(m_inst));
    instellingen.SchrijfTekst(kSectieBackUp, QStringLiteral("Versie"), versie);
    return instellingen;
}

// Code 1 is a refusal that ends the flow, 2 a finished update and 0 a failed one, whether or not
// the old situation came back. The helper adds -1 for a window that stays open and -2 for a run
// that takes over a minute, which no test expects.
int TstUpdate::draai(TestVenster& venster, const QString& pakket)
{
    TUpdateBesturing besturing(venster, pakket);
    QSignalSpy klaar(&besturing, &TUpdateBesturing::Klaar);
    besturing.Start();
    besturing.EerstePaint();
    // The flow can already have ended before the button is pressed, as with a version that is
    // refused; pressing it then would start a flow that is over.
    if (klaar.isEmpty()) {
        besturing.StartKnopClick();
        // A refusal before anything starts leaves the start page open.
        if (klaar.isEmpty() && venster.einde)
            return -1;
        if (klaar.isEmpty() && !klaar.wait(60000))
            return -2;
    }
    return klaar.at(0).at(0).toInt();
}

void TstUpdate::versiecontrole_data()
{
    QTest::addColumn<QString>("versie");
    QTest::addColumn<int>("variant");
    QTest::addColumn<int>("code");
    QTest::addColumn<QStringList>("berichten");

    const QStringList geslaagd{kGeslaagd};
    const QStringList alNieuw{kAlNieuw};
    // The version must be at least 1.00 and below 3.05. The rows stand on both limits: 3.05 itself
    // is refused, 1.00 itself is accepted. An empty version and "abc" get the message for a faulty
    // installation, not the one for an old version.
    QTest::newRow("3.05 al geinstalleerd") << "3.05" << int(kGewoon) << 1 << alNieuw;
    QTest::newRow("3.10 nieuwer") << "3.10" << int(kGewoon) << 1 << alNieuw;
    QTest::newRow("0.90 te oud")
        << "0.90" << int(kGewoon) << 1
        << QStringList{QStringLiteral("I:U werkt met KVQ Back-up versie 0.90. U dient minstens versie 1.00 "
                                      "ge\u00EFnstalleerd te hebben voordat u deze update uit kunt voeren.")};
    QTest::newRow("1.00 oudste die mag") << "1.00" << int(kGewoon) << 2 << geslaagd;
    QTest::newRow("2.50") << "2.50" << int(kGewoon) << 2 << geslaagd;
    QTest::newRow("map eindigt op backslash") << "2.50" << int(kBackslash) << 2 << geslaagd;
    QTest::newRow("lege versie") << "" << int(kGewoon) << 1 << QStringList{kNietCorrect};
    QTest::newRow("versie geen getal") << "abc" << int(kGewoon) << 1 << QStringList{kNietCorrect};
    QTest::newRow("geen programmamap") << "2.50" << int(kGeenInstelling) << 1 << QStringList{kNietCorrect};
    // In this row and the next the version is fine, so the flow gets as far as the start button.
    // The refusal comes after the click and leaves the window open, hence -1 instead of 1.
    QTest::newRow("geen programma in de map")
        << "2.50" << int(kGeenProgramma) << -1 << QStringList{kNietGeinstalleerd};
    QTest::newRow("leeg PBestand") << "2.50" << int(kLeegPakket) << -1 << QStringList{kNietGeinstalleerd};
}

void TstUpdate::versiecontrole()
{
    QFETCH(QString, versie);
    QFETCH(int, variant);
    QFETCH(int, code);
    QFETCH(QStringList, berichten);

    maakInstallatie();
    if (variant == kGeenProgramma)
        QVERIFY(QFile::remove(m_inst + QStringLiteral("/KVQBackUp")));
    if (variant == kLeegPakket)
        QVERIFY(QDir().mkpath(m_pakket + QStringLiteral("/PBestand/lege map")));
    else
        maakPakket(m_pakket);
    // The settings are written here and not by zetInstallatie, because two variants need the
    // folder left out or written differently.
    TInstellingen instellingen;
    if (variant != kGeenInstelling)
        instellingen.SchrijfTekst(kSectieBackUp, QStringLiteral("PrgRootDirectory"),
                                  Platform::NaarIntern(m_inst) +
                                      (variant == kBackslash ? QStringLiteral("\\") : QString()));
    instellingen.SchrijfTekst(kSectieBackUp, QStringLiteral("Versie"), versie);
    // Taken after the variant has changed the installation and before the flow runs, so a refusal
    // is measured against exactly what it found.
    const auto voor = LeesStaat(m_inst);

    BerichtRecorder recorder;
    TestVenster venster;
    QCOMPARE(draai(venster, m_pakket), code);
    QCOMPARE(recorder.berichten, berichten);
    // Refused or done, the window can be closed; no safety copy is left either way.
    QVERIFY(venster.einde);
    // TestVenster sets gesloten to the state of the end button when Sluit is called. True
    // therefore means that the flow closed the window while the button was on.
    QCOMPARE(venster.gesloten, code != -1);
    QVERIFY(!QFileInfo::exists(m_pakket + QStringLiteral("/CrashPBackup.zip")));
    if (code == 2) {
        QCOMPARE(instellingen.LeesTekst(kSectieBackUp, QStringLiteral("Versie"), QString()),
                 QStringLiteral("3.05"));
        for (const QString& rel : Bestanden(m_pakket + QStringLiteral("/PBestand")))
            QCOMPARE(Lees(m_inst + QLatin1Char('/') + rel),
                     Lees(m_pakket + QStringLiteral("/PBestand/") + rel));
        QCOMPARE(Lees(m_inst + QStringLiteral("/Handleiding.pdf")), QByteArray(5000, 'h'));
        // The safety copy's bar ran to its end before the copy began.
        QCOMPARE(venster.VoortgangTijdens(QStringLiteral("Aanmaken veiligheidskopie")).constLast(), 100);
        QCOMPARE(venster.VoortgangTijdens(QStringLiteral("Kopi\u00EBren programmabestanden...")).constLast(),
                 100);
        QVERIFY(venster.log.contains(QStringLiteral("pijl3:OK")));
    } else {
        // The default "-" tells a missing key from an empty one. The row with the empty version
        // expects "" back, so a refusal that removed the key would read "-" and fail.
        QCOMPARE(instellingen.LeesTekst(kSectieBackUp, QStringLiteral("Versie"), QStringLiteral("-")),
                 versie);
        QCOMPARE(LeesStaat(m_inst), voor);
        QVERIFY(!venster.log.contains(QStringLiteral("bezig:Aanmaken veiligheidskopie")));
    }
}

void TstUpdate::migratie_data()
{
    QTest::addColumn<QString>("versie");
    QTest::addColumn<QStringList>("voor");
    QTest::addColumn<QStringList>("na");

    // The keys before and after the migration: one name and address without a number become entry
    // 0 of a numbered list, with the number of recipients beside it.
    const QStringList beide{QStringLiteral("Hints=1"), QStringLiteral("EMailNaam=Jan"),
                            QStringLiteral("EMailAdres=jan@voorbeeld.nl")};
    const QStringList lijst{QStringLiteral("EMailAdres0=jan@voorbeeld.nl"), QStringLiteral("EMailNaam0=Jan"),
                            QStringLiteral("EMailOntvangers=1")};
    // The starting version decides which steps run. From 2.50 Hints disappears and the recipient
    // moves to the list, from 3.00 only the recipient moves, and from 3.03 both stay as they were.
    // The version ends at 3.05 in all rows.
    QTest::newRow("2.50 met beide sleutels")
        << "2.50" << beide << lijst + QStringList{QStringLiteral("Versie=3.05")};
    QTest::newRow("3.00 houdt Hints")
        << "3.00" << beide << lijst + QStringList{QStringLiteral("Hints=1"), QStringLiteral("Versie=3.05")};
    QTest::newRow("3.03 alleen de versie")
        << "3.03" << beide << beide + QStringList{QStringLiteral("Versie=3.05")};
    // A name without an address makes no recipient: the count becomes 0 and the name is dropped.
    QTest::newRow("alleen EMailNaam")
        << "2.50" << QStringList{QStringLiteral("EMailNaam=Jan")}
        << QStringList{QStringLiteral("EMailOntvangers=0"), QStringLiteral("Versie=3.05")};
}

void TstUpdate::migratie()
{
    QFETCH(QString, versie);
    QFETCH(QStringList, voor);
    QFETCH(QStringList, na);
    TInstellingen instellingen;
    instellingen.SchrijfTekst(kSectieBackUp, QStringLiteral("Versie"), versie);
    // A key in another section, there to show that the migration keeps to its own.
    instellingen.SchrijfTekst(kSectieAlgemeen, QStringLiteral("FTPAdres"),
                              QStringLiteral("ftp.voorbeeld.nl"));
    // "EMailNaam=Jan" is split into the key EMailNaam and the value Jan. The second call takes all
    // that follows the first equals sign, so a value could hold one itself.
    for (const QString& regel : voor)
        instellingen.SchrijfTekst(kSectieBackUp, regel.section(QLatin1Char('='), 0, 0),
                                  regel.section(QLatin1Char('='), 1));

    Updaten::MigreerInstellingen(instellingen, versie);

    // Read back from the file by a store of its own, as the program reads it.
    QStringList inhoud;
    for (const auto& [sleutel, waarde] : TInstellingen().LeesSectie(kSectieBackUp))
        inhoud << sleutel + QLatin1Char('=') + waarde;
    // Both lists are sorted because the order of keys in the section is not part of the check.
    // Comparing whole lists also catches a key that should have gone or one that was added.
    inhoud.sort();
    QStringList verwacht = na;
    verwacht.sort();
    QCOMPARE(inhoud, verwacht);
    QCOMPARE(TInstellingen().LeesTekst(kSectieAlgemeen, QStringLiteral("FTPAdres"), QString()),
             QStringLiteral("ftp.voorbeeld.nl"));
}

void TstUpdate::kopieerVoortgangEnEigenschappen()
{
    const QString van = m_omgeving->pad() + QStringLiteral("/van");
    const QString naar = m_omgeving->pad() + QStringLiteral("/naar");
    Schrijf(van + QStringLiteral("/a.exe"), QByteArray(100, 'a'));
    ZetModus(van + QStringLiteral("/a.exe"), 0755);
    // The time lies seven seconds before kT0, so a copy that got its time from the moment of
    // writing, or from a fixed value, would differ from the source.
    Schrijf(van + QStringLiteral("/b/.verborgen"), QByteArray(300, 'b'), kT0.addSecs(-7));
    // A read-only target is replaced; a file only in the target stays.
    Schrijf(naar + QStringLiteral("/a.exe"), "oud");
    ZetModus(naar + QStringLiteral("/a.exe"), 0444);
    Schrijf(naar + QStringLiteral("/b/alleen hier"), "blijft");

    BerichtRecorder recorder;
    TestVenster venster;
    const auto [geslaagd, afgebroken] = KopieerAlles(van, naar, venster);
    QVERIFY(geslaagd);
    QCOMPARE(recorder.berichten, QStringList());
    // Progress counts bytes, not files: after a.exe 100 of the 400 bytes are done, which gives 25,
    // and the other 300 bring it to 100. Counting files would have given 50. The exact list also
    // fixes the order: the name comes before the progress of that file.
    QCOMPARE(venster.log,
             (QStringList{QStringLiteral("bestand:a.exe"), QStringLiteral("voortgang:25"),
                          QStringLiteral("bestand:.verborgen"), QStringLiteral("voortgang:100")}));
    QCOMPARE(LeesStaat(naar, {QStringLiteral("b/alleen hier")}), LeesStaat(van));
    QCOMPARE(Lees(naar + QStringLiteral("/b/alleen hier")), QByteArray("blijft"));
}

void TstUpdate::kopieerVragen_data()
{
    QTest::addColumn<QString>("hindernis");
    QTest::addColumn<QList<int>>("antwoorden");
    QTest::addColumn<bool>("vrijBijTweedeVraag");
    QTest::addColumn<bool>("geslaagd");
    QTest::addColumn<QStringList>("vragen");

    const QString bestand = BestandVraag(QStringLiteral("b.txt"));
    const QString map = QStringLiteral("B:De directory c kan niet aangemaakt worden, nogmaals proberen?");
    // A folder where the file belongs stands in for a file that cannot be replaced.
    QTest::newRow("bestand: nee stopt")
        << "b.txt/" << QList<int>{kAntwoordNee} << false << false << QStringList{bestand};
    // The first "Ja" meets the same obstacle again. It is removed during the second question, so
    // the second "Ja" succeeds, and two questions are listed.
    QTest::newRow("bestand: ja tot het vrij is")
        << "b.txt/" << QList<int>{kAntwoordJa, kAntwoordJa} << true << true << QStringList{bestand, bestand};
    // Closing the question is not a "Nee": the worker tries again, asks again, and stops at the
    // real "Nee" that follows.
    QTest::newRow("bestand: gesloten vraag probeert opnieuw")
        << "b.txt/" << QList<int>{kAntwoordAnnuleer, kAntwoordNee} << false << false
        << QStringList{bestand, bestand};
    QTest::newRow("map: nee stopt") << "c" << QList<int>{kAntwoordNee} << false << false << QStringList{map};
}

void TstUpdate::kopieerVragen()
{
    QFETCH(QString, hindernis);
    QFETCH(QList<int>, antwoorden);
    QFETCH(bool, vrijBijTweedeVraag);
    QFETCH(bool, geslaagd);
    QFETCH(QStringList, vragen);

    const QString van = m_omgeving->pad() + QStringLiteral("/van");
    const QString naar = m_omgeving->pad() + QStringLiteral("/naar");
    Schrijf(van + QStringLiteral("/a.txt"), "a");
    Schrijf(van + QStringLiteral("/b.txt"), "b");
    Schrijf(van + QStringLiteral("/c/d.txt"), "d");
    Schrijf(van + QStringLiteral("/e.txt"), "e");
    const QString blok = naar + QLatin1Char('/') + hindernis;
    if (hindernis.endsWith(QLatin1Char('/')))
        Schrijf(blok + QStringLiteral("bezet"), "x");
    else
        Schrijf(blok, "een bestand waar een map hoort");

    VraagRecorder recorder;
    recorder.antwoorden = antwoorden;
    int gevraagd = 0;
    TestVenster venster;
    // The window starts with the busy cursor, as during a running update, so the test can see the
    // worker switch it off for a question and on again.
    venster.zandloper = true;
    bool zandloperBijVraag = false;
    // Called before the recorder gives its answer, so what it changes on disk is there for the
    // next attempt. The cursor flag stays true once it was seen true, so one question with the
    // busy cursor is enough to fail.
    recorder.bijVraag = [&] {
        zandloperBijVraag = zandloperBijVraag || venster.zandloper;
        if (++gevraagd == 2 && vrijBijTweedeVraag)
            QDir(blok).removeRecursively();
    };
    const auto [gelukt, afgebroken] = KopieerAlles(van, naar, venster);
    QCOMPARE(recorder.berichten, vragen);
    QCOMPARE(gelukt, geslaagd);
    // In these rows a "Nee" is the only reason for not succeeding, so the two results are
    // opposites.
    QCOMPARE(afgebroken, !geslaagd);
    QCOMPARE(Lees(naar + QStringLiteral("/a.txt")), QByteArray("a"));
    // Nothing after a "Nee" is copied; every question had the normal cursor, the busy one after.
    QCOMPARE(QFileInfo::exists(naar + QStringLiteral("/e.txt")), geslaagd);
    QVERIFY(!zandloperBijVraag);
    QVERIFY(venster.zandloper);
    // Files are first written under a temporary name; neither a refused nor a completed copy may
    // leave one behind.
    QCOMPARE(Bestanden(naar).filter(QLatin1String(Platform::kTijdelijkVoorvoegsel)), QStringList());
}

// Linux refuses to open a running program for writing; the copy is renamed over it instead.
void TstUpdate::draaiendProgrammaVervangen()
{
    const QString van = m_omgeving->pad() + QStringLiteral("/van");
    const QString naar = m_omgeving->pad() + QStringLiteral("/naar");
    QVERIFY(QDir().mkpath(van) && QDir().mkpath(naar));
    // A real binary is needed here: for a running script the system holds the interpreter, not the
    // script file, so that could still be opened for writing.
    QVERIFY(QFile::copy(QStringLiteral("/bin/sleep"), naar + QStringLiteral("/KVQBackUp")));
    Schrijf(van + QStringLiteral("/KVQBackUp"), "#!/bin/sh\necho nieuw\n");
    ZetModus(van + QStringLiteral("/KVQBackUp"), 0755);
    QProcess draaiend;
    draaiend.start(naar + QStringLiteral("/KVQBackUp"), {QStringLiteral("60")});
    QVERIFY(draaiend.waitForStarted());
    QFile schrijven(naar + QStringLiteral("/KVQBackUp"));
    QVERIFY(!schrijven.open(QIODevice::ReadWrite)); // text file busy

    BerichtRecorder recorder;
    TestVenster venster;
    const auto [geslaagd, afgebroken] = KopieerAlles(van, naar, venster);
    // Stopped before the checks, because a failed check leaves the function at once.
    draaiend.kill();
    draaiend.waitForFinished();
    QVERIFY(geslaagd);
    QVERIFY(!afgebroken);
    QCOMPARE(recorder.berichten, QStringList());
    QCOMPARE(Draai(naar + QStringLiteral("/KVQBackUp"), {}), QByteArray("nieuw\n"));
}

// The package inside the installation: the safety copy leaves it out and the rollback leaves it
// (and the archive it extracts) in place.
void TstUpdate::terugzettenHerstelt()
{
    maakInstallatie();
    const QString pakket = m_inst + QStringLiteral("/update");
    maakPakket(pakket);
    // Its folder sorts after geluiden, so the copy has not reached it when the "Nee" comes.
    Schrijf(pakket + QStringLiteral("/PBestand/zz/laatste.txt"), "na de hindernis");
    // The file the package brings cannot replace what stands there.
    QVERIFY(QFile::remove(m_inst + QStringLiteral("/geluiden/GESLAAGD.wav")));
    Schrijf(m_inst + QStringLiteral("/geluiden/GESLAAGD.wav/in de weg"), "map");
    TInstellingen instellingen = zetInstallatie(QStringLiteral("2.50"));
    instellingen.SchrijfTekst(kSectieBackUp, QStringLiteral("EMailNaam"), QStringLiteral("Jan"));
    // The package folder is left out because the archive comes and goes there. TempReorg is
    // compared apart, because there the file itself must remain and not just its contents.
    const auto voor = LeesStaat(m_inst, {QStringLiteral("update"), QStringLiteral("TempReorg")});
    const auto reorgVoor = LeesStaat(m_inst + QStringLiteral("/TempReorg"));
    struct stat reorgInode
    {
    };
    ::stat(QFile::encodeName(m_inst + QStringLiteral("/TempReorg/werk.dat")).constData(), &reorgInode);

    VraagRecorder recorder;
    recorder.antwoorden = {kAntwoordNee};
    const QString kopie = pakket + QStringLiteral("/CrashPBackup.zip");
    QByteArray lijst;
    // Starting at -1 makes the test fail as well when the question never came and the tools were
    // not run.
    int unzipCode = -1;
    int zevenCode = -1;
    // The archive can only be inspected here: it is complete before copying starts, and a
    // successful rollback deletes it. Two independent programs, unzip and 7z, must both accept it.
    recorder.bijVraag = [&] {
        // The program file was already replaced when the copy reached the obstacle.
        QCOMPARE(Lees(m_inst + QStringLiteral("/KVQBackUp")),
                 Lees(pakket + QStringLiteral("/PBestand/KVQBackUp")));
        lijst = Draai(QStringLiteral("unzip"), {QStringLiteral("-l"), kopie}, &unzipCode);
        Draai(QStringLiteral("7z"), {QStringLiteral("t"), kopie}, &zevenCode);
    };
    TestVenster venster;
    QCOMPARE(draai(venster, pakket), 0);
    QCOMPARE(unzipCode, 0);
    QCOMPARE(zevenCode, 0);
    // The space before "update/" ties the match to the start of a path in the listing, so a deeper
    // folder of that name would not count.
    QVERIFY2(lijst.contains("KVQBackUp") && lijst.contains("plaatjes/diep/logo.png") &&
                 lijst.contains("TempReorg/werk.dat") && !lijst.contains(" update/"),
             lijst.constData());

    QCOMPARE(recorder.berichten,
             (QStringList{BestandVraag(QStringLiteral("GESLAAGD.wav")), kKopierenMislukt, kHersteld}));
    QCOMPARE(LeesStaat(m_inst, {QStringLiteral("update"), QStringLiteral("TempReorg")}), voor);
    QCOMPARE(LeesStaat(m_inst + QStringLiteral("/TempReorg")), reorgVoor);
    struct stat reorgNa
    {
    };
    ::stat(QFile::encodeName(m_inst + QStringLiteral("/TempReorg/werk.dat")).constData(), &reorgNa);
    // The archive does hold this file, yet the rollback leaves the one on disk alone. A file
    // renamed over it would have the same bytes but another inode number.
    QCOMPARE(reorgNa.st_ino, reorgInode.st_ino);
    QVERIFY(!QFileInfo::exists(kopie));
    QVERIFY(!Bestanden(pakket + QStringLiteral("/PBestand")).isEmpty());
    // The settings are not touched by a rollback.
    QCOMPARE(instellingen.LeesTekst(kSectieBackUp, QStringLiteral("Versie"), QString()),
             QStringLiteral("2.50"));
    QCOMPARE(instellingen.LeesTekst(kSectieBackUp, QStringLiteral("EMailNaam"), QString()),
             QStringLiteral("Jan"));
    QVERIFY(!venster.VoortgangTijdens(QStringLiteral("Terugzetten oude versie")).isEmpty());
    QVERIFY(venster.gesloten);
}

void TstUpdate::terugzettenMisluktBewaartKopie()
{
    maakInstallatie();
    maakPakket(m_pakket);
    QVERIFY(QFile::remove(m_inst + QStringLiteral("/geluiden/GESLAAGD.wav")));
    Schrijf(m_inst + QStringLiteral("/geluiden/GESLAAGD.wav/in de weg"), "map");
    zetInstallatie(QStringLiteral("2.50"));

    VraagRecorder recorder;
    recorder.antwoorden = {kAntwoordNee};
    const QString kopie = m_pakket + QStringLiteral("/CrashPBackup.zip");
    QByteArray beschadigd;
    // The question comes between the finished archive and the rollback, the one moment at which
    // damage can be done. A ZIP has its directory at the end, so cutting off the second half
    // removes it.
    recorder.bijVraag = [&] {
        // The archive is damaged before the rollback reads it.
        QFile f(kopie);
        QVERIFY(f.open(QIODevice::ReadWrite));
        f.resize(f.size() / 2);
        f.close();
        beschadigd = Lees(kopie);
    };
    TestVenster venster;
    // The code is 0 here too, as after a rollback that worked; the last message is what tells the
    // two apart.
    QCOMPARE(draai(venster, m_pakket), 0);
    QCOMPARE(recorder.berichten,
             (QStringList{BestandVraag(QStringLiteral("GESLAAGD.wav")), kKopierenMislukt, kNietHersteld}));
    // The archive must stay byte for byte as it was, because after a failed rollback it may hold
    // the only remains of the old installation.
    QCOMPARE(Lees(kopie), beschadigd);
    QVERIFY(venster.gesloten);
}

// An archive left by an earlier failed rollback may be the last copy of an installation.
void TstUpdate::oudeVeiligheidskopieBlijft()
{
    maakInstallatie();
    maakPakket(m_pakket);
    // The contents are plain text and no archive, which makes the old file easy to recognise
    // afterwards, whatever its name.
    Schrijf(m_pakket + QStringLiteral("/CrashPBackup.zip"), "de vorige installatie");
    zetInstallatie(QStringLiteral("3.00"));

    BerichtRecorder recorder;
    TestVenster venster;
    QCOMPARE(draai(venster, m_pakket), 2);
    QCOMPARE(recorder.berichten, QStringList{kGeslaagd});
    const QStringList over = QDir(m_pakket).entryList({QStringLiteral("CrashPBackup*")}, QDir::Files);
    // One archive remains: the old one under another name. The safety copy of this update was
    // deleted after it succeeded.
    QCOMPARE(over.size(), 1);
    QVERIFY(over.at(0) != QStringLiteral("CrashPBackup.zip"));
    QCOMPARE(Lees(m_pakket + QLatin1Char('/') + over.at(0)), QByteArray("de vorige installatie"));
}

QTEST_MAIN(TstUpdate)
#include "tst_update.moc"
