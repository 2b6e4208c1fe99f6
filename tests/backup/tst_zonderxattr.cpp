/*
 * Mounts a file system that refuses user extended attributes, backs up twenty small files from it
 * twice and compares inodes to see which stored files the second run replaced. main calls Koppel
 * before QTest::qExec, because init points station D at the m_bron that Koppel fills in. Each data
 * row gets a new TestOmgeving, while the one mount serves all rows and is emptied between them.
 * Both runs go through draai, which returns once the backup thread has ended.
 */
#include "BronFoto.h"
#include "TestBestanden.h"
#include "TestBoom.h"
#include "TestOmgeving.h"

#include "backup/TBackUpThread.h"
#include "platform/Bestanden.h"
#include "sets/TCheckBoom.h"

#include <QTemporaryDir>
#include <QtTest>

#include <cstdio>
#include <sys/mount.h>
#include <sys/xattr.h>
#include <unistd.h>

// Fast mode by the archive attribute on a source that cannot carry extended attributes (a FAT stick,
// a share): a second run stores only what changed. The source is a file system the test mounts, so
// it needs root; without a way to mount one it is skipped (exit code 77).
class TstZonderXattr : public QObject
{
    Q_OBJECT

public:
    // Mounts the first that works of a FAT image, a tmpfs and a ramfs that refuse user attributes.
    bool Koppel(QString& reden);
    // m_bron is filled only when a mount is kept, so after an unsuccessful Koppel there is nothing
    // to detach. This body runs before the members are destroyed, so the mount is gone before
    // m_werk removes the folder under it.
    ~TstZonderXattr() override
    {
        if (!m_bron.isEmpty())
            ::umount2(QFile::encodeName(m_bron).constData(), MNT_DETACH);
    }

private slots:
    void init()
    {
        m_omg = std::make_unique<TestOmgeving>();
        m_omg->koppelStation(QLatin1Char('D'), m_bron);
        m_store = m_omg->koppelStation(QLatin1Char('E')) + QStringLiteral("/BackUpData");
    }
    void cleanup()
    {
        m_omg.reset();
        // The mount outlives the row, so its contents are cleared here to give the next row an
        // empty source.
        const QStringList namen =
            QDir(m_bron).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden);
        for (const QString& naam : namen)
            QDir(m_bron + QLatin1Char('/') + naam).removeRecursively();
    }
    void alleenGewijzigd_data();
    void alleenGewijzigd();

private:
    int draai(const TCheckKnoop* d, bool gecomprimeerd, bool bestond);

    QTemporaryDir m_werk;
    QString m_bron;
    QString m_soort;
    QString m_store;
    std::unique_ptr<TestOmgeving> m_omg;
};

namespace {

// A program that is not installed, fails or takes over 60 seconds gives false, which lets Koppel
// go on to the next kind of file system.
bool Draait(const QString& programma, const QStringList& args)
{
    QProcess p;
    p.start(programma, args);
    return p.waitForFinished(60000) && p.exitStatus() == QProcess::NormalExit && p.exitCode() == 0;
}

// Whether a user attribute is refused at the folder.
bool ZonderXattr(const QString& map)
{
    const QByteArray proef = QFile::encodeName(map + QStringLiteral("/.proef"));
    // The file must exist first: setxattr on a missing path fails too, and would pass for a
    // refusal.
    QFile(QFile::decodeName(proef)).open(QIODevice::WriteOnly);
    const bool geweigerd = ::setxattr(proef.constData(), "user.proef", "1", 1, 0) != 0;
    ::unlink(proef.constData());
    return geweigerd;
}

} // namespace

bool TstZonderXattr::Koppel(QString& reden)
{
    if (::geteuid() != 0) {
        reden = QStringLiteral("alleen root kan een bestandssysteem zonder uitgebreide attributen koppelen");
        return false;
    }
    const QString map = m_werk.path() + QStringLiteral("/bron");
    QDir().mkpath(map);
    const QByteArray doel = QFile::encodeName(map);
    const QString beeld = m_werk.path() + QStringLiteral("/fat.img");
    QFile f(beeld);
    if (f.open(QIODevice::WriteOnly) && f.resize(64 * 1024 * 1024)) {
        f.close();
        if (Draait(QStringLiteral("mkfs.vfat"), {QStringLiteral("-F"), QStringLiteral("32"), beeld}) &&
            Draait(QStringLiteral("mount"), {QStringLiteral("-o"), QStringLiteral("loop"), beeld, map})) {
            // A mount that does accept user attributes is detached again, leaving the same folder
            // free for the next candidate.
            if (ZonderXattr(map)) {
                m_bron = map;
                m_soort = QStringLiteral("vfat");
                return true;
            }
            ::umount2(doel.constData(), MNT_DETACH);
        }
    }
    for (const char* soort : {"tmpfs", "ramfs"}) {
        if (::mount("kvq-test", doel.constData(), soort, 0, nullptr) != 0)
            continue;
        if (ZonderXattr(map)) {
            m_bron = map;
            m_soort = QLatin1String(soort);
            return true;
        }
        ::umount2(doel.constData(), MNT_DETACH);
    }
    reden = QStringLiteral("geen vfat-beeld, tmpfs of ramfs zonder uitgebreide attributen te koppelen");
    return false;
}

// bestond tells the run whether an earlier backup is there: false for the first run, true for the
// second.
int TstZonderXattr::draai(const TCheckKnoop* d, bool gecomprimeerd, bool bestond)
{
    QDir().mkpath(m_store);
    TBackupThreadData data;
    data.RootKnoop = d;
    data.RootPad = QStringLiteral("D:\\");
    data.NaarPad = QStringLiteral("E:\\");
    data.StartTijd = QDateTime::currentDateTime();
    data.Opties.comprimeren = gecomprimeerd;
    data.Opties.niveau = 6;
    data.Opties.snelleModus = true;
    data.Opties.snelleModusSoort = 1;
    data.CheckBestaat = bestond;
    TBackUpThread draad(data, nullptr);
    draad.start();
    // The error level is read only after the thread has finished.
    draad.wait();
    return data.FoutNiveau;
}

void TstZonderXattr::alleenGewijzigd_data()
{
    RijenKopieEnZip();
}

void TstZonderXattr::alleenGewijzigd()
{
    QFETCH(bool, gecomprimeerd);
    qInfo("bron: %s", qPrintable(m_soort));
    QStringList namen;
    for (int i = 0; i < 20; ++i) {
        namen << QStringLiteral("Map/bestand%1.txt").arg(i, 2, 10, QLatin1Char('0'));
        Schrijf(m_bron + QLatin1Char('/') + namen.last(),
                QByteArray("versie 1 van ") + namen.last().toUtf8());
    }
    TestBoom boom;
    TCheckKnoop* d = boom.station(QLatin1Char('D'));
    boom.zet(d, CheckStaat::Aan);
    QCOMPARE(draai(d, gecomprimeerd, false), 0);
    QHash<QString, quint64> inodes;
    for (const QString& naam : std::as_const(namen))
        inodes.insert(naam, Inode(m_store + QLatin1Char('/') + naam));

    // In ascending order, because herschreven is collected in the order of namen and compared as a
    // list: bestand03.txt, then bestand17.txt.
    const QStringList gewijzigd = {namen.at(3), namen.at(17)};
    for (const QString& naam : gewijzigd)
        Schrijf(m_bron + QLatin1Char('/') + naam, "versie 2, langer dan de eerste", kT0.addSecs(3600));
    // Taken after the edits and before the second run, so a difference afterwards comes from the
    // backup touching its source.
    const QStringList foto = BronFoto(m_bron);
    QCOMPARE(draai(d, gecomprimeerd, true), 0);
    QCOMPARE(BronFoto(m_bron), foto);
    QStringList herschreven;
    // A stored file that was left alone keeps its inode; one replaced by a new file shows another.
    for (const QString& naam : std::as_const(namen))
        if (Inode(m_store + QLatin1Char('/') + naam) != inodes.value(naam))
            herschreven << naam;
    QCOMPARE(herschreven, gewijzigd);
    if (!gecomprimeerd)
        for (const QString& naam : gewijzigd)
            QCOMPARE(Lees(m_store + QLatin1Char('/') + naam), QByteArray("versie 2, langer dan de eerste"));
}

int main(int argc, char* argv[])
{
    QCoreApplication app(argc, argv);
    // Declared after app, so it is destroyed first, also on the early return with 77.
    TstZonderXattr test;
    QString reden;
    if (!test.Koppel(reden)) {
        std::fprintf(stderr, "Overgeslagen: %s.\n", qPrintable(reden));
        return 77;
    }
    return QTest::qExec(&test, argc, argv);
}

#include "tst_zonderxattr.moc"
