// The result writer: whole lines, buffers and failures named.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <algorithm>

#include "engine/files/ResultWriter.h"
#include "engine/search/Search.h"
#include "tests/support/TestSupport.h"

namespace dodeko {
namespace {

using test::RecordingRun;
using test::TempDir;

struct FileRun {
    SearchResult result;
    RowCounter count;
    std::string text;
    std::optional<FileError> error;
};

FileRun WriteRun(RowType type, RowState row, const OutputSettings& s, const std::string& path = "",
                 RecordingRun* run = nullptr) {
    TempDir dir;
    const std::string target = path.empty() ? dir.File("out.txt").string() : path;
    ResultWriter file(target);
    SharedOutputSettings options(s);
    RecordingRun own;
    RecordingRun& r = run ? *run : own;
    const SearchOutcome end = Generate({r, row, file, options}, type);
    return {end.Result, end.RowCount, path.empty() ? test::ReadFile(target) : "", file.Error()};
}

TEST(ResultWriter, NothingSavedLeavesAnEmptyFileAndCountsEveryRow) {
    TempDir dir;
    const std::string path = dir.File("empty.txt").string();
    test::WriteFile(path, "previous run\r\n");
    OutputSettings none;
    none.SaveNotes = false;
    none.SaveMissingInterval = true;
    const FileRun r = WriteRun(RowType::All, test::FixedRow(6, {0}), none, path);
    EXPECT_EQ(r.count, 120);
    EXPECT_EQ(test::ReadFile(path), "");
    // A run that finds no row empties the file as well.
    test::WriteFile(path, "previous run\r\n");
    EXPECT_EQ(WriteRun(RowType::AllInt, test::FixedRow(7, {0}), OutputSettings{}, path).count, 0);
    EXPECT_EQ(test::ReadFile(path), "");
}

TEST(ResultWriter, FailuresAreKeptAndTheRunGoesOn) {
    struct Case {
        std::string path;
        std::string reason;
    };
    const Case cases[] = {
        {"/nonexistent-folder/rows.txt", "No such file or directory"},
        {"/dev/full", "No space left on device"},  // every write fails: a full disk
    };
    for (const Case& c : cases) {
        RecordingRun run;
        const FileRun r =
            WriteRun(RowType::All, test::FixedRow(8, {0}), OutputSettings{}, c.path, &run);
        EXPECT_EQ(r.result, SearchResult::Finished) << c.path;
        EXPECT_EQ(r.count, 5040) << c.path;
        EXPECT_EQ(run.reports.size(), 50u) << c.path;
        ASSERT_TRUE(r.error) << c.path;
        EXPECT_EQ(r.error->Path, c.path);
        EXPECT_EQ(r.error->Reason, c.reason);
    }
    // A counting run without a file has no failure.
    ResultWriter none;
    none.OpenResultFile();
    none.CloseResultFile();
    EXPECT_FALSE(none.Error());
}

TEST(ResultWriter, BufferReachesTheDiskOnlyWhenFullAndAtClose) {
    TempDir dir;
    const std::string path = dir.File("big.txt").string();
    RecordingRun run;
    std::vector<long long> sizes;
    run.onProgress = [&](RowCounter) {
        struct stat st {};
        ::stat(path.c_str(), &st);
        sizes.push_back(st.st_size);
    };
    // All, size 10 from note 0: 362880 lines of 21 bytes, several buffers.
    const FileRun r = WriteRun(RowType::All, test::FixedRow(10, {0}), OutputSettings{}, path, &run);
    for (long long s : sizes) ASSERT_EQ(s % static_cast<long long>(ResultWriter::kBufferSize), 0);
    EXPECT_EQ(sizes.front(), 0);
    EXPECT_GT(sizes.back(), 0);

    std::string expected;
    std::vector<int> notes = {1, 2, 3, 4, 5, 6, 7, 8, 9};
    do {
        expected += '0';
        for (int n : notes) (expected += ',') += static_cast<char>('0' + n);
        expected += "\r\n";
    } while (std::next_permutation(notes.begin(), notes.end()));
    EXPECT_EQ(r.count, 362880);
    EXPECT_TRUE(test::ReadFile(path) == expected) << "the file differs from the plain rows";
}

TEST(ResultWriter, OptionChangesApplyFromTheNextRow) {
    // Changes made at the 100th and 200th rows, as the options dialog may make them mid-run.
    TempDir dir;
    const std::string path = dir.File("mixed.txt").string();
    OutputSettings first;
    first.SaveIntervals = true;
    first.SaveMissingInterval = true;
    OutputSettings second = first;
    second.SaveNotes = false;
    second.IntervalsOffset = 1;
    second.SeparateFields = true;
    OutputSettings third = second;
    third.SaveNotes = true;
    third.NotesBase = 1;
    third.ListSeparator = ';';

    ResultWriter file(path);
    SharedOutputSettings options(first);
    RecordingRun run;
    run.onProgress = [&](RowCounter n) { options.Set(n == 100 ? second : third); };
    RowState row = test::FixedRow(8, {0});
    EXPECT_EQ(GenerateAllInt1({run, row, file, options}, 8, 2, 0).Result, SearchResult::Finished);

    const auto rows = test::PlainRows(RowType::AllInt1, 8, {0});
    const auto lines = test::SplitCrLf(test::ReadFile(path));
    ASSERT_EQ(lines.size(), rows.size());
    for (std::size_t i = 0; i < rows.size(); ++i) {
        const OutputSettings& s = i < 100 ? first : (i < 200 ? second : third);
        ASSERT_EQ(lines[i], test::PlainLine(rows[i], s, true)) << "line " << i + 1;
    }
}

}  // namespace
}  // namespace dodeko

namespace dodeko {
namespace {

// A writer moved in the middle of a run goes on as the one it was: its buffer, the count of
// the lines in it and the line it reuses the beginning of move with it.
TEST(ResultWriter, AMovedWriterGoesOnWhereItWas) {
    struct Sink : ChunkSink {
        std::string bytes;
        std::uint64_t lines = 0;
        std::unique_ptr<char[]> Swap(std::unique_ptr<char[]> full, std::size_t size,
                                     std::uint64_t count) override {
            bytes.append(full.get(), size);
            lines += count;
            return full;
        }
    } sink;
    SharedOutputSettings options{OutputSettings{}};
    ResultWriter before = ResultWriter::ToSink(sink);
    before.OpenResultFile();
    before.WriteRow(test::FixedRow(4, {0, 1, 2, 3}), 4, false, options.Load());
    ResultWriter after(std::move(before));
    // Reuses "0,1," of the line before.
    after.WriteRow(test::FixedRow(4, {0, 1, 3, 2}), 4, false, options.Load(), 3);
    after.CloseResultFile();
    EXPECT_EQ(sink.bytes, "0,1,2,3\r\n0,1,3,2\r\n");
    EXPECT_EQ(sink.lines, 2u);

    // Bytes written as they stand, longer than a buffer, follow the lines, all of them.
    sink.bytes.clear();
    ResultWriter parts = ResultWriter::ToSink(sink);
    parts.OpenResultFile();
    parts.WriteRow(test::FixedRow(4, {0, 1, 2, 3}), 4, false, options.Load());
    std::string block(ResultWriter::kBufferSize * 2 + 17, 'x');
    for (std::size_t i = 0; i < block.size(); ++i) block[i] = static_cast<char>('a' + i % 26);
    parts.WriteBytes(block.data(), block.size(), 0);
    parts.CloseResultFile();
    EXPECT_EQ(sink.bytes, "0,1,2,3\r\n" + block);
    EXPECT_EQ(parts.BytesWritten(), sink.bytes.size());

    // Raw notes: a byte each, nothing between, rows across the buffers' ends kept whole.
    sink.bytes.clear();
    OutputSettings raw;
    raw.RawNotes = true;
    SharedOutputSettings rawOptions{raw};
    ResultWriter bytes = ResultWriter::ToSink(sink);
    bytes.OpenResultFile();
    const std::size_t rows = ResultWriter::kBufferSize / 7 + 5;
    std::string want;
    for (std::size_t i = 0; i < rows; ++i) {
        const std::int32_t first = static_cast<std::int32_t>(i % 7);
        bytes.WriteRow(test::FixedRow(7, {first, 1, 2, 3, 4, 5, 6}), 7, false, rawOptions.Load());
        want += std::string{static_cast<char>(first), 1, 2, 3, 4, 5, 6};
    }
    bytes.CloseResultFile();
    EXPECT_EQ(sink.bytes, want);
}

}  // namespace
}  // namespace dodeko
