/*
 * Keeps one digit per level in a biome's preference string. Reading and submitting share the same
 * repair step, so a damaged row is written back whole with the next better result.
 */
#include "persistence/Records.h"

#include "persistence/PrefKeys.h"
#include "platform/prefs/Prefs.h"

namespace {
std::string Row(const std::string& biome) {
    std::string row = Prefs::GetString(PrefKeys::BestStarsPrefix + biome);
    // A short or damaged row reads as no stars where it is wrong.
    row.resize(9, '0');
    for (char& c : row)
        if (c < '0' || c > '3') c = '0';
    return row;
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
    // A tie is no improvement: with '2' stored, 2 stars write nothing and return false, while 3
    // stars store '3'.
    if (row[static_cast<size_t>(level)] - '0' >= stars) return false;
    row[static_cast<size_t>(level)] = static_cast<char>('0' + stars);
    Prefs::SetString(PrefKeys::BestStarsPrefix + biome, row);
    return true;
}
}  // namespace Records
