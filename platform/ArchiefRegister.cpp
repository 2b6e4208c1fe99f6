#include "ArchiefRegister.h"

#include "Omgeving.h"

#include <QDir>
#include <QFile>
#include <QScopeGuard>

#include <sqlite3.h>

#include <atomic>
#include <chrono>
#include <fcntl.h>
#include <mutex>
#include <string>
#include <sys/stat.h>
#include <unistd.h>
#include <utility>

namespace Platform {

namespace {

using Klok = std::chrono::steady_clock;

// A batch ends at this many records or this age: a commit then costs well under a microsecond a
// record, and a crash loses at most this much, which is only stored again.
constexpr int kBatch = 1000;
constexpr auto kBatchDuur = std::chrono::seconds(1);
// Another process (a scheduled run beside the open program) waits this long for a batch to end.
constexpr int kWachtMs = 10000;
constexpr int kSchemaVersie = 1;
constexpr char kBestandNaam[] = "/KVQArchief.db";

// Folders by id, so a record does not repeat its folder's path, and a folder that is gone takes its
// whole subtree along by one range over the paths. Paths are the native bytes.
constexpr char kSchema[] = "CREATE TABLE IF NOT EXISTS mappen ("
                           " id INTEGER PRIMARY KEY, ouder INTEGER NOT NULL, pad BLOB NOT NULL UNIQUE);"
                           "CREATE INDEX IF NOT EXISTS mappen_ouder ON mappen(ouder);"
                           "CREATE TABLE IF NOT EXISTS bestanden ("
                           " map INTEGER NOT NULL, naam BLOB NOT NULL, sec INTEGER NOT NULL,"
                           " nsec INTEGER NOT NULL, grootte INTEGER NOT NULL, inode INTEGER NOT NULL,"
                           " apparaat INTEGER NOT NULL, PRIMARY KEY (map, naam)) WITHOUT ROWID;";

std::atomic<qint64> g_tijd{0};

struct Stopwatch
{
    Klok::time_point start = Klok::now();
    ~Stopwatch()
    {
        g_tijd += std::chrono::duration_cast<std::chrono::nanoseconds>(Klok::now() - start).count();
    }
};

QByteArray ouderVan(const QByteArray& map)
{
    const qsizetype i = map.lastIndexOf('/');
    if (i < 0 || map == "/")
        return {};
    return i == 0 ? QByteArray("/") : map.left(i);
}

QByteArray kindPad(const QByteArray& map, const QByteArray& naam)
{
    return map == "/" ? map + naam : map + '/' + naam;
}

} // namespace

// One connection, used under m_slot by whichever thread asks; nothing writes or commits behind its
// callers' backs.
class TArchiefRegister::Register
{
public:
    // An empty path: the one the environment names whenever the register opens.
    explicit Register(QByteArray pad) : m_pad(std::move(pad)), m_volgt(m_pad.isEmpty()) {}
    ~Register() { sluit(true); }

    std::mutex m_slot;

    // All below with m_slot held.
    bool zorgOpen();
    void sluit(bool bewaar);
    bool vernieuwd()
    {
        zorgOpen();
        return std::exchange(m_vernieuwd, false);
    }
    // The same without opening, and setting it: a register taking over from another.
    bool neemVernieuwd() { return std::exchange(m_vernieuwd, false); }
    void zetVernieuwd() { m_vernieuwd = true; }
    ArchiefRegister::Map leesMap(const QByteArray& map);
    std::optional<ArchiefRecord> lees(const QByteArray& map, const QByteArray& naam);
    void schrijf(const QByteArray& map, const QByteArray& naam, const ArchiefRecord& record);
    bool verwijder(const QByteArray& map, const QByteArray& naam,
                   const std::optional<ArchiefRecord>& vervang);
    void snoei(const QByteArray& map, const QList<QByteArray>& bestanden, const QList<QByteArray>& mappen);

private:
    enum Stap
    {
        MapId,
        MaakMap,
        Bestanden,
        Kinderen,
        Lees,
        Schrijf,
        Verwijder,
        SnoeiBestanden,
        SnoeiMappen,
        kAantalStappen
    };

    bool openBestand();
    bool uitvoeren(const char* sql);
    sqlite3_stmt* stap(Stap s) { return m_stappen[s]; }
    qint64 mapId(const QByteArray& map, bool maak);
    bool begin();
    void commit();
    void fout(int rc);
    void verwijderBestanden();

    sqlite3* m_db = nullptr;
    sqlite3_stmt* m_stappen[kAantalStappen] = {};
    QByteArray m_pad;
    const bool m_volgt; // m_pad is taken anew at each opening
    bool m_uit = false; // cannot be used at m_pad while it stays closed
    bool m_vernieuwd = false;
    bool m_transactie = false;
    int m_aantal = 0;
    Klok::time_point m_begin;
    QHash<QByteArray, qint64> m_ids;
};

namespace {

QByteArray RegisterPad()
{
    return QFile::encodeName(BedrijfsMapNatief()) + kBestandNaam;
}

std::atomic<TArchiefRegister*> g_inGebruik{nullptr};

// Between runs (and in a process that makes none) the records go to a register that takes its
// location when it opens, so a test that points the program elsewhere and closes it is followed.
TArchiefRegister& Vrij()
{
    static TArchiefRegister r{QByteArray()};
    return r;
}

TArchiefRegister& Huidig()
{
    TArchiefRegister* r = g_inGebruik.load(std::memory_order_acquire);
    return r ? *r : Vrij();
}

} // namespace

bool TArchiefRegister::Register::zorgOpen()
{
    if (m_db) {
        // A batch ends by its age as the register is used: no thread of its own commits.
        if (m_transactie && Klok::now() - m_begin >= kBatchDuur)
            commit();
        if (m_db)
            return true;
    }
    if (m_volgt) {
        const QByteArray pad = RegisterPad();
        if (pad != m_pad) {
            m_pad = pad;
            m_uit = m_vernieuwd = false;
        }
    }
    if (m_uit)
        return false;
    const QString map = QFile::decodeName(m_pad.left(m_pad.lastIndexOf('/')));
    if (!QDir().mkpath(map)) {
        m_uit = m_vernieuwd = true;
        return false;
    }
    struct stat st
    {
    };
    if (::stat(m_pad.constData(), &st) != 0 || st.st_size == 0) {
        m_vernieuwd = true;
        // Private from the start: it lists the user's files.
        const int fd = ::open(m_pad.constData(), O_WRONLY | O_CREAT | O_CLOEXEC, 0600);
        if (fd >= 0)
            ::close(fd);
    }
    if (openBestand())
        return true;
    // Damaged or of another make: every file has the attribute once more.
    verwijderBestanden();
    m_vernieuwd = true;
    if (openBestand())
        return true;
    m_uit = true;
    return false;
}

bool TArchiefRegister::Register::openBestand()
{
    struct stat st
    {
    };
    const bool naCrash = ::stat((m_pad + "-wal").constData(), &st) == 0 && st.st_size > 0;
    if (sqlite3_open_v2(m_pad.constData(), &m_db,
                        SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_NOMUTEX,
                        nullptr) != SQLITE_OK) {
        sluit(false);
        return false;
    }
    sqlite3_busy_timeout(m_db, kWachtMs);
    // WAL: a killed process leaves a database that opens as of its last commit.
    bool goed = uitvoeren("PRAGMA journal_mode=WAL") && uitvoeren("PRAGMA synchronous=NORMAL");
    int versie = -1;
    sqlite3_stmt* s = nullptr;
    if (goed && sqlite3_prepare_v2(m_db, "PRAGMA user_version", -1, &s, nullptr) == SQLITE_OK &&
        sqlite3_step(s) == SQLITE_ROW)
        versie = sqlite3_column_int(s, 0);
    sqlite3_finalize(s);
    if (versie == 0) {
        goed = uitvoeren("BEGIN IMMEDIATE") && uitvoeren(kSchema) &&
               uitvoeren(("PRAGMA user_version=" + std::to_string(kSchemaVersie)).c_str()) &&
               uitvoeren("COMMIT");
    } else if (versie != kSchemaVersie) {
        goed = false;
    }
    s = nullptr;
    // Damage shows as an error of the query that meets it. A whole check costs a read of the whole
    // file, so only after a process that did not close the register (its log is still there).
    if (goed && naCrash) {
        goed = sqlite3_prepare_v2(m_db, "PRAGMA quick_check", -1, &s, nullptr) == SQLITE_OK &&
               sqlite3_step(s) == SQLITE_ROW &&
               qstrcmp(reinterpret_cast<const char*>(sqlite3_column_text(s, 0)), "ok") == 0;
        sqlite3_finalize(s);
    }
    static constexpr const char* kSql[kAantalStappen] = {
        "SELECT id FROM mappen WHERE pad = ?1",
        "INSERT INTO mappen (ouder, pad) VALUES (?1, ?2)",
        "SELECT naam, sec, nsec, grootte, inode, apparaat FROM bestanden WHERE map = ?1",
        "SELECT pad FROM mappen WHERE ouder = ?1",
        "SELECT sec, nsec, grootte, inode, apparaat FROM bestanden WHERE map = ?1 AND naam = ?2",
        "INSERT OR REPLACE INTO bestanden (map, naam, sec, nsec, grootte, inode, apparaat)"
        " VALUES (?1, ?2, ?3, ?4, ?5, ?6, ?7)",
        "DELETE FROM bestanden WHERE map = ?1 AND naam = ?2",
        "DELETE FROM bestanden WHERE map IN"
        " (SELECT id FROM mappen WHERE pad = ?1 OR (pad >= ?2 AND pad < ?3))",
        "DELETE FROM mappen WHERE pad = ?1 OR (pad >= ?2 AND pad < ?3)",
    };
    for (int i = 0; goed && i < kAantalStappen; ++i)
        goed = sqlite3_prepare_v3(m_db, kSql[i], -1, SQLITE_PREPARE_PERSISTENT, &m_stappen[i], nullptr) ==
               SQLITE_OK;
    if (!goed)
        sluit(false);
    return goed;
}

bool TArchiefRegister::Register::uitvoeren(const char* sql)
{
    return sqlite3_exec(m_db, sql, nullptr, nullptr, nullptr) == SQLITE_OK;
}

void TArchiefRegister::Register::sluit(bool bewaar)
{
    if (!m_db)
        return;
    if (m_transactie && !(bewaar && uitvoeren("COMMIT")))
        uitvoeren("ROLLBACK");
    m_transactie = false;
    for (sqlite3_stmt*& s : m_stappen) {
        sqlite3_finalize(s);
        s = nullptr;
    }
    sqlite3_close_v2(m_db);
    m_db = nullptr;
    m_ids.clear();
}

void TArchiefRegister::Register::verwijderBestanden()
{
    for (const char* achter : {"", "-wal", "-shm", "-journal"})
        ::unlink((m_pad + achter).constData());
}

// Whatever failed, what the cache says of folders may have been rolled back with it. A damaged file
// goes: every file then has the attribute, which is never the unsafe side.
void TArchiefRegister::Register::fout(int rc)
{
    m_ids.clear();
    if (!m_db)
        return;
    if (m_transactie && sqlite3_get_autocommit(m_db))
        m_transactie = false;
    const int soort = rc & 0xFF;
    if (soort == SQLITE_CORRUPT || soort == SQLITE_NOTADB) {
        sluit(false);
        verwijderBestanden();
        m_vernieuwd = true;
    }
}

qint64 TArchiefRegister::Register::mapId(const QByteArray& map, bool maak)
{
    const auto gevonden = m_ids.constFind(map);
    if (gevonden != m_ids.constEnd())
        return *gevonden;
    sqlite3_stmt* s = stap(MapId);
    sqlite3_bind_blob(s, 1, map.constData(), int(map.size()), SQLITE_STATIC);
    const int rc = sqlite3_step(s);
    qint64 id = rc == SQLITE_ROW ? sqlite3_column_int64(s, 0) : 0;
    sqlite3_reset(s);
    if (rc != SQLITE_ROW && rc != SQLITE_DONE) {
        fout(rc);
        return 0;
    }
    if (!id && maak) {
        const QByteArray ouder = ouderVan(map);
        const qint64 ouderId = ouder.isEmpty() ? 0 : mapId(ouder, true);
        if (!ouder.isEmpty() && !ouderId)
            return 0;
        s = stap(MaakMap);
        sqlite3_bind_int64(s, 1, ouderId);
        sqlite3_bind_blob(s, 2, map.constData(), int(map.size()), SQLITE_STATIC);
        const int r = sqlite3_step(s);
        sqlite3_reset(s);
        if (r != SQLITE_DONE) {
            fout(r);
            return 0;
        }
        id = sqlite3_last_insert_rowid(m_db);
    }
    if (id) {
        if (m_ids.size() > 4096)
            m_ids.clear();
        m_ids.insert(map, id);
    }
    return id;
}

bool TArchiefRegister::Register::begin()
{
    if (m_transactie)
        return true;
    if (!uitvoeren("BEGIN IMMEDIATE"))
        return false;
    m_transactie = true;
    m_aantal = 0;
    m_begin = Klok::now();
    return true;
}

void TArchiefRegister::Register::commit()
{
    // A handle that failed and was closed has nothing left to commit.
    if (!m_transactie || !m_db)
        return;
    const int rc = sqlite3_exec(m_db, "COMMIT", nullptr, nullptr, nullptr);
    if (rc != SQLITE_OK) {
        uitvoeren("ROLLBACK");
        m_transactie = false;
        fout(rc);
        return;
    }
    m_transactie = false;
}

namespace {

ArchiefRecord recordUit(sqlite3_stmt* s, int eerste)
{
    ArchiefRecord r;
    r.sec = sqlite3_column_int64(s, eerste);
    r.nsec = sqlite3_column_int64(s, eerste + 1);
    r.grootte = sqlite3_column_int64(s, eerste + 2);
    r.inode = static_cast<quint64>(sqlite3_column_int64(s, eerste + 3));
    r.apparaat = static_cast<quint64>(sqlite3_column_int64(s, eerste + 4));
    return r;
}

QByteArray blobUit(sqlite3_stmt* s, int kolom)
{
    return QByteArray(static_cast<const char*>(sqlite3_column_blob(s, kolom)),
                      sqlite3_column_bytes(s, kolom));
}

} // namespace

ArchiefRegister::Map TArchiefRegister::Register::leesMap(const QByteArray& map)
{
    ArchiefRegister::Map uit;
    if (!zorgOpen())
        return uit;
    // Its statements share one read lock of the file instead of taking one each.
    const bool eigen = !m_transactie && sqlite3_exec(m_db, "BEGIN", nullptr, nullptr, nullptr) == SQLITE_OK;
    const auto klaar = qScopeGuard([this, eigen] {
        // A failure on the way may have closed the handle, or ended the read with a rollback.
        if (eigen && m_db && !sqlite3_get_autocommit(m_db))
            sqlite3_exec(m_db, "COMMIT", nullptr, nullptr, nullptr);
    });
    const qint64 id = mapId(map, false);
    if (!id)
        return uit;
    sqlite3_stmt* s = stap(Bestanden);
    sqlite3_bind_int64(s, 1, id);
    int rc;
    while ((rc = sqlite3_step(s)) == SQLITE_ROW)
        uit.bestanden.insert(blobUit(s, 0), recordUit(s, 1));
    sqlite3_reset(s);
    if (rc != SQLITE_DONE) {
        fout(rc);
        return {};
    }
    s = stap(Kinderen);
    sqlite3_bind_int64(s, 1, id);
    while ((rc = sqlite3_step(s)) == SQLITE_ROW) {
        const QByteArray pad = blobUit(s, 0);
        uit.mappen.append(pad.mid(pad.lastIndexOf('/') + 1));
    }
    sqlite3_reset(s);
    if (rc != SQLITE_DONE) {
        fout(rc);
        return {};
    }
    return uit;
}

std::optional<ArchiefRecord> TArchiefRegister::Register::lees(const QByteArray& map, const QByteArray& naam)
{
    if (!zorgOpen())
        return std::nullopt;
    const qint64 id = mapId(map, false);
    if (!id)
        return std::nullopt;
    sqlite3_stmt* s = stap(Lees);
    sqlite3_bind_int64(s, 1, id);
    sqlite3_bind_blob(s, 2, naam.constData(), int(naam.size()), SQLITE_STATIC);
    const int rc = sqlite3_step(s);
    std::optional<ArchiefRecord> uit;
    if (rc == SQLITE_ROW)
        uit = recordUit(s, 0);
    sqlite3_reset(s);
    if (rc != SQLITE_ROW && rc != SQLITE_DONE)
        fout(rc);
    return uit;
}

// A record that cannot be written is simply missing: the file counts as changed.
void TArchiefRegister::Register::schrijf(const QByteArray& map, const QByteArray& naam,
                                         const ArchiefRecord& record)
{
    if (!zorgOpen() || !begin())
        return;
    const qint64 id = mapId(map, true);
    if (!id)
        return;
    sqlite3_stmt* s = stap(Schrijf);
    sqlite3_bind_int64(s, 1, id);
    sqlite3_bind_blob(s, 2, naam.constData(), int(naam.size()), SQLITE_STATIC);
    sqlite3_bind_int64(s, 3, record.sec);
    sqlite3_bind_int64(s, 4, record.nsec);
    sqlite3_bind_int64(s, 5, record.grootte);
    sqlite3_bind_int64(s, 6, static_cast<sqlite3_int64>(record.inode));
    sqlite3_bind_int64(s, 7, static_cast<sqlite3_int64>(record.apparaat));
    const int rc = sqlite3_step(s);
    sqlite3_reset(s);
    if (rc != SQLITE_DONE) {
        fout(rc);
        return;
    }
    // Outside a run nothing would end a batch in time for another process: no batch there.
    if (++m_aantal >= kBatch || m_volgt)
        commit();
}

bool TArchiefRegister::Register::verwijder(const QByteArray& map, const QByteArray& naam,
                                           const std::optional<ArchiefRecord>& vervang)
{
    if (!zorgOpen())
        return m_uit;
    commit();
    const qint64 id = mapId(map, vervang.has_value());
    if (!id)
        return m_db != nullptr && !vervang;
    // Rare, and a removal lost to a power failure would hide a change: on the disk before it returns.
    uitvoeren("PRAGMA synchronous=FULL");
    sqlite3_stmt* s = stap(vervang ? Schrijf : Verwijder);
    sqlite3_bind_int64(s, 1, id);
    sqlite3_bind_blob(s, 2, naam.constData(), int(naam.size()), SQLITE_STATIC);
    if (vervang) {
        sqlite3_bind_int64(s, 3, vervang->sec);
        sqlite3_bind_int64(s, 4, vervang->nsec);
        sqlite3_bind_int64(s, 5, vervang->grootte);
        sqlite3_bind_int64(s, 6, static_cast<sqlite3_int64>(vervang->inode));
        sqlite3_bind_int64(s, 7, static_cast<sqlite3_int64>(vervang->apparaat));
    }
    const int rc = sqlite3_step(s);
    sqlite3_reset(s);
    uitvoeren("PRAGMA synchronous=NORMAL");
    if (rc == SQLITE_DONE)
        return true;
    // The record may still be there: nothing of the database can be trusted any more.
    sluit(false);
    verwijderBestanden();
    m_vernieuwd = true;
    struct stat st
    {
    };
    return ::stat(m_pad.constData(), &st) != 0;
}

void TArchiefRegister::Register::snoei(const QByteArray& map, const QList<QByteArray>& bestanden,
                                       const QList<QByteArray>& mappen)
{
    if (!zorgOpen())
        return;
    const qint64 id = mapId(map, false);
    if (!id || !begin())
        return;
    for (const QByteArray& naam : bestanden) {
        sqlite3_stmt* s = stap(Verwijder);
        sqlite3_bind_int64(s, 1, id);
        sqlite3_bind_blob(s, 2, naam.constData(), int(naam.size()), SQLITE_STATIC);
        const int rc = sqlite3_step(s);
        sqlite3_reset(s);
        if (rc != SQLITE_DONE)
            return fout(rc);
        ++m_aantal;
    }
    for (const QByteArray& naam : mappen) {
        // Everything below: the paths that start with the folder's path and a slash ('0' follows '/').
        const QByteArray pad = kindPad(map, naam);
        const QByteArray van = pad + '/';
        const QByteArray tot = pad + '0';
        for (const Stap soort : {SnoeiBestanden, SnoeiMappen}) {
            sqlite3_stmt* s = stap(soort);
            sqlite3_bind_blob(s, 1, pad.constData(), int(pad.size()), SQLITE_STATIC);
            sqlite3_bind_blob(s, 2, van.constData(), int(van.size()), SQLITE_STATIC);
            sqlite3_bind_blob(s, 3, tot.constData(), int(tot.size()), SQLITE_STATIC);
            const int rc = sqlite3_step(s);
            sqlite3_reset(s);
            if (rc != SQLITE_DONE)
                return fout(rc);
        }
        m_ids.clear();
        ++m_aantal;
    }
    if (m_aantal >= kBatch || m_volgt)
        commit();
}

TArchiefRegister::TArchiefRegister() : TArchiefRegister(RegisterPad()) {}

TArchiefRegister::TArchiefRegister(const QByteArray& pad) : m_register(std::make_unique<Register>(pad)) {}

TArchiefRegister::~TArchiefRegister() = default;

void TArchiefRegister::Bewaar()
{
    Stopwatch klok;
    std::lock_guard<std::mutex> slot(m_register->m_slot);
    m_register->sluit(true);
}

bool TArchiefRegister::Vernieuwd()
{
    Stopwatch klok;
    std::lock_guard<std::mutex> slot(m_register->m_slot);
    return m_register->vernieuwd();
}

ArchiefRegister::Map TArchiefRegister::LeesMap(const QByteArray& map)
{
    Stopwatch klok;
    std::lock_guard<std::mutex> slot(m_register->m_slot);
    return m_register->leesMap(map);
}

std::optional<ArchiefRecord> TArchiefRegister::Lees(const QByteArray& map, const QByteArray& naam)
{
    Stopwatch klok;
    std::lock_guard<std::mutex> slot(m_register->m_slot);
    return m_register->lees(map, naam);
}

void TArchiefRegister::Schrijf(const QByteArray& map, const QByteArray& naam, const ArchiefRecord& record)
{
    Stopwatch klok;
    std::lock_guard<std::mutex> slot(m_register->m_slot);
    m_register->schrijf(map, naam, record);
}

bool TArchiefRegister::Verwijder(const QByteArray& map, const QByteArray& naam,
                                 const std::optional<ArchiefRecord>& vervang)
{
    Stopwatch klok;
    std::lock_guard<std::mutex> slot(m_register->m_slot);
    return m_register->verwijder(map, naam, vervang);
}

void TArchiefRegister::Snoei(const QByteArray& map, const QList<QByteArray>& bestanden,
                             const QList<QByteArray>& mappen)
{
    if (bestanden.isEmpty() && mappen.isEmpty())
        return;
    Stopwatch klok;
    std::lock_guard<std::mutex> slot(m_register->m_slot);
    m_register->snoei(map, bestanden, mappen);
}

TArchiefRegister::Gebruik::Gebruik(TArchiefRegister& r)
    : m_vorige(g_inGebruik.exchange(&r, std::memory_order_acq_rel))
{
    // A damaged register the one before started afresh is r's to report: its file is whole again.
    TArchiefRegister& vorige = m_vorige ? *m_vorige : Vrij();
    bool vernieuwd;
    {
        std::lock_guard<std::mutex> slot(vorige.m_register->m_slot);
        vernieuwd = vorige.m_register->neemVernieuwd();
    }
    if (vernieuwd) {
        std::lock_guard<std::mutex> slot(r.m_register->m_slot);
        r.m_register->zetVernieuwd();
    }
}

TArchiefRegister::Gebruik::~Gebruik()
{
    g_inGebruik.store(m_vorige, std::memory_order_release);
}

void BewaarArchiefRegister()
{
    Huidig().Bewaar();
}

bool ArchiefRegisterVernieuwd()
{
    return Huidig().Vernieuwd();
}

qint64 ArchiefRegisterTijd()
{
    return g_tijd;
}

namespace ArchiefRegister {

Map LeesMap(const QByteArray& map)
{
    return Huidig().LeesMap(map);
}

std::optional<ArchiefRecord> Lees(const QByteArray& map, const QByteArray& naam)
{
    return Huidig().Lees(map, naam);
}

void Schrijf(const QByteArray& map, const QByteArray& naam, const ArchiefRecord& record)
{
    Huidig().Schrijf(map, naam, record);
}

bool Verwijder(const QByteArray& map, const QByteArray& naam, const std::optional<ArchiefRecord>& vervang)
{
    return Huidig().Verwijder(map, naam, vervang);
}

void Snoei(const QByteArray& map, const QList<QByteArray>& bestanden, const QList<QByteArray>& mappen)
{
    Huidig().Snoei(map, bestanden, mappen);
}

} // namespace ArchiefRegister

} // namespace Platform
