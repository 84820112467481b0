/*
 * Checks reading a text file by line number and searching its lines for a run of notes or
 * intervals, while the work goes on in the background. Each test writes its own file into a
 * temporary directory and compares the answers with values worked out in memory. Opening does not
 * wait for the index, so a line count may still grow until WaitIndexed returns, and a finder is
 * polled with Done before its matches are compared.
 */
#include "engine/RowFile.h"

#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <thread>
#include <vector>

#include "engine/RowFind.h"
#include "tests/support/TestSupport.h"

namespace dodeko {
namespace {

// A failed open is recorded with its reason but does not end the test, so callers must assert the
// pointer before using it.
std::unique_ptr<RowFile> OpenFile(const std::filesystem::path& path) {
    std::string why;
    auto file = RowFile::Open(path.string(), &why);
    EXPECT_TRUE(file) << why;
    return file;
}

// A file of one line many times over, opened.
std::unique_ptr<RowFile> OpenRepeated(const test::TempDir& dir, const std::string& line,
                                      int count) {
    std::string text;
    for (int i = 0; i < count; ++i) text += line + "\r\n";
    test::WriteFile(dir.File("big.txt"), text);
    return OpenFile(dir.File("big.txt"));
}

// Lines of many lengths around the index's stride, with CR LF, bare LF, empty lines and a last
// line without an end, read back while the index is still being built.
TEST(RowFile, EveryLineReadsBackWhileAndAfterIndexing) {
    test::TempDir dir;
    for (int count : {0, 1, 63, 64, 65, 200'001}) {
        std::vector<std::string> lines;
        std::string text;
        for (int i = 0; i < count; ++i) {
            lines.push_back(i % 97 == 5 ? std::string() : std::to_string(i * 7919));
            text += lines.back() + (i % 13 == 0 ? "\n" : "\r\n");
        }
        if (count > 0) text.resize(text.size() - (count % 13 == 1 ? 1 : 2));  // no last end
        const auto path = dir.File("rows" + std::to_string(count) + ".txt");
        test::WriteFile(path, text);

        auto file = OpenFile(path);
        ASSERT_TRUE(file);
        std::int64_t checked = 0;
        while (checked < count) {
            const std::int64_t ready = file->LineCount();
            for (; checked < ready; ++checked)
                ASSERT_EQ(file->Line(checked), lines[static_cast<std::size_t>(checked)])
                    << count << " lines, line " << checked;
            // Without this exit, an index that ended short of count would keep the loop spinning;
            // the count check below reports that case instead.
            if (file->Indexed()) break;
            std::this_thread::yield();
        }
        // The loop can end once every line is counted, which may be before the index reports its
        // end, so the final state is awaited first.
        file->WaitIndexed();
        EXPECT_EQ(file->LineCount(), count);
        EXPECT_FALSE(file->IndexStopped());
        EXPECT_DOUBLE_EQ(file->IndexShare(), 1.0);
        if (count > 0) {
            EXPECT_EQ(file->Line(count / 2), lines[static_cast<std::size_t>(count / 2)]);
        }
        EXPECT_EQ(file->Line(count), "");
    }
}

TEST(RowFile, RefusesWhatItCannotRead) {
    test::TempDir dir;
    std::string why;
    EXPECT_FALSE(RowFile::Open(dir.File("none.txt").string(), &why));
    EXPECT_EQ(why, "No such file or directory");
    EXPECT_FALSE(RowFile::Open(dir.File("").string(), &why));
    EXPECT_EQ(why, "not a regular file");
}

TEST(RowFile, StoppedIndexKeepsWhatItHas) {
    test::TempDir dir;
    auto file = OpenRepeated(dir, "0,1,2", 2'000'000);
    ASSERT_TRUE(file);
    // The stop races with the indexing, which may already be complete, so the checks below accept
    // a partial index as well as a whole one.
    file->StopIndexing();
    file->WaitIndexed();
    const std::int64_t lines = file->LineCount();
    EXPECT_LE(lines, 2'000'000);
    if (lines < 2'000'000) {
        EXPECT_TRUE(file->IndexStopped());
        EXPECT_LT(file->IndexShare(), 1.0);
    }
    if (lines > 0) {
        EXPECT_EQ(file->Line(lines - 1), "0,1,2");
    }
}

// The rows of All Int - 1, size 7, with one line that does not read.
struct FindFixture {
    // Declared first so that it is destroyed last, after the file that was opened inside it.
    test::TempDir dir;
    std::vector<test::FoundRow> rows = test::PlainRows(RowType::AllInt1, 7, {0});
    OutputSettings settings;
    std::unique_ptr<RowFile> file;

    FindFixture() {
        settings.SaveIntervals = true;
        settings.SeparateFields = true;
        settings.SaveMissingInterval = true;
        std::string text;
        for (std::size_t i = 0; i < rows.size(); ++i) {
            text += test::PlainLine(rows[i], settings, true) + "\r\n";
            if (i == 3) text += "0,1,2,3,4,5,6,*,1,1,1,1,1,2\r\n";
        }
        test::WriteFile(dir.File("rows.txt"), text);
        file = OpenFile(dir.File("rows.txt"));
    }
    // The lines that hold the intervals at a 1-based position (0 = anywhere).
    std::vector<std::int64_t> Expected(const std::vector<int>& intervals, int position) const {
        std::vector<std::int64_t> lines;
        for (std::size_t i = 0; i < rows.size(); ++i) {
            const auto& v = rows[i].intervals;
            for (std::size_t start = 0; start + intervals.size() <= v.size(); ++start) {
                // Position 3 accepts only start 2; position 0 lets each start through.
                if (position > 0 && start + 1 != static_cast<std::size_t>(position)) continue;
                if (std::equal(intervals.begin(), intervals.end(), v.begin() + start)) {
                    lines.push_back(static_cast<std::int64_t>(i > 3 ? i + 1 : i));
                    break;
                }
            }
        }
        return lines;
    }
};

TEST(RowFinder, FindsEveryRowWithTheSegment) {
    FindFixture f;
    ASSERT_TRUE(f.file);
    const LineLayout layout = LineLayout::From(f.settings, 7);
    std::size_t positioned = 0;
    for (int position : {0, 1, 2, 3, 4, 5}) {
        RowFinder finder(*f.file, layout, SegmentQuery{true, {1, 2}, position});
        while (!finder.Done()) std::this_thread::sleep_for(std::chrono::milliseconds(1));
        const auto expected = f.Expected({1, 2}, position);
        if (position == 0) {
            ASSERT_FALSE(expected.empty());
        }
        if (position > 0) positioned += expected.size();
        EXPECT_EQ(finder.Matches(), expected) << position;
        EXPECT_EQ(finder.MatchCount(), static_cast<std::int64_t>(expected.size()));
        EXPECT_FALSE(finder.Stopped());
        EXPECT_DOUBLE_EQ(finder.Share(), 1.0);
    }
    // At most one interval value repeats in such a row, so 1,2 cannot occur twice, and the counts
    // for positions 1 to 5 add up to the count for anywhere.
    EXPECT_EQ(positioned, f.Expected({1, 2}, 0).size());  // each match has one place
    // The line that does not read holds 1,1 but never matches.
    RowFinder ones(*f.file, layout, SegmentQuery{true, {1, 1, 1}, 0});
    while (!ones.Done()) std::this_thread::sleep_for(std::chrono::milliseconds(1));
    EXPECT_EQ(ones.MatchCount(), 0);
}

TEST(RowFinder, StopsOnRequest) {
    test::TempDir dir;
    auto file = OpenRepeated(dir, "0,2,1,3", 1'000'000);
    ASSERT_TRUE(file);
    LineLayout layout;
    layout.RowSize = 4;
    // Each line holds 2,1, so a count below 1,000,000 can only mean that the search ended early.
    RowFinder finder(*file, layout, SegmentQuery{false, {2, 1}, 0});
    finder.Stop();
    while (!finder.Done()) std::this_thread::sleep_for(std::chrono::milliseconds(1));
    EXPECT_EQ(finder.MatchCount(), static_cast<std::int64_t>(finder.Matches().size()));
    EXPECT_EQ(finder.Stopped(), finder.MatchCount() < 1'000'000);
}

}  // namespace
}  // namespace dodeko
