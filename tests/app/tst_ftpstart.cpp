#include "PythonServer.h"
#include "TestBestanden.h"
#include "VensterOpstelling.h"

#include "backup/BackUpStart.h"
#include "common/AlgemeneFuncties.h"
#include "platform/Stations.h"
#include "restore/TRestoreBesturing.h"
#include "restore/TRestorePagina.h"
#include "store/BackUpIndex.h"
#include "store/WachtwoordVerificatie.h"
#include "ui/TRadioGroep.h"

#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QProcess>
#include <QPushButton>
#include <QTabWidget>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTimer>
#include <QtTest>

// The start of a run to "Bij KVQ Halvik B.V." through the window, against a store that a first
// run left on a real FTP server: the questions about the store already there; and against a
// server that never answers.
class TstFTPStart : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();
    void vragen_data();
    void vragen();
    void geenCompressieVraag_data();
    void geenCompressieVraag();
    void zwijgendeServer();
    void terugzettenVanServer();

private:
    void maakVenster();
    void zetComprimeren(bool aan);
    void zetWachtwoord(const QString& wachtwoord);
    void eersteRun();
    bool verbindingenDicht();
    QStringList indexRegels() const;
    template <class T> T* b(const char* naam) const { return m_opstelling->zoek<T>(naam); }
    QPushButton* start() const { return b<QPushButton>("BackUpStart"); }
    TBackUpBesturing& besturing() const { return m_opstelling->besturing(); }
    void vink(const QString& pad, CheckStaat staat = CheckStaat::Aan) { m_opstelling->vink(pad, staat); }

    std::unique_ptr<VensterOpstelling> m_opstelling;
    std::unique_ptr<PythonServer> m_server;
    QString m_klant;
    int m_open = 0;
};

void TstFTPStart::init()
{
    m_opstelling = std::make_unique<VensterOpstelling>();
    m_opstelling->koppelBron(QLatin1Char('D'));
    m_klant = m_opstelling->pad() + QStringLiteral("/home/Backup_Klanten/klant7");
    QVERIFY(QDir().mkpath(m_klant));
    m_server = std::make_unique<PythonServer>();
    QVERIFY(StartFtpServer(*m_server, m_opstelling->pad() + QStringLiteral("/home"), QStringLiteral("klant7"),
                           QStringLiteral("geheim")));
    m_open = 0;
    TInstellingen ini;
    ini.SchrijfTekst(kSectieAlgemeen, QStringLiteral("FTPAdres"),
                     QStringLiteral("127.0.0.1:%1").arg(m_server->poort()));
    ini.SchrijfTekst(kSectieAlgemeen, QStringLiteral("FTPVersleuteling"),
                     QStringLiteral("Indien aangeboden"));
    ini.SchrijfTekst(kSectieBackUp, QStringLiteral("FTPLogin"), CodeerTekst(QStringLiteral("klant7")));
    ini.SchrijfTekst(kSectieBackUp, QStringLiteral("FTPPass"), CodeerTekst(QStringLiteral("geheim")));
    maakVenster();
}

void TstFTPStart::cleanup()
{
    m_opstelling->sluitVenster();
    m_server.reset();
    m_opstelling.reset();
}

void TstFTPStart::maakVenster()
{
    m_opstelling->maakVenster();
    // The stored login makes the server a choice.
    auto* locatie = b<TRadioGroep>("BackUpLocatie");
    QVERIFY(locatie->ItemIngeschakeld(1));
    locatie->ZetItemIndex(1);
    m_opstelling->pagina().BackUpLocatieClick();
    zetComprimeren(false);
    // Then only the old-store phase removes a file that is not ours.
    b<QCheckBox>("VerwijderRest")->setChecked(false);
}

void TstFTPStart::zetComprimeren(bool aan)
{
    b<QCheckBox>("Comprimeren")->setChecked(aan);
    m_opstelling->pagina().ComprimerenClick();
}

// An empty password turns the protection off.
void TstFTPStart::zetWachtwoord(const QString& wachtwoord)
{
    if (!wachtwoord.isEmpty())
        zetComprimeren(true);
    b<QCheckBox>("BBeveilig")->setChecked(!wachtwoord.isEmpty());
    m_opstelling->pagina().BBeveiligClick();
    b<QLineEdit>("BWachtwoord")->setText(wachtwoord);
}

// A run that makes the store on the server without any question, and back to the option pages.
void TstFTPStart::eersteRun()
{
    start()->click();
    QVERIFY(besturing().Werker());
    QVERIFY(m_opstelling->wachtOpEinde(180000));
    QCOMPARE(TToonBericht::Getoond(), QStringList());
    QCOMPARE(m_opstelling->geluiden.value(0), QStringLiteral("GESLAAGD"));
    QVERIFY(QFileInfo::exists(m_klant + QStringLiteral("/BackUpData.KVQBckDat")));
    b<QPushButton>("MenuKnop")->click();
    m_opstelling->geluiden.clear();
    Schrijf(m_klant + QStringLiteral("/BackUpData/vreemd.txt"), "niet van ons");
}

// Follows the server's connection lines until every connection made so far has ended.
bool TstFTPStart::verbindingenDicht()
{
    QString regel;
    QDeadlineTimer grens(15000);
    do {
        if (m_open == 0) {
            // Only what already arrived; a connection still to come would show as VERBINDING.
            if (!m_server->leesRegel(regel, QDeadlineTimer(200)))
                return true;
        } else if (!m_server->leesRegel(regel, grens)) {
            return false;
        }
        if (regel == QLatin1String("VERBINDING"))
            ++m_open;
        else if (regel == QLatin1String("WEG"))
            --m_open;
    } while (true);
}

QStringList TstFTPStart::indexRegels() const
{
    QStringList regels;
    QString reden;
    if (!LeesIndexRegels(Platform::NaarIntern(m_klant + QStringLiteral("/BackUpData.KVQBckDat")), regels,
                         reden))
        return {QStringLiteral("<onleesbaar>")};
    return regels;
}

// Another root and another password on the server's store: no leaves the store and the window as
// they were and hangs up; yes removes the old store on the server and makes the new run.
void TstFTPStart::vragen_data()
{
    QTest::addColumn<int>("geval");
    QTest::addColumn<int>("antwoord");
    for (int antwoord : {kAntwoordNee, kAntwoordJa}) {
        const char* a = antwoord == kAntwoordJa ? " ja" : " nee";
        QTest::newRow(QByteArray(QByteArray("andere gegevens") + a).constData()) << 0 << antwoord;
        QTest::newRow(QByteArray(QByteArray("ander wachtwoord") + a).constData()) << 1 << antwoord;
        QTest::newRow(QByteArray(QByteArray("wachtwoord weg") + a).constData()) << 2 << antwoord;
    }
}

void TstFTPStart::vragen()
{
    QFETCH(int, geval);
    QFETCH(int, antwoord);
    vink(QStringLiteral("D:\\Map"));
    if (geval > 0)
        zetWachtwoord(QStringLiteral("eerste"));
    eersteRun();
    if (QTest::currentTestFailed())
        return;
    QCOMPARE(indexRegels().value(4), QStringLiteral("D:\\Map\\"));

    QString wachtwoord;
    QString bestand = QStringLiteral("/BackUpData/een.txt");
    QByteArray inhoud("inhoud van Map/een.txt");
    BackUpStart::Bestaande test = BackUpStart::Bestaande::Wachtwoord;
    if (geval == 0) {
        vink(QStringLiteral("D:\\Map"), CheckStaat::Uit);
        vink(QStringLiteral("D:\\los.txt"));
        bestand = QStringLiteral("/BackUpData/los.txt");
        inhoud = "inhoud van los.txt";
        test = BackUpStart::Bestaande::AndereGegevens;
    } else if (geval == 1) {
        wachtwoord = QStringLiteral("tweede");
    }
    zetWachtwoord(wachtwoord);
    QVERIFY(verbindingenDicht());
    const QString index = m_klant + QStringLiteral("/BackUpData.KVQBckDat");
    const QByteArray indexVoor = Lees(index);

    TToonBericht::ZetVolgendeAntwoorden({antwoord});
    start()->click();
    QCOMPARE(TToonBericht::Getoond(), QStringList{QStringLiteral("B:") + BackUpStart::Vraag(test)});
    if (antwoord == kAntwoordNee) {
        QVERIFY(!besturing().Werker());
        QVERIFY(start()->isEnabled() && b<QWidget>("BackUpTab")->isEnabled());
        QVERIFY(!b<QWidget>("OptiePanel")->isHidden() && b<QWidget>("BBezigPanel")->isHidden());
        QVERIFY(b<TRadioGroep>("BackUpLocatie")->ItemIndex() == 1);
        QCOMPARE(Lees(index), indexVoor);
        QCOMPARE(Lees(m_klant + QStringLiteral("/BackUpData/vreemd.txt")), QByteArray("niet van ons"));
        QVERIFY2(verbindingenDicht(), "the refused start left the connection open");
        QVERIFY(m_opstelling->geluiden.isEmpty());
        return;
    }
    QVERIFY(besturing().RunData().BackUpWeg);
    QVERIFY(m_opstelling->wachtOpEinde(180000));
    QCOMPARE(m_opstelling->geluiden.value(0), QStringLiteral("GESLAAGD"));
    QVERIFY(!QFileInfo::exists(m_klant + QStringLiteral("/BackUpData/vreemd.txt")));
    const QStringList regels = indexRegels();
    QCOMPARE(regels.value(2), QStringLiteral("J"));
    QCOMPARE(regels.value(4), besturing().RunData().RootPad);
    if (wachtwoord.isEmpty()) {
        QCOMPARE(regels.value(3), QStringLiteral("N"));
    } else {
        QVERIFY(regels.value(3).startsWith(QLatin1Char('J')));
        QVERIFY(WachtwoordPast(regels.value(3).mid(1), wachtwoord));
        QVERIFY(!WachtwoordPast(regels.value(3).mid(1), QStringLiteral("eerste")));
    }
    // The file of the new run, under the new password (or none): never the old one. 7-Zip reads
    // the AES-256 archives a new installation writes.
    QProcess zevenZip;
    zevenZip.start(QStringLiteral("7z"), {QStringLiteral("x"), QStringLiteral("-so"),
                                          QStringLiteral("-p") + wachtwoord, m_klant + bestand});
    QVERIFY(zevenZip.waitForFinished(30000));
    QCOMPARE(zevenZip.exitCode(), 0);
    QCOMPARE(zevenZip.readAllStandardOutput(), inhoud);
}

// A store on the server always says it is compressed, whatever "Comprimeren" said when it was
// made: neither setting asks the compression question, and the store stays.
void TstFTPStart::geenCompressieVraag_data()
{
    QTest::addColumn<bool>("eerst");
    QTest::newRow("eerst aan, dan uit") << true;
    QTest::newRow("eerst uit, dan aan") << false;
}

void TstFTPStart::geenCompressieVraag()
{
    QFETCH(bool, eerst);
    vink(QStringLiteral("D:\\Map"));
    zetComprimeren(eerst);
    eersteRun();
    if (QTest::currentTestFailed())
        return;
    QCOMPARE(indexRegels().value(2), QStringLiteral("J"));

    zetComprimeren(!eerst);
    TToonBericht::ZetVolgendeAntwoorden({kAntwoordNee});
    start()->click();
    QCOMPARE(TToonBericht::Getoond(), QStringList());
    QVERIFY(besturing().Werker());
    QVERIFY(!besturing().RunData().BackUpWeg);
    QVERIFY(m_opstelling->wachtOpEinde(180000));
    QCOMPARE(m_opstelling->geluiden.value(0), QStringLiteral("GESLAAGD"));
    QCOMPARE(Lees(m_klant + QStringLiteral("/BackUpData/vreemd.txt")), QByteArray("niet van ons"));
    const QStringList regels = indexRegels();
    QCOMPARE(regels.value(2), QStringLiteral("J"));
    QCOMPARE(regels.value(4), QStringLiteral("D:\\Map\\"));
}

// A server that takes the connection and then says nothing: while the start check waits for it,
// the window keeps handling its events with "Maak back-up" disabled, and a second start in the
// meantime is refused. The server hangs up once it saw the window's clock tick a few times, so the
// check fails at once instead of after the reply timeout: the no-connection message, no run.
void TstFTPStart::zwijgendeServer()
{
    QTcpServer stil;
    QVERIFY(stil.listen(QHostAddress::LocalHost, 0));
    TInstellingen().SchrijfTekst(kSectieAlgemeen, QStringLiteral("FTPAdres"),
                                 QStringLiteral("127.0.0.1:%1").arg(stil.serverPort()));
    vink(QStringLiteral("D:\\Map"));

    QList<QTcpSocket*> verbindingen;
    connect(&stil, &QTcpServer::newConnection, &stil, [&] {
        while (QTcpSocket* s = stil.nextPendingConnection())
            verbindingen << s;
    });
    constexpr int kTikken = 5;
    bool bezig = false;
    int tikken = 0;
    bool knopUit = true;
    QTimer klok;
    klok.setInterval(10);
    connect(&klok, &QTimer::timeout, &klok, [&] {
        if (!bezig || verbindingen.isEmpty())
            return;
        ++tikken;
        knopUit = knopUit && !start()->isEnabled() && !b<QWidget>("BackUpTab")->isEnabled();
        if (tikken == 2)
            m_opstelling->venster().BackUpStartClick();
        if (tikken == kTikken) {
            for (QTcpSocket* s : verbindingen)
                s->close();
        }
    });
    klok.start();
    bezig = true;
    start()->click();
    bezig = false;
    klok.stop();

    QVERIFY2(tikken >= kTikken, qPrintable(QString::number(tikken)));
    QVERIFY(knopUit);
    QCOMPARE(verbindingen.size(), 1);
    const QStringList getoond = TToonBericht::Getoond();
    QCOMPARE(getoond.size(), 1);
    QVERIFY2(getoond.first().startsWith(QStringLiteral("I:") + BackUpStart::kGeenVerbinding),
             qPrintable(getoond.first()));
    QVERIFY(!besturing().Werker());
    QVERIFY(!m_opstelling->venster().RunBezig());
    QVERIFY(start()->isEnabled() && b<QWidget>("BackUpTab")->isEnabled());
    QVERIFY(!b<QWidget>("OptiePanel")->isHidden() && b<QWidget>("BBezigPanel")->isHidden());
    QVERIFY(m_opstelling->geluiden.isEmpty());
}

// The store the window made on the server, opened by choosing the server on the restore page
// (the whole tree at once, the connection closed again) and restored through the window into
// another folder; the run's connection is closed at its end.
void TstFTPStart::terugzettenVanServer()
{
    vink(QStringLiteral("D:\\Map"));
    zetWachtwoord(QStringLiteral("Geheim"));
    eersteRun();
    const QString e = m_opstelling->omgeving().koppelStation(QLatin1Char('E'));
    QVERIFY(QDir().mkpath(e + QStringLiteral("/Terug")));
    b<QTabWidget>("OptiePanel")->setCurrentWidget(b<QWidget>("RestoreTab"));
    TRestorePagina& pagina = *m_opstelling->venster().RestorePagina();
    QVERIFY(!pagina.RestoreStart->isEnabled());

    pagina.RestoreLocatie->ZetItemIndex(1);
    pagina.RestoreLocatieClick();
    QCOMPARE(TToonBericht::Getoond(), QStringList());
    QVERIFY(pagina.RestoreStart->isEnabled() && pagina.RWachtwoord->isEnabled());
    QCOMPARE(pagina.GeladenLocatie(), QStringLiteral("-KVQFTP"));
    QVERIFY(pagina.RLokaalPanel->isHidden());
    QVERIFY(!b<QLabel>("BackUpDatum")->text().isEmpty());
    const QString pad = QStringLiteral("Deze computer\\") + pagina.Boom().Wortel(0)->Kind(0)->Tekst() +
                        QStringLiteral("\\Map");
    TCheckKnoop* map = pagina.Boom().Zoek(pad);
    QVERIFY(map);
    // Complete at once: the server's folders need no loading.
    QVERIFY(pagina.Boom().Zoek(pad + QStringLiteral("\\Sub\\drie.txt")));
    QVERIFY(verbindingenDicht());
    // Choosing the server again keeps what is shown.
    pagina.RestoreLocatieClick();
    QVERIFY(verbindingenDicht());
    QCOMPARE(m_open, 0);

    QVERIFY(pagina.Boom().ZetStaat(map, CheckStaat::Aan));
    pagina.RWachtwoord->setText(QStringLiteral("Geheim"));
    pagina.RAnder->setChecked(true);
    pagina.PlaatsRestore->setText(QStringLiteral("E:\\Terug"));
    pagina.RestoreStart->click();
    TRestoreBesturing& restore = *m_opstelling->venster().RestoreBesturing();
    QVERIFY(QTest::qWaitFor([&restore] { return !restore.Werker(); }, 120000));
    QCOMPARE(TToonBericht::Getoond(), QStringList());
    QCOMPARE(restore.RunData().FoutNiveau, 0);
    QCOMPARE(b<QPlainTextEdit>("RLog")->toPlainText(), QString());
    QCOMPARE(b<QLabel>("RFGedaan")->text(), QStringLiteral("3"));
    QCOMPARE(Lees(e + QStringLiteral("/Terug/een.txt")), QByteArray("inhoud van Map/een.txt"));
    QCOMPARE(Lees(e + QStringLiteral("/Terug/Sub/drie.txt")), QByteArray("inhoud van Map/Sub/drie.txt"));
    QVERIFY(verbindingenDicht());
    QCOMPARE(m_open, 0);
}

QTEST_MAIN(TstFTPStart)
#include "tst_ftpstart.moc"
