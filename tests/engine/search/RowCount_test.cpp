// Counts on threads and by symmetry against the plain walk, with stops and progress.
#include "engine/search/RowCount.h"
#include "engine/rows/RowKinds.h"
#include "engine/search/AllCount.h"
#include "engine/search/ThreadSplit.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <set>
#include <string>
#include <thread>

#include "engine/files/ResultWriter.h"
#include "engine/search/Workers.h"
#include "tests/support/TestSupport.h"

namespace dodeko {
namespace {

RowCounter Counted(RowType type, const RowState& row, int threads, bool symmetry,
                   bool halfTurn = true) {
    RunContext run;
    const SearchOutcome end = CountRows({type, row, threads, symmetry, halfTurn}, run);
    EXPECT_EQ(end.Result, SearchResult::Finished);
    return end.RowCount;
}

TEST(RowCount, SymmetricCountsEqualThePlainWalk) {
    for (int n = 2; n <= 14; n += 2) {
        const RowState row = test::FixedRow(n, {0});
        const RowCounter plain = test::PlainCount(RowType::AllInt, row);
        EXPECT_EQ(Counted(RowType::AllInt, row, 2, true), plain) << "All Int, size " << n;
        EXPECT_EQ(Counted(RowType::AllInt, row, 1, true, false), plain) << "units alone, " << n;
    }
    for (int n = 2; n <= 12; ++n)
        for (int dup = 0; dup < n; ++dup) {
            const RowState row = test::FixedRow(n, {0}, dup);
            EXPECT_EQ(Counted(RowType::AllInt1, row, 2, true),
                      test::PlainCount(RowType::AllInt1, row))
                << "All Int - 1, size " << n << ", duplicated interval " << dup;
        }
}

TEST(RowCount, AnyFirstNoteAndNoneCountAsTheyWalk) {
    struct Case {
        RowType type;
        int n;
        std::vector<int> notes;
        int dup;
    };
    const Case cases[] = {
        {RowType::AllInt, 10, {3}, 0}, {RowType::AllInt, 8, {}, 0},
        {RowType::AllInt1, 9, {5}, 3}, {RowType::AllInt1, 7, {}, 0},
        {RowType::AllInt, 9, {0}, 0},  {RowType::AllInt1, 9, {0, 2, 5}, 0},
        {RowType::All, 8, {0, 3}, 0},
    };
    for (const Case& c : cases) {
        const RowState row = test::FixedRow(c.n, c.notes, c.dup);
        const RowCounter plain = test::PlainCount(c.type, row);
        EXPECT_EQ(Counted(c.type, row, 2, true), plain) << RowTypeText(c.type) << " " << c.n;
        EXPECT_EQ(Counted(c.type, row, 3, false), plain) << RowTypeText(c.type) << " " << c.n;
    }
}

TEST(RowCount, UnitsKeepTheChosenRepeat) {
    EXPECT_EQ(RowUnits(RowType::AllInt, 12, 0), (std::vector<std::int32_t>{1, 5, 7, 11}));
    EXPECT_EQ(RowUnits(RowType::AllInt1, 12, 6), (std::vector<std::int32_t>{1, 5, 7, 11}));
    EXPECT_EQ(RowUnits(RowType::AllInt1, 12, 3), (std::vector<std::int32_t>{1, 5}));
    EXPECT_EQ(RowUnits(RowType::AllInt1, 12, 1), (std::vector<std::int32_t>{1}));
    EXPECT_EQ(RowUnits(RowType::All, 12, 0), (std::vector<std::int32_t>{1}));
}

TEST(RowCount, AStopEndsEveryWorker) {
    // Stopped from another thread once the count has reported that it runs.
    test::RecordingRun run;
    std::atomic<bool> running{false};
    run.onProgress = [&running](RowCounter) { running.store(true); };
    std::thread stopper([&run, &running] {
        while (!running.load()) std::this_thread::yield();
        run.RequestStop();
    });
    const auto start = std::chrono::steady_clock::now();
    const SearchOutcome end = CountRows({RowType::AllInt, test::FixedRow(24, {0}), 2, true}, run);
    stopper.join();
    EXPECT_EQ(end.Result, SearchResult::Stopped);
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(20));
}

// The share of a count on threads at each progress report, against the share of the rows that
// report holds, known once the count has ended: exact for "All", and close for the others,
// so that the time left settles early. The last report of a count by symmetry is near its
// result: each row found stands for its whole orbit.
TEST(RowCount, ProgressOnThreadsFollowsTheWorkDone) {
    const struct {
        RowType type;
        int n;
        bool symmetry;
        double within;
    } cases[] = {
        {RowType::All, 11, false, 1e-12},
        {RowType::AllInt, 14, false, 0.1},
        {RowType::AllInt, 16, true, 0.1},
        {RowType::AllInt1, 12, true, 0.1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(RowTypeText(c.type)) + " " + std::to_string(c.n) +
                     (c.symmetry ? " by symmetry" : ""));
        test::RecordingRun run;
        std::vector<double> shares;
        run.onProgress = [&](RowCounter) { shares.push_back(run.Share()); };
        const SearchOutcome end = CountRows({c.type, test::FixedRow(c.n, {0}), 2, c.symmetry}, run);
        ASSERT_EQ(end.Result, SearchResult::Finished);
        ASSERT_FALSE(run.reports.empty());
        for (std::size_t i = 0; i < shares.size(); ++i) {
            const double rows =
                static_cast<double>(run.reports[i]) / static_cast<double>(end.RowCount);
            EXPECT_NEAR(shares[i], rows, c.within) << "report " << i << " of " << shares.size();
            if (i > 0) {
                EXPECT_GE(shares[i], shares[i - 1]);
            }
        }
        EXPECT_LE(run.reports.back(), end.RowCount);
        EXPECT_GE(run.reports.back() * 2, end.RowCount);
    }
}

// A worker's share: the weights of the items it finished and the part done of the one it
// runs, each search of an item counting from its own start.
TEST(RowCount, AWorkersShareAddsItsItemsAndParts) {
    std::atomic<RowCounter> total{0};
    WorkerRun worker(total, 0);
    worker.BeginItem(0.2);
    worker.Begin();
    worker.PublishShare(0.5);
    EXPECT_DOUBLE_EQ(worker.Done(), 0.1);
    worker.EndItem();
    EXPECT_DOUBLE_EQ(worker.Done(), 0.2);
    worker.BeginItem(0.4);  // in two parts
    worker.BeginPart(0.5);
    worker.Begin();
    worker.PublishShare(0.5);
    EXPECT_DOUBLE_EQ(worker.Done(), 0.2 + 0.4 * 0.25);
    worker.EndPart();
    EXPECT_DOUBLE_EQ(worker.Done(), 0.2 + 0.4 * 0.5);
    worker.BeginPart(0.5);
    worker.Begin();
    worker.PublishShare(0.2);  // the second part's own share, not the first's
    EXPECT_DOUBLE_EQ(worker.Done(), 0.2 + 0.4 * 0.6);
    // The share of a search only grows.
    worker.PublishShare(0.1);
    EXPECT_DOUBLE_EQ(worker.Share(), 0.2);
}

// The weights of a split: the choices at each position share their parent's weight, checked
// against the split's own tree, counted position by position.
TEST(RowCount, PrefixWeightsShareEachChoiceEqually) {
    for (const RowType type : {RowType::AllInt, RowType::AllInt1}) {
        const RowState row = test::FixedRow(10, {0});
        const std::vector<RowState> prefixes = SplitPrefixes(row, type, 3);
        const std::vector<double> weights = PrefixWeights(prefixes);
        ASSERT_EQ(weights.size(), prefixes.size());
        double sum = 0;
        for (std::size_t i = 0; i < prefixes.size(); ++i) {
            double expected = 1;
            for (std::int32_t p = 2; p <= prefixes[i].NoteCount; ++p) {
                std::set<std::int32_t> choices;  // the notes at p after the same notes before it
                for (const RowState& other : prefixes)
                    if (std::equal(&other.Notes[1], &other.Notes[p], &prefixes[i].Notes[1]))
                        choices.insert(other.Notes[p]);
                expected /= static_cast<double>(choices.size());
            }
            EXPECT_DOUBLE_EQ(weights[i], expected) << i;
            sum += weights[i];
        }
        EXPECT_NEAR(sum, 1.0, 1e-12);
    }
}

TEST(RowCount, AllIsCountedExactlyAtAnySize) {
    EXPECT_EQ(AllRowCount(test::FixedRow(12, {0})), "39916800");
    EXPECT_EQ(AllRowCount(test::FixedRow(22, {0})), "51090942171709440000");  // beyond 64 bits
    EXPECT_EQ(AllRowCount(test::FixedRow(5, {0, 1, 2, 3, 4})), "0");          // as the search
    EXPECT_EQ(AllRowCount(test::FixedRow(8, {0, 3})),
              std::to_string(test::PlainCount(RowType::All, test::FixedRow(8, {0, 3}))));
    const std::string hundred = AllRowCount(test::FixedRow(100, {}));
    EXPECT_EQ(hundred.size(), 158u);  // 100! has 158 digits
    EXPECT_EQ(hundred.substr(0, 10), "9332621544");
}

TEST(SplitPrefixes, ConcatenatedRunsEqualTheWholeRun) {
    OutputSettings full;
    full.SaveIntervals = true;
    full.SaveMissingInterval = true;
    full.SeparateFields = true;
    struct Case {
        RowType type;
        int n;
        std::vector<int> notes;
        int dup, depth;
    };
    const Case cases[] = {
        {RowType::All, 6, {0}, 0, 2},     {RowType::AllInt, 10, {0}, 0, 3},
        {RowType::AllInt1, 8, {0}, 0, 2}, {RowType::AllInt1, 8, {0, 3}, 4, 9},
        {RowType::AllInt, 8, {}, 0, 1},   {RowType::All, 4, {0, 1, 2}, 0, 2},
        {RowType::AllInt, 7, {0}, 0, 2},  {RowType::All, 3, {0, 1, 2}, 0, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(RowTypeText(c.type)) + " " + std::to_string(c.n));
        test::TempDir dir;
        auto runInto = [&](RowState row, const std::string& name) {
            ResultWriter file(dir.File(name).string());
            SharedOutputSettings options(full);
            RunContext run;
            Generate({run, row, file, options}, c.type);
            return test::ReadFile(dir.File(name));
        };
        const RowState row = test::FixedRow(c.n, c.notes, c.dup);
        const std::string whole = runInto(row, "whole.txt");
        std::string joined;
        const auto prefixes = SplitPrefixes(row, c.type, c.depth);
        for (std::size_t i = 0; i < prefixes.size(); ++i) {
            EXPECT_EQ(prefixes[i].StartPosition, prefixes[i].NoteCount + 1);
            joined += runInto(prefixes[i], "part" + std::to_string(i) + ".txt");
        }
        EXPECT_TRUE(joined == whole) << prefixes.size() << " prefixes";
    }
}

}  // namespace
}  // namespace dodeko
