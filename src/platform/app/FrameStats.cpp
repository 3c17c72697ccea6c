/*
 * Sorts frame times into logarithmic bins as they arrive and reads percentiles back by adding up
 * bins until the wanted share of frames is reached, so a percentile is normally a bin's middle,
 * not a stored time.
 */
#include "platform/app/FrameStats.h"

#include <algorithm>
#include <cmath>

void FrameStats::Add(double ms) {
    if (!(ms >= 0)) ms = 0;  // a clock that went backwards, or NaN
    ++count_;
    sum_ += ms;
    max_ = std::max(max_, ms);
    int bin = 0;
    // 2 ms lies 4.301 decades above 1e-4, so floor(275.27) + 1 gives bin 276, which Percentile
    // reports as about 2.017.
    if (ms >= kLowestMs) bin = 1 + static_cast<int>(std::floor(std::log10(ms / kLowestMs) * kPerDecade));
    bins_[static_cast<size_t>(std::clamp(bin, 0, kBins - 1))] += 1;
}

double FrameStats::Percentile(double q) const {
    if (count_ == 0) return 0;
    const double rank = std::clamp(q, 0.0, 1.0) * static_cast<double>(count_);
    uint64_t seen = 0;
    for (int b = 0; b < kBins; ++b) {
        seen += bins_[static_cast<size_t>(b)];
        if (static_cast<double>(seen) < rank || bins_[static_cast<size_t>(b)] == 0) continue;
        if (b == 0) return 0;
        if (b == kBins - 1) return max_;
        // The geometric middle of the bin, never above what was seen.
        const double mid = kLowestMs * std::pow(10.0, (b - 0.5) / kPerDecade);
        return std::min(mid, max_);
    }
    return max_;
}
