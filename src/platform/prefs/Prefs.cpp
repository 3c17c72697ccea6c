/*
 * Forwards static calls to the one shared store and supplies a fallback result when none is set.
 * Value calls go through a check that logs on each miss; the transaction calls and the disk-full
 * query test the pointer silently.
 */
#include "platform/prefs/Prefs.h"

#include "platform/core/Log.h"

// Tests only for null: the pointer is not owned here, so call Use(nullptr) before the store is
// destroyed.
bool Prefs::Ready() {
    if (store_) return true;
    Log::Error("preferences used before a store was opened");
    return false;
}

int Prefs::GetInt(const std::string& key, int def) { return Ready() ? store_->GetInt(key, def) : def; }
float Prefs::GetFloat(const std::string& key, float def) { return Ready() ? store_->GetFloat(key, def) : def; }
std::string Prefs::GetString(const std::string& key, const std::string& def) {
    return Ready() ? store_->GetString(key, def) : def;
}
void Prefs::SetInt(const std::string& key, int value) {
    if (Ready()) store_->SetInt(key, value);
}
void Prefs::SetFloat(const std::string& key, float value) {
    if (Ready()) store_->SetFloat(key, value);
}
void Prefs::SetString(const std::string& key, const std::string& value) {
    if (Ready()) store_->SetString(key, value);
}
bool Prefs::HasKey(const std::string& key) { return Ready() && store_->HasKey(key); }
// Without a store, adding 5 returns 5 but keeps nothing, so a later GetInt still gives its
// default.
int Prefs::AddInt(const std::string& key, int delta) { return Ready() ? store_->AddInt(key, delta) : delta; }
float Prefs::AddFloat(const std::string& key, float delta) { return Ready() ? store_->AddFloat(key, delta) : delta; }
void Prefs::SetIntIfAbsent(const std::string& key, int value) {
    if (Ready()) store_->SetIntIfAbsent(key, value);
}
void Prefs::Begin() {
    if (store_) store_->Begin();
}
// Without a store this is false and so is DiskFull, so a failed commit does not imply a full disk.
bool Prefs::Commit() { return store_ && store_->Commit(); }
bool Prefs::DiskFull() { return store_ && store_->DiskFull(); }
void Prefs::DeleteKey(const std::string& key) {
    if (Ready()) store_->DeleteKey(key);
}
