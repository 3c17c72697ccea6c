// The log's memory stays bounded however long a session logs.
#include <gtest/gtest.h>

#include <string>

#include "platform/core/Log.h"

TEST(Log, KeepsTheNewestLinesWithinItsBoundAndCountsTheRest) {
    Log::SetEcho(false);
    Log::Clear();
    const std::size_t total = Log::kMaxLines * 5 + 17;
    for (std::size_t i = 0; i < total; ++i) Log::Info("line " + std::to_string(i));
    EXPECT_LE(Log::Lines().size(), Log::kMaxLines);
    EXPECT_GE(Log::Lines().size(), Log::kMaxLines / 2);
    EXPECT_EQ(Log::Lines().size() + Log::Dropped(), total);
    EXPECT_EQ(Log::Lines().back().text, "line " + std::to_string(total - 1));
    // What is kept is the newest run, in order.
    const std::size_t first = total - Log::Lines().size();
    EXPECT_EQ(Log::Lines().front().text, "line " + std::to_string(first));
    Log::Clear();
    EXPECT_EQ(Log::Dropped(), 0u);
}
