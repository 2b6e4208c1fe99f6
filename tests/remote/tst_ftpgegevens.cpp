/*
 * Drives the FTP login dialog through its own fields, buttons and keys and checks the result in
 * three places: the recorded messages, the bytes of the settings file, and the globals
 * FTPLoginNaam and FTPLoginWachtwoord. Tests put known values in the globals or the settings,
 * build the dialog, type, and then accept, cancel or check. Accepting writes settings and globals;
 * cancelling and checking leave both alone. The check tests put the address of a local server in
 * the settings before they click, so what reaches that server can be compared too. The login
 * globals outlive a dialog, so the setup is rebuilt and shared state reset around each data row.
 */
#include "PythonServer.h"
#include "TestCertificaten.h"
#include "VensterOpstelling.h"

#include "app/TMain.h"
#include "app/TModules.h"
#include "common/AlgemeneFuncties.h"
#include "common/KVQVars.h"
#include "remote/AanmeldTekens.h"
#include "remote/FTPAdres.h"
#include "remote/TFTPGegevens.h"
#include "ui/TRadioGroep.h"

#include <QApplication>
#include <QLineEdit>
#include <QPushButton>
#include <QTcpServer>
#include <QTimer>
#include <QtTest>

namespace {

// The prefix is part of the compared text: "I:" stands before the two plain notices, "W:" before
// the failed connection.
const QString kOpgeven = QStringLiteral("I:U moet eerst uw login naam en wachtwoord opgeven.");
const QString kCorrect =
    QStringLiteral("I:De gegevens zijn correct, er kan verbinding met de FTP server worden gemaakt.");
const QString kGeenVerbinding = QStringLiteral("W:Er kan GEEN verbinding met de FTP server worden gemaakt, "
                                               "vermoedelijk zijn de gegevens niet correct ingevoerd.");
// Contains a space and an accented letter. The server tests log in with it as it stands, but OK
// refuses to store it, so tests that save use another name or its first five characters.
const QString kLogin = QStringLiteral("klant é 1");
const QString kWachtwoord = QStringLiteral("ge heim");

// The fallback text keeps a key that was never written distinguishable from one that was written
// with an empty value.
QString gelezen(const QString& sleutel)
{
    return TInstellingen().LeesTekst(kSectieBackUp, sleutel, QStringLiteral("<ontbreekt>"));
}

// Raw bytes, so a before-and-after comparison notices a change to any key, not just the login
// ones. A file that can't be opened gives an empty array.
QByteArray instellingenBestand()
{
    QFile f(TInstellingen().pad());
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// Answers the modal dialog that is about to open, once it is shown.
void zodraModaal(std::function<void(QWidget*)> doe)
{
    // Call this before the call that opens the dialog, because that call blocks. The zero timer
    // fires inside the dialog's own event loop; as long as no modal widget is active it queues
    // itself again, and then runs doe once. The lambda holds doe by value, since the caller's
    // argument is gone by then.
    QTimer::singleShot(0, qApp, [doe] {
        QWidget* w = QApplication::activeModalWidget();
        if (!w)
            return zodraModaal(doe);
        doe(w);
    });
}

} // namespace

// Qt Test runs the private slots as tests, with init and cleanup around each data row. A slot
// ending in _data supplies the rows for the slot of the same name.
class TstFTPGegevens : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();
    void opstellingEnTeksten();
    void ok_data();
    void ok();
    void onbewaarbareTekens_data();
    void onbewaarbareTekens();
    void annuleerSchrijftNiets_data();
    void annuleerSchrijftNiets();
    void toonEnFTPKeuzeBijDeAanroeper();
    void controleerZonderGegevens_data();
    void controleerZonderGegevens();
    void controleerTegenServer();
    void controleerTegenServerMetEigenCertificaat();

private:
    // The fields are found by object name, so renaming one in the dialog makes this return null.
    QLineEdit* login(TFTPGegevens& d) { return d.findChild<QLineEdit*>(QStringLiteral("FTP_Login")); }
    QLineEdit* wachtwoord(TFTPGegevens& d)
    {
        return d.findChild<QLineEdit*>(QStringLiteral("FTP_Wachtwoord"));
    }
    void toon(TFTPGegevens& d);

    std::unique_ptr<VensterOpstelling> m_opstelling;
    std::unique_ptr<BerichtRecorder> m_berichten;
};

void TstFTPGegevens::init()
{
    m_opstelling = std::make_unique<VensterOpstelling>();
    m_berichten = std::make_unique<BerichtRecorder>();
    // Called at both ends of a row, because the globals that tests assign aren't owned by the two
    // fixture objects.
    ResetGedeeldeStaat();
}

void TstFTPGegevens::cleanup()
{
    // Released in the reverse order of init: the recorder goes before the setup it was created
    // after.
    m_berichten.reset();
    m_opstelling.reset();
    ResetGedeeldeStaat();
}

void TstFTPGegevens::toon(TFTPGegevens& d)
{
    d.show();
    // Key presses and focus checks need an active window, so the tests wait for activation before
    // they type.
    QApplication::setActiveWindow(&d);
    QVERIFY(QTest::qWaitForWindowActive(&d));
}

void TstFTPGegevens::opstellingEnTeksten()
{
    // The globals must be set before the dialog is constructed: the fields are compared without
    // showing it, so construction alone has to fill them.
    FTPLoginNaam = kLogin;
    FTPLoginWachtwoord = kWachtwoord;
    TModules modules;
    TFTPGegevens d(nullptr, modules);
    QCOMPARE(d.windowTitle(), QStringLiteral("Gegevens FTP server KVQ Halvik B.V."));
    QCOMPARE(login(d)->text(), kLogin);
    QCOMPARE(wachtwoord(d)->text(), kWachtwoord);
    QCOMPARE(wachtwoord(d)->echoMode(), QLineEdit::Password);
    QCOMPARE(d.findChild<QPushButton*>(QStringLiteral("CheckKnop"))->text(),
             QStringLiteral("Controleer gegevens"));
    QCOMPARE(d.findChild<QPushButton*>(QStringLiteral("AnnuleerKnop"))->text(), QStringLiteral("Annuleer"));
}

void TstFTPGegevens::ok_data()
{
    QTest::addColumn<QString>("naam");
    QTest::addColumn<QString>("geheim");
    QTest::addColumn<int>("toets"); // 0: the button
    QTest::addColumn<bool>("inGebruik");
    QTest::newRow("beide leeg") << QString() << QString() << 0 << false;
    QTest::newRow("alleen login") << QStringLiteral("klant7") << QString() << 0 << false;
    QTest::newRow("alleen wachtwoord") << QString() << kWachtwoord << 0 << false;
    // left(5) turns the login into "klant", which leaves out the accent. The password's leading
    // space and closing punctuation must survive unchanged, so trimming would make this row fail.
    QTest::newRow("beide") << kLogin.left(5) << QStringLiteral(" Geheim}!") << 0 << true;
    // F5 and Enter, pressed in the password field, must have the same effect as the OK button.
    QTest::newRow("F5") << QStringLiteral("klant7") << kWachtwoord << int(Qt::Key_F5) << true;
    QTest::newRow("Enter") << QStringLiteral("klant7") << kWachtwoord << int(Qt::Key_Return) << true;
}

void TstFTPGegevens::ok()
{
    QFETCH(QString, naam);
    QFETCH(QString, geheim);
    QFETCH(int, toets);
    QFETCH(bool, inGebruik);
    // Old values that differ from every row, so a global that ends up empty was really cleared and
    // not just never set.
    FTPLoginNaam = QStringLiteral("oud");
    FTPLoginWachtwoord = QStringLiteral("oud wachtwoord");
    TModules modules;
    TFTPGegevens d(nullptr, modules);
    toon(d);
    login(d)->setText(naam);
    wachtwoord(d)->setText(geheim);
    if (toets) {
        wachtwoord(d)->setFocus();
        QTest::keyClick(wachtwoord(d), Qt::Key(toets));
    } else {
        QTest::mouseClick(d.findChild<QPushButton*>(QStringLiteral("OKKnop")), Qt::LeftButton);
    }
    QCOMPARE(d.result(), int(QDialog::Accepted));
    QCOMPARE(m_berichten->berichten, QStringList());
    // Written also when empty; an incomplete pair is stored as typed but not used.
    QCOMPARE(gelezen(QStringLiteral("FTPLogin")), CodeerTekst(naam));
    QCOMPARE(gelezen(QStringLiteral("FTPPass")), CodeerTekst(geheim));
    // The comparisons above only show that both sides encode alike; this one shows that the stored
    // login can be read back.
    QCOMPARE(DecodeerTekst(gelezen(QStringLiteral("FTPLogin"))), naam);
    // With "alleen login", the settings hold the encoded "klant7" and an encoded empty password,
    // while both globals end up empty instead of keeping "oud".
    QCOMPARE(FTPLoginNaam, inGebruik ? naam : QString());
    QCOMPARE(FTPLoginWachtwoord, inGebruik ? geheim : QString());
}

void TstFTPGegevens::onbewaarbareTekens_data()
{
    QTest::addColumn<QString>("naam");
    QTest::addColumn<QString>("geheim");
    QTest::addColumn<QString>("focus");
    QTest::newRow("tilde in wachtwoord")
        << QStringLiteral("klant7") << QStringLiteral("ge~heim") << QStringLiteral("FTP_Wachtwoord");
    QTest::newRow("accent in login") << kLogin << kWachtwoord << QStringLiteral("FTP_Login");
    // The password is empty here. An incomplete pair is normally accepted, so this row shows that
    // an unstorable character is refused even then.
    QTest::newRow("tab in login") << QStringLiteral("a\tb") << QString() << QStringLiteral("FTP_Login");
}

void TstFTPGegevens::onbewaarbareTekens()
{
    QFETCH(QString, naam);
    QFETCH(QString, geheim);
    QFETCH(QString, focus);
    FTPLoginNaam = QStringLiteral("oud");
    FTPLoginWachtwoord = QStringLiteral("oud wachtwoord");
    TModules modules;
    // Taken after TModules exists and before the dialog does, so a difference later on comes from
    // the dialog.
    const QByteArray voor = instellingenBestand();
    TFTPGegevens d(nullptr, modules);
    toon(d);
    login(d)->setText(naam);
    wachtwoord(d)->setText(geheim);
    d.OKKnopClick();
    // A refusal keeps the dialog open, gives one message and puts the focus on the offending
    // field, so the user can correct the text.
    QVERIFY(d.isVisible());
    QCOMPARE(m_berichten->berichten, QStringList{QStringLiteral("I:") + kAanmeldTekensMelding});
    QCOMPARE(d.focusWidget()->objectName(), focus);
    QCOMPARE(instellingenBestand(), voor);
    QCOMPARE(FTPLoginNaam, QStringLiteral("oud"));
    QCOMPARE(FTPLoginWachtwoord, QStringLiteral("oud wachtwoord"));
}

void TstFTPGegevens::annuleerSchrijftNiets_data()
{
    QTest::addColumn<bool>("metF6");
    QTest::newRow("Annuleer") << false;
    QTest::newRow("F6") << true;
}

void TstFTPGegevens::annuleerSchrijftNiets()
{
    QFETCH(bool, metF6);
    // Gives the file a stored login to lose, so the comparison below isn't made on missing
    // content.
    TInstellingen().SchrijfTekst(kSectieBackUp, QStringLiteral("FTPLogin"),
                                 CodeerTekst(QStringLiteral("oud")));
    FTPLoginNaam = QStringLiteral("oud");
    FTPLoginWachtwoord = QStringLiteral("oud wachtwoord");
    TModules modules;
    const QByteArray voor = instellingenBestand();
    TFTPGegevens d(nullptr, modules);
    toon(d);
    // An edit that would show if it were saved: accepting a login without a password replaces the
    // stored login and empties both globals.
    login(d)->setText(QStringLiteral("nieuw"));
    wachtwoord(d)->setText(QString());
    if (metF6) {
        login(d)->setFocus();
        QTest::keyClick(login(d), Qt::Key_F6);
    } else {
        QTest::mouseClick(d.findChild<QPushButton*>(QStringLiteral("AnnuleerKnop")), Qt::LeftButton);
    }
    QCOMPARE(d.result(), int(QDialog::Rejected));
    QVERIFY(!d.isVisible());
    QCOMPARE(instellingenBestand(), voor);
    QCOMPARE(FTPLoginNaam, QStringLiteral("oud"));
    QCOMPARE(FTPLoginWachtwoord, QStringLiteral("oud wachtwoord"));
}

// The dialog only answers OK; making the remote choices (un)available is the main window's part.
void TstFTPGegevens::toonEnFTPKeuzeBijDeAanroeper()
{
    // Both entries are stored before the window is built; the check on item 1 below confirms that
    // the remote choice starts out available.
    TInstellingen ini;
    ini.SchrijfTekst(kSectieBackUp, QStringLiteral("FTPLogin"), CodeerTekst(QStringLiteral("klant7")));
    ini.SchrijfTekst(kSectieBackUp, QStringLiteral("FTPPass"), CodeerTekst(kWachtwoord));
    m_opstelling->maakVenster();
    TMain& venster = m_opstelling->venster();
    TModules& modules = m_opstelling->modules();
    auto* backUp = m_opstelling->zoek<TRadioGroep>("BackUpLocatie");
    auto* restore = m_opstelling->zoek<TRadioGroep>("RestoreLocatie");
    QVERIFY(backUp->ItemIngeschakeld(1));
    // Selects the remote item in both groups, so the fall back to item 0 at the end is a visible
    // change.
    backUp->ZetItemIndex(1);
    restore->ZetItemIndex(1);

    zodraModaal([](QWidget* w) {
        w->findChild<QLineEdit*>(QStringLiteral("FTP_Wachtwoord"))->clear();
        w->findChild<QPushButton*>(QStringLiteral("AnnuleerKnop"))->click();
    });
    // Cancel makes Toon return false, and the cleared password field doesn't reach the global.
    QVERIFY(!TFTPGegevens::Toon(&venster, modules));
    QCOMPARE(FTPLoginWachtwoord, kWachtwoord);

    zodraModaal([](QWidget* w) {
        w->findChild<QLineEdit*>(QStringLiteral("FTP_Wachtwoord"))->clear();
        w->findChild<QPushButton*>(QStringLiteral("OKKnop"))->click();
    });
    QVERIFY(TFTPGegevens::Toon(&venster, modules));
    // OK with an empty password is still accepted, but the pair is incomplete, so the name is
    // emptied as well.
    QCOMPARE(FTPLoginNaam, QString());
    // Still enabled after Toon has returned; the choice changes when ZetFTPKeuze is called. Both
    // groups then disable item 1 and move their selection from 1 to 0.
    QVERIFY(backUp->ItemIngeschakeld(1));
    venster.ZetFTPKeuze();
    for (TRadioGroep* g : {backUp, restore}) {
        QVERIFY(!g->ItemIngeschakeld(1));
        QCOMPARE(g->ItemIndex(), 0);
    }
}

void TstFTPGegevens::controleerZonderGegevens_data()
{
    QTest::addColumn<QString>("naam");
    QTest::addColumn<QString>("geheim");
    QTest::newRow("alleen wachtwoord") << QString() << kWachtwoord;
    QTest::newRow("alleen login") << QStringLiteral("klant7") << QString();
}

void TstFTPGegevens::controleerZonderGegevens()
{
    QFETCH(QString, naam);
    QFETCH(QString, geheim);
    // Anything that connects would be seen here.
    QTcpServer luisteraar;
    // Port 0 lets the system pick a free port, which is then stored as the FTP address so that a
    // connection attempt would arrive here.
    QVERIFY(luisteraar.listen(QHostAddress::LocalHost, 0));
    TInstellingen().SchrijfTekst(kSectieAlgemeen, kSleutelFTPAdres,
                                 QStringLiteral("127.0.0.1:%1").arg(luisteraar.serverPort()));
    TModules modules;
    TFTPGegevens d(nullptr, modules);
    login(d)->setText(naam);
    wachtwoord(d)->setText(geheim);
    d.findChild<QPushButton*>(QStringLiteral("CheckKnop"))->click();
    QCOMPARE(m_berichten->berichten, QStringList{kOpgeven});
    // Waits up to 200 ms for a connection, so a passing row takes that long.
    QVERIFY(!luisteraar.waitForNewConnection(200));
}

void TstFTPGegevens::controleerTegenServer()
{
    const QString home = m_opstelling->pad() + QStringLiteral("/home");
    QVERIFY(QDir().mkpath(home + QStringLiteral("/Backup_Klanten/") + kLogin));
    PythonServer ftp;
    QVERIFY(StartFtpServer(ftp, home, kLogin, kWachtwoord));
    TInstellingen().SchrijfTekst(kSectieAlgemeen, kSleutelFTPAdres,
                                 QStringLiteral("127.0.0.1:%1").arg(ftp.poort()));
    TInstellingen().SchrijfTekst(kSectieBackUp, QStringLiteral("FTPLogin"),
                                 CodeerTekst(QStringLiteral("oud")));
    // Taken after the address and old login are written, so it covers what the two checks and the
    // cancel might change.
    const QByteArray voor = instellingenBestand();
    FTPLoginNaam = QStringLiteral("oud");
    FTPLoginWachtwoord = QStringLiteral("oud wachtwoord");
    TModules modules;
    modules.ZetAntwoordTijd(20);
    TFTPGegevens d(nullptr, modules);
    toon(d);
    auto* check = d.findChild<QPushButton*>(QStringLiteral("CheckKnop"));

    // Right credentials: one login, then the connection is closed again.
    login(d)->setText(kLogin);
    wachtwoord(d)->setText(kWachtwoord);
    check->click();
    QCOMPARE(m_berichten->berichten, QStringList{kCorrect});
    // The expected list stops before the closing "WEG" line. A second login attempt would add a
    // line and fail the comparison.
    QCOMPARE(ftp.leesTot(QStringLiteral("WEG")),
             (QStringList{QStringLiteral("VERBINDING"), QStringLiteral("LOGIN ") + kLogin}));
    QVERIFY(!modules.FTPClient.Verbonden());

    // Wrong password: the warning only, then Cancel keeps what was in use.
    m_berichten->berichten.clear();
    wachtwoord(d)->setText(QStringLiteral("fout"));
    check->click();
    QCOMPARE(m_berichten->berichten, QStringList{kGeenVerbinding});
    // After a failed check all three buttons must be usable, so the user can retry, accept or
    // cancel.
    for (const char* knop : {"OKKnop", "AnnuleerKnop", "CheckKnop"})
        QVERIFY(d.findChild<QPushButton*>(QLatin1String(knop))->isEnabled());
    QCOMPARE(FTPLoginNaam, QStringLiteral("oud"));
    QCOMPARE(FTPLoginWachtwoord, QStringLiteral("oud wachtwoord"));
    d.findChild<QPushButton*>(QStringLiteral("AnnuleerKnop"))->click();
    QCOMPARE(d.result(), int(QDialog::Rejected));
    QCOMPARE(FTPLoginNaam, QStringLiteral("oud"));
    QCOMPARE(FTPLoginWachtwoord, QStringLiteral("oud wachtwoord"));
    // Covers the successful check as well as the failed one: neither stores the typed login.
    QCOMPARE(instellingenBestand(), voor);
}

// A NAS box with a self-signed certificate: the check names the secure connection, not the login,
// as the reason, with the fingerprint that the user then pins.
void TstFTPGegevens::controleerTegenServerMetEigenCertificaat()
{
    const QString home = m_opstelling->pad() + QStringLiteral("/home");
    QVERIFY(QDir().mkpath(home));
    TestCertificaten certificaten(m_opstelling->pad());
    QVERIFY(certificaten.maakCa());
    // The certificate is made for the same IP address that the dialog connects to, so the address
    // gives no separate reason for refusal.
    const QString pem = certificaten.server(QStringLiteral("nas"), QStringLiteral("IP:127.0.0.1"), true);
    QVERIFY(!pem.isEmpty());
    // Keeps what follows the first equals sign: "naam=AB:CD" becomes "AB:CD", the form used in
    // both the message and the setting.
    const QString vingerafdruk = TestCertificaten::vingerafdruk(pem).section(QLatin1Char('='), 1);
    PythonServer ftp;
    QVERIFY(StartFtpServer(ftp, home, kLogin, kWachtwoord, {QStringLiteral("--tls"), pem}));
    const QString server = QStringLiteral("127.0.0.1:%1").arg(ftp.poort());
    TInstellingen().SchrijfTekst(kSectieAlgemeen, kSleutelFTPAdres, server);
    TModules modules;
    modules.ZetAntwoordTijd(20);
    TFTPGegevens d(nullptr, modules);
    toon(d);
    login(d)->setText(kLogin);
    wachtwoord(d)->setText(kWachtwoord);
    auto* check = d.findChild<QPushButton*>(QStringLiteral("CheckKnop"));

    check->click();
    // The whole text is compared, including the address with its port and the full fingerprint,
    // because the user needs exactly that value to pin the certificate.
    QCOMPARE(
        m_berichten->berichten,
        QStringList{QStringLiteral("W:Er kan GEEN verbinding met de FTP server worden gemaakt, de beveiligde "
                                   "verbinding is mislukt: het certificaat van de server ") +
                    server +
                    QStringLiteral(" wordt niet vertrouwd: het certificaat is zelf ondertekend en niet "
                                   "vastgelegd; SHA-256 vingerafdruk ") +
                    vingerafdruk + QStringLiteral(" (foutcode 60).")});
    // There is no LOGIN line: the connection ends at the failed handshake, before a login reaches
    // the server.
    QCOMPARE(ftp.leesTot(QStringLiteral("WEG")),
             (QStringList{QStringLiteral("VERBINDING"), QStringLiteral("TLS MISLUKT")}));

    m_berichten->berichten.clear();
    // The same dialog and modules are used again, so a newly pinned fingerprint must take effect
    // at the next check without reopening anything.
    TInstellingen().SchrijfTekst(kSectieAlgemeen, kSleutelFTPCertificaat, vingerafdruk);
    check->click();
    QCOMPARE(m_berichten->berichten, QStringList{kCorrect});
    QCOMPARE(ftp.leesTot(QStringLiteral("WEG")),
             (QStringList{QStringLiteral("VERBINDING"), QStringLiteral("LOGIN ") + kLogin}));
}

// Supplies a main with the QApplication that widgets need. The moc include after it is required
// because the Q_OBJECT class is defined in a source file and not in a header.
QTEST_MAIN(TstFTPGegevens)
#include "tst_ftpgegevens.moc"
