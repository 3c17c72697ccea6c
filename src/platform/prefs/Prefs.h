#pragma once
// The game's view of the preferences store: one store per run, set by the
// frame loop (or a test). Without one, reads give the typed defaults and
// writes are dropped with an error, so a misconfigured test fails loudly.
#include <string>

#include "platform/prefs/Preferences.h"

class Prefs {
public:
    static void Use(Preferences* store) { store_ = store; }
    static Preferences* Store() { return store_; }

    static int GetInt(const std::string& key, int def = 0);
    static float GetFloat(const std::string& key, float def = 0);
    static std::string GetString(const std::string& key, const std::string& def = "");
    static void SetInt(const std::string& key, int value);
    static void SetFloat(const std::string& key, float value);
    static void SetString(const std::string& key, const std::string& value);
    static bool HasKey(const std::string& key);
    // Saturating addition; gives the new value (the addition alone without a store).
    static int AddInt(const std::string& key, int delta);
    static float AddFloat(const std::string& key, float delta);
    static void SetIntIfAbsent(const std::string& key, int value);
    static void DeleteKey(const std::string& key);
    // One transaction for the writes in between (see Preferences); Commit
    // gives false when none of them was kept.
    static void Begin();
    static bool Commit();
    static bool DiskFull();

private:
    static bool Ready();
    static inline Preferences* store_ = nullptr;
};
