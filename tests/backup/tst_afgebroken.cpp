#include "TestBestanden.h"
#include "TestOmgeving.h"
#include "TestSet.h"

#include <QElapsedTimer>
#include <QProcess>
#include <QtTest>

#include <csignal>

// The real program killed (SIGKILL) in the middle of a run by the archive attribute, then run again:
// nothing that changed is missed, and the register it leaves behind is still good.
class TstAfgebroken : public QObject
{
    Q_OBJECT

private slots:
    void init()
    {
        m_namen.clear();
        m_omg = std::make_unique<TestOmgeving>();
        m_d = m_omg->koppelStation(QLatin1Char('D'));
        m_e = m_omg->koppelStation(QLatin1Char('E'));
        QVERIFY(QDir().mkpath(m_e + QStringLiteral("/Doel")));
        for (const char* map : {"/temp", "/thuis", "/run"})
            QVERIFY(QDir().mkpath(m_omg->pad() + QLatin1String(map)));
    }
    void cleanup() { m_omg.reset(); }
    void nietsGemist_data();
    void nietsGemist();

private:
    QProcess* start();
    // Runs to the end; the exit status, and the report in regels.
    int draai(QStringList& regels);
    void wijzig(int van, int tot, const QByteArray& versie);

    std::unique_ptr<TestOmgeving> m_omg;
    QString m_d, m_e;
    QStringList m_namen;
};

QProcess* TstAfgebroken::start()
{
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.remove(QStringLiteral("DISPLAY"));
    env.remove(QStringLiteral("WAYLAND_DISPLAY"));
    env.remove(QStringLiteral("QT_QPA_PLATFORM"));
    env.insert(QStringLiteral("KVQ_COMMON_APPDATA"), m_omg->appData());
    env.insert(QStringLiteral("XDG_RUNTIME_DIR"), m_omg->pad() + QStringLiteral("/run"));
    env.insert(QStringLiteral("TEMP"), m_omg->pad() + QStringLiteral("/temp"));
    env.insert(QStringLiteral("HOME"), m_omg->pad() + QStringLiteral("/thuis"));
    auto* programma = new QProcess(this);
    programma->setProcessEnvironment(env);
    programma->start(QStringLiteral(KVQ_PROGRAMMA), {QStringLiteral("/Nacht")});
    return programma;
}

int TstAfgebroken::draai(QStringList& regels)
{
    std::unique_ptr<QProcess> programma(start());
    if (!programma->waitForFinished(240000) || programma->exitStatus() != QProcess::NormalExit)
        return -1;
    regels = QString::fromUtf8(programma->readAllStandardOutput()).split(QLatin1Char('\n'));
    return programma->exitCode();
}

void TstAfgebroken::wijzig(int van, int tot, const QByteArray& versie)
{
    // Each version one byte longer, so a copy of an older one is never mistaken for it.
    for (int i = van; i < tot; ++i)
        Schrijf(m_d + QLatin1Char('/') + m_namen.at(i), versie + QByteArray(4000 + versie.size(), 'x'),
                QDateTime::currentDateTime());
}

void TstAfgebroken::nietsGemist_data()
{
    RijenKopieEnZip();
}

void TstAfgebroken::nietsGemist()
{
    QFETCH(bool, gecomprimeerd);
    for (int m = 0; m < 20; ++m)
        for (int b = 0; b < 60; ++b)
            m_namen << QStringLiteral("Map/Sub%1/bestand%2.txt").arg(m, 2, 10, QLatin1Char('0')).arg(b);
    wijzig(0, int(m_namen.size()), "v1");
    TSetOpties opties;
    opties.plaats = QStringLiteral("E:\\Doel");
    opties.comprimeren = gecomprimeerd;
    opties.niveau = 9;
    opties.snelleModus = true;
    opties.snelleModusSoort = 1;
    SchrijfTestSet(m_omg->appData(), QStringLiteral("Nacht"), {QStringLiteral("D:\\Map")}, opties);
    QStringList regels;
    QElapsedTimer klok;
    klok.start();
    QCOMPARE(draai(regels), 0);
    const qint64 duur = klok.elapsed();

    // Killed at a few points of runs that have everything to store again, with changes in between
    // to files the killed run may already have done.
    int versie = 2;
    for (const double deel : {0.3, 0.6, 0.9}) {
        wijzig(0, int(m_namen.size()), "v" + QByteArray::number(versie++));
        std::unique_ptr<QProcess> programma(start());
        QVERIFY(programma->waitForStarted());
        QTest::qWait(int(double(duur) * deel));
        // A run that already ended has no pid: kill(0) would hit this test's own process group.
        if (const pid_t pid = pid_t(programma->processId()); pid > 0)
            ::kill(pid, SIGKILL);
        QVERIFY(programma->waitForFinished(60000));
        wijzig(0, 100, "v" + QByteArray::number(versie++));
    }
    QCOMPARE(draai(regels), 0); // no level 3: the register survived the kills
    const QString store = m_e + QStringLiteral("/Doel/BackUpData/Map/");
    QStringList verkeerd;
    for (const QString& naam : std::as_const(m_namen)) {
        const QString opgeslagen = m_e + QStringLiteral("/Doel/BackUpData/") + naam;
        QByteArray inhoud = Lees(opgeslagen);
        if (gecomprimeerd)
            inhoud = Draai(QStringLiteral("unzip"), {QStringLiteral("-p"), opgeslagen});
        if (inhoud != Lees(m_d + QLatin1Char('/') + naam))
            verkeerd << naam;
    }
    QCOMPARE(verkeerd, QStringList());
    QCOMPARE(Bestanden(store).size(), m_namen.size()); // no temporary file left either
}

QTEST_GUILESS_MAIN(TstAfgebroken)
#include "tst_afgebroken.moc"
