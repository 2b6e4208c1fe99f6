/*
 * Keeps the map between drive letters and native folders and translates paths both ways with it.
 * bouwKaart fills the map in order of rank: C: for the root, then the settings, then mounted media
 * on the letters that are left. The lookups and translations get their copy through huidigeKaart,
 * which takes the lock, decides whether the cached map still holds and rebuilds it if not.
 * VergeetStations only marks the map as stale, so the next lookup pays for the rebuild.
 */
#include "Stations.h"

#include "IniBestand.h"
#include "Omgeving.h"

#include <QDateTime>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QMutex>
#include <QSet>

#include <algorithm>
#include <sys/stat.h>
#include <sys/statvfs.h>

namespace Platform {

namespace {

struct Mountpunt
{
    QString pad;
    QString type;
};

// Works on bytes, since one escape stands for one byte of a name that may be multi-byte UTF-8.
// "\040" gives 0*64 + 4*8 + 0 = 32, a space; a first digit of at most 3 keeps the value within
// 255.
QString ontsnap(QStringView veld)
{
    // mountinfo writes space, tab, newline and backslash as \ooo.
    QByteArray uit;
    const QByteArray in = veld.toUtf8();
    for (qsizetype i = 0; i < in.size(); ++i) {
        if (in[i] == '\\' && i + 3 < in.size() + 0 && in[i + 1] >= '0' && in[i + 1] <= '3') {
            uit.append(static_cast<char>((in[i + 1] - '0') * 64 + (in[i + 2] - '0') * 8 + (in[i + 3] - '0')));
            i += 3;
        } else {
            uit.append(in[i]);
        }
    }
    return QFile::decodeName(uit);
}

QList<Mountpunt> leesMountpunten()
{
    QList<Mountpunt> punten;
    QFile info(QStringLiteral("/proc/self/mountinfo"));
    if (!info.open(QIODevice::ReadOnly))
        return punten;
    const QString tekst = QString::fromUtf8(info.readAll());
    const auto regels = QStringView(tekst).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    for (QStringView regel : regels) {
        // Splitting comes before the unescaping, or a space in a mount path would cut its field in
        // two.
        const auto velden = regel.split(QLatin1Char(' '));
        // The number of optional fields before the lone "-" varies, so the type is found from that
        // separator, while the mount point has the fixed index 4.
        const qsizetype streep = velden.indexOf(QStringView(u"-"));
        if (velden.size() < 5 || streep < 0 || streep + 1 >= velden.size())
            continue;
        punten.append(Mountpunt{ontsnap(velden[4]), velden[streep + 1].toString()});
    }
    return punten;
}

const QSet<QString>& pseudoTypen()
{
    static const QSet<QString> typen = {
        QStringLiteral("proc"),        QStringLiteral("sysfs"),        QStringLiteral("devtmpfs"),
        QStringLiteral("devpts"),      QStringLiteral("cgroup"),       QStringLiteral("cgroup2"),
        QStringLiteral("securityfs"),  QStringLiteral("debugfs"),      QStringLiteral("tracefs"),
        QStringLiteral("pstore"),      QStringLiteral("bpf"),          QStringLiteral("configfs"),
        QStringLiteral("fusectl"),     QStringLiteral("mqueue"),       QStringLiteral("hugetlbfs"),
        QStringLiteral("autofs"),      QStringLiteral("binfmt_misc"),  QStringLiteral("efivarfs"),
        QStringLiteral("selinuxfs"),   QStringLiteral("rpc_pipefs"),   QStringLiteral("nsfs"),
        QStringLiteral("devfs"),       QStringLiteral("overlay_proc"), QStringLiteral("fuse.gvfsd-fuse"),
        QStringLiteral("fuse.portal"),
    };
    return typen;
}

QString schoon(const QString& natief)
{
    QString pad = QDir::cleanPath(natief);
    if (pad.isEmpty())
        return pad;
    while (pad.size() > 1 && pad.endsWith(QLatin1Char('/')))
        pad.chop(1);
    return pad;
}

struct Kaart
{
    QList<Station> stations;
    QSet<QString> pseudo;
    qint64 iniTijd = -2;
    qint64 iniGrootte = -2;
    bool geldig = false;
};

// Guards g_kaart and g_mountKlok. It is not recursive: nothing that bouwKaart calls may come back
// to Stations or NaarNatief, or the thread waits for itself.
QMutex g_slot;
Kaart g_kaart;
QElapsedTimer g_mountKlok;

Kaart bouwKaart()
{
    Kaart kaart;
    // C: is there without any settings, so an absolute native path has a station to fall back on
    // in NaarIntern.
    kaart.stations.append(Station{QLatin1Char('C'), QStringLiteral("/")});
    QSet<QString> wortels{QStringLiteral("/")};

    const IniBestand ini(InstellingenBestandNatief());
    const auto toewijzingen = ini.LeesSectie(kStationsSectie);
    for (const auto& [sleutel, waarde] : toewijzingen) {
        QString s = sleutel.trimmed();
        if (s.endsWith(QLatin1Char(':')))
            s.chop(1);
        // Only ASCII letters pass, which keeps the shift in StationMasker within bits 0 to 25.
        if (s.size() != 1 || !s[0].isLetter() || s[0].unicode() > 127)
            continue;
        const QChar letter = s[0].toUpper();
        const QString wortel = schoon(waarde.trimmed());
        // A, B and C cannot be assigned here. A letter or root that is already taken stays with
        // its first owner, so no two stations share either.
        if (letter < QLatin1Char('D') || wortel.isEmpty() || !QDir::isAbsolutePath(wortel) ||
            wortels.contains(wortel))
            continue;
        if (std::any_of(kaart.stations.cbegin(), kaart.stations.cend(),
                        [&](const Station& st) { return st.letter == letter; }))
            continue;
        kaart.stations.append(Station{letter, wortel});
        wortels.insert(wortel);
    }

    const auto punten = leesMountpunten();
    QStringList media;
    for (const Mountpunt& p : punten) {
        if (pseudoTypen().contains(p.type))
            kaart.pseudo.insert(p.pad);
        for (const char* basis : {"/media/", "/mnt/", "/run/media/"})
            if (p.pad.startsWith(QLatin1String(basis)) && !media.contains(p.pad))
                media.append(p.pad);
    }
    // Sorted by path, so the letters do not depend on the order of mounting. With D: taken by the
    // settings, /media/a gets E: and /media/b gets F:.
    std::sort(media.begin(), media.end());
    char letter = 'D';
    for (const QString& pad : std::as_const(media)) {
        if (wortels.contains(pad))
            continue;
        // Stations added by this loop count as taken too, so letter only moves up; past Z the
        // remaining media go without one.
        while (letter <= 'Z' &&
               std::any_of(kaart.stations.cbegin(), kaart.stations.cend(),
                           [&](const Station& st) { return st.letter == QLatin1Char(letter); }))
            ++letter;
        if (letter > 'Z')
            break;
        kaart.stations.append(Station{QLatin1Char(letter), pad});
        wortels.insert(pad);
    }
    std::sort(kaart.stations.begin(), kaart.stations.end(),
              [](const Station& a, const Station& b) { return a.letter < b.letter; });
    return kaart;
}

// The map is looked at again at most every second (settings file and mounts); VergeetStations
// forces it. Path translation runs for every file of a walk, so it must not touch the disk.
Kaart huidigeKaart()
{
    // Held during a rebuild too, so other threads wait for the new map instead of building their
    // own. The caller gets a copy that it can read after the lock is gone.
    QMutexLocker slot(&g_slot);
    if (g_kaart.geldig && g_mountKlok.isValid() && g_mountKlok.elapsed() < 1000)
        return g_kaart;
    struct stat st
    {
    };
    qint64 tijd = -1;
    qint64 grootte = -1;
    // Size and modification time in nanoseconds together show a changed settings file. A missing
    // file leaves both at -1, which compares equal as long as it stays missing.
    if (::stat(QFile::encodeName(InstellingenBestandNatief()).constData(), &st) == 0) {
        tijd = static_cast<qint64>(st.st_mtim.tv_sec) * 1000000000LL + st.st_mtim.tv_nsec;
        grootte = st.st_size;
    }
    if (!g_kaart.geldig || tijd != g_kaart.iniTijd || grootte != g_kaart.iniGrootte ||
        !g_mountKlok.isValid() || g_mountKlok.elapsed() > 2000) {
        g_kaart = bouwKaart();
        g_kaart.iniTijd = tijd;
        g_kaart.iniGrootte = grootte;
        g_kaart.geldig = true;
    }
    g_mountKlok.start();
    return g_kaart;
}

} // namespace

QList<Station> Stations()
{
    return huidigeKaart().stations;
}

void VergeetStations()
{
    QMutexLocker slot(&g_slot);
    g_kaart.geldig = false;
}

// With C: and D: present the mask is 4 + 8 = 12.
quint32 StationMasker()
{
    quint32 masker = 0;
    const auto stations = Stations();
    for (const Station& st : stations)
        masker |= 1u << (st.letter.unicode() - 'A');
    return masker;
}

QString StationWortel(QChar letter)
{
    const QChar groot = letter.toUpper();
    const auto stations = Stations();
    for (const Station& st : stations)
        if (st.letter == groot)
            return st.wortel;
    return {};
}

bool StationHeeftMedium(QChar letter)
{
    const QString wortel = StationWortel(letter);
    if (wortel.isEmpty())
        return false;
    struct statvfs vfs
    {
    };
    // Both tests count: statvfs alone would also accept a root that is a file.
    return QFileInfo(wortel).isDir() && ::statvfs(QFile::encodeName(wortel).constData(), &vfs) == 0;
}

QString StationWeergaveNaam(QChar letter)
{
    const QChar groot = letter.toUpper();
    const QString achter = QStringLiteral(" (") + groot + QStringLiteral(":)");
    if (groot == QLatin1Char('C'))
        return QStringLiteral("Lokale schijf") + achter;
    const QString wortel = StationWortel(groot);
    QString naam = QFileInfo(wortel).fileName();
    if (naam.isEmpty())
        naam = QStringLiteral("Station");
    return naam + achter;
}

qint64 VrijeRuimte(const QString& pad)
{
    QString natief = NaarNatief(pad);
    if (natief.isEmpty())
        return -1;
    // The path itself may not exist yet: ask its nearest existing parent.
    QFileInfo info(natief);
    // Climbs until something exists; the root is its own parent, which ends the loop.
    while (!info.exists() && info.absolutePath() != info.absoluteFilePath())
        info = QFileInfo(info.absolutePath());
    struct statvfs vfs
    {
    };
    if (::statvfs(QFile::encodeName(info.absoluteFilePath()).constData(), &vfs) != 0)
        return -1;
    // f_bavail leaves out the blocks reserved for the superuser, and it counts in units of
    // f_frsize, not f_bsize.
    return static_cast<qint64>(vfs.f_bavail) * static_cast<qint64>(vfs.f_frsize);
}

QString NaarNatief(const QString& intern)
{
    if (intern.isEmpty())
        return {};
    if (intern.startsWith(QLatin1Char('/')))
        return intern;
    // With D: on /mnt/usb, "D:\a\b" becomes "/mnt/usb/a/b" and "D:" becomes "/mnt/usb/". "D:a" is
    // taken from the station's root as well: no current folder per drive is kept.
    if (intern.size() >= 2 && intern[1] == QLatin1Char(':') && intern[0].unicode() < 128 &&
        intern[0].isLetter()) {
        const QString wortel = StationWortel(intern[0]);
        if (wortel.isEmpty())
            return {};
        QString rest = intern.mid(2);
        rest.replace(QLatin1Char('\\'), QLatin1Char('/'));
        while (rest.startsWith(QLatin1Char('/')))
            rest.remove(0, 1);
        if (rest.isEmpty())
            return wortel == QStringLiteral("/") ? wortel : wortel + QLatin1Char('/');
        // The root "/" is dropped before joining, or "C:\Data" would become "//Data".
        return (wortel == QStringLiteral("/") ? QString() : wortel) + QLatin1Char('/') + rest;
    }
    if (intern.startsWith(QStringLiteral("\\\\")))
        return {};
    QString relatief = intern;
    relatief.replace(QLatin1Char('\\'), QLatin1Char('/'));
    return relatief;
}

QString NaarIntern(const QString& natief)
{
    if (natief.isEmpty())
        return {};
    if (!natief.startsWith(QLatin1Char('/')))
        return natief.size() >= 2 && natief[1] == QLatin1Char(':')
                   ? natief
                   : QString(natief).replace(QLatin1Char('/'), QLatin1Char('\\'));
    const bool slot = natief.endsWith(QLatin1Char('/'));
    const QString pad = schoon(natief);
    const auto stations = Stations();
    const Station* beste = nullptr;
    for (const Station& st : stations) {
        const bool past = st.wortel == QStringLiteral("/") || pad == st.wortel ||
                          pad.startsWith(st.wortel + QLatin1Char('/'));
        if (past && (!beste || st.wortel.size() > beste->wortel.size()))
            beste = &st;
    }
    if (!beste)
        return {};
    // Skips the root and the slash after it. For the station's root itself this starts past the
    // end and gives an empty rest, so the result is "D:\".
    QString rest = beste->wortel == QStringLiteral("/") ? pad.mid(1) : pad.mid(beste->wortel.size() + 1);
    rest.replace(QLatin1Char('/'), QLatin1Char('\\'));
    QString uit = beste->letter + QStringLiteral(":\\") + rest;
    // schoon took the closing slash away, so it is put back to keep a folder path recognisable.
    if (slot && !uit.endsWith(QLatin1Char('\\')))
        uit += QLatin1Char('\\');
    return uit;
}

bool IsPseudoMountpunt(const QString& natief)
{
    // Matches the mount point itself, not the paths beneath it.
    return huidigeKaart().pseudo.contains(schoon(natief));
}

} // namespace Platform
