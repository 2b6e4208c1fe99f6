// Copying files: in one step, or prepared on any thread and put in place on the caller's. The
// copy is written beside its target, under a temporary name or without one, and only then put in
// place, so a failure or a crash leaves the target as it was.
#include "Bestanden.h"

#include "ArchiefRegister.h"
#include "ArchiefVlag.h"
#include "InhoudHash.h"

#include <QByteArray>
#include <QRandomGenerator>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <fcntl.h>
#include <optional>
#include <sys/stat.h>
#include <unistd.h>

namespace Platform {

using namespace ArchiefVlag;

namespace {

bool mislukt(int code = errno)
{
    ZetLaatsteFout(code);
    return false;
}

} // namespace

bool KopieerBestand(const QString& bron, const QString& doel, bool nietOverschrijven)
{
    KopieOpties opties;
    opties.nietOverschrijven = nietOverschrijven;
    return KopieerBestand(bron, doel, opties);
}

int MaakNaamloos(const QByteArray& map)
{
    static const bool kanKoppelen = ::access("/proc/self/fd", X_OK) == 0;
    if (!kanKoppelen)
        return -1;
    return ::open(map.isEmpty() ? "." : map.constData(), O_TMPFILE | O_WRONLY | O_CLOEXEC, 0600);
}

namespace {

// The folder part of a native path, for MaakNaamloos.
QByteArray mapVan(const QByteArray& pad)
{
    const qsizetype schuine = pad.lastIndexOf('/');
    return schuine > 0 ? pad.left(schuine) : schuine == 0 ? QByteArray("/") : QByteArray(".");
}

} // namespace

// 200 bytes of the name leave room for the mark and a random part within the 255 bytes most file
// systems allow; a cut inside a UTF-8 character would give a name some of them refuse.
QByteArray TijdelijkBegin(const QByteArray& naar)
{
    const qsizetype schuine = naar.lastIndexOf('/');
    QByteArray naam = naar.mid(schuine + 1);
    if (naam.size() > 200) {
        qsizetype n = 200;
        while (n > 0 && (static_cast<unsigned char>(naam.at(n)) & 0xC0) == 0x80)
            --n;
        naam.truncate(n);
    }
    // '~' before the random part: an earlier version put '.' there, also in the names it set the
    // user's file aside under, which a restore puts back.
    return naar.left(schuine + 1) + kTijdelijkVoorvoegsel + naam + '~';
}

TijdelijkeSoort SoortTijdelijk(const QString& naam, QString* voor)
{
    const QLatin1String merk(kTijdelijkVoorvoegsel);
    if (!naam.startsWith(merk))
        return TijdelijkeSoort::Geen;
    // The random parts: six of mkostemp, or a 32-bit number in base 36.
    const auto willekeurig = [&naam](qsizetype van) {
        const qsizetype n = naam.size() - van;
        if (n < 1 || n > 13)
            return false;
        for (qsizetype i = van; i < naam.size(); ++i) {
            const QChar c = naam.at(i);
            if (c.unicode() > 0x7f || !c.isLetterOrNumber())
                return false;
        }
        return true;
    };
    const qsizetype tilde = naam.lastIndexOf(QLatin1Char('~'));
    if (tilde > merk.size() && willekeurig(tilde + 1)) {
        if (voor)
            *voor = naam.mid(merk.size(), tilde - merk.size());
        return TijdelijkeSoort::Tijdelijk;
    }
    const qsizetype punt = naam.lastIndexOf(QLatin1Char('.'));
    if (punt > merk.size() && willekeurig(punt + 1)) {
        if (voor)
            *voor = naam.mid(merk.size(), punt - merk.size());
        return TijdelijkeSoort::Ernaast;
    }
    return TijdelijkeSoort::Geen;
}

int PlaatsTijdelijk(const QByteArray& tijdelijk, const QByteArray& naar, bool vervang)
{
    if (vervang)
        return ::rename(tijdelijk.constData(), naar.constData()) == 0 ? 0 : errno;
    if (::renameat2(AT_FDCWD, tijdelijk.constData(), AT_FDCWD, naar.constData(), RENAME_NOREPLACE) == 0)
        return 0;
    if (errno != EINVAL && errno != ENOSYS && errno != EOPNOTSUPP)
        return errno;
    // A link fails where the name is taken, as the rename would have.
    if (::link(tijdelijk.constData(), naar.constData()) == 0) {
        ::unlink(tijdelijk.constData());
        return 0;
    }
    if (errno == EEXIST)
        return EEXIST;
    // No links either (FAT): what stands there is looked at just before the rename.
    struct stat st
    {
    };
    if (::lstat(naar.constData(), &st) == 0)
        return EEXIST;
    if (errno != ENOENT)
        return errno;
    return ::rename(tijdelijk.constData(), naar.constData()) == 0 ? 0 : errno;
}

KopieVoorbereiding BereidKopieVoor(const QByteArray& van, const QByteArray& naar, const KopieOpties& opties)
{
    KopieVoorbereiding k;
    k.van = van;
    k.naar = naar;
    const auto faal = [&k](int fout) {
        k.fout = fout;
        k.tijdelijk.clear();
        return k;
    };
    if (van.isEmpty() || naar.isEmpty())
        return faal(ENOENT);
    // Not blocking on a FIFO, which is never read.
    const int in = opties.bronNietVolgen
                       ? ::open(van.constData(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK)
                       : OpenLezen(van);
    if (in < 0)
        return faal(errno);
    struct stat st
    {
    };
    const bool bekeken = ::fstat(in, &st) == 0;
    if (!bekeken || !S_ISREG(st.st_mode)) {
        // A stat that failed says why itself; its zeroed buffer is no folder.
        const int fout = !bekeken ? errno : S_ISDIR(st.st_mode) ? EISDIR : EINVAL;
        ::close(in);
        return faal(fout);
    }
    int uit = opties.doelNieuw ? MaakNaamloos(mapVan(naar)) : -1;
    if (uit < 0) {
        k.tijdelijk = TijdelijkBegin(naar) + "XXXXXX";
        uit = ::mkostemp(k.tijdelijk.data(), O_CLOEXEC);
        if (uit < 0) {
            const int fout = errno;
            ::close(in);
            return faal(fout);
        }
    }
    int fout = 0;
    off_t rest = st.st_size;
    std::optional<TInhoudHash> hash;
    if (opties.hash || !opties.verwacht.isEmpty())
        hash.emplace();
    // The hash is taken on the way through this process: hashing the kernel's copy through a
    // mapping measured slower (its pages are fresh and dirty).
    bool gewoon = hash.has_value();
    // Watched copies go in blocks, so that progress shows and a stop is heard within a large file.
    const bool gevolgd = opties.onderweg || opties.afbreken;
    constexpr off_t kGevolgdBlok = 8 << 20;
    const auto verder = [&opties](qint64 n) {
        if (opties.onderweg)
            opties.onderweg(n);
        return !(opties.afbreken && opties.afbreken());
    };
    while (rest > 0 && !gewoon) {
        const ssize_t n = ::copy_file_range(
            in, nullptr, uit, nullptr, static_cast<size_t>(gevolgd ? std::min(rest, kGevolgdBlok) : rest), 0);
        if (n > 0) {
            rest -= n;
            if (gevolgd && !verder(n)) {
                fout = ECANCELED;
                break;
            }
        } else if (n == 0) {
            break;
        } else if (errno == EXDEV || errno == ENOSYS || errno == EINVAL || errno == EOPNOTSUPP) {
            gewoon = true;
        } else if (errno != EINTR) {
            fout = errno;
            break;
        }
    }
    if (gewoon && fout == 0) {
        // Plain reads from wherever the kernel copy stopped, or all along for the hash. A small
        // file gets a small buffer: most files of a backup are small.
        const size_t kBlok = static_cast<size_t>(std::min<off_t>(1 << 20, st.st_size + 4096));
        QByteArray buffer(static_cast<qsizetype>(kBlok), Qt::Uninitialized);
        // As the kernel's copy: the size the file had when it was opened, no read past it.
        while (rest > 0) {
            const ssize_t n =
                ::read(in, buffer.data(), static_cast<size_t>(std::min<off_t>(rest, off_t(kBlok))));
            if (n == 0)
                break;
            if (n < 0) {
                if (errno == EINTR)
                    continue;
                fout = errno;
                break;
            }
            rest -= n;
            if (hash)
                hash->Voeg(buffer.constData(), static_cast<size_t>(n));
            ssize_t geschreven = 0;
            while (geschreven < n) {
                const ssize_t w =
                    ::write(uit, buffer.constData() + geschreven, static_cast<size_t>(n - geschreven));
                if (w < 0) {
                    if (errno == EINTR)
                        continue;
                    fout = errno;
                    break;
                }
                geschreven += w;
            }
            if (fout)
                break;
            if (gevolgd && !verder(n)) {
                fout = ECANCELED;
                break;
            }
        }
    }
    if (hash && fout == 0) {
        const QByteArray h = hash->Klaar();
        if (opties.hash)
            *opties.hash = h;
        if (!opties.verwacht.isEmpty() && h != opties.verwacht)
            fout = EBADMSG;
    }
    // Clearing read-only adds owner write, as the attribute does elsewhere.
    mode_t modus = st.st_mode & 07777;
    if (opties.setIdAlleenEigen) {
        const mode_t weg = ((modus & S_ISUID) && st.st_uid != ::geteuid() ? S_ISUID : 0) |
                           ((modus & S_ISGID) && st.st_gid != ::getegid() ? S_ISGID : 0);
        modus &= ~weg;
        if (weg && opties.setIdWeg)
            *opties.setIdWeg = true;
    }
    if (opties.doelAttributen)
        modus =
            (*opties.doelAttributen & faReadOnly) ? modus & ~(S_IWUSR | S_IWGRP | S_IWOTH) : modus | S_IWUSR;
    if (fout == 0 && ::fchmod(uit, modus) != 0)
        fout = errno;
    const struct timespec tijden[2] = {st.st_atim, st.st_mtim};
    if (fout == 0 && ::futimens(uit, tijden) != 0)
        fout = errno;
    struct stat kopie
    {
    };
    if (fout == 0 && ::fstat(uit, &kopie) != 0)
        fout = errno;
    if (fout == 0 && opties.vervang && ::fdatasync(uit) != 0)
        fout = errno;
    const Identiteit doelIdentiteit = identiteitVanFd(uit, kopie.st_dev);
    if (k.tijdelijk.isEmpty() && fout == 0)
        k.naamloos = uit;
    else if (::close(uit) != 0 && fout == 0)
        fout = errno;
    k.bron = recordVan(st, identiteitVanFd(in, st.st_dev));
    k.kopie = recordVan(kopie, doelIdentiteit);
    ::close(in);
    if (fout != 0) {
        if (!k.tijdelijk.isEmpty())
            ::unlink(k.tijdelijk.constData());
        return faal(fout);
    }
    return k;
}

int Koppel(int& naamloos, const QByteArray& naar, bool nietOverschrijven, QByteArray& tijdelijk)
{
    char proc[48];
    std::snprintf(proc, sizeof proc, "/proc/self/fd/%d", naamloos);
    int fout = 0;
    bool geplaatst = false;
    if (::linkat(AT_FDCWD, proc, AT_FDCWD, naar.constData(), AT_SYMLINK_FOLLOW) == 0) {
        geplaatst = true;
    } else if (errno != EEXIST || nietOverschrijven) {
        fout = errno;
    } else {
        const QByteArray begin = TijdelijkBegin(naar);
        for (;;) {
            const QByteArray naam = begin + QByteArray::number(QRandomGenerator::global()->generate(), 36);
            if (::linkat(AT_FDCWD, proc, AT_FDCWD, naam.constData(), AT_SYMLINK_FOLLOW) == 0) {
                tijdelijk = naam;
                break;
            }
            if (errno != EEXIST) {
                fout = errno;
                break;
            }
        }
    }
    if (::close(naamloos) != 0 && fout == 0) {
        fout = errno;
        ::unlink(geplaatst ? naar.constData() : tijdelijk.constData());
        tijdelijk.clear();
    }
    naamloos = -1;
    return fout;
}

bool LegKopieVast(KopieVoorbereiding& k, const KopieOpties& opties)
{
    if (k.fout != 0)
        return mislukt(k.fout);
    const bool nietOverschrijven = opties.nietOverschrijven;
    const bool naamloos = k.naamloos >= 0;
    int fout = naamloos ? Koppel(k.naamloos, k.naar, nietOverschrijven, k.tijdelijk) : 0;
    const bool geplaatst = naamloos && fout == 0 && k.tijdelijk.isEmpty();
    struct stat doelStat
    {
    };
    if (fout == 0 && !geplaatst && !k.doelGezien && ::stat(k.naar.constData(), &doelStat) == 0) {
        // Windows refuses to overwrite a read-only file; callers clear the attribute first.
        if (nietOverschrijven)
            fout = EEXIST;
        else if (S_ISDIR(doelStat.st_mode))
            fout = EISDIR;
        else if (!(doelStat.st_mode & S_IWUSR))
            fout = EACCES;
    }
    if (fout == 0) {
        fout = geplaatst ? 0 : PlaatsTijdelijk(k.tijdelijk, k.naar, !nietOverschrijven);
        if (fout == 0) {
            k.tijdelijk.clear();
            // The records only once the copy is in place: a crash before leaves both files with
            // the attribute, so the next run by the attribute stores the file again.
            const auto [doelMap, doelNaam] = splits(k.naar);
            if (opties.doelAttributen && !(*opties.doelAttributen & faArchive))
                ArchiefRegister::Schrijf(doelMap, doelNaam, k.kopie);
            else if (ArchiefRegister::Lees(doelMap, doelNaam))
                ArchiefRegister::Verwijder(doelMap, doelNaam);
            if (opties.wisBronArchief) {
                const auto [bronMap, bronNaam] = splits(k.van);
                ArchiefRegister::Schrijf(bronMap, bronNaam, k.bron);
            }
            return true;
        }
    }
    VerwerpKopie(k);
    return mislukt(fout);
}

void VerwerpKopie(KopieVoorbereiding& k)
{
    if (k.naamloos >= 0)
        ::close(k.naamloos);
    k.naamloos = -1;
    if (!k.tijdelijk.isEmpty())
        ::unlink(k.tijdelijk.constData());
    k.tijdelijk.clear();
}

bool KopieerBestand(const QString& bron, const QString& doel, const KopieOpties& opties)
{
    const QByteArray naar = NatiefPad(doel);
    // Refused before any work where the target cannot be replaced.
    struct stat doelStat
    {
    };
    if (!naar.isEmpty() && !opties.vervang && ::stat(naar.constData(), &doelStat) == 0) {
        if (opties.nietOverschrijven)
            return mislukt(EEXIST);
        if (S_ISDIR(doelStat.st_mode))
            return mislukt(EISDIR);
        if (!(doelStat.st_mode & S_IWUSR))
            return mislukt(EACCES);
    }
    KopieVoorbereiding k = BereidKopieVoor(NatiefPad(bron), naar, opties);
    k.doelGezien = true;
    return LegKopieVast(k, opties);
}

} // namespace Platform
