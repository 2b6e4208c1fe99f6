#pragma once

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QStringList>

#include <dirent.h>
#include <sys/stat.h>
#include <sys/xattr.h>

// What a backup must leave as it found it: of every entry below a folder (the folder included,
// links themselves, not what they lead to) its kind and permission bits, owner, size, inode,
// modification and change time to the nanosecond, and every extended attribute with its value.
// Two photos compare equal only when nothing of that changed.
inline void FotoVan(const QByteArray& pad, const QByteArray& relatief, QStringList& regels)
{
    struct stat st
    {
    };
    if (::lstat(pad.constData(), &st) != 0) {
        regels << QString::fromLocal8Bit(relatief) + QStringLiteral(" <lstat faalt>");
        return;
    }
    QString regel = QString::fromLocal8Bit(relatief) +
                    QStringLiteral(" modus=%1 eigenaar=%2:%3 grootte=%4 inode=%5 mtime=%6.%7 ctime=%8.%9")
                        .arg(st.st_mode, 0, 8)
                        .arg(st.st_uid)
                        .arg(st.st_gid)
                        .arg(st.st_size)
                        .arg(st.st_ino)
                        .arg(st.st_mtim.tv_sec)
                        .arg(st.st_mtim.tv_nsec)
                        .arg(st.st_ctim.tv_sec)
                        .arg(st.st_ctim.tv_nsec);
    char namen[4096];
    const ssize_t lengte = ::llistxattr(pad.constData(), namen, sizeof namen);
    if (lengte > 0) {
        QList<QByteArray> lijst = QByteArray(namen, lengte).split('\0');
        lijst.removeAll(QByteArray());
        std::sort(lijst.begin(), lijst.end());
        for (const QByteArray& naam : std::as_const(lijst)) {
            char waarde[512];
            const ssize_t n = ::lgetxattr(pad.constData(), naam.constData(), waarde, sizeof waarde);
            regel += QStringLiteral(" xattr:") + QString::fromLatin1(naam) + QLatin1Char('=') +
                     QString::fromLatin1(QByteArray(waarde, qMax<ssize_t>(0, n)).toHex());
        }
    }
    regels << regel;
    if (!S_ISDIR(st.st_mode))
        return;
    DIR* dir = ::opendir(pad.constData());
    if (!dir) {
        regels << QString::fromLocal8Bit(relatief) + QStringLiteral(" <opendir faalt>");
        return;
    }
    QList<QByteArray> kinderen;
    while (struct dirent* ent = ::readdir(dir))
        if (qstrcmp(ent->d_name, ".") != 0 && qstrcmp(ent->d_name, "..") != 0)
            kinderen << QByteArray(ent->d_name);
    ::closedir(dir);
    std::sort(kinderen.begin(), kinderen.end());
    for (const QByteArray& kind : std::as_const(kinderen))
        FotoVan(pad + '/' + kind, relatief + '/' + kind, regels);
}

inline QStringList BronFoto(const QString& map)
{
    QStringList regels;
    FotoVan(QFile::encodeName(map), QByteArray("."), regels);
    return regels;
}

// A file's inode: a stored copy that was written again has a new one.
inline quint64 Inode(const QString& pad)
{
    struct stat st
    {
    };
    return ::stat(QFile::encodeName(pad).constData(), &st) == 0 ? quint64(st.st_ino) : 0;
}
