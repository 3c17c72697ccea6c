#pragma once
// The persistent preferences store: typed int/float/string values by key, kept
// in a SQLite file (the engine opens <persistent data dir>/prefs.sqlite) in
//   prefs(key TEXT PRIMARY KEY, type TEXT NOT NULL CHECK (type IN ('int','float','string')), value)
// Every Set is its own committed transaction. Nothing here throws.
//
// Reads of an absent key give the caller's default (0, 0.0f, "" unless told
// otherwise). A key read as another type than it was stored with gives the
// default too, with one warning per key. Floats read back bit for bit.
//
// A damaged file (or anything that is not a regular file) is moved aside to
// prefs.sqlite.damaged (.damaged.1, .2, ... if taken) and replaced by an empty
// store; if no file can be used at all the store lives in memory for the
// session. Either way one line says what happened.
//
// A symbolic link in the file's place is never followed: it counts as damaged.
//
// A file locked by another program is waited for only briefly; then the
// session runs from memory, starting from what the file held when last
// written (read without taking a lock), and every change is remembered as what
// it was (a value set, an amount added, a value given only if absent). The
// remembered changes are kept beside the file in prefs.sqlite.waiting after
// every change, so neither a kill nor a lock that outlasts the session loses
// them. Each later write tries the file again, as do Close and the next Open:
// once it is free the changes are applied to what the file holds, so amounts
// earned meanwhile add to the stored ones, and each waiting file is applied
// exactly once.
#include <map>
#include <set>
#include <string>
#include <variant>
#include <vector>

struct sqlite3;
struct sqlite3_stmt;

class Preferences {
public:
    enum class ValueType { Int, Float, String };
    using Value = std::variant<int, float, std::string>;

    struct Entry {
        std::string key;
        ValueType type;
        Value value;  // holds the alternative matching type
    };

    Preferences() = default;
    ~Preferences();
    Preferences(const Preferences&) = delete;
    Preferences& operator=(const Preferences&) = delete;

    // Opens (creating the file and its folder if needed) the store at path,
    // closing any store opened before. True when backed by a file, including a
    // fresh one that replaced a damaged file; false when it fell back to memory.
    // The store is usable either way.
    bool Open(const std::string& path);
    void Close();
    // True when the values will not outlive the session.
    bool InMemory() const { return inMemory_; }
    const std::string& Path() const { return path_; }

    int GetInt(const std::string& key, int def = 0);
    float GetFloat(const std::string& key, float def = 0);
    std::string GetString(const std::string& key, const std::string& def = "");

    // Stores (or replaces, whatever its old type) the value of key.
    void SetInt(const std::string& key, int value);
    void SetFloat(const std::string& key, float value);
    void SetString(const std::string& key, const std::string& value);

    // Adds to a stored number (absent counts as 0) and returns the new value.
    // Ints stop at the largest and the smallest int instead of wrapping.
    int AddInt(const std::string& key, int delta);
    float AddFloat(const std::string& key, float delta);
    // Stores value only when key is absent.
    void SetIntIfAbsent(const std::string& key, int value);

    // Groups the writes between Begin and Commit into one transaction: after
    // a crash either all of them are stored or none. Once a write in it fails
    // (a full disk), the rest are skipped and Commit undoes the transaction
    // and gives false: the store then holds what it held at Begin.
    void Begin();
    bool Commit();
    // True when the last failed write failed for want of space.
    bool DiskFull() const { return diskFull_; }

    // True while the file is held by another program and changes wait in memory.
    bool WaitingForFile() const { return !lockedPath_.empty(); }

    // For a forked copy of the process: the values as they stand carry on in
    // a store in memory, and this process never touches the file again (its
    // connection and locks belong to the original; it is left unclosed).
    void KeepInMemory();

    bool HasKey(const std::string& key);
    // Removes key; absent keys are fine.
    void DeleteKey(const std::string& key);

    // Every stored key in byte-wise key order, with its type and value. Rows a
    // hand edit left unreadable are skipped with a warning.
    std::vector<Entry> All();

    static const char* TypeName(ValueType type);

private:
    enum class OpenResult { Ok, Damaged, Busy, Failed };
    OpenResult OpenFile(const std::string& path, std::string* why, int busyMs);
    bool OpenMemory();
    OpenResult Prepare(std::string* why);
    bool MoveAside(const std::string& path, std::string* where);
    void EnsureOpen();
    void Finalize();

    // Binds key and runs the row lookup; true with the statement on the row.
    bool Lookup(const std::string& key);
    bool Write(const std::string& key, ValueType type, const Value& value);
    void WriteFailed(int code);
    void WarnOnce(const std::string& key, const std::string& text);

    // A change made while the file was locked.
    enum class PendingKind { Set, Add, IfAbsent, Delete };
    struct Pending {
        PendingKind kind;
        ValueType type;
        Value value;
    };
    void Remember(const std::string& key, PendingKind kind, ValueType type, const Value& value);
    bool ApplyPending(const std::string& applied = "");
    void DeleteRow(const std::string& key);
    void TryFileAgain(int busyMs);
    // The changes waiting for a locked file, kept beside it.
    std::string WaitingPath() const;
    bool KeepWaiting();
    bool ReadWaiting(const std::string& path, std::map<std::string, Pending>& out, std::string& id);
    void TakeOverWaiting(const std::string& path);
    void ReadLastWritten(const std::string& path);
    void RebuildMemory();

    sqlite3* db_ = nullptr;
    sqlite3_stmt* select_ = nullptr;
    sqlite3_stmt* upsert_ = nullptr;
    sqlite3_stmt* delete_ = nullptr;
    sqlite3_stmt* all_ = nullptr;
    std::string path_;
    bool inMemory_ = false;
    std::set<std::string> warned_;
    std::string lockedPath_;
    std::map<std::string, Pending> pending_;
    std::map<std::string, Pending> pendingAtBegin_;
    std::vector<Entry> lastWritten_;  // what a locked file held, read without its lock
    std::string waitingId_;           // of the waiting file last written or taken over
    int depth_ = 0;
    bool txFailed_ = false;
    bool diskFull_ = false;
};
