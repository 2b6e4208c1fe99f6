/*
 * Heals what an interrupted restore left in its target folders. A running restore holds a TSpoor,
 * whose file names the folders it writes into and whose flock shows that it is still alive. At a
 * later start HeelOnderbroken takes each trace file it can open and lock, hands the folders in it
 * to HeelMap and removes the file. HeelMap works on one folder and needs no trace. Levels are
 * merged by taking the highest, and report lines are appended.
 */
#include "TerugzetSporen.h"

#include "TRestoreWerk.h"
#include "platform/Bestanden.h"
#include "platform/IniBestand.h"
#include "platform/Omgeving.h"

#include <QDir>
#include <QFile>
#include <QMap>
#include <QRandomGenerator>

#include <cerrno>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace TerugzetSporen {

namespace {

const QString kSpoorBegin = QStringLiteral("Terugzetten-");
const QString kSpoorEind = QStringLiteral(".spoor");

QString spoorMap()
{
    return Platform::BedrijfsMapNatief();
}

// Modification time in nanoseconds, so 2 s and 5 ns gives 2000000005. The path itself is examined,
// not a link's target; -1 means missing or not a regular file, and HeelMap then passes it over.
qint64 wijzigTijd(const QByteArray& pad)
{
    struct stat st
    {
    };
    if (::lstat(pad.constData(), &st) != 0 || !S_ISREG(st.st_mode))
        return -1;
    return static_cast<qint64>(st.st_mtim.tv_sec) * 1000000000LL + st.st_mtim.tv_nsec;
}

} // namespace

Heling HeelMap(const QString& dst)
{
    Heling heling;
    QStringList namen;
    // An unreadable folder and one without temporary names end alike: level 0, no lines.
    if (!Platform::LeesNamen(dst, QString::fromLatin1(Platform::kTijdelijkVoorvoegsel), namen) ||
        namen.isEmpty())
        return heling;
    // Per missing name, what an earlier version set aside (or began to write) for it.
    QMap<QString, QStringList> opzij;
    for (const QString& tijdelijk : std::as_const(namen)) {
        QString naam;
        switch (Platform::SoortTijdelijk(tijdelijk, &naam)) {
        case Platform::TijdelijkeSoort::Geen:
            break;
        case Platform::TijdelijkeSoort::Tijdelijk:
            Platform::VerwijderBestand(dst + tijdelijk);
            break;
        case Platform::TijdelijkeSoort::Ernaast:
            // Anything under the real name, a link or folder included, makes the file set aside
            // surplus. When the name is free, only a regular file becomes a candidate.
            if (TRestoreWerk::SoortVan(dst + naam) != TRestoreWerk::Soort::Geen)
                Platform::VerwijderBestand(dst + tijdelijk);
            else if (TRestoreWerk::SoortVan(dst + tijdelijk) == TRestoreWerk::Soort::Bestand)
                opzij[naam] << tijdelijk;
            break;
        }
    }
    for (auto it = opzij.cbegin(); it != opzij.cend(); ++it) {
        // The user's file kept its time when it was set aside; a copy begun later carries the time
        // it was cut off at.
        QString oudste;
        qint64 oudsteTijd = 0;
        for (const QString& tijdelijk : it.value()) {
            const qint64 tijd = wijzigTijd(Platform::NatiefPad(dst + tijdelijk));
            // The lowest time wins whatever the order: with 900 and then 500, the second is
            // chosen. At equal times the first one stays.
            if (tijd >= 0 && (oudste.isEmpty() || tijd < oudsteTijd)) {
                oudste = tijdelijk;
                oudsteTijd = tijd;
            }
        }
        if (oudste.isEmpty())
            continue;
        const QString regel = QStringLiteral("- Het bestand ") + dst + it.key();
        const int fout = Platform::PlaatsTijdelijk(Platform::NatiefPad(dst + oudste),
                                                   Platform::NatiefPad(dst + it.key()), false);
        // The continue below skips the removal of the other candidates, so after a failed rename
        // they all stay on the disk.
        if (fout != 0) {
            heling.niveau = qMax(heling.niveau, 5);
            heling.regels
                << regel
                << QStringLiteral("  stond nog opzij van een eerder onderbroken terugzetten, als ") + oudste +
                       QStringLiteral(", en kon niet onder zijn naam worden teruggezet, foutcode: ") +
                       QString::number(fout) + QLatin1Char(' ') + Platform::FoutTekst(fout) +
                       QLatin1Char('.');
            continue;
        }
        heling.niveau = qMax(heling.niveau, 3);
        heling.regels << regel
                      << QStringLiteral(
                             "  stond nog opzij van een eerder onderbroken terugzetten en is onder "
                             "zijn naam teruggezet.");
        // Only now that the name is filled again may the younger candidates go.
        for (const QString& tijdelijk : it.value()) {
            if (tijdelijk != oudste)
                Platform::VerwijderBestand(dst + tijdelijk);
        }
    }
    return heling;
}

Heling HeelOnderbroken()
{
    Heling heling;
    const QString map = spoorMap();
    const QStringList sporen =
        QDir(map).entryList({kSpoorBegin + QLatin1Char('*') + kSpoorEind}, QDir::Files | QDir::Hidden);
    for (const QString& naam : sporen) {
        const QByteArray pad = QFile::encodeName(map + QLatin1Char('/') + naam);
        // A link in place of a trace fails to open here and is skipped.
        const int fd = ::open(pad.constData(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW);
        if (fd < 0)
            continue;
        // Held by a restore that still runs.
        if (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
            ::close(fd);
            continue;
        }
        QFile bestand;
        QByteArray inhoud;
        // The descriptor carries the lock, so QFile must not close it: the trace stays locked
        // until its folders are healed and its name is removed.
        if (bestand.open(fd, QIODevice::ReadOnly, QFileDevice::DontCloseHandle))
            inhoud = bestand.readAll();
        bestand.close();
        // Noteer ends each name with a zero byte, so two folders give three pieces, the last one
        // empty.
        for (const QByteArray& dst : inhoud.split('\0')) {
            if (dst.isEmpty())
                continue;
            const Heling h = HeelMap(QString::fromUtf8(dst));
            heling.niveau = qMax(heling.niveau, h.niveau);
            heling.regels << h.regels;
        }
        ::unlink(pad.constData());
        ::close(fd);
    }
    return heling;
}

// O_EXCL accepts only a file that did not exist yet, hence the new random name at each of at most
// eight attempts. If none succeeds m_fd stays -1, and Noteer and the destructor do nothing.
TSpoor::TSpoor()
{
    const QString map = spoorMap();
    Platform::MaakMappenPrive(map);
    for (int poging = 0; poging < 8 && m_fd < 0; ++poging) {
        m_pad = QFile::encodeName(map + QLatin1Char('/') + kSpoorBegin +
                                  QString::number(QRandomGenerator::global()->generate64(), 36) + kSpoorEind);
        m_fd = ::open(m_pad.constData(), O_WRONLY | O_CREAT | O_EXCL | O_APPEND | O_CLOEXEC, 0600);
    }
    // Between open and flock another process can find the new file and lock it in HeelOnderbroken.
    // This object then gives up its trace.
    if (m_fd >= 0 && ::flock(m_fd, LOCK_EX | LOCK_NB) != 0) {
        ::close(m_fd);
        ::unlink(m_pad.constData());
        m_fd = -1;
    }
}

// The name goes before the close releases the lock, so no other process can find this trace
// unlocked.
TSpoor::~TSpoor()
{
    if (m_fd < 0)
        return;
    ::unlink(m_pad.constData());
    ::close(m_fd);
}

// m_laatste answers the common case of successive files in one folder; the set catches a return to
// an earlier one. The calls A, A, B, A write A and B once each.
void TSpoor::Noteer(const QString& dst)
{
    if (m_fd < 0 || dst == m_laatste)
        return;
    m_laatste = dst;
    if (m_genoteerd.contains(dst))
        return;
    m_genoteerd.insert(dst);
    const QByteArray regel = dst.toUtf8() + '\0';
    // One write, appended: a trace cut off by a crash loses at most its last folder's name.
    [[maybe_unused]] const ssize_t n = ::write(m_fd, regel.constData(), static_cast<size_t>(regel.size()));
}

} // namespace TerugzetSporen
