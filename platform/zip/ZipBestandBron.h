#pragma once

#include <QByteArray>

#include <ctime>
#include <functional>
#include <sys/types.h>

typedef struct zip zip_t;
typedef struct zip_source zip_source_t;
class TInhoudHash;

// A libzip source over one file whose stat reports the file's own modification time. libzip takes
// the entry's time and the check byte of the traditional encryption header from that same stat;
// setting the time afterwards (zip_file_set_mtime) would make the two differ and every reader
// would reject the password. It also reports the Unix mode, so executables keep their mode, and
// hands the bytes it reads to a progress callback.
class ZipBestandBron
{
public:
    using Voortgang = std::function<void(qint64)>;

    // Stats the file and gives its modification time; nullptr with the errno value in
    // systeemFout when it is missing or not a regular file. The caller frees the source unless
    // libzip took it (zip_file_add succeeded).
    // afbreken, when given, is asked after every read: true fails the read (ZIP_ER_CANCELLED), so
    // the archive being written is discarded.
    // hash, when given, gets the content of the last pass from the start: what went into deflate.
    static zip_source_t* Maak(zip_t* archief, const QByteArray& natief, Voortgang voortgang, time_t& mtime,
                              int& systeemFout, std::function<bool()> afbreken = {},
                              TInhoudHash* hash = nullptr);
};
