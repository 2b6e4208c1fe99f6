/*
 * Checks the functions that make the report and panel texts, and those that judge a selection and
 * an existing back-up, by comparing fixed input with exact outcomes. No back-up is run and no
 * window is opened. The tests share no data, but they do share the default locale, which is set
 * once beforehand to one that differs from the Dutch format they expect.
 */
#include "backup/BackUpRapport.h"
#include "backup/BackUpStart.h"
#include "sets/TCheckBoom.h"

#include <QtTest>

using namespace BackUpRapport;

class TstBackUpRapport : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void grootte_data();
    void grootte();
    void voortgangEnSchatting();
    void rapportRegels();
    void rootKnoop();
    void bestaandeBackUp_data();
    void bestaandeBackUp();
};

// Runs once, before the other tests. A function that followed the default locale would now write
// 1,024.00 where 1.024,00 is expected, and fail.
void TstBackUpRapport::initTestCase()
{
    // The separators are Dutch whatever the system says.
    QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
}

// Unit 0 divides by 1024, unit 1 by 1024 twice and unit 2 three times, for Kb, Mb and Gb.
void TstBackUpRapport::grootte_data()
{
    QTest::addColumn<qint64>("bytes");
    QTest::addColumn<int>("deelStand");
    QTest::addColumn<QString>("tekst");
    QTest::newRow("1 MiB in Kb") << qint64(1048576) << 0 << QStringLiteral("1.024,00 Kb");
    QTest::newRow("nul in Gb") << qint64(0) << 2 << QStringLiteral("0,00 Gb");
    QTest::newRow("1,5 Mb") << qint64(1572864) << 1 << QStringLiteral("1,50 Mb");
    // 1234567890 / 1024 is 1205632.705, rounded to two decimals and grouped per thousand.
    QTest::newRow("groot in Kb") << qint64(1234567890) << 0 << QStringLiteral("1.205.632,71 Kb");
    // The cast comes first so that the product, 3221225472, is worked out in 64 bits; it does not
    // fit an int.
    QTest::newRow("3 GiB") << qint64(3) * 1073741824 << 2 << QStringLiteral("3,00 Gb");
}

void TstBackUpRapport::grootte()
{
    QFETCH(qint64, bytes);
    QFETCH(int, deelStand);
    QFETCH(QString, tekst);
    QCOMPARE(GrootteTekst(bytes, deelStand), tekst);
}

void TstBackUpRapport::voortgangEnSchatting()
{
    // "Niet gedaan" picks its own unit: exactly 1 MiB is still Kb, one byte more Mb.
    QCOMPARE(EigenDeelStand(1048576), 0);
    QCOMPARE(EigenDeelStand(1048577), 1);
    QCOMPARE(EigenDeelStand(1073741825), 2);
    QCOMPARE(GrootteTekst(3 * 1048576, EigenDeelStand(3 * 1048576)), QStringLiteral("3,00 Mb"));
    // No files gives an empty text rather than a count of zero.
    QCOMPARE(BestandenTekst(0), QString());
    QCOMPARE(BestandenTekst(1234), QStringLiteral("/ 1.234 bestand(en)"));
    // The saving is what is left of 100 percent: 250 of 1000 bytes is 25 percent, so 75 is saved.
    QCOMPARE(CompressieTekst(250, 1000), QStringLiteral("75,00 %"));
    // An original size of zero cannot be divided by and gives zero percent.
    QCOMPARE(CompressieTekst(5000, 0), QStringLiteral("0,00 %"));
    // A result larger than its source gives a negative saving: 1010 of 1000 is one percent growth.
    QCOMPARE(CompressieTekst(1010, 1000), QStringLiteral("-1,00 %"));

    QCOMPARE(Voortgang(337, 0, 1000, false), 33.7);
    // With the last argument true the percentage is cut down to a whole number, 33.7 to 33 and not
    // 34.
    QCOMPARE(Voortgang(337, 0, 1000, true), 33.0);
    // With nothing to do the progress is complete at once, which also avoids dividing by zero.
    QCOMPARE(Voortgang(0, 0, 0, true), 100.0);
    QCOMPARE(VoortgangTekst(33.7), QStringLiteral("34%"));

    const QDateTime start(QDate(2012, 4, 10), QTime(14, 0, 0));
    const QDateTime nu = start.addSecs(60);
    // Exactly 5 percent is still too early for an estimate; the limit itself is excluded.
    QVERIFY(!GeschatEinde(start, nu, 5.0).isValid());
    // Elapsed time times 100 over the percentage, counted from the start: 6000000 / 5.5 is 1090909
    // whole milliseconds, a little over 18 minutes.
    QCOMPARE(GeschatEinde(start, nu, 5.5), start.addMSecs(60000 * 100 / 5.5));
    QCOMPARE(GeschatEinde(start, nu, 25.0), start.addSecs(240));
    QCOMPARE(PanelTijd(start.addSecs(7)), QStringLiteral("dinsdag 10 april 2012 14:00:07"));
}

void TstBackUpRapport::rapportRegels()
{
    // Filled by position, so the order of the fields in TPanelTeksten matters here.
    TPanelTeksten p{QStringLiteral("Nacht"),           QStringLiteral("s"),       QStringLiteral("e"),
                    QStringLiteral("1,00 Kb"),         QStringLiteral("0,50 Kb"), QStringLiteral("0,50 Kb"),
                    QStringLiteral("/ 1 bestand(en)"), QStringLiteral("0,25 Kb"), QStringLiteral("50,00 %")};
    // At level 0 the log is left out, even when it is not empty.
    const QStringList goed = Rapport(p, 0, {QStringLiteral("genegeerd")});
    QCOMPARE(goed.size(), 11);
    // Labels are padded to 25 characters so that the colons line up.
    QCOMPARE(goed[0], QStringLiteral("Back-up set              : Nacht"));
    QCOMPARE(goed[6], QStringLiteral("Niet gedaan              : 0,50 Kb / 1 bestand(en)"));
    QCOMPARE(goed[8], QStringLiteral("Compressie               : 50,00 %"));
    QVERIFY(goed[3].isEmpty() && goed[9].isEmpty());
    QCOMPARE(goed[10], QStringLiteral("De back-up is met succes uitgevoerd."));

    const QStringList log{QStringLiteral("- Van bestand D:\\x"), QStringLiteral("  reden")};
    const QStringList fout = Rapport(p, 10, log);
    QCOMPARE(fout.mid(10),
             QStringList({UitkomstZin(10), QString(), QStringLiteral("OVERZICHT VAN DE OPGETREDEN PROBLEMEN"),
                          QStringLiteral("====================================="), QString()}) +
                 log);
    QCOMPARE(QStringList({GeluidNaam(0), GeluidNaam(5), GeluidNaam(10), GeluidNaam(11)}),
             QStringList({QStringLiteral("GESLAAGD"), QStringLiteral("FOUTKLEIN"),
                          QStringLiteral("FOUTMATIG"), QStringLiteral("FOUTERNSTIG")}));
    QCOMPARE(GeweigerdLog({QStringLiteral("regel")}),
             QStringList({QStringLiteral("FOUT"), QStringLiteral("===="), QString(), QStringLiteral("regel"),
                          QString(), QStringLiteral("Er is geen back-up gemaakt.")}));
}

// The root is the deepest node above which the selection does not branch; a drive is a root of its
// own, also when it was loaded and turned out empty.
void TstBackUpRapport::rootKnoop()
{
    TCheckBoom boom;
    TCheckKnoop* top = boom.Voeg(nullptr, TCheckKnoop::Wortel, QStringLiteral("Deze computer"));
    TCheckKnoop* c = boom.Voeg(top, TCheckKnoop::Station, QStringLiteral("Lokale schijf (C:)"));
    TCheckKnoop* leeg = boom.Voeg(top, TCheckKnoop::Station, QStringLiteral("Leeg (E:)"));
    TCheckKnoop* data = boom.Voeg(c, TCheckKnoop::Map, QStringLiteral("Data"));
    TCheckKnoop* dicht = boom.Voeg(data, TCheckKnoop::Map, QStringLiteral("Dicht"));
    // A placeholder is the only child here; the root must stop at Dicht and not descend to it.
    boom.Voeg(dicht, TCheckKnoop::Plaatshouder, QString());
    TCheckKnoop* een = boom.Voeg(data, TCheckKnoop::Bestand, QStringLiteral("een.txt"));
    TCheckKnoop* twee = boom.Voeg(data, TCheckKnoop::Bestand, QStringLiteral("twee.txt"));

    QVERIFY(boom.ZetStaat(een, CheckStaat::Aan));
    // With one file ticked the root is its folder, never the file itself.
    QCOMPARE(BackUpStart::BepaalRootKnoop(c), data);
    QVERIFY(boom.ZetStaat(twee, CheckStaat::Aan));
    QCOMPARE(BackUpStart::BepaalRootKnoop(c), data);
    QCOMPARE(BackUpStart::RootPad(data), QStringLiteral("C:\\Data\\"));
    // This also clears both files. Were they still on, the selection would branch at Data and the
    // root would stay there.
    boom.ZetStaat(data, CheckStaat::Uit);
    QVERIFY(boom.ZetStaat(dicht, CheckStaat::Aan));
    QCOMPARE(BackUpStart::BepaalRootKnoop(c), dicht);
    QCOMPARE(BackUpStart::RootPad(dicht), QStringLiteral("C:\\Data\\Dicht\\"));

    QVERIFY(boom.ZetStaat(leeg, CheckStaat::Aan));
    QCOMPARE(BackUpStart::BepaalRootKnoop(leeg), leeg);
    QCOMPARE(BackUpStart::RootPad(leeg), QStringLiteral("E:\\"));
}

void TstBackUpRapport::bestaandeBackUp_data()
{
    QTest::addColumn<bool>("gelezen");
    QTest::addColumn<QStringList>("regels");
    QTest::addColumn<bool>("meerdere");
    QTest::addColumn<bool>("comprimeren");
    QTest::addColumn<int>("test");
    const QString s = QStringLiteral("\\>Schijven");
    const QString r = QStringLiteral("D:\\Map\\");
    // Builds the five lines kept with a back-up; c and w are J or N for compression and password,
    // and the root comes last.
    auto regels = [](const QString& c, const QString& w, const QString& root) {
        return QStringList{QStringLiteral("1-1-2020"), QStringLiteral("10"), c, w, root};
    };
    const auto N = QStringLiteral("N");
    const auto J = QStringLiteral("J");
    using B = BackUpStart::Bestaande;
    QTest::newRow("past") << true << regels(J, N, r) << false << true << int(B::Geen);
    QTest::newRow("niet uit te pakken") << false << QStringList() << false << true << int(B::Onleesbaar);
    QTest::newRow("vier regels") << true << regels(J, N, r).mid(0, 4) << false << true << int(B::Onleesbaar);
    // Compression and password differ here too, yet the other root is what is reported, so that is
    // judged first.
    QTest::newRow("andere root") << true << regels(N, J, QStringLiteral("D:\\Ander\\")) << false << true
                                 << int(B::AndereGegevens);
    QTest::newRow("schijven tegen root")
        << true << regels(J, N, s) << false << true << int(B::AndereGegevens);
    // The drives marker fits only when the new selection spans several drives; the row above has
    // the same lines without that.
    QTest::newRow("meerdere schijven") << true << regels(J, N, s) << true << true << int(B::Geen);
    QTest::newRow("compressie") << true << regels(J, N, r) << false << false << int(B::Compressie);
    QTest::newRow("wachtwoord") << true << regels(J, J, r) << false << true << int(B::Wachtwoord);
}

void TstBackUpRapport::bestaandeBackUp()
{
    QFETCH(bool, gelezen);
    QFETCH(QStringList, regels);
    QFETCH(bool, meerdere);
    QFETCH(bool, comprimeren);
    QFETCH(int, test);
    // No password is set, which is why a stored J for the password gives Wachtwoord.
    TSetOpties opties;
    opties.comprimeren = comprimeren;
    QCOMPARE(int(BackUpStart::ToetsBestaandeBackUp(gelezen, regels, meerdere, QStringLiteral("D:\\Map\\"),
                                                   opties)),
             test);
}

QTEST_GUILESS_MAIN(TstBackUpRapport)
#include "tst_backuprapport.moc"
