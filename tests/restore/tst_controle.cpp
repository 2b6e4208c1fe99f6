#include "PythonServer.h"
#include "RestoreHulp.h"

#include "common/GeluidSpeler.h"
#include "common/KVQVars.h"
#include "platform/zip/TZipComponent.h"
#include "remote/FTPAdres.h"
#include "remote/TFTPModule.h"
#include "restore/RestoreRapport.h"
#include "restore/TRestoreBesturing.h"

#include <QRandomGenerator>
#include <QtTest>

namespace {

const QString kLogin = QStringLiteral("klant 1");
const QString kPas = QStringLiteral("ge heim");
const QString kWachtwoord = QStringLiteral("Geheim 12");

enum class Vorm
{
    Kopie,      // plain copies
    Zip,        // archives without a password
    Wachtwoord, // archives with kWachtwoord
};

// What is done to the store after the backup, before the check.
enum class Fout
{
    Geen,
    Verwijderd,      // a stored file deleted
    MapWeg,          // a stored folder deleted with its files
    ByteOm,          // one byte inside an archive's data flipped
    Ingekort,        // an archive cut to half its length
    TweedeItem,      // an archive with a second entry added
    AnderWachtwoord, // an archive replaced by one under another password
    Onversleuteld,   // an archive replaced by one without encryption
    Extra,           // a file the backup never wrote
    Getypt,          // the right store, a wrong password typed on the page
};

using Venster = RestoreVensterRecorder;

} // namespace

Q_DECLARE_METATYPE(Vorm)
Q_DECLARE_METATYPE(Fout)

// "Controleer back-up" on stores the backup engine made, in a local folder and on a real FTP
// server (pyftpdlib): a store as made checks clean, each kind of damage is found and named with
// its level and sound, and nothing of the store (nor the temporary folder) changes.
class TstControle : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();
    void controle_data();
    void controle();
    void stationsStore();

private:
    void maakServerBackUp(const QString& wachtwoord);
    void beschadig(Fout fout, const QString& store, const QString& wachtwoord);

    std::unique_ptr<TestOmgeving> m_omg;
    std::unique_ptr<BerichtRecorder> m_berichten;
    std::unique_ptr<PythonServer> m_server;
    TFTPModule m_ftp;
    TCheckBoom m_boom;
    QString m_d, m_e, m_t, m_home;
    QStringList m_geluiden;
};

void TstControle::init()
{
    m_omg = std::make_unique<TestOmgeving>();
    m_berichten = std::make_unique<BerichtRecorder>();
    m_d = m_omg->koppelStation(QLatin1Char('D'));
    m_e = m_omg->koppelStation(QLatin1Char('E'));
    m_t = m_omg->koppelStation(QLatin1Char('T'));
    QVERIFY(QDir().mkpath(m_t + QStringLiteral("/KVQTmp")));
    TempPad = QStringLiteral("T:\\KVQTmp\\");
    FTPLoginNaam = kLogin;
    FTPLoginWachtwoord = kPas;
    m_home = m_omg->pad() + QStringLiteral("/home");
    QVERIFY(QDir().mkpath(m_home + QStringLiteral("/Backup_Klanten/") + kLogin));
    m_ftp.ZetAntwoordTijd(20);
    m_boom.Wis();
    m_geluiden.clear();
    GeluidSpeler() = [this](const QString& naam) { m_geluiden << naam; };

    // Data that does not compress, so the middle of its archive is the entry's data.
    QByteArray ruis(40000, Qt::Uninitialized);
    QRandomGenerator gen(7);
    for (char& c : ruis)
        c = static_cast<char>(gen.bounded(256));
    Schrijf(m_d + QStringLiteral("/Data/ruis.bin"), ruis);
    Schrijf(m_d + QStringLiteral("/Data/Brieven/memo.txt"), "memo");
    Schrijf(m_d + QStringLiteral("/Data/Brieven/Oud/x.txt"), QByteArray(3000, 'x'));
    Schrijf(m_d + QStringLiteral("/Data/foto.png"), QByteArray(700, 'p'));
    Schrijf(m_d + QStringLiteral("/Data/.verborgen"), "stil");
}

void TstControle::cleanup()
{
    m_ftp.VerbreekFTPVerbinding();
    m_server.reset();
    m_boom.Wis();
    m_berichten.reset();
    m_omg.reset();
    GeluidSpeler() = {};
    ResetGedeeldeStaat();
}

void TstControle::maakServerBackUp(const QString& wachtwoord)
{
    m_server = std::make_unique<PythonServer>();
    QVERIFY(StartFtpServer(*m_server, m_home, kLogin, kPas));
    TInstellingen().SchrijfTekst(kSectieAlgemeen, kSleutelFTPAdres,
                                 QStringLiteral("127.0.0.1:%1").arg(m_server->poort()));
    TestBoom bron;
    TCheckKnoop* data = bron.dicht(bron.station(QLatin1Char('D')), QStringLiteral("Data"));
    bron.zet(data, CheckStaat::Aan);
    MaakServerBackUp(data, QStringLiteral("D:\\Data\\"), false, wachtwoord);
}

void TstControle::beschadig(Fout fout, const QString& store, const QString& wachtwoord)
{
    const QString ruis = store + QStringLiteral("/ruis.bin");
    const QString memo = store + QStringLiteral("/Brieven/memo.txt");
    switch (fout) {
    case Fout::Geen:
    case Fout::Getypt:
        break;
    case Fout::Verwijderd:
        QVERIFY(QFile::remove(memo));
        break;
    case Fout::MapWeg:
        QVERIFY(QDir(store + QStringLiteral("/Brieven")).removeRecursively());
        break;
    case Fout::ByteOm: {
        QByteArray data = Lees(ruis);
        data[data.size() / 2] = static_cast<char>(data.at(data.size() / 2) ^ 0x10);
        Schrijf(ruis, data);
        break;
    }
    case Fout::Ingekort:
        QVERIFY(QFile::resize(ruis, QFileInfo(ruis).size() / 2));
        break;
    case Fout::TweedeItem: {
        TZipComponent zip;
        QVERIFY(zip.AddStreamToFile(ruis, QStringLiteral("nog een.txt"), "erbij", wachtwoord));
        break;
    }
    case Fout::AnderWachtwoord:
    case Fout::Onversleuteld: {
        QVERIFY(QFile::remove(ruis));
        TZipComponent zip;
        zip.ZetWisArchief(false);
        zip.ZetWachtwoord(fout == Fout::AnderWachtwoord ? QStringLiteral("Iets anders") : QString());
        QVERIFY2(zip.Add(ruis, m_d + QStringLiteral("/Data/ruis.bin")), qPrintable(zip.FoutMelding()));
        break;
    }
    case Fout::Extra:
        Schrijf(store + QStringLiteral("/Brieven/los.txt"), "van iemand anders");
        break;
    }
}

void TstControle::controle_data()
{
    QTest::addColumn<bool>("server");
    QTest::addColumn<Vorm>("vorm");
    QTest::addColumn<Fout>("fout");
    QTest::addColumn<int>("niveau");
    // The first line of each problem the panel must show; %1 is the store as the lines name it.
    QTest::addColumn<QStringList>("regels");

    const QString ruis = QStringLiteral("- Het bestand %1ruis.bin");
    const QString memo = QStringLiteral("- Het bestand %1Brieven\\memo.txt");
    for (const bool server : {false, true}) {
        const char* s = server ? "server" : "lokaal";
        auto rij = [&](const char* naam) -> QTestData& { return QTest::addRow("%s, %s", s, naam); };
        if (!server)
            rij("kopieën") << server << Vorm::Kopie << Fout::Geen << 0 << QStringList();
        rij("zonder wachtwoord") << server << Vorm::Zip << Fout::Geen << 0 << QStringList();
        rij("met wachtwoord") << server << Vorm::Wachtwoord << Fout::Geen << 0 << QStringList();
        // The store's run list names what is gone, once; on the server the walk finds it first.
        rij("verwijderd") << server << Vorm::Wachtwoord << Fout::Verwijderd << (server ? 5 : 10)
                          << QStringList{memo};
        rij("map verwijderd") << server << Vorm::Zip << Fout::MapWeg << 10
                              << QStringList{QStringLiteral("- De map %1Brieven")};
        if (!server)
            rij("kopie verwijderd") << server << Vorm::Kopie << Fout::Verwijderd << 10 << QStringList{memo};
        rij("byte omgedraaid") << server << Vorm::Wachtwoord << Fout::ByteOm << 5 << QStringList{ruis};
        rij("byte omgedraaid, zonder wachtwoord")
            << server << Vorm::Zip << Fout::ByteOm << 5 << QStringList{ruis};
        rij("ingekort") << server << Vorm::Wachtwoord << Fout::Ingekort << 5 << QStringList{ruis};
        rij("tweede item") << server << Vorm::Wachtwoord << Fout::TweedeItem << 5 << QStringList{ruis};
        rij("ander wachtwoord") << server << Vorm::Wachtwoord << Fout::AnderWachtwoord << 5
                                << QStringList{ruis};
        rij("onversleuteld") << server << Vorm::Wachtwoord << Fout::Onversleuteld << 5 << QStringList{ruis};
        if (server)
            rij("extra bestand") << server << Vorm::Zip << Fout::Extra << 1
                                 << QStringList{QStringLiteral("- Het bestand %1Brieven\\los.txt")};
        rij("verkeerd wachtwoord getypt")
            << server << Vorm::Wachtwoord << Fout::Getypt << -1 << QStringList();
    }
}

// Every kind of damage is found and named in the panel's lines with its level and sound; a store as
// the program made it checks clean; the store and the temporary folder stay byte for byte as they were.
void TstControle::controle()
{
    QFETCH(bool, server);
    QFETCH(Vorm, vorm);
    QFETCH(Fout, fout);
    QFETCH(int, niveau);
    QFETCH(QStringList, regels);
    const QString wachtwoord = vorm == Vorm::Wachtwoord ? kWachtwoord : QString();

    QString store;
    if (server) {
        maakServerBackUp(wachtwoord);
        store = m_home + QStringLiteral("/Backup_Klanten/") + kLogin + QStringLiteral("/BackUpData");
    } else {
        TestBoom bron;
        TCheckKnoop* data = bron.dicht(bron.station(QLatin1Char('D')), QStringLiteral("Data"));
        bron.zet(data, CheckStaat::Aan);
        QCOMPARE(MaakBackUp(data, QStringLiteral("D:\\Data\\"), false, QStringLiteral("E:\\"),
                            vorm != Vorm::Kopie, wachtwoord),
                 0);
        store = m_e + QStringLiteral("/BackUpData");
    }
    beschadig(fout, store, wachtwoord);
    const QString bovenStore = QFileInfo(store).path();
    const QStringList voor = Inhoud(bovenStore);

    Venster venster;
    TRestoreBesturing b(venster, m_ftp);
    QString melding;
    if (server) {
        int weg = 0;
        QVERIFY2(RestoreOpen::HaalServerBackUp(m_ftp, b.BackUp(), weg, melding), qPrintable(melding));
        RestoreBoom::BouwStructuurBoom(m_boom, b.BackUp());
    } else {
        QCOMPARE(RestoreOpen::OpenLokaal(QStringLiteral("E:\\"), b.BackUp(), m_boom, melding),
                 RestoreOpen::Uitkomst::Geopend);
    }
    venster.keuze.boom = &m_boom;
    venster.keuze.wachtwoord = fout == Fout::Getypt ? QStringLiteral("geheim 12") : wachtwoord;
    // The ticks of the page do not matter to a check.
    b.ControleerClick();
    if (niveau < 0) {
        QVERIFY(!b.Werker());
        QCOMPARE(
            m_berichten->berichten,
            QStringList{QStringLiteral("I:Het wachtwoord dat u heeft opgegeven komt niet overeen met het "
                                       "wachtwoord dat bij het maken van de back-up is gebruikt.")});
        QCOMPARE(venster.stappen.last(), QStringLiteral("geweigerd"));
    } else {
        QVERIFY2(b.Werker(), qPrintable(m_berichten->berichten.join(QLatin1Char('|'))));
        QTRY_VERIFY_WITH_TIMEOUT(!b.Werker(), 60000);
        const QString naam = server ? QStringLiteral("BackUpData\\") : QStringLiteral("E:\\BackUpData\\");
        QStringList eersten;
        for (const QString& regel : std::as_const(venster.regels))
            if (regel.startsWith(QLatin1String("- ")))
                eersten << regel;
        QStringList verwacht;
        for (const QString& r : std::as_const(regels))
            verwacht << (r.contains(QLatin1String("%1")) ? r.arg(naam) : r);
        QCOMPARE(eersten, verwacht);
        QCOMPARE(b.RunData().FoutNiveau, niveau);
        QCOMPARE(m_geluiden, QStringList{RestoreRapport::GeluidNaam(niveau)});
        QCOMPARE(venster.laatste.FTotaal, venster.laatste.FGedaan + venster.laatste.FNietGedaan);
        QVERIFY(venster.laatste.FTotaal >= 3);
    }
    QVERIFY(!m_ftp.FTPClient.Verbonden());
    QCOMPARE(Inhoud(bovenStore), voor);
    QCOMPARE(Namen(m_t + QStringLiteral("/KVQTmp")), QStringList());
}

// A several-drive store: each drive folder is checked, and what stands beside them is named as not
// belonging to the backup, at the lowest level.
void TstControle::stationsStore()
{
    Schrijf(m_omg->koppelStation(QLatin1Char('F')) + QStringLiteral("/Werk/w.txt"), "werk");
    TestBoom bron;
    bron.zet(bron.dicht(bron.station(QLatin1Char('D')), QStringLiteral("Data")), CheckStaat::Aan);
    bron.zet(bron.dicht(bron.station(QLatin1Char('F')), QStringLiteral("Werk")), CheckStaat::Aan);
    QCOMPARE(MaakBackUp(bron.wortel(), QString(), true, QStringLiteral("E:\\"), true), 0);
    Schrijf(m_e + QStringLiteral("/BackUpData/notities.txt"), "los");

    Venster venster;
    TRestoreBesturing b(venster, m_ftp);
    QString melding;
    QCOMPARE(RestoreOpen::OpenLokaal(QStringLiteral("E:\\"), b.BackUp(), m_boom, melding),
             RestoreOpen::Uitkomst::Geopend);
    venster.keuze.boom = &m_boom;
    b.ControleerClick();
    QVERIFY(b.Werker());
    QTRY_VERIFY_WITH_TIMEOUT(!b.Werker(), 60000);
    QCOMPARE(venster.regels,
             (QStringList{QStringLiteral("- Het bestand E:\\BackUpData\\notities.txt"),
                          QStringLiteral("  hoort niet bij de back-up: het is geen map van een station.")}));
    QCOMPARE(b.RunData().FoutNiveau, 1);
    QCOMPARE(venster.laatste.FGedaan, 6);
}

QTEST_MAIN(TstControle)
#include "tst_controle.moc"
