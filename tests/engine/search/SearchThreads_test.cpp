// Searches stopped and reconfigured from another thread.
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <thread>

#include "engine/files/ResultWriter.h"
#include "engine/search/Search.h"
#include "tests/support/TestSupport.h"

namespace dodeko {
namespace {

// A run whose progress reports are watched from another thread.
class WatchedRun : public RunContext {
public:
    std::atomic<RowCounter> shown{0};
    void ShowProgress(RowCounter count) override { shown.store(count, std::memory_order_release); }
};

TEST(ThreadedSearch, StopAndOptionChangesFromAnotherThread) {
    test::TempDir dir;
    const std::string path = dir.File("rows.txt").string();
    OutputSettings notesOnly;
    OutputSettings both = notesOnly;
    both.SaveIntervals = true;
    both.SeparateFields = true;
    SharedOutputSettings options(notesOnly);
    ResultWriter file(path);
    WatchedRun run;
    RowState row = test::FixedRow(11, {0});  // 10! rows: far more than the run will see
    SearchOutcome end;

    std::thread worker([&] { end = GenerateAll({run, row, file, options}, 11, 2); });
    // Flip the layout while the search writes, until it is stopped. After each flip, wait
    // for a few hundred rows, so that each layout is surely written whatever the scheduler
    // does (a burst of flips can all fall within one time slice of the worker).
    for (int flips = 0; flips < 10; ++flips) {
        options.Set(flips % 2 ? notesOnly : both);
        const RowCounter from = run.shown.load(std::memory_order_acquire);
        while (run.shown.load(std::memory_order_acquire) < from + 300) std::this_thread::yield();
    }
    run.RequestStop();
    worker.join();

    EXPECT_EQ(end.Result, SearchResult::Stopped);
    EXPECT_GE(end.RowCount, 3000);
    // Every row found was written, each line whole in one of the two layouts.
    const auto lines = test::SplitCrLf(test::ReadFile(path));
    ASSERT_EQ(static_cast<RowCounter>(lines.size()), end.RowCount);
    std::vector<int> free = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10};
    std::size_t notesOnlyLines = 0;
    for (const std::string& line : lines) {
        test::FoundRow r;
        r.Notes = {0};
        r.Notes.insert(r.Notes.end(), free.begin(), free.end());
        for (int k = 0; k + 1 < 11; ++k)
            r.Intervals.push_back((r.Notes[k + 1] - r.Notes[k] + 11) % 11);
        const bool plain = line == test::PlainLine(r, notesOnly, false);
        ASSERT_TRUE(plain || line == test::PlainLine(r, both, false)) << line;
        notesOnlyLines += plain ? 1 : 0;
        std::next_permutation(free.begin(), free.end());
    }
    // The flips reached the search: both layouts were written.
    EXPECT_GT(notesOnlyLines, 0u);
    EXPECT_LT(notesOnlyLines, lines.size());
}

TEST(Threaded, ASearchWithoutRowsStillPublishesItsShare) {
    // No All Int row of size 20 starts 0, 10; the search goes a long way before it ends.
    RunContext run;
    RowState row = test::FixedRow(20, {0, 10});
    ResultWriter none;
    SharedOutputSettings options;
    std::thread asker([&run] {
        double first = -1;
        for (int i = 0; i < 2000 && run.Share() <= first + 1e-9; ++i) {
            run.AskShare();
            if (first < 0 && run.Share() >= 0) first = run.Share();
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
        run.RequestStop();
    });
    const SearchOutcome end = Generate({run, row, none, options}, RowType::AllInt);
    asker.join();
    EXPECT_EQ(end.RowCount, 0);
    EXPECT_GT(run.Share(), 0.0);  // it moved, with no row
    EXPECT_LT(run.Share(), 1.0);
}

}  // namespace
}  // namespace dodeko
