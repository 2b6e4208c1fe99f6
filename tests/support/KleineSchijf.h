#pragma once

#include <QDir>
#include <QFile>
#include <QString>

#include <sys/mount.h>

// A file system of 1 MB on a folder, for a destination that fills up; unmounted when it goes.
// Mounting needs root: Gekoppeld() says whether it worked.
class KleineSchijf
{
public:
    explicit KleineSchijf(const QString& map) : m_map(map)
    {
        QDir().mkpath(map);
        m_gekoppeld = ::mount("tmpfs", QFile::encodeName(map).constData(), "tmpfs", 0, "size=1m") == 0;
    }
    ~KleineSchijf()
    {
        if (m_gekoppeld)
            ::umount2(QFile::encodeName(m_map).constData(), MNT_DETACH);
    }
    KleineSchijf(const KleineSchijf&) = delete;
    KleineSchijf& operator=(const KleineSchijf&) = delete;

    bool Gekoppeld() const { return m_gekoppeld; }

private:
    QString m_map;
    bool m_gekoppeld = false;
};
