#include "ArchiefVlag.h"

#include <array>
#include <chrono>
#include <linux/magic.h>
#include <sys/vfs.h>
#include <sys/xattr.h>

namespace Platform::ArchiefVlag {

namespace {

// Where earlier versions kept the archive record, on the file itself; only read now.
constexpr const char* kOudeArchiefSleutel = "user.kvq.archief";

Identiteit identiteitVan(const struct statfs& fs)
{
    switch (static_cast<unsigned long>(fs.f_type)) {
    case MSDOS_SUPER_MAGIC:
    case EXFAT_SUPER_MAGIC:
        return {false, false};
    case NFS_SUPER_MAGIC:
    case SMB_SUPER_MAGIC:
    case CIFS_SUPER_MAGIC:
    case SMB2_SUPER_MAGIC:
    case FUSE_SUPER_MAGIC:
        return {true, false};
    default:
        return {};
    }
}

} // namespace

namespace {

// The file system of one device answers the same within a second; a copy asks for every file on
// both sides. Briefly: a device can come back with another file system (another stick in the same
// port).
template <typename Vraag> Identiteit onthouden(dev_t apparaat, Vraag vraag)
{
    struct Antwoord
    {
        dev_t apparaat = 0;
        Identiteit id;
        std::chrono::steady_clock::time_point tot;
    };
    thread_local std::array<Antwoord, 4> antwoorden{};
    thread_local size_t volgende = 0;
    const auto nu = std::chrono::steady_clock::now();
    for (const Antwoord& a : antwoorden)
        if (a.apparaat == apparaat && nu < a.tot)
            return a.id;
    struct statfs fs
    {
    };
    if (vraag(fs) != 0)
        return Identiteit{};
    Antwoord& a = antwoorden[volgende++ % antwoorden.size()];
    a = {apparaat, identiteitVan(fs), nu + std::chrono::seconds(1)};
    return a.id;
}

} // namespace

Identiteit identiteitVanPad(const char* pad, dev_t apparaat)
{
    return onthouden(apparaat, [pad](struct statfs& fs) { return ::statfs(pad, &fs); });
}

Identiteit identiteitVanFd(int fd, dev_t apparaat)
{
    return onthouden(apparaat, [fd](struct statfs& fs) { return ::fstatfs(fd, &fs); });
}

ArchiefRecord recordVan(const struct stat& st, Identiteit id)
{
    ArchiefRecord r;
    r.sec = static_cast<qint64>(st.st_mtim.tv_sec);
    r.nsec = static_cast<qint64>(st.st_mtim.tv_nsec);
    r.grootte = static_cast<qint64>(st.st_size);
    r.inode = id.inode ? static_cast<quint64>(st.st_ino) : 0;
    r.apparaat = id.apparaat ? static_cast<quint64>(st.st_dev) : 0;
    return r;
}

namespace {

// Stands in for a file that must have the attribute while an old extended attribute says otherwise.
constexpr ArchiefRecord kNooitGelijk{0, 0, -1, 0, 0};

// What earlier versions wrote onto the file; read, never written, so a store made by them needs no
// full rewrite. A record that still matches moves into the register.
bool oudAttribuutKlopt(const char* pad, const struct stat& st)
{
    char buffer[96];
    const ssize_t lengte = ::getxattr(pad, kOudeArchiefSleutel, buffer, sizeof buffer);
    if (lengte <= 0)
        return false;
    const QByteArray oud =
        QByteArray::number(static_cast<qint64>(st.st_mtim.tv_sec)) + '.' +
        QByteArray::number(static_cast<qint64>(st.st_mtim.tv_nsec)).rightJustified(9, '0') + ' ' +
        QByteArray::number(static_cast<qint64>(st.st_size)) + ' ' +
        QByteArray::number(static_cast<quint64>(st.st_ino));
    return QByteArray(buffer, lengte) == oud;
}

} // namespace

std::pair<QByteArray, QByteArray> splits(const QByteArray& pad)
{
    const qsizetype i = pad.lastIndexOf('/');
    if (i < 0)
        return {QByteArray(), pad};
    return {i == 0 ? QByteArray("/") : pad.left(i), pad.mid(i + 1)};
}

bool heeftArchief(const QByteArray& map, const QByteArray& naam, const char* pad, const struct stat& st,
                  Identiteit id, const ArchiefRegister::Map* records)
{
    const ArchiefRecord nu = recordVan(st, id);
    std::optional<ArchiefRecord> record;
    if (records) {
        const auto gevonden = records->bestanden.constFind(naam);
        if (gevonden != records->bestanden.constEnd())
            record = *gevonden;
    } else {
        record = ArchiefRegister::Lees(map, naam);
    }
    if (record)
        return *record != nu;
    if (!oudAttribuutKlopt(pad, st))
        return true;
    ArchiefRegister::Schrijf(map, naam, nu);
    return false;
}

bool ZetArchief(const QByteArray& pad, const struct stat& st, bool archief)
{
    // The register only changes where the attribute does.
    const auto [map, naam] = splits(pad);
    const ArchiefRecord nu = recordVan(st, identiteitVanPad(pad.constData(), st.st_dev));
    const std::optional<ArchiefRecord> record = ArchiefRegister::Lees(map, naam);
    if (archief) {
        if (record == kNooitGelijk)
            return true;
        // Without a record an old extended attribute that still matches would speak again.
        const bool oud = oudAttribuutKlopt(pad.constData(), st);
        if (!record && !oud)
            return true;
        return ArchiefRegister::Verwijder(map, naam, oud ? std::optional(kNooitGelijk) : std::nullopt);
    }
    if (record != nu)
        ArchiefRegister::Schrijf(map, naam, nu);
    return true;
}

} // namespace Platform::ArchiefVlag
