// Reading a result line back into a row, with the layout the file was written in.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "engine/files/OutputSettings.h"
#include "engine/rows/RowModel.h"

namespace dodeko {

// How the lines of a result file are laid out: the fields the writer wrote, their bases and
// separators, and the size of the scale. Whether a missing-interval field follows the
// intervals is read from each line, as the writer decides it row by row.
struct LineLayout {
    std::int32_t RowSize = 12;
    bool SaveNotes = true;
    std::int32_t NotesBase = 0;
    bool SaveIntervals = false;
    std::int32_t IntervalsOffset = 0;
    bool SeparateFields = false;
    char ListSeparator = ',';
    char FieldSeparator = '*';

    static LineLayout From(const OutputSettings& options, std::int32_t rowSize);
    friend bool operator==(const LineLayout&, const LineLayout&) = default;
};

// A row read back from a line. Without a notes field the notes are rebuilt from the
// intervals, starting at note 0.
struct ReadRow {
    RowState Row;               // Notes[1..n], Intervals[1..n-1]
    std::int32_t Missing = -1;  // the missing-interval field in internal units; -1 when absent
    bool NotesRebuilt = false;
};

// Reads one line (without its line end; a trailing CR is allowed). On failure returns false
// and says why in words a user understands.
bool ReadRowLine(std::string_view line, const LineLayout& layout, ReadRow& out,
                 std::string* why = nullptr);

// One line as read from a file: its text (without the line end), cut when the line is longer
// than a reader takes, or missing when the file no longer holds it.
struct FileLine {
    enum class State { Whole, Cut, Missing };
    std::string Text;
    State Kind = State::Whole;
};

// As ReadRowLine; a cut line does not read, since no row's line is that long.
bool ReadRowLine(const FileLine& line, const LineLayout& layout, ReadRow& out,
                 std::string* why = nullptr);

// The scale size for which the line reads with the rest of the layout, or 0.
std::int32_t GuessRowSize(std::string_view line, LineLayout layout);
// A layout that reads the line when `layout` does not: its scale size, its list separator and
// its field separator (with fields separated or not) tried in turn, the separators among the
// characters the line holds, the rest as given; nullopt when none reads it. A file written by
// dodeko-cli or Python (",") thus opens under a locale whose separator is ";".
std::optional<LineLayout> GuessLayout(std::string_view line, LineLayout layout);

// The interval that occurs twice and the interval value that does not occur, when the row's
// intervals are those of an All Int - 1 row (every value once but one, which occurs twice);
// both 0 otherwise.
struct IntervalProfile {
    std::int32_t Duplicated = 0;
    std::int32_t Missing = 0;
};
IntervalProfile ProfileIntervals(const RowState& row);

// A note or an interval as the layout shows it.
inline std::int32_t ShownNote(const LineLayout& layout, std::int32_t note) {
    return note + layout.NotesBase;
}
inline std::int32_t ShownInterval(const LineLayout& layout, std::int32_t interval) {
    return interval + layout.IntervalsOffset;
}

// The row's notes, then its intervals, each as the layout shows them, separated by blanks.
std::string RowNotesText(const RowState& row, const LineLayout& layout);
std::string RowIntervalsText(const RowState& row, const LineLayout& layout);

}  // namespace dodeko
