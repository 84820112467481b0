// The fields read into the row state and rebuilt from it, with every refusal.
#include "engine/rows/RowInput.h"

#include <gtest/gtest.h>

#include <vector>

#include "engine/rows/FieldSyntax.h"
#include "tests/support/TestSupport.h"

namespace dodeko {
namespace {

using Status = TokenReading::Status;

// A token is moved to base 0 by subtracting the offset and then wrapped modulo 12. "13" with
// offset 1 becomes 12, then 0, and is shown as 1 once the offset is added back.
TEST(RowInput, ReadFieldTokenReducesIntoTheScaleInTheFieldsBase) {
    struct Case {
        const char* token;
        // Counted from 1. The limit depends on the field: note 100 is still read, while interval
        // 100 is one too many, since 100 notes have 99 intervals between them.
        std::int32_t index;
        FieldKind kind;
        std::int32_t offset;
        Status status;
        // Held in base 0 whatever the field's base. Intervals shown in base 0 have offset -1, so
        // "0" is read as 0 + 1 = 1 step, and "-1" comes to 0, which is refused.
        std::int32_t value;
        // Set when the wrap changed the number, not when the spelling differs: "$A" is shown as 10
        // and " 5" as 5 without a rewrite, while "14" becoming 2 asks for one.
        bool rewrite;
        const char* shown;
    };
    const FieldKind N = FieldKind::Notes, I = FieldKind::Intervals;
    const Case cases[] = {
        {"14", 2, N, 0, Status::Read, 2, true, "2"},
        {"-1", 1, N, 0, Status::Read, 11, true, "11"},
        {"0", 1, N, 1, Status::Read, 11, true, "12"},  // note -1 in base 1
        {"13", 1, N, 1, Status::Read, 0, true, "1"},
        {" 5", 1, N, 0, Status::Read, 5, false, "5"},
        {"-0", 1, N, 0, Status::Read, 0, false, "0"},
        {"$A", 1, N, 0, Status::Read, 10, false, "10"},
        {"-2147483648", 1, N, 1, Status::Read, 3, true, "4"},  // below the 32-bit range once based
        {"5 ", 1, N, 0, Status::Unreadable, 0, false, ""},
        {"0", 1, I, 0, Status::NoInterval, 0, false, ""},
        {"0", 1, I, -1, Status::Read, 1, false, "0"},  // base 0: one step
        {"-1", 1, I, -1, Status::NoInterval, 0, false, ""},
        {"12", 1, I, 0, Status::Read, 0, true, "0"},  // zero only after the reduction
        {"1", 100, N, 0, Status::Read, 1, false, "1"},
        {"1", 101, N, 0, Status::TooMany, 0, false, ""},
        {"1", 100, I, 0, Status::TooMany, 0, false, ""},
    };
    for (const Case& c : cases) {
        const TokenReading r = ReadFieldToken(c.token, c.index, c.kind, c.offset, 12);
        const std::string what = std::string(c.token) + " offset " + std::to_string(c.offset);
        EXPECT_EQ(r.Result, c.status) << what;
        if (r.Result != Status::Read) continue;
        EXPECT_EQ(r.Value, c.value) << what;
        EXPECT_EQ(r.Rewrite, c.rewrite) << what;
        EXPECT_EQ(r.Shown, c.shown) << what;
    }
}

TEST(RowInput, DuplicatedIntervalFieldReadsPositiveNumbersOrAny) {
    struct Case {
        const char* text;
        std::optional<std::int32_t> value;
    };
    const Case cases[] = {{"3", 3},
                          {" 7", 7},
                          {"+7", 7},
                          {"$7", 7},
                          {"0", 0},
                          {"-2", 0},
                          {"Any", std::nullopt},
                          {"5x", std::nullopt}};
    for (const Case& c : cases) EXPECT_EQ(ReadDuplicateInterval(c.text), c.value) << c.text;
    // The same 4 is passed three times, but only AllInt1 hands it back. All yields nullopt and
    // AllInt -1, two results that a caller must keep apart.
    EXPECT_EQ(IntervalRule(RowType::All, 4), std::nullopt);
    EXPECT_EQ(IntervalRule(RowType::AllInt, 4), -1);
    EXPECT_EQ(IntervalRule(RowType::AllInt1, 4), 4);
}

TEST(RowInput, FieldsAreRebuiltFromEachOther) {
    RowState row;
    // NoteCount stays 0 to show that the rebuilding goes by the count passed in, not by the one
    // held in the row.
    row.NoteCount = 0;
    row.Notes[1] = 5;
    row.Intervals[1] = 4;
    // Both arrays are used from index 1, and interval i leads from note i to note i + 1: note 2 is
    // 5 + 4 = 9, shown as 10 with offset 1.
    NotesFromIntervals(row, 2);
    EXPECT_EQ(row.Notes[2], 9);
    EXPECT_EQ(FieldText(row, FieldKind::Notes, 2, 1, ';'), "6;10");
    EXPECT_EQ(FieldText(row, FieldKind::Notes, 0, 0, ','), "");

    row.Notes[1] = 3, row.Notes[2] = 3;
    // The count is of intervals here, so 1 needs notes 1 and 2. Equal notes give 0, to which
    // FieldText adds the offset without wrapping: offset -1 gives "-1", not "11".
    IntervalsFromNotes(row, 1);
    EXPECT_EQ(row.Intervals[1], 0);
    for (const auto& [offset, text] :
         std::vector<std::pair<int, std::string>>{{-1, "-1"}, {0, "0"}, {1, "1"}})
        EXPECT_EQ(FieldText(row, FieldKind::Intervals, 1, offset, ','), text);

    // However long the count, nothing is read or written beyond the arrays.
    NotesFromIntervals(row, 500);
    IntervalsFromNotes(row, 500);
    EXPECT_EQ(CountTokens(FieldText(row, FieldKind::Notes, 500, 0, ','), ","), 100);
    EXPECT_EQ(CountTokens(FieldText(row, FieldKind::Intervals, 500, 0, ','), ","), 99);
}

// Notes wrap at both ends of the scale: 11 + 1 becomes 0 and 0 - 1 becomes 11. The interval
// survives the wrap, as 3 - 11 = -8 is again 4 modulo 12.
TEST(RowInput, TransposeMovesEveryFixedNoteAndKeepsTheIntervals) {
    RowState row = test::FixedRow(12, {11, 0});
    Transpose(row, +1);
    EXPECT_EQ(FieldText(row, FieldKind::Notes, row.NoteCount, 0, ','), "0,1");
    row = test::FixedRow(12, {0, 4});
    Transpose(row, -1);
    EXPECT_EQ(FieldText(row, FieldKind::Notes, row.NoteCount, 0, ','), "11,3");
    EXPECT_EQ(row.Intervals[1], 4);
}

// The notes 0, 4, 8 repeat the interval 4, which All ignores, AllInt refuses, and AllInt1 accepts
// when dup is 0 or 4 but not when it is 3.
TEST(RowInput, CheckFixedBeginningRefusesRepeatsByTheRuleOfTheRowType) {
    struct Case {
        std::vector<int> notes;
        RowType type;
        int dup;
        const char* message;  // nullptr: passes
        FieldKind field;
        // Counted from 1 within the named field. With 0, 4, 7, 4, 0 it is 5, the repeat of the
        // first note, although the second 4 at token 4 comes earlier.
        int token;
    };
    const Case cases[] = {
        {{}, RowType::AllInt, 0, nullptr, FieldKind::Notes, 0},
        {{5}, RowType::AllInt1, 0, nullptr, FieldKind::Notes, 0},
        {{0, 4, 7, 4, 0}, RowType::All, 0, kDuplicatedNoteText, FieldKind::Notes, 5},
        {{0, 4, 8}, RowType::AllInt, 0, kDuplicatedIntervalText, FieldKind::Intervals, 2},
        {{0, 4, 8}, RowType::AllInt1, 0, nullptr, FieldKind::Notes, 0},
        {{0, 4, 8}, RowType::AllInt1, 3, kDuplicatedIntervalText, FieldKind::Intervals, 2},
        {{0, 4, 8}, RowType::AllInt1, 4, nullptr, FieldKind::Notes, 0},
        {{0, 4, 8}, RowType::All, 0, nullptr, FieldKind::Notes, 0},
    };
    for (const Case& c : cases) {
        RowState row = test::FixedRow(12, c.notes, c.dup);
        // A wrong start on purpose: the check has to set it to one past the fixed notes, even when
        // it reports a fault.
        row.StartPosition = 0;
        row.Intervals.fill(7);  // computed anew from the notes
        const auto fault = CheckFixedBeginning(row, c.type);
        EXPECT_EQ(row.StartPosition, static_cast<int>(c.notes.size()) + 1);
        ASSERT_EQ(fault.has_value(), c.message != nullptr) << c.notes.size() << " notes";
        if (!fault) continue;
        EXPECT_STREQ(fault->Message, c.message);
        EXPECT_EQ(fault->Field, c.field);
        EXPECT_EQ(fault->Token, c.token);
        if (fault->Field == FieldKind::Intervals) {
            EXPECT_EQ(row.Intervals[1], 4);
        }
    }
}

// A single note may be followed by intervals: 3 with 4 and 3 gives 3, 7, 10, and the transposition
// then moves the beginning to start on 0. Three fixed notes put the start position at 4.
TEST(RowInput, BuildRowReadsChecksAndTransposesAWholeBeginning) {
    RowText in;
    in.Notes = "3";
    in.Intervals = "4,3";
    in.Transpose = true;
    RowBuild b = BuildRow(in);
    ASSERT_FALSE(b.Refusal);
    EXPECT_EQ(FieldText(b.Row, FieldKind::Notes, b.Row.NoteCount, 0, ','), "0,4,7");
    EXPECT_EQ(b.Row.StartPosition, 4);

    in = RowText{};
    in.Notes = "13";
    in.NotesBase = 1;
    b = BuildRow(in);
    ASSERT_FALSE(b.Refusal);
    EXPECT_EQ(b.Row.Notes[1], 0);
}

TEST(RowInput, BuildRowNamesTheRefusedToken) {
    using Kind = InputRefusal::Kind;
    struct Case {
        const char* notes;
        std::optional<std::string> intervals;
        Kind kind;
        FieldKind field;
        int token;
        const char* text;
    };
    // The last case keeps a pointer into this string, so it must outlive the table and stay
    // unchanged once the table is built.
    std::string many;
    for (int i = 0; i < 101; ++i) many += std::to_string(i) + ",";
    const Case cases[] = {
        {"0,5 ,7", std::nullopt, Kind::Unreadable, FieldKind::Notes, 2, "5 "},
        {"", "4,0", Kind::NoInterval, FieldKind::Intervals, 2, "0"},
        {"0,1", "2", Kind::NotesAndIntervals, FieldKind::Notes, 2, "2"},
        {"0,4,7,4,0", std::nullopt, Kind::DuplicatedNote, FieldKind::Notes, 5, "0"},
        {many.c_str(), std::nullopt, Kind::TooMany, FieldKind::Notes, 101, "100"},
    };
    for (const Case& c : cases) {
        RowText in;
        // With a row size of 100, the 100 in the last case would also wrap onto note 0, yet the
        // refusal expected is TooMany, not DuplicatedNote.
        in.RowSize = 100;
        in.Notes = c.notes;
        in.Intervals = c.intervals;
        const RowBuild b = BuildRow(in);
        ASSERT_TRUE(b.Refusal) << c.notes;
        EXPECT_EQ(b.Refusal->Reason, c.kind) << c.notes;
        EXPECT_EQ(b.Refusal->Field, c.field) << c.notes;
        EXPECT_EQ(b.Refusal->Token, c.token) << c.notes;
        EXPECT_EQ(b.Refusal->Text, c.text) << c.notes;
    }
}

// A typed row sets its own size; any mix of blanks, commas and semicolons separates notes.
TEST(RowInput, ReadWholeRowTakesItsSizeFromItsNotes) {
    using Kind = InputRefusal::Kind;
    // Six notes make the size 6, and the notes are then wrapped to it: 7 becomes 1, 9 becomes 3
    // and 11 becomes 5.
    RowBuild b = ReadWholeRow(" 0 7; 2,9  4 11 ", 0);
    ASSERT_FALSE(b.Refusal);
    EXPECT_EQ(b.Row.RowSize, 6);
    EXPECT_EQ(FieldText(b.Row, FieldKind::Notes, b.Row.NoteCount, 0, ','), "0,1,2,3,4,5");
    b = ReadWholeRow("1 3 2 4", 1);  // in the notes base 1
    ASSERT_FALSE(b.Refusal);
    EXPECT_EQ(FieldText(b.Row, FieldKind::Notes, 4, 0, ','), "0,2,1,3");

    const struct {
        const char* text;
        Kind kind;
        // The repeated note after wrapping, or the unreadable token itself. For TooMany it is the
        // number of notes found, 1 or 0 here, as a row too short is refused under the same kind.
        const char* shown;
    } refused[] = {
        {"0 1 2 1", Kind::DuplicatedNote, "1"},
        {"0 1 4", Kind::DuplicatedNote, "1"},  // 4 is note 1 of 3
        {"0 x 2", Kind::Unreadable, "x"},
        {"7", Kind::TooMany, "1"},
        {"", Kind::TooMany, "0"},
    };
    for (const auto& c : refused) {
        b = ReadWholeRow(c.text, 0);
        ASSERT_TRUE(b.Refusal) << c.text;
        EXPECT_EQ(b.Refusal->Reason, c.kind) << c.text;
        EXPECT_EQ(b.Refusal->Text, c.shown) << c.text;
    }
    std::string many;
    // One note more than the limit, with no value repeated, so that the length is what gets
    // refused.
    for (int i = 0; i <= kMaxRowSize; ++i) many += std::to_string(i) + " ";
    EXPECT_TRUE(ReadWholeRow(many, 0).Refusal);
}

}  // namespace
}  // namespace dodeko
