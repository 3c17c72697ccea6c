#pragma once
// Another program holding the preferences in an exclusive transaction, for
// the tests of a locked preferences file.
#include <sqlite3.h>

#include <string>

class PrefsHolder {
public:
    explicit PrefsHolder(const std::string& path) {
        sqlite3_open(path.c_str(), &db_);
        sqlite3_exec(db_, "BEGIN EXCLUSIVE; UPDATE prefs SET value = value WHERE key = 'FirstRun'", nullptr, nullptr,
                     nullptr);
    }
    ~PrefsHolder() { Release(); }
    PrefsHolder(const PrefsHolder&) = delete;
    PrefsHolder& operator=(const PrefsHolder&) = delete;
    void Release() {
        if (!db_) return;
        sqlite3_exec(db_, "COMMIT", nullptr, nullptr, nullptr);
        sqlite3_close(db_);
        db_ = nullptr;
    }

private:
    sqlite3* db_ = nullptr;
};
