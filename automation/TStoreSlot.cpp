/*
 * Keeps two runs away from one store with an exclusive flock that lasts as long as the descriptor
 * in m_fd stays open. LokaalSlot and ServerSlot work out the path of the lock file, and Neem opens
 * and locks it. Where the file system offers no locks, neem tries once more with a file in the
 * user's data folder.
 */
#include "TStoreSlot.h"

#include "common/KVQVars.h"
#include "platform/Bestanden.h"
#include "platform/Stations.h"

#include <QCryptographicHash>
#include <QFile>

#include <cerrno>
#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

namespace {

const QString kExtensie = QStringLiteral(".KVQSlot");

// A file name for any key: readable where it can be, unique by its hash.
QString Bestandsnaam(const QString& sleutel)
{
    QString naam;
    for (const QChar c : sleutel.left(80)) {
        const bool gewoon = (c >= QLatin1Char('a') && c <= QLatin1Char('z')) ||
                            (c >= QLatin1Char('A') && c <= QLatin1Char('Z')) ||
                            (c >= QLatin1Char('0') && c <= QLatin1Char('9')) || c == QLatin1Char('-');
        naam += gewoon ? c : QLatin1Char('_');
    }
    // The hash covers the whole key, so keys that differ past 80 characters or only in replaced
    // characters still get their own file. "FTP nas klant" becomes FTP_nas_klant_, 16 hex digits
    // and the extension.
    const QByteArray hash = QCryptographicHash::hash(sleutel.toUtf8(), QCryptographicHash::Sha256).toHex();
    return naam + QLatin1Char('_') + QString::fromLatin1(hash.left(16)) + kExtensie;
}

QString SlotMap()
{
    // Opening a lock file creates the file but not its folder.
    const QString map = DataPad + QStringLiteral("\\Sloten");
    if (!Platform::MapBestaat(map))
        Platform::MaakMapPrive(map);
    return map;
}

} // namespace

TStoreSlot::~TStoreSlot()
{
    GeefVrij();
}

void TStoreSlot::GeefVrij()
{
    // Closing the descriptor is what releases the lock; the -1 afterwards makes a second call do
    // nothing.
    if (m_fd >= 0)
        ::close(m_fd);
    m_fd = -1;
}

QString TStoreSlot::LokaalSlot(const QString& naarPad)
{
    QString map = naarPad;
    // With or without a closing backslash, the same folder must lead to the same lock file.
    if (!map.endsWith(QLatin1Char('\\')))
        map += QLatin1Char('\\');
    return map + QStringLiteral("BackUpData") + kExtensie;
}

QString TStoreSlot::ServerSlot(const QString& server, const QString& klantMap)
{
    return SlotMap() + QLatin1Char('\\') +
           Bestandsnaam(QStringLiteral("FTP ") + server + QLatin1Char(' ') + klantMap);
}

TStoreSlot::Uitslag TStoreSlot::Neem(const QString& bestand)
{
    // Needed before taking the same file again: flock sees a second open as another holder, so the
    // object would find itself Bezet.
    GeefVrij();
    Foutmelding.clear();
    return neem(bestand, true);
}

TStoreSlot::Uitslag TStoreSlot::neem(const QString& bestand, bool metVervanger)
{
    const QByteArray natief = QFile::encodeName(Platform::NaarNatief(bestand));
    // Never through a link: the folder may be shared, the file is only ever ours to lock.
    const int fd = ::open(natief.constData(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0600);
    if (fd < 0) {
        Foutmelding = QStringLiteral("De back-up plaats kan niet worden vergrendeld: ") +
                      Platform::FoutTekst(errno) + QLatin1Char('.');
        return Uitslag::Fout;
    }
    int uitkomst = 0;
    do {
        uitkomst = ::flock(fd, LOCK_EX | LOCK_NB);
    } while (uitkomst != 0 && errno == EINTR);
    if (uitkomst == 0) {
        m_fd = fd;
        return Uitslag::Genomen;
    }
    // Kept at once, because close may overwrite errno.
    const int fout = errno;
    ::close(fd);
    // A held lock is an answer and not a failure, so Foutmelding stays empty.
    if (fout == EWOULDBLOCK)
        return Uitslag::Bezet;
    // The second call passes false, so a data folder without locks ends in Fout and not in endless
    // recursion.
    if (metVervanger && (fout == ENOLCK || fout == EOPNOTSUPP || fout == EINVAL || fout == ENOSYS))
        return neem(SlotMap() + QLatin1Char('\\') + Bestandsnaam(QString::fromUtf8(natief)), false);
    Foutmelding = QStringLiteral("De back-up plaats kan niet worden vergrendeld: ") +
                  Platform::FoutTekst(fout) + QLatin1Char('.');
    return Uitslag::Fout;
}
