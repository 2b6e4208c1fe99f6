#include "TestBestanden.h"
#include "TestBoom.h"
#include "TestOmgeving.h"
#include "backup/TBackUpPanel.h"
#include "backup/TBackUpWerk.h"
#include "backup/TLokaleStore.h"

#include <QPlainTextEdit>
#include <QSignalSpy>
#include <QTextDocument>
#include <QtTest>

// The busy panel of a backup run fed by a real run.
class TstBackUpPanel : public QObject
{
    Q_OBJECT

private slots:
    void problemenWordenAangevuld();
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
    TBackUpWerk werk(data, &panel, store);
    werk.Uitvoeren();

    QCOMPARE(data.FoutNiveau, 5);
    QCOMPARE(data.LogEntries.size(), 600);
    QCOMPARE(panel.Log()->toPlainText(), data.LogEntries.join(QLatin1Char('\n')));
    QVERIFY(wijzigingen.size() >= 300);
    for (const QList<QVariant>& wijziging : std::as_const(wijzigingen))
        QCOMPARE(wijziging.at(1).toInt(), 0); // characters removed
}

QTEST_MAIN(TstBackUpPanel)
#include "tst_backuppanel.moc"
