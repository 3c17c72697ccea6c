#pragma once
// Running figures of one frame-time series: count, mean, maximum and
// percentiles from a fixed histogram (logarithmic bins, 64 a decade from
// 0.1 microseconds to 10 seconds, so within 4% of the true value). The size
// never changes, however long the session runs.
#include <array>
#include <cstdint>

class FrameStats {
public:
    void Add(double ms);
    uint64_t Count() const { return count_; }
    double Mean() const { return count_ ? sum_ / static_cast<double>(count_) : 0.0; }
    double Max() const { return max_; }
    // The value below which the fraction q (0..1) of the frames lie.
    double Percentile(double q) const;

private:
    static constexpr int kPerDecade = 64;
    static constexpr double kLowestMs = 1e-4;
    static constexpr int kBins = 8 * kPerDecade + 2;  // under, 8 decades, over
    std::array<uint64_t, kBins> bins_{};
    uint64_t count_ = 0;
    double sum_ = 0, max_ = 0;
};
