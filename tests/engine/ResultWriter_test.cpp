/*
 * Runs real searches on small rows and checks the files they leave, byte for byte, against literal
 * lines or rows built by plain reference code. WriteRun joins a row, a writer, options and a
 * recording run, lets Generate drive them, and collects the count, text and error. Tests that look
 * inside a run hook onProgress, which is called while the search is still going, to sample the
 * file size or change the options.
 */
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <algorithm>

#include "engine/ResultWriter.h"
#include "engine/Search.h"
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

// With no path the run writes to a temporary file and its text is returned; with a path, text
// stays empty and the caller reads the file.
FileRun WriteRun(RowType type, RowState row, const OutputSettings& s,
                 const std::string& path = "", RecordingRun* run = nullptr) {
    TempDir dir;
    const std::string target = path.empty() ? dir.File("out.txt").string() : path;
    ResultWriter file(target);
    OutputOptions options(s);
    RecordingRun own;
    RecordingRun& r = run ? *run : own;
    const SearchOutcome end = Generate({r, row, file, options}, type);
    // The writer is still alive when the file is read, so the text is complete only if Generate
    // has already written out its buffer.
    return {end.Result, end.RowCount, path.empty() ? test::ReadFile(target) : "", file.Error()};
}

std::string Lines(std::initializer_list<const char*> lines) {
    std::string text;
    for (const char* l : lines) text += std::string(l) + "\r\n";
    return text;
}

TEST(ResultWriter, LinesAreByteExact) {
    OutputSettings dflt;
    OutputSettings full;  // notes, intervals, separated fields, missing interval
    full.SaveIntervals = true;
    full.SeparateFields = true;
    full.SaveMissingInterval = true;
    OutputSettings forced = full;
    forced.SaveForceMissingInterval = true;
    OutputSettings base0 = forced;
    base0.IntervalsOffset = -1;
    OutputSettings noNotes = full;
    noNotes.SaveNotes = false;
    OutputSettings notesBase1;
    notesBase1.NotesBase = 1;
    OutputSettings joined = forced;  // fields not separated
    joined.SeparateFields = false;
    OutputSettings odd = full;  // separators written as they are, whatever they are
    // A field break is list, field and list separator, here three spaces in a row.
    odd.ListSeparator = ' ';
    odd.FieldSeparator = ' ';
    odd.IntervalsOffset = 1;

    struct Case {
        const char* name;
        RowType type;
        OutputSettings settings;
        std::string expected;
    };
    // Intervals are taken modulo 4. For 0,2,1,3 they are 2, 3 and 2, since 1 - 2 wraps to 3;
    // interval 1 does not occur and is written as missing. 0,1,3,2 uses 1, 2 and 3, so the missing
    // interval is left out, or written as 0 when forced. IntervalsOffset shifts it too: at -1 the
    // forced 0 becomes -1.
    const Case cases[] = {
        {"default", RowType::All, dflt,
         Lines({"0,1,2,3", "0,1,3,2", "0,2,1,3", "0,2,3,1", "0,3,1,2", "0,3,2,1"})},
        {"separated", RowType::AllInt1, full,
         Lines({"0,1,3,2,*,1,2,3", "0,2,1,3,*,2,3,2,*,1", "0,2,3,1,*,2,1,2,*,3",
                "0,3,1,2,*,3,2,1"})},
        {"forced", RowType::AllInt1, forced,
         Lines({"0,1,3,2,*,1,2,3,*,0", "0,2,1,3,*,2,3,2,*,1", "0,2,3,1,*,2,1,2,*,3",
                "0,3,1,2,*,3,2,1,*,0"})},
        {"intervals base 0", RowType::AllInt1, base0,
         Lines({"0,1,3,2,*,0,1,2,*,-1", "0,2,1,3,*,1,2,1,*,0", "0,2,3,1,*,1,0,1,*,2",
                "0,3,1,2,*,2,1,0,*,-1"})},
        {"no notes", RowType::AllInt1, noNotes, Lines({"1,2,3", "2,3,2,*,1", "2,1,2,*,3", "3,2,1"})},
        {"notes base 1", RowType::AllInt, notesBase1, Lines({"1,2,4,3", "1,4,2,3"})},
        {"not separated", RowType::AllInt1, joined,
         Lines({"0,1,3,2,1,2,3,0", "0,2,1,3,2,3,2,1", "0,2,3,1,2,1,2,3", "0,3,1,2,3,2,1,0"})},
        {"All Int never writes a missing interval", RowType::AllInt, forced,
         Lines({"0,1,3,2,*,1,2,3", "0,3,1,2,*,3,2,1"})},
        {"blank separators, base 2", RowType::AllInt1, odd,
         Lines({"0 1 3 2   2 3 4", "0 2 1 3   3 4 3   2", "0 2 3 1   3 2 3   4", "0 3 1 2   4 3 2"})},
    };
    for (const Case& c : cases) {
        const FileRun r = WriteRun(c.type, test::FixedRow(4, {0}), c.settings);
        EXPECT_EQ(r.text, c.expected) << c.name;
        EXPECT_FALSE(r.error) << c.name;
    }

    OutputSettings intervalsOnly;
    intervalsOnly.SaveNotes = false;
    intervalsOnly.SaveIntervals = true;
    intervalsOnly.SeparateFields = true;
    // Both orders of two notes have interval 1 modulo 2. Without notes, the interval field gets no
    // separator in front.
    EXPECT_EQ(WriteRun(RowType::All, test::FixedRow(2, {}), full).text, Lines({"0,1,*,1", "1,0,*,1"}));
    EXPECT_EQ(WriteRun(RowType::All, test::FixedRow(2, {}), intervalsOnly).text, Lines({"1", "1"}));
    // With SaveIntervals off, even a forced missing interval is not written.
    OutputSettings missingWithoutIntervals = forced;
    missingWithoutIntervals.SaveIntervals = false;
    EXPECT_EQ(WriteRun(RowType::AllInt1, test::FixedRow(3, {0}), missingWithoutIntervals).text,
              Lines({"0,1,2", "0,2,1"}));
}

TEST(ResultWriter, NothingSavedLeavesAnEmptyFileAndCountsEveryRow) {
    TempDir dir;
    const std::string path = dir.File("empty.txt").string();
    {
        std::FILE* f = std::fopen(path.c_str(), "w");
        std::fputs("previous run\r\n", f);
        std::fclose(f);
    }
    OutputSettings none;
    // Intervals are off by default, so without notes no row has anything to write, yet all 5! =
    // 120 are counted.
    none.SaveNotes = false;
    none.SaveMissingInterval = true;
    const FileRun r = WriteRun(RowType::All, test::FixedRow(6, {0}), none, path);
    EXPECT_EQ(r.count, 120);
    EXPECT_EQ(test::ReadFile(path), "");
    // A run that finds no row empties the file as well.
    {
        std::FILE* f = std::fopen(path.c_str(), "w");
        std::fputs("previous run\r\n", f);
        std::fclose(f);
    }
    // No all-interval row of 7 notes exists: intervals 1 to 6 add up to 21, a multiple of 7, which
    // would bring the last note back to the first.
    EXPECT_EQ(WriteRun(RowType::AllInt, test::FixedRow(7, {0}), OutputSettings{}, path).count, 0);
    EXPECT_EQ(test::ReadFile(path), "");
}

TEST(ResultWriter, FailuresAreKeptAndTheRunGoesOn) {
    struct Case {
        std::string path;
        std::string reason;
    };
    // The first path fails on opening; the second opens and fails only when bytes are written out.
    const Case cases[] = {
        {"/nonexistent-folder/rows.txt", "No such file or directory"},
        {"/dev/full", "No space left on device"},  // every write fails: a full disk
    };
    for (const Case& c : cases) {
        RecordingRun run;
        const FileRun r = WriteRun(RowType::All, test::FixedRow(8, {0}), OutputSettings{}, c.path, &run);
        EXPECT_EQ(r.result, SearchResult::Finished) << c.path;
        EXPECT_EQ(r.count, 5040) << c.path;
        // Progress still comes once per 100 rows despite the failure: 5040 / 100, rounded down.
        EXPECT_EQ(run.reports.size(), 50u) << c.path;
        ASSERT_TRUE(r.error) << c.path;
        EXPECT_EQ(r.error->path, c.path);
        EXPECT_EQ(r.error->reason, c.reason);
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
    // A size that is not a whole number of buffers would mean a partly filled buffer was written
    // mid-run.
    for (long long s : sizes) ASSERT_EQ(s % static_cast<long long>(ResultWriter::kBufferSize), 0);
    EXPECT_EQ(sizes.front(), 0);
    EXPECT_GT(sizes.back(), 0);

    std::string expected;
    // Starting from sorted notes, next_permutation yields ascending order, which the search must
    // match, and stops after the last permutation.
    std::vector<int> notes = {1, 2, 3, 4, 5, 6, 7, 8, 9};
    do {
        expected += '0';
        for (int n : notes) (expected += ',') += static_cast<char>('0' + n);
        expected += "\r\n";
    } while (std::next_permutation(notes.begin(), notes.end()));
    EXPECT_EQ(r.count, 362880);
    // EXPECT_TRUE keeps a mismatch from printing two texts of over 7 MB.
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
    OutputOptions options(first);
    RecordingRun run;
    // Reports after the second set third again, which changes nothing.
    run.onProgress = [&](RowCounter n) { options.Set(n == 100 ? second : third); };
    RowState row = test::FixedRow(8, {0});
    EXPECT_EQ(GenerateAllInt1({run, row, file, options}, 8, 2, 0).Result, SearchResult::Finished);

    const auto rows = test::PlainRows(RowType::AllInt1, 8, {0});
    const auto lines = test::SplitCrLf(test::ReadFile(path));
    ASSERT_EQ(lines.size(), rows.size());
    for (std::size_t i = 0; i < rows.size(); ++i) {
        // The 100th row, index 99, keeps the old settings although the callback runs at that row;
        // index 100 is the first to show the new ones.
        const OutputSettings& s = i < 100 ? first : (i < 200 ? second : third);
        ASSERT_EQ(lines[i], test::PlainLine(rows[i], s, true)) << "line " << i + 1;
    }
}

}  // namespace
}  // namespace dodeko
