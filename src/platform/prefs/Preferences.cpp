#include "platform/prefs/Preferences.h"

#include <cfloat>
#include <climits>
#include <cmath>
#include <cstring>
#include <limits>
#include <random>
#include <sqlite3.h>
#include <sstream>
#include <sys/stat.h>
#include <type_traits>

#include "platform/core/Log.h"
#include "platform/io/CrashPoint.h"
#include "platform/io/File.h"

// Durability: the default rollback journal with synchronous=FULL. Each Set is
// one small transaction and we write only a handful per level, so the cost of
// a synced journal is nothing; in exchange the store is one self-contained file
// (no -wal/-shm companions), which any sqlite3 shell opens as is and which
// moves aside in one rename when it is damaged.

namespace {

// The value column has no declared type, so SQLite keeps what is bound as it is: the text '12'
// stays text and is not turned into a number. The primary key on key is what lets the upsert in
// Prepare use ON CONFLICT(key). The names in the CHECK must match TypeName and ParseType.
constexpr const char* kCreateTable =
    "CREATE TABLE prefs(key TEXT PRIMARY KEY, type TEXT NOT NULL CHECK (type IN ('int','float','string')), value)";

// Extended result codes are switched on in OpenFile, so the low byte has to be cut out first:
// SQLITE_BUSY_SNAPSHOT is 517, and 517 & 0xff is 5, plain SQLITE_BUSY.
bool IsBusy(int code) {
    const int primary = code & 0xff;
    return primary == SQLITE_BUSY || primary == SQLITE_LOCKED;
}

// Adds in the wider type and clamps, since overflow of a signed int is undefined: INT_MAX plus 1
// gives INT_MAX, and INT_MIN plus -1 gives INT_MIN.
int SaturatingAdd(int a, int b) {
    long long s = static_cast<long long>(a) + b;
    if (s > INT_MAX) s = INT_MAX;
    if (s < INT_MIN) s = INT_MIN;
    return static_cast<int>(s);
}

// How long a locked file is waited for when the store opens (a moment: the
// game starts from what it knows rather than stall), for each write once the
// file is ours, and at each later attempt (a write in the middle of play must
// not stall a frame).
constexpr int kStartWaitMs = 150;
// How long a locked file is waited for when the store opens, and at each
// later attempt (a write in the middle of play must not stall a frame).
constexpr int kOpenWaitMs = 2000;
constexpr int kRetryWaitMs = 20;
// Close makes the last attempt before the session's changes are dropped, so it waits longer than a
// retry during play.
constexpr int kCloseWaitMs = 500;

// Stored with the changes a waiting file carried, in the same transaction, so
// that a waiting file left behind by a kill is never applied twice.
constexpr const char* kAppliedKey = "WaitingApplied";
constexpr const char* kWaitingMagic = "globetrot-waiting 1";

bool IsFull(int code) { return (code & 0xff) == SQLITE_FULL; }

bool IsDamage(int code) {
    const int primary = code & 0xff;
    return primary == SQLITE_CORRUPT || primary == SQLITE_NOTADB;
}

// Joins the general text for the code with the connection's own message when that says more. It
// has to run before another call on db replaces the message; a null db gives the general text
// alone.
std::string ErrorText(sqlite3* db, int code) {
    std::string text = sqlite3_errstr(code);
    if (db) {
        const char* msg = sqlite3_errmsg(db);
        if (msg && text != msg) text += std::string(" (") + msg + ")";
    }
    return text;
}

// Gives "a" for "a/p.db", "/" for "/p.db", and an empty string for "p.db", which Open takes as no
// folder to create.
std::string ParentDir(const std::string& path) {
    const auto slash = path.find_last_of('/');
    if (slash == std::string::npos) return "";
    if (slash == 0) return "/";
    return path.substr(0, slash);
}

// The length is passed explicitly, so zero bytes inside the text survive, and it must fit SQLite's
// int count. SQLITE_TRANSIENT makes SQLite take its own copy, so the caller's string may go away
// before the step.
bool BindText(sqlite3_stmt* s, int index, const std::string& key) {
    if (key.size() > static_cast<std::size_t>(INT_MAX)) return false;
    return sqlite3_bind_text(s, index, key.data(), static_cast<int>(key.size()), SQLITE_TRANSIENT) == SQLITE_OK;
}

// Runs one statement with no parameters and no wanted result; returns the code.
int Exec(sqlite3* db, const char* sql) { return sqlite3_exec(db, sql, nullptr, nullptr, nullptr); }

// Reads a column as one of our types. False when the stored value cannot be
// that type (a hand-edited file, a number out of range): callers treat it as
// absent.
bool ReadValue(sqlite3_stmt* s, int col, Preferences::ValueType type, Preferences::Value& out) {
    const int kind = sqlite3_column_type(s, col);
    switch (type) {
        case Preferences::ValueType::Int: {
            if (kind != SQLITE_INTEGER) return false;
            // A number too big for an int (a hand edit, another program) reads
            // as the nearest int, as additions stop there too.
            const sqlite3_int64 v = sqlite3_column_int64(s, col);
            out = static_cast<int>(v < INT_MIN ? INT_MIN : v > INT_MAX ? INT_MAX : v);
            return true;
        }
        case Preferences::ValueType::Float: {
            // NaN cannot be stored as a SQLite REAL (it becomes NULL), so NULL reads back as NaN.
            if (kind == SQLITE_NULL) {
                out = std::numeric_limits<float>::quiet_NaN();
                return true;
            }
            if (kind != SQLITE_FLOAT && kind != SQLITE_INTEGER) return false;
            const double d = sqlite3_column_double(s, col);
            // Converting an out-of-range double to float is undefined; refuse it.
            if (std::isfinite(d) && std::fabs(d) > FLT_MAX) return false;
            out = static_cast<float>(d);
            return true;
        }
        case Preferences::ValueType::String: {
            if (kind != SQLITE_TEXT) return false;
            const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(s, col));
            const int bytes = sqlite3_column_bytes(s, col);
            out = std::string(text ? text : "", text ? static_cast<std::size_t>(bytes) : 0);
            return true;
        }
    }
    return false;
}

// The match is exact and case-sensitive, so "Int" is unknown. On false, out keeps its old value.
bool ParseType(sqlite3_stmt* s, int col, Preferences::ValueType& out) {
    const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(s, col));
    if (!text) return false;
    const std::string t(text, static_cast<std::size_t>(sqlite3_column_bytes(s, col)));
    if (t == "int") out = Preferences::ValueType::Int;
    else if (t == "float") out = Preferences::ValueType::Float;
    else if (t == "string") out = Preferences::ValueType::String;
    else return false;
    return true;
}

}  // namespace

// These names are written to the type column and parsed back by ParseType, so changing one makes
// existing rows unreadable. They are literals, which lets Write bind them without a copy.
const char* Preferences::TypeName(ValueType type) {
    switch (type) {
        case ValueType::Int: return "int";
        case ValueType::Float: return "float";
        case ValueType::String: return "string";
    }
    return "?";
}

Preferences::~Preferences() { Close(); }

// Has to run before the connection is closed. Null statements are harmless to finalize, and the
// null left behind is how Lookup, Write, DeleteRow and All recognise that there is no store.
void Preferences::Finalize() {
    for (sqlite3_stmt** s : {&select_, &upsert_, &delete_, &all_}) {
        sqlite3_finalize(*s);
        *s = nullptr;
    }
}

void Preferences::Close() {
    if (!lockedPath_.empty()) {
        TryFileAgain(kCloseWaitMs);
        if (!lockedPath_.empty()) {
            if (pending_.empty() || KeepWaiting())
                Log::Warning("preferences: " + lockedPath_ + " stayed in use by another program; this session's "
                             "changes wait in " + WaitingPath() + " and are written to it at the next launch");
            else
                Log::Error("preferences: " + lockedPath_ + " stayed in use by another program and " + WaitingPath() +
                           " cannot be written; this session's changes are lost");
        }
    }
    lockedPath_.clear();
    pending_.clear();
    pendingAtBegin_.clear();
    lastWritten_.clear();
    waitingId_.clear();
    depth_ = 0;
    txFailed_ = false;
    Finalize();
    if (db_) sqlite3_close_v2(db_);
    db_ = nullptr;
    inMemory_ = false;
    path_.clear();
    warned_.clear();
}

bool Preferences::Open(const std::string& path) {
    Close();
    if (path.empty()) {
        Log::Error("preferences: no file given; keeping them in memory for this session");
        OpenMemory();
        return false;
    }
    const std::string dir = ParentDir(path);
    if (!dir.empty() && !File::MakeDirs(dir)) Log::Error("preferences: cannot create the folder " + dir);

    std::string why;
    OpenResult r;
    struct stat st {};
    if (::lstat(path.c_str(), &st) == 0 && S_ISLNK(st.st_mode)) {
        // Followed, a link would have us write into whatever file it names.
        r = OpenResult::Damaged;
        why = "a symbolic link";
    } else if (::stat(path.c_str(), &st) == 0 && !S_ISREG(st.st_mode)) {
        // SQLite would open a FIFO and then wait forever for its first bytes.
        r = OpenResult::Damaged;
        why = "not a regular file";
    } else {
        r = OpenFile(path, &why, kStartWaitMs);
    }
    if (r == OpenResult::Damaged) {
        std::string where;
        if (MoveAside(path, &where)) {
            r = OpenFile(path, &why, kStartWaitMs);
            if (r == OpenResult::Ok) {
                Log::Error("preferences: " + path + " was damaged (" + why + "); it was moved to " + where +
                           " and the preferences start afresh");
                path_ = path;
                sqlite3_busy_timeout(db_, kOpenWaitMs);
                TakeOverWaiting(path);
                return true;
            }
        } else {
            why += "; it could not be moved aside: " + where;
            r = OpenResult::Failed;
        }
    }
    if (r == OpenResult::Ok) {
        path_ = path;
        sqlite3_busy_timeout(db_, kOpenWaitMs);
        TakeOverWaiting(path);
        return true;
    }
    if (r == OpenResult::Busy) {
        Log::Warning("preferences: " + path + " is in use by another program; this session's changes are kept in "
                     "memory and beside it, and written to it once it is free");
        lockedPath_ = path;
        ReadLastWritten(path);
        // Changes an earlier session could not write carry on with this one.
        std::string id;
        if (File::Exists(WaitingPath()) && ReadWaiting(WaitingPath(), pending_, id)) {
            waitingId_ = id;
            for (const Entry& e : lastWritten_)
                if (e.key == kAppliedKey && e.type == ValueType::String && std::get<std::string>(e.value) == id) {
                    // Applied already: only the file was left behind.
                    pending_.clear();
                    waitingId_.clear();
                    File::Remove(WaitingPath());
                }
        }
        RebuildMemory();
        return false;
    }
    Log::Error("preferences: cannot use " + path + " (" + why + "); keeping them in memory for this session");
    OpenMemory();
    return false;
}

Preferences::OpenResult Preferences::OpenFile(const std::string& path, std::string* why, int busyMs) {
    Finalize();
    if (db_) sqlite3_close_v2(db_);
    db_ = nullptr;
    inMemory_ = false;

    int rc = sqlite3_open_v2(path.c_str(), &db_, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_NOFOLLOW,
                             nullptr);
    if (rc != SQLITE_OK) {
        *why = ErrorText(db_, rc);
        sqlite3_close_v2(db_);
        db_ = nullptr;
        return OpenResult::Failed;
    }
    sqlite3_extended_result_codes(db_, 1);
    sqlite3_busy_timeout(db_, busyMs);
    OpenResult r = Prepare(why);
    if (r != OpenResult::Ok) {
        Finalize();
        sqlite3_close_v2(db_);
        db_ = nullptr;
    }
    return r;
}

// Runs the same Prepare as a file does, so the other methods need not know which store they use.
// lockedPath_ and pending_ are left alone, because TryFileAgain calls this in the middle of
// waiting.
bool Preferences::OpenMemory() {
    Finalize();
    if (db_) sqlite3_close_v2(db_);
    db_ = nullptr;
    std::string why;
    if (sqlite3_open_v2(":memory:", &db_, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr) == SQLITE_OK &&
        Prepare(&why) == OpenResult::Ok) {
        inMemory_ = true;
        return true;
    }
    Log::Error("preferences: cannot even open an in-memory store: " + why);
    Finalize();
    sqlite3_close_v2(db_);
    db_ = nullptr;
    return false;
}

// Brings an open connection to the point where all four statements are ready, and sorts failures
// into busy, damaged and failed, which decides whether Open waits, moves the file aside or gives
// up. On failure some statements may already exist; OpenFile and OpenMemory finalize them.
Preferences::OpenResult Preferences::Prepare(std::string* why) {
    auto fail = [&](int code, const std::string& what) {
        *why = what + ": " + ErrorText(db_, code);
        if (IsBusy(code)) return OpenResult::Busy;
        return IsDamage(code) ? OpenResult::Damaged : OpenResult::Failed;
    };

    // The first real read of the file: a non-database or a broken header shows here.
    int rc = Exec(db_, "PRAGMA journal_mode=DELETE");
    if (rc != SQLITE_OK) return fail(rc, "cannot read the database");
    rc = Exec(db_, "PRAGMA synchronous=FULL");
    if (rc != SQLITE_OK) return fail(rc, "cannot set synchronous mode");

    // quick_check walks every page of our tiny file, so damage below the header
    // is found now rather than on some later Set.
    {
        sqlite3_stmt* s = nullptr;
        rc = sqlite3_prepare_v2(db_, "PRAGMA quick_check", -1, &s, nullptr);
        if (rc != SQLITE_OK) return fail(rc, "cannot check the database");
        // One step is enough: a sound database gives the single row "ok", and otherwise the first
        // row already names a problem.
        rc = sqlite3_step(s);
        std::string verdict;
        if (rc == SQLITE_ROW) {
            const auto* t = reinterpret_cast<const char*>(sqlite3_column_text(s, 0));
            verdict = t ? t : "";
        }
        sqlite3_finalize(s);
        if (rc != SQLITE_ROW && rc != SQLITE_DONE) return fail(rc, "cannot check the database");
        if (verdict != "ok") {
            *why = "integrity check failed: " + verdict;
            return OpenResult::Damaged;
        }
    }

    // Find our table; create it in a new file; judge it in an old one.
    bool haveTable = false, haveOther = false;
    {
        sqlite3_stmt* s = nullptr;
        rc = sqlite3_prepare_v2(db_, "SELECT type FROM sqlite_master WHERE name = 'prefs'", -1, &s, nullptr);
        if (rc != SQLITE_OK) return fail(rc, "cannot read the schema");
        while ((rc = sqlite3_step(s)) == SQLITE_ROW) {
            const auto* t = reinterpret_cast<const char*>(sqlite3_column_text(s, 0));
            (t && std::string(t) == "table" ? haveTable : haveOther) = true;
        }
        sqlite3_finalize(s);
        if (rc != SQLITE_DONE) return fail(rc, "cannot read the schema");
    }
    // A view or index called prefs takes the name, so the table could not be created beside it.
    if (haveOther && !haveTable) {
        *why = "'prefs' exists but is not a table";
        return OpenResult::Damaged;
    }
    if (!haveTable) {
        rc = Exec(db_, kCreateTable);
        if (rc != SQLITE_OK) return fail(rc, "cannot create the prefs table");
    } else {
        // An older or hand-made table is fine as long as it has our three
        // columns and nothing else that an insert of those three would violate.
        sqlite3_stmt* s = nullptr;
        rc = sqlite3_prepare_v2(db_, "SELECT name, \"notnull\", dflt_value IS NULL, pk FROM pragma_table_info('prefs')",
                                -1, &s, nullptr);
        if (rc != SQLITE_OK) return fail(rc, "cannot read the prefs table");
        // Column names are unique within a table, so a count of 3 means key, type and value are
        // all there. An extra "note TEXT NOT NULL" blocks, because an insert of our three would
        // leave it null; with a default value it does not.
        int found = 0;
        bool blocking = false;
        while ((rc = sqlite3_step(s)) == SQLITE_ROW) {
            const auto* n = reinterpret_cast<const char*>(sqlite3_column_text(s, 0));
            const std::string name = n ? n : "";
            if (name == "key" || name == "type" || name == "value") ++found;
            else if (sqlite3_column_int(s, 1) != 0 && sqlite3_column_int(s, 2) != 0 && sqlite3_column_int(s, 3) == 0)
                blocking = true;
        }
        sqlite3_finalize(s);
        if (rc != SQLITE_DONE) return fail(rc, "cannot read the prefs table");
        if (found != 3 || blocking) {
            *why = "the prefs table has an unusable layout";
            return OpenResult::Damaged;
        }
    }

    struct {
        sqlite3_stmt** stmt;
        const char* sql;
    } const statements[] = {
        {&select_, "SELECT type, value FROM prefs WHERE key = ?1"},
        // An upsert needs key to be unique: preparing it is our check of that.
        {&upsert_,
         "INSERT INTO prefs(key, type, value) VALUES (?1, ?2, ?3) "
         "ON CONFLICT(key) DO UPDATE SET type = excluded.type, value = excluded.value"},
        {&delete_, "DELETE FROM prefs WHERE key = ?1"},
        {&all_, "SELECT key, type, value FROM prefs ORDER BY key COLLATE BINARY"},
    };
    // Each statement is prepared once and reused, so every user has to reset it before binding or
    // stepping again.
    for (const auto& st : statements) {
        rc = sqlite3_prepare_v2(db_, st.sql, -1, st.stmt, nullptr);
        if (rc != SQLITE_OK) {
            const OpenResult r = fail(rc, "the prefs table cannot be used");
            // A statement that does not fit the table means the layout is wrong, not the disk.
            return (rc & 0xff) == SQLITE_ERROR ? OpenResult::Damaged : r;
        }
    }
    // The first query over the rows themselves.
    rc = sqlite3_step(all_);
    while (rc == SQLITE_ROW) rc = sqlite3_step(all_);
    // The reset ends the read as well; a statement left on a row would keep a shared lock on the
    // file and hold up other writers.
    sqlite3_reset(all_);
    if (rc != SQLITE_DONE) return fail(rc, "cannot read the stored values");
    return OpenResult::Ok;
}

// On success where receives the new name, on failure the reason. For "p.db" the first free name is
// taken from "p.db.damaged", "p.db.damaged.1" and so on up to "p.db.damaged.999", so an earlier
// damaged copy is not overwritten.
bool Preferences::MoveAside(const std::string& path, std::string* where) {
    std::string target = path + ".damaged";
    for (int n = 1; File::Exists(target); ++n) {
        if (n > 999) {
            *where = "too many damaged copies beside it";
            return false;
        }
        target = path + ".damaged." + std::to_string(n);
    }
    std::string err;
    if (!File::Rename(path, target, &err)) {
        *where = err;
        return false;
    }
    // A journal left by the damaged file would be played into the fresh one
    // as if it were its own; it goes with the file it belongs to.
    for (const char* side : {"-journal", "-wal", "-shm"}) {
        // The suffix goes after the new name, as in "p.db.damaged-journal", because that is where
        // SQLite looks for the journal of the moved file.
        if (File::Exists(path + side)) File::Rename(path + side, target + side, nullptr);
    }
    *where = target;
    return true;
}

// Folds a change into the one entry kept for its key, so that replaying the entry has the effect
// of the whole sequence. The memory store must already hold the change, since the mixed Add case
// below reads its result from there.
void Preferences::Remember(const std::string& key, PendingKind kind, ValueType type, const Value& value) {
    auto it = pending_.find(key);
    if (it == pending_.end()) {
        pending_.emplace(key, Pending{kind, type, value});
        return;
    }
    Pending& p = it->second;
    if (kind == PendingKind::IfAbsent) {
        // A default given after a real change does not undo the change.
        return;
    }
    // Two additions stay an addition, because the file's own value is still unknown: +5 and then
    // +3 become +8, and a file holding 10 ends at 18. The type must match, or std::get would throw
    // on the other alternative.
    if (kind == PendingKind::Add && p.kind == PendingKind::Add && p.type == type) {
        if (type == ValueType::Int)
            p.value = SaturatingAdd(std::get<int>(p.value), std::get<int>(value));
        else
            p.value = std::get<float>(p.value) + std::get<float>(value);
        return;
    }
    // After Set 7 and then +3, the memory store holds 10 and the entry becomes Set 10. Keeping
    // only the +3 would lose the 7.
    if (kind == PendingKind::Add) {
        // Added on top of a value this session set: the memory store holds the sum.
        const Value now = type == ValueType::Int ? Value(GetInt(key)) : Value(GetFloat(key));
        p = Pending{PendingKind::Set, type, now};
        return;
    }
    // A Set or Delete settles the key by itself, so it replaces whatever was remembered before.
    p = Pending{kind, type, value};
}

bool Preferences::ApplyPending(const std::string& applied) {
    const auto pending = pending_;
    const std::string locked = lockedPath_;
    lockedPath_.clear();  // the writes below go straight to the store
    Begin();
    for (const auto& [key, p] : pending) {
        switch (p.kind) {
            case PendingKind::Set: Write(key, p.type, p.value); break;
            case PendingKind::Delete: DeleteRow(key); break;
            case PendingKind::IfAbsent:
                if (!HasKey(key)) Write(key, p.type, p.value);
                break;
            case PendingKind::Add:
                if (p.type == ValueType::Int)
                    Write(key, p.type, SaturatingAdd(GetInt(key), std::get<int>(p.value)));
                else
                    Write(key, p.type, GetFloat(key) + std::get<float>(p.value));
                break;
        }
    }
    if (!applied.empty()) Write(kAppliedKey, ValueType::String, applied);
    const bool ok = Commit();
    lockedPath_ = locked;
    return ok;
}

void Preferences::TryFileAgain(int busyMs) {
    if (lockedPath_.empty() || depth_ > 0) return;
    std::string why;
    if (OpenFile(lockedPath_, &why, busyMs) == OpenResult::Ok) {
        sqlite3_busy_timeout(db_, kOpenWaitMs);
        inMemory_ = false;
        path_ = lockedPath_;
        lockedPath_.clear();
        // Every change remembered is in pending_; the waiting file beside
        // holds the same (or less), so it goes once they are written.
        if (!pending_.empty() || !waitingId_.empty()) {
            if (ApplyPending(waitingId_)) {
                File::Remove(WaitingPath());
                Log::Info("preferences: " + path_ + " is free again; this session's changes were written to it");
            } else {
                Log::Error("preferences: " + path_ + " is free again, but this session's changes could not be written");
            }
        }
        pending_.clear();
        waitingId_.clear();
        lastWritten_.clear();
        return;
    }
    // Still locked: the memory store is rebuilt from what was remembered,
    // and what was remembered is kept beside the file.
    RebuildMemory();
    if (!KeepWaiting()) Log::Error("preferences: cannot keep this session's changes in " + WaitingPath());
}

void Preferences::RebuildMemory() {
    OpenMemory();
    const std::string locked = lockedPath_;
    lockedPath_.clear();
    for (const Entry& e : lastWritten_) Write(e.key, e.type, e.value);
    lockedPath_ = locked;
    ApplyPending();
}

std::string Preferences::WaitingPath() const {
    return (lockedPath_.empty() ? path_ : lockedPath_) + ".waiting";
}

namespace {
// "x" and the bytes in hex, so that an empty string is a word too.
std::string HexOf(const std::string& bytes) {
    static const char* digits = "0123456789abcdef";
    std::string out = "x";
    for (unsigned char c : bytes) {
        out.push_back(digits[c >> 4]);
        out.push_back(digits[c & 15]);
    }
    return out;
}
bool FromHex(const std::string& word, std::string& out) {
    if (word.empty() || word[0] != 'x' || word.size() % 2 == 0) return false;
    const std::string hex = word.substr(1);
    out.clear();
    for (size_t i = 0; i < hex.size(); i += 2) {
        int v = 0;
        for (char c : {hex[i], hex[i + 1]}) {
            v *= 16;
            if (c >= '0' && c <= '9') v += c - '0';
            else if (c >= 'a' && c <= 'f') v += c - 'a' + 10;
            else return false;
        }
        out.push_back(static_cast<char>(v));
    }
    return true;
}
const char* const kKindNames[] = {"set", "add", "ifabsent", "delete"};
}  // namespace

// One line per change: kind, type, the key in hex, the value (an int in
// decimal, a float's bits in hex, a string in hex).
bool Preferences::KeepWaiting() {
    std::mt19937_64 rng(std::random_device{}());
    char id[17];
    std::snprintf(id, sizeof id, "%016llx", static_cast<unsigned long long>(rng()));
    std::ostringstream out;
    out << kWaitingMagic << ' ' << id << '\n';
    waitingId_ = id;
    for (const auto& [key, p] : pending_) {
        out << kKindNames[static_cast<int>(p.kind)] << ' ' << TypeName(p.type) << ' ' << HexOf(key) << ' ';
        switch (p.type) {
            case ValueType::Int: out << std::get<int>(p.value); break;
            case ValueType::Float: {
                uint32_t bits = 0;
                const float f = std::get<float>(p.value);
                std::memcpy(&bits, &f, sizeof bits);
                out << std::hex << bits << std::dec;
                break;
            }
            case ValueType::String: out << HexOf(std::get<std::string>(p.value)); break;
        }
        out << '\n';
    }
    std::string err;
    if (!File::WriteAtomic(WaitingPath(), out.str(), &err)) {
        Log::Error("preferences: " + err);
        return false;
    }
    return true;
}

bool Preferences::ReadWaiting(const std::string& path, std::map<std::string, Pending>& out, std::string& id) {
    std::string err;
    const auto text = File::ReadText(path, &err);
    std::map<std::string, Pending> read;
    bool ok = text.has_value();
    if (ok) {
        std::istringstream in(*text);
        std::string magic1, magic2;
        ok = static_cast<bool>(in >> magic1 >> magic2 >> id) && magic1 + " " + magic2 == kWaitingMagic;
        std::string kind, type, key, value;
        while (ok && in >> kind >> type >> key >> value) {
            Pending p{PendingKind::Set, ValueType::Int, 0};
            int k = 0;
            while (k < 4 && kind != kKindNames[k]) ++k;
            ok = k < 4 && FromHex(std::string(key), key);
            p.kind = static_cast<PendingKind>(k);
            if (!ok) break;
            char* end = nullptr;
            if (type == "int") {
                const long long v = std::strtoll(value.c_str(), &end, 10);
                ok = *end == 0 && v >= INT_MIN && v <= INT_MAX;
                p.value = static_cast<int>(v);
            } else if (type == "float") {
                const unsigned long long bits = std::strtoull(value.c_str(), &end, 16);
                ok = *end == 0 && bits <= 0xffffffffull;
                const uint32_t b32 = static_cast<uint32_t>(bits);
                float f = 0;
                std::memcpy(&f, &b32, sizeof f);
                p.type = ValueType::Float;
                p.value = f;
            } else if (type == "string") {
                std::string v;
                ok = FromHex(value, v);
                p.type = ValueType::String;
                p.value = v;
            } else {
                ok = false;
            }
            if (ok) read[key] = p;
        }
        ok = ok && in.eof();
        if (!ok) err = "not a list of waiting changes";
    }
    if (!ok) {
        std::string where;
        if (MoveAside(path, &where))
            Log::Error("preferences: " + path + " cannot be read (" + err + "); it was moved to " + where);
        else
            Log::Error("preferences: " + path + " cannot be read (" + err + ") nor moved aside: " + where);
        return false;
    }
    for (auto& [key, p] : read) out[key] = p;
    return true;
}

// Applies the changes a locked session left beside the file, once.
void Preferences::TakeOverWaiting(const std::string& path) {
    const std::string waiting = path + ".waiting";
    if (!File::Exists(waiting)) return;
    std::string id;
    pending_.clear();
    if (!ReadWaiting(waiting, pending_, id)) return;
    if (GetString(kAppliedKey) != id) {
        if (!ApplyPending(id)) {
            Log::Error("preferences: the changes waiting in " + waiting + " cannot be written yet; they stay there");
            pending_.clear();
            return;
        }
        Log::Info("preferences: wrote the changes an earlier session left waiting in " + waiting);
    }
    pending_.clear();
    File::Remove(waiting);
}

// What a locked file held at its last commit, read without taking its lock:
// the game shows that rather than nothing. Only shown, never written back.
void Preferences::ReadLastWritten(const std::string& path) {
    lastWritten_.clear();
    std::string uri = "file:";
    for (char c : path) {
        if (c == '?' || c == '#' || c == '%') {
            char buf[4];
            std::snprintf(buf, sizeof buf, "%%%02X", static_cast<unsigned char>(c));
            uri += buf;
        } else {
            uri += c;
        }
    }
    uri += "?immutable=1";
    sqlite3* db = nullptr;
    if (sqlite3_open_v2(uri.c_str(), &db, SQLITE_OPEN_READONLY | SQLITE_OPEN_URI | SQLITE_OPEN_NOFOLLOW, nullptr) ==
        SQLITE_OK) {
        sqlite3_stmt* s = nullptr;
        if (sqlite3_prepare_v2(db, "SELECT key, type, value FROM prefs", -1, &s, nullptr) == SQLITE_OK) {
            int rc;
            while ((rc = sqlite3_step(s)) == SQLITE_ROW) {
                const auto* k = reinterpret_cast<const char*>(sqlite3_column_text(s, 0));
                Entry e{std::string(k ? k : "", k ? static_cast<std::size_t>(sqlite3_column_bytes(s, 0)) : 0),
                        ValueType::Int, 0};
                if (ParseType(s, 1, e.type) && ReadValue(s, 2, e.type, e.value)) lastWritten_.push_back(std::move(e));
            }
            // A file caught in the middle of another program's write: show nothing rather than a torn view.
            if (rc != SQLITE_DONE) lastWritten_.clear();
        }
        sqlite3_finalize(s);
    }
    sqlite3_close_v2(db);
}

// If even the memory store failed, db_ is still null and the next call tries again. No path is set
// here, so this store never moves to a file by itself.
void Preferences::EnsureOpen() {
    if (db_) return;
    Log::Warning("preferences: used before Open; keeping them in memory for this session");
    OpenMemory();
}

// insert reports whether the key was new, so a value read every frame logs once. Write and Close
// make the key eligible again.
void Preferences::WarnOnce(const std::string& key, const std::string& text) {
    if (warned_.insert(key).second) Log::Warning(text);
}

// On true, select_ stands on the row with type in column 0 and value in column 1, and the caller
// must reset it when done. On false it is already reset, or null when there is no store; a read
// error is logged and also counts as not found.
bool Preferences::Lookup(const std::string& key) {
    EnsureOpen();
    if (!select_) return false;
    sqlite3_reset(select_);
    if (!BindText(select_, 1, key)) return false;
    const int rc = sqlite3_step(select_);
    if (rc == SQLITE_ROW) return true;
    if (rc != SQLITE_DONE) Log::Error("preferences: cannot read '" + key + "': " + ErrorText(db_, rc));
    sqlite3_reset(select_);
    return false;
}

namespace {
template <typename T>
T GetTyped(Preferences::ValueType asked, const std::string& key, const T& def, sqlite3_stmt* s, bool found,
           std::string& warning) {
    if (!found) return def;
    Preferences::ValueType stored;
    Preferences::Value v;
    if (!ParseType(s, 0, stored)) {
        warning = "preferences: '" + key + "' has an unknown type; reading it as absent";
    } else if (stored != asked) {
        warning = "preferences: '" + key + "' is stored as " + Preferences::TypeName(stored) + ", read as " +
                  Preferences::TypeName(asked) + "; giving the default";
    } else if (!ReadValue(s, 1, asked, v)) {
        warning = "preferences: '" + key + "' holds a value that is not a valid " +
                  std::string(Preferences::TypeName(asked)) + "; giving the default";
    } else {
        if constexpr (std::is_same_v<T, int>) {
            const sqlite3_int64 raw = sqlite3_column_int64(s, 1);
            if (raw != std::get<int>(v))
                warning = "preferences: '" + key + "' holds " + std::to_string(raw) + ", beyond an int; reading it as " +
                          std::to_string(std::get<int>(v));
        }
        sqlite3_reset(s);
        return std::get<T>(v);
    }
    sqlite3_reset(s);
    return def;
}
}  // namespace

int Preferences::GetInt(const std::string& key, int def) {
    const bool found = Lookup(key);  // opens the store first if need be
    std::string warning;
    const int v = GetTyped<int>(ValueType::Int, key, def, select_, found, warning);
    if (!warning.empty()) WarnOnce(key, warning);
    return v;
}

float Preferences::GetFloat(const std::string& key, float def) {
    // Kept as a statement of its own: inside the argument list below, select_ might be read before
    // Lookup had opened the store.
    const bool found = Lookup(key);
    std::string warning;
    const float v = GetTyped<float>(ValueType::Float, key, def, select_, found, warning);
    if (!warning.empty()) WarnOnce(key, warning);
    return v;
}

std::string Preferences::GetString(const std::string& key, const std::string& def) {
    const bool found = Lookup(key);
    std::string warning;
    std::string v = GetTyped<std::string>(ValueType::String, key, def, select_, found, warning);
    if (!warning.empty()) WarnOnce(key, warning);
    return v;
}

// Looks only for a row, not at its type or value, so a key whose value a getter would refuse still
// counts as present.
bool Preferences::HasKey(const std::string& key) {
    const bool found = Lookup(key);
    if (select_) sqlite3_reset(select_);
    return found;
}

bool Preferences::Write(const std::string& key, ValueType type, const Value& value) {
    EnsureOpen();
    if (!upsert_) {
        Log::Error("preferences: no store; '" + key + "' was not saved");
        return false;
    }
    // After a failed write SQLite may have ended the transaction itself; the
    // writes after it would then each commit on their own.
    if (depth_ > 0 && txFailed_) return false;
    sqlite3_reset(upsert_);
    sqlite3_clear_bindings(upsert_);
    const char* typeName = TypeName(type);
    bool ok = BindText(upsert_, 1, key) && sqlite3_bind_text(upsert_, 2, typeName, -1, SQLITE_STATIC) == SQLITE_OK;
    if (ok) {
        int rc = SQLITE_OK;
        switch (type) {
            case ValueType::Int: rc = sqlite3_bind_int64(upsert_, 3, std::get<int>(value)); break;
            case ValueType::Float: {
                // float -> double is exact, and so is the way back.
                const float f = std::get<float>(value);
                rc = std::isnan(f) ? sqlite3_bind_null(upsert_, 3) : sqlite3_bind_double(upsert_, 3, f);
                break;
            }
            case ValueType::String: {
                rc = BindText(upsert_, 3, std::get<std::string>(value)) ? SQLITE_OK : SQLITE_TOOBIG;
                break;
            }
        }
        ok = rc == SQLITE_OK;
    }
    const int rc = ok ? sqlite3_step(upsert_) : SQLITE_TOOBIG;
    if (rc != SQLITE_DONE) {
        Log::Error("preferences: cannot save '" + key + "': " + ErrorText(db_, rc));
        WriteFailed(rc);
    }
    if (depth_ == 0 && !inMemory_) CrashPoint::Reached();
    sqlite3_reset(upsert_);
    sqlite3_clear_bindings(upsert_);
    // A new value starts a new story: a later mismatch on it is worth a warning again.
    warned_.erase(key);
    return rc == SQLITE_DONE;
}

void Preferences::WriteFailed(int code) {
    diskFull_ = IsFull(code);
    if (depth_ > 0) txFailed_ = true;
}

// The order matters here and in the other setters: the memory store takes the value first,
// Remember may read it back, and only then may TryFileAgain throw that store away and replay.
void Preferences::SetInt(const std::string& key, int value) {
    Write(key, ValueType::Int, value);
    if (WaitingForFile()) {
        Remember(key, PendingKind::Set, ValueType::Int, value);
        TryFileAgain(kRetryWaitMs);
    }
}
void Preferences::SetFloat(const std::string& key, float value) {
    Write(key, ValueType::Float, value);
    if (WaitingForFile()) {
        Remember(key, PendingKind::Set, ValueType::Float, value);
        TryFileAgain(kRetryWaitMs);
    }
}
void Preferences::SetString(const std::string& key, const std::string& value) {
    Write(key, ValueType::String, value);
    if (WaitingForFile()) {
        Remember(key, PendingKind::Set, ValueType::String, value);
        TryFileAgain(kRetryWaitMs);
    }
}

// While the file is locked, the result is the memory store's sum, which the replay may change: +5
// can return 5 here and still become 15 in a file that held 10. That is why the delta is
// remembered and not v. A key stored as another type counts as the default and is overwritten.
int Preferences::AddInt(const std::string& key, int delta) {
    const int v = SaturatingAdd(GetInt(key), delta);
    Write(key, ValueType::Int, v);
    if (WaitingForFile()) {
        Remember(key, PendingKind::Add, ValueType::Int, delta);
        TryFileAgain(kRetryWaitMs);
    }
    return v;
}

float Preferences::AddFloat(const std::string& key, float delta) {
    const float v = GetFloat(key) + delta;
    Write(key, ValueType::Float, v);
    if (WaitingForFile()) {
        Remember(key, PendingKind::Add, ValueType::Float, delta);
        TryFileAgain(kRetryWaitMs);
    }
    return v;
}

void Preferences::SetIntIfAbsent(const std::string& key, int value) {
    if (HasKey(key)) return;
    Write(key, ValueType::Int, value);
    if (WaitingForFile()) {
        Remember(key, PendingKind::IfAbsent, ValueType::Int, value);
        TryFileAgain(kRetryWaitMs);
    }
}

void Preferences::Begin() {
    EnsureOpen();
    if (depth_++ == 0) {
        txFailed_ = false;
        pendingAtBegin_ = pending_;
        const int rc = db_ ? Exec(db_, "BEGIN IMMEDIATE") : SQLITE_MISUSE;
        if (rc != SQLITE_OK) {
            Log::Error("preferences: cannot start a transaction: " + ErrorText(db_, rc));
            WriteFailed(rc);
        }
    }
}

bool Preferences::Commit() {
    if (depth_ == 0) return false;
    if (--depth_ > 0) return !txFailed_;
    bool ok = !txFailed_ && db_;
    // A locked file: the transaction counts once its changes are kept beside the file.
    if (ok && WaitingForFile() && !KeepWaiting()) {
        ok = false;
        diskFull_ = true;
    }
    if (ok) {
        const int rc = Exec(db_, "COMMIT");
        if (rc != SQLITE_OK) {
            Log::Error("preferences: cannot store the transaction: " + ErrorText(db_, rc));
            diskFull_ = IsFull(rc);
            ok = false;
        }
    }
    if (!ok) {
        if (db_ && !sqlite3_get_autocommit(db_)) Exec(db_, "ROLLBACK");
        pending_ = pendingAtBegin_;
        Log::Error("preferences: a group of changes could not be stored; none of them was kept");
    }
    txFailed_ = false;
    pendingAtBegin_.clear();
    if (!inMemory_) CrashPoint::Reached();
    TryFileAgain(kRetryWaitMs);
    return ok;
}

void Preferences::DeleteRow(const std::string& key) {
    EnsureOpen();
    if (!delete_) return;
    sqlite3_reset(delete_);
    if (BindText(delete_, 1, key)) {
        const int rc = depth_ > 0 && txFailed_ ? SQLITE_DONE : sqlite3_step(delete_);
        if (rc != SQLITE_DONE) {
            Log::Error("preferences: cannot delete '" + key + "': " + ErrorText(db_, rc));
            WriteFailed(rc);
        }
    }
    sqlite3_reset(delete_);
    if (depth_ == 0 && !inMemory_) CrashPoint::Reached();
}

void Preferences::DeleteKey(const std::string& key) {
    DeleteRow(key);
    if (WaitingForFile()) {
        // The type and value are only fillers; the replay of a Delete uses nothing but the key.
        Remember(key, PendingKind::Delete, ValueType::Int, 0);
        TryFileAgain(kRetryWaitMs);
    }
}

void Preferences::KeepInMemory() {
    if (!db_ || (inMemory_ && lockedPath_.empty())) return;
    const std::vector<Entry> now = All();
    db_ = nullptr;
    select_ = upsert_ = delete_ = all_ = nullptr;
    lockedPath_.clear();
    pending_.clear();
    lastWritten_.clear();
    waitingId_.clear();
    depth_ = 0;
    if (!OpenMemory()) return;
    for (const Entry& e : now) Write(e.key, e.type, e.value);
}

// Returns independent copies in byte order of the keys, so "B" comes before "a". A row with an
// unknown type or an unfitting value is skipped with one warning and does not end the listing; a
// read error gives the rows found so far.
std::vector<Preferences::Entry> Preferences::All() {
    std::vector<Entry> out;
    EnsureOpen();
    if (!all_) return out;
    sqlite3_reset(all_);
    int rc;
    while ((rc = sqlite3_step(all_)) == SQLITE_ROW) {
        const auto* k = reinterpret_cast<const char*>(sqlite3_column_text(all_, 0));
        // SQLite allows NULL in a text primary key, so k can be null, and such a row is listed
        // under an empty key.
        std::string key(k ? k : "", k ? static_cast<std::size_t>(sqlite3_column_bytes(all_, 0)) : 0);
        Entry e{key, ValueType::Int, 0};
        if (!ParseType(all_, 1, e.type) || !ReadValue(all_, 2, e.type, e.value)) {
            WarnOnce(key, "preferences: '" + key + "' cannot be read; left out");
            continue;
        }
        out.push_back(std::move(e));
    }
    if (rc != SQLITE_DONE) Log::Error("preferences: cannot list the stored values: " + ErrorText(db_, rc));
    sqlite3_reset(all_);
    return out;
}
