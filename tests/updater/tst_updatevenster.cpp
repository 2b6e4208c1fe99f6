// The updater's window over the flow: its start page, its progress page while a question waits,
// and that it cannot be closed during the copy.
#include "TestOmgeving.h"
#include "UpdateOpstelling.h"
#include "common/TInstellingen.h"
#include "platform/Stations.h"
#include "updater/TUpdateBesturing.h"
#include "updater/TUpdateMain.h"

#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QSignalSpy>
#include <QtTest>

#include <functional>

// Runs the window inside the test process, so its controls can be found by object name and the
// question answered by a recorder instead of a real dialog.
class TstUpdateVenster : public QObject
{
    Q_OBJECT

private slots:
    void startPaginaEnF5();
    void vraagTijdensKopie();

private:
    QString maakOpstelling(const TestOmgeving& omgeving);
};

// Returns the package folder; the installation is always the folder inst beside it. KVQBackUp can
// be replaced, but b.txt is a folder in the installation and a file in the package, so copying it
// fails and raises the question.
QString TstUpdateVenster::maakOpstelling(const TestOmgeving& omgeving)
{
    const QString inst = omgeving.pad() + QStringLiteral("/inst");
    const QString pakket = omgeving.pad() + QStringLiteral("/pakket");
    Schrijf(inst + QStringLiteral("/KVQBackUp"), "oud");
    Schrijf(inst + QStringLiteral("/b.txt/in de weg"), "een map waar een bestand hoort");
    Schrijf(pakket + QStringLiteral("/PBestand/KVQBackUp"), "nieuw");
    Schrijf(pakket + QStringLiteral("/PBestand/b.txt"), "nieuw");
    // The settings tell the window where the installation is and which version it has, so they
    // must be written before a TUpdateMain is made.
    TInstellingen instellingen;
    instellingen.SchrijfTekst(kSectieBackUp, QStringLiteral("PrgRootDirectory"), Platform::NaarIntern(inst));
    instellingen.SchrijfTekst(kSectieBackUp, QStringLiteral("Versie"), QStringLiteral("2.50"));
    return pakket;
}

void TstUpdateVenster::startPaginaEnF5()
{
    TestOmgeving omgeving;
    const QString pakket = maakOpstelling(omgeving);
    TUpdateMain venster(pakket);
    venster.show();
    QVERIFY(QTest::qWaitForWindowExposed(&venster));
    QCOMPARE(venster.windowTitle(), QStringLiteral("KVQ Back-up update"));
    QCOMPARE(venster.findChild<QLabel*>(QStringLiteral("PlaatsLabel"))->text(),
             Platform::NaarIntern(omgeving.pad() + QStringLiteral("/inst")));
    QCOMPARE(venster.findChild<QLabel*>(QStringLiteral("HuidigeVersieLabel"))->text(),
             QStringLiteral("2.50"));
    QCOMPARE(venster.findChild<QLabel*>(QStringLiteral("NieuweVersieLabel"))->text(), QStringLiteral("3.05"));
    QVERIFY(venster.findChild<QWidget*>(QStringLiteral("StartPanel"))->isVisible());
    QVERIFY(!venster.findChild<QWidget*>(QStringLiteral("UitvoerenPanel"))->isVisible());
    // Only the release is sent, so the window has to act on that and not on the press. It goes to
    // the button, which means a key on a child control must reach the window too.
    QTest::keyRelease(venster.findChild<QPushButton*>(QStringLiteral("StartKnop")), Qt::Key_F5);
    QVERIFY(!venster.isVisible());
}

void TstUpdateVenster::vraagTijdensKopie()
{
    TestOmgeving omgeving;
    const QString pakket = maakOpstelling(omgeving);
    TUpdateMain venster(pakket);
    VraagRecorder recorder;
    // A single no: the retry is refused, and the flow goes on to the rollback.
    recorder.antwoorden = {kAntwoordNee};
    QStringList tijdensVraag;
    // Runs while the question is open, the only moment at which the half-way state can be seen.
    // The values are collected as text and compared after the flow has ended.
    recorder.bijVraag = [&] {
        // F5 and the close command are refused while "Einde" is off.
        QTest::keyRelease(&venster, Qt::Key_F5);
        venster.close();
        tijdensVraag
            << QString::number(venster.isVisible())
            << QString::number(venster.findChild<QPushButton*>(QStringLiteral("TerugKnop"))->isEnabled())
            << venster.findChild<QLabel*>(QStringLiteral("Pijl1"))->text()
            << venster.findChild<QLabel*>(QStringLiteral("Pijl3"))->text()
            << QString::number(venster.findChild<QLabel*>(QStringLiteral("Pijl3"))->isVisible())
            << venster.findChild<QLabel*>(QStringLiteral("BezigMet"))->text()
            << venster.findChild<QLabel*>(QStringLiteral("Bestand"))->text()
            << QString::number(venster.findChild<QProgressBar*>(QStringLiteral("Voortgang2"))->isVisible())
            << QString::number(QApplication::overrideCursor() == nullptr);
    };
    // Set up before the click, so the signal cannot pass unseen.
    QSignalSpy klaar(&venster.Besturing(), &TUpdateBesturing::Klaar);
    venster.show();
    QVERIFY(QTest::qWaitForWindowExposed(&venster));
    QTest::mouseClick(venster.findChild<QPushButton*>(QStringLiteral("StartKnop")), Qt::LeftButton);
    // wait() runs the event loop in which the copy, the question and the rollback take place, for
    // 30 seconds at most.
    QVERIFY(klaar.wait(30000));
    // In the order collected: window still visible, button off, first step done, third step busy
    // with its arrow shown, the task, the file, the second progress bar shown, and the normal
    // cursor while the user has to answer.
    QCOMPARE(tijdensVraag, (QStringList{QStringLiteral("1"), QStringLiteral("0"), QStringLiteral("OK"),
                                        QStringLiteral("-->"), QStringLiteral("1"),
                                        QStringLiteral("Kopi\u00EBren programmabestanden..."),
                                        QStringLiteral("b.txt"), QStringLiteral("1"), QStringLiteral("1")}));
    QCOMPARE(klaar.at(0).at(0).toInt(), 0);
    // After the rollback the window closed by itself, with the normal cursor.
    QVERIFY(!venster.isVisible());
    QVERIFY(QApplication::overrideCursor() == nullptr);
    // The package brings "nieuw" for this file, so "oud" shows that the original contents are in
    // place after the refused copy.
    QCOMPARE(Lees(omgeving.pad() + QStringLiteral("/inst/KVQBackUp")), QByteArray("oud"));
}

QTEST_MAIN(TstUpdateVenster)
#include "tst_updatevenster.moc"
