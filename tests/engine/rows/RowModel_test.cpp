// The row model's limits and helpers.
#include <gtest/gtest.h>

#include "engine/rows/RowModel.h"

namespace dodeko {
namespace {

TEST(WrapToRow, ReducesIntoTheScale) {
    struct Case {
        // Taken in 64 bits so that a based value just below the 32-bit range arrives intact:
        // -2147483649 is 12 * -178956971 + 3, hence 3.
        std::int64_t value;
        std::int32_t rowSize, wrapped;
    };
    const Case cases[] = {
        {14, 12, 2},
        {-1, 12, 11},
        {-12, 12, 0},
        {24, 12, 0},
        {11, 12, 11},
        {0, 12, 0},
        {-25, 12, 11},
        {-1, 2, 1},
        {199, 100, 99},
        {-2147483647 - 1, 100, 52},
        {std::int64_t{-2147483647} - 2, 12, 3},  // a shown value minus its base
    };
    for (const Case& c : cases)
        EXPECT_EQ(WrapToRow(c.value, c.rowSize), c.wrapped) << c.value << " mod " << c.rowSize;
}

// The order of the notes counts: from 11 to 0 is -11, or 1 modulo 12, while from 0 to 11 is 11.
TEST(RowModel, IntervalsAreTakenUpwardModuloTheRowSize) {
    EXPECT_EQ(IntervalBetween(11, 0, 12), 1);
    EXPECT_EQ(IntervalBetween(0, 11, 12), 11);
    EXPECT_EQ(IntervalBetween(5, 5, 12), 0);
}

}  // namespace
}  // namespace dodeko
