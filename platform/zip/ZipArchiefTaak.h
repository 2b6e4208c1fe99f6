#pragma once

#include "platform/ArchiefRegister.h"

#include <QByteArray>
#include <QString>

#include <functional>
#include <optional>
#include <sys/stat.h>

// One stored file's archive made whole in memory and written under a new temporary name, on any
// thread: what a backup run prepares ahead while it walks on. The data is deflated with libdeflate
// (less CPU than zlib at the same level, equal or smaller output) and only wrapped by libzip, which
// adds the encryption. The archive is the one TZipComponent::Add writes: one entry under the
// source's bare name, with its time and Unix mode; the archive file carries the entry's time and
// the source's permission bits without the execute bits.
namespace ZipArchiefTaak {

// Files up to this size are made in memory; larger ones are streamed through a ZIP component of
// the task's own (zlib), reporting their progress and asking whether to give up as they go.
constexpr qint64 kMaxGrootte = 4 * 1024 * 1024;

struct Opdracht
{
    QByteArray bron;        // native path of the source file
    QByteArray map;         // native folder of the archive, ending in '/'
    QByteArray voorvoegsel; // how the temporary name starts
    QString naam;           // the entry's name
    int niveau = 9;         // 0 (stored) to 9
    QByteArray wachtwoord;  // UTF-8; empty: not encrypted
    bool aes = false;       // WinZip AES-256 instead of the traditional cipher
    quint32 modus = 0600;   // the source's permission bits
    bool spoelen = false;   // the archive's data reaches the disk before it counts as written
    // Nothing is stored under the entry's name: a small file's archive is written without a name,
    // for the walk to link in place (Platform::Koppel).
    bool nieuw = false;
    // Take the SHA-256 of the content as it is read for deflate (Uitkomst::hash).
    bool hashen = false;
    // For a streamed file, called on the task's thread.
    std::function<void(qint64)> onderweg;
    std::function<bool()> afbreken;
};

struct Uitkomst
{
    bool gelukt = false;
    QByteArray tijdelijk; // the name the archive was written under, in map
    int naamloos = -1;    // or the archive without a name (Opdracht::nieuw), open
    qint64 grootte = 0;   // of the archive
    int foutCode = 0;     // as TZipComponent's
    QString foutMelding;
    // The source as it was before it was read: what clears its archive attribute.
    std::optional<Platform::ArchiefRecord> bronToestand;
    // The archive as written, when it was looked at before it was closed (a rename keeps this).
    std::optional<struct stat> archief;
    QByteArray hash; // Opdracht::hashen, when the archive was made
};

Uitkomst Maak(const Opdracht& opdracht);

} // namespace ZipArchiefTaak
