/*
 * Classifies what stands at a path with a single lookup that does not follow a final link, and
 * builds removal and file lookup on that answer. The SoortVan forms and SoortIn share soortUit,
 * which turns the result of the system call into a Soort and keeps errno on failure. The removal
 * functions ask for the kind first, so that a link is treated as a link and not as its target.
 */
#include "StoreItems.h"

#include "platform/Stations.h"

#include <QDir>
#include <QFile>

#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>

namespace StoreItems {

namespace {

// Trailing slashes must go: lstat on "link/" would follow the link and report the folder behind
// it. The size test keeps the root "/" whole.
QString natief(const QString& pad)
{
    QString n = Platform::NaarNatief(pad);
    while (n.size() > 1 && n.endsWith(QLatin1Char('/')))
        n.chop(1);
    return n;
}

Soort soortUit(int uitslag, const struct stat& st)
{
    if (uitslag != 0) {
        // errno is stored at once, before another call can overwrite it.
        Platform::ZetLaatsteFout(errno);
        return Soort::Geen;
    }
    if (S_ISLNK(st.st_mode))
        return Soort::Link;
    // Whatever is neither link nor folder counts as Bestand, including pipes, sockets and devices.
    return S_ISDIR(st.st_mode) ? Soort::Map : Soort::Bestand;
}

// The one lookup every path form makes; st holds the entry when it is there.
Soort soortMetStat(const QString& pad, struct stat& st)
{
    const QByteArray n = QFile::encodeName(natief(pad));
    if (n.isEmpty())
        return Soort::Geen;
    return soortUit(::lstat(n.constData(), &st), st);
}

// For other kinds grootte and tijd keep the caller's values, so check the returned kind before
// using them.
Soort metGrootte(Soort soort, const struct stat& st, qint64& grootte, struct timespec& tijd)
{
    if (soort == Soort::Bestand) {
        grootte = static_cast<qint64>(st.st_size);
        tijd = st.st_mtim;
    }
    return soort;
}

} // namespace

Soort SoortVan(const QString& pad, qint64& grootte, struct timespec& tijd)
{
    struct stat st
    {
    };
    return metGrootte(soortMetStat(pad, st), st, grootte, tijd);
}

Soort SoortIn(int map, const QByteArray& naam, qint64& grootte, struct timespec& tijd)
{
    struct stat st
    {
    };
    if (naam.isEmpty())
        return Soort::Geen;
    // AT_SYMLINK_NOFOLLOW makes this lookup agree with the lstat of the path forms.
    return metGrootte(soortUit(::fstatat(map, naam.constData(), &st, AT_SYMLINK_NOFOLLOW), st), st, grootte,
                      tijd);
}

Soort SoortVan(const QString& pad)
{
    struct stat st
    {
    };
    return soortMetStat(pad, st);
}

bool VerwijderMap(const QString& pad, bool zelf)
{
    switch (SoortVan(pad)) {
    case Soort::Geen:
        return true;
    case Soort::Link:
        // With zelf false a link is refused: emptying it would mean entering its target.
        return zelf && Platform::VerwijderBestand(pad);
    case Soort::Bestand:
        return false;
    case Soort::Map:
        break;
    }
    Platform::WisAttributen(pad);
    Platform::LeegMap(pad, true);
    // The emptying answers for its last entry only; what is left decides.
    if (!QDir(natief(pad)).isEmpty(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot))
        return false;
    return !zelf || Platform::VerwijderMap(pad);
}

bool VerwijderBestand(const QString& pad)
{
    // A link skips the clearing of attributes; for other entries a failed clearing stops the
    // removal.
    if (SoortVan(pad) != Soort::Link && !Platform::WisAttributen(pad))
        return false;
    return Platform::VerwijderBestand(pad);
}

bool ZoekBestand(const QString& pad, const QString& naam, Platform::MapItem& item)
{
    const Soort soort = SoortVan(pad);
    Platform::MapItem gevonden;
    // Links pass the first test, so isMap also turns away one that LeesItem reports as a folder.
    // item is written only on success.
    if ((soort != Soort::Bestand && soort != Soort::Link) || !Platform::LeesItem(pad, gevonden) ||
        gevonden.isMap())
        return false;
    item = gevonden;
    item.naam = naam;
    return true;
}

} // namespace StoreItems
