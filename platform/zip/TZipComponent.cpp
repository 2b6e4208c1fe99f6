/*
 * Stores files and folders in zip archives and gets them back through libzip. An operation opens
 * its own archive handle and ends it with opslaanGelukt when changes must be written, or with
 * zip_discard when nothing may change. Extract, ItemGegevens and the checks go through openEnkel,
 * which accepts only an archive of one file entry; AddFolder and ExtractAll handle whole trees.
 * Unpacking runs through leesItem to memory and schrijfItem to disk. A failure lands in m_foutCode
 * and m_foutMelding, which the next operation clears, so read them before it.
 */
#include "TZipComponent.h"

#include "ZipBestandBron.h"
#include "ZipFouten.h"
#include "platform/Bestanden.h"
#include "platform/Stations.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>
#include <QSaveFile>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <zip.h>

using namespace ZipFouten;

namespace {

// With read blocks of 256 KiB, four full blocks make one progress step of 1 MiB.
constexpr qint64 kVoortgangsBlok = 1 << 20;
constexpr qint64 kLeesBlok = 256 * 1024;

QByteArray natiefPad(const QString& pad)
{
    QString n = Platform::NaarNatief(pad);
    // Without trailing slashes the last part is a name: "/a/b//" becomes "/a/b", while "/" alone
    // stays.
    while (n.size() > 1 && n.endsWith(QLatin1Char('/')))
        n.chop(1);
    return QFile::encodeName(n);
}

QString extensie(const QString& naam)
{
    // Only the last dot counts: "a.tar.gz" gives "gz", ".zip" gives "zip" and "a." gives an empty
    // text. Lower case makes the result fit the list of packed formats.
    const qsizetype punt = naam.lastIndexOf(QLatin1Char('.'));
    return punt < 0 ? QString() : naam.mid(punt + 1).toLower();
}

// Deflate at the level, except level 0 and the already packed formats, which are stored: libzip
// reads deflate level 0 as its default level.
void zetCompressie(zip_t* archief, zip_int64_t index, const QString& naam, int niveau, bool exeOpslaan)
{
    // The exe rule is asked for by AddFolder and not by Add, so the same file may be stored by one
    // and deflated by the other.
    const QString ext = extensie(naam);
    const bool opslaan = niveau == 0 || TZipComponent::OngecomprimeerdeExtensies().contains(ext) ||
                         (exeOpslaan && ext == QLatin1String("exe"));
    zip_set_file_compression(archief, static_cast<zip_uint64_t>(index),
                             opslaan ? ZIP_CM_STORE : ZIP_CM_DEFLATE,
                             opslaan ? 0 : static_cast<zip_uint32_t>(niveau));
}

bool isMapItem(const char* naam)
{
    // A zip folder entry is known by the slash at the end of its name. A null or empty name counts
    // as no folder.
    const size_t lengte = naam ? std::strlen(naam) : 0;
    return lengte > 0 && naam[lengte - 1] == '/';
}

// An entry name as a path below the target: separators of either kind, no absolute path, no drive,
// no "..". Empty when the name is unsafe; "." and empty parts are dropped.
bool veiligRelatief(const QString& naam, QStringList& delen)
{
    delen.clear();
    if (naam.startsWith(QLatin1Char('/')) || naam.startsWith(QLatin1Char('\\')))
        return false;
    // The second character alone decides, so "a:b" is refused as well as "C:\x".
    if (naam.size() >= 2 && naam.at(1) == QLatin1Char(':'))
        return false;
    const QStringList stukken =
        QString(naam).replace(QLatin1Char('\\'), QLatin1Char('/')).split(QLatin1Char('/'));
    // "a\.//b" gives the parts a and b; "a/../b" is refused although it would stay below the
    // target. After a refusal delen may hold the parts before the "..". A name such as "./" is
    // accepted with no parts, and the caller has to deal with that.
    for (const QString& deel : stukken) {
        if (deel == QLatin1String(".."))
            return false;
        if (!deel.isEmpty() && deel != QLatin1String("."))
            delen << deel;
    }
    return true;
}

QByteArray wachtwoordBytes(const QString& wachtwoord)
{
    return wachtwoord.toUtf8();
}

zip_uint16_t versleuteling(bool aes)
{
    return aes ? ZIP_EM_AES_256 : ZIP_EM_TRAD_PKWARE;
}

} // namespace

TZipComponent::TZipComponent(QObject* parent) : QObject(parent) {}

bool TZipComponent::Load(bool aes)
{
    // The second argument asks for packing or encrypting with 1 and for the way back with 0. Both
    // directions must be there, and AES counts only when the caller wants it.
    return zip_encryption_method_supported(ZIP_EM_TRAD_PKWARE, 1) &&
           zip_encryption_method_supported(ZIP_EM_TRAD_PKWARE, 0) &&
           zip_compression_method_supported(ZIP_CM_DEFLATE, 1) &&
           zip_compression_method_supported(ZIP_CM_DEFLATE, 0) && (!aes || AESBeschikbaar());
}

bool TZipComponent::AESBeschikbaar()
{
    return zip_encryption_method_supported(ZIP_EM_AES_256, 1) &&
           zip_encryption_method_supported(ZIP_EM_AES_256, 0);
}

const QStringList& TZipComponent::OngecomprimeerdeExtensies()
{
    // Entries must be in lower case, because extensie lowers the name's extension before the
    // lookup.
    static const QStringList lijst = {
        QStringLiteral("gif"), QStringLiteral("png"), QStringLiteral("z"),   QStringLiteral("zip"),
        QStringLiteral("zoo"), QStringLiteral("arc"), QStringLiteral("lzh"), QStringLiteral("arj"),
        QStringLiteral("taz"), QStringLiteral("tgz"), QStringLiteral("lha"), QStringLiteral("rar"),
        QStringLiteral("ace"), QStringLiteral("cab"), QStringLiteral("gz"),  QStringLiteral("gzip"),
        QStringLiteral("jar"),
    };
    return lijst;
}

void TZipComponent::ZetNiveau(int niveau)
{
    // Values outside the range move to its edge: 12 becomes 9 and -3 becomes 0, and 0 makes Add
    // and AddFolder store without compression.
    m_niveau = qBound(0, niveau, 9);
}

void TZipComponent::WisFout()
{
    m_foutCode = 0;
    m_foutMelding.clear();
}

// Returns false in every case, so a caller can record the failure and leave in one statement.
bool TZipComponent::faal(int code, int systeemFout)
{
    if (code == 0) // a failure always carries a code
        code = ZIP_ER_INTERNAL;
    m_foutCode = code;
    m_foutMelding = Melding(code, systeemFout);
    return false;
}

static int systeemFoutVan(const zip_error_t* fout)
{
    // The second number of a libzip error is an errno only for errors of the system type; for
    // others it may be a zlib code, so 0 is given instead.
    return zip_error_system_type(fout) == ZIP_ET_SYS ? zip_error_code_system(fout) : 0;
}

bool TZipComponent::faalVan(zip_t* archief)
{
    // The error belongs to the archive handle, so this has to run before zip_discard frees it.
    const zip_error_t* fout = zip_get_error(archief);
    const int code = zip_error_code_zip(fout);
    return faal(code ? code : ZIP_ER_INTERNAL, systeemFoutVan(fout));
}

// Opens through a file source so that a failure keeps the system's reason, which zip_open drops.
static zip_t* openArchief(const QByteArray& natief, int vlaggen, zip_error_t& fout)
{
    // Start 0 and length -1 mean the whole file.
    zip_source_t* bron = zip_source_file_create(natief.constData(), 0, -1, &fout);
    if (!bron)
        return nullptr;
    zip_t* archief = zip_open_from_source(bron, vlaggen, &fout);
    // An opened archive owns the source; after a failed open it is still ours to free.
    if (!archief)
        zip_source_free(bron);
    return archief;
}

zip_t* TZipComponent::open(const QByteArray& natief, int vlaggen)
{
    zip_error_t fout;
    zip_error_init(&fout);
    zip_t* archief = openArchief(natief, vlaggen, fout);
    // The codes are read before zip_error_fini releases the error.
    if (!archief)
        faal(zip_error_code_zip(&fout), systeemFoutVan(&fout));
    zip_error_fini(&fout);
    return archief;
}

// Closing writes a temporary file beside the archive and renames it into place, so a failure
// (a full disk) leaves the old archive as it was.
bool TZipComponent::opslaanGelukt(zip_t* archief)
{
    // zip_close frees the handle only when it succeeds. After a failure the handle still holds the
    // error, so that is read first and the handle discarded next. Either way the caller must not
    // use the handle again.
    if (zip_close(archief) == 0)
        return true;
    faalVan(archief);
    zip_discard(archief);
    return false;
}

bool TZipComponent::Add(const QString& archief, const QString& bron)
{
    WisFout();
    m_archiefGrootte = 0;
    m_inhoudHash.clear();
    // Both paths are brought to native form once, and the empty check comes before the archive is
    // touched.
    const QByteArray a = natiefPad(archief);
    const QByteArray b = natiefPad(bron);
    if (a.isEmpty() || b.isEmpty())
        return faal(kOngeldigPad);

    // Taken before the file is read: a change while it is read must not count as stored.
    m_bronToestand = Platform::ArchiefToestand(QFile::decodeName(b));
    // ZIP_CREATE starts a new archive when there is none; an existing one keeps its other entries.
    zip_t* za = open(a, ZIP_CREATE);
    if (!za)
        return false;

    time_t mtime = 0;
    int systeemFout = 0;
    // The source feeds this hash while zip_close reads the file, so it must live past the close,
    // and its result is taken only after that.
    std::optional<TInhoudHash> hash;
    if (m_hashen)
        hash.emplace();
    zip_source_t* src =
        ZipBestandBron::Maak(za, b, m_onderweg, mtime, systeemFout, m_afbreken, hash ? &*hash : nullptr);
    if (!src) {
        zip_discard(za);
        return faal(kGeenBronBestand, systeemFout);
    }
    // The entry gets the bare file name: "/a/b.txt" is stored as "b.txt".
    const QString naam = QFileInfo(QFile::decodeName(b)).fileName();
    // Overwriting replaces an entry of the same name, so storing a file again does not add a
    // second one.
    const zip_int64_t index =
        zip_file_add(za, naam.toUtf8().constData(), src, ZIP_FL_OVERWRITE | ZIP_FL_ENC_UTF_8);
    // The archive takes over the source only when the add succeeds; here it must still be freed by
    // hand.
    if (index < 0) {
        zip_source_free(src);
        faalVan(za);
        zip_discard(za);
        return false;
    }
    zetCompressie(za, index, naam, m_niveau, false);
    // libzip keeps its own copy of the password, so the temporary bytes may go after the call.
    if (!m_wachtwoord.isEmpty() &&
        zip_file_set_encryption(za, static_cast<zip_uint64_t>(index), versleuteling(m_aes),
                                wachtwoordBytes(m_wachtwoord).constData()) < 0) {
        faalVan(za);
        zip_discard(za);
        return false;
    }
    // The calls above only queue the change; the source is read, packed and encrypted here.
    if (!opslaanGelukt(za))
        return false;
    if (hash)
        m_inhoudHash = hash->Klaar();

    // The archive carries the time of its newest entry, which is the source's time in DOS steps:
    // the date comparison of fast mode reads it.
    const QString archiefPad = QFile::decodeName(a);
    // Has to follow the close, since the rename puts a new file with a new time at this path.
    Platform::ZetBestandTijd(
        archiefPad, Platform::VanDosTijd(Platform::NaarDosTijd(QDateTime::fromSecsSinceEpoch(mtime))));
    // Reached only once the archive is in place, so a failed store leaves the attribute as it was.
    if (m_wisArchief)
        Platform::WisArchiefAttribuut(QFile::decodeName(b), m_bronToestand);
    m_archiefGrootte = qMax<qint64>(0, Platform::BestandGrootte(archiefPad));
    return true;
}

bool TZipComponent::AddStreamToFile(const QString& archief, const QString& naam, const QByteArray& data,
                                    const QString& wachtwoord, int niveau)
{
    WisFout();
    m_archiefGrootte = 0;
    const QByteArray a = natiefPad(archief);
    if (a.isEmpty())
        return faal(kOngeldigPad);
    zip_t* za = open(a, ZIP_CREATE);
    if (!za)
        return false;

    // The buffer source reports the moment it was made as its time; replacing an entry drops its
    // compression and encryption, so both are set again on the new one.
    zip_source_t* src = zip_source_buffer(za, data.constData(), static_cast<zip_uint64_t>(data.size()), 0);
    // A source that could not be made and an add that failed share one way out through -1. The
    // source points into data without copying it, so data must stay unchanged until the close.
    const zip_int64_t index =
        src ? zip_file_add(za, naam.toUtf8().constData(), src, ZIP_FL_OVERWRITE | ZIP_FL_ENC_UTF_8) : -1;
    if (index < 0) {
        if (src)
            zip_source_free(src);
        faalVan(za);
        zip_discard(za);
        return false;
    }
    // The level starts at 1 here: 0 becomes 1, so this entry is deflated whatever its name. The
    // password comes from the caller, but the choice between AES and the traditional method is
    // still m_aes.
    zip_set_file_compression(za, static_cast<zip_uint64_t>(index), ZIP_CM_DEFLATE,
                             static_cast<zip_uint32_t>(qBound(1, niveau, 9)));
    if (!wachtwoord.isEmpty() &&
        zip_file_set_encryption(za, static_cast<zip_uint64_t>(index), versleuteling(m_aes),
                                wachtwoordBytes(wachtwoord).constData()) < 0) {
        faalVan(za);
        zip_discard(za);
        return false;
    }
    if (!opslaanGelukt(za))
        return false;
    m_archiefGrootte = qMax<qint64>(0, Platform::BestandGrootte(QFile::decodeName(a)));
    return true;
}

// A wrong password passes the check byte of the traditional encryption header about once in 256
// tries (AES's two check bytes once in 65536); the data then fails its CRC or AES's authentication
// code, or does not inflate. So every read error counts, not only the open.
bool TZipComponent::leesItem(zip_t* archief, quint64 index, const QByteArray& wachtwoord, QByteArray& data,
                             bool alleenLezen, TInhoudHash* hash, qint64 max)
{
    qint64 totaal = 0;
    data.clear();
    // A null password means none was given; an encrypted entry then fails to open.
    zip_file_t* zf =
        zip_fopen_index_encrypted(archief, index, 0, wachtwoord.isEmpty() ? nullptr : wachtwoord.constData());
    if (!zf)
        return faalVan(archief);
    QByteArray blok(kLeesBlok, Qt::Uninitialized);
    for (;;) {
        const zip_int64_t n = zip_fread(zf, blok.data(), static_cast<zip_uint64_t>(blok.size()));
        if (n < 0) {
            // This error lives in the entry handle, so it is recorded before zip_fclose frees it.
            const zip_error_t* fout = zip_file_get_error(zf);
            faal(zip_error_code_zip(fout), systeemFoutVan(fout));
            zip_fclose(zf);
            data.clear();
            return false;
        }
        if (n == 0)
            break;
        totaal += n;
        // Counts the bytes that really come out, not the size the archive states. A negative max
        // sets no limit, and exactly max bytes still pass. The block that goes over it is neither
        // hashed nor added to data.
        if (max >= 0 && totaal > max) {
            zip_fclose(zf);
            data.clear();
            return faal(ZipFouten::kTeGroot);
        }
        // The hash also runs when alleenLezen leaves data empty. After a failed read it covers
        // only part of the entry, so the caller must not use it.
        if (hash)
            hash->Voeg(blok.constData(), static_cast<size_t>(n));
        if (!alleenLezen)
            data.append(blok.constData(), static_cast<qsizetype>(n));
    }
    // Closing can report an error of its own and returns it as a code, since the handle is gone by
    // then.
    const int code = zip_fclose(zf);
    if (code != 0) {
        data.clear();
        return faal(code);
    }
    return true;
}

bool TZipComponent::ExtractFileToStream(const QString& archief, const QString& naam,
                                        const QString& wachtwoord, QByteArray& data)
{
    WisFout();
    data.clear();
    const QByteArray a = natiefPad(archief);
    if (a.isEmpty())
        return faal(kOngeldigPad);
    zip_t* za = open(a, ZIP_RDONLY);
    if (!za)
        return false;
    const QByteArray n = naam.toUtf8();
    // The exact name goes first, so an archive holding both "A.txt" and "a.txt" gives the one
    // asked for.
    zip_int64_t index = zip_name_locate(za, n.constData(), 0);
    if (index < 0) // entry names compare without regard to case on Windows
        index = zip_name_locate(za, n.constData(), ZIP_FL_NOCASE);
    const bool ok = index >= 0 ? leesItem(za, static_cast<quint64>(index), wachtwoordBytes(wachtwoord), data)
                               : faal(ZIP_ER_NOENT);
    // Nothing was changed, so discarding is enough; the failure, if there was one, is already in
    // the members.
    zip_discard(za);
    return ok;
}

// Writes one entry beside its target and renames it into place, so a failure leaves an existing
// target untouched. The file keeps the entry's time and, for entries made on Unix, its mode.
bool TZipComponent::schrijfItem(zip_t* archief, quint64 index, const QByteArray& doel,
                                const QByteArray& wachtwoord, bool vervang, bool spoelen,
                                const QByteArray& verwacht, qint64 max)
{
    zip_stat_t st;
    if (zip_stat_index(archief, index, 0, &st) < 0)
        return faalVan(archief);
    // For entries without a Unix mode the umask decides what is left of 0666.
    mode_t modus = 0666;
    bool eigenModus = false;
    zip_uint8_t systeem = 0;
    zip_uint32_t extern_ = 0;
    // Unix keeps the file mode in the upper 16 bits: 0x81A40000 shifted down is 0100644 in octal,
    // a regular file, and the mask leaves 0644. Set-user, set-group and sticky bits are not taken
    // over.
    if (zip_file_get_external_attributes(archief, index, 0, &systeem, &extern_) == 0 &&
        systeem == ZIP_OPSYS_UNIX && S_ISREG(extern_ >> 16)) {
        modus = (extern_ >> 16) & 0777;
        eigenModus = true;
    }

    // Opened before the temporary file exists, so a failure here leaves nothing to remove.
    zip_file_t* zf =
        zip_fopen_index_encrypted(archief, index, 0, wachtwoord.isEmpty() ? nullptr : wachtwoord.constData());
    if (!zf)
        return faalVan(archief);

    const QByteArray basis = Platform::TijdelijkBegin(doel);
    QByteArray tijdelijk;
    int fd = -1;
    // O_EXCL refuses a name that is already taken, so no other file is overwritten. Only that case
    // draws a new number, at most 100 times; another error, such as a missing folder, ends the
    // loop at once.
    for (int poging = 0; poging < 100 && fd < 0; ++poging) {
        tijdelijk = basis + QByteArray::number(QRandomGenerator::global()->generate() & 0xFFFFFF, 36);
        fd = ::open(tijdelijk.constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, modus);
        if (fd < 0 && errno != EEXIST)
            break;
    }
    if (fd < 0) {
        // Saved first, because zip_fclose may change errno.
        const int fout = errno;
        zip_fclose(zf);
        return faal(ZIP_ER_WRITE, fout);
    }

    // From here on a failure only sets code and the flow runs on to the end, so that the entry,
    // the descriptor and the temporary file are all dealt with. Later steps run only while code is
    // 0, which keeps the first failure.
    int code = 0;
    int systeemFout = 0;
    qint64 nietGemeld = 0;
    qint64 totaal = 0;
    std::optional<TInhoudHash> hash;
    if (!verwacht.isEmpty())
        hash.emplace();
    QByteArray blok(kLeesBlok, Qt::Uninitialized);
    for (;;) {
        const zip_int64_t n = zip_fread(zf, blok.data(), static_cast<zip_uint64_t>(blok.size()));
        if (n < 0) {
            const zip_error_t* fout = zip_file_get_error(zf);
            code = zip_error_code_zip(fout);
            systeemFout = systeemFoutVan(fout);
            break;
        }
        if (n == 0)
            break;
        totaal += n;
        if (max >= 0 && totaal > max) {
            code = ZipFouten::kTeGroot;
            break;
        }
        if (hash)
            hash->Voeg(blok.constData(), static_cast<size_t>(n));
        zip_int64_t geschreven = 0;
        // write may take less than it is offered: of 262144 bytes it may take 100000, and the next
        // round offers the other 162144. A call broken off by a signal is repeated.
        while (geschreven < n) {
            const ssize_t w = ::write(fd, blok.constData() + geschreven, static_cast<size_t>(n - geschreven));
            if (w < 0) {
                if (errno == EINTR)
                    continue;
                code = ZIP_ER_WRITE;
                systeemFout = errno;
                break;
            }
            geschreven += w;
        }
        // The break above leaves only the write loop; this one leaves the read loop.
        if (code)
            break;
        nietGemeld += n;
        // Bytes are saved up to at least 1 MiB before a report, and a stop request is looked at
        // only then. An entry smaller than that is written in full.
        if (nietGemeld >= kVoortgangsBlok) {
            emit Voortgang(nietGemeld);
            if (m_onderweg)
                m_onderweg(nietGemeld);
            nietGemeld = 0;
            if (m_afbreken && m_afbreken()) {
                code = ZIP_ER_CANCELLED;
                break;
            }
        }
    }
    const int sluitCode = zip_fclose(zf);
    if (code == 0 && sluitCode != 0)
        code = sluitCode;
    // Compared before the rename, so a file with other content does not reach its target name.
    if (code == 0 && hash && hash->Klaar() != verwacht)
        code = ZipFouten::kAfwijkend;
    // The entry's own mode, not what the umask leaves of it: a rollback gives back what was there.
    if (code == 0 && eigenModus && ::fchmod(fd, modus) != 0) {
        code = ZIP_ER_WRITE;
        systeemFout = errno;
    }
    // Set after the last write, which would change the time again. UTIME_OMIT leaves the access
    // time alone.
    if (code == 0 && (st.valid & ZIP_STAT_MTIME)) {
        const struct timespec tijden[2] = {{0, UTIME_OMIT}, {st.mtime, 0}};
        if (::futimens(fd, tijden) != 0) {
            code = ZIP_ER_WRITE;
            systeemFout = errno;
        }
    }
    // Flushed before the rename, so that the target name does not point to data that is not yet on
    // disk.
    if (code == 0 && spoelen && ::fdatasync(fd) != 0) {
        code = ZIP_ER_WRITE;
        systeemFout = errno;
    }
    // close stands first in the condition so that it runs after a failure too. Its own error
    // counts when nothing failed before, since some file systems report a failed write only here.
    if (::close(fd) != 0 && code == 0) {
        code = ZIP_ER_WRITE;
        systeemFout = errno;
    }
    if (code == 0) {
        // A non-zero result is an errno. EEXIST gets its own code, which lets the caller tell an
        // occupied target from a failed rename.
        if (const int fout = Platform::PlaatsTijdelijk(tijdelijk, doel, vervang)) {
            code = fout == EEXIST ? kDoelBestaat : ZIP_ER_RENAME;
            systeemFout = fout;
        }
    }
    // Reports the rest below the 1 MiB step, after a failure as well, so the reports add up to the
    // blocks written in full.
    if (nietGemeld > 0) {
        emit Voortgang(nietGemeld);
        if (m_onderweg)
            m_onderweg(nietGemeld);
    }
    // Past this point the temporary file is removed. The system's reason was saved in systeemFout,
    // so unlink may change errno.
    if (code == 0)
        return true;
    ::unlink(tijdelijk.constData());
    return faal(code, systeemFout);
}

zip_t* TZipComponent::openEnkel(const QString& archief, zip_stat_t& st)
{
    const QByteArray a = natiefPad(archief);
    if (a.isEmpty()) {
        faal(kOngeldigPad);
        return nullptr;
    }
    return openEnkel(a, st);
}

// Returns a handle the caller must discard, or null with the failure already recorded.
zip_t* TZipComponent::openEnkel(const QByteArray& archief, zip_stat_t& st)
{
    zip_t* za = open(archief, ZIP_RDONLY);
    if (!za)
        return nullptr;
    const zip_int64_t aantal = zip_get_num_entries(za, 0);
    // Clears the valid flags, so that an archive without entries shows no sizes.
    zip_stat_init(&st);
    // The sizes of the first entry are noted before the archive is judged, so they are set for an
    // archive with several entries too. A size that is not known leaves the member as it was,
    // which is why Extract and controleer zero both first.
    if (aantal > 0 && zip_stat_index(za, 0, 0, &st) == 0) {
        if (st.valid & ZIP_STAT_COMP_SIZE)
            m_eersteGecomprimeerd = static_cast<qint64>(st.comp_size);
        if (st.valid & ZIP_STAT_SIZE)
            m_eersteGrootte = static_cast<qint64>(st.size);
    }
    int code = kGeen;
    // The count goes first, as the name matters only for a single entry. The raw name will do,
    // because only its last byte is looked at.
    if (aantal <= 0)
        code = kGeenItems;
    else if (aantal > 1)
        code = kMeerdereItems;
    else if (const char* n = zip_get_name(za, 0, ZIP_FL_ENC_RAW); !n || isMapItem(n))
        code = kGeenBestandItem;
    if (code == kGeen)
        return za;
    zip_discard(za);
    faal(code);
    return nullptr;
}

bool TZipComponent::Extract(const QString& archief, const QString& doelMap, const QString& wachtwoord,
                            bool vervang, const QByteArray& verwacht, qint64 max)
{
    WisFout();
    m_eersteGecomprimeerd = 0;
    m_eersteGrootte = 0;
    const QByteArray a = natiefPad(archief);
    const QByteArray d = natiefPad(doelMap);
    if (a.isEmpty() || d.isEmpty())
        return faal(kOngeldigPad);
    zip_stat_t st;
    zip_t* za = openEnkel(a, st);
    if (!za)
        return false;
    // The stored file carries the source's name; a name inside the archive never becomes a path.
    const QByteArray naam = QFile::encodeName(QFileInfo(QFile::decodeName(a)).fileName());
    // A target of "/" becomes empty here, giving "/x" and not "//x". vervang is passed twice: a
    // file that may replace another is also flushed to disk before the rename.
    const bool ok = schrijfItem(za, 0, (d == "/" ? QByteArray() : d) + '/' + naam,
                                wachtwoordBytes(wachtwoord), vervang, vervang, verwacht, max);
    zip_discard(za);
    return ok;
}

bool TZipComponent::ItemGegevens(const QString& archief, qint64& grootte, QDateTime& tijd)
{
    WisFout();
    zip_stat_t st;
    zip_t* za = openEnkel(archief, st);
    if (!za)
        return false;
    // Unknown values become -1 and an invalid time. When the archive is refused, both outputs keep
    // what the caller had in them.
    grootte = (st.valid & ZIP_STAT_SIZE) ? static_cast<qint64>(st.size) : -1;
    tijd = (st.valid & ZIP_STAT_MTIME) ? QDateTime::fromSecsSinceEpoch(static_cast<qint64>(st.mtime))
                                       : QDateTime();
    zip_discard(za);
    return true;
}

bool TZipComponent::Controleer(const QString& archief, const QString& naam, const QString& wachtwoord)
{
    // No hash and, through -1, no limit on the unpacked size.
    return controleer(archief, naam, wachtwoord, false, -1);
}

bool TZipComponent::ControleerInhoud(const QString& archief, const QString& naam, const QString& wachtwoord,
                                     qint64 max)
{
    return controleer(archief, naam, wachtwoord, true, max);
}

bool TZipComponent::controleer(const QString& archief, const QString& naam, const QString& wachtwoord,
                               bool hashen, qint64 max)
{
    WisFout();
    // Cleared at the start, so a failed check does not leave the hash of an earlier one.
    m_inhoudHash.clear();
    std::optional<TInhoudHash> hash;
    if (hashen)
        hash.emplace();
    m_eersteGecomprimeerd = 0;
    m_eersteGrootte = 0;
    zip_stat_t st;
    zip_t* za = openEnkel(archief, st);
    if (!za)
        return false;
    bool ok = false;
    // Names compare as Windows compares them: a store of the Windows program may differ in case.
    if (QString::fromUtf8(zip_get_name(za, 0, 0)).compare(naam, Qt::CaseInsensitive) != 0) {
        faal(kAndereNaam);
    } else if (!wachtwoord.isEmpty() && (st.valid & ZIP_STAT_ENCRYPTION_METHOD) &&
               st.encryption_method == ZIP_EM_NONE) {
        // libzip reads a plain entry whatever password is given, so without this test any password
        // would seem to fit.
        faal(kNietVersleuteld);
    } else {
        // Reading to the end is what makes libzip compare the CRC.
        QByteArray blok;
        ok = leesItem(za, 0, wachtwoordBytes(wachtwoord), blok, true, hash ? &*hash : nullptr, max);
    }
    zip_discard(za);
    // Taken only after a full read without errors, since a hash of part of the entry would say
    // nothing.
    if (ok && hash)
        m_inhoudHash = hash->Klaar();
    return ok;
}

bool TZipComponent::AddFolder(const QString& map, const QString& archief, const QStringList& overslaan)
{
    WisFout();
    const QByteArray m = natiefPad(map);
    const QByteArray a = natiefPad(archief);
    if (m.isEmpty() || a.isEmpty())
        return faal(kOngeldigPad);
    const QString wortel = QFile::decodeName(m);
    // Absolute, so that it can be compared with the files met in the walk however the caller wrote
    // the path.
    const QString archiefPad = QFileInfo(QFile::decodeName(a)).absoluteFilePath();
    QStringList weg;
    for (const QString& pad : overslaan)
        if (const QByteArray n = natiefPad(pad); !n.isEmpty())
            weg << QFileInfo(QFile::decodeName(n)).absoluteFilePath();

    // ZIP_TRUNCATE starts from an empty archive, but the old file stays on disk until the close
    // succeeds.
    zip_t* za = open(a, ZIP_CREATE | ZIP_TRUNCATE);
    if (!za)
        return false;

    // Passes progress on as a signal only, whereas Add gives its source m_onderweg.
    auto melder = [this](qint64 bytes) { emit Voortgang(bytes); };
    qint64 totaal = 0;
    qint64 items = 0;
    // A queue of folders relative to the root, the empty text being the root itself. New folders
    // join at the back, so the walk goes level by level: "", "a", "b", then "a/c".
    QStringList wachtrij{QString()};
    while (!wachtrij.isEmpty()) {
        const QString relatief = wachtrij.takeFirst();
        const QString pad = relatief.isEmpty() ? wortel : wortel + QLatin1Char('/') + relatief;
        QList<Platform::MapItem> lijst;
        if (!Platform::LeesMap(pad, lijst)) {
            zip_discard(za);
            return faal(ZIP_ER_READ, Platform::LaatsteFoutCode());
        }
        for (const Platform::MapItem& item : std::as_const(lijst)) {
            const QString naam = relatief.isEmpty() ? item.naam : relatief + QLatin1Char('/') + item.naam;
            const QString volledig = wortel + QLatin1Char('/') + naam;
            // One name marked invalid ends the whole call, and the archive at the target path is
            // left alone.
            if (item.ongeldigeNaam) {
                zip_discard(za);
                return faal(kOnveiligeNaam);
            }
            // A skipped folder is not queued either, so everything below it is left out as well.
            if (weg.contains(QFileInfo(volledig).absoluteFilePath()))
                continue;
            if (item.isMap()) {
                // Folder entries too, so that empty folders come back with a rollback.
                const zip_int64_t index = zip_dir_add(za, naam.toUtf8().constData(), ZIP_FL_ENC_UTF_8);
                // The mode goes into the upper 16 bits, where ExtractAll looks for it: 0755
                // becomes 040755 in octal with the folder bit, then moves up 16 places.
                if (index < 0 || zip_file_set_external_attributes(
                                     za, static_cast<zip_uint64_t>(index), 0, ZIP_OPSYS_UNIX,
                                     static_cast<zip_uint32_t>(S_IFDIR | (item.modus & 07777)) << 16) < 0) {
                    faalVan(za);
                    zip_discard(za);
                    return false;
                }
                wachtrij << naam;
                ++items;
                continue;
            }
            // The archive may lie inside the folder it is made from and must not take in its own
            // older copy.
            if (QFileInfo(volledig).absoluteFilePath() == archiefPad)
                continue;
            time_t mtime = 0;
            int systeemFout = 0;
            zip_source_t* src =
                ZipBestandBron::Maak(za, QFile::encodeName(volledig), melder, mtime, systeemFout);
            if (!src) {
                zip_discard(za);
                return faal(ZIP_ER_OPEN, systeemFout);
            }
            // Without the overwrite flag a name that is already there is an error.
            const zip_int64_t index = zip_file_add(za, naam.toUtf8().constData(), src, ZIP_FL_ENC_UTF_8);
            if (index < 0) {
                zip_source_free(src);
                faalVan(za);
                zip_discard(za);
                return false;
            }
            zetCompressie(za, index, item.naam, m_niveau, true);
            totaal += item.grootte;
            ++items;
        }
    }

    // Also true when the folder held only skipped items.
    if (items == 0) {
        // libzip writes no file for an archive without entries; an empty folder still gets one.
        zip_discard(za);
        QSaveFile leeg(QFile::decodeName(a));
        // The smallest zip is its end record alone: 22 bytes, a signature of 4 and 18 zeros that
        // say there are no entries. QSaveFile puts it in place only at commit.
        QByteArray eind(22, '\0');
        eind.replace(0, 4, QByteArray("PK\x05\x06", 4));
        if (!leeg.open(QIODevice::WriteOnly) || leeg.write(eind) != eind.size() || !leeg.commit())
            return faal(ZIP_ER_WRITE, EIO);
        emit TotaleGrootte(0);
        return true;
    }
    // Sent before the close, because the files are read there and their progress only starts then.
    emit TotaleGrootte(totaal);
    return opslaanGelukt(za);
}

bool TZipComponent::ExtractAll(const QString& archief, const QString& doelMap, const QStringList& vasteMappen)
{
    WisFout();
    const QByteArray a = natiefPad(archief);
    const QByteArray d = natiefPad(doelMap);
    if (a.isEmpty() || d.isEmpty())
        return faal(kOngeldigPad);
    zip_t* za = open(a, ZIP_RDONLY);
    if (!za)
        return false;

    // Every name is checked before anything is written: a refused archive changes nothing.
    struct Item
    {
        quint64 index;
        QString pad;
        bool map;
    };
    QList<Item> items;
    qint64 totaal = 0;
    // An error count of -1 is taken as no entries.
    const zip_int64_t aantal = qMax<zip_int64_t>(0, zip_get_num_entries(za, 0));
    const QString wortel = QFile::decodeName(d);
    for (zip_int64_t i = 0; i < aantal; ++i) {
        const char* naam = zip_get_name(za, static_cast<zip_uint64_t>(i), 0);
        QStringList delen;
        if (!naam || !veiligRelatief(QString::fromUtf8(naam), delen)) {
            zip_discard(za);
            return faal(kOnveiligeNaam);
        }
        // A name such as "./" has no parts and stands for the target folder, which is made further
        // on.
        if (delen.isEmpty())
            continue;
        const bool map = isMapItem(naam);
        // The folder's own entry may still be made; nothing inside it is written.
        if (std::any_of(delen.cbegin(), delen.cend() - (map ? 1 : 0),
                        [&](const QString& deel) { return vasteMappen.contains(deel); }))
            continue;
        items.append(
            {static_cast<quint64>(i), wortel + QLatin1Char('/') + delen.join(QLatin1Char('/')), map});
        zip_stat_t st;
        // Only files with a known size count towards the total.
        if (!map && zip_stat_index(za, static_cast<zip_uint64_t>(i), 0, &st) == 0 &&
            (st.valid & ZIP_STAT_SIZE))
            totaal += static_cast<qint64>(st.size);
    }
    emit TotaleGrootte(totaal);

    // One failed entry does not stop the others: a rollback puts back what it can, and the first
    // failure is what is reported.
    int eersteCode = 0;
    QString eersteMelding;
    // Copies the failure at once, since the next one overwrites the members.
    auto onthoud = [&]() {
        if (eersteCode == 0) {
            eersteCode = m_foutCode;
            eersteMelding = m_foutMelding;
        }
    };
    if (!QDir().mkpath(wortel)) {
        faal(ZIP_ER_WRITE, ENOENT);
        onthoud();
    }
    for (const Item& item : std::as_const(items)) {
        // An archive need not hold entries for its folders, so the parent of each file is made
        // here as well.
        const QString map = item.map ? item.pad : QFileInfo(item.pad).path();
        if (!QDir().mkpath(map)) {
            // mkpath gives no reason, so one is chosen: something already at this path that is no
            // folder, or else no permission.
            faal(ZIP_ER_WRITE, QFileInfo(map).exists() ? ENOTDIR : EACCES);
            onthoud();
            continue;
        }
        // No password is passed, so an encrypted entry counts as a failure.
        if (!item.map && !schrijfItem(za, item.index, QFile::encodeName(item.pad), QByteArray()))
            onthoud();
    }
    // Folder modes last: a folder without write permission would refuse its own entries.
    for (const Item& item : std::as_const(items)) {
        // Only folders with a Unix mode are changed; others keep what mkpath gave them. The wider
        // mask 07777 brings back the sticky and set-group bits that AddFolder stored.
        zip_uint8_t systeem = 0;
        zip_uint32_t extern_ = 0;
        if (item.map && zip_file_get_external_attributes(za, item.index, 0, &systeem, &extern_) == 0 &&
            systeem == ZIP_OPSYS_UNIX && S_ISDIR(extern_ >> 16) &&
            ::chmod(QFile::encodeName(item.pad).constData(), (extern_ >> 16) & 07777) != 0) {
            faal(ZIP_ER_WRITE, errno);
            onthoud();
        }
    }
    zip_discard(za);
    // Puts the first failure back over later ones; without a failure this is 0 and an empty text.
    m_foutCode = eersteCode;
    m_foutMelding = eersteMelding;
    return eersteCode == 0;
}
