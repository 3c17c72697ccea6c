#include "LevelPlanner.h"

#include <algorithm>
#include <cmath>

#include "Rng.h"

namespace {
constexpr double kPi = 3.14159265358979323846;
constexpr double kMaxSide = 70;  // near the planet's side poles everything bunches up
// What one unit of a level's hardness adds.
constexpr double kSidePerHardness = 0;     // degrees of the hole's side offset
constexpr double kFillPerHardness = 0.04;  // share of gate slots taken
constexpr double kTrapsPerHardness = 0.05; // share of those that are traps
constexpr double kFenceTrapsPerHardness = 0.08;  // share of the hole's fence posts that are traps
constexpr double kLoosePerHardness = 3;           // loose obstacles elsewhere on the planet
constexpr double kLooseTrapsPerHardness = 0.08;   // share of those that are traps
constexpr double kPoolsPerHardness = 0.3;         // pools beside the corridor
// Coins: the share of them on the corridor's centre line; how far beyond the
// corridor's edge a hazard may stand to get coins beside it, and how near the
// line a coin would lie on the safe way (units).
constexpr double kSafeCoins = 0.3;
constexpr double kBoldReach = 3.5;
constexpr double kSafeLine = 0.9;

double Smooth(double u) { return u * u * (3 - 2 * u); }

struct Work {
    const SurfaceFrame& frame;
    const LevelPlan& plan;
    double holeFootprint;

    bool NearStart(const Spot& s, double fp) const {
        return SurfaceFrame::AngleBetween(s, Spot{0, 0}) - frame.Degrees(fp) < LevelPlanner::kStartClear;
    }
    bool OnCorridor(const Spot& s, double fp) const {
        for (const Spot& c : plan.corridor)
            if (std::abs(c.p - s.p) < 45 && frame.Arc(s, c) - fp < LevelPlanner::kCorridorHalf) return true;
        return false;
    }
    bool NearHole(const Spot& s, double fp) const {
        return frame.Arc(s, plan.hole) - fp - holeFootprint < LevelPlanner::kHoleClear;
    }
    bool Overlaps(const Spot& s, double fp) const {
        for (const Placement& o : plan.items)
            if (frame.Arc(s, o.at) - fp - o.footprint < LevelPlanner::kGap) return true;
        return false;
    }
};
}  // namespace

LevelPlanner::LevelPlanner(const BiomeStyle& style, const std::vector<Kind>& kinds, const SurfaceFrame& frame,
                           const DriftPath& drift)
    : style_(style), kinds_(kinds), frame_(frame), drift_(drift) {
    for (size_t i = 0; i < BiomeCatalog::All().size(); ++i)
        if (BiomeCatalog::All()[i].name == style.name) world_ = static_cast<int>(i);
}

namespace {
// Where a level's hole would lie if no other world's were near it.
Spot WantedHole(int world, int level, const DriftPath& drift) {
    const int w = std::max(world, 0);
    if (level <= 1) {
        // Three places along the unsteered path, a hole just to either side
        // of it at each: still in the way of a ball left to roll.
        const double p = 112 + 12 * (w / 2);
        return {p, drift.Side(p) + (w % 2 ? -5.2 : 5.2)};
    }
    if (level <= 6) {
        // Farther along and farther off the path as levels rise; the worlds
        // that share a side for this level stand apart along the roll.
        const int k = w / 2;
        const double sign = (w + level) % 2 ? -1 : 1;
        const double p = 124 + 7 * (level - 2) + 12 * (k - 1);
        return {p, drift.Side(p) + sign * ((7 + 5 * (level - 2)) + 4 * k)};
    }
    // Round the far side, on a ring about the point opposite the start: some
    // 180 - r degrees from the start whichever way the ball goes, so the
    // quickest line is long and three stars want a clean one. The ring runs
    // a little past the far side, so six worlds fit on it well apart.
    const double r = level == 7 ? 11.5 : level == 8 ? 11 : 10.5;
    static const int kSlot[6] = {0, 3, 1, 4, 2, 5};
    const double phi = (60.0 * ((kSlot[w % 6] + w / 6 + level) % 6) + 20.0 * (level - 7) - 90) * kPi / 180;
    // The ring's centre lies a little off the unsteered path's side, so the
    // path never runs through it.
    return {182 - r * std::cos(phi), -5 + r * std::sin(phi)};
}

double BowShape(double u) {
    if (u <= 0.15 || u >= 0.85) return 0;
    const double s = std::sin(kPi * (u - 0.15) / 0.7);
    return s * s;
}
}  // namespace

Spot LevelPlanner::HoleSpot(int world, int level, const DriftPath& drift) {
    // Worlds in menu order, each taking the nearest free spot to the one it
    // wants: the first worlds keep theirs, later ones step aside.
    std::vector<Spot> taken;
    Spot mine;
    for (int w = 0; w <= std::max(world, 0); ++w) {
        const Spot want = WantedHole(w, level, drift);
        const double side = want.l - drift.Side(want.p);
        Spot best = want;
        bool found = false;
        for (int ring = 0; ring <= 16 && !found; ++ring)
            for (int dp = -ring; dp <= ring && !found; ++dp)
                for (int dl = -ring; dl <= ring && !found; ++dl) {
                    if (std::max(std::abs(dp), std::abs(dl)) != ring) continue;
                    // Level 1 only moves along the unsteered path.
                    if (level <= 1 && dl != 0) continue;
                    Spot s{want.p + 1.5 * dp, want.l + 1.5 * dl};
                    if (level <= 1) s.l = drift.Side(s.p) + side;
                    if (s.p < 100 || s.p > 194 || std::abs(s.l) > 60) continue;
                    if (level >= 2 && std::abs(s.l - drift.Side(s.p)) < kOffThePath) continue;
                    found = std::all_of(taken.begin(), taken.end(), [&](const Spot& t) {
                        return SurfaceFrame::AngleBetween(s, t) >= kHoleSpacing;
                    });
                    if (found) best = s;
                }
        taken.push_back(best);
        mine = best;
    }
    return mine;
}

const char* LevelPlanner::Name(Layout l) {
    switch (l) {
        case Layout::Gates: return "gates";
        case Layout::Slalom: return "slalom";
        case Layout::Islands: return "islands";
        case Layout::RingRoad: return "ring road";
    }
    return "gates";
}

bool LevelPlanner::Parse(const std::string& name, Layout* out) {
    for (Layout l : {Layout::Gates, Layout::Slalom, Layout::Islands, Layout::RingRoad})
        if (name == Name(l)) {
            *out = l;
            return true;
        }
    return false;
}

LevelPlan LevelPlanner::Plan(int level) const {
    LevelPlan plan;
    plan.level = level;
    const uint64_t reroll = static_cast<uint64_t>(style_.reroll[static_cast<size_t>(std::clamp(level, 1, 9) - 1)]);
    Rng rng(style_.seed * 0x100000001B3ull + static_cast<uint64_t>(level) * 0x9E3779B97F4A7C15ull + reroll * 0xD1B54A32D192ED03ull);

    std::vector<size_t> obstacles, traps;
    size_t pool = kinds_.size(), coin = kinds_.size(), hole = kinds_.size();
    for (size_t i = 0; i < kinds_.size(); ++i) switch (kinds_[i].role) {
            case Role::Obstacle: obstacles.push_back(i); break;
            case Role::Trap: traps.push_back(i); break;
            case Role::Water: pool = i; break;
            case Role::Coin: coin = i; break;
            case Role::Hole: hole = i; break;
        }
    if (obstacles.empty() || coin == kinds_.size() || hole == kinds_.size()) return plan;

    // The level's tuned hardness: the hole farther to the side, gates fuller
    // and with more traps. Every die below is thrown whatever it is, so a
    // small change of it changes the layout a little, not into another one.
    const double hard = style_.hardness[static_cast<size_t>(std::clamp(level, 1, 9) - 1)];

    // The hole: its own spot for this world and level (see HoleSpot).
    const size_t at = static_cast<size_t>(std::clamp(level, 1, 9) - 1);
    if (!Parse(style_.layouts[at], &plan.layout)) plan.layout = Layout::Gates;
    const Layout layout = plan.layout;
    plan.hole = HoleSpot(world_, level, drift_);
    const double ph = plan.hole.p;
    rng.Next();  // the die that once picked the hole's side, so the rest fall as before

    // The corridor bends from the unsteered line to the hole, swinging side
    // to side; a slalom swings harder and more often, a ring road bows wide
    // round the block it leaves on the straight line.
    const double sway = rng.Chance(0.5) ? 1 : -1;
    double swing = style_.wiggle.At(level) * sway;
    int waves = level >= 6 ? 2 : 1;
    double bow = 0;
    if (layout == Layout::Slalom) {
        waves = level >= 6 ? 3 : 2;
        swing = sway * std::max(std::abs(swing), 12.0 + level);
    } else if (layout == Layout::Islands) {
        swing *= 0.5;
    } else if (layout == Layout::RingRoad) {
        swing = 0;
        bow = sway * (28.0 + level);
    }
    const double reach = plan.hole.l - drift_.Side(ph);
    auto straight = [&](double p) { return drift_.Side(p) + reach * Smooth(p / ph); };
    for (int p = 0; p <= static_cast<int>(ph); ++p) {
        const double u = p / ph;
        const double l = straight(p) + swing * std::sin(2 * kPi * waves * u) + bow * BowShape(u);
        plan.corridor.push_back({static_cast<double>(p), std::clamp(l, -kMaxSide, kMaxSide)});
    }
    // Past the hole the corridor ends; keep its approach straight into it.
    plan.corridor.push_back(plan.hole);

    Placement h;
    h.kind = hole, h.at = plan.hole, h.footprint = kinds_[hole].footprint;
    Work w{frame_, plan, h.footprint};
    plan.items.push_back(h);

    auto tryPlace = [&](size_t kind, const Spot& s, double yaw, double spread, bool blocker) {
        if (std::abs(s.l) > kMaxSide) return false;
        const double fp = kinds_[kind].footprint * spread;
        if (w.NearStart(s, fp) || w.NearHole(s, fp) || w.Overlaps(s, fp)) return false;
        if (blocker && w.OnCorridor(s, fp)) return false;
        Placement pl;
        pl.kind = kind, pl.at = s, pl.yaw = yaw, pl.spread = spread, pl.footprint = fp;
        plan.items.push_back(pl);
        return true;
    };
    auto corridorAt = [&](double p) {
        const int i = std::clamp(static_cast<int>(std::lround(p)), 0, static_cast<int>(plan.corridor.size()) - 2);
        return plan.corridor[i].l;
    };

    // From level 2 on a fence round the hole, open only where the corridor
    // comes in: a ball that wanders up from any other side is turned away,
    // so the hole is won by the line, not by luck.
    const bool trapsAllowed = level >= style_.firstTrapLevel && !traps.empty();
    if (level >= 2) {
        const double trapFence =
            trapsAllowed ? std::clamp((level >= 7 ? 0.2 + 0.03 * world_ : 0) + kFenceTrapsPerHardness * hard, 0.0, 0.9) : 0;
        const double cosL = std::max(0.3, std::cos(plan.hole.l * kPi / 180));
        for (int k = 0; k < 12; ++k) {
            const bool trap = rng.Chance(trapFence);
            const auto& from = trap ? traps : obstacles;
            const size_t kind = from[rng.Int(0, static_cast<int>(from.size()) - 1)];
            const double d = frame_.Degrees(h.footprint + kHoleClear + kinds_[kind].footprint + 0.2);
            const double a = 2 * kPi * k / 12;
            tryPlace(kind, {plan.hole.p + d * std::cos(a) / cosL, plan.hole.l + d * std::sin(a)}, rng.Range(0, 360), 1, true);
        }
    }

    // Pools tempt from beside the corridor. Their dice are their own, so how
    // many there are does not move what comes after. From level 3 on there is
    // always one, however gentle the level is tuned: every level from there
    // can be lost.
    if (pool < kinds_.size()) {
        Rng pools(rng.Next());
        const int least = level >= 3 ? 1 : 0;
        const bool islands = layout == Layout::Islands;
        // Islands: pools on both sides in turn, close in, and a few more.
        const double extra = islands ? 3 + level / 2.0 : 0;
        const int n = std::max(least + (islands ? 2 : 0),
                               static_cast<int>(std::lround(style_.pools.At(level) + extra + kPoolsPerHardness * hard)));
        for (int placed = 0, tries = 0; placed < n && tries < 60 + 20 * n; ++tries) {
            const double p = pools.Range(40, ph - 15);
            const double spread = pools.Range(1.0, 1.35);
            const double gap = islands ? pools.Range(0.15, 0.8) : pools.Range(0.3, 1.6);
            const double off = frame_.Degrees(kCorridorHalf + kinds_[pool].footprint * spread + gap);
            const bool left = islands ? placed % 2 == 0 : pools.Chance(0.5);
            const Spot s{p, corridorAt(p) + (left ? off : -off)};
            if (tryPlace(pool, s, 0, spread, true)) ++placed;
        }
    }

    // Gates across the way; their gap is where the corridor passes.
    // Each later world a little busier than the one before. A slalom fills
    // a band round its corridor densely (a wood the way winds through);
    // islands and a ring road keep only a few rows, their pools and their
    // block doing the work.
    const double rowsBase = style_.rows.At(level) + 0.4 * world_;
    const double fill = std::clamp(style_.fill.At(level) + 0.02 * world_ + kFillPerHardness * hard, 0.05, 0.95);
    const double trapShare = std::clamp(style_.trapShare.At(level) + 0.03 * world_ + kTrapsPerHardness * hard, 0.0, 0.7);
    auto pick = [&](bool trap) {
        const auto& from = trap && trapsAllowed ? traps : obstacles;
        return from[rng.Int(0, static_cast<int>(from.size()) - 1)];
    };
    const double first = 38, last = ph - 22;
    int rows = static_cast<int>(std::lround(rowsBase));
    double slotStep = 14, band = kMaxSide;
    if (layout == Layout::Slalom) {
        rows = static_cast<int>(std::lround(rowsBase * 1.5));
        slotStep = 9;
        band = std::abs(swing) + 16;
    } else if (layout == Layout::Islands) {
        rows = static_cast<int>(std::lround(rowsBase * 0.4));
    } else if (layout == Layout::RingRoad) {
        rows = static_cast<int>(std::lround(rowsBase * 0.35));
    }
    for (int r = 0; r < rows; ++r) {
        const double p = first + (r + 0.5) * (last - first) / std::max(1, rows) + rng.Range(-2.5, 2.5);
        const double mid = layout == Layout::Slalom ? straight(p) : 0;
        for (double l = -band + 2; l <= band - 2; l += slotStep) {
            const bool filled = rng.Chance(fill);
            const bool trap = rng.Chance(trapShare);
            const size_t kind = pick(trap);
            const double dp = rng.Range(-2, 2);
            const double dl = rng.Range(-2.5, 2.5);
            const double yaw = rng.Range(0, 360);
            if (filled) tryPlace(kind, {p + dp, mid + l + dl}, yaw, 1, true);
        }
    }
    // The ring road's block: the ground from beside the straight line up to
    // the road's bow, packed shoulder to shoulder, so the short cut is shut.
    if (layout == Layout::RingRoad) {
        const double dir = bow > 0 ? 1 : -1;
        double widest = 0;
        for (size_t k : obstacles) widest = std::max(widest, kinds_[k].footprint);
        for (size_t k : traps) widest = std::max(widest, kinds_[k].footprint);
        const double step = frame_.Degrees(2 * widest + kGap + 0.05);
        for (double p = first + 10; p <= last - 4; p += step / 2) {
            const double cosL = std::max(0.3, std::cos(straight(p) * kPi / 180));
            const double road = std::abs(bow) * BowShape(p / ph);
            // From the road's clear edge outwards across the straight line,
            // each piece as close to the last as the gap allows.
            const double near = road - frame_.Degrees(kCorridorHalf) / cosL;
            int placed = 0;
            for (double off = near; off > -22 && placed < 4; off -= 1.5 / cosL) {
                const bool trap = rng.Chance(trapShare + 0.1);
                const size_t kind = pick(trap);
                if (tryPlace(kind, {p, straight(p) + dir * off}, rng.Range(0, 360), 1, true)) {
                    ++placed;
                    off -= frame_.Degrees(2 * kinds_[kind].footprint + kGap) / cosL;
                }
            }
        }
    }

    // Loose obstacles on the rest of the planet, so no part of it is bare.
    const int loose = std::max(0, static_cast<int>(std::lround(style_.scatter.At(level) + kLoosePerHardness * hard)));
    const double looseTraps = std::clamp(style_.trapShare.At(level) * 0.5 + kLooseTrapsPerHardness * hard, 0.0, 0.8);
    for (int placed = 0, tries = 0; placed < loose && tries < loose * 12; ++tries) {
        const double p = rng.Range(0, 360);
        const double l = rng.Range(-kMaxSide, kMaxSide);
        const bool trap = rng.Chance(looseTraps) && trapsAllowed;
        const auto& from = trap ? traps : obstacles;
        const size_t kind = from[rng.Int(0, static_cast<int>(from.size()) - 1)];
        if (tryPlace(kind, {p, l}, rng.Range(0, 360), 1, true)) ++placed;
    }

    // Coins: a few along the corridor for holding the safe line, the rest in
    // short lines hugging the obstacles, traps and pools beside the way, so a
    // bolder line, close past them, pays more.
    const int coins = static_cast<int>(std::lround(style_.coins.At(level)));
    const int safe = std::min(coins, std::max(2, static_cast<int>(std::lround(coins * kSafeCoins))));
    const double step = frame_.Degrees(1.25);
    int placed = 0;
    for (int tries = 0; placed < safe && tries < 80; ++tries) {
        const int group = std::min(rng.Int(2, 3), safe - placed);
        // Not before 48 degrees: the first coin comes a while into the run.
        const double p0 = rng.Range(48, std::max(49.0, ph - 22 - group * step));
        for (int k = 0; k < group; ++k) {
            const double p = p0 + k * step;
            if (p > ph - 20) break;
            if (tryPlace(coin, {p, corridorAt(p)}, 0, 1, false)) ++placed;
        }
    }
    // The hazards that border the way, traps first, otherwise in a thrown order.
    std::vector<Placement> hazards;
    for (const Placement& it : plan.items) {
        const Role role = kinds_[it.kind].role;
        if (role == Role::Hole || role == Role::Coin || it.at.p < 48 || it.at.p > ph - 20) continue;
        const double fromLine = frame_.Arc(it.at, {it.at.p, corridorAt(it.at.p)}) - it.footprint;
        if (fromLine < kCorridorHalf + kBoldReach) hazards.push_back(it);
    }
    for (size_t i = hazards.size(); i > 1; --i) std::swap(hazards[i - 1], hazards[static_cast<size_t>(rng.Int(0, static_cast<int>(i) - 1))]);
    std::stable_partition(hazards.begin(), hazards.end(), [&](const Placement& h) { return kinds_[h.kind].role == Role::Trap; });
    const double coinFp = kinds_[coin].footprint;
    auto bold = [&](const Spot& s) {
        if (frame_.Arc(s, {s.p, corridorAt(s.p)}) < kSafeLine) return false;  // that one lies on the safe line
        return tryPlace(coin, s, 0, 1, false);
    };
    for (const Placement& h : hazards) {
        if (placed >= coins) break;
        // On the hazard's side towards the corridor, just clear of it: the ball
        // that takes them brushes past the hazard.
        const double toward = corridorAt(h.at.p) > h.at.l ? 1 : -1;
        const double l = h.at.l + toward * frame_.Degrees(h.footprint + coinFp + kGap + 0.05);
        const double cosL = std::max(0.3, std::cos(l * kPi / 180));
        for (int k = -1; k <= 1 && placed < coins; ++k) placed += bold({h.at.p + k * step / cosL, l});
    }
    // Not enough hazards by the way: the rest just before and after them.
    for (const Placement& h : hazards) {
        const double cosL = std::max(0.3, std::cos(h.at.l * kPi / 180));
        const double d = frame_.Degrees(h.footprint + coinFp + kGap + 0.05) / cosL;
        for (int k = -1; k <= 1 && placed < coins; k += 2) placed += bold({h.at.p + k * d, h.at.l});
    }
    // Still short: off the line at the corridor's edge.
    for (int tries = 0; placed < coins && tries < 200; ++tries) {
        const double p = rng.Range(48, ph - 20);
        const double off = frame_.Degrees(rng.Range(kSafeLine + 0.2, kCorridorHalf + 0.6));
        placed += bold({p, corridorAt(p) + (rng.Chance(0.5) ? off : -off)});
    }
    return plan;
}
