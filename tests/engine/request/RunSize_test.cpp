// A run's size before it starts, against the rows the definition gives and their lines.
#include "engine/request/RunSize.h"

#include <gtest/gtest.h>

#include "tests/support/TestSupport.h"

namespace dodeko {
namespace {

TEST(RunSize, RowsAndBytesAreThoseTheRunWrites) {
    struct Case {
        RowType type;
        int size;
        std::vector<int> fixed;
        bool intervals;
        RunSize::Bound is;
    } cases[] = {
        {RowType::All, 7, {0}, false, RunSize::Bound::Exact},
        {RowType::All, 6, {}, false, RunSize::Bound::Exact},
        {RowType::All, 8, {0, 3, 1}, true, RunSize::Bound::Exact},
        {RowType::AllInt, 10, {0}, true, RunSize::Bound::Exact},
        {RowType::AllInt, 8, {}, false, RunSize::Bound::Exact},
        {RowType::AllInt, 10, {0, 9}, false, RunSize::Bound::AtMost},
        {RowType::AllInt1, 9, {0}, false, RunSize::Bound::Exact},
        {RowType::AllInt1, 9, {0, 1, 3}, true, RunSize::Bound::AtMost},
        {RowType::AllInt, 9, {0}, false, RunSize::Bound::Exact},  // no All Int row is odd
    };
    for (const Case& c : cases) {
        const OutputSettings output = test::LineSettings(true, c.intervals, false, 0, 0);
        // The rows of the definition, from every first note when none is fixed.
        double rows = 0, bytes = 0;
        for (int first = 0; first < (c.fixed.empty() ? c.size : 1); ++first) {
            std::vector<int> fixed = c.fixed;
            if (fixed.empty()) fixed = {first};
            for (const test::FoundRow& found : test::PlainRows(c.type, c.size, fixed)) {
                ++rows;
                bytes += static_cast<double>(
                    test::PlainLine(found, output, c.type == RowType::AllInt1).size() +
                    2);  // CR LF
            }
        }
        const std::optional<RunSize> size =
            EstimateRunSize(c.type, test::FixedRow(c.size, c.fixed), output, false);
        ASSERT_TRUE(size);
        EXPECT_EQ(size->Is, c.is) << c.size;
        if (c.is == RunSize::Bound::Exact) {
            EXPECT_EQ(size->Rows, rows) << c.size;
            // Lines of All rows differ a little in their intervals' digits.
            EXPECT_NEAR(size->Bytes, bytes, bytes * 0.05 + 1) << c.size;
        } else {
            EXPECT_GE(size->Rows, rows) << c.size;
        }
    }
    // The table past the sizes tried above, against a walk written from the definition.
    for (const int n : {12, 14})
        EXPECT_EQ(EstimateRunSize(RowType::AllInt, test::FixedRow(n, {0}), {}, false)->Rows,
                  static_cast<double>(test::AllIntRows(n).size()))
            << n;
    // A filter takes rows away; nothing saved writes nothing; past the table, at least.
    EXPECT_EQ(EstimateRunSize(RowType::All, test::FixedRow(9, {0}), {}, true)->Is,
              RunSize::Bound::AtMost);
    EXPECT_FALSE(EstimateRunSize(RowType::All, test::FixedRow(9, {0}),
                                 test::LineSettings(false, false, false, 0, 0), false));
    const RunSize past = *EstimateRunSize(RowType::AllInt, test::FixedRow(30, {0}), {}, false);
    EXPECT_EQ(past.Is, RunSize::Bound::AtLeast);
    EXPECT_GT(past.Rows, kLargeRunRows);
    // The question's own case: All 12 from no note, 12! rows of 26 to 31 bytes.
    const RunSize all12 = *EstimateRunSize(RowType::All, test::FixedRow(12, {}), {}, false);
    EXPECT_EQ(all12.Rows, 479001600.0);
    EXPECT_GT(all12.Bytes, 12e9);
}

}  // namespace
}  // namespace dodeko
