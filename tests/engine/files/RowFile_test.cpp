// Result files read back: the index, the find, and files changed under them.
#include "engine/files/RowFile.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <future>
#include <string>
#include <thread>
#include <vector>

#include "engine/files/FileScan.h"
#include "engine/files/RowFind.h"
#include "tests/support/TestSupport.h"

namespace dodeko {
namespace {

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
                ASSERT_EQ(file->Line(checked).Text, lines[static_cast<std::size_t>(checked)])
                    << count << " lines, line " << checked;
            if (file->Indexed()) break;
            std::this_thread::yield();
        }
        file->WaitIndexed();
        EXPECT_EQ(file->LineCount(), count);
        EXPECT_FALSE(file->IndexStopped());
        EXPECT_DOUBLE_EQ(file->IndexShare(), 1.0);
        if (count > 0) {
            EXPECT_EQ(file->Line(count / 2).Text, lines[static_cast<std::size_t>(count / 2)]);
        }
        EXPECT_EQ(file->Line(count).Kind, FileLine::State::Missing);
        EXPECT_FALSE(file->CheckChanged());
    }
}

// Only a regular file is opened, and nothing waits: a FIFO without a writer, a socket and a
// device are refused at once, as a folder is.
TEST(RowFile, RefusesWhatItCannotRead) {
    test::TempDir dir;
    const std::string fifo = dir.File("fifo").string();
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    const std::string socketPath = dir.File("socket").string();
    const int sock = ::socket(AF_UNIX, SOCK_STREAM, 0);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    std::snprintf(address.sun_path, sizeof address.sun_path, "%s", socketPath.c_str());
    ASSERT_EQ(::bind(sock, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
    const struct {
        std::string path, why;
    } cases[] = {
        {dir.File("none.txt").string(), "No such file or directory"},
        {dir.File("").string(), "not a regular file"},
        {fifo, "not a regular file"},
        {socketPath, "not a regular file"},
        {"/dev/zero", "not a regular file"},
    };
    for (const auto& c : cases) {
        auto opening = std::async(std::launch::async, [&c] {
            std::string why;
            const bool opened = RowFile::Open(c.path, &why) != nullptr;
            return std::make_pair(opened, why);
        });
        if (opening.wait_for(std::chrono::seconds(10)) != std::future_status::ready) {
            ADD_FAILURE() << c.path << ": still opening after 10 s";
            // Lets a reader stuck on the FIFO go, so that the test can end.
            const int writer = ::open(fifo.c_str(), O_WRONLY | O_NONBLOCK);
            opening.wait();
            ::close(writer);
            continue;
        }
        const auto [opened, why] = opening.get();
        EXPECT_FALSE(opened) << c.path;
        EXPECT_EQ(why, c.why) << c.path;
    }
    ::close(sock);
}

// What another program may do to a file while it is shown. Nothing ends the process: the lines
// the file lost read as missing, the file says it changed, a find ends early.
TEST(RowFile, AnotherProgramChangesTheFile) {
    constexpr int kLines = 200'000;
    const std::string line = "0,11,10,9,8,7,6,5,4,3,2,1";
    enum class Change { Truncated, Shorter, CutAtTheEnd, Appended, RenamedOver, Deleted };
    const struct {
        Change change;
        const char* name;
        bool middleStays;  // line 150,000 still reads as it was
        bool endStays;     // and the last line
    } cases[] = {
        {Change::Truncated, "truncated to 0", false, false},
        {Change::Shorter, "rewritten shorter", false, false},
        {Change::CutAtTheEnd, "its last lines cut off", true, false},
        {Change::Appended, "appended to", true, true},
        {Change::RenamedOver, "renamed over", true, true},
        {Change::Deleted, "deleted", true, true},
    };
    test::TempDir dir;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        auto file = OpenRepeated(dir, line, kLines);
        ASSERT_TRUE(file);
        file->WaitIndexed();
        ASSERT_EQ(file->LineCount(), kLines);
        EXPECT_EQ(file->Line(150'000).Text, line);
        const auto path = dir.File("big.txt");
        switch (c.change) {
            case Change::Truncated:
                ASSERT_EQ(::truncate(path.c_str(), 0), 0);
                break;
            case Change::Shorter:
                test::WriteFile(path, "0,1,2,3,4,5,6,7,8,9,10,11\r\n");
                break;
            case Change::CutAtTheEnd:  // ten lines, in the block the last lines are read from
                ASSERT_EQ(::truncate(path.c_str(), static_cast<off_t>(file->Size() - 10 * 27)), 0);
                break;
            case Change::Appended:
                test::WriteFile(path, test::ReadFile(path) + line + "\r\n");
                break;
            case Change::RenamedOver:
                test::WriteFile(dir.File("other.txt"), "0,1\r\n");
                std::filesystem::rename(dir.File("other.txt"), path);
                break;
            case Change::Deleted:
                std::filesystem::remove(path);
                break;
        }
        EXPECT_TRUE(file->CheckChanged());
        const auto expect = [&](std::int64_t i, bool stays) {
            const FileLine read = file->Line(i);
            if (stays) {
                EXPECT_EQ(read.Text, line) << i;
            } else {
                EXPECT_EQ(read.Kind, FileLine::State::Missing) << i;
                EXPECT_EQ(read.Text, "") << i;
            }
        };
        expect(150'000, c.middleStays);
        expect(kLines - 11, c.middleStays);
        expect(kLines - 10, c.endStays);
        expect(kLines - 1, c.endStays);
        LineLayout layout;
        RowFinder finder(*file, layout, SegmentQuery{false, {11, 10}, 0});
        finder.WaitDone();
        EXPECT_EQ(finder.FileChanged(), !c.endStays);
        if (c.endStays) {
            EXPECT_EQ(finder.MatchCount(), kLines);
        }
    }
}

// The file cut while it is being indexed: the index ends with what it read, every line it
// counted reads as it was or as missing, and the file says it changed.
TEST(RowFile, CutWhileIndexing) {
    test::TempDir dir;
    const std::string line = "0,2,1,3";
    auto file = OpenRepeated(dir, line, 2'000'000);
    ASSERT_TRUE(file);
    ASSERT_EQ(::truncate(dir.File("big.txt").c_str(), 1000), 0);
    file->WaitIndexed();
    EXPECT_LE(file->LineCount(), 2'000'000);
    if (file->LineCount() < 2'000'000) {
        EXPECT_TRUE(file->Changed());
    }
    for (std::int64_t i : {std::int64_t{0}, file->LineCount() / 2, file->LineCount() - 1}) {
        const FileLine read = file->Line(i);
        EXPECT_TRUE(read.Text == line || read.Kind == FileLine::State::Missing) << i;
    }
    EXPECT_TRUE(file->CheckChanged());
}

// A line longer than any row's line is cut where the reader stops, and does not read; the
// lines around it read, and a find goes over it to the end.
TEST(RowFile, LongLinesAreCut) {
    test::TempDir dir;
    const std::string huge(std::size_t{6} << 20, 'x');
    const std::string limit(RowFile::kLineLimit, '7');
    test::WriteFile(dir.File("long.txt"),
                    huge + "\n0,2,1,3\r\n" + limit + "\r\n" + limit + "8\n0,1,3,2\n" + huge);
    auto file = OpenFile(dir.File("long.txt"));
    ASSERT_TRUE(file);
    file->WaitIndexed();
    ASSERT_EQ(file->LineCount(), 6);
    const struct {
        std::int64_t line;
        std::string text;
        FileLine::State kind;
    } cases[] = {
        {0, huge.substr(0, RowFile::kLineLimit), FileLine::State::Cut},
        {1, "0,2,1,3", FileLine::State::Whole},
        {2, limit, FileLine::State::Whole},
        {3, limit, FileLine::State::Cut},
        {4, "0,1,3,2", FileLine::State::Whole},
        {5, huge.substr(0, RowFile::kLineLimit), FileLine::State::Cut},
    };
    for (const auto& c : cases) {
        const FileLine read = file->Line(c.line);
        EXPECT_EQ(read.Text, c.text) << c.line;
        EXPECT_EQ(read.Kind, c.kind) << c.line;
    }
    LineLayout layout;
    layout.RowSize = 4;
    ReadRow row;
    std::string why;
    EXPECT_FALSE(ReadRowLine(file->Line(0), layout, row, &why));
    EXPECT_EQ(why, "the line is longer than 4096 characters");
    RowFinder finder(*file, layout, SegmentQuery{false, {0}, 1});
    finder.WaitDone();
    EXPECT_EQ(finder.Matches(), (std::vector<std::int64_t>{1, 4}));
}

TEST(RowFile, StoppedIndexKeepsWhatItHas) {
    test::TempDir dir;
    auto file = OpenRepeated(dir, "0,1,2", 2'000'000);
    ASSERT_TRUE(file);
    file->StopIndexing();
    file->WaitIndexed();
    const std::int64_t lines = file->LineCount();
    EXPECT_LE(lines, 2'000'000);
    if (lines < 2'000'000) {
        EXPECT_TRUE(file->IndexStopped());
        EXPECT_LT(file->IndexShare(), 1.0);
    }
    if (lines > 0) {
        EXPECT_EQ(file->Line(lines - 1).Text, "0,1,2");
    }
}

// The rows of All Int - 1, size 7, with one line that does not read.
struct FindFixture {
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
            const auto& v = rows[i].Intervals;
            for (std::size_t start = 0; start + intervals.size() <= v.size(); ++start) {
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
        finder.WaitDone();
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
    EXPECT_EQ(positioned, f.Expected({1, 2}, 0).size());  // each match has one place
    // The line that does not read holds 1,1 but never matches.
    RowFinder ones(*f.file, layout, SegmentQuery{true, {1, 1, 1}, 0});
    ones.WaitDone();
    EXPECT_EQ(ones.MatchCount(), 0);
}

// A find reads only the lines that hold the segment's bytes, where it can trust them: lines
// cut by the chunks the file is read in, numbers the reader takes though no writer writes them
// ("04", "-0"), a line too long to read that holds the bytes, and a segment in a field the
// layout does not write. Each against the rows the lines were made from.
TEST(RowFinder, ReadsOnlyTheLinesThatCanHoldTheSegment) {
    test::TempDir dir;
    const std::vector<test::FoundRow> rows = test::PlainRows(RowType::All, 10, {0});
    OutputSettings settings;
    std::vector<const test::FoundRow*> lineRows;  // nullptr: a line that does not read
    std::string text;
    for (std::size_t i = 0; i < rows.size(); ++i) {
        std::string line = test::PlainLine(rows[i], settings, false);
        const std::vector<int>& v = rows[i].Notes;
        // Three rows that hold 3, 4 written as the reader still reads them.
        if (i % 99'991 == 7)
            if (const std::size_t at = line.find(",3,4,"); at != std::string::npos)
                line.replace(at, 5, i % 2 ? ",3,04," : ",03,4,");
        if (i == 200'003 && v[0] == 0) line.replace(0, 1, "-0");
        text += line + (i % 3 ? "\n" : "\r\n");
        lineRows.push_back(&rows[i]);
        if (i == 150'000) {
            text += std::string(5000, '1') + ",3,4\n";
            lineRows.push_back(nullptr);
        }
    }
    test::WriteFile(dir.File("rows.txt"), text);
    auto file = OpenFile(dir.File("rows.txt"));
    ASSERT_TRUE(file);
    ASSERT_GT(text.size(), 4 * FileScan::kChunk);

    // The last is in a field the layout does not write: every line is read.
    const SegmentQuery queries[] = {
        {false, {3, 4}, 0}, {false, {3, 4}, 5}, {false, {0, 9, 8}, 0}, {true, {1, 1}, 0}};
    const LineLayout layout = LineLayout::From(settings, 10);
    for (const SegmentQuery& query : queries) {
        std::vector<std::int64_t> expected;
        for (std::size_t k = 0; k < lineRows.size(); ++k) {
            if (!lineRows[k]) continue;
            const std::vector<int>& v =
                query.Intervals ? lineRows[k]->Intervals : lineRows[k]->Notes;
            for (std::size_t start = 0; start + query.Values.size() <= v.size(); ++start) {
                if (query.Position > 0 && start + 1 != static_cast<std::size_t>(query.Position))
                    continue;
                if (std::equal(query.Values.begin(), query.Values.end(),
                               v.begin() + static_cast<std::ptrdiff_t>(start))) {
                    expected.push_back(static_cast<std::int64_t>(k));
                    break;
                }
            }
        }
        ASSERT_FALSE(expected.empty());
        RowFinder finder(*file, layout, query);
        finder.WaitDone();
        EXPECT_EQ(finder.Matches(), expected)
            << query.Values.size() << " values at " << query.Position;
    }
}

TEST(RowFinder, StopsOnRequest) {
    test::TempDir dir;
    auto file = OpenRepeated(dir, "0,2,1,3", 1'000'000);
    ASSERT_TRUE(file);
    LineLayout layout;
    layout.RowSize = 4;
    RowFinder finder(*file, layout, SegmentQuery{false, {2, 1}, 0});
    finder.Stop();
    finder.WaitDone();
    EXPECT_EQ(finder.MatchCount(), static_cast<std::int64_t>(finder.Matches().size()));
    EXPECT_EQ(finder.Stopped(), finder.MatchCount() < 1'000'000);
}

}  // namespace
}  // namespace dodeko
