// Result lines in every layout against lines written from the definition.
#include "engine/files/LineBuilder.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <utility>
#include <vector>

#include "tests/support/TestSupport.h"

namespace dodeko {
namespace {

RowState StateOf(const test::FoundRow& found) {
    RowState row;
    row.RowSize = static_cast<std::int32_t>(found.Notes.size());
    row.NoteCount = row.RowSize;
    for (std::size_t k = 0; k < found.Notes.size(); ++k) row.Notes[k + 1] = found.Notes[k];
    for (std::size_t k = 0; k < found.Intervals.size(); ++k)
        row.Intervals[k + 1] = found.Intervals[k];
    row.Intervals[row.RowSize] = found.Missing;
    return row;
}

// The lines of every row of a type, each built whole, as the search asks for them: the
// missing interval is allowed for "All Int - 1" rows when it is to be saved.
std::string LinesOf(RowType type, int rowSize, const std::vector<int>& fixed,
                    const OutputSettings& s) {
    LineBuilder builder;
    std::string text;
    for (const test::FoundRow& found : test::PlainRows(type, rowSize, fixed))
        text += builder.Build(StateOf(found), rowSize,
                              type == RowType::AllInt1 && s.SaveMissingInterval,
                              SharedOutputSettings::Pack(s));
    return text;
}

std::string Lines(std::initializer_list<const char*> lines) {
    std::string text;
    for (const char* l : lines) text += std::string(l) + "\r\n";
    return text;
}

TEST(LineBuilder, LinesAreByteExact) {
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
    odd.ListSeparator = ' ';
    odd.FieldSeparator = ' ';
    odd.IntervalsOffset = 1;

    struct Case {
        const char* name;
        RowType type;
        OutputSettings settings;
        std::string expected;
    };
    const Case cases[] = {
        {"default", RowType::All, dflt,
         Lines({"0,1,2,3", "0,1,3,2", "0,2,1,3", "0,2,3,1", "0,3,1,2", "0,3,2,1"})},
        {"separated", RowType::AllInt1, full,
         Lines(
             {"0,1,3,2,*,1,2,3", "0,2,1,3,*,2,3,2,*,1", "0,2,3,1,*,2,1,2,*,3", "0,3,1,2,*,3,2,1"})},
        {"forced", RowType::AllInt1, forced,
         Lines({"0,1,3,2,*,1,2,3,*,0", "0,2,1,3,*,2,3,2,*,1", "0,2,3,1,*,2,1,2,*,3",
                "0,3,1,2,*,3,2,1,*,0"})},
        {"intervals base 0", RowType::AllInt1, base0,
         Lines({"0,1,3,2,*,0,1,2,*,-1", "0,2,1,3,*,1,2,1,*,0", "0,2,3,1,*,1,0,1,*,2",
                "0,3,1,2,*,2,1,0,*,-1"})},
        {"no notes", RowType::AllInt1, noNotes,
         Lines({"1,2,3", "2,3,2,*,1", "2,1,2,*,3", "3,2,1"})},
        {"notes base 1", RowType::AllInt, notesBase1, Lines({"1,2,4,3", "1,4,2,3"})},
        {"not separated", RowType::AllInt1, joined,
         Lines({"0,1,3,2,1,2,3,0", "0,2,1,3,2,3,2,1", "0,2,3,1,2,1,2,3", "0,3,1,2,3,2,1,0"})},
        {"All Int never writes a missing interval", RowType::AllInt, forced,
         Lines({"0,1,3,2,*,1,2,3", "0,3,1,2,*,3,2,1"})},
        {"blank separators, base 2", RowType::AllInt1, odd,
         Lines(
             {"0 1 3 2   2 3 4", "0 2 1 3   3 4 3   2", "0 2 3 1   3 2 3   4", "0 3 1 2   4 3 2"})},
    };
    for (const Case& c : cases)
        EXPECT_EQ(LinesOf(c.type, 4, {0}, c.settings), c.expected) << c.name;

    OutputSettings intervalsOnly;
    intervalsOnly.SaveNotes = false;
    intervalsOnly.SaveIntervals = true;
    intervalsOnly.SeparateFields = true;
    EXPECT_EQ(LinesOf(RowType::All, 2, {}, full), Lines({"0,1,*,1", "1,0,*,1"}));
    EXPECT_EQ(LinesOf(RowType::All, 2, {}, intervalsOnly), Lines({"1", "1"}));
    OutputSettings missingWithoutIntervals = forced;
    missingWithoutIntervals.SaveIntervals = false;
    EXPECT_EQ(LinesOf(RowType::AllInt1, 3, {0}, missingWithoutIntervals),
              Lines({"0,1,2", "0,2,1"}));
}

TEST(LineBuilder, ALineRebuiltFromItsChangedPositionEqualsOneBuiltWhole) {
    // Successive rows share their beginnings; the layout changes every few rows, as the
    // options dialog may change it during a run.
    OutputSettings layouts[3];
    layouts[1].SaveIntervals = true;
    layouts[1].SaveMissingInterval = true;
    layouts[1].SeparateFields = true;
    layouts[2] = layouts[1];
    layouts[2].SaveNotes = false;
    layouts[2].IntervalsOffset = -1;
    const auto rows = test::PlainRows(RowType::AllInt1, 7, {0});
    LineBuilder reused, whole;
    for (std::size_t i = 0; i < rows.size(); ++i) {
        const OutputSettings& s = layouts[(i / 7) % 3];
        const SharedOutputSettings::Snapshot options = SharedOutputSettings::Pack(s);
        int changedFrom = 1;
        if (i > 0)
            while (changedFrom <= 7 &&
                   rows[i].Notes[changedFrom - 1] == rows[i - 1].Notes[changedFrom - 1])
                ++changedFrom;
        const RowState row = StateOf(rows[i]);
        const std::string expected(whole.Build(row, 7, s.SaveMissingInterval, options));
        whole.Forget();
        ASSERT_EQ(reused.Build(row, 7, s.SaveMissingInterval, options, changedFrom), expected)
            << "row " << i + 1;
        ASSERT_EQ(expected, test::PlainLine(rows[i], s, s.SaveMissingInterval) + "\r\n")
            << "row " << i + 1;
    }
}

// Lines written in place, as the result file takes them: notes alone go a quicker way, which
// keeps part of the line and writes the last positions where the line goes. Every row of All 6
// and All Int - 1 of 5 notes, the layout changing every few rows (notes alone in bases 0 and 1,
// with a blank separator, and with intervals), every fourth line built the common way between
// them, the place a new line starts at moving, and nothing written before it.
TEST(LineBuilder, LinesWrittenInPlaceEqualTheDefinition) {
    OutputSettings layouts[4];
    layouts[1].NotesBase = 1;
    layouts[1].ListSeparator = ' ';
    layouts[2].SaveIntervals = true;
    layouts[2].SaveMissingInterval = true;
    layouts[3].NotesBase = 1;
    for (const auto& [type, n] : {std::pair{RowType::All, 6}, std::pair{RowType::AllInt1, 5},
                                  std::pair{RowType::All, 2}, std::pair{RowType::All, 3}}) {
        const auto rows = test::PlainRows(type, n, {});
        LineBuilder builder;
        char out[LineBuilder::kCapacity + 64];
        for (std::size_t i = 0; i < rows.size(); ++i) {
            const OutputSettings& s = layouts[(i / 5) % 4];
            int changedFrom = 1;
            if (i > 0)
                while (changedFrom <= n &&
                       rows[i].Notes[changedFrom - 1] == rows[i - 1].Notes[changedFrom - 1])
                    ++changedFrom;
            const bool missing = type == RowType::AllInt1 && s.SaveMissingInterval;
            const std::string expected = test::PlainLine(rows[i], s, missing) + "\r\n";
            // Every fourth line is built the common way, by the same builder.
            if (i % 4 == 3) {
                ASSERT_EQ(std::string(builder.Build(StateOf(rows[i]), n, missing,
                                                    SharedOutputSettings::Pack(s), changedFrom)),
                          expected)
                    << n << ", row " << i + 1;
                continue;
            }
            const std::size_t at = i % 7;
            std::memset(out, '#', sizeof out);
            const std::size_t length = builder.BuildInto(
                out + at, StateOf(rows[i]), n, missing, SharedOutputSettings::Pack(s), changedFrom);
            ASSERT_EQ(std::string(out + at, length), expected) << n << ", row " << i + 1;
            ASSERT_EQ(std::string(out, at), std::string(at, '#')) << n << ", row " << i + 1;
        }
    }
}

}  // namespace
}  // namespace dodeko
