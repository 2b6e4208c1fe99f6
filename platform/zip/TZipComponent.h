#pragma once

#include "platform/ArchiefRegister.h"
#include "platform/InhoudHash.h"

#include <QByteArray>
#include <QDateTime>
#include <QObject>
#include <QString>
#include <QStringList>

#include <functional>
#include <optional>

typedef struct zip zip_t;
typedef struct zip_stat zip_stat_t;

// The ZIP component every archive of the system goes through: one-entry stored files, the set,
// run index and structure files, and the updater's safety copy. Standard ZIP (deflate or stored;
// traditional PKWARE or WinZip AES-256 encryption) on top of libzip. One instance per run or
// thread; every operation answers with a Boolean and keeps the code and Dutch message of the last
// operation (code 0 = success). Paths may be internal (Windows form) or native.
class TZipComponent : public QObject
{
    Q_OBJECT

public:
    explicit TZipComponent(QObject* parent = nullptr);

    // Makes the engine ready: false when the library cannot write what the system needs
    // (deflate, traditional encryption, and AES-256 when aes: a library built without it may still
    // serve an installation that writes the traditional cipher).
    static bool Load(bool aes = false);
    static bool AESBeschikbaar();

    // Options of Add and AddFolder: deflate level 0 (stored) to 9; the password encrypts the
    // entries of Add when not empty.
    void ZetNiveau(int niveau);
    int Niveau() const { return m_niveau; }
    void ZetWachtwoord(const QString& wachtwoord) { m_wachtwoord = wachtwoord; }
    QString Wachtwoord() const { return m_wachtwoord; }
    // How Add and AddStreamToFile encrypt: WinZip AES-256 or the traditional cipher. Reading takes
    // whichever an entry has.
    void ZetAES(bool aes) { m_aes = aes; }
    bool AES() const { return m_aes; }
    // Whether Add clears the source's archive attribute itself. A caller that moves the archive
    // into place afterwards clears it only then, with BronToestand, so a crash in between never
    // leaves the source looking stored.
    void ZetWisArchief(bool wissen) { m_wisArchief = wissen; }
    // For Add and Extract of one file: told the bytes read or written as they go (in blocks), and
    // asked between blocks whether to give up, which fails the call with ZIP_ER_CANCELLED and
    // leaves the target as it was.
    void ZetOnderweg(std::function<void(qint64)> onderweg, std::function<bool()> afbreken)
    {
        m_onderweg = std::move(onderweg);
        m_afbreken = std::move(afbreken);
    }
    // Whether Add takes the hash of the content it deflates (InhoudHash afterwards; empty when
    // the last Add failed or took none).
    void ZetHashen(bool hashen) { m_hashen = hashen; }
    const QByteArray& InhoudHash() const { return m_inhoudHash; }
    // The source's state from before the last Add read it.
    const std::optional<Platform::ArchiefRecord>& BronToestand() const { return m_bronToestand; }

    // Stores one file in the archive under its bare name, with its modification time; an entry
    // of that name in an existing archive is replaced. On success the archive file gets the
    // entry's time and the source loses its archive attribute (see ZetWisArchief).
    bool Add(const QString& archief, const QString& bron);
    // Writes bytes as a named entry, deflated at niveau (1 to 9), encrypted as ZetAES says when a
    // password is given; replaces an entry of that name or creates the archive.
    bool AddStreamToFile(const QString& archief, const QString& naam, const QByteArray& data,
                         const QString& wachtwoord, int niveau = 9);
    // Reads one named entry into memory; any fault while reading the data is a failure.
    bool ExtractFileToStream(const QString& archief, const QString& naam, const QString& wachtwoord,
                             QByteArray& data);
    // Restores a stored file: the archive must hold exactly one entry; its data is written to
    // doelMap + the archive file's own name, with the entry's time, beside the target and then
    // renamed into place: over what stands there, its data on the disk first (vervang), or only
    // where nothing stands (ZIP_ER_EXISTS with EEXIST otherwise).
    // verwacht: the content's SHA-256 as the run list has it; other content is not put in place
    // (kAfwijkend). max: more bytes than that are not unpacked (kTeGroot).
    bool Extract(const QString& archief, const QString& doelMap, const QString& wachtwoord,
                 bool vervang = true, const QByteArray& verwacht = {}, qint64 max = -1);
    // Checks a stored file as Extract would restore it, writing nothing: exactly one entry, named
    // naam, encrypted when a password is given, whose data decompresses with that password and
    // matches its CRC. EersteGrootte tells the entry's size afterwards.
    bool Controleer(const QString& archief, const QString& naam, const QString& wachtwoord);
    // The same, taking the SHA-256 of the entry's content as it is read (InhoudHash afterwards),
    // and failing with kTeGroot at more than max bytes of it: a listed size bounds what is unpacked.
    bool ControleerInhoud(const QString& archief, const QString& naam, const QString& wachtwoord, qint64 max);
    // The original size and the time of the one entry of an archive, from its directory alone.
    bool ItemGegevens(const QString& archief, qint64& grootte, QDateTime& tijd);
    // Compressed and uncompressed size of the first entry, read by Extract also when it failed
    // (0 when none): what a failed extraction needed decides whether the target was full.
    qint64 EersteGecomprimeerdeGrootte() const { return m_eersteGecomprimeerd; }
    qint64 EersteGrootte() const { return m_eersteGrootte; }

    // Every file and folder below map, with paths relative to it and their Unix modes, into a new
    // archive (the updater's safety copy); the archive itself and the paths in overslaan (with
    // all below them) are left out. Emits TotaleGrootte once and Voortgang per block.
    bool AddFolder(const QString& map, const QString& archief, const QStringList& overslaan = {});
    // Extracts every entry below doelMap, recreating folders and overwriting files, with the modes
    // of entries made on Unix; refuses the whole archive when a name is absolute or climbs out of
    // doelMap. Entries inside a folder named in vasteMappen (at any depth) are not written: such
    // folders keep what they hold.
    bool ExtractAll(const QString& archief, const QString& doelMap, const QStringList& vasteMappen = {});

    void WisFout();
    int FoutCode() const { return m_foutCode; }
    QString FoutMelding() const { return m_foutMelding; }
    // Size of the archive written by the last successful Add or AddStreamToFile.
    qint64 ArchiefGrootte() const { return m_archiefGrootte; }

    // Extensions stored without compression (lower case, without dot).
    static const QStringList& OngecomprimeerdeExtensies();

signals:
    void TotaleGrootte(qint64 bytes);
    void Voortgang(qint64 bytes);

private:
    bool faal(int code, int systeemFout = 0);
    bool faalVan(zip_t* archief);
    bool opslaanGelukt(zip_t* archief);
    zip_t* open(const QByteArray& natief, int vlaggen);
    // A stored file opened for reading: exactly one entry, and a file; its sizes are kept (also
    // for an archive it refuses). Null, with the code set, otherwise.
    zip_t* openEnkel(const QByteArray& archief, zip_stat_t& st);
    // The same by the archive's internal path; an unusable path fails as kOngeldigPad.
    zip_t* openEnkel(const QString& archief, zip_stat_t& st);
    bool schrijfItem(zip_t* archief, quint64 index, const QByteArray& doel, const QByteArray& wachtwoord,
                     bool vervang = true, bool spoelen = false, const QByteArray& verwacht = {},
                     qint64 max = -1);
    // alleenLezen: the data is read through (CRC and all) but not kept; hash gets it, and more
    // than max bytes (when not negative) fail with kTeGroot.
    bool controleer(const QString& archief, const QString& naam, const QString& wachtwoord, bool hashen,
                    qint64 max);
    bool leesItem(zip_t* archief, quint64 index, const QByteArray& wachtwoord, QByteArray& data,
                  bool alleenLezen = false, TInhoudHash* hash = nullptr, qint64 max = -1);

    int m_niveau = 9;
    QString m_wachtwoord;
    bool m_aes = false;
    int m_foutCode = 0;
    QString m_foutMelding;
    qint64 m_archiefGrootte = 0;
    qint64 m_eersteGecomprimeerd = 0;
    qint64 m_eersteGrootte = 0;
    std::function<void(qint64)> m_onderweg;
    std::function<bool()> m_afbreken;
    bool m_wisArchief = true;
    std::optional<Platform::ArchiefRecord> m_bronToestand;
    bool m_hashen = false;
    QByteArray m_inhoudHash;
};
