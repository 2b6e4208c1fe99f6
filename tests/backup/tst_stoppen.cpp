#include "TestBestanden.h"
#include "TestBoom.h"
#include "TestOmgeving.h"
#include "backup/TBackUpThread.h"
#include "backup/TBackUpWaarnemer.h"

#include <QDirIterator>
#include <QtTest>

#include <functional>

namespace {

// Text that compresses as office files do, without being all one byte.
QByteArray Tekst(qint64 grootte, int zaad)
{
    QByteArray blok;
    for (int i = 0; blok.size() < (1 << 20); ++i)
        blok += "Regel " + QByteArray::number(i * 7919 + zaad) + " van het kwartaalverslag, versie " +
                QByteArray::number(zaad) + '\n';
    blok.truncate(1 << 20);
    QByteArray data;
    data.reserve(grootte);
    while (data.size() < grootte)
        data += blok;
    data.truncate(grootte);
    return data;
}

// Calls wat at every progress notification, on the engine's thread.
class Voortgang : public TBackUpWaarnemer
{
public:
    std::function<void(const TBackUpWerk&)> wat;
    void ToonVoortgangCompressie(const TBackUpWerk& werk) override { wat(werk); }
    void ToonVoortgangKopie(const TBackUpWerk& werk) override { wat(werk); }
};

} // namespace

// A run the user stops, and progress within a large file, on the engine.
class TstStoppen : public QObject
{
    Q_OBJECT

private:
    std::unique_ptr<TestOmgeving> m_omg;
    QString m_d, m_store;

    int draai(bool comprimeren, Voortgang* waarnemer, QStringList* log = nullptr, bool stop = false)
    {
        TestBoom boom;
        TCheckKnoop* map = boom.dicht(boom.station(QLatin1Char('D')), QStringLiteral("Map"));
        boom.zet(map, CheckStaat::Aan);
        const bool bestond = QDir(m_store).exists() && !QDir(m_store).isEmpty();
        QDir().mkpath(m_store);
        TBackupThreadData data;
        data.RootKnoop = map;
        data.RootPad = QStringLiteral("D:\\Map\\");
        data.NaarPad = QStringLiteral("E:\\");
        data.StartTijd = QDateTime::currentDateTime();
        data.Opties.comprimeren = comprimeren;
        data.Opties.niveau = 1;
        data.Opties.snelleModus = false;
        data.CheckBestaat = bestond;
        TBackUpThread draad(data, waarnemer);
        if (stop && waarnemer) {
            // Stopped halfway through the large file.
            waarnemer->wat = [&draad](const TBackUpWerk& werk) {
                if (werk.Bezig().endsWith(QStringLiteral("groot.dat")) &&
                    werk.Stand().Gedaan.waarde > werk.AlGedaan())
                    draad.Stop();
            };
        }
        draad.start();
        draad.wait();
        if (log)
            *log = data.LogEntries;
        return data.FoutNiveau;
    }

    // Every file of the store with its data.
    QMap<QString, QByteArray> store() const
    {
        QMap<QString, QByteArray> inhoud;
        QDirIterator it(m_store, QDir::Files | QDir::Hidden | QDir::System, QDirIterator::Subdirectories);
        while (it.hasNext()) {
            const QString pad = it.next();
            inhoud.insert(QDir(m_store).relativeFilePath(pad), Lees(pad));
        }
        return inhoud;
    }

private slots:
    void init()
    {
        m_omg = std::make_unique<TestOmgeving>();
        m_d = m_omg->koppelStation(QLatin1Char('D'));
        m_store = m_omg->koppelStation(QLatin1Char('E')) + QStringLiteral("/BackUpData");
    }
    void cleanup() { m_omg.reset(); }

    void voortgangBinnenBestand();
    void stoppen_data();
    void stoppen();
};

// While one 200 MB file is compressed the panel's figures move; the counters and the run's figures
// stay per file.
void TstStoppen::voortgangBinnenBestand()
{
    constexpr qint64 kGroot = 200 << 20;
    Schrijf(m_d + QStringLiteral("/Map/groot.dat"), Tekst(kGroot, 1));
    Voortgang waarnemer;
    QList<double> waarden;
    QList<qint64> tellers;
    waarnemer.wat = [&](const TBackUpWerk& werk) {
        const TBackUpStand stand = werk.Stand();
        if (waarden.isEmpty() || waarden.last() != stand.VoortgangWaarde)
            waarden << stand.VoortgangWaarde;
        tellers << werk.AlGedaan();
    };
    QCOMPARE(draai(true, &waarnemer), 0);
    QVERIFY2(waarden.size() >= 5, qPrintable(QString::number(waarden.size())));
    QVERIFY(std::is_sorted(waarden.cbegin(), waarden.cend()));
    QCOMPARE(waarden.last(), 100.0);
    // Before the file's end nothing of it counts as done.
    QVERIFY(std::all_of(tellers.cbegin(), tellers.cend() - 1, [](qint64 t) { return t == 0; }));
    QCOMPARE(tellers.last(), kGroot);
}

void TstStoppen::stoppen_data()
{
    QTest::addColumn<bool>("comprimeren");
    QTest::newRow("kopie") << false;
    QTest::newRow("gecomprimeerd") << true;
}

// Stopped in the middle of a large file: that file is abandoned whole and its earlier stored copy
// stays byte for byte, nothing half-written is left, the run says so at level 20, and the next run
// completes the store.
void TstStoppen::stoppen()
{
    QFETCH(bool, comprimeren);
    const QStringList namen{QStringLiteral("a.txt"), QStringLiteral("groot.dat"), QStringLiteral("z.txt")};
    for (const QString& naam : namen)
        Schrijf(m_d + QStringLiteral("/Map/") + naam,
                Tekst(naam == QStringLiteral("groot.dat") ? 48 << 20 : 5000, 1));
    QCOMPARE(draai(comprimeren, nullptr), 0);
    const QMap<QString, QByteArray> eerste = store();
    QCOMPARE(eerste.size(), 3);

    for (const QString& naam : namen)
        Schrijf(m_d + QStringLiteral("/Map/") + naam,
                Tekst(naam == QStringLiteral("groot.dat") ? 48 << 20 : 5000, 2), kT0.addDays(1));
    Voortgang waarnemer;
    QStringList log;
    QCOMPARE(draai(comprimeren, &waarnemer, &log, true), 20);
    QCOMPARE(log, QStringList{QStringLiteral("Back-up afgebroken door de gebruiker.")});
    const QMap<QString, QByteArray> gestopt = store();
    QCOMPARE(gestopt.keys(), eerste.keys());
    // An archive is stored under its file's own name.
    const QString groot = QStringLiteral("groot.dat");
    QVERIFY(eerste.contains(groot) && gestopt.value(groot) == eerste.value(groot));

    QCOMPARE(draai(comprimeren, nullptr, &log), 0);
    QCOMPARE(log, QStringList());
    const QMap<QString, QByteArray> volgende = store();
    QCOMPARE(volgende.keys(), eerste.keys());
    for (const QString& naam : namen) {
        const QString opgeslagen = m_store + QLatin1Char('/') + naam;
        if (comprimeren) {
            int code = 0;
            const QByteArray uit = Draai(QStringLiteral("unzip"), {QStringLiteral("-p"), opgeslagen}, &code);
            QCOMPARE(code, 0);
            QVERIFY(uit == Lees(m_d + QStringLiteral("/Map/") + naam));
        } else {
            QVERIFY(Lees(opgeslagen) == Lees(m_d + QStringLiteral("/Map/") + naam));
        }
    }
}

QTEST_MAIN(TstStoppen)
#include "tst_stoppen.moc"
