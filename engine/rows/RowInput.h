// Reading the fixed beginning of a row from its fields, as both front ends do.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "engine/rows/RowModel.h"

namespace dodeko {

// The input model shared by the window and the command line: how the two fields (notes and
// intervals) are read into the row state and rebuilt from it, and the checks before a run.

inline constexpr const char* kDuplicatedNoteText = "Duplicated note!";
inline constexpr const char* kDuplicatedIntervalText = "Duplicated interval !";

enum class FieldKind { Notes, Intervals };

// The most tokens a field may hold: the row model has room for 100 notes, so 99 intervals.
inline constexpr std::int32_t MaxTokens(FieldKind kind) {
    return kind == FieldKind::Notes ? kMaxRowSize : kMaxRowSize - 1;
}

// One token of a field, read into internal units and reduced into the scale.
struct TokenReading {
    enum class Status { Read, Unreadable, NoInterval, TooMany };
    Status Result = Status::Unreadable;
    std::int32_t Value = 0;  // the reduced value when read
    bool Rewrite = false;    // the reduction changed it: the field shows another number
    std::string Shown;       // the number the field shows for value
};

// Reads token `index` (1-based) of a field whose shown values are internal + shownOffset.
// An interval token of zero steps is no interval; a token beyond the arrays is refused.
TokenReading ReadFieldToken(std::string_view token, std::int32_t index, FieldKind kind,
                            std::int32_t shownOffset, std::int32_t rowSize);

// The rule code of a row type for FindDuplicateInterval: -1 every interval different,
// 0 any one repeat, d only d may repeat; nothing for "All", which has no interval rule.
std::optional<std::int32_t> IntervalRule(RowType type, std::int32_t duplicateInterval);

// "Duplicated interval:" as typed: nothing when it does not read, 0 (any) for 0 or less.
std::optional<std::int32_t> ReadDuplicateInterval(std::string_view text);

// Rebuilding one field from the other. Notes[k + 1] follows Notes[k] by Intervals[k]
// (k < count), Intervals[k] goes from Notes[k] to Notes[k + 1] (k <= count); both stay inside
// the arrays.
void NotesFromIntervals(RowState& row, std::int32_t count);
void IntervalsFromNotes(RowState& row, std::int32_t count);

// Moves Notes[1..NoteCount] by step; the intervals stay.
void Transpose(RowState& row, std::int32_t step);

// The text of a rebuilt field: values[1..count] of the field shown with shownOffset and joined
// by the separator, with no blanks. An empty text for count 0 or less.
std::string FieldText(const RowState& row, FieldKind kind, std::int32_t count,
                      std::int32_t shownOffset, char separator);

// A fault of the fixed beginning: its message, the field and the token (1-based) to select.
struct InputFault {
    const char* Message = "";
    FieldKind Field = FieldKind::Notes;
    std::int32_t Token = 0;
};

// The checks before a run, once the notes are read: sets StartPosition, refuses a repeated
// note, then computes the intervals from the notes and refuses those that break the rule of
// the row type. A repeated note leaves the intervals as they were.
std::optional<InputFault> CheckFixedBeginning(RowState& row, RowType type);

// A whole fixed beginning as text, as the command line gives it.
struct RowText {
    std::int32_t RowSize = 12;
    RowType Type = RowType::All;
    std::string Notes;
    std::optional<std::string> Intervals;  // rebuilds the notes from the first one
    std::int32_t DuplicateInterval = 0;    // internal units, 0 = any
    bool Transpose = false;                // move the first note to 0
    std::int32_t NotesBase = 0;
    std::int32_t IntervalsOffset = 0;
    char ListSeparator = ',';
};

// Why a fixed beginning was refused: the fault, where it is, and the token as it stands.
struct InputRefusal {
    enum class Kind {
        Unreadable,
        NoInterval,
        TooMany,
        NotesAndIntervals,
        DuplicatedNote,
        DuplicatedInterval
    };
    Kind Reason = Kind::Unreadable;
    FieldKind Field = FieldKind::Notes;  // for a duplicate, the field the user typed
    std::int32_t Token = 0;              // 1-based; for a duplicate, its position in the row
    std::string Text;                    // the token, or the shown value of the duplicate
    std::string Message;
};

struct RowBuild {
    RowState Row;
    std::optional<InputRefusal> Refusal;
};

// Reads a whole fixed beginning and checks it as before a run.
RowBuild BuildRow(const RowText& input);

// A refusal as one line for a user, naming the token and the field it is in: "unreadable
// token "x" (token 3 of --notes)". The fields are named as the front end calls them.
std::string RefusalText(const InputRefusal& refusal, const std::string& notesField = "--notes",
                        const std::string& intervalsField = "--intervals");

// A whole row typed as one text, its notes separated by blanks, commas or semicolons: the
// size of its scale is the count of its notes (2..100), each note once. Refused as BuildRow
// refuses, or for a count out of range.
RowBuild ReadWholeRow(std::string_view text, std::int32_t notesBase);

}  // namespace dodeko
