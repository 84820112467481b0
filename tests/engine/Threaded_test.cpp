#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <thread>

#include "Search.h"
#include "TestSupport.h"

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
    OutputOptions options(notesOnly);
    ResultWriter file(path);
    WatchedRun run;
    RowState row = test::FixedRow(11, {0});  // 10! rows: far more than the run will see
    SearchResult result = SearchResult::Finished;

    std::thread worker([&] { result = GenerateAll({run, row, file, options}, 11, 2); });
    // Flip the layout while the search writes, then stop it.
    for (int flips = 0; flips < 200; ++flips) options.Set(flips % 2 ? notesOnly : both);
    while (run.shown.load(std::memory_order_acquire) < 1000) std::this_thread::yield();
    run.RequestStop();
    worker.join();

    EXPECT_EQ(result, SearchResult::Stopped);
    EXPECT_GE(run.RowCount, 1000);
    // Every row found was written, each line whole in one of the two layouts.
    const auto lines = test::SplitCrLf(test::ReadFile(path));
    ASSERT_EQ(static_cast<RowCounter>(lines.size()), run.RowCount);
    std::vector<int> free = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10};
    for (const std::string& line : lines) {
        test::FoundRow r;
        r.notes = {0};
        r.notes.insert(r.notes.end(), free.begin(), free.end());
        for (int k = 0; k + 1 < 11; ++k) r.intervals.push_back((r.notes[k + 1] - r.notes[k] + 11) % 11);
        ASSERT_TRUE(line == test::PlainLine(r, notesOnly, false) ||
                    line == test::PlainLine(r, both, false))
            << line;
        std::next_permutation(free.begin(), free.end());
    }
}

}  // namespace
}  // namespace dodeko
