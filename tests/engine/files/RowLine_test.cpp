// Result lines read back into rows in every layout.
#include "engine/files/RowLine.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/files/RowFind.h"
#include "engine/rows/RowMatrix.h"
#include "tests/support/TestSupport.h"

namespace dodeko {
namespace {

// Every line the writer can produce reads back as the row it was written from.
TEST(RowLine, ReadsBackEveryLayoutTheWriterProduces) {
    // The flags say whether notes are saved, whether intervals are saved and whether a field
    // separator stands between the parts. The two numbers are added to each note and each interval
    // when written, so with 1 and -1 note 0 is written 1 and interval 1 is written 0. The last
    // layouts use the same character for both separators, so the reader cannot tell the fields
    // apart by it.
    const OutputSettings layouts[] = {
        test::LineSettings(true, false, false, 0, 0),
        test::LineSettings(true, true, true, 1, -1),
        test::LineSettings(true, true, false, 0, 1),
        test::LineSettings(false, true, true, 0, 0),
        test::LineSettings(false, true, false, 1, -1),
        test::LineSettings(true, true, true, 0, 0, ',', ','),
        test::LineSettings(true, true, true, 1, 1, ' ', ' '),
        test::LineSettings(true, true, true, 0, 0, ';', '|'),
    };
    for (const OutputSettings& s : layouts) {
        for (bool force : {false, true}) {
            OutputSettings written = s;
            written.SaveForceMissingInterval = force;
            const LineLayout layout = LineLayout::From(written, 7);
            for (const test::FoundRow& found : test::PlainRows(RowType::AllInt1, 7, {0})) {
                const std::string line = test::PlainLine(found, written, true);
                ReadRow read;
                std::string why;
                ASSERT_TRUE(ReadRowLine(line, layout, read, &why)) << line << ": " << why;
                // Row.Notes and Row.Intervals count from 1 while the found row counts from 0,
                // hence the shift. Where just intervals were saved, the line holds differences
                // alone, so this also pins down the note a rebuilt row starts on.
                for (int k = 0; k < 7; ++k)
                    ASSERT_EQ(read.Row.Notes[k + 1], found.Notes[k]) << line;
                for (int k = 0; k < 6; ++k)
                    ASSERT_EQ(read.Row.Intervals[k + 1], found.Intervals[k]) << line;
                // The missing-interval field needs saved intervals, and then either the force
                // setting or an interval that is really missing. Without the field the reader must
                // give -1, which keeps "not written" apart from a written 0, "none missing".
                const bool missingWritten = s.SaveIntervals && (force || found.Missing > 0);
                EXPECT_EQ(read.Missing, missingWritten ? found.Missing : -1) << line;
                EXPECT_EQ(read.NotesRebuilt, !s.SaveNotes);
                // Only a line of bare intervals can read at another size as well.
                if (s.SaveNotes || s.SeparateFields) {
                    // The layout passed in claims 12 notes, so the answer 7 has to come from the
                    // line itself.
                    EXPECT_EQ(GuessRowSize(line, LineLayout::From(written, 12)), 7) << line;
                    // Under another locale's separators too, read as it was written.
                    LineLayout other = LineLayout::From(written, 12);
                    // Each replacement differs from the separator the line was written with: a
                    // line using ; and | is offered as , and *. GuessLayout therefore has to find
                    // the separators as well as the size.
                    other.ListSeparator = s.ListSeparator == ';' ? ',' : ';';
                    other.FieldSeparator = s.FieldSeparator == '|' ? '*' : '|';
                    const std::optional<LineLayout> guessed = GuessLayout(line, other);
                    ASSERT_TRUE(guessed) << line;
                    ReadRow again;
                    ASSERT_TRUE(ReadRowLine(line, *guessed, again)) << line;
                    EXPECT_EQ(again.Row.Notes, read.Row.Notes) << line;
                    EXPECT_EQ(guessed->RowSize, 7) << line;
                }
            }
        }
    }
}

// The layout wants four notes, a field separator and three intervals, with an optional missing
// interval after them. Columns in the messages count from 1: in "0,1,3,2,1,2,3" the notes and
// their commas fill columns 1 to 8, so the absent separator is reported at 9.
TEST(RowLine, LinesThatDoNotReadSayWhy) {
    LineLayout layout = LineLayout::From(test::LineSettings(true, true, true, 0, 0), 4);
    struct Case {
        const char* line;
        const char* why;
    };
    // Some lines have two faults, and the expected text fixes which is reported: 0,1,3,4 has a
    // note outside 0 to 3 and also a last interval of 1 where 3 is written, and the note wins. In
    // the last two number cases, 99999999999 does not fit 32 bits and is no number, while
    // -2147483648 does fit and fails on range.
    const Case cases[] = {
        {"", "expected a number at the end"},
        {"0,1,3", "expected the list separator at the end"},
        {"0,1,3,2", "expected the list separator at the end"},
        {"0,1,3,4,*,1,2,3", "note 4 is outside the scale"},
        {"0,1,1,2,*,1,0,1", "note 1 occurs twice"},
        {"0,1,3,2,*,1,2,2", "interval 3 does not match the notes"},
        {"0,1,3,2,1,2,3", "expected the field separator at column 9"},
        {"0,1,3,2,*,1,2,3,*,7", "missing interval 7 is outside the scale"},
        {"0,1,3,2,*,1,2,3,*,2", "the missing interval does not match the intervals"},
        {"0,2,1,3,*,2,3,2,*,0", "the missing interval does not match the intervals"},
        {"0,1,3,2,*,1,2,3,*,1,x", "unexpected text at the end"},
        {"0;1;3;2", "expected the list separator at column 2"},
        {"a,1,3,2", "expected a number at column 1"},
        {"0,1,3,99999999999", "expected a number at column 7"},
        {"0,1,-,2", "expected a number at column 5"},
        {"0,1,3,-2147483648", "note -2147483648 is outside the scale"},
    };
    for (const Case& c : cases) {
        ReadRow read;
        std::string why;
        EXPECT_FALSE(ReadRowLine(c.line, layout, read, &why)) << c.line;
        EXPECT_EQ(why, c.why) << c.line;
    }
    LineLayout intervals = LineLayout::From(test::LineSettings(false, true, false, 0, 0), 4);
    ReadRow read;
    std::string why;
    // Summed modulo 4 from 0, the intervals 1,2,1 give 0,1,3,0, which comes back to the first
    // note. Each interval is in range, so the fault shows only when the notes are rebuilt.
    EXPECT_FALSE(ReadRowLine("1,2,1", intervals, read, &why));
    EXPECT_EQ(why, "the intervals do not make a row");
    EXPECT_FALSE(ReadRowLine("1,4,1", intervals, read, &why));
    EXPECT_EQ(why, "interval 4 is outside the scale");
}

// One ReadRow for line after line, as the list and the find use it: what a line with a
// missing-interval field left behind does not reach the next line, which has none.
TEST(RowLine, AReusedRowTakesNothingFromTheLineBefore) {
    const LineLayout layout = LineLayout::From(test::LineSettings(true, true, true, 0, 0), 4);
    ReadRow read;
    std::string why;
    ASSERT_TRUE(ReadRowLine("0,2,1,3,*,2,3,2,*,1", layout, read, &why)) << why;
    EXPECT_EQ(read.Missing, 1);
    // This line must replace both the missing interval and the notes: the third note was 1 in the
    // line before and is 3 here.
    ASSERT_TRUE(ReadRowLine("0,1,3,2,*,1,2,3", layout, read, &why)) << why;
    EXPECT_EQ(read.Missing, -1);
    EXPECT_EQ(read.Row.Notes[3], 3);
    ASSERT_TRUE(ReadRowLine("0,2,3,1,*,2,1,2,*,3", layout, read, &why)) << why;
    EXPECT_EQ(read.Missing, 3);
}

TEST(RowLine, GuessesTheScaleSize) {
    const LineLayout notes = LineLayout::From(test::LineSettings(true, false, false, 1, 0), 12);
    EXPECT_EQ(GuessRowSize("1,3,2,4,5", notes), 5);
    EXPECT_EQ(GuessRowSize("1,3,2,4,4", notes), 0);
    const LineLayout both = LineLayout::From(test::LineSettings(true, true, false, 0, 0), 12);
    // Eight values split as four notes, three intervals and the missing interval 1, since 2,3,2
    // lacks it. The carriage return at the end must not spoil the guess.
    EXPECT_EQ(GuessRowSize("0,2,1,3,2,3,2,1\r", both), 4);
}

TEST(RowLine, ProfileMarksOnlyAllIntMinusOneRows) {
    // The scale size is the number of notes given, so intervals are taken modulo that count.
    const auto profile = [](std::vector<int> notes) {
        RowState row = test::FixedRow(static_cast<int>(notes.size()), notes);
        return ProfileIntervals(row);
    };
    const IntervalProfile dup = profile({0, 2, 1, 3});  // intervals 2 3 2
    EXPECT_EQ(dup.Duplicated, 2);
    EXPECT_EQ(dup.Missing, 1);
    const IntervalProfile allInt = profile({0, 1, 3, 2});
    EXPECT_EQ(allInt.Duplicated, 0);
    EXPECT_EQ(allInt.Missing, 0);
    // Interval 1 fills all four places and leaves 2, 3 and 4 absent. No single pair of duplicated
    // and missing describes that, so both stay 0, as for a complete row.
    const IntervalProfile all = profile({0, 1, 2, 3, 4});  // 1 four times
    EXPECT_EQ(all.Duplicated, 0);
    EXPECT_EQ(all.Missing, 0);
}

TEST(RowMatrix, KnownRowInTheTextbookLayout) {
    const RowState row = test::FixedRow(4, {1, 2, 0, 3});
    const RowMatrix matrix(row);
    LineLayout layout;
    // Each cell is the column's note plus the first note minus the line's note, modulo 4. The
    // second line starts at 1 + 1 - 2 = 0 and is labelled P0 for it.
    EXPECT_EQ(matrix.Text(layout.NotesBase),
              "      I1  I2  I0  I3\n"
              "  P1   1   2   0   3  R1\n"
              "  P0   0   1   3   2  R0\n"
              "  P2   2   3   1   0  R2\n"
              "  P3   3   0   2   1  R3\n"
              "     RI1 RI2 RI0 RI3\n");
    layout.NotesBase = 1;
    EXPECT_EQ(matrix.LineLabel(1, true, layout.NotesBase), "R1");
    EXPECT_EQ(matrix.ColumnLabel(2, false, layout.NotesBase), "I1");
    EXPECT_EQ(RowNotesText(row, layout), "2 3 1 4");
    layout.IntervalsOffset = -1;
    // The intervals of 1 2 0 3 are 1 2 3, and the offset of -1 writes them as 0 1 2. The notes
    // base has no part in it.
    EXPECT_EQ(RowIntervalsText(row, layout), "0 1 2");
}

TEST(RowMatrix, EveryLineAndColumnIsARowOfTheSameShape) {
    const RowState row = test::FixedRow(12, {5, 4, 0, 9, 7, 2, 8, 1, 3, 6, 10, 11});
    const RowMatrix matrix(row);
    for (int i = 0; i < 12; ++i) {
        EXPECT_EQ(matrix.At(i, i), 5);  // the diagonal holds the first note
        for (int j = 0; j + 1 < 12; ++j) {
            // Lines keep the row's intervals, columns invert them.
            EXPECT_EQ(IntervalBetween(matrix.At(i, j), matrix.At(i, j + 1), 12),
                      row.Intervals[j + 1]);
            // The arguments run up the column, since going down gives the inverse. Column 0 starts
            // 5, 6; from 6 back to 5 is 11, the same as the row's first step from 5 to 4.
            EXPECT_EQ(IntervalBetween(matrix.At(j + 1, i), matrix.At(j, i), 12),
                      row.Intervals[j + 1]);
        }
    }
}

TEST(RowFind, SegmentsReadInTheLayoutsBasesAndMatch) {
    LineLayout layout;
    layout.RowSize = 4;
    layout.NotesBase = 1;
    layout.IntervalsOffset = -1;
    std::string why;
    // Position 0 means anywhere in the row, and places count from 1. The values come back with
    // base and offset removed, so they compare directly with a row's own notes and intervals.
    auto notes = ReadSegment("3, 4", false, 0, layout, &why);
    ASSERT_TRUE(notes);
    EXPECT_EQ(notes->Values, (std::vector<std::int32_t>{2, 3}));
    auto intervals = ReadSegment(" 0 1 ", true, 1, layout, &why);
    ASSERT_TRUE(intervals);
    EXPECT_EQ(intervals->Values, (std::vector<std::int32_t>{1, 2}));

    struct Bad {
        const char* text;
        bool intervals;
        int position;
        const char* why;
    };
    // Typed values are still in base 1 and offset -1: note 5 is 4 inside, past the last note 3,
    // and intervals "1 1" are 2 2, which add up to 4 and return to the start. A minus sign starts
    // a new number, so "1-2" reads as 1 and -2.
    const Bad bad[] = {
        {"", false, 0, "type the notes to find"},
        {"5", false, 0, "note 5 is outside the scale"},
        {"3", true, 0, "interval 3 is outside the scale"},
        {"0 1 2", true, 2, "the segment does not fit in the row"},
        {"1-2", false, 0, "note -2 is outside the scale"},
        {"1 2 1", false, 0, "no row holds these notes: a note comes twice"},
        {"1 1", true, 0, "no row holds these intervals: they come back to a note"},
        {"1--2", false, 0, "\"-\" is not a number"},
    };
    for (const Bad& b : bad) {
        EXPECT_FALSE(ReadSegment(b.text, b.intervals, b.position, layout, &why)) << b.text;
        EXPECT_EQ(why, b.why) << b.text;
    }

    const RowState row = test::FixedRow(4, {0, 2, 3, 1});  // intervals 2 1 2
    // Queries are built directly, in inner values, so RowMatches also meets segments that
    // ReadSegment would refuse, such as five notes for a row of four.
    const auto query = [](bool intervals, std::vector<std::int32_t> values, int position) {
        return SegmentQuery{intervals, std::move(values), position};
    };
    EXPECT_TRUE(RowMatches(row, query(false, {2, 3}, 0)));
    EXPECT_TRUE(RowMatches(row, query(false, {2, 3}, 2)));
    // The notes 2 3 do occur in the row, but at place 2; a given position must match exactly.
    EXPECT_FALSE(RowMatches(row, query(false, {2, 3}, 1)));
    EXPECT_FALSE(RowMatches(row, query(false, {3, 2}, 0)));
    EXPECT_TRUE(RowMatches(row, query(true, {1, 2}, 0)));
    EXPECT_TRUE(RowMatches(row, query(true, {2}, 3)));
    EXPECT_FALSE(RowMatches(row, query(true, {2}, 4)));  // past the last interval
    EXPECT_FALSE(RowMatches(row, query(false, {0, 2, 3, 1, 0}, 0)));

    // Segments that end on the last note or interval fit, anywhere and at their place.
    LineLayout plain;
    plain.RowSize = 4;
    const RowState last = test::FixedRow(4, {0, 1, 3, 2});  // intervals 1 2 3
    // A segment fits while position plus length minus 1 stays within the count: "3 2" at 3 ends on
    // note 4, and "2 3" at 2 ends on interval 3. One less in either bound would refuse these.
    const struct {
        const char* text;
        bool intervals;
        int position;
    } ending[] = {
        {"0 1 3 2", false, 0}, {"0 1 3 2", false, 1}, {"3 2", false, 3}, {"1 2 3", true, 0},
        {"1 2 3", true, 1},    {"2 3", true, 2},      {"3", true, 3},
    };
    for (const auto& e : ending) {
        const auto segment = ReadSegment(e.text, e.intervals, e.position, plain, &why);
        ASSERT_TRUE(segment) << e.text << " at " << e.position << ": " << why;
        EXPECT_TRUE(RowMatches(last, *segment)) << e.text << " at " << e.position;
    }
}

}  // namespace
}  // namespace dodeko
