#pragma once

#include "ArchiefRegister.h"

#include <QByteArray>

#include <optional>
#include <sys/stat.h>
#include <utility>

// Inside the platform library: whether a file carries the emulated archive attribute, decided from
// its stat and its record in the register. The file operations (Bestanden.cpp) call these with the
// stat they already hold.
namespace Platform::ArchiefVlag {

// Which parts of a file's identity survive a remount: FAT makes inode numbers up as it goes, and
// network and FUSE mounts get a new device number each time. What does not survive is not
// recorded, or every file would count as changed after each remount.
struct Identiteit
{
    bool inode = true;
    bool apparaat = true;
};

// Of the file at pad or open as fd on device apparaat (its st_dev); the system is asked at most
// once a second per device and thread.
Identiteit identiteitVanPad(const char* pad, dev_t apparaat);
Identiteit identiteitVanFd(int fd, dev_t apparaat);
ArchiefRecord recordVan(const struct stat& st, Identiteit id);
// A native path as the register keys it: its folder and its name.
std::pair<QByteArray, QByteArray> splits(const QByteArray& pad);
// A file carries the archive attribute unless its record still matches it. The folder's records
// come with its listing (records); without them the register is asked for this one file.
bool heeftArchief(const QByteArray& map, const QByteArray& naam, const char* pad, const struct stat& st,
                  Identiteit id, const ArchiefRegister::Map* records);
// Sets (archief) or clears the attribute of the file at pad with stat st; false when the register
// could not be written.
bool ZetArchief(const QByteArray& pad, const struct stat& st, bool archief);

} // namespace Platform::ArchiefVlag
