#include "TestBestanden.h"
#include "TestBoom.h"
#include "TestOmgeving.h"
#include "backup/TBackUpPanel.h"
#include "backup/TBackUpWaarnemer.h"
#include "backup/TBackUpWerk.h"
#include "backup/TLokaleStore.h"

#include <QLabel>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QRegularExpression>
#include <QSignalSpy>
#include <QTextDocument>
#include <QtTest>

namespace {

// Feeds the panel as the run controller does, but at every new problem line instead of on a timer.
class Voeder : public TBackUpWaarnemer
{
public:
    explicit Voeder(TBackUpPanel& panel) : m_panel(panel) {}
    void ToonLog(const TBackUpWerk& werk) override
    {
        const QStringList nieuw = werk.Log(m_getoond);
        m_getoond += static_cast<int>(nieuw.size());
        m_panel.Toon(werk.Stand(), nieuw);
    }

private:
    TBackUpPanel& m_panel;
    int m_getoond = 0;
};

} // namespace

// The busy panel of a backup run fed by a real run.
class TstBackUpPanel : public QObject
{
    Q_OBJECT

private slots:
    void problemenWordenAangevuld();
    void voortgang_data();
    void voortgang();
};

// Every problem line of a long run is added to what the list shows: nothing shown is taken away
// and laid out again, and the list ends as the run's problems.
void TstBackUpPanel::problemenWordenAangevuld()
{
    TestOmgeving omgeving;
    const QString d = omgeving.koppelStation(QLatin1Char('D'));
    // The store folder as the start checks leave it.
    QVERIFY(QDir().mkpath(omgeving.koppelStation(QLatin1Char('E')) + QStringLiteral("/BackUpData")));
    // Names holding a backslash cannot be stored: two problem lines each.
    for (int i = 0; i < 300; ++i)
        Schrijf(d + QStringLiteral("/Map/a\\%1.txt").arg(i), "x");
    TestBoom boom;
    TCheckKnoop* station = boom.station(QLatin1Char('D'));
    boom.zet(station, CheckStaat::Aan);

    TBackUpPanel panel(nullptr);
    panel.Begin(QStringLiteral("Back-up wordt gemaakt"), QDateTime::currentDateTime(), true, false);
    TBackupThreadData data;
    data.RootKnoop = station;
    data.RootPad = QStringLiteral("D:\\");
    data.NaarPad = QStringLiteral("E:\\");
    data.StartTijd = QDateTime::currentDateTime();
    data.Opties.comprimeren = false;
    QSignalSpy wijzigingen(panel.Log()->document(), &QTextDocument::contentsChange);
    TLokaleStore store;
    Voeder voeder(panel);
    TBackUpWerk werk(data, &voeder, store);
    werk.Uitvoeren();

    QCOMPARE(data.FoutNiveau, 5);
    QCOMPARE(data.LogEntries.size(), 600);
    QCOMPARE(panel.Log()->toPlainText(), data.LogEntries.join(QLatin1Char('\n')));
    QVERIFY(wijzigingen.size() >= 300);
    for (const QList<QVariant>& wijziging : std::as_const(wijzigingen))
        QCOMPARE(wijziging.at(1).toInt(), 0); // characters removed
}

void TstBackUpPanel::voortgang_data()
{
    QTest::addColumn<double>("waarde");
    QTest::addColumn<QString>("balk");
    QTest::addColumn<bool>("schatting");
    QTest::newRow("eerste stap") << 2.5 << QStringLiteral("3%") << false;
    QTest::newRow("5 procent") << 5.0 << QStringLiteral("5%") << false;
    QTest::newRow("daarboven") << 7.5 << QStringLiteral("8%") << true;
    QTest::newRow("klaar") << 100.0 << QStringLiteral("100%") << true;
}

// The bar shows its percentage; up to 5 percent there is no estimate, above it one in the panel's
// format. Figures the run has not given keep their text.
void TstBackUpPanel::voortgang()
{
    QFETCH(double, waarde);
    QFETCH(QString, balk);
    QFETCH(bool, schatting);
    TBackUpPanel panel(nullptr);
    panel.Begin(QStringLiteral("Back-up wordt gemaakt"), QDateTime::currentDateTime().addSecs(-10), true,
                false);
    TBackUpStand stand;
    stand.Gedaan = {1024, 0, true};
    stand.Voortgang = true;
    stand.VoortgangWaarde = waarde;
    panel.Toon(stand, {});
    const auto label = [&](const char* naam) {
        return panel.findChild<QLabel*>(QLatin1String(naam))->text();
    };
    QCOMPARE(panel.findChild<QProgressBar*>(QStringLiteral("BVoortgangBalk"))->text(), balk);
    QCOMPARE(label("BAlGedaan"), QStringLiteral("1,00 Kb"));
    QCOMPARE(label("BTotGrt"), QStringLiteral("< Onbekend >"));
    QCOMPARE(label("BCompressie"), QStringLiteral("n.v.t."));
    if (!schatting)
        QCOMPARE(label("BEind"), QStringLiteral("< Onbekend >"));
    else
        QVERIFY2(QRegularExpression(QStringLiteral("^[a-z]+dag \\d+ [a-z]+ \\d{4} \\d\\d:\\d\\d:\\d\\d$"))
                     .match(label("BEind"))
                     .hasMatch(),
                 qPrintable(label("BEind")));
}

QTEST_MAIN(TstBackUpPanel)
#include "tst_backuppanel.moc"
