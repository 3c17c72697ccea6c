/*
 * Keeps per-biome records in Prefs, one string of nine entries for each kind of record, indexed by
 * level 0 to 8. Reading turns missing or malformed entries into "no record", so new results are
 * compared with usable values. A write reads the stored row again, changes one entry and stores
 * the whole row, which keeps the other levels' entries.
 */
#include "persistence/Records.h"

#include <array>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <sstream>

#include "persistence/PrefKeys.h"
#include "platform/prefs/Prefs.h"

namespace {
std::string Row(const std::string& biome) {
    std::string row = Prefs::GetString(PrefKeys::BestStarsPrefix + biome);
    // A short or damaged row reads as no stars where it is wrong.
    row.resize(9, '0');
    // Callers subtract '0' from an entry, so this keeps their result within 0 to 3.
    for (char& c : row)
        if (c < '0' || c > '3') c = '0';
    return row;
}
// Nine fields separated by spaces, "-" for none; a damaged field reads as none.
using Fields = std::array<std::string, 9>;
Fields FieldsOf(const std::string& stored) {
    Fields f;
    f.fill("-");
    std::istringstream in(stored);
    // "5 - 7" gives 5, -, 7 and six more "-": once the text runs out, the remaining fields keep
    // their fill. Words past the ninth are dropped.
    for (std::string& v : f)
        if (!(in >> v)) break;
    return f;
}
std::string Joined(const Fields& f) {
    std::string s;
    for (const std::string& v : f) s += (s.empty() ? "" : " ") + v;
    return s;
}
Fields DistanceRow(const std::string& biome) { return FieldsOf(Prefs::GetString(PrefKeys::BestDistancePrefix + biome)); }
Fields CoinsRow(const std::string& biome) { return FieldsOf(Prefs::GetString(PrefKeys::MostCoinsPrefix + biome)); }
float DistanceOf(const std::string& v) {
    char* end = nullptr;
    const float d = std::strtof(v.c_str(), &end);
    // The whole field must parse: "-" and "12.5m" both give -1, which stands for no record.
    return end && *end == 0 && end != v.c_str() && std::isfinite(d) && d >= 0 ? d : -1.0f;
}
int CoinsOf(const std::string& v) {
    char* end = nullptr;
    const long c = std::strtol(v.c_str(), &end, 10);
    // The upper bound keeps the cast within int where long is wider.
    return end && *end == 0 && end != v.c_str() && c >= 0 && c <= 0x7FFFFFFF ? static_cast<int>(c) : -1;
}
}  // namespace

namespace Records {
int BestStars(const std::string& biome, int level) {
    if (level < 0 || level > 8) return 0;
    return Row(biome)[static_cast<size_t>(level)] - '0';
}

bool Submit(const std::string& biome, int level, int stars) {
    if (level < 0 || level > 8 || stars < 1 || stars > 3) return false;
    std::string row = Row(biome);
    // A tie is no improvement: with 2 stored, 2 returns false and 3 is written.
    if (row[static_cast<size_t>(level)] - '0' >= stars) return false;
    row[static_cast<size_t>(level)] = static_cast<char>('0' + stars);
    Prefs::SetString(PrefKeys::BestStarsPrefix + biome, row);
    return true;
}
}  // namespace Records

namespace Records {
Level Of(const std::string& biome, int level) {
    Level r;
    if (level < 0 || level > 8) return r;
    r.stars = BestStars(biome, level);
    r.distance = DistanceOf(DistanceRow(biome)[static_cast<size_t>(level)]);
    r.coins = CoinsOf(CoinsRow(biome)[static_cast<size_t>(level)]);
    return r;
}

Beaten SubmitWin(const std::string& biome, int level, int stars, float distance, int coins) {
    Beaten b;
    if (level < 0 || level > 8) return b;
    const Level was = Of(biome, level);
    b.stars = Submit(biome, level, stars);
    const auto i = static_cast<size_t>(level);
    // A negative stored distance means none, so a first win counts. With 120.5 stored, 118
    // replaces it and 120.5 does not.
    if (std::isfinite(distance) && distance >= 0 && (was.distance < 0 || distance < was.distance)) {
        Fields f = DistanceRow(biome);
        char v[32];
        // Nine digits: the very float read back.
        std::snprintf(v, sizeof v, "%.9g", static_cast<double>(distance));
        f[i] = v;
        Prefs::SetString(PrefKeys::BestDistancePrefix + biome, Joined(f));
        b.distance = true;
    }
    // No record reads as -1, so a first win with 0 coins still counts.
    if (coins >= 0 && coins > was.coins) {
        Fields f = CoinsRow(biome);
        f[i] = std::to_string(coins);
        Prefs::SetString(PrefKeys::MostCoinsPrefix + biome, Joined(f));
        b.coins = true;
    }
    return b;
}
}  // namespace Records
