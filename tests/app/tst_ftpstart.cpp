#include "PythonServer.h"
#include "TestOmgeving.h"

#include "app/TMain.h"
#include "app/TModules.h"
#include "app/TRadioGroep.h"
#include "app/TToonBericht.h"
#include "backup/BackUpStart.h"
#include "backup/TBackUpThread.h"
#include "common/AlgemeneFuncties.h"
#include "common/KVQVars.h"
#include "platform/Stations.h"
#include "sets/SelectieBoom.h"
#include "sets/TBackUpPagina.h"
#include "store/BackUpIndex.h"
#include "store/WachtwoordVerificatie.h"

#include <QCheckBox>
#include <QLineEdit>
#include <QProcess>
#include <QPushButton>
#include <QTabWidget>
#include <QtTest>

// The start of a run to "Bij KVQ Halvik B.V." through the window, against a store that a first
// run left on a real FTP server: the questions about the store already there.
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

private:
    void maakVenster();
    TCheckKnoop* knoop(const QString& pad);
    void vink(const QString& pad, CheckStaat staat = CheckStaat::Aan);
    void zetComprimeren(bool aan);
    void zetWachtwoord(const QString& wachtwoord);
    void eersteRun();
    bool verbindingenDicht();
    QByteArray lezen(const QString& natief) const;
    QStringList indexRegels() const;

    std::unique_ptr<TestOmgeving> m_omgeving;
    std::unique_ptr<PythonServer> m_server;
    std::unique_ptr<TModules> m_modules;
    std::unique_ptr<TMain> m_venster;
    QString m_klant;
    int m_open = 0;
    QStringList m_geluiden;
};

namespace {

void Schrijf(const QString& natief, const QByteArray& inhoud)
{
    QDir().mkpath(QFileInfo(natief).path());
    QFile f(natief);
    QVERIFY(f.open(QIODevice::WriteOnly));
    f.write(inhoud);
}

} // namespace

void TstFTPStart::init()
{
    m_omgeving = std::make_unique<TestOmgeving>();
    const QString temp = m_omgeving->pad() + QStringLiteral("/temp");
    QDir().mkpath(temp);
    qputenv("TEMP", QFile::encodeName(temp));
    const QString d = m_omgeving->koppelStation(QLatin1Char('D'));
    for (const char* f : {"Map/een.txt", "Map/twee.txt", "Map/Sub/drie.txt", "los.txt"})
        Schrijf(d + QLatin1Char('/') + QString::fromLatin1(f), QByteArray("inhoud van ") + f);
    m_klant = m_omgeving->pad() + QStringLiteral("/home/Backup_Klanten/klant7");
    QVERIFY(QDir().mkpath(m_klant));
    m_server = std::make_unique<PythonServer>();
    QVERIFY(StartFtpServer(*m_server, m_omgeving->pad() + QStringLiteral("/home"), QStringLiteral("klant7"),
                           QStringLiteral("geheim")));
    m_open = 0;
    TInstellingen ini;
    ini.SchrijfTekst(kSectieAlgemeen, QStringLiteral("FTPAdres"),
                     QStringLiteral("127.0.0.1:%1").arg(m_server->poort()));
    ini.SchrijfTekst(kSectieBackUp, QStringLiteral("FTPLogin"), CodeerTekst(QStringLiteral("klant7")));
    ini.SchrijfTekst(kSectieBackUp, QStringLiteral("FTPPass"), CodeerTekst(QStringLiteral("geheim")));
    TToonBericht::ZonderScherm() = true;
    TToonBericht::Getoond().clear();
    TToonBericht::ZetVolgendeAntwoorden({});
    m_geluiden.clear();
    TMain::GeluidSpeler() = [this](const QString& naam) { m_geluiden << naam; };
    AutomatischeRun = false;
    maakVenster();
}

void TstFTPStart::cleanup()
{
    // The worker may still wait for the window (its notifications are blocking calls): keep
    // serving them while it finishes, rather than waiting for it and never answering.
    while (m_venster && m_venster->Werker() && !m_venster->Werker()->wait(20))
        QCoreApplication::processEvents();
    m_venster.reset();
    m_modules.reset();
    m_server.reset();
    AutomatischeRun = false;
    TToonBericht::ZonderScherm() = false;
    qunsetenv("TEMP");
    m_omgeving.reset();
}

void TstFTPStart::maakVenster()
{
    m_modules = std::make_unique<TModules>();
    m_venster = std::make_unique<TMain>(*m_modules, QString());
    m_venster->EerstePaint();
    // The stored login makes the server a choice.
    QVERIFY(m_venster->BackUpLocatie->ItemIngeschakeld(1));
    m_venster->BackUpLocatie->ZetItemIndex(1);
    m_venster->BackUpLocatieClick();
    zetComprimeren(false);
    // Then only the old-store phase removes a file that is not ours.
    m_venster->VerwijderRest->setChecked(false);
}

TCheckKnoop* TstFTPStart::knoop(const QString& pad)
{
    return SelectieBoom::KnoopVoorPad(m_venster->BackUpPagina()->Boom(), pad);
}

void TstFTPStart::vink(const QString& pad, CheckStaat staat)
{
    TCheckKnoop* k = knoop(pad);
    QVERIFY2(k, qPrintable(pad));
    QVERIFY(m_venster->BackUpPagina()->Boom().ZetStaat(k, staat));
}

void TstFTPStart::zetComprimeren(bool aan)
{
    m_venster->Comprimeren->setChecked(aan);
    m_venster->BackUpPagina()->ComprimerenClick();
}

// An empty password turns the protection off.
void TstFTPStart::zetWachtwoord(const QString& wachtwoord)
{
    if (!wachtwoord.isEmpty())
        zetComprimeren(true);
    m_venster->BBeveilig->setChecked(!wachtwoord.isEmpty());
    m_venster->BackUpPagina()->BBeveiligClick();
    m_venster->BWachtwoord->setText(wachtwoord);
}

// A run that makes the store on the server without any question, and back to the option pages.
void TstFTPStart::eersteRun()
{
    m_venster->BackUpStart->click();
    QVERIFY(m_venster->Werker());
    QTRY_VERIFY_WITH_TIMEOUT(!m_venster->Werker(), 180000);
    QCOMPARE(TToonBericht::Getoond(), QStringList());
    QCOMPARE(m_geluiden.value(0), QStringLiteral("GESLAAGD"));
    QVERIFY(QFileInfo::exists(m_klant + QStringLiteral("/BackUpData.KVQBckDat")));
    m_venster->MenuKnop->click();
    m_geluiden.clear();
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

QByteArray TstFTPStart::lezen(const QString& natief) const
{
    QFile f(natief);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<ontbreekt>");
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
    TMain& v = *m_venster;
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
    const QByteArray indexVoor = lezen(index);

    TToonBericht::ZetVolgendeAntwoorden({antwoord});
    v.BackUpStart->click();
    QCOMPARE(TToonBericht::Getoond(), QStringList{QStringLiteral("B:") + BackUpStart::Vraag(test)});
    if (antwoord == kAntwoordNee) {
        QVERIFY(!v.Werker());
        QVERIFY(v.BackUpStart->isEnabled() && v.BackUpTab->isEnabled());
        QVERIFY(!v.OptiePanel->isHidden() && v.BBezigPanel->isHidden());
        QVERIFY(v.BackUpLocatie->ItemIndex() == 1);
        QCOMPARE(lezen(index), indexVoor);
        QCOMPARE(lezen(m_klant + QStringLiteral("/BackUpData/vreemd.txt")), QByteArray("niet van ons"));
        QVERIFY2(verbindingenDicht(), "the refused start left the connection open");
        QVERIFY(m_geluiden.isEmpty());
        return;
    }
    QVERIFY(v.RunData().BackUpWeg);
    QTRY_VERIFY_WITH_TIMEOUT(!v.Werker(), 180000);
    QCOMPARE(m_geluiden.value(0), QStringLiteral("GESLAAGD"));
    QVERIFY(!QFileInfo::exists(m_klant + QStringLiteral("/BackUpData/vreemd.txt")));
    const QStringList regels = indexRegels();
    QCOMPARE(regels.value(2), QStringLiteral("J"));
    QCOMPARE(regels.value(4), v.RunData().RootPad);
    if (wachtwoord.isEmpty()) {
        QCOMPARE(regels.value(3), QStringLiteral("N"));
    } else {
        QVERIFY(regels.value(3).startsWith(QLatin1Char('J')));
        QVERIFY(WachtwoordPast(regels.value(3).mid(1), wachtwoord));
        QVERIFY(!WachtwoordPast(regels.value(3).mid(1), QStringLiteral("eerste")));
    }
    // The file of the new run, under the new password (or none): never the old one.
    QProcess unzip;
    unzip.start(QStringLiteral("unzip"),
                {QStringLiteral("-P"), wachtwoord, QStringLiteral("-p"), m_klant + bestand});
    QVERIFY(unzip.waitForFinished(30000));
    QCOMPARE(unzip.exitCode(), 0);
    QCOMPARE(unzip.readAllStandardOutput(), inhoud);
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
    TMain& v = *m_venster;
    vink(QStringLiteral("D:\\Map"));
    zetComprimeren(eerst);
    eersteRun();
    if (QTest::currentTestFailed())
        return;
    QCOMPARE(indexRegels().value(2), QStringLiteral("J"));

    zetComprimeren(!eerst);
    TToonBericht::ZetVolgendeAntwoorden({kAntwoordNee});
    v.BackUpStart->click();
    QCOMPARE(TToonBericht::Getoond(), QStringList());
    QVERIFY(v.Werker());
    QVERIFY(!v.RunData().BackUpWeg);
    QTRY_VERIFY_WITH_TIMEOUT(!v.Werker(), 180000);
    QCOMPARE(m_geluiden.value(0), QStringLiteral("GESLAAGD"));
    QCOMPARE(lezen(m_klant + QStringLiteral("/BackUpData/vreemd.txt")), QByteArray("niet van ons"));
    const QStringList regels = indexRegels();
    QCOMPARE(regels.value(2), QStringLiteral("J"));
    QCOMPARE(regels.value(4), QStringLiteral("D:\\Map\\"));
}

QTEST_MAIN(TstFTPStart)
#include "tst_ftpstart.moc"
