// Running frame-time figures: close to the exact ones, of a fixed size.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <random>
#include <vector>

#include "platform/app/FrameStats.h"

TEST(FrameStats, MeanIsExactAndPercentilesAreWithinFourPercent) {
    std::mt19937 rng(7);
    std::lognormal_distribution<double> frame(std::log(4.0), 0.6);  // milliseconds
    FrameStats s;
    std::vector<double> all;
    for (int i = 0; i < 200000; ++i) {
        const double ms = frame(rng);
        s.Add(ms);
        all.push_back(ms);
    }
    double sum = 0;
    for (double v : all) sum += v;
    EXPECT_NEAR(s.Mean(), sum / all.size(), 1e-9 * sum);
    EXPECT_EQ(s.Count(), all.size());
    std::sort(all.begin(), all.end());
    for (double q : {0.5, 0.9, 0.99, 0.999}) {
        const double exact = all[static_cast<size_t>(q * all.size())];
        EXPECT_NEAR(s.Percentile(q), exact, 0.04 * exact) << q;
    }
    EXPECT_DOUBLE_EQ(s.Max(), all.back());
}

TEST(FrameStats, EdgesOfTheRange) {
    FrameStats s;
    EXPECT_EQ(s.Percentile(0.99), 0.0);
    s.Add(0.0);
    s.Add(-1.0);           // a clock that stepped back counts as 0
    s.Add(std::nan(""));   // and so does nonsense
    EXPECT_EQ(s.Percentile(0.99), 0.0);
    s.Add(1e9);  // beyond the last bin: the maximum stands for it
    EXPECT_EQ(s.Percentile(1.0), 1e9);
    EXPECT_EQ(s.Count(), 4u);
}
