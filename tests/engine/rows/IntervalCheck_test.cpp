// The interval rules against the definitions of the row types.
#include <gtest/gtest.h>

#include <vector>

#include "engine/rows/IntervalCheck.h"

namespace dodeko {
namespace {

struct Case {
    std::vector<std::int32_t> intervals;
    std::int32_t duplicatedIn, result, duplicatedOut;
};

TEST(FindDuplicateInterval, ReportsWhereTheRuleBreaksAndWhichValueRepeats) {
    const Case cases[] = {
        // "All Int": any repeat breaks the rule, at the later occurrence of the earliest repeat.
        {{3, 5, 2}, -1, 0, -1},
        {{3, 5, 3}, -1, 3, -1},
        {{5, 3, 3, 5}, -1, 4, -1},
        // "All Int - 1" with any repeat.
        {{3, 5, 3}, 0, 0, 3},
        {{3, 5, 2}, 0, 0, 0},
        {{3, 3, 3}, 0, 3, 3},
        {{2, 2, 1, 1}, 0, 4, 1},
        {{1, 2, 2, 1}, 0, 3, 2},
        {{5, 3, 5, 3}, 0, 4, 3},
        // Interleaved: the third 3 is found from the first repeat, before the repeat of 5.
        {{3, 5, 3, 5, 3}, 0, 5, 3},
        // "All Int - 1" with a chosen value.
        {{3, 5, 3}, 3, 0, 3},
        {{3, 5, 3}, 5, 3, 3},
        {{3, 5, 2}, 5, 0, 0},
        {{3, 3, 5, 5}, 3, 4, 5},
        {{3, 5, 3, 3}, 3, 4, 3},
        {{3, 5, 3, 5, 3}, 3, 5, 3},
        {{1, 2, 2, 1}, 1, 3, 2},
        {{1, 2, 2, 1}, 2, 4, 1},
        {{4}, 7, 0, 0},
        {{}, 0, 0, 0},
        // A chosen value no interval can take refuses every repeat.
        {{2, 4, 6}, 12, 0, 0},
        {{2, 4, 2}, 12, 3, 2},
        // One interval or none examines nothing; -1 and 0 come back unchanged.
        {{7}, -1, 0, -1},
        {{}, -1, 0, -1},
        {{7}, 0, 0, 0},
    };
    for (const Case& c : cases) {
        std::vector<std::int32_t> slots(c.intervals.size() + 1, 0);  // slot 0 unused
        for (std::size_t i = 0; i < c.intervals.size(); ++i) slots[i + 1] = c.intervals[i];
        std::int32_t dup = c.duplicatedIn;
        const auto count = static_cast<std::int32_t>(c.intervals.size());
        SCOPED_TRACE(::testing::Message() << ::testing::PrintToString(c.intervals)
                                          << " with duplicated " << c.duplicatedIn);
        EXPECT_EQ(FindDuplicateInterval(slots.data(), count, dup), c.result);
        EXPECT_EQ(dup, c.duplicatedOut);
    }
}

TEST(FindDuplicateInterval, ReadsOnlyTheCountedIntervals) {
    const std::int32_t slots[] = {0, 4, 6, 4, 4};
    std::int32_t dup = 0;
    EXPECT_EQ(FindDuplicateInterval(slots, 2, dup), 0);
    EXPECT_EQ(dup, 0);
    EXPECT_EQ(FindDuplicateInterval(slots, 3, dup), 0);
    EXPECT_EQ(dup, 4);
    dup = 0;
    EXPECT_EQ(FindDuplicateInterval(slots, 4, dup), 4);
}

}  // namespace
}  // namespace dodeko
