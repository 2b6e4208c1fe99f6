#include "TestSet.h"
#include "VensterOpstelling.h"

#include "app/TEenInstantie.h"
#include "automation/TStoreSlot.h"
#include "sets/TOpenSet.h"

#include <QProcess>
#include <QRandomGenerator>
#include <QtTest>

namespace {

// What a finished start of the program left.
struct Uitkomst
{
    int status = -1;
    QString uit;
    QString fout;
};

// The program as cron starts it: no display, the settings and stations of the test.
void StartZonderScherm(QProcess& programma, const QString& runtime)
{
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.remove(QStringLiteral("DISPLAY"));
    env.remove(QStringLiteral("WAYLAND_DISPLAY"));
    env.remove(QStringLiteral("QT_QPA_PLATFORM"));
    env.insert(QStringLiteral("XDG_RUNTIME_DIR"), runtime);
    programma.setProcessEnvironment(env);
    programma.start(QStringLiteral(KVQ_PROGRAMMA), {QStringLiteral("/Nacht")});
}

Uitkomst Einde(QProcess& programma)
{
    Uitkomst u;
    if (programma.state() != QProcess::NotRunning && !programma.waitForFinished(120000))
        return u;
    u.status = programma.exitStatus() == QProcess::NormalExit ? programma.exitCode() : -1;
    u.uit = QString::fromUtf8(programma.readAllStandardOutput());
    u.fout = QString::fromUtf8(programma.readAllStandardError());
    return u;
}

// Every file of the store with its content: what "intact" is compared against.
QMap<QString, QByteArray> Store(const QString& map)
{
    QMap<QString, QByteArray> inhoud;
    for (const QString& bestand : Bestanden(map))
        inhoud.insert(bestand, Lees(map + QLatin1Char('/') + bestand));
    return inhoud;
}

// Questions of the window's run start the scheduled one meanwhile, and are answered "Nee".
class VraagTijdensRun : public TBerichtDoel
{
public:
    explicit VraagTijdensRun(std::function<void()> tijdensVraag) : m_tijdensVraag(std::move(tijdensVraag)) {}
    void ToonInformatie(const QString& tekst) override { berichten << QStringLiteral("I:") + tekst; }
    int ToonBevestiging(const QString& tekst) override
    {
        berichten << QStringLiteral("B:") + tekst;
        m_tijdensVraag();
        return kAntwoordNee;
    }
    void ToonWaarschuwing(const QString& tekst) override { berichten << QStringLiteral("W:") + tekst; }
    void ToonFout(const QString& tekst) override { berichten << QStringLiteral("F:") + tekst; }
    QStringList berichten;

private:
    std::function<void()> m_tijdensVraag;
};

} // namespace

// A scheduled start (a set name, no display) while the program's window is open, and two
// scheduled starts at once: the backup is made or refused out loud, never silently skipped, and
// two runs never write into one store together.
class TstVerlorenStart : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();
    void vensterOpen();
    void vensterBezigMetDezelfdeStore();
    void tweeTegelijk();

private:
    void schrijfSet(const QString& naam, bool comprimeren);

    std::unique_ptr<VensterOpstelling> m_o;
    QString m_d;
    QString m_doel;
};

void TstVerlorenStart::init()
{
    m_o = std::make_unique<VensterOpstelling>();
    m_d = m_o->koppelBron(QLatin1Char('D'));
    m_doel = m_o->omgeving().koppelStation(QLatin1Char('E')) + QStringLiteral("/Doel");
    QVERIFY(QDir().mkpath(m_doel));
}

void TstVerlorenStart::cleanup()
{
    ZetBerichtDoel(nullptr);
    m_o.reset();
}

void TstVerlorenStart::schrijfSet(const QString& naam, bool comprimeren)
{
    TSetOpties opties;
    opties.plaats = QStringLiteral("E:\\Doel");
    opties.comprimeren = comprimeren;
    SchrijfTestSet(m_o->omgeving().appData(), naam, {QStringLiteral("D:\\Map")}, opties);
}

// The window is open and idle and listens for later starts, as the program does.
void TstVerlorenStart::vensterOpen()
{
    schrijfSet(QStringLiteral("Nacht"), false);
    m_o->maakVenster();
    QStringList overgedragen;
    TEenInstantie instantie(m_o->pad() + QStringLiteral("/KVQBackUp.instantie"));
    instantie.OpNieuweStart = [&overgedragen](const QStringList& p) { overgedragen += p; };
    QVERIFY(instantie.Luister());

    QProcess programma;
    StartZonderScherm(programma, m_o->pad());
    // The window keeps serving its events meanwhile, as it would in its own process.
    QTRY_VERIFY_WITH_TIMEOUT(programma.state() == QProcess::NotRunning, 120000);
    const Uitkomst u = Einde(programma);
    QCOMPARE(u.status, 0);
    QVERIFY2(u.uit.contains(QStringLiteral("De back-up is met succes uitgevoerd.")), qPrintable(u.uit));
    QCOMPARE(Lees(m_doel + QStringLiteral("/BackUpData/Sub/drie.txt")),
             QByteArray("inhoud van Map/Sub/drie.txt"));
    QVERIFY(overgedragen.isEmpty());
}

// The window's run holds the store while it asks its question: the scheduled run into the same
// store is refused, says so, and leaves the store as it was.
void TstVerlorenStart::vensterBezigMetDezelfdeStore()
{
    schrijfSet(QStringLiteral("Nacht"), false);
    QProcess eerste;
    StartZonderScherm(eerste, m_o->pad());
    QCOMPARE(Einde(eerste).status, 0);
    const QMap<QString, QByteArray> voor = Store(m_doel);
    QVERIFY(!voor.isEmpty());

    // Another compression than the store's: the window's run asks before it changes anything.
    schrijfSet(QStringLiteral("Hand"), true);
    m_o->maakVenster();
    Uitkomst tijdens;
    VraagTijdensRun doel([&] {
        QProcess programma;
        StartZonderScherm(programma, m_o->pad());
        tijdens = Einde(programma);
    });
    ZetBerichtDoel(&doel);
    TOpenSet::VolgendeKeuze() = QStringLiteral("Hand");
    QVERIFY(m_o->pagina().BackUpOpenClick());
    m_o->venster().BackUpStartClick();

    QCOMPARE(doel.berichten.size(), 1);
    QVERIFY(doel.berichten.first().startsWith(QStringLiteral("B:")));
    QVERIFY(tijdens.status > 0);
    QVERIFY2(tijdens.fout.contains(TStoreSlot::kBezet), qPrintable(tijdens.fout));
    QVERIFY2(tijdens.uit.contains(QStringLiteral("Er is geen back-up gemaakt.")), qPrintable(tijdens.uit));
    QCOMPARE(Store(m_doel), voor);

    // The window's refused run let go of the store.
    QProcess daarna;
    StartZonderScherm(daarna, m_o->pad());
    QCOMPARE(Einde(daarna).status, 0);
}

// Two scheduled starts of one set at the same moment: one runs, the other is refused.
void TstVerlorenStart::tweeTegelijk()
{
    // Enough to compress that the first run still holds the store when the second looks.
    QByteArray blok(1 << 20, Qt::Uninitialized);
    for (int i = 0; i < 48; ++i) {
        QRandomGenerator(i).fillRange(reinterpret_cast<quint32*>(blok.data()), blok.size() / 4);
        Schrijf(m_d + QStringLiteral("/Map/groot%1.bin").arg(i), blok);
    }
    schrijfSet(QStringLiteral("Nacht"), true);
    QProcess a;
    QProcess b;
    StartZonderScherm(a, m_o->pad());
    StartZonderScherm(b, m_o->pad());
    const Uitkomst ua = Einde(a);
    const Uitkomst ub = Einde(b);
    const Uitkomst& gelukt = ua.status == 0 ? ua : ub;
    const Uitkomst& geweigerd = ua.status == 0 ? ub : ua;
    QCOMPARE(gelukt.status, 0);
    QVERIFY2(geweigerd.status > 0, qPrintable(geweigerd.uit));
    QVERIFY2(geweigerd.fout.contains(TStoreSlot::kBezet), qPrintable(geweigerd.fout));

    // Every stored file is a whole archive of its source.
    for (const QString& bestand : Bestanden(m_d + QStringLiteral("/Map"))) {
        QProcess unzip;
        unzip.start(QStringLiteral("unzip"),
                    {QStringLiteral("-p"), m_doel + QStringLiteral("/BackUpData/") + bestand});
        QVERIFY(unzip.waitForFinished(60000));
        QVERIFY2(unzip.readAllStandardOutput() == Lees(m_d + QStringLiteral("/Map/") + bestand),
                 qPrintable(bestand));
    }
    QProcess daarna;
    StartZonderScherm(daarna, m_o->pad());
    const Uitkomst ud = Einde(daarna);
    QCOMPARE(ud.status, 0);
}

QTEST_MAIN(TstVerlorenStart)
#include "tst_verlorenstart.moc"
