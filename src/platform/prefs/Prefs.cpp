#include "platform/prefs/Prefs.h"

#include "platform/core/Log.h"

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
