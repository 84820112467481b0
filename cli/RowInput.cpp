/*
 * Turns the text of a row's fixed beginning into a row state, token by token, and checks it
 * against the rules of its row type. Notes come first, because the intervals build on the first of
 * them; transposition comes last, so that refusals show the notes before they are moved. The first
 * fault fills the error and returns with the row half built, so the error must be read before the
 * row. Positions count from 1.
 */
#include "RowInput.h"

#include <cstdint>
#include <string_view>

#include "FieldSyntax.h"
#include "IntervalCheck.h"

namespace dodeko::cli {
namespace {

std::string Quoted(const std::string& s) { return "\"" + s + "\""; }

}  // namespace

RowBuild BuildRow(const RowInput& in) {
    RowBuild out;
    RowState& row = out.row;
    row.RowSize = in.rowSize;
    row.DuplicateInterval = in.duplicateInterval;
    const std::string sep(1, in.listSeparator);
    const std::int32_t n = in.rowSize;

    // 1. The notes, reduced into the scale.
    const std::int32_t noteTokens = CountSubStrings(in.notes, sep);
    // Checked before the loop, which writes Notes at every token's position.
    if (noteTokens > kMaxRowSize) {
        out.error = "too many notes in --notes: " + std::to_string(noteTokens) + " (at most 100)";
        return out;
    }
    for (std::int32_t i = 1; i <= noteTokens; ++i) {
        const tSubStr t = GetSubString(in.notes, sep, i);
        const auto value = ReadToken(t.Str);
        if (!value) {
            out.error = "unreadable token " + Quoted(t.Str) + " (token " + std::to_string(i) + " of --notes)";
            return out;
        }
        // Widened to 64 bits so that taking off the base cannot overflow: with base 1, token 12 is
        // note 11.
        row.Notes[i] = ReduceToRow(std::int64_t{*value} - in.notesBase, n);
    }
    row.NoteCount = noteTokens;

    // 2. Intervals, when given, rebuild the notes from the first one (note 0 by default).
    if (in.intervals) {
        if (noteTokens > 1) {
            out.error = "--intervals takes at most one note from --notes, not " + std::to_string(noteTokens);
            return out;
        }
        if (noteTokens == 0) row.Notes[1] = 0;
        const std::string& text = *in.intervals;
        const std::int32_t count = CountSubStrings(text, sep);
        // One less than the notes, as 99 intervals already make 100 notes.
        if (count > kMaxRowSize - 1) {
            out.error = "too many intervals in --intervals: " + std::to_string(count) + " (at most 99)";
            return out;
        }
        for (std::int32_t i = 1; i <= count; ++i) {
            const tSubStr t = GetSubString(text, sep, i);
            const auto value = ReadToken(t.Str);
            const std::string where = " (token " + std::to_string(i) + " of --intervals)";
            if (!value) {
                out.error = "unreadable token " + Quoted(t.Str) + where;
                return out;
            }
            // A token equal to the offset is a step of 0, which would repeat the note before it.
            const std::int64_t internal = std::int64_t{*value} - in.intervalsOffset;
            if (internal == 0) {
                out.error = "interval token " + Quoted(t.Str) + " is no interval" + where;
                return out;
            }
            row.Intervals[i] = ReduceToRow(internal, n);
            // Each note builds on the one just stored: in a scale of 12, note 10 and interval 5
            // give 15, reduced to 3.
            row.Notes[i + 1] = ReduceToRow(std::int64_t{row.Notes[i]} + row.Intervals[i], n);
        }
        row.NoteCount = count + 1;
    }
    // The first position after the fixed notes: 4 after three notes, 1 after none.
    row.StartPosition = row.NoteCount + 1;

    // 3. The checks before a run: no note twice, and the interval rule of the row type.
    if (const std::int32_t p = FindDuplicateNote(row, row.NoteCount); p != 0) {
        out.error = "Duplicated note! (note " + std::to_string(p) + " of the row, " +
                    std::to_string(row.Notes[p] + in.notesBase) + ")";
        return out;
    }
    // Notes given without intervals have none stored yet, and the check below reads them.
    IntervalsFromFixedNotes(row);
    if (in.type != RowType::All) {
        // All-interval rows pass -1 whatever duplicate interval was asked for.
        std::int32_t rule = in.type == RowType::AllInt ? -1 : in.duplicateInterval;
        if (const std::int32_t c = FindDuplicateInterval(row.Intervals.data(), row.NoteCount - 1, rule);
            c != 0) {
            out.error = "Duplicated interval ! (interval " + std::to_string(c) + " of the row, " +
                        std::to_string(row.Intervals[c] + in.intervalsOffset) + ")";
            return out;
        }
    }

    // 4. Transposition moves the first note to 0; the intervals stay.
    if (in.transpose && row.NoteCount > 0) {
        // Copied first, since the loop's first turn overwrites Notes[1]. In a scale of 12, notes 5
        // 7 2 become 0 2 9.
        const std::int32_t shift = row.Notes[1];
        for (std::int32_t k = 1; k <= row.NoteCount; ++k) row.Notes[k] = ReduceToRow(row.Notes[k] - shift, n);
    }
    return out;
}

}  // namespace dodeko::cli
