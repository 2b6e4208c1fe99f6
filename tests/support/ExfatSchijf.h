/*
 * Gives a test a folder on exFAT for as long as the object lives. As root the constructor goes
 * through steps that each need the one before: image file, format, loop device, mount. The first
 * that fails records a reason and leaves the folder empty. The destructor undoes only the steps
 * that the recorded loop device and folder show were reached.
 */
#pragma once

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QString>
#include <QTemporaryDir>

#include <sys/mount.h>
#include <unistd.h>

// An exFAT file system through FUSE (exfat-fuse) on a loop device: names without case, no hard
// links, no O_TMPFILE, as on a user's USB stick. Mounting needs root and the packages; an
// ordinary user gets the stick root mounted for it (KVQ_TEST_EXFAT), emptied. Map() is empty and
// Reden() says why when there is none.
class ExfatSchijf
{
public:
    ExfatSchijf()
    {
        if (::geteuid() != 0) {
            const QString gegeven = qEnvironmentVariable("KVQ_TEST_EXFAT");
            if (gegeven.isEmpty()) {
                m_reden = QStringLiteral("alleen root kan een exFAT-beeld koppelen");
                return;
            }
            QDir stick(gegeven);
            // Hidden is needed here: without it dot files of an earlier run would stay behind.
            for (const QFileInfo& i :
                 stick.entryInfoList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot))
                i.isDir() ? QDir(i.filePath()).removeRecursively() : QFile::remove(i.filePath());
            m_map = gegeven;
            m_gegeven = true;
            return;
        }
        const QString beeld = m_werk.path() + QStringLiteral("/exfat.img");
        const QString map = m_werk.path() + QStringLiteral("/stick");
        QDir().mkpath(map);
        QFile f(beeld);
        if (!f.open(QIODevice::WriteOnly) || !f.resize(128 * 1024 * 1024)) {
            m_reden = QStringLiteral("geen ruimte voor een exFAT-beeld");
            return;
        }
        f.close();
        if (!draai(QStringLiteral("mkfs.exfat"), {beeld})) {
            m_reden = QStringLiteral("mkfs.exfat ontbreekt of faalt (exfatprogs)");
            return;
        }
        QString uit;
        if (!draai(QStringLiteral("losetup"), {QStringLiteral("-f"), QStringLiteral("--show"), beeld},
                   &uit)) {
            m_reden = QStringLiteral("geen loop-apparaat beschikbaar");
            return;
        }
        // losetup ends the device name with a newline, which would spoil it as an argument. Kept
        // before the mount is tried, so that the destructor also detaches the device when mounting
        // fails.
        m_lus = uit.trimmed();
        if (!draai(QStringLiteral("mount.exfat-fuse"), {m_lus, map})) {
            m_reden = QStringLiteral("mount.exfat-fuse ontbreekt of faalt (exfat-fuse, /dev/fuse)");
            return;
        }
        m_map = map;
    }
    ~ExfatSchijf()
    {
        // A folder that was handed over stays mounted. Ours must go before m_werk, destroyed after
        // this body, removes the folder that holds the mount point and the image.
        if (!m_map.isEmpty() && !m_gegeven)
            ::umount2(QFile::encodeName(m_map).constData(), MNT_DETACH);
        if (!m_lus.isEmpty())
            draai(QStringLiteral("losetup"), {QStringLiteral("-d"), m_lus});
    }
    ExfatSchijf(const ExfatSchijf&) = delete;
    ExfatSchijf& operator=(const ExfatSchijf&) = delete;

    const QString& Map() const { return m_map; }
    const QString& Reden() const { return m_reden; }

private:
    static bool draai(const QString& programma, const QStringList& args, QString* uit = nullptr)
    {
        QProcess p;
        p.start(programma, args);
        // Also false when the program is not installed or runs longer than 60 seconds.
        if (!p.waitForFinished(60000) || p.exitStatus() != QProcess::NormalExit || p.exitCode() != 0)
            return false;
        if (uit)
            *uit = QString::fromUtf8(p.readAllStandardOutput());
        return true;
    }

    QTemporaryDir m_werk;
    QString m_lus;
    QString m_map;
    QString m_reden;
    // True when m_map came from the environment and was not mounted here.
    bool m_gegeven = false;
};
