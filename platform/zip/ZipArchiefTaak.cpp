#include "ZipArchiefTaak.h"

#include "TZipComponent.h"
#include "ZipFouten.h"
#include "platform/Bestanden.h"

#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>

#include <array>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <libdeflate.h>
#include <memory>
#include <optional>
#include <sys/stat.h>
#include <unistd.h>
#include <zip.h>
#include <zlib.h>

namespace ZipArchiefTaak {

namespace {

struct CompressorVrij
{
    void operator()(libdeflate_compressor* c) const { libdeflate_free_compressor(c); }
};

// One per thread and level: making one costs more than deflating a small file. Levels 8 and 9
// deflate as 7: measured on office-like text, libdeflate's 7 already matches zlib's 9 in size
// (within 0.6 %, smaller on small files) at 1.6 to 2.6 times less CPU, while its 8 and 9 cost about
// zlib's 9 for under 0.5 % more.
libdeflate_compressor* compressor(int niveau)
{
    niveau = qBound(1, niveau, 7);
    thread_local std::array<std::unique_ptr<libdeflate_compressor, CompressorVrij>, 8> cache;
    auto& c = cache[static_cast<size_t>(niveau)];
    if (!c)
        c.reset(libdeflate_alloc_compressor(niveau));
    return c.get();
}

// The entry's data for libzip, already in its final method: its stat gives method, sizes and CRC,
// so libzip writes it as it is and only encrypts it. Time and mode as ZipBestandBron gives them.
struct Gegevens
{
    const char* data = nullptr;
    zip_uint64_t lengte = 0; // as stored
    zip_uint64_t grootte = 0;
    zip_uint32_t crc = 0;
    zip_uint16_t methode = ZIP_CM_STORE;
    time_t mtime = 0;
    mode_t modus = 0;
    zip_uint64_t positie = 0;
    int fd = -1; // the data comes from this file instead of memory
    zip_error_t fout;
};

zip_int64_t gegevensFunctie(void* gebruiker, void* data, zip_uint64_t lengte, zip_source_cmd_t opdracht)
{
    auto* g = static_cast<Gegevens*>(gebruiker);
    switch (opdracht) {
    case ZIP_SOURCE_OPEN:
        g->positie = 0;
        return 0;
    case ZIP_SOURCE_READ: {
        const zip_uint64_t n = std::min(lengte, g->lengte - g->positie);
        if (g->fd >= 0) {
            const ssize_t gelezen = ::pread(g->fd, data, n, static_cast<off_t>(g->positie));
            if (gelezen < 0 || (gelezen == 0 && n > 0)) {
                zip_error_set(&g->fout, ZIP_ER_READ, gelezen < 0 ? errno : EIO);
                return -1;
            }
            g->positie += static_cast<zip_uint64_t>(gelezen);
            return gelezen;
        }
        if (n > 0)
            std::memcpy(data, g->data + g->positie, n);
        g->positie += n;
        return static_cast<zip_int64_t>(n);
    }
    case ZIP_SOURCE_CLOSE:
    case ZIP_SOURCE_FREE:
        return 0;
    case ZIP_SOURCE_STAT: {
        auto* st = static_cast<zip_stat_t*>(data);
        zip_stat_init(st);
        st->size = g->grootte;
        st->comp_size = g->lengte;
        st->comp_method = g->methode;
        st->crc = g->crc;
        st->mtime = g->mtime;
        st->encryption_method = ZIP_EM_NONE;
        st->valid |= ZIP_STAT_SIZE | ZIP_STAT_COMP_SIZE | ZIP_STAT_COMP_METHOD | ZIP_STAT_CRC |
                     ZIP_STAT_MTIME | ZIP_STAT_ENCRYPTION_METHOD;
        return sizeof(*st);
    }
    case ZIP_SOURCE_GET_FILE_ATTRIBUTES: {
        if (lengte < sizeof(zip_file_attributes_t)) {
            zip_error_set(&g->fout, ZIP_ER_INVAL, 0);
            return -1;
        }
        auto* attr = static_cast<zip_file_attributes_t*>(data);
        attr->valid |= ZIP_FILE_ATTRIBUTES_HOST_SYSTEM | ZIP_FILE_ATTRIBUTES_EXTERNAL_FILE_ATTRIBUTES;
        attr->host_system = ZIP_OPSYS_UNIX;
        attr->external_file_attributes = (static_cast<zip_uint32_t>(g->modus) & 0xFFFFu) << 16;
        return sizeof(*attr);
    }
    case ZIP_SOURCE_ERROR:
        return zip_error_to_data(&g->fout, data, lengte);
    case ZIP_SOURCE_SUPPORTS:
        return zip_source_make_command_bitmap(ZIP_SOURCE_OPEN, ZIP_SOURCE_READ, ZIP_SOURCE_CLOSE,
                                              ZIP_SOURCE_STAT, ZIP_SOURCE_ERROR, ZIP_SOURCE_FREE,
                                              ZIP_SOURCE_SUPPORTS, ZIP_SOURCE_GET_FILE_ATTRIBUTES, -1);
    default:
        zip_error_set(&g->fout, ZIP_ER_OPNOTSUPP, 0);
        return -1;
    }
}

bool leesAlles(int fd, qint64 verwacht, QByteArray& data)
{
    data.resize(qMax<qint64>(verwacht, 0) + 1);
    qint64 gelezen = 0;
    for (;;) {
        if (gelezen == data.size())
            data.resize(data.size() * 2);
        const qint64 gevraagd = data.size() - gelezen;
        const ssize_t n = ::read(fd, data.data() + gelezen, static_cast<size_t>(gevraagd));
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0)
            return false;
        if (n == 0)
            break;
        gelezen += n;
        // A file read short of the byte asked beyond its size is at its end: no read more to hear
        // it, which for a small file is half its reads.
        if (n < gevraagd && gelezen >= verwacht)
            break;
    }
    data.truncate(gelezen);
    return true;
}

bool schrijfAlles(int fd, const char* data, zip_int64_t lengte)
{
    while (lengte > 0) {
        const ssize_t n = ::write(fd, data, static_cast<size_t>(lengte));
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0) {
            if (n == 0)
                errno = ENOSPC;
            return false;
        }
        data += n;
        lengte -= n;
    }
    return true;
}

zip_uint16_t versleuteling(const Opdracht& o)
{
    return o.aes ? ZIP_EM_AES_256 : ZIP_EM_TRAD_PKWARE;
}

int systeemFoutVan(const zip_error_t* fout)
{
    return zip_error_system_type(fout) == ZIP_ET_SYS ? zip_error_code_system(fout) : 0;
}

// The archive in a memory source, kept after libzip closed it.
zip_source_t* maakArchief(const Opdracht& o, Gegevens& g, Uitkomst& u)
{
    zip_error_t fout;
    zip_error_init(&fout);
    zip_source_t* buffer = zip_source_buffer_create(nullptr, 0, 0, &fout);
    zip_t* za = buffer ? zip_open_from_source(buffer, ZIP_CREATE | ZIP_TRUNCATE, &fout) : nullptr;
    if (!za) {
        u.foutCode = zip_error_code_zip(&fout);
        u.foutMelding = ZipFouten::Melding(u.foutCode ? u.foutCode : ZIP_ER_INTERNAL, systeemFoutVan(&fout));
        zip_error_fini(&fout);
        if (buffer)
            zip_source_free(buffer);
        return nullptr;
    }
    zip_error_fini(&fout);
    zip_source_keep(buffer);

    bool gelukt = false;
    zip_source_t* src = zip_source_function(za, gegevensFunctie, &g);
    const zip_int64_t index = src ? zip_file_add(za, o.naam.toUtf8().constData(), src, ZIP_FL_ENC_UTF_8) : -1;
    if (index < 0) {
        if (src)
            zip_source_free(src);
    } else if (zip_set_file_compression(
                   za, static_cast<zip_uint64_t>(index), g.methode,
                   g.methode == ZIP_CM_STORE ? 0 : static_cast<zip_uint32_t>(o.niveau)) == 0 &&
               (o.wachtwoord.isEmpty() ||
                zip_file_set_encryption(za, static_cast<zip_uint64_t>(index), versleuteling(o),
                                        o.wachtwoord.constData()) == 0)) {
        gelukt = zip_close(za) == 0;
    }
    if (!gelukt) {
        const zip_error_t* f = zip_get_error(za);
        const int code = zip_error_code_zip(f);
        u.foutCode = code ? code : ZIP_ER_INTERNAL;
        u.foutMelding = ZipFouten::Melding(u.foutCode, systeemFoutVan(f));
        zip_discard(za);
        zip_source_free(buffer);
        return nullptr;
    }
    return buffer;
}

Uitkomst faal(Uitkomst u, int code, int systeemFout)
{
    u.gelukt = false;
    u.foutCode = code;
    u.foutMelding = ZipFouten::Melding(code, systeemFout);
    return u;
}

// A new file under a free temporary name in map; -1 with errno set otherwise.
int maakTijdelijk(const Opdracht& o, QByteArray& naam, int toegang = O_WRONLY)
{
    for (int poging = 0; poging < 100; ++poging) {
        naam = o.voorvoegsel + QByteArray::number(QRandomGenerator::global()->generate(), 36);
        const int fd = ::open((o.map + naam).constData(), toegang | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
        if (fd >= 0 || errno != EEXIST)
            return fd;
    }
    return -1;
}

// A temporary name in map that nothing has: libzip writes beside it and renames onto it, so the
// name must be free, not made. The path, with the name in naam.
QByteArray vrijeNaam(const Opdracht& o, QByteArray& naam)
{
    struct stat st
    {
    };
    QByteArray pad;
    do {
        naam = o.voorvoegsel + QByteArray::number(QRandomGenerator::global()->generate(), 36);
        pad = o.map + naam;
    } while (::lstat(pad.constData(), &st) == 0);
    return pad;
}

// libdeflate makes whole streams only. A stream that is followed by another loses its last-block
// bit and gets an empty stored block after its end, which brings the next one to a byte boundary:
// the concatenation is one valid deflate stream. zlib's inflate finds where the last block starts
// and where the stream ends (bit exact).
bool maakVervolgbaar(QByteArray& stroom)
{
    z_stream z{};
    if (inflateInit2(&z, -15) != Z_OK)
        return false;
    z.next_in = reinterpret_cast<Bytef*>(stroom.data());
    z.avail_in = static_cast<uInt>(stroom.size());
    static thread_local std::array<Bytef, 64 * 1024> weg;
    // At each block boundary inflate tells the bits it holds unused and whether the block that
    // ended was the last one: before it, the boundary is the next block's header.
    qint64 kop = 0;
    qint64 einde = -1;
    while (einde < 0) {
        z.next_out = weg.data();
        z.avail_out = static_cast<uInt>(weg.size());
        const int uitkomst = inflate(&z, Z_BLOCK);
        if (uitkomst != Z_OK)
            break;
        if (z.data_type & 128) {
            const qint64 bit = (reinterpret_cast<char*>(z.next_in) - stroom.data()) * 8 - (z.data_type & 63);
            if (z.data_type & 64)
                einde = bit;
            else
                kop = bit;
        }
    }
    inflateEnd(&z);
    if (einde < 0)
        return false;
    stroom[kop / 8] = static_cast<char>(stroom[kop / 8] & ~(1 << (kop % 8)));
    const qint64 gebruikt = (einde + 7) / 8;
    const int vrij = static_cast<int>(gebruikt * 8 - einde);
    stroom.truncate(gebruikt);
    if (vrij > 0)
        stroom[gebruikt - 1] = static_cast<char>(stroom[gebruikt - 1] & (0xFF >> vrij));
    // The stored block's three header bits are zero: in the last byte's free bits when they fit.
    if (vrij < 3)
        stroom.append('\0');
    stroom.append("\0\0\xff\xff", 4);
    return true;
}

// A large file deflated by libdeflate in pieces into a temporary file beside the archive, which
// libzip then wraps as it wraps a small file's data. Reports progress and hears a stop per piece.
Uitkomst inStukken(const Opdracht& o, int in, const struct stat& st, Uitkomst u)
{
    libdeflate_compressor* c = compressor(o.niveau);
    QByteArray stroomNaam;
    const int tussen = c ? maakTijdelijk(o, stroomNaam, O_RDWR) : -1;
    if (tussen < 0) {
        const int fout = c ? errno : ENOMEM;
        ::close(in);
        return faal(u, c ? ZIP_ER_TMPOPEN : ZIP_ER_MEMORY, fout);
    }
    const QByteArray stroomPad = o.map + stroomNaam;
    ::unlink(stroomPad.constData()); // kept open only: nothing is left behind whatever happens

    Gegevens g;
    zip_error_init(&g.fout);
    g.mtime = st.st_mtim.tv_sec;
    g.modus = st.st_mode;
    g.methode = ZIP_CM_DEFLATE;
    g.fd = tussen;
    int code = 0;
    int fout = 0;
    QByteArray stuk(kMaxGrootte, Qt::Uninitialized);
    QByteArray uit;
    std::optional<TInhoudHash> hash;
    if (o.hashen)
        hash.emplace();
    bool einde = false;
    while (!einde && code == 0) {
        qint64 gelezen = 0;
        while (gelezen < stuk.size()) {
            const ssize_t n = ::read(in, stuk.data() + gelezen, static_cast<size_t>(stuk.size() - gelezen));
            if (n < 0 && errno == EINTR)
                continue;
            if (n < 0) {
                code = ZIP_ER_READ;
                fout = errno;
                break;
            }
            if (n == 0) {
                einde = true;
                break;
            }
            gelezen += n;
        }
        if (code != 0)
            break;
        g.crc = static_cast<zip_uint32_t>(
            libdeflate_crc32(g.crc, stuk.constData(), static_cast<size_t>(gelezen)));
        if (hash)
            hash->Voeg(stuk.constData(), static_cast<size_t>(gelezen));
        g.grootte += static_cast<zip_uint64_t>(gelezen);
        uit.resize(
            static_cast<qsizetype>(libdeflate_deflate_compress_bound(c, static_cast<size_t>(gelezen))) + 5);
        const size_t n = libdeflate_deflate_compress(c, stuk.constData(), static_cast<size_t>(gelezen),
                                                     uit.data(), static_cast<size_t>(uit.size()));
        uit.truncate(static_cast<qsizetype>(n));
        // A file that ends exactly at a piece's end is found out by the next, empty piece.
        if (n == 0 || (!einde && !maakVervolgbaar(uit))) {
            code = ZIP_ER_INTERNAL;
            break;
        }
        if (!schrijfAlles(tussen, uit.constData(), uit.size())) {
            code = ZIP_ER_WRITE;
            fout = errno;
            break;
        }
        g.lengte += static_cast<zip_uint64_t>(uit.size());
        if (o.onderweg && gelezen > 0)
            o.onderweg(gelezen);
        if (o.afbreken && o.afbreken())
            code = ZIP_ER_CANCELLED;
    }
    ::close(in);
    stuk.clear();
    uit.clear();
    if (code != 0) {
        ::close(tussen);
        zip_error_fini(&g.fout);
        return faal(u, code, fout);
    }

    const QByteArray pad = vrijeNaam(o, u.tijdelijk);
    zip_error_t zfout;
    zip_error_init(&zfout);
    zip_source_t* bestand = zip_source_file_create(pad.constData(), 0, -1, &zfout);
    zip_t* za = bestand ? zip_open_from_source(bestand, ZIP_CREATE | ZIP_EXCL, &zfout) : nullptr;
    if (!za) {
        u.foutCode = zip_error_code_zip(&zfout) ? zip_error_code_zip(&zfout) : ZIP_ER_INTERNAL;
        u.foutMelding = ZipFouten::Melding(u.foutCode, systeemFoutVan(&zfout));
        if (bestand)
            zip_source_free(bestand);
    }
    zip_error_fini(&zfout);
    bool gelukt = false;
    if (za) {
        zip_source_t* src = zip_source_function(za, gegevensFunctie, &g);
        const zip_int64_t index =
            src ? zip_file_add(za, o.naam.toUtf8().constData(), src, ZIP_FL_ENC_UTF_8) : -1;
        if (index < 0) {
            if (src)
                zip_source_free(src);
        } else if (zip_set_file_compression(za, static_cast<zip_uint64_t>(index), ZIP_CM_DEFLATE,
                                            static_cast<zip_uint32_t>(o.niveau)) == 0 &&
                   (o.wachtwoord.isEmpty() ||
                    zip_file_set_encryption(za, static_cast<zip_uint64_t>(index), versleuteling(o),
                                            o.wachtwoord.constData()) == 0)) {
            gelukt = zip_close(za) == 0;
        }
        if (!gelukt) {
            const zip_error_t* f = zip_get_error(za);
            u.foutCode = zip_error_code_zip(f) ? zip_error_code_zip(f) : ZIP_ER_INTERNAL;
            u.foutMelding = ZipFouten::Melding(u.foutCode, systeemFoutVan(f));
            zip_discard(za);
        }
    }
    ::close(tussen);
    zip_error_fini(&g.fout);
    const QString archief = QFile::decodeName(pad);
    const struct timespec tijden[2] = {{0, UTIME_OMIT}, {Platform::DosAfgerond(st.st_mtim.tv_sec), 0}};
    if (gelukt &&
        (::utimensat(AT_FDCWD, pad.constData(), tijden, 0) != 0 ||
         ::chmod(pad.constData(), o.modus & 0666) != 0 || (o.spoelen && !Platform::SpoelBestand(archief)))) {
        gelukt = false;
        u.foutCode = ZIP_ER_WRITE;
        u.foutMelding = ZipFouten::Melding(ZIP_ER_WRITE, errno);
    }
    if (!gelukt) {
        ::unlink(pad.constData());
        u.tijdelijk.clear();
        return u;
    }
    u.gelukt = true;
    u.grootte = qMax<qint64>(0, Platform::BestandGrootte(archief));
    if (hash)
        u.hash = hash->Klaar();
    return u;
}

Uitkomst stroom(const Opdracht& o, Uitkomst u)
{
    TZipComponent zip;
    zip.ZetNiveau(o.niveau);
    zip.ZetWachtwoord(QString::fromUtf8(o.wachtwoord));
    zip.ZetAES(o.aes);
    zip.ZetWisArchief(false);
    zip.ZetOnderweg(o.onderweg, o.afbreken);
    zip.ZetHashen(o.hashen);
    const QByteArray pad = vrijeNaam(o, u.tijdelijk);
    const QString archief = QFile::decodeName(pad);
    int fout = 0;
    if (!zip.Add(archief, QFile::decodeName(o.bron))) {
        u.foutCode = zip.FoutCode();
        u.foutMelding = zip.FoutMelding();
    } else if (::chmod(pad.constData(), o.modus & 0666) != 0 ||
               (o.spoelen && !Platform::SpoelBestand(archief))) {
        fout = errno;
        u.foutCode = ZIP_ER_WRITE;
        u.foutMelding = ZipFouten::Melding(ZIP_ER_WRITE, fout);
    } else {
        u.gelukt = true;
        u.grootte = zip.ArchiefGrootte();
        u.bronToestand = zip.BronToestand();
        u.hash = zip.InhoudHash();
        return u;
    }
    ::unlink(pad.constData());
    u.tijdelijk.clear();
    return u;
}

} // namespace

Uitkomst Maak(const Opdracht& o)
{
    Uitkomst u;
    const int in = Platform::OpenLezen(o.bron);
    if (in < 0)
        return faal(u, ZipFouten::kGeenBronBestand, errno);
    struct stat st
    {
    };
    const bool gestat = ::fstat(in, &st) == 0;
    if (!gestat || !S_ISREG(st.st_mode)) {
        const int fout = !gestat ? errno : S_ISDIR(st.st_mode) ? EISDIR : EINVAL;
        ::close(in);
        return faal(u, ZipFouten::kGeenBronBestand, fout);
    }
    // Taken before the file is read: a change while it is read must not count as stored.
    u.bronToestand = Platform::ArchiefToestandVanFd(in, st);
    if (st.st_size > kMaxGrootte) {
        const QString extensie = QFileInfo(o.naam).suffix().toLower();
        if (o.niveau > 0 && !TZipComponent::OngecomprimeerdeExtensies().contains(extensie))
            return inStukken(o, in, st, u);
        ::close(in);
        return stroom(o, u);
    }
    QByteArray data;
    const bool gelezen = leesAlles(in, static_cast<qint64>(st.st_size), data);
    const int leesFout = errno;
    ::close(in);
    if (!gelezen)
        return faal(u, ZIP_ER_READ, leesFout);
    if (o.hashen) {
        TInhoudHash hash;
        hash.Voeg(data.constData(), static_cast<size_t>(data.size()));
        u.hash = hash.Klaar();
    }

    Gegevens g;
    zip_error_init(&g.fout);
    g.grootte = static_cast<zip_uint64_t>(data.size());
    g.crc = libdeflate_crc32(0, data.constData(), static_cast<size_t>(data.size()));
    g.mtime = st.st_mtim.tv_sec;
    g.modus = st.st_mode;
    g.data = data.constData();
    g.lengte = g.grootte;
    // Stored when the level says so, for the packed formats, and where deflating does not gain.
    QByteArray gedeflateerd;
    const QString extensie = QFileInfo(o.naam).suffix().toLower();
    if (o.niveau > 0 && data.size() > 1 && !TZipComponent::OngecomprimeerdeExtensies().contains(extensie)) {
        libdeflate_compressor* c = compressor(o.niveau);
        if (!c) {
            zip_error_fini(&g.fout);
            return faal(u, ZIP_ER_MEMORY, ENOMEM);
        }
        gedeflateerd.resize(data.size() - 1);
        const size_t n =
            libdeflate_deflate_compress(c, data.constData(), static_cast<size_t>(data.size()),
                                        gedeflateerd.data(), static_cast<size_t>(gedeflateerd.size()));
        if (n > 0) {
            g.data = gedeflateerd.constData();
            g.lengte = n;
            g.methode = ZIP_CM_DEFLATE;
        }
    }

    zip_source_t* archief = maakArchief(o, g, u);
    zip_error_fini(&g.fout);
    if (!archief)
        return u;
    data.clear();
    gedeflateerd.clear();

    int uit = o.nieuw ? Platform::MaakNaamloos(o.map) : -1;
    if (uit < 0)
        uit = maakTijdelijk(o, u.tijdelijk);
    if (uit < 0) {
        const int fout = errno;
        zip_source_free(archief);
        return faal(u, ZIP_ER_TMPOPEN, fout);
    }
    bool geschreven = ::fchmod(uit, o.modus & 0666) == 0 && zip_source_open(archief) == 0;
    if (geschreven) {
        char blok[64 * 1024];
        for (;;) {
            const zip_int64_t n = zip_source_read(archief, blok, sizeof(blok));
            if (n < 0) {
                errno = EIO;
                geschreven = false;
                break;
            }
            if (n == 0)
                break;
            if (!schrijfAlles(uit, blok, n)) {
                geschreven = false;
                break;
            }
            u.grootte += n;
        }
        zip_source_close(archief);
    }
    zip_source_free(archief);
    // The archive carries the time of its entry, in DOS steps: the date comparison of fast mode
    // reads it.
    const struct timespec tijden[2] = {{0, UTIME_OMIT}, {Platform::DosAfgerond(st.st_mtim.tv_sec), 0}};
    geschreven = geschreven && ::futimens(uit, tijden) == 0 && (!o.spoelen || ::fdatasync(uit) == 0);
    struct stat geschrevenStat
    {
    };
    // Here rather than by its name on the walk's thread, which puts it in place.
    if (geschreven && ::fstat(uit, &geschrevenStat) == 0)
        u.archief = geschrevenStat;
    int fout = errno;
    if (geschreven && u.tijdelijk.isEmpty()) {
        u.naamloos = uit;
    } else if (::close(uit) != 0 && geschreven) {
        geschreven = false;
        fout = errno;
    }
    if (!geschreven) {
        if (!u.tijdelijk.isEmpty())
            ::unlink((o.map + u.tijdelijk).constData());
        u.tijdelijk.clear();
        u.grootte = 0;
        return faal(u, ZIP_ER_WRITE, fout);
    }
    u.gelukt = true;
    return u;
}

} // namespace ZipArchiefTaak
