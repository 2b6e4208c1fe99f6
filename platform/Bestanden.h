#pragma once

#include "ArchiefRegister.h"

#include <QDateTime>
#include <QList>
#include <QString>
#include <QStringList>

#include <ctime>
#include <functional>
#include <optional>

struct stat;

// Files, folders and their Windows attributes on Linux. Every path may be given in the internal
// (Windows) form or natively. Operations answer with a Boolean; the reason of the last failure
// of the calling thread is kept for messages.
namespace Platform {

enum Attribuut : quint32
{
    faReadOnly = 0x01,
    faHidden = 0x02,
    faSysFile = 0x04,
    faVolumeID = 0x08,
    faDirectory = 0x10,
    faArchive = 0x20,
};
constexpr quint32 kGeenAttributen = 0xFFFFFFFFu; // as GetFileAttributes answers for a missing path

struct MapItem
{
    QString naam;
    qint64 grootte = 0;
    quint32 attributen = 0;
    quint32 dosTijd = 0;
    struct timespec tijd = {}; // the modification time as the file system keeps it
    quint32 modus = 0;         // the Unix permission bits
    // The name holds a backslash, which the internal form cannot carry: report, never store.
    bool ongeldigeNaam = false;
    // The name's bytes are no valid UTF-8, so no internal path reaches the entry (ongeldigeNaam
    // is set too).
    bool vreemdeCodering = false;

    bool isMap() const { return attributen & faDirectory; }
};

// All entries of a folder, hidden ones included, without "." and "..". Links to folders,
// special files (sockets, FIFOs, devices), pseudo file systems and the roots of other stations
// are left out. False when the folder cannot be read, or an entry of it cannot be looked up for
// another reason than having gone meanwhile: a partial listing must never pass for the whole.
// Without attributes a walk that only counts gets names, sizes and faDirectory, and no times.
bool LeesMap(const QString& map, QList<MapItem>& items, bool metAttributen = true);
// Part deel of delen of that listing without attributes, the names shared out by a hash of their
// bytes: the parts of a large folder can be looked up on several threads, each entry in one part.
bool LeesMapDeel(const QString& map, QList<MapItem>& items, int deel, int delen);
// The size the file system gives the folder itself, which grows with its number of entries; -1
// when it cannot be looked up.
qint64 MapOmvang(const QString& map);
// The names in a folder that start with voorvoegsel, without looking the entries up.
bool LeesNamen(const QString& map, const QString& voorvoegsel, QStringList& namen);
// The entry at one path as LeesMap gives it, a link followed; false when nothing is there or it
// cannot be looked up (LaatsteFoutCode says which).
bool LeesItem(const QString& pad, MapItem& item);
// Whether the file system says nothing stands at the path; a lookup that fails for another reason
// (no access) is no answer.
bool BestaatNiet(const QString& pad);

bool BestandBestaat(const QString& pad);
bool MapBestaat(const QString& pad);
// Creates one level; true when the folder exists afterwards.
bool MaakMap(const QString& pad);
// Creates one level, owner-only, for the folders the program keeps for itself.
bool MaakMapPrive(const QString& pad);
// Sets the permission bits (07777) of a file or folder.
bool ZetModus(const QString& pad, quint32 modus);
// The permission bits (07777) of what stands at pad, links followed; kGeenModus when nothing does.
constexpr quint32 kGeenModus = 0xFFFFFFFFu;
quint32 LeesModus(const QString& pad);
// Gives what stands at pad (a folder, not followed when a link) the permission bits modus and the
// modification time tijd where they differ, with one look first; gewijzigd tells whether anything
// was set. False when it could not be looked at or set.
bool ZetModusEnTijd(const QString& pad, quint32 modus, const struct timespec& tijd,
                    bool* gewijzigd = nullptr);
// Creates the folder with every missing parent.
bool MaakMappen(const QString& pad);
// Removes an empty folder.
bool VerwijderMap(const QString& pad);
bool VerwijderBestand(const QString& pad);
bool HernoemBestand(const QString& van, const QString& naar);
// The start of the temporary name beside a file while it is written; a run that was stopped
// leaves such names behind.
inline constexpr char kTijdelijkVoorvoegsel[] = ".kvq~";

// Copies a file beside its target and renames it into place, so a failure leaves an existing
// target untouched. The copy keeps the source's modification time and permission bits.
bool KopieerBestand(const QString& bron, const QString& doel, bool nietOverschrijven);

struct KopieOpties
{
    bool nietOverschrijven = false;
    // Read-only of the copy, set before it is renamed into place, and its archive attribute;
    // without them the copy keeps the source's mode and carries the archive attribute.
    std::optional<quint32> doelAttributen;
    // Clear the source's archive attribute once the copy is in place, with its state from before
    // it was read.
    bool wisBronArchief = false;
    // Told the bytes copied as they go (in blocks); asked between blocks whether to give up, which
    // fails the copy with ECANCELED and leaves the target as it was.
    std::function<void(qint64)> onderweg;
    std::function<bool()> afbreken;
    // The target was looked up and nothing stood there: the copy is made without a name and linked
    // in place, one change of the folder instead of two, and nothing is left behind by a crash.
    bool doelNieuw = false;
    // Replaces whatever file or link stands at the target, read-only or not, without looking at it
    // first (a link is replaced, never followed). The copy's data reach the disk before the rename:
    // a crash leaves the old file or the whole new one under the name.
    bool vervang = false;
    // The source is taken as it is: a link is not followed (ELOOP), nothing but a regular file is
    // opened for reading (a store that others can write to is read this way).
    bool bronNietVolgen = false;
    // The set-user-ID and set-group-ID bits stay only where the copy's owner or group (this
    // process's) is the source's: a copy made by root of another user's program is never a
    // program that runs as root. setIdWeg, when given, is set when a bit was left out.
    bool setIdAlleenEigen = false;
    bool* setIdWeg = nullptr;
    // Gets the SHA-256 of the content as it was copied: the copy then goes through this process
    // instead of the kernel's copy.
    QByteArray* hash = nullptr;
    // The content's SHA-256 as it must be: a copy of other content is not put in place (EBADMSG).
    QByteArray verwacht;
};
// The same copy, with the attribute work done on the open files: a backup copies many files.
bool KopieerBestand(const QString& bron, const QString& doel, const KopieOpties& opties);
// The same copy in two steps, for a caller that copies on other threads: BereidKopieVoor (any
// thread, native paths) writes the copy beside its target under a temporary name, or without a
// name (doelNieuw); LegKopieVast checks the target, renames or links the copy in place and writes
// the records (false with the reason, the copy gone); VerwerpKopie removes a copy not put in place.
struct KopieVoorbereiding
{
    QByteArray van, naar;
    QByteArray tijdelijk; // empty when nothing was written under a name
    int naamloos = -1;    // the copy without a name (doelNieuw), open until it is linked in place
    int fout = 0;         // errno of a failed copy
    ArchiefRecord bron, kopie;
    bool doelGezien = false; // the target was checked before the copy was made
};
KopieVoorbereiding BereidKopieVoor(const QByteArray& van, const QByteArray& naar, const KopieOpties& opties);
bool LegKopieVast(KopieVoorbereiding& kopie, const KopieOpties& opties);
void VerwerpKopie(KopieVoorbereiding& kopie);
// A new file without a name in the native folder map, where the file system can make one and
// the process can name it later; -1 otherwise. Nothing of it stays behind when it is closed.
int MaakNaamloos(const QByteArray& map);
// Gives a file of MaakNaamloos the native name naar and closes it. When naar was taken since it
// was looked up and may be replaced, the file gets a temporary name beside it instead, in
// tijdelijk, for the caller to rename over naar. Errno, or 0.
int Koppel(int& naamloos, const QByteArray& naar, bool nietOverschrijven, QByteArray& tijdelijk);
// Puts a file written under the temporary native name tijdelijk at naar: a rename over what stands
// there (vervang), or only where nothing stands, also on file systems that cannot rename without
// replacing (FUSE, CIFS: a hard link, or where there is none a look just before the rename).
// Errno, or 0; tijdelijk is left as it is after a failure.
int PlaatsTijdelijk(const QByteArray& tijdelijk, const QByteArray& naar, bool vervang);
// The start of a temporary name beside the native target naar: the program's mark and as much of
// the target's own name as fits, cut between characters, so that a leftover tells what it was.
QByteArray TijdelijkBegin(const QByteArray& naar);
// What a name that starts with the program's mark was. Tijdelijk: a copy on its way ('~' before a
// random part), never a user's file. Ernaast: a name an earlier version wrote a copy under, or set
// the user's file aside under while the new one was written ('.' before the random part): the
// user's own file when the name it was for is missing. voor gets that name.
enum class TijdelijkeSoort
{
    Geen,
    Tijdelijk,
    Ernaast,
};
TijdelijkeSoort SoortTijdelijk(const QString& naam, QString* voor = nullptr);
qint64 BestandGrootte(const QString& pad); // -1 when missing
// Opens a file for reading (a descriptor, or -1 with errno) without changing its access time where
// the system allows that: a backup reads without leaving a trace on what it backs up.
int OpenLezen(const QByteArray& natief);
// The native form of an internal path (drive letter translated, no trailing slash but the root's),
// encoded for the file system.
QByteArray NatiefPad(const QString& pad);
// Writes what the file system holds in memory to the disk: of the whole file system the path lies
// on, or of one file's data.
bool SpoelBestandssysteem(const QString& pad);
bool SpoelBestand(const QString& pad);

quint32 LeesAttributen(const QString& pad);
// Sets read-only and archive as given; hidden and system cannot change and are ignored.
bool ZetAttributen(const QString& pad, quint32 attributen);
// The same for a file whose stat st was taken already.
bool ZetAttributen(const QString& pad, quint32 attributen, const struct stat& st);
// Clears the emulated archive attribute: records the file's current state in the register
// (ArchiefRegister.h). The file itself is never touched.
bool WisArchiefAttribuut(const QString& pad);
// A file's state as the archive attribute records it, taken before the file is read; none when
// the file cannot be looked up.
std::optional<ArchiefRecord> ArchiefToestand(const QString& pad);
// Clears the attribute with a state taken before reading: a file that changed while it was read
// keeps the attribute, so the next run by the attribute stores it again.
bool WisArchiefAttribuut(const QString& pad, const std::optional<ArchiefRecord>& toestand);
// The same state of a file already open for reading, from its stat (any thread).
std::optional<ArchiefRecord> ArchiefToestandVanFd(int fd, const struct stat& st);

// Modification time (invalid when missing) and setting it.
QDateTime LeesBestandTijd(const QString& pad);
bool ZetBestandTijd(const QString& pad, const QDateTime& tijd);

// Local time as a DOS date-time (2-second steps, 1980..2107) and back.
quint32 NaarDosTijd(const QDateTime& tijd);
QDateTime VanDosTijd(quint32 dos);
// A moment as a DOS time keeps it: to the even second below, within 1980..2107 (any thread).
time_t DosAfgerond(time_t sec);
// The DOS date-time of a moment, as MapItem::dosTijd holds it (any thread).
quint32 DosTijdVan(time_t sec);
// How finely the file system holding pad keeps modification times, in nanoseconds: 2 s on FAT,
// 10 ms on exFAT, 100 ns on NTFS and SMB shares, 1 ns for the rest (and when it cannot be asked).
qint64 TijdStap(const QString& pad);
// Whether a copy whose time was set to the source's still carries the source's time: the file
// system keeps the copy's time in steps of stap nanoseconds, cutting off what lies below. A copy
// at a whole second where the source had a fraction sits on a file system that keeps seconds
// only (ext4 with small inodes, sshfs), whatever its type says.
bool ZelfdeTijd(const struct timespec& bron, const struct timespec& kopie, qint64 stap);
// NaarDagGetal(VanDosTijd(dos)), from the fields alone: a fast run compares every file's time, and
// each trip through QDateTime's local time looks at the system's zone file again.
double DagGetalVanDos(quint32 dos);
// A file's modification time as NaarDagGetal(LeesBestandTijd(pad)) gives it, and its size, from one
// stat; false when the file is missing.
bool LeesDagGetalEnGrootte(const QString& pad, double& dagGetal, qint64& grootte);
// The same of a time a stat gave.
double DagGetalVanTijd(const struct timespec& tijd);
// Days since 30 December 1899 with the time as the fraction, as the Windows program keeps times.
double NaarDagGetal(const QDateTime& tijd);
QDateTime VanDagGetal(double dagen);

// Removes everything inside a folder (hidden entries, links and special files too); the folder
// itself stays. Without subfolders they and their contents stay and do not count. A failure does
// not stop the walk; the result is false when any entry could not be removed.
bool LeegMap(const QString& map, bool metSubmappen);
// The same with subfolders, leaving alone every entry (with all below it) for which laatStaan
// answers true, given its native path and whether it is a folder; what stays is no failure.
bool LeegMap(const QString& map, const std::function<bool(const QString& natief, bool isMap)>& laatStaan);

// Removes read-only, hidden and system; true for a missing path and when none was set.
bool WisAttributen(const QString& pad);

// errno of the last failed operation of this thread, and its text.
int LaatsteFoutCode();
QString LaatsteFoutTekst();
void ZetLaatsteFout(int code);
// The text of an errno value: Dutch for the common file-system and connection errors, the
// system's own text for the rest.
QString FoutTekst(int code);

} // namespace Platform
