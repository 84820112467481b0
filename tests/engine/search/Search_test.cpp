// The search's rows and files against a brute force from the definition.
#include <gtest/gtest.h>

#include <numeric>
#include <optional>

#include "engine/files/ResultWriter.h"
#include "engine/rows/IntervalCheck.h"
#include "engine/rows/RowKinds.h"
#include "engine/search/Search.h"
#include "tests/support/TestSupport.h"

namespace dodeko {
namespace {

using test::FoundRow;
using test::PlainLine;
using test::PlainRows;
using test::RecordingRun;
using test::TempDir;

// Every field on, so a line shows the whole row: notes, intervals and the missing interval.
OutputSettings WholeRow() {
    return test::LineSettings(true, true, true, 0, 0);
}

// What one search leaves behind. The row is the model as the search left it, so a test can compare
// it with the last line written.
struct Outcome {
    SearchResult result;
    RowCounter count;
    std::vector<std::string> lines;
    RowState row;
};

// Runs one search into a file of its own and reads the lines back. The row comes in by value, so
// the search changes this copy and the caller's row stays as it was. Pass a run to stop the search
// or to watch its reports; without one, a run local to the call is used.
Outcome RunSearch(RowType type, RowState row, const OutputSettings& settings = WholeRow(),
                  RecordingRun* run = nullptr) {
    TempDir dir;
    const auto path = dir.File("rows.txt");
    ResultWriter file(path.string());
    SharedOutputSettings options(settings);
    RecordingRun own;
    RecordingRun& r = run ? *run : own;
    const SearchOutcome end = Generate({r, row, file, options}, type);
    // The reason is read only when the check fails, that is, when there is an error to take it
    // from.
    EXPECT_FALSE(file.Error()) << file.Error()->Reason;
    // The file is read while its writer is still open, so every row must have reached the disk by
    // the time Generate returns. It must also be read here, before the folder goes at the end of
    // the scope.
    return {end.Result, end.RowCount, test::SplitCrLf(test::ReadFile(path)), row};
}

// With the first note fixed, "All" has (n - 1)! rows: 5040 = 7! at size 8. All Int has none at an
// odd size, because the intervals 1 to n - 1 then add up to a multiple of n and lead back to the
// first note: at size 5, 1 + 2 + 3 + 4 = 10, which is 0 modulo 5.
TEST(Search, CountsWithTheFirstNoteFixed) {
    struct Case {
        RowType type;
        std::vector<RowCounter> counts;  // for RowSize 2, 3, ...
    };
    const Case cases[] = {
        {RowType::All, {1, 2, 6, 24, 120, 720, 5040}},
        {RowType::AllInt, {1, 0, 2, 0, 4, 0, 24, 0, 288, 0, 3856, 0}},
        {RowType::AllInt1, {1, 2, 4, 16, 40, 180, 496, 2256, 8816, 45620, 219304}},
    };
    for (const Case& c : cases)
        for (std::size_t i = 0; i < c.counts.size(); ++i) {
            // The lists start at size 2, so index 0 stands for size 2 and index 10 for size 12.
            const int n = static_cast<int>(i) + 2;
            EXPECT_EQ(test::PlainCount(c.type, test::FixedRow(n, {0})), c.counts[i])
                << RowTypeText(c.type) << ", size " << n;
        }
}

// Moving every note up by the same step keeps the intervals, so a free first note multiplies the
// count with note 0 fixed by the row size: 4 * 4 = 16 and 6 * 40 = 240 for All Int - 1.
TEST(Search, NoFixedNoteVariesTheFirstPositionToo) {
    EXPECT_EQ(test::PlainCount(RowType::All, test::FixedRow(4, {})), 24);
    EXPECT_EQ(test::PlainCount(RowType::All, test::FixedRow(6, {})), 720);
    EXPECT_EQ(test::PlainCount(RowType::AllInt1, test::FixedRow(4, {})), 16);
    EXPECT_EQ(test::PlainCount(RowType::AllInt1, test::FixedRow(6, {})), 240);
    EXPECT_EQ(test::PlainCount(RowType::AllInt, test::FixedRow(8, {})), 8 * 24);

    const Outcome all = RunSearch(RowType::All, test::FixedRow(4, {}), OutputSettings{});
    ASSERT_EQ(all.lines.size(), 24u);
    const std::vector<std::string> first8 = {"0,1,2,3", "0,1,3,2", "0,2,1,3", "0,2,3,1",
                                             "0,3,1,2", "0,3,2,1", "1,0,2,3", "1,0,3,2"};
    // Eight lines are enough to see the first position move: 3! = 6 rows start with 0, then the
    // rows starting with 1 follow in ascending order.
    EXPECT_EQ(std::vector<std::string>(all.lines.begin(), all.lines.begin() + 8), first8);
    EXPECT_EQ(all.lines.back(), "3,2,1,0");
}

// Intervals are differences modulo the row size: 0,2,1,3 at size 4 gives 2, 1 - 2 + 4 = 3 and 2,
// so 2 is repeated and 1 is missing. All Int - 1 also takes rows that repeat nothing, such as
// 0,1,3,2, and a duplicated interval of 0 lets any one value be the repeated one.
TEST(Search, SmallRowsInOrder) {
    struct Case {
        RowType type;
        int rowSize;
        std::vector<int> fixed;
        int dup;
        std::vector<std::string> lines;  // notes,*,intervals[,*,missing]
    };
    const Case cases[] = {
        {RowType::AllInt, 4, {0}, 0, {"0,1,3,2,*,1,2,3", "0,3,1,2,*,3,2,1"}},
        {RowType::All, 2, {}, 0, {"0,1,*,1", "1,0,*,1"}},
        {RowType::AllInt, 2, {0}, 0, {"0,1,*,1"}},
        {RowType::AllInt1, 2, {0}, 0, {"0,1,*,1"}},
        {RowType::AllInt1, 3, {0}, 0, {"0,1,2,*,1,1,*,2", "0,2,1,*,2,2,*,1"}},
        {RowType::AllInt1,
         4,
         {0},
         0,
         {"0,1,3,2,*,1,2,3", "0,2,1,3,*,2,3,2,*,1", "0,2,3,1,*,2,1,2,*,3", "0,3,1,2,*,3,2,1"}},
        // A fixed repeat allows no further one, whatever the chosen value.
        {RowType::AllInt1,
         7,
         {0, 1, 2},
         0,
         {"0,1,2,5,4,6,3,*,1,1,3,6,2,4,*,5", "0,1,2,6,4,3,5,*,1,1,4,5,6,2,*,3"}},
        {RowType::AllInt1,
         7,
         {0, 1, 2},
         1,
         {"0,1,2,5,4,6,3,*,1,1,3,6,2,4,*,5", "0,1,2,6,4,3,5,*,1,1,4,5,6,2,*,3"}},
        {RowType::AllInt1, 6, {0, 1, 2}, 0, {}},
    };
    OutputSettings s = WholeRow();
    // With this off, a row that repeats no interval ends after its intervals: 0,1,3,2 has 1,2,3
    // and no missing field, as the expected lines show.
    s.SaveForceMissingInterval = false;
    for (const Case& c : cases) {
        const Outcome o = RunSearch(c.type, test::FixedRow(c.rowSize, c.fixed, c.dup), s);
        EXPECT_EQ(o.result, SearchResult::Finished);
        EXPECT_EQ(o.lines, c.lines) << RowTypeText(c.type) << ", size " << c.rowSize;
        EXPECT_EQ(o.count, static_cast<RowCounter>(c.lines.size()));
    }
}

TEST(Search, ChosenDuplicatedInterval) {
    // Each count includes the 4 rows of size 6 that repeat nothing, and these alone remain for 6
    // and 7, which are no intervals of that size. The rest adds up to the count for any repeat: 8
    // + 6 + 8 + 6 + 8 + 4 = 40.
    const RowCounter six[] = {12, 10, 12, 10, 12, 4, 4};  // DuplicateInterval 1..7
    for (int dup = 1; dup <= 7; ++dup)
        EXPECT_EQ(test::PlainCount(RowType::AllInt1, test::FixedRow(6, {0}, dup)), six[dup - 1])
            << dup;
    // An odd size has no row without a repeat, so the values 7 and 8 leave nothing at size 7. The
    // six real intervals share the 180 rows equally, 30 each.
    for (int dup = 1; dup <= 8; ++dup)
        EXPECT_EQ(test::PlainCount(RowType::AllInt1, test::FixedRow(7, {0}, dup)), dup < 7 ? 30 : 0)
            << dup;
}

// The searches against the plain definition of each row type, over every permutation.
TEST(Search, FindsExactlyThePlainRowsInOrder) {
    const std::vector<std::vector<int>> prefixes = {{},     {0},       {3},      {1, 0},
                                                    {2, 4}, {0, 1, 2}, {5, 2, 3}};
    // For All Int - 1 the duplicated interval runs from 0, any, up to n, one past the greatest
    // interval, so a value that cannot occur is tried as well. The other two types run once, with
    // 0.
    for (int n = 2; n <= 7; ++n)
        for (const auto& prefix : prefixes)
            for (RowType type : {RowType::All, RowType::AllInt, RowType::AllInt1})
                for (int dup = 0; dup <= (type == RowType::AllInt1 ? n : 0); ++dup) {
                    // A beginning is tried only at sizes that can hold it: {5, 2, 3} needs note 5,
                    // so it first appears at size 6.
                    bool fits = static_cast<int>(prefix.size()) <= n;
                    for (int note : prefix) fits = fits && note < n;
                    if (!fits) continue;
                    SCOPED_TRACE(::testing::Message()
                                 << RowTypeText(type) << ", size " << n << ", fixed "
                                 << ::testing::PrintToString(prefix) << ", duplicated " << dup);
                    RowState row = test::FixedRow(n, prefix, dup);
                    // A fixed part that breaks the row type's rule never reaches a search.
                    std::int32_t rule = type == RowType::AllInt ? -1 : dup;
                    // The rule is -1 for All Int, which allows no repeat, and the chosen value for
                    // All Int - 1. The beginning 0,1,2 has the intervals 1,1, so it is left out
                    // for All Int and for All Int - 1 with another chosen interval, such as 2.
                    if (type != RowType::All &&
                        FindDuplicateInterval(row.Intervals.data(), row.NoteCount - 1, rule) != 0)
                        continue;
                    const std::vector<FoundRow> expected = PlainRows(type, n, prefix, dup);
                    const Outcome o = RunSearch(type, row);
                    // The count comes from the search and the lines from the file, so both are
                    // checked, and before the loop below indexes the lines.
                    ASSERT_EQ(o.count, static_cast<RowCounter>(expected.size()));
                    ASSERT_EQ(o.lines.size(), expected.size());
                    for (std::size_t i = 0; i < expected.size(); ++i)
                        ASSERT_EQ(o.lines[i],
                                  PlainLine(expected[i], WholeRow(), type == RowType::AllInt1))
                            << "row " << i + 1;
                }
}

TEST(Search, WideRowsUseTheSameRules) {
    // Sizes past 64 notes take the wide sets; a nearly fixed row keeps the run short.
    for (int n : {64, 65, 66, 100}) {
        // The zigzag 0, n-1, 1, n-2, ... repeats no interval for an even n.
        std::vector<int> zigzag;
        // At size 64 this gives 0, 63, 1, 62 and so on, with intervals 63, 2, 61, 4. At 65 each
        // interval is even, and the 61 steps have only 32 even values to share, so the zigzag is
        // left out there by the check below.
        for (int k = 0; k < n - 3; ++k) zigzag.push_back(k % 2 == 0 ? k / 2 : n - 1 - k / 2);
        std::vector<int> ascending(n - 3);
        std::iota(ascending.begin(), ascending.end(), 0);
        // The notes are held by reference, which works because both vectors outlive the loop over
        // the cases.
        struct Case {
            RowType type;
            const std::vector<int>& fixed;
        };
        for (const Case& c : {Case{RowType::All, ascending}, Case{RowType::AllInt1, ascending},
                              Case{RowType::AllInt, zigzag}, Case{RowType::AllInt1, zigzag}}) {
            const RowState row = test::FixedRow(n, c.fixed);
            std::int32_t rule = c.type == RowType::AllInt ? -1 : 0;
            if (c.type != RowType::All &&
                FindDuplicateInterval(row.Intervals.data(), row.NoteCount - 1, rule) != 0)
                continue;  // the input check refuses such a beginning
            const Outcome o = RunSearch(c.type, row);
            const auto expected = PlainRows(c.type, n, c.fixed);
            // Three places are left open, so "All" must give 3! = 6 rows. This also shows that the
            // plain walk does find rows at these sizes, so the comparison below has something to
            // compare.
            if (c.type == RowType::All) {
                EXPECT_EQ(expected.size(), 6u);
            }
            ASSERT_EQ(o.lines.size(), expected.size()) << RowTypeText(c.type) << " " << n;
            for (std::size_t i = 0; i < expected.size(); ++i)
                EXPECT_EQ(o.lines[i],
                          PlainLine(expected[i], WholeRow(), c.type == RowType::AllInt1));
        }
    }
}

TEST(Search, WholeRowFixedTriesNothing) {
    for (RowType type : {RowType::All, RowType::AllInt, RowType::AllInt1}) {
        TempDir dir;
        const auto path = dir.File("full.txt");
        // Old text in the file shows that a run without rows still empties it.
        test::WriteFile(path, "old content\r\n");
        // These notes have the intervals 1, 2, 3 and so form a valid row of all three types. The
        // search still counts 0, since it counts the rows it completes and here no position is
        // left to fill.
        RowState row = test::FixedRow(4, {0, 1, 3, 2});
        const RowState before = row;
        ResultWriter file(path.string());
        SharedOutputSettings options;
        RecordingRun run;
        const SearchOutcome end = Generate({run, row, file, options}, type);
        EXPECT_EQ(end.Result, SearchResult::Finished);
        EXPECT_EQ(end.RowCount, 0);
        EXPECT_EQ(test::ReadFile(path), "");  // emptied
        EXPECT_EQ(row.Notes, before.Notes);
    }
}

TEST(Search, ProgressEveryHundredthRowAfterItIsWritten) {
    TempDir dir;
    const auto path = dir.File("p.txt");
    // Size 6 from note 0 gives 120 rows: one report, at 100.
    RowState row = test::FixedRow(6, {0});
    ResultWriter file(path.string());
    SharedOutputSettings options;
    RecordingRun run;
    std::vector<std::size_t> bytesAtReport;
    run.onProgress = [&](RowCounter) { bytesAtReport.push_back(file.BytesWritten()); };
    const SearchOutcome end = GenerateAll({run, row, file, options}, 6, 2);
    EXPECT_EQ(end.Result, SearchResult::Finished);
    EXPECT_EQ(run.reports, (std::vector<RowCounter>{100}));
    EXPECT_EQ(end.RowCount, 120);

    // Size 5 from note 0 gives 24 rows, All Int - 1 size 9 gives 2256: 22 reports.
    RecordingRun small;
    RowState five = test::FixedRow(5, {0});
    // A writer without a path: rows are still counted and reported, with no file to write.
    ResultWriter none;
    GenerateAll({small, five, none, options}, 5, 2);
    EXPECT_TRUE(small.reports.empty());
    RecordingRun many;
    RowState nine = test::FixedRow(9, {0});
    GenerateAllInt1({many, nine, none, options}, 9, 2, 0);
    ASSERT_EQ(many.reports.size(), 22u);
    // A report carries the total so far, not the rows since the last one: 100, 200, up to 2200.
    // The last 56 of the 2256 rows bring no report.
    for (std::size_t i = 0; i < many.reports.size(); ++i)
        EXPECT_EQ(many.reports[i], static_cast<RowCounter>(100 * (i + 1)));
}

TEST(Search, StopEndsAfterTheNextCompleteRowWhichIsWritten) {
    // Notes alone, the usual layout, and no line at all: "All" writes or counts those rows
    // before it places their last notes.
    enum class Lines { Whole, NotesAlone, None };
    struct Case {
        RowType type;
        int rowSize;
        // A stop requested before the run still lets one row through, hence the expected count of
        // 1.
        RowCounter stopAtReport;  // 0: stop requested before the run
        RowCounter expectedCount;
        SearchResult expected;
        Lines lines = Lines::Whole;
    };
    const Case cases[] = {
        {RowType::All, 8, 0, 1, SearchResult::Stopped},
        {RowType::All, 8, 300, 300, SearchResult::Stopped},
        {RowType::All, 8, 0, 1, SearchResult::Stopped, Lines::NotesAlone},
        {RowType::All, 8, 300, 300, SearchResult::Stopped, Lines::NotesAlone},
        {RowType::All, 8, 0, 1, SearchResult::Stopped, Lines::None},
        {RowType::All, 8, 300, 300, SearchResult::Stopped, Lines::None},
        {RowType::AllInt, 10, 100, 100, SearchResult::Stopped},
        {RowType::AllInt1, 8, 200, 200, SearchResult::Stopped},
        {RowType::All, 6, 200, 120, SearchResult::Finished},  // no 200th row: runs to its end
    };
    for (const Case& c : cases) {
        RecordingRun run;
        if (c.stopAtReport == 0) run.RequestStop();
        // The callback runs inside the search's own report, so a stop requested at row 300 is seen
        // before row 301 and the count is exactly 300.
        run.onProgress = [&](RowCounter n) {
            if (n == c.stopAtReport) run.RequestStop();
        };
        OutputSettings layout = c.lines == Lines::Whole ? WholeRow() : OutputSettings{};
        // With the notes off as well, the default layout has no field left, so no line is written
        // while the count goes on as before.
        layout.SaveNotes = c.lines != Lines::None;
        const Outcome o = RunSearch(c.type, test::FixedRow(c.rowSize, {0}), layout, &run);
        EXPECT_EQ(o.result, c.expected) << RowTypeText(c.type);
        EXPECT_EQ(o.count, c.expectedCount);
        const RowCounter written = c.lines == Lines::None ? 0 : c.expectedCount;
        ASSERT_EQ(o.lines.size(), static_cast<std::size_t>(written));
        // A finished search is not held to what its row model contains; only a stopped one must
        // leave its last row there.
        if (c.expected != SearchResult::Stopped) continue;
        // The row model holds the last row found, complete, with its intervals.
        const auto rows = PlainRows(c.type, c.rowSize, {0});
        // The count is one-based and the list zero-based: after 300 rows the last one is at index
        // 299.
        const FoundRow& last = rows[static_cast<std::size_t>(c.expectedCount - 1)];
        if (written > 0) {
            EXPECT_EQ(o.lines.back(), PlainLine(last, layout, c.type == RowType::AllInt1));
        }
        // The model counts positions from 1 and the plain row from 0. Checking every note matters
        // most for the layouts where "All" counts a row before placing its last notes: on a stop
        // they must still end up in the model.
        for (int k = 1; k <= c.rowSize; ++k) EXPECT_EQ(o.row.Notes[k], last.Notes[k - 1]);
        for (int k = 1; k < c.rowSize; ++k) EXPECT_EQ(o.row.Intervals[k], last.Intervals[k - 1]);
    }
}

TEST(Search, StopIsSeenBetweenRowsWhenNoRowComes) {
    // These beginnings have no completion, and their searches take from a tenth of a second
    // (size 14) to minutes (size 20): a stop must not wait for a row that never comes.
    struct Case {
        RowType type;
        int rowSize;
        std::vector<int> notes;
        int duplicateInterval;
    };
    // In an All Int row of even size n the intervals add up to n / 2 modulo n, so the last note
    // lies n / 2 above the first. At size 14 the sum is 91 = 6 * 14 + 7, so after 0 the note 7
    // must come last; placed second, it rules out every completion. The same holds for 10 at size
    // 20, where the sum is 190.
    const Case cases[] = {
        {RowType::AllInt, 14, {0, 7}, 0},
        {RowType::AllInt, 20, {0, 10}, 0},
    };
    for (const Case& c : cases) {
        RecordingRun run;
        run.RequestStop();
        const Outcome o = RunSearch(c.type, test::FixedRow(c.rowSize, c.notes, c.duplicateInterval),
                                    WholeRow(), &run);
        EXPECT_EQ(o.result, SearchResult::Stopped) << RowTypeText(c.type) << " " << c.rowSize;
        // Unlike the test before, no row is let through first: the search has to notice the stop
        // while it is still trying notes.
        EXPECT_EQ(o.count, 0);
        EXPECT_TRUE(o.lines.empty());
        EXPECT_TRUE(run.reports.empty());
    }
}

TEST(Search, MissingIntervalIsStoredEvenWhenNotWritten) {
    OutputSettings s;  // notes only, missing interval off
    RecordingRun run;
    // Only note 3 is left to place, so the stop ends the run on that one row, with its values
    // still in the model.
    run.RequestStop();
    const Outcome o = RunSearch(RowType::AllInt1, test::FixedRow(4, {0, 2, 1}), s, &run);
    EXPECT_EQ(o.lines, (std::vector<std::string>{"0,2,1,3"}));
    // The missing interval sits at the index of the row size, one past the last real interval.
    // Here 0,2,1,3 has the intervals 2, 3, 2 at 1 to 3, and the missing 1 at 4.
    EXPECT_EQ(o.row.Intervals[4], 1);
}

}  // namespace
}  // namespace dodeko

namespace dodeko {
namespace {

// Asks for the share at every report and records what was published by then.
class ShareRun : public RunContext {
public:
    std::vector<std::pair<RowCounter, double>> seen;
    void ShowProgress(RowCounter count) override {
        // The share is read before the next one is asked for, so the recorded value was published
        // no later than this count. That order is what lets the test compare it with the rows
        // found so far.
        seen.emplace_back(count, Share());
        AskShare();
    }
};

TEST(Search, TheShareDoneOnlyGrowsAndIsNeverAheadForAll) {
    for (const RowType type : {RowType::All, RowType::AllInt, RowType::AllInt1}) {
        SCOPED_TRACE(RowTypeText(type));
        ShareRun run;
        // Asked once before the run, so that a share can already be published by the first report.
        run.AskShare();
        // "All" takes a smaller size because its rows grow fastest: 9! = 362880 at size 10 already
        // gives 3628 reports, while All Int at size 12 has 3856 rows and 38 reports.
        RowState row = test::FixedRow(type == RowType::All ? 10 : 12, {0});
        ResultWriter none;
        SharedOutputSettings options;
        const SearchOutcome end = Generate({run, row, none, options}, type);
        // Makes sure there are reports to compare, and that the last one exists when it is read
        // below.
        ASSERT_GE(run.seen.size(), 5u);
        for (std::size_t i = 1; i < run.seen.size(); ++i) {
            EXPECT_GE(run.seen[i].second, run.seen[i - 1].second);
            EXPECT_LE(run.seen[i].second, 1.0);
        }
        EXPECT_GT(run.seen.back().second, 0.8);
        // "All": what is done is exactly the rows found, so the share is never ahead of them.
        if (type != RowType::All) continue;
        // The small allowance is for rounding in the sums of fractions, not for a share that runs
        // ahead.
        for (const auto& [count, share] : run.seen)
            EXPECT_LE(share, static_cast<double>(count) / end.RowCount + 1e-12);
    }
}

}  // namespace
}  // namespace dodeko
