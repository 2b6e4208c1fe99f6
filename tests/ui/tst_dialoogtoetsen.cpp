/*
 * Sends simulated key events to four dialogs and checks what Enter does, both in a message on top
 * of a dialog and in the dialog's own fields. Each test reads a table row naming a dialog and its
 * controls by object name; toon builds and activates that dialog, and klik and toets send the keys
 * to the window that has the focus. The settings environment and the message box are made anew for
 * each row, but the list of shown messages and the FTP login are global, so init has to set them
 * back before a row runs.
 */
#include "TestOmgeving.h"

#include "common/KVQVars.h"
#include "mail/TEMailGegevens.h"
#include "remote/TFTPGegevens.h"
#include "remote/TFTPModule.h"
#include "sets/TNieuweSet.h"
#include "ui/TKiesDirectory.h"
#include "ui/TToonBericht.h"

#include <QApplication>
#include <QCheckBox>
#include <QLineEdit>
#include <QTimer>
#include <QWindow>
#include <QtTest>

#include <memory>

namespace {

enum Dialoog
{
    FTPGegevens,
    NieuweMap,
    NieuweSet,
    EMailGegevens
};

// The raw bytes are compared rather than single values, so a write to any key shows. A file that
// does not exist reads as empty, which still differs from one created during the test.
QByteArray instellingenBestand()
{
    QFile f(TInstellingen().pad());
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// A key as a keyboard sends it: each event goes to the window that has the keyboard focus at that
// moment, so a release after a window closed lands in the one below.
void toets(bool neer, Qt::Key toets, bool herhaling = false)
{
    QWindow* venster = QGuiApplication::focusWindow();
    // A failed check returns from this helper only; it marks the test as failed, but the caller
    // runs on.
    QVERIFY(venster);
    const QString tekst = toets == Qt::Key_Return  ? QStringLiteral("\r")
                          : toets == Qt::Key_Space ? QStringLiteral(" ")
                                                   : QString();
    QTest::simulateEvent(venster, neer, toets, Qt::NoModifier, tekst, herhaling);
}

// The press can open a message and return only after that has closed. The release therefore looks
// up the focus window again instead of reusing the one that got the press.
void klik(Qt::Key t)
{
    toets(true, t);
    toets(false, t);
}

} // namespace

class TstDialoogToetsen : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();
    void berichtSluitenMetEnter_data();
    void berichtSluitenMetEnter();
    void enterNaarVolgendVeld_data();
    void enterNaarVolgendVeld();

private:
    // The dialog shown and active, with mailing switched on in the mail settings.
    std::unique_ptr<QDialog> toon(Dialoog soort);

    std::unique_ptr<TestOmgeving> m_omgeving;
    std::unique_ptr<TToonBericht> m_bericht;
    TFTPModule m_ftp;
};

void TstDialoogToetsen::init()
{
    m_omgeving = std::make_unique<TestOmgeving>();
    m_bericht = std::make_unique<TToonBericht>(nullptr);
    // The box stays owned by this fixture; the call gets a bare pointer, which is valid until
    // cleanup destroys the box.
    ZetBerichtDoel(m_bericht.get());
    TToonBericht::Getoond().clear();
    FTPLoginNaam = QStringLiteral("oud");
    FTPLoginWachtwoord = QStringLiteral("oud wachtwoord");
}

void TstDialoogToetsen::cleanup()
{
    // A row whose message does not come back leaves its queued answer 1 unused; it would otherwise
    // answer the first message of the next row.
    TToonBericht::ZetVolgendeAntwoorden({});
    m_bericht.reset();
    m_omgeving.reset();
}

std::unique_ptr<QDialog> TstDialoogToetsen::toon(Dialoog soort)
{
    std::unique_ptr<QDialog> d;
    switch (soort) {
    case FTPGegevens:
        d = std::make_unique<TFTPGegevens>(nullptr, m_ftp);
        d->findChild<QLineEdit*>(QStringLiteral("FTP_Login"))->clear();
        d->findChild<QLineEdit*>(QStringLiteral("FTP_Wachtwoord"))->clear();
        break;
    case NieuweMap:
        d = std::make_unique<TNieuweMapNaam>(nullptr);
        break;
    case NieuweSet:
        d = std::make_unique<TNieuweSet>(nullptr);
        break;
    case EMailGegevens:
        d = std::make_unique<TEMailGegevens>(nullptr);
        // click() also emits clicked, which setChecked() would not, so the dialog reacts as it
        // does to a user.
        d->findChild<QCheckBox*>(QStringLiteral("EMailZend"))->click();
        break;
    }
    d->show();
    QApplication::setActiveWindow(d.get());
    if (!QTest::qWaitForWindowActive(d.get()))
        return nullptr;
    return d;
}

void TstDialoogToetsen::berichtSluitenMetEnter_data()
{
    QTest::addColumn<int>("dialoog");
    QTest::addColumn<QString>("start");  // the control with the focus
    QTest::addColumn<int>("startToets"); // brings the message
    QTest::addColumn<QString>("bericht");
    QTest::addColumn<QString>("focus"); // after the message
    QTest::newRow("FTP-gegevens controleren")
        << int(FTPGegevens) << QStringLiteral("CheckKnop") << int(Qt::Key_Space)
        << QStringLiteral("I:U moet eerst uw login naam en wachtwoord opgeven.")
        << QStringLiteral("CheckKnop");
    // Enter starts in the name field but the focus is expected on the OK button afterwards, so the
    // row also fixes where the key leaves the user.
    QTest::newRow("Nieuwe map") << int(NieuweMap) << QStringLiteral("MapNaam") << int(Qt::Key_Return)
                                << QStringLiteral("I:U moet een naam voor deze map op geven.")
                                << QStringLiteral("OKKnop");
    QTest::newRow("Nieuwe back-up set")
        << int(NieuweSet) << QStringLiteral("BackUpNaam") << int(Qt::Key_Return)
        << QStringLiteral("I:U moet een naam aan deze back-up set geven.") << QStringLiteral("OKKnop");
    QTest::newRow("e-mail instellingen")
        << int(EMailGegevens) << QStringLiteral("SMTPHost") << int(Qt::Key_F5)
        << QStringLiteral("I:Alle rubrieken moeten ingevuld worden om e-mails te kunnen versturen.")
        << QStringLiteral("SMTPNaam");
}

// The Enter that closes a message is the message's: neither its release nor its repeats reach the
// dialog below, which acts on key-up.
void TstDialoogToetsen::berichtSluitenMetEnter()
{
    QFETCH(int, dialoog);
    QFETCH(QString, start);
    QFETCH(int, startToets);
    QFETCH(QString, bericht);
    QFETCH(QString, focus);
    const QByteArray voor = instellingenBestand();
    const std::unique_ptr<QDialog> d = toon(Dialoog(dialoog));
    QVERIFY(d);
    d->findChild<QWidget*>(start)->setFocus();

    bool gezien = false;
    QTimer wacht;
    // The message runs its own event loop inside klik, so only a timer can act while it is open.
    // It waits until the message has the keyboard focus as well, because a press sent earlier
    // would land in the dialog.
    connect(&wacht, &QTimer::timeout, this, [&] {
        if (gezien || !m_bericht->isVisible() || QGuiApplication::focusWindow() != m_bericht->windowHandle())
            return;
        // Set before the press, so that a timeout arriving while the press is handled does not
        // send a second one.
        gezien = true;
        toets(true, Qt::Key_Return);
        // A message brought back answers at once instead of waiting for a key.
        TToonBericht::ZetVolgendeAntwoorden({1});
    });
    wacht.start(10);
    klik(Qt::Key(startToets));
    QVERIFY(gezien);
    QVERIFY(!m_bericht->isVisible());
    // The key is still down; the window system gives the keyboard back to the dialog meanwhile.
    if (!QGuiApplication::focusWindow())
        QApplication::setActiveWindow(d.get());
    QVERIFY(QTest::qWaitForWindowActive(d.get()));
    toets(true, Qt::Key_Return, true);
    toets(false, Qt::Key_Return);

    // Had the dialog acted on the repeat or the release, its message would have come back and the
    // list would hold two entries.
    QCOMPARE(TToonBericht::Getoond(), QStringList{bericht});
    QVERIFY(d->isVisible());
    QCOMPARE(d->result(), int(QDialog::Rejected));
    QCOMPARE(instellingenBestand(), voor);
    QCOMPARE(FTPLoginNaam, QStringLiteral("oud"));
    QCOMPARE(FTPLoginWachtwoord, QStringLiteral("oud wachtwoord"));
    QVERIFY(QApplication::focusWidget());
    QCOMPARE(QApplication::focusWidget()->objectName(), focus);
}

void TstDialoogToetsen::enterNaarVolgendVeld_data()
{
    QTest::addColumn<int>("dialoog");
    QTest::addColumn<QString>("start");
    QTest::addColumn<QString>("volgend");
    QTest::newRow("e-mail: naam naar adres")
        << int(EMailGegevens) << QStringLiteral("SMTPNaam") << QStringLiteral("SMTPAdrs");
    QTest::newRow("e-mail: verborgen aanmeldvelden overgeslagen")
        << int(EMailGegevens) << QStringLiteral("SMTPBev") << QStringLiteral("AdresLijst");
    QTest::newRow("e-mail: ontvanger naar adres")
        << int(EMailGegevens) << QStringLiteral("EMailNaam") << QStringLiteral("EMailAdres");
}

// Enter moves on as Tab does, to the next control that takes the focus, never onto a label, so
// what is typed next is not lost.
void TstDialoogToetsen::enterNaarVolgendVeld()
{
    QFETCH(int, dialoog);
    QFETCH(QString, start);
    QFETCH(QString, volgend);
    const std::unique_ptr<QDialog> d = toon(Dialoog(dialoog));
    QVERIFY(d);
    d->findChild<QWidget*>(start)->setFocus();
    klik(Qt::Key_Return);
    QVERIFY(QApplication::focusWidget());
    QCOMPARE(QApplication::focusWidget()->objectName(), volgend);
    if (auto* veld = qobject_cast<QLineEdit*>(QApplication::focusWidget())) {
        veld->clear();
        // The keys go to the window and not to the field itself, so the text arrives only if the
        // field really has the keyboard.
        for (const char c : {'x', '7'})
            QTest::keyClick(QGuiApplication::focusWindow(), c);
        QCOMPARE(veld->text(), QStringLiteral("x7"));
    }
    QCOMPARE(TToonBericht::Getoond(), QStringList());
    QVERIFY(d->isVisible());
}

QTEST_MAIN(TstDialoogToetsen)
#include "tst_dialoogtoetsen.moc"
