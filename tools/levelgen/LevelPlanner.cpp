#include "LevelPlanner.h"

#include <algorithm>
#include <cmath>

#include "Rng.h"

namespace {
constexpr double kPi = 3.14159265358979323846;
constexpr double kMaxSide = 70;  // near the planet's side poles everything bunches up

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

double LevelPlanner::HoleAhead(int world, int level) {
    // Farther along the roll as levels rise, and a little farther in each
    // later world, but never past the far side of the planet: the way to the
    // hole is always ahead. The steps (7.5 a level, 1.25 a world) keep every
    // hole of the game on its own spot.
    return 112 + 7.5 * (std::clamp(level, 1, 9) - 1) + 1.25 * std::clamp(world, 0, 5);
}

double LevelPlanner::HoleSide(int world, int level) {
    // Level 1 on the unsteered line; later ones farther to a side, more so in later worlds.
    if (level <= 1) return 0;
    return (4 + 4.5 * (level - 1)) * (1 + 0.08 * std::clamp(world, 0, 5));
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

    // The hole: level 1 on the unsteered line, later ones off to a side.
    const double ph = HoleAhead(world_, level);
    const double side = (rng.Chance(0.5) ? 1 : -1) * HoleSide(world_, level);
    plan.hole = {ph, std::clamp(drift_.Side(ph) + side, -60.0, 60.0)};

    // The corridor bends from the unsteered line to the hole, swinging side to side.
    const double swing = style_.wiggle.At(level) * (rng.Chance(0.5) ? 1 : -1);
    const int waves = level >= 6 ? 2 : 1;
    const double reach = plan.hole.l - drift_.Side(ph);
    for (int p = 0; p <= static_cast<int>(ph); ++p) {
        const double u = p / ph;
        const double l = drift_.Side(p) + reach * Smooth(u) + swing * std::sin(2 * kPi * waves * u);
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
        const double trapFence = level >= 7 && trapsAllowed ? 0.2 + 0.03 * world_ : 0;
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

    // Pools tempt from beside the corridor.
    if (pool < kinds_.size()) {
        const int n = static_cast<int>(std::lround(style_.pools.At(level)));
        for (int placed = 0, tries = 0; placed < n && tries < 60; ++tries) {
            const double p = rng.Range(40, ph - 15);
            const double spread = rng.Range(1.0, 1.35);
            const double off = frame_.Degrees(kCorridorHalf + kinds_[pool].footprint * spread + rng.Range(0.3, 1.6));
            const Spot s{p, corridorAt(p) + (rng.Chance(0.5) ? off : -off)};
            if (tryPlace(pool, s, 0, spread, true)) ++placed;
        }
    }

    // Gates across the way; their gap is where the corridor passes.
    // Each later world a little busier than the one before.
    const int rows = static_cast<int>(std::lround(style_.rows.At(level) + 0.4 * world_));
    const double fill = std::min(0.95, style_.fill.At(level) + 0.02 * world_);
    const double first = 38, last = ph - 22;
    for (int r = 0; r < rows; ++r) {
        const double p = first + (r + 0.5) * (last - first) / rows + rng.Range(-2.5, 2.5);
        for (double l = -kMaxSide + 2; l <= kMaxSide - 2; l += 14) {
            if (!rng.Chance(fill)) continue;
            const bool trap = trapsAllowed && rng.Chance(std::min(0.7, style_.trapShare.At(level) + 0.03 * world_));
            const auto& from = trap ? traps : obstacles;
            const size_t kind = from[rng.Int(0, static_cast<int>(from.size()) - 1)];
            tryPlace(kind, {p + rng.Range(-2, 2), l + rng.Range(-2.5, 2.5)}, rng.Range(0, 360), 1, true);
        }
    }

    // Loose obstacles on the rest of the planet, so no part of it is bare.
    const int loose = static_cast<int>(std::lround(style_.scatter.At(level)));
    for (int placed = 0, tries = 0; placed < loose && tries < loose * 12; ++tries) {
        const Spot s{rng.Range(0, 360), rng.Range(-kMaxSide, kMaxSide)};
        const bool trap = trapsAllowed && rng.Chance(style_.trapShare.At(level) * 0.5);
        const auto& from = trap ? traps : obstacles;
        if (tryPlace(from[rng.Int(0, static_cast<int>(from.size()) - 1)], s, rng.Range(0, 360), 1, true)) ++placed;
    }

    // Coins in short lines along the corridor: the reward for holding the line.
    const int coins = static_cast<int>(std::lround(style_.coins.At(level)));
    const double step = frame_.Degrees(1.25);
    int placed = 0;
    for (int tries = 0; placed < coins && tries < 80; ++tries) {
        const int group = std::min(rng.Int(3, 5), coins - placed);
        // Not before 48 degrees: the first coin comes a while into the run.
        const double p0 = rng.Range(48, std::max(49.0, ph - 22 - group * step));
        for (int k = 0; k < group; ++k) {
            const double p = p0 + k * step;
            if (p > ph - 20) break;
            if (tryPlace(coin, {p, corridorAt(p)}, 0, 1, false)) ++placed;
        }
    }
    return plan;
}
