/*
 * Loads the skin catalogue from JSON and looks skins up by id. OnCreate claims the shared
 * instance, reads the resource and hands its text to LoadFrom, which checks each entry before
 * adding it. The first bad entry is reported and ends the load, while the entries before it stay
 * usable. Callers therefore have to expect a null from FetchSkinByID.
 */
#include "platform/core/Scene.h"
#include "skins/SkinDatabase.h"

#include <limits>

#include "common/Singleton.h"
#include "platform/core/ContentError.h"
#include "platform/core/Log.h"
#include "platform/io/Resources.h"
#include "platform/core/ContentJson.h"

void SkinDatabase::Describe(TypeInfo<SkinDatabase>& t) { t.Order(30); }

// Null when IsLive rejects the stored Ref, so callers test the result before using it.
SkinDatabase* SkinDatabase::Instance() { return IsLive(_instance) ? _instance.Get() : nullptr; }

void SkinDatabase::OnCreate() {
    // When the claim fails nothing is loaded, and this copy's list stays empty.
    if (!ClaimInstance(_instance, this)) return;
    auto text = Resources::LoadText("Skins");
    if (!text) {
        ContentFaults::Report("resources/Skins.json: the skin catalogue is missing or cannot be read");
        return;
    }
    LoadFrom(*text);
}

namespace {
// The JSON library keeps signed and unsigned integers apart, so each is range-checked in its own
// 64-bit type before the cast, which then cannot wrap. 3.0 is refused as a floating-point number.
// On false, out is left untouched.
bool ReadInt(const nlohmann::json& j, int& out) {
    if (!j.is_number_integer()) return false;
    if (j.is_number_unsigned()) {
        const auto u = j.get<uint64_t>();
        if (u > static_cast<uint64_t>(std::numeric_limits<int>::max())) return false;
        out = static_cast<int>(u);
        return true;
    }
    const auto s = j.get<int64_t>();
    if (s < std::numeric_limits<int>::min() || s > std::numeric_limits<int>::max()) return false;
    out = static_cast<int>(s);
    return true;
}

// Text keys take the text of whatever value they hold.
std::string Text(const nlohmann::json& j) { return j.is_string() ? j.get<std::string>() : j.dump(); }
}  // namespace

// Clears the list first, so pointers handed out by FetchSkinByID do not survive a reload.
void SkinDatabase::LoadFrom(const std::string& text) {
    database.clear();
    try {
        skinData = ContentJson::Parse(text);
    } catch (const nlohmann::json::exception& e) {
        ContentFaults::Report(std::string("resources/Skins.json: not valid JSON: ") + e.what());
        return;
    }
    if (!skinData.is_array()) {
        ContentFaults::Report("resources/Skins.json: must be an array of skins");
        return;
    }
    // Stops at a bad entry instead of skipping it, since skipping would move later skins to
    // positions below their ids. If entry 2 is bad, skins 0 and 1 remain.
    for (size_t i = 0; i < skinData.size(); ++i) {
        const auto& e = skinData[i];
        const std::string where = "resources/Skins.json: skin at index " + std::to_string(i);
        if (!e.is_object()) {
            ContentFaults::Report(where + " is not an object; loading stops there");
            return;
        }
        // The keys are checked up front because operator[] on a const JSON object must not be
        // given a missing key.
        for (const char* key : {"id", "name", "value", "texture", "uv"})
            if (!e.contains(key)) {
                ContentFaults::Report(where + " has no \"" + key + "\"; loading stops there");
                return;
            }
        int id = 0, value = 0;
        if (!ReadInt(e["id"], id) || !ReadInt(e["value"], value)) {
            ContentFaults::Report(where + ": \"id\" and \"value\" must be whole numbers; loading stops there");
            return;
        }
        // A price is paid by subtracting it: below 0 it would give coins.
        if (value < 0 || value > kMaxPrice) {
            ContentFaults::Report(where + ": \"value\" must be a price from 0 to " + std::to_string(kMaxPrice) +
                                  "; loading stops there");
            return;
        }
        database.emplace_back(id, Text(e["name"]), value, Text(e["texture"]), Text(e["uv"]));
    }
}

const SkinDatabase::Skin* SkinDatabase::FetchSkinByID(int id) const {
    for (const Skin& s : database)
        if (s.ID() == id) return &s;
    return nullptr;
}
