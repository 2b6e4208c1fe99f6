/*
 * Does the file work of the platform layer through POSIX calls: listing, emptying, creating and
 * removing, attributes, modes and times. Paths pass through NaarNatief and are encoded to bytes
 * before a system call sees them. Failures mostly go through mislukt, which keeps the code per
 * thread, so LaatsteFoutCode must be asked on the thread that failed. Attributes are put together
 * from mode bits, the file name and the archive register, which a listing with attributes consults
 * once per folder and prunes afterwards. The time functions convert between file times, packed DOS
 * stamps and day numbers, in local time.
 */
#include "Bestanden.h"

#include "ArchiefRegister.h"
#include "ArchiefVlag.h"
#include "Stations.h"

#include <QFile>
#include <QFileInfo>
#include <QHashFunctions>
#include <QSet>
#include <QTimeZone>

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstring>
#include <ctime>
#include <dirent.h>
#include <fcntl.h>
#include <linux/magic.h>
#include <stdio.h>
#include <sys/stat.h>
#include <sys/vfs.h>
#include <unistd.h>

namespace Platform {

using namespace ArchiefVlag;

namespace {

// A success does not clear this, so the value means something only right after a call that
// reported failure.
thread_local int t_fout = 0;

// The default argument is evaluated at each call, so mislukt() must directly follow the failing
// system call; a close or another stat in between could replace errno. The fixed false result
// allows "return gelukt || mislukt()".
bool mislukt(int code = errno)
{
    t_fout = code;
    return false;
}

} // namespace

QByteArray NatiefPad(const QString& pad)
{
    QString n = NaarNatief(pad);
    // With a trailing slash splits would find an empty name, and lstat would look through a link
    // to a folder. The length test keeps the root "/" intact.
    if (n.size() > 1 && n.endsWith(QLatin1Char('/')))
        n.chop(1);
    return QFile::encodeName(n);
}

namespace {

// A pure ASCII name survives decoding and encoding unchanged, so the listing can skip that
// comparison for it. The cast matters where char is signed: bytes from 0x80 up would be negative
// there.
bool isAscii(const char* naam)
{
    for (; *naam; ++naam)
        if (static_cast<unsigned char>(*naam) >= 0x80)
            return false;
    return true;
}

bool isVerborgen(const QString& naam)
{
    return naam.startsWith(QLatin1Char('.'));
}

// Folders get neither read-only nor archive. For files only the owner's write bit counts: mode
// 0464 is read-only here although the group may write.
quint32 attributenVan(const QString& naam, const struct stat& st, bool archief)
{
    quint32 attr = 0;
    if (S_ISDIR(st.st_mode)) {
        attr |= faDirectory;
    } else {
        if (!(st.st_mode & S_IWUSR))
            attr |= faReadOnly;
        if (archief)
            attr |= faArchive;
    }
    if (isVerborgen(naam))
        attr |= faHidden;
    return attr;
}

// The attributes of the file at a native path, its archive attribute asked of the register.
quint32 attributenVanPad(const QByteArray& pad, const QString& naam, const struct stat& st)
{
    if (S_ISDIR(st.st_mode))
        return attributenVan(naam, st, false);
    const auto [map, eigenNaam] = splits(pad);
    // Without a folder listing (nullptr) heeftArchief asks the register for this one file; that
    // can also move a matching old extended attribute into the register.
    return attributenVan(naam, st,
                         heeftArchief(map, eigenNaam, pad.constData(), st,
                                      identiteitVanPad(pad.constData(), st.st_dev), nullptr));
}

// Packs local time as year since 1980, month, day, hour, minute and half seconds in 7, 4, 5, 5, 6
// and 5 bits. 15 March 2024 13:45:31 becomes 0x586F6DAF, and the odd second is lost: 31 / 2 is
// stored as 15 and reads back as 30. Years outside 1980 to 2107 do not fit the 7 bits and are
// clamped to the nearest end.
quint32 dosVan(time_t sec)
{
    struct tm t
    {
    };
    if (!::localtime_r(&sec, &t))
        return 0x00210000u;
    const int jaar = t.tm_year + 1900;
    if (jaar < 1980)
        return 0x00210000u; // 1 January 1980 00:00:00
    if (jaar > 2107)
        return 0xFF9FBF7Du; // 31 December 2107 23:59:58
    return (static_cast<quint32>(jaar - 1980) << 25) | (static_cast<quint32>(t.tm_mon + 1) << 21) |
           (static_cast<quint32>(t.tm_mday) << 16) | (static_cast<quint32>(t.tm_hour) << 11) |
           (static_cast<quint32>(t.tm_min) << 5) | static_cast<quint32>(t.tm_sec / 2);
}

// Follows links, so a link is judged by its target and a dangling link fails.
bool statVolg(const char* pad, struct stat& st)
{
    return ::stat(pad, &st) == 0;
}

MapItem itemVan(const QString& naam, const struct stat& st, quint32 attributen)
{
    MapItem item;
    item.naam = naam;
    item.grootte = S_ISDIR(st.st_mode) ? 0 : static_cast<qint64>(st.st_size);
    item.attributen = attributen;
    item.modus = st.st_mode & 07777;
    item.dosTijd = dosVan(st.st_mtim.tv_sec);
    item.tijd = st.st_mtim;
    // A backslash is legal in a Linux name but separates folders in a path with a drive letter, so
    // such a name cannot be addressed that way.
    item.ongeldigeNaam = naam.contains(QLatin1Char('\\'));
    return item;
}

} // namespace

int LaatsteFoutCode()
{
    return t_fout;
}

QString LaatsteFoutTekst()
{
    return t_fout ? FoutTekst(t_fout) : QString();
}

// Codes that mean the same to a user share a text. The rest falls back on strerror, whose text is
// in the encoding of the locale, hence fromLocal8Bit.
QString FoutTekst(int code)
{
    switch (code) {
    case ENOSPC:
        return QStringLiteral("de schijf is vol");
    case EDQUOT:
        return QStringLiteral("de schijfruimte van de gebruiker is op");
    case EACCES:
    case EPERM:
        return QStringLiteral("geen toegang");
    case ENOENT:
        return QStringLiteral("het bestand of de map bestaat niet");
    case EROFS:
        return QStringLiteral("het bestandssysteem is alleen-lezen");
    case EISDIR:
        return QStringLiteral("er staat een map met deze naam");
    case ENOTDIR:
        return QStringLiteral("een deel van het pad is geen map");
    case EIO:
        return QStringLiteral("in- of uitvoerfout van het apparaat");
    case ENAMETOOLONG:
        return QStringLiteral("de naam is te lang");
    case EBUSY:
    case ETXTBSY:
        return QStringLiteral("het bestand is in gebruik");
    case EEXIST:
        return QStringLiteral("het bestand bestaat al");
    case ENOTEMPTY:
        return QStringLiteral("de map is niet leeg");
    case EXDEV:
        return QStringLiteral("het bestand staat op een ander station");
    case EMFILE:
    case ENFILE:
        return QStringLiteral("er zijn te veel bestanden geopend");
    case ENOMEM:
        return QStringLiteral("onvoldoende geheugen");
    case EFBIG:
        return QStringLiteral("het bestand is te groot");
    case ELOOP:
        return QStringLiteral("te veel koppelingen in het pad");
    case ENXIO:
    case ENODEV:
        return QStringLiteral("het apparaat is niet beschikbaar");
    case ESTALE:
        return QStringLiteral("het bestand op het netwerkstation is niet meer geldig");
    case ENOTSUP:
        return QStringLiteral("deze bewerking wordt niet ondersteund");
    case ETIMEDOUT:
        return QStringLiteral("de verbinding reageert niet op tijd");
    case ECONNREFUSED:
        return QStringLiteral("de verbinding wordt geweigerd");
    case ECONNRESET:
    case EPIPE:
    case ENOTCONN:
        return QStringLiteral("de verbinding is verbroken");
    case ENETUNREACH:
    case EHOSTUNREACH:
        return QStringLiteral("de computer is niet bereikbaar over het netwerk");
    default:
        return QString::fromLocal8Bit(std::strerror(code));
    }
}

void ZetLaatsteFout(int code)
{
    t_fout = code;
}

namespace {

bool leesMap(const QString& map, QList<MapItem>& items, bool metAttributen, int deel, int delen);

} // namespace

bool LeesMap(const QString& map, QList<MapItem>& items, bool metAttributen)
{
    return leesMap(map, items, metAttributen, 0, 1);
}

bool LeesMapDeel(const QString& map, QList<MapItem>& items, int deel, int delen)
{
    // Each entry belongs to exactly one part, so parts 0 to delen - 1 together give the whole
    // folder. A deel outside that range matches nothing, unless delen is 1 or less: then the
    // division is skipped and everything is listed.
    return leesMap(map, items, false, deel, qMax(1, delen));
}

namespace {

// Either the whole listing (or the whole part) succeeds or items is left empty; a caller never
// gets half a folder with a success.
bool leesMap(const QString& map, QList<MapItem>& items, bool metAttributen, int deel, int delen)
{
    items.clear();
    QString mapNatief = NaarNatief(map);
    if (mapNatief.isEmpty())
        return mislukt(ENOENT);
    while (mapNatief.size() > 1 && mapNatief.endsWith(QLatin1Char('/')))
        mapNatief.chop(1);
    const QByteArray mapBytes = QFile::encodeName(mapNatief);
    DIR* dir = ::opendir(mapBytes.constData());
    if (!dir)
        return mislukt();

    // Roots of other stations inside this one are backed up under their own letter.
    const QChar eigenLetter = map.size() >= 2 && map[1] == QLatin1Char(':') ? map[0].toUpper() : QChar();
    // Only roots strictly below this folder matter. The slash in the comparison keeps "/mnt/ab"
    // from counting as inside "/mnt/a". A path without a letter has no station of its own, so
    // there the roots of all stations below it are left out.
    QList<QString> andereWortels;
    const auto stations = Stations();
    for (const Station& st : stations)
        if (st.letter != eigenLetter && st.wortel != QStringLiteral("/") &&
            (mapNatief == QStringLiteral("/") || st.wortel.startsWith(mapNatief + QLatin1Char('/'))))
            andereWortels.append(st.wortel);

    const QString voorvoegsel = mapNatief == QStringLiteral("/") ? mapNatief : mapNatief + QLatin1Char('/');
    // The descriptor belongs to dir and goes with closedir; closing it separately would close it
    // twice. Stats through it stay with the opened folder even when its path is renamed meanwhile.
    const int dirFd = ::dirfd(dir);
    struct stat mapStat
    {
    };
    ::fstat(dirFd, &mapStat);
    // The folder's records come along with its listing: one look into the register per folder.
    ArchiefRegister::Map records;
    Identiteit identiteit;
    // Without attributes the records stay empty and nothing is pruned below. That is essential for
    // a partial listing: it sees only its share of the names and would make the register forget
    // the others.
    if (metAttributen) {
        records = ArchiefRegister::LeesMap(mapBytes);
        identiteit = identiteitVanFd(dirFd, mapStat.st_dev);
    }
    // What is still here, so the register can forget the rest; only needed when it holds something.
    const bool snoeien = !records.bestanden.isEmpty() || !records.mappen.isEmpty();
    QSet<QByteArray> gezienBestanden;
    QSet<QByteArray> gezienMappen;
    while (struct dirent* ent = ::readdir(dir)) {
        if (std::strcmp(ent->d_name, ".") == 0 || std::strcmp(ent->d_name, "..") == 0)
            continue;
        // The hash is taken of the raw name bytes before any stat, so each part reads all names
        // but pays the stat only for its own.
        if (delen > 1 && qHashBits(ent->d_name, std::strlen(ent->d_name)) % size_t(delen) != size_t(deel))
            continue;
        struct stat st
        {
        };
        // The link itself is looked at first, because links are treated differently from what they
        // point to.
        if (::fstatat(dirFd, ent->d_name, &st, AT_SYMLINK_NOFOLLOW) != 0) {
            // An entry that went meanwhile is simply not there; any other failure (a folder
            // that may be listed but not entered) leaves its content unknown.
            if (errno == ENOENT)
                continue;
            // Kept before closedir, which may change errno.
            const int fout = errno;
            ::closedir(dir);
            items.clear();
            return mislukt(fout);
        }
        // A link to a file is listed with the size and time of its target. A dangling link or a
        // link to a folder is left out; following the latter could lead a recursive walk round in
        // circles.
        if (S_ISLNK(st.st_mode)) {
            if (::fstatat(dirFd, ent->d_name, &st, 0) != 0 || S_ISDIR(st.st_mode))
                continue;
        }
        // Sockets, pipes and devices have no content to copy, and opening a pipe could block.
        if (!S_ISDIR(st.st_mode) && !S_ISREG(st.st_mode))
            continue;
        // Noted before the filters below, so a folder skipped as another station or a pseudo mount
        // still counts as present and keeps its records.
        if (snoeien)
            (S_ISDIR(st.st_mode) ? gezienMappen : gezienBestanden).insert(QByteArray(ent->d_name));
        const QString naam = QFile::decodeName(ent->d_name);
        if (S_ISDIR(st.st_mode)) {
            const QString volledig = voorvoegsel + naam;
            if (andereWortels.contains(volledig))
                continue;
            // Only a folder on another device than its parent is asked about, which spares
            // ordinary folders the lookup.
            if (st.st_dev != mapStat.st_dev && IsPseudoMountpunt(volledig))
                continue;
        }
        if (metAttributen) {
            bool archief = false;
            if (!S_ISDIR(st.st_mode)) {
                const QByteArray eigenNaam(ent->d_name);
                // The root already ends in a slash: "/" and "etc" give "/etc", not "//etc".
                const QByteArray volledig =
                    mapBytes == "/" ? QByteArray("/") + eigenNaam : mapBytes + '/' + eigenNaam;
                archief = heeftArchief(mapBytes, eigenNaam, volledig.constData(), st, identiteit, &records);
            }
            items.append(itemVan(naam, st, attributenVan(naam, st, archief)));
        } else {
            // The cheap form: no register, no times, and of the attributes only whether it is a
            // folder. Read-only and hidden are not reported here, so their absence says nothing.
            MapItem item;
            item.naam = naam;
            item.grootte = S_ISDIR(st.st_mode) ? 0 : static_cast<qint64>(st.st_size);
            item.attributen = S_ISDIR(st.st_mode) ? quint32(faDirectory) : quint32(0);
            item.modus = st.st_mode & 07777;
            item.ongeldigeNaam = naam.contains(QLatin1Char('\\'));
            items.append(item);
        }
        // Decoding replaced what is no UTF-8; the path of that name names another file.
        if (!isAscii(ent->d_name) && QFile::encodeName(naam) != ent->d_name)
            items.last().ongeldigeNaam = items.last().vreemdeCodering = true;
    }
    // Reached only after the loop ran to its end; a failed stat returned earlier, so names that
    // were not seen because of an error are not forgotten.
    if (snoeien) {
        QList<QByteArray> wegBestanden;
        QList<QByteArray> wegMappen;
        for (auto it = records.bestanden.cbegin(); it != records.bestanden.cend(); ++it)
            if (!gezienBestanden.contains(it.key()))
                wegBestanden.append(it.key());
        // A folder the listing leaves out (a link to it, another station's root) is still there.
        for (const QByteArray& naam : std::as_const(records.mappen)) {
            // This stat follows links, unlike the first one in the listing. A folder counts as
            // gone when the name is missing or no longer leads to a folder; another error, such as
            // EACCES, proves nothing and keeps the records.
            struct stat st
            {
            };
            if (!gezienMappen.contains(naam) &&
                (::fstatat(dirFd, naam.constData(), &st, 0) != 0 ? errno == ENOENT || errno == ENOTDIR
                                                                 : !S_ISDIR(st.st_mode)))
                wegMappen.append(naam);
        }
        ArchiefRegister::Snoei(mapBytes, wegBestanden, wegMappen);
    }
    ::closedir(dir);
    return true;
}

} // namespace

// The size of the folder entry itself as the file system reports it, not of its contents; -1 when
// there is no such folder. The last error is left alone.
qint64 MapOmvang(const QString& map)
{
    const QByteArray n = NatiefPad(map);
    struct stat st
    {
    };
    if (n.isEmpty() || ::stat(n.constData(), &st) != 0 || !S_ISDIR(st.st_mode))
        return -1;
    return static_cast<qint64>(st.st_size);
}

// Compares encoded bytes, so case counts. Entries are not examined further: folders and links with
// the prefix come along as well.
bool LeesNamen(const QString& map, const QString& voorvoegsel, QStringList& namen)
{
    namen.clear();
    const QByteArray n = NatiefPad(map);
    DIR* dir = n.isEmpty() ? nullptr : ::opendir(n.constData());
    if (!dir)
        return mislukt(n.isEmpty() ? ENOENT : errno);
    const QByteArray begin = QFile::encodeName(voorvoegsel);
    while (struct dirent* ent = ::readdir(dir)) {
        if (std::strncmp(ent->d_name, begin.constData(), static_cast<size_t>(begin.size())) == 0)
            namen << QFile::decodeName(ent->d_name);
    }
    ::closedir(dir);
    return true;
}

// Opening for reading is enough to flush, and it works for a folder too.
static bool spoel(const QString& pad, int (*functie)(int))
{
    const QByteArray n = NatiefPad(pad);
    const int fd = n.isEmpty() ? -1 : ::open(n.constData(), O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return mislukt(n.isEmpty() ? ENOENT : errno);
    // The code is taken before close, which could overwrite errno.
    const int fout = functie(fd) == 0 ? 0 : errno;
    ::close(fd);
    return fout == 0 || mislukt(fout);
}

// Writes out the whole file system that holds pad, including data of other programs, so it can
// take long.
bool SpoelBestandssysteem(const QString& pad)
{
    return spoel(pad, ::syncfs);
}

// Flushes the data of this one file, also what was written through another descriptor, with the
// metadata needed to read it back. A changed time alone need not be included.
bool SpoelBestand(const QString& pad)
{
    return spoel(pad, ::fdatasync);
}

// Changes item only on success. For a link the name is that of the link, the rest that of its
// target.
bool LeesItem(const QString& pad, MapItem& item)
{
    const QByteArray n = NatiefPad(pad);
    struct stat st
    {
    };
    if (n.isEmpty())
        return mislukt(ENOENT);
    if (!statVolg(n.constData(), st))
        return mislukt();
    const QString naam = QFileInfo(QFile::decodeName(n)).fileName();
    item = itemVan(naam, st, attributenVanPad(n, naam, st));
    return true;
}

// True only when absence is certain: an empty path, ENOENT or ENOTDIR. With EACCES, for instance,
// it returns false and leaves the code in t_fout, so false does not prove existence. A dangling
// link exists here, because lstat does not follow it.
bool BestaatNiet(const QString& pad)
{
    const QByteArray n = NatiefPad(pad);
    struct stat st
    {
    };
    if (n.isEmpty() || ::lstat(n.constData(), &st) == 0)
        return n.isEmpty();
    t_fout = errno;
    return t_fout == ENOENT || t_fout == ENOTDIR;
}

// Anything that is not a folder counts, also a device or a pipe.
bool BestandBestaat(const QString& pad)
{
    struct stat st
    {
    };
    const QByteArray n = NatiefPad(pad);
    return !n.isEmpty() && statVolg(n.constData(), st) && !S_ISDIR(st.st_mode);
}

bool MapBestaat(const QString& pad)
{
    struct stat st
    {
    };
    const QByteArray n = NatiefPad(pad);
    return !n.isEmpty() && statVolg(n.constData(), st) && S_ISDIR(st.st_mode);
}

static bool maakMap(const QString& pad, mode_t modus)
{
    const QByteArray n = NatiefPad(pad);
    if (n.isEmpty())
        return mislukt(ENOENT);
    if (::mkdir(n.constData(), modus) == 0)
        return true;
    // MapBestaat does its own stat, so the code of mkdir is saved first. A folder that already
    // exists is a success, which also covers another thread making it at the same moment; a file
    // with that name gives EEXIST.
    const int fout = errno;
    return MapBestaat(pad) || mislukt(fout);
}

bool MaakMap(const QString& pad)
{
    return maakMap(pad, 0777);
}

// The mode applies only to a folder made here; an existing one keeps its own.
bool MaakMapPrive(const QString& pad)
{
    return maakMap(pad, 0700);
}

bool ZetModus(const QString& pad, quint32 modus)
{
    const QByteArray n = NatiefPad(pad);
    return (!n.isEmpty() && ::chmod(n.constData(), static_cast<mode_t>(modus & 07777)) == 0) || mislukt();
}

// Writes only what differs, so an unchanged file keeps its change time. When the mode succeeds and
// the time then fails, the result is false while gewijzigd is true. A link is refused with ELOOP,
// since chmod would alter its target.
bool ZetModusEnTijd(const QString& pad, quint32 modus, const struct timespec& tijd, bool* gewijzigd)
{
    if (gewijzigd)
        *gewijzigd = false;
    const QByteArray n = NatiefPad(pad);
    struct stat st
    {
    };
    if (n.isEmpty() || ::lstat(n.constData(), &st) != 0 || S_ISLNK(st.st_mode))
        return mislukt(n.isEmpty() ? ENOENT : S_ISLNK(st.st_mode) ? ELOOP : errno);
    const mode_t bits = static_cast<mode_t>(modus & 07777);
    if ((st.st_mode & 07777) != bits) {
        if (::chmod(n.constData(), bits) != 0)
            return mislukt();
        if (gewijzigd)
            *gewijzigd = true;
    }
    if (st.st_mtim.tv_sec != tijd.tv_sec || st.st_mtim.tv_nsec != tijd.tv_nsec) {
        // UTIME_OMIT leaves the access time as it is; only the second element, the modification
        // time, is set.
        const struct timespec tijden[2] = {{0, UTIME_OMIT}, tijd};
        if (::utimensat(AT_FDCWD, n.constData(), tijden, AT_SYMLINK_NOFOLLOW) != 0)
            return mislukt();
        if (gewijzigd)
            *gewijzigd = true;
    }
    return true;
}

quint32 LeesModus(const QString& pad)
{
    struct stat st
    {
    };
    const QByteArray n = NatiefPad(pad);
    if (n.isEmpty() || !statVolg(n.constData(), st))
        return kGeenModus;
    return st.st_mode & 07777;
}

// Works upwards until a folder exists, then creates on the way back. For "/a/b/c" with only "/a"
// present it makes "/a/b" and then "/a/b/c". At the root the parent equals the path itself, which
// ends the recursion.
bool MaakMappen(const QString& pad)
{
    const QString n = NaarNatief(pad);
    if (n.isEmpty())
        return mislukt(ENOENT);
    QFileInfo info(n);
    if (info.isDir())
        return true;
    const QString ouder = info.absolutePath();
    if (ouder != info.absoluteFilePath() && !MaakMappen(ouder))
        return false;
    return MaakMap(n);
}

bool VerwijderMap(const QString& pad)
{
    const QByteArray n = NatiefPad(pad);
    return (!n.isEmpty() && ::rmdir(n.constData()) == 0) || mislukt();
}

// lstat and unlink both act on a link itself, so its target stays.
bool VerwijderBestand(const QString& pad)
{
    const QByteArray n = NatiefPad(pad);
    struct stat st
    {
    };
    if (n.isEmpty() || ::lstat(n.constData(), &st) != 0)
        return mislukt(ENOENT);
    if (S_ISDIR(st.st_mode))
        return mislukt(EISDIR);
    return ::unlink(n.constData()) == 0 || mislukt();
}

// rename replaces an existing target file in one step. It does not copy: between two file systems
// it fails with EXDEV.
bool HernoemBestand(const QString& van, const QString& naar)
{
    const QByteArray a = NatiefPad(van);
    const QByteArray b = NatiefPad(naar);
    return (!a.isEmpty() && !b.isEmpty() && ::rename(a.constData(), b.constData()) == 0) || mislukt();
}

qint64 BestandGrootte(const QString& pad)
{
    struct stat st
    {
    };
    const QByteArray n = NatiefPad(pad);
    if (n.isEmpty() || !statVolg(n.constData(), st) || S_ISDIR(st.st_mode))
        return -1;
    return static_cast<qint64>(st.st_size);
}

int OpenLezen(const QByteArray& natief)
{
    // Only the owner (and root) may ask for it; anyone else reads as usual.
    const int fd = ::open(natief.constData(), O_RDONLY | O_CLOEXEC | O_NOATIME);
    // EPERM is the refusal of O_NOATIME to someone who is not the owner. Other failures go back at
    // once with errno intact for the caller, as t_fout is not set here. The caller closes the
    // descriptor.
    if (fd >= 0 || errno != EPERM)
        return fd;
    return ::open(natief.constData(), O_RDONLY | O_CLOEXEC);
}

quint32 LeesAttributen(const QString& pad)
{
    const QByteArray n = NatiefPad(pad);
    struct stat st
    {
    };
    if (n.isEmpty() || !statVolg(n.constData(), st)) {
        t_fout = ENOENT;
        return kGeenAttributen;
    }
    return attributenVanPad(n, QFileInfo(QFile::decodeName(n)).fileName(), st);
}

// Takes the state at this moment, so a change made before the call is recorded as already seen. To
// catch changes during a copy, pass a state taken earlier to the other overload.
bool WisArchiefAttribuut(const QString& pad)
{
    return WisArchiefAttribuut(pad, ArchiefToestand(pad));
}

// No state for a folder or a path that cannot be examined. What is returned only describes the
// file; nothing is written until it is handed to WisArchiefAttribuut.
std::optional<ArchiefRecord> ArchiefToestand(const QString& pad)
{
    const QByteArray n = NatiefPad(pad);
    struct stat st
    {
    };
    if (n.isEmpty() || !statVolg(n.constData(), st) || S_ISDIR(st.st_mode))
        return std::nullopt;
    return recordVan(st, identiteitVanPad(n.constData(), st.st_dev));
}

// Describes the opened file even if its path has since been given to another one; st must come
// from the same fd.
std::optional<ArchiefRecord> ArchiefToestandVanFd(int fd, const struct stat& st)
{
    if (S_ISDIR(st.st_mode))
        return std::nullopt;
    return recordVan(st, identiteitVanFd(fd, st.st_dev));
}

bool WisArchiefAttribuut(const QString& pad, const std::optional<ArchiefRecord>& toestand)
{
    const QByteArray n = NatiefPad(pad);
    if (n.isEmpty())
        return mislukt(ENOENT);
    // A state was taken of the file itself (a folder has none): no need to look at the path again.
    if (toestand) {
        const auto [map, naam] = splits(n);
        // If the file changed after toestand was taken, the record no longer matches and the file
        // keeps its archive attribute. The write is batched, so true means handed over, not yet
        // durable.
        ArchiefRegister::Schrijf(map, naam, *toestand);
        return true;
    }
    struct stat st
    {
    };
    if (!statVolg(n.constData(), st))
        return mislukt(ENOENT);
    // A folder has no archive attribute, so there is nothing to clear and that is a success.
    return S_ISDIR(st.st_mode) || mislukt(ENOENT);
}

bool ZetAttributen(const QString& pad, quint32 attributen)
{
    struct stat st
    {
    };
    const QByteArray n = NatiefPad(pad);
    if (n.isEmpty() || !statVolg(n.constData(), st))
        return mislukt(ENOENT);
    return ZetAttributen(pad, attributen, st);
}

// st must be a current stat of this same file, since the new mode is built from it. Of attributen
// only faReadOnly and faArchive have effect, and a missing bit clears the attribute; folders are
// left alone.
bool ZetAttributen(const QString& pad, quint32 attributen, const struct stat& st)
{
    const QByteArray n = NatiefPad(pad);
    if (n.isEmpty())
        return mislukt(ENOENT);
    if (S_ISDIR(st.st_mode))
        return true;
    // Setting read-only removes all three write bits, clearing it returns only the owner's: 0664
    // becomes 0444 and afterwards 0644.
    const mode_t modus =
        (attributen & faReadOnly) ? (st.st_mode & ~(S_IWUSR | S_IWGRP | S_IWOTH)) : (st.st_mode | S_IWUSR);
    if ((modus & 07777) != (st.st_mode & 07777) && ::chmod(n.constData(), modus & 07777) != 0)
        return mislukt();
    // chmod does not touch size or modification time, so st still describes the file for the
    // register. The register reports only false, without an errno, hence the fixed EIO.
    return ZetArchief(n, st, attributen & faArchive) || mislukt(EIO);
}

bool WisAttributen(const QString& pad)
{
    const quint32 attr = LeesAttributen(pad);
    // What cannot be found has no attributes to clear.
    if (attr == kGeenAttributen)
        return true;
    constexpr quint32 kTeWissen = faReadOnly | faHidden | faSysFile;
    if (!(attr & kTeWissen))
        return true;
    // The archive bit is passed on as it was read; leaving it out would clear the attribute in the
    // register.
    return ZetAttributen(pad, attr & ~kTeWissen);
}

namespace {

bool leegMap(const QString& map, bool metSubmappen,
             const std::function<bool(const QString& natief, bool isMap)>& laatStaan)
{
    QString pad = map.trimmed();
    if (pad.endsWith(QLatin1Char('\\')) || (pad.size() > 1 && pad.endsWith(QLatin1Char('/'))))
        pad.chop(1);
    const QByteArray n = NatiefPad(pad);
    DIR* dir = n.isEmpty() ? nullptr : ::opendir(n.constData());
    if (!dir)
        return true;
    // Children go by their native path: a native name may hold a backslash.
    const QString voorvoegsel = QFile::decodeName(n) + (n == "/" ? QString() : QStringLiteral("/"));
    bool resultaat = true;
    while (struct dirent* ent = ::readdir(dir)) {
        if (std::strcmp(ent->d_name, ".") == 0 || std::strcmp(ent->d_name, "..") == 0)
            continue;
        struct stat st
        {
        };
        if (::fstatat(::dirfd(dir), ent->d_name, &st, AT_SYMLINK_NOFOLLOW) != 0) {
            // One unreadable entry fails the result, but the others are still removed.
            resultaat = mislukt();
            continue;
        }
        const QString kind = voorvoegsel + QFile::decodeName(ent->d_name);
        // A folder the callback keeps is skipped with everything below it. The callback gets
        // native paths and must compare with those.
        if (laatStaan && laatStaan(kind, S_ISDIR(st.st_mode)))
            continue;
        // Any entry that stays makes the whole result a failure: a caller must never take a
        // folder with leftovers for empty.
        if (S_ISDIR(st.st_mode)) {
            if (!metSubmappen)
                continue;
            // Folders carry no attribute that could stop their removal.
            const bool leeg = leegMap(kind, true, laatStaan);
            // The removal stands before resultaat, so an earlier failure does not stop later
            // entries from being removed. A subfolder in which something was kept fails at rmdir
            // and so turns the result false.
            resultaat = (leeg && VerwijderMap(kind)) && resultaat;
        } else if (S_ISREG(st.st_mode)) {
            resultaat = (WisAttributen(kind) && VerwijderBestand(kind)) && resultaat;
        } else {
            // Links, pipes and sockets are removed by themselves. They must not go through
            // WisAttributen, which follows a link and would change the mode of its target.
            resultaat = (::unlinkat(::dirfd(dir), ent->d_name, 0) == 0 || mislukt()) && resultaat;
        }
    }
    ::closedir(dir);
    return resultaat;
}

} // namespace

bool LeegMap(const QString& map, bool metSubmappen)
{
    return leegMap(map, metSubmappen, {});
}

bool LeegMap(const QString& map, const std::function<bool(const QString& natief, bool isMap)>& laatStaan)
{
    return leegMap(map, true, laatStaan);
}

QDateTime LeesBestandTijd(const QString& pad)
{
    const QByteArray n = NatiefPad(pad);
    struct stat st
    {
    };
    if (n.isEmpty() || !statVolg(n.constData(), st)) {
        t_fout = ENOENT;
        return {};
    }
    // The nanoseconds count forward also before 1970: -1 second with 500000000 ns gives -500 ms.
    // Anything finer than a millisecond is dropped.
    return QDateTime::fromMSecsSinceEpoch(static_cast<qint64>(st.st_mtim.tv_sec) * 1000 +
                                          st.st_mtim.tv_nsec / 1000000);
}

bool ZetBestandTijd(const QString& pad, const QDateTime& tijd)
{
    const QByteArray n = NatiefPad(pad);
    if (n.isEmpty() || !tijd.isValid())
        return mislukt(EINVAL);
    const qint64 ms = tijd.toMSecsSinceEpoch();
    struct timespec tijden[2];
    tijden[0].tv_sec = 0;
    tijden[0].tv_nsec = UTIME_OMIT;
    // Rounds down instead of towards zero, because the nanoseconds may not be negative. For -1500
    // ms this gives -2 seconds and 500000000 ns; plain division would give -1 and a negative rest,
    // which utimensat refuses.
    tijden[1].tv_sec = static_cast<time_t>(ms >= 0 ? ms / 1000 : (ms - 999) / 1000);
    tijden[1].tv_nsec = static_cast<long>((ms - static_cast<qint64>(tijden[1].tv_sec) * 1000) * 1000000);
    return ::utimensat(AT_FDCWD, n.constData(), tijden, 0) == 0 || mislukt();
}

quint32 NaarDosTijd(const QDateTime& tijd)
{
    if (!tijd.isValid())
        return 0x00210000u;
    const qint64 ms = tijd.toMSecsSinceEpoch();
    return dosVan(static_cast<time_t>(ms >= 0 ? ms / 1000 : (ms - 999) / 1000));
}

// Gives the time a DOS stamp would keep, without going through the stamp where possible: a stamp
// cannot tell the two passes of the repeated hour at the end of summer time apart.
time_t DosAfgerond(time_t sec)
{
    struct tm t
    {
    };
    // Local time zones move by whole minutes, so the DOS step is the even second of the epoch.
    if (::localtime_r(&sec, &t) && t.tm_year + 1900 >= 1980 && t.tm_year + 1900 <= 2107 && t.tm_sec < 60)
        return sec - (t.tm_sec & 1);
    // Years outside the range get the clamped stamp, so a time in 1975 becomes 1 January 1980. A
    // leap second 60 is stored as 30 and reads back as the impossible second 60; then sec is
    // returned unchanged.
    const QDateTime tijd = VanDosTijd(dosVan(sec));
    return tijd.isValid() ? static_cast<time_t>(tijd.toSecsSinceEpoch()) : sec;
}

quint32 DosTijdVan(time_t sec)
{
    return dosVan(sec);
}

// The smallest step in nanoseconds in which the file system keeps modification times, meant as
// stap for ZelfdeTijd. When it cannot be determined the answer is 1, which demands an exact match.
qint64 TijdStap(const QString& pad)
{
    const QByteArray n = NatiefPad(pad);
    struct statfs fs
    {
    };
    if (n.isEmpty() || ::statfs(n.constData(), &fs) != 0)
        return 1;
    switch (static_cast<unsigned long>(fs.f_type)) {
    case MSDOS_SUPER_MAGIC:
        return 2000000000;
    case EXFAT_SUPER_MAGIC:
        return 10000000;
    case 0x5346544eUL: // NTFS, the older driver
    case 0x7366746eUL: // NTFS, ntfs3
    case SMB_SUPER_MAGIC:
    case CIFS_SUPER_MAGIC:
    case SMB2_SUPER_MAGIC:
        return 100;
    default:
        return 1;
    }
}

// Equal means that kopie is bron rounded down by less than one step. With stap 100, a source at
// 123456789 ns and a copy at 123456700 ns differ by 89 and are equal; a copy later than its source
// never is.
bool ZelfdeTijd(const struct timespec& bron, const struct timespec& kopie, qint64 stap)
{
    constexpr qint64 kSeconde = 1000000000;
    // A copy without a fraction, where the source has one, probably lost it in storage, so a whole
    // second of tolerance applies: 10.7 against 10.0 is equal.
    if (kopie.tv_nsec == 0 && bron.tv_nsec != 0)
        stap = qMax(stap, kSeconde);
    // Two whole seconds must pass this test: with a step of 2 seconds, 12.0 against 10.5 is only
    // 1.5 seconds apart.
    const qint64 seconden = static_cast<qint64>(bron.tv_sec) - static_cast<qint64>(kopie.tv_sec);
    // Further apart than any step: no multiplication that could overflow.
    if (seconden < -1 || seconden > 2)
        return false;
    const qint64 verschil = seconden * kSeconde + (static_cast<qint64>(bron.tv_nsec) - kopie.tv_nsec);
    return verschil >= 0 && verschil < qMax<qint64>(1, stap);
}

// The reverse of dosVan, read as local time. Fields that form no date or time, such as month 0 in
// stamp 0, give an invalid QDateTime.
QDateTime VanDosTijd(quint32 dos)
{
    const QDate datum(static_cast<int>((dos >> 25) & 0x7F) + 1980, static_cast<int>((dos >> 21) & 0x0F),
                      static_cast<int>((dos >> 16) & 0x1F));
    const QTime tijd(static_cast<int>((dos >> 11) & 0x1F), static_cast<int>((dos >> 5) & 0x3F),
                     static_cast<int>(dos & 0x1F) * 2);
    if (!datum.isValid() || !tijd.isValid())
        return {};
    return QDateTime(datum, tijd);
}

namespace {

// Days since 30 December 1899 with the time of day as fraction: noon on 1 January 1900 is 2.5.
double dagGetal(const QDate& datum, qint64 msecs)
{
    static const qint64 kNul = QDate(1899, 12, 30).toJulianDay();
    return static_cast<double>(datum.toJulianDay() - kNul) + static_cast<double>(msecs) / 86400000.0;
}

} // namespace

// Computes straight from the fields of the stamp, without a time zone conversion, which is cheaper
// and leaves the clock time as stored. An impossible stamp ends as day 0 through NaarDagGetal.
double DagGetalVanDos(quint32 dos)
{
    const QDate datum(static_cast<int>((dos >> 25) & 0x7F) + 1980, static_cast<int>((dos >> 21) & 0x0F),
                      static_cast<int>((dos >> 16) & 0x1F));
    const QTime tijd(static_cast<int>((dos >> 11) & 0x1F), static_cast<int>((dos >> 5) & 0x3F),
                     static_cast<int>(dos & 0x1F) * 2);
    if (!datum.isValid() || !tijd.isValid())
        return NaarDagGetal(VanDosTijd(dos));
    return dagGetal(datum, tijd.msecsSinceStartOfDay());
}

double DagGetalVanTijd(const struct timespec& tijd)
{
    struct tm t
    {
    };
    if (!::localtime_r(&tijd.tv_sec, &t))
        return NaarDagGetal(
            QDateTime::fromMSecsSinceEpoch(static_cast<qint64>(tijd.tv_sec) * 1000 + tijd.tv_nsec / 1000000));
    // Uses the local clock time, like the DOS stamps, so both kinds of day number can be compared.
    // Fractions below a millisecond are dropped.
    return dagGetal(QDate(t.tm_year + 1900, t.tm_mon + 1, t.tm_mday),
                    ((t.tm_hour * 60 + t.tm_min) * 60 + t.tm_sec) * qint64(1000) + tijd.tv_nsec / 1000000);
}

// On failure dag and grootte keep their old values.
bool LeesDagGetalEnGrootte(const QString& pad, double& dag, qint64& grootte)
{
    const QByteArray n = NatiefPad(pad);
    struct stat st
    {
    };
    if (n.isEmpty() || !statVolg(n.constData(), st)) {
        t_fout = ENOENT;
        return false;
    }
    grootte = static_cast<qint64>(st.st_size);
    dag = DagGetalVanTijd(st.st_mtim);
    return true;
}

double NaarDagGetal(const QDateTime& tijd)
{
    static const qint64 kNul = QDate(1899, 12, 30).toJulianDay();
    const QDateTime lokaal = tijd.toLocalTime();
    // No time (an impossible DOS date) is day 0: it equals no file's time, so the file counts as
    // changed. Its Julian day would overflow the subtraction.
    if (!lokaal.isValid())
        return 0.0;
    return static_cast<double>(lokaal.date().toJulianDay() - kNul) +
           static_cast<double>(lokaal.time().msecsSinceStartOfDay()) / 86400000.0;
}

QDateTime VanDagGetal(double dagen)
{
    static const QDate kNul(1899, 12, 30);
    // floor, not truncation, keeps the fraction positive for days before the start: -0.25 splits
    // into -1 and 0.75, which is 29 December 1899 18:00.
    const double heel = std::floor(dagen);
    const auto ms = static_cast<int>(std::llround((dagen - heel) * 86400000.0));
    // Rounding can yield a full 86400000 ms. Added to midnight that moves on to the next day,
    // whereas a QTime could not hold it.
    return QDateTime(kNul.addDays(static_cast<qint64>(heel)), QTime(0, 0)).addMSecs(ms);
}

} // namespace Platform
