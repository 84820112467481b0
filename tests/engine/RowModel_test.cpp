/*
 * Checks the modular arithmetic on notes and intervals and the shift between stored and shown
 * values. The expected numbers are written out by hand, with negative input and exact multiples of
 * the row size among them.
 */
#include <gtest/gtest.h>

#include "RowModel.h"

namespace dodeko {
namespace {

TEST(WrapToRow, ReducesIntoTheScaleAndTellsWhetherItChanged) {
    struct Case {
        std::int32_t value, rowSize, wrapped;
        bool changed;
    };
    // The remainder of a negative value needs the size added: -25 leaves -1, which becomes 11, and
    // the smallest 32-bit value leaves -48, which becomes 52. Exact multiples must give 0, not 12.
    const Case cases[] = {
        {14, 12, 2, true},  {-1, 12, 11, true}, {-12, 12, 0, true}, {24, 12, 0, true},
        {11, 12, 11, false}, {0, 12, 0, false},  {-25, 12, 11, true}, {-1, 2, 1, true},
        {199, 100, 99, true}, {-2147483647 - 1, 100, 52, true},
    };
    for (const Case& c : cases) {
        std::int32_t v = c.value;
        EXPECT_EQ(WrapToRow(v, c.rowSize), c.changed) << c.value << " mod " << c.rowSize;
        EXPECT_EQ(v, c.wrapped) << c.value << " mod " << c.rowSize;
    }
}

TEST(RowModel, IntervalsAreTakenUpwardModuloTheRowSize) {
    EXPECT_EQ(IntervalBetween(11, 0, 12), 1);
    EXPECT_EQ(IntervalBetween(0, 11, 12), 11);
    EXPECT_EQ(IntervalBetween(5, 5, 12), 0);

    RowState row;
    row.RowSize = 12;
    row.NoteCount = 4;
    // Notes count from 1, and interval k leads from note k to note k + 1: 11 up to 4 is 4 - 11 +
    // 12 = 5.
    row.Notes[1] = 0, row.Notes[2] = 11, row.Notes[3] = 4, row.Notes[4] = 3;
    IntervalsFromFixedNotes(row);
    EXPECT_EQ(row.Intervals[0], 0);
    EXPECT_EQ(row.Intervals[1], 11);
    EXPECT_EQ(row.Intervals[2], 5);
    EXPECT_EQ(row.Intervals[3], 11);
}

TEST(RowModel, ShownValuesFollowTheBases) {
    // Intervals base 0, 1 and 2 (offsets -1, 0, 1) show 1..11 of size 12 as 0..10, 1..11, 2..12.
    EXPECT_EQ(ShownInterval(1, -1), 0);
    EXPECT_EQ(ShownInterval(11, -1), 10);
    EXPECT_EQ(ShownInterval(11, 1), 12);
    // Showing and reading back must cancel out: 7 is shown as 8 and returns as 7.
    EXPECT_EQ(InternalInterval(ShownInterval(7, 1), 1), 7);
    EXPECT_EQ(ShownNote(11, 1), 12);
    EXPECT_EQ(InternalNote(1, 1), 0);
}

}  // namespace
}  // namespace dodeko
