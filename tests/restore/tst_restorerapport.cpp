/*
 * Pins down the texts and figures that a running restore shows: counts, percentage, estimated end,
 * sound name, clock text and report lines. Nearly every check is a table of rows fed to one
 * function of RestoreRapport or RunTeksten. Only the progress test needs more: it builds a
 * TRestoreStand, gets the percentage from Voortgang and checks both the bar text and GeschatEinde
 * against it.
 */
#include "restore/RestoreRapport.h"
#include "restore/TRestoreWerk.h"
#include "run/RunTeksten.h"

#include <QtTest>

// The texts of the restore busy panel.
class TstRestoreRapport : public QObject
{
    Q_OBJECT

private slots:
    void aantal_data();
    void aantal();
    void voortgang_data();
    void voortgang();
    void geluid_data();
    void geluid();
    void panelTijd();
    void zichtbaar_data();
    void zichtbaar();
};

void TstRestoreRapport::aantal_data()
{
    QTest::addColumn<qint64>("aantal");
    QTest::addColumn<QString>("tekst");
    QTest::newRow("nul") << qint64(0) << QStringLiteral("0");
    QTest::newRow("999") << qint64(999) << QStringLiteral("999");
    QTest::newRow("duizend") << qint64(1000) << QStringLiteral("1.000");
    QTest::newRow("miljoenen") << qint64(1234567890) << QStringLiteral("1.234.567.890");
    // This value lies above 4,294,967,295, so it would come out wrong if a 32-bit number were used
    // anywhere on the way.
    QTest::newRow("voorbij 32 bits") << qint64(12345678901) << QStringLiteral("12.345.678.901");
}

void TstRestoreRapport::aantal()
{
    QFETCH(qint64, aantal);
    // QTEST compares with the column of that name in the current row, so the expected text needs
    // no QFETCH.
    QTEST(RestoreRapport::Aantal(aantal), "tekst");
}

void TstRestoreRapport::voortgang_data()
{
    QTest::addColumn<qint64>("gedaan");
    QTest::addColumn<qint64>("totaal");
    QTest::addColumn<bool>("klaar");
    QTest::addColumn<QString>("balk");
    QTest::addColumn<bool>("schatting");
    QTest::newRow("begin") << qint64(0) << qint64(1000) << false << QStringLiteral("0%") << false;
    // The limit itself gives no estimate: 50 of 1000 is exactly 5 percent. In the next row 55 of
    // 1000 is 5.5 percent, which does give one and is shown rounded as 6%.
    QTest::newRow("precies 5") << qint64(50) << qint64(1000) << false << QStringLiteral("5%") << false;
    QTest::newRow("5,5") << qint64(55) << qint64(1000) << false << QStringLiteral("6%") << true;
    QTest::newRow("helft") << qint64(500) << qint64(1000) << false << QStringLiteral("50%") << true;
    // A folder that could not be made counts all its stored files, also those not ticked.
    QTest::newRow("meer dan alles") << qint64(1500) << qint64(1000) << true << QStringLiteral("100%") << true;
    // With a total of 0 no percentage can be divided out, so Klaar alone decides between 0% and
    // 100%.
    QTest::newRow("niets gekozen, bezig") << qint64(0) << qint64(0) << false << QStringLiteral("0%") << false;
    QTest::newRow("niets gekozen, klaar")
        << qint64(0) << qint64(0) << true << QStringLiteral("100%") << false;
}

// The bar and the estimated end: an estimate only above 5 percent, and never for an empty
// selection, whose bar stands at 0 until the run ended.
void TstRestoreRapport::voortgang()
{
    QFETCH(qint64, gedaan);
    QFETCH(qint64, totaal);
    QFETCH(bool, klaar);
    QFETCH(bool, schatting);
    TRestoreStand stand;
    stand.GGedaan = gedaan;
    stand.GTotaal = totaal;
    stand.Klaar = klaar;
    const double p = RestoreRapport::Voortgang(stand);
    QTEST(RestoreRapport::VoortgangTekst(p), "balk");
    const QDateTime start(QDate(2024, 3, 1), QTime(12, 0));
    const QDateTime nu = start.addSecs(100);
    const QDateTime eind = RestoreRapport::GeschatEinde(start, nu, stand);
    // An invalid QDateTime means that there is no estimate.
    QCOMPARE(eind.isValid(), schatting);
    // The time used so far is scaled up to the whole: with 500 of 1000 done after 100 seconds,
    // 100000 * 100 / 50 gives 200000 ms, so the end falls at 12:03:20. At 100 percent it equals
    // nu.
    if (schatting)
        QCOMPARE(eind, start.addMSecs(qint64(100000.0 * 100.0 / p)));
}

void TstRestoreRapport::geluid_data()
{
    QTest::addColumn<int>("niveau");
    QTest::addColumn<QString>("geluid");
    QTest::newRow("0") << 0 << QStringLiteral("GESLAAGD");
    QTest::newRow("5") << 5 << QStringLiteral("FOUTKLEIN");
    // The rows lie on both sides of a limit: 5 is still the small error, 6 is already the middle
    // one, and 10 still belongs to that.
    QTest::newRow("6") << 6 << QStringLiteral("FOUTMATIG");
    QTest::newRow("10") << 10 << QStringLiteral("FOUTMATIG");
    QTest::newRow("20") << 20 << QStringLiteral("FOUTERNSTIG");
    // Read as an unsigned 32-bit number, -1 is 4,294,967,295 and so ends up in the highest class.
    QTest::newRow("negatief, als getal zonder teken") << -1 << QStringLiteral("FOUTERNSTIG");
}

void TstRestoreRapport::geluid()
{
    QFETCH(int, niveau);
    QTEST(RestoreRapport::GeluidNaam(niveau), "geluid");
}

void TstRestoreRapport::panelTijd()
{
    // A single-digit second gets a leading zero: 9 becomes "09".
    QCOMPARE(RestoreRapport::PanelTijd(QDateTime(QDate(2012, 4, 10), QTime(14, 5, 9))),
             QStringLiteral("dinsdag 10 april 2012 14:05:09"));
}

// The macro only defines main(), so member functions may still follow it; the moc include stays
// last.
QTEST_GUILESS_MAIN(TstRestoreRapport)
void TstRestoreRapport::zichtbaar_data()
{
    QTest::addColumn<QString>("regel");
    QTest::addColumn<QString>("getoond");
    // Accented letters and backslashes pass unchanged. As a backslash is not doubled, the shown
    // text cannot be turned back into the name with certainty.
    QTest::newRow("gewoon") << QStringLiteral("- Het bestand D:\\Map\\één.txt")
                            << QStringLiteral("- Het bestand D:\\Map\\één.txt");
    // Making the escape character visible is enough: the "[2J" behind it, which would clear a
    // terminal's screen, is then ordinary text.
    QTest::newRow("escape") << QStringLiteral("a\x1b[2Jb") << QStringLiteral("a\\x1B[2Jb");
    QTest::newRow("regeleinde") << QStringLiteral("a\nb\r") << QStringLiteral("a\\x0Ab\\x0D");
    // The NUL is joined on as a QChar: within a literal, \x00b would be read as the one character
    // 0x0B, since b is a hex digit.
    QTest::newRow("nul") << QString(QStringLiteral("a")) + QChar(0) + QStringLiteral("b")
                         << QStringLiteral("a\\x00b");
    QTest::newRow("del en c1") << QStringLiteral("a\x7f") + QChar(0x85) << QStringLiteral("a\\x7F\\x85");
}

// A name in a report line never moves the terminal's cursor, starts a line of its own or ends the
// report early.
void TstRestoreRapport::zichtbaar()
{
    QFETCH(QString, regel);
    QFETCH(QString, getoond);
    // Line ends inside the text are made visible too, so a report must add its own line ends after
    // this call.
    QCOMPARE(RunTeksten::Zichtbaar(regel), getoond);
}

#include "tst_restorerapport.moc"
