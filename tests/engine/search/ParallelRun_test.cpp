// Files written on threads, byte for byte the single search's.
#include "engine/search/ParallelRun.h"
#include "engine/rows/RowKinds.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <condition_variable>
#include <mutex>
#include <string>

#include "tests/support/TestSupport.h"

namespace dodeko {
namespace {

struct Written {
    SearchOutcome end;
    std::string text;
};

// Writes one search to a temporary file and hands back its outcome with the file's bytes. Zero
// threads takes the plain Generate, the reference for the comparisons; other counts go through
// WriteInParallel. A stopAt run replaces the local one, so that a test can end the search early.
Written Write(RowType type, const RowState& row, int threads, const OutputSettings& s,
              std::size_t window = kParallelWindow, RunContext* stopAt = nullptr) {
    test::TempDir dir;
    const auto path = dir.File("rows.txt");
    ResultWriter file(path.string());
    SharedOutputSettings options(s);
    RunContext own;
    RunContext& run = stopAt ? *stopAt : own;
    // Generate is given a copy, as the caller's row is const and also begins the parallel run.
    RowState copy = row;
    const SearchOutcome end = threads == 0
                                  ? Generate({run, copy, file, options}, type)
                                  : WriteInParallel(type, row, threads, options, file, run, window);
    EXPECT_FALSE(file.Error());
    return {end, test::ReadFile(path)};
}

TEST(ParallelRun, TheFileIsTheSingleSearchsByteForByte) {
    OutputSettings full;
    full.SaveIntervals = true;
    full.SaveMissingInterval = true;
    full.SeparateFields = true;
    full.NotesBase = 1;
    struct Case {
        RowType type;
        int n;
        std::vector<int> notes;
        int threads;
        std::size_t window;
    };
    const Case cases[] = {
        {RowType::All, 9, {0}, 2, kParallelWindow},  // several buffers a part
        {RowType::All, 8, {0}, 3, 1},                // every later part waits
        {RowType::AllInt1, 9, {0}, 2, 4096},
        {RowType::AllInt, 12, {0, 5}, 2, kParallelWindow},
        {RowType::AllInt, 9, {0}, 2, kParallelWindow},  // no row at all
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(RowTypeText(c.type)) + " " + std::to_string(c.n));
        const RowState row = test::FixedRow(c.n, c.notes);
        const Written single = Write(c.type, row, 0, full);
        const Written parallel = Write(c.type, row, c.threads, full, c.window);
        EXPECT_EQ(parallel.end.Result, SearchResult::Finished);
        EXPECT_EQ(parallel.end.RowCount, single.end.RowCount);
        // Compared as a bool so that a mismatch prints the two sizes rather than both files.
        EXPECT_TRUE(parallel.text == single.text)
            << parallel.text.size() << " bytes against " << single.text.size();
    }
}

// A file that stops its run once it has taken `rows` lines, and holds the run's writer until the
// run has passed the stop on to its workers (the second report after the stop follows that),
// so that the stop always comes long before the last row, however the threads are scheduled.
class StopFromTheFile : public RunContext, public ChunkSink {
public:
    explicit StopFromTheFile(RowCounter rows) : rows_(rows) {}

    // The parts' bytes come with no count of their lines: they are counted here.
    std::unique_ptr<char[]> Swap(std::unique_ptr<char[]> full, std::size_t size,
                                 std::uint64_t) override {
        text_.append(full.get(), size);
        lines_ += std::count(full.get(), full.get() + size, '\n');
        if (lines_ >= rows_ && !StopRequested()) {
            RequestStop();
            std::unique_lock lock(mutex_);
            passedOn_.wait(lock, [this] { return reports_ >= 2; });
        }
        return full;
    }
    void ShowProgress(RowCounter) override {
        if (!StopRequested()) return;
        const std::lock_guard lock(mutex_);
        ++reports_;
        passedOn_.notify_all();
    }
    const std::string& Text() const { return text_; }

private:
    const RowCounter rows_;
    RowCounter lines_ = 0;
    std::string text_;
    std::mutex mutex_;
    std::condition_variable passedOn_;
    int reports_ = 0;
};

TEST(ParallelRun, AStoppedRunLeavesTheBeginningOfTheFileAndItsCount) {
    const RowState row = test::FixedRow(11, {0});  // 10! rows: the run is stopped long before
    const Written single = Write(RowType::All, row, 0, OutputSettings{});
    for (const std::size_t window : {kParallelWindow, std::size_t{1}}) {
        StopFromTheFile run(20000);
        ResultWriter file = ResultWriter::ToSink(run);
        const SharedOutputSettings options;
        const SearchOutcome end = WriteInParallel(RowType::All, row, 2, options, file, run, window);
        EXPECT_EQ(end.Result, SearchResult::Stopped);
        EXPECT_GE(end.RowCount, 20000);
        EXPECT_LT(end.RowCount, single.end.RowCount);
        EXPECT_EQ(static_cast<RowCounter>(test::SplitCrLf(run.Text()).size()), end.RowCount);
        EXPECT_TRUE(single.text.compare(0, run.Text().size(), run.Text()) == 0)
            << "not the beginning of the single search's file";
    }
}

}  // namespace
}  // namespace dodeko
