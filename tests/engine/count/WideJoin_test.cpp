// The join at 28 notes, the largest size: interval sets that rank past 2^24, tallies recounted.
#include <gtest/gtest.h>

#include <cstdint>

#include "engine/count/AllIntJoin.h"

namespace dodeko {
namespace {

// A set of 28 notes whose bytes overflow (so it is counted again in 16 bits), and its
// retrograde, (Z_28 \ A) + 14, which takes the other's second halves for its first: two walks
// through other paths and tables, one count. A rank that wrapped, or a sum cut short, would
// part them.
TEST(WideJoin, ASetAtTwentyEightNotesHasTheCountOfItsRetrograde) {
    const std::int32_t n = 28;
    const std::uint32_t full = (std::uint32_t{1} << n) - 1;
    const std::uint32_t set = 0x36f2133;
    const HalfRows rows = RowsWithFirstHalf(n, set);
    EXPECT_GT(rows.Rows, 0u);
    EXPECT_TRUE(rows.Recounted);
    const std::uint32_t rest = full & ~set;
    const std::uint32_t back = ((rest << (n / 2)) | (rest >> (n / 2))) & full;
    EXPECT_EQ(RowsWithFirstHalf(n, back).Rows, rows.Rows);
}

}  // namespace
}  // namespace dodeko
