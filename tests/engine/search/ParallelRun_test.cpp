// Files written on threads, byte for byte the single search's.
#include "engine/search/ParallelRun.h"
#include "engine/rows/RowKinds.h"

#include <gtest/gtest.h>

#include <atomic>
#include <string>

#include "tests/support/TestSupport.h"

namespace dodeko {
namespace {

struct Written {
    SearchOutcome end;
    std::string text;
};

Written Write(RowType type, const RowState& row, int threads, const OutputSettings& s,
              std::size_t window = kParallelWindow, RunContext* stopAt = nullptr) {
    test::TempDir dir;
    const auto path = dir.File("rows.txt");
    ResultWriter file(path.string());
    SharedOutputSettings options(s);
    RunContext own;
    RunContext& run = stopAt ? *stopAt : own;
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
        EXPECT_TRUE(parallel.text == single.text)
            << parallel.text.size() << " bytes against " << single.text.size();
    }
}

// Stops the run once its progress has passed a count.
class StopAfter : public RunContext {
public:
    explicit StopAfter(RowCounter rows) : rows_(rows) {}
    void ShowProgress(RowCounter count) override {
        if (count >= rows_) RequestStop();
    }

private:
    RowCounter rows_;
};

TEST(ParallelRun, AStoppedRunLeavesTheBeginningOfTheFileAndItsCount) {
    const RowState row = test::FixedRow(11, {0});  // 10! rows: the run is stopped long before
    const Written single = Write(RowType::All, row, 0, OutputSettings{});
    for (const std::size_t window : {kParallelWindow, std::size_t{1}}) {
        StopAfter run(20000);
        const Written parallel = Write(RowType::All, row, 2, OutputSettings{}, window, &run);
        EXPECT_EQ(parallel.end.Result, SearchResult::Stopped);
        EXPECT_GE(parallel.end.RowCount, 20000);
        EXPECT_LT(parallel.end.RowCount, single.end.RowCount);
        EXPECT_EQ(static_cast<RowCounter>(test::SplitCrLf(parallel.text).size()),
                  parallel.end.RowCount);
        EXPECT_TRUE(single.text.compare(0, parallel.text.size(), parallel.text) == 0)
            << "not the beginning of the single search's file";
    }
}

}  // namespace
}  // namespace dodeko
