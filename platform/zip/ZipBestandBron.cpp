/*
 * Feeds one regular file on disk to libzip as a callback source. Maak stats the file and fills a
 * Bron, which libzip then passes to bronFunctie with each command. Opening, reading, seeking and
 * closing share its descriptor and position, while progress and the optional hash are counted
 * along with the reads. Once the source exists the Bron belongs to it and goes with
 * ZIP_SOURCE_FREE.
 */
#include "ZipBestandBron.h"

#include "platform/Bestanden.h"
#include "platform/InhoudHash.h"

#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <zip.h>

namespace {

// Progress is reported per block of this size rather than per read of libzip (8 KiB), so that a
// window that repaints on every event is not flooded.
constexpr qint64 kVoortgangsBlok = 1 << 20;

struct Bron
{
    QByteArray pad;
    ZipBestandBron::Voortgang voortgang;
    std::function<bool()> afbreken;
    time_t mtime = 0;
    qint64 grootte = 0;
    mode_t modus = 0;
    int fd = -1;
    qint64 positie = 0;
    qint64 nietGemeld = 0;
    // The content's hash over one pass from the start: libzip may read a file twice (to store
    // what did not compress), and a second pass starts it anew.
    TInhoudHash* hash = nullptr;
    // Bytes hashed so far, counted from the start of the file; the hash can only go on with a read
    // that begins exactly there.
    qint64 gehasht = 0;
    zip_error_t fout;

    // Passes on the bytes collected since the last report. With reads of 8 KiB the 128th reaches 1
    // MiB and triggers a report; alles sends a smaller remainder at the end.
    void meld(bool alles)
    {
        if (voortgang && nietGemeld > 0 && (alles || nietGemeld >= kVoortgangsBlok)) {
            voortgang(nietGemeld);
            nietGemeld = 0;
        }
    }
    void begin()
    {
        if (hash && gehasht > 0)
            hash->Klaar();
        gehasht = 0;
    }
    // The default for sys is evaluated at the call, so call this straight after the failed system
    // call, before anything else can change errno.
    zip_int64_t faal(int zipCode, int sys = errno)
    {
        zip_error_set(&fout, zipCode, sys);
        return -1;
    }
};

zip_int64_t bronFunctie(void* gebruiker, void* data, zip_uint64_t lengte, zip_source_cmd_t opdracht)
{
    auto* b = static_cast<Bron*>(gebruiker);
    switch (opdracht) {
    case ZIP_SOURCE_OPEN:
        b->fd = Platform::OpenLezen(b->pad);
        if (b->fd < 0)
            return b->faal(ZIP_ER_OPEN);
        b->positie = 0;
        b->begin();
        return 0;
    case ZIP_SOURCE_READ: {
        zip_uint64_t gelezen = 0;
        auto* doel = static_cast<char*>(data);
        // Fills the buffer despite short reads, so that fewer bytes than asked means the end of
        // the file; meld relies on that below.
        while (gelezen < lengte) {
            const ssize_t n = ::read(b->fd, doel + gelezen, lengte - gelezen);
            if (n < 0) {
                if (errno == EINTR)
                    continue;
                return b->faal(ZIP_ER_READ);
            }
            if (n == 0)
                break;
            gelezen += static_cast<zip_uint64_t>(n);
        }
        // After 8192 hashed bytes a read at 4096 is left out, while one at 8192 carries on, so
        // within a pass no byte is hashed twice or out of order.
        if (b->hash && b->positie == b->gehasht) {
            b->hash->Voeg(doel, gelezen);
            b->gehasht += static_cast<qint64>(gelezen);
        }
        b->positie += static_cast<qint64>(gelezen);
        b->nietGemeld += static_cast<qint64>(gelezen);
        b->meld(gelezen < lengte);
        if (b->afbreken && b->afbreken())
            return b->faal(ZIP_ER_CANCELLED, 0);
        return static_cast<zip_int64_t>(gelezen);
    }
    case ZIP_SOURCE_CLOSE:
        b->meld(true);
        if (b->fd >= 0)
            ::close(b->fd);
        b->fd = -1;
        return 0;
    case ZIP_SOURCE_STAT: {
        auto* st = static_cast<zip_stat_t*>(data);
        zip_stat_init(st);
        st->mtime = b->mtime;
        st->size = static_cast<zip_uint64_t>(b->grootte);
        st->valid |= ZIP_STAT_MTIME | ZIP_STAT_SIZE;
        return sizeof(*st);
    }
    case ZIP_SOURCE_GET_FILE_ATTRIBUTES: {
        if (lengte < sizeof(zip_file_attributes_t))
            return b->faal(ZIP_ER_INVAL, 0);
        auto* attr = static_cast<zip_file_attributes_t*>(data);
        attr->valid |= ZIP_FILE_ATTRIBUTES_HOST_SYSTEM | ZIP_FILE_ATTRIBUTES_EXTERNAL_FILE_ATTRIBUTES;
        attr->host_system = ZIP_OPSYS_UNIX;
        // The upper 16 bits carry the Unix mode, file type included: 0100644 is 0x81A4 and becomes
        // 0x81A40000.
        attr->external_file_attributes = (static_cast<zip_uint32_t>(b->modus) & 0xFFFFu) << 16;
        return sizeof(*attr);
    }
    case ZIP_SOURCE_SEEK: {
        // Works out the target from the seek request in data and rejects one outside the file; it
        // fills fout itself, so returning -1 is enough.
        const zip_int64_t nieuw =
            zip_source_seek_compute_offset(static_cast<zip_uint64_t>(b->positie),
                                           static_cast<zip_uint64_t>(b->grootte), data, lengte, &b->fout);
        if (nieuw < 0)
            return -1;
        if (::lseek(b->fd, static_cast<off_t>(nieuw), SEEK_SET) < 0)
            return b->faal(ZIP_ER_SEEK);
        b->positie = nieuw;
        if (nieuw == 0)
            b->begin();
        return 0;
    }
    case ZIP_SOURCE_TELL:
        return b->positie;
    case ZIP_SOURCE_ERROR:
        return zip_error_to_data(&b->fout, data, lengte);
    case ZIP_SOURCE_FREE:
        if (b->fd >= 0)
            ::close(b->fd);
        zip_error_fini(&b->fout);
        delete b;
        return 0;
    case ZIP_SOURCE_SUPPORTS:
        return zip_source_make_command_bitmap(ZIP_SOURCE_OPEN, ZIP_SOURCE_READ, ZIP_SOURCE_CLOSE,
                                              ZIP_SOURCE_STAT, ZIP_SOURCE_ERROR, ZIP_SOURCE_FREE,
                                              ZIP_SOURCE_SEEK, ZIP_SOURCE_TELL, ZIP_SOURCE_SUPPORTS,
                                              ZIP_SOURCE_GET_FILE_ATTRIBUTES, -1);
    default:
        return b->faal(ZIP_ER_OPNOTSUPP, 0);
    }
}

} // namespace

namespace {

// Follows symbolic links, so a link to a regular file passes. The outputs are set only on success,
// systeemFout only on failure: EISDIR for a folder, EINVAL for a device, pipe or socket.
bool leesStat(const QByteArray& natief, time_t& mtime, qint64& grootte, mode_t& modus, int& systeemFout)
{
    struct stat st
    {
    };
    if (::stat(natief.constData(), &st) != 0) {
        systeemFout = errno;
        return false;
    }
    if (!S_ISREG(st.st_mode)) {
        systeemFout = S_ISDIR(st.st_mode) ? EISDIR : EINVAL;
        return false;
    }
    mtime = st.st_mtim.tv_sec;
    grootte = static_cast<qint64>(st.st_size);
    modus = st.st_mode;
    return true;
}

} // namespace

zip_source_t* ZipBestandBron::Maak(zip_t* archief, const QByteArray& natief, Voortgang voortgang,
                                   time_t& mtime, int& systeemFout, std::function<bool()> afbreken,
                                   TInhoudHash* hash)
{
    auto* b = new Bron;
    if (!leesStat(natief, b->mtime, b->grootte, b->modus, systeemFout)) {
        delete b;
        return nullptr;
    }
    mtime = b->mtime;
    b->pad = natief;
    b->voortgang = std::move(voortgang);
    b->afbreken = std::move(afbreken);
    // Only borrowed: the hash object must outlive the source, which does not delete it.
    b->hash = hash;
    zip_error_init(&b->fout);
    zip_source_t* bron = zip_source_function(archief, bronFunctie, b);
    // libzip did not take the Bron, so ZIP_SOURCE_FREE will not come and it is freed here.
    if (!bron) {
        zip_error_fini(&b->fout);
        delete b;
        systeemFout = ENOMEM;
    }
    return bron;
}
