// Burnside's counts of classes against the classes enumerated row by row.
#include "engine/count/ClassCount.h"
#include "engine/rows/RowKinds.h"

#include <gtest/gtest.h>

#include "engine/search/RowCount.h"
#include "tests/support/TestSupport.h"

namespace dodeko {
namespace {

RowFilter Classes(const char* group, RowType type, std::int32_t n, std::int32_t dup = 0) {
    std::string refusal;
    const std::optional<RowFilter> filter = RowFilter::Make({group, {}}, type, n, dup, refusal);
    EXPECT_TRUE(filter) << refusal;
    return *filter;
}

std::string ByBurnside(const char* group, RowType type, std::int32_t n, std::int32_t dup = 0) {
    const RowFilter filter = Classes(group, type, n, dup);
    const RowCounter rows = test::PlainCount(type, test::FixedRow(n, {0}, dup));
    RunContext run;
    return ClassCount(std::to_string(rows), CountFixedRows(filter, type, dup, 3, run));
}

// Two independent ways: the mean of the fixed rows over the group, and the representatives
// the filter keeps while every row is visited.
TEST(ClassCount, BurnsideAgreesWithTheRepresentativesVisited) {
    const struct {
        RowType Type;
        std::int32_t Size, Dup;
        std::vector<const char*> Groups;
    } runs[] = {
        {RowType::AllInt, 10, 0, {"I", "R", "IR", "M", "IRM", "Q", "RQ", "IRMQ"}},
        {RowType::AllInt, 12, 0, {"R", "IR", "Q", "IQ", "IRMQ"}},
        {RowType::All, 7, 0, {"I", "R", "IR", "IRM"}},
        {RowType::All, 8, 0, {"R", "IR", "M", "IRM"}},
        {RowType::AllInt1, 8, 0, {"I", "IR", "IRM"}},
        {RowType::AllInt1, 9, 3, {"R"}},  // the retrograde turns a repeated 3 into 6: refused
        // A repeat of half the octave is kept by every operation: each group counts it.
        {RowType::AllInt1, 8, 4, {"I", "R", "IR", "M", "IRM"}},
        {RowType::AllInt1, 10, 5, {"I", "R", "IR", "IRM"}},
    };
    for (const auto& r : runs)
        for (const char* group : r.Groups) {
            std::string refusal;
            const std::optional<RowFilter> filter =
                RowFilter::Make({group, {}}, r.Type, r.Size, r.Dup, refusal);
            if (!filter) {  // a group that moves the chosen repeat is refused, by both
                EXPECT_NE(refusal.find("any repeated interval"), std::string::npos);
                continue;
            }
            RunContext run;
            const RowCounter visited =
                CountRows({r.Type, test::FixedRow(r.Size, {}, r.Dup), 2, true, true, &*filter}, run)
                    .RowCount;
            EXPECT_GT(visited, 0);
            EXPECT_EQ(ByBurnside(group, r.Type, r.Size, r.Dup), std::to_string(visited))
                << RowTypeText(r.Type) << " " << r.Size << " " << group;
        }
}

// A067601: All Int rows up to transposition and inversion.
TEST(ClassCount, PublishedAllIntervalClasses) {
    const std::pair<std::int32_t, const char*> published[] = {
        {4, "1"}, {6, "2"}, {8, "12"}, {10, "144"}, {12, "1928"}, {14, "44664"}};
    for (const auto& [n, classes] : published)
        EXPECT_EQ(ByBurnside("I", RowType::AllInt, n), classes) << n;
    EXPECT_EQ(ByBurnside("IRMQ", RowType::AllInt, 12), "267");
}

TEST(ClassCount, ASumThatDoesNotDivideIsNoCount) {
    EXPECT_EQ(ClassCount("7", {2, "0"}), "");
    EXPECT_EQ(ClassCount("123456789012345678901234567890", {2, "10"}),
              "61728394506172839450617283950");
}

}  // namespace
}  // namespace dodeko
