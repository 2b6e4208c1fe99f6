#pragma once

#include <QByteArray>
#include <QHash>
#include <QList>

#include <memory>
#include <optional>

// The emulated archive attribute is kept beside the files, in a small database of the user in the
// program's folder, never on the files themselves: a backup must not change what it backs up.
// A file has the attribute unless the register holds a record for its path that still matches it.
namespace Platform {

// What the attribute records of a file when it is cleared. Inode and device stay 0 on file systems
// that make them up anew at every mount.
struct ArchiefRecord
{
    qint64 sec = 0;
    qint64 nsec = 0;
    qint64 grootte = 0;
    quint64 inode = 0;
    quint64 apparaat = 0;

    bool operator==(const ArchiefRecord&) const = default;
};

namespace ArchiefRegister {

struct Map
{
    QHash<QByteArray, ArchiefRecord> bestanden;
    QList<QByteArray> mappen; // names of subfolders the register holds records below
};

} // namespace ArchiefRegister

// The register as a run holds it: one database connection, opened when first used and used by
// any thread of the run under one lock. Records are written in batches that end at a size or an
// age as the register is used, and are durable at Bewaar or when it goes; nothing commits behind
// its users' backs. Paths are native bytes, a folder without a trailing slash.
class TArchiefRegister
{
public:
    // In the settings folder the environment names now, taken once.
    TArchiefRegister();
    // At pad; an empty pad is the settings folder as the environment names it each time the
    // register opens (after a Bewaar), for the file operations outside a run.
    explicit TArchiefRegister(const QByteArray& pad);
    ~TArchiefRegister();
    TArchiefRegister(const TArchiefRegister&) = delete;
    TArchiefRegister& operator=(const TArchiefRegister&) = delete;

    // Makes the current batch durable and closes the database, so another process (the next
    // scheduled run) finds it whole; the next use opens it again.
    void Bewaar();
    // Whether the register had to start afresh (missing or damaged) since the last call: every
    // file then has the attribute once. Opens the register when it is not yet open.
    bool Vernieuwd();

    ArchiefRegister::Map LeesMap(const QByteArray& map);
    std::optional<ArchiefRecord> Lees(const QByteArray& map, const QByteArray& naam);
    // Batched: durable within about a second of use or at Bewaar, or never after a crash, which
    // only makes the file count as changed.
    void Schrijf(const QByteArray& map, const QByteArray& naam, const ArchiefRecord& record);
    // Durable before it returns: a lost removal would hide a change. With vervang a record that
    // never matches takes the place, where an old extended attribute would otherwise still speak
    // for the file. False when that cannot be promised.
    bool Verwijder(const QByteArray& map, const QByteArray& naam,
                   const std::optional<ArchiefRecord>& vervang = std::nullopt);
    // Forgets files and whole subfolders that are gone.
    void Snoei(const QByteArray& map, const QList<QByteArray>& bestanden, const QList<QByteArray>& mappen);

    // While it lives, the file operations of this layer (the functions below), on any thread,
    // record in r; the register used before comes back when it goes. A run holds one for as long
    // as it and its pool work.
    class Gebruik
    {
    public:
        explicit Gebruik(TArchiefRegister& r);
        ~Gebruik();
        Gebruik(const Gebruik&) = delete;
        Gebruik& operator=(const Gebruik&) = delete;

    private:
        TArchiefRegister* m_vorige;
    };

private:
    class Register;
    std::unique_ptr<Register> m_register;
};

// The register in use (see TArchiefRegister::Gebruik), for callers that hold none: Bewaar and
// Vernieuwd of it.
void BewaarArchiefRegister();
bool ArchiefRegisterVernieuwd();
// Nanoseconds spent in the register by this process, for the benchmark.
qint64 ArchiefRegisterTijd();

// For the file operations of this layer: the register in use.
namespace ArchiefRegister {

Map LeesMap(const QByteArray& map);
std::optional<ArchiefRecord> Lees(const QByteArray& map, const QByteArray& naam);
// Batched: durable within a second or at BewaarArchiefRegister, or never after a crash, which
// only makes the file count as changed.
void Schrijf(const QByteArray& map, const QByteArray& naam, const ArchiefRecord& record);
// Durable before it returns: a lost removal would hide a change. With vervang a record that never
// matches takes the place, where an old extended attribute would otherwise still speak for the
// file. False when that cannot be promised.
bool Verwijder(const QByteArray& map, const QByteArray& naam,
               const std::optional<ArchiefRecord>& vervang = std::nullopt);
// Forgets files and whole subfolders that are gone.
void Snoei(const QByteArray& map, const QList<QByteArray>& bestanden, const QList<QByteArray>& mappen);

} // namespace ArchiefRegister

} // namespace Platform
