// Reading and checking the fixed beginning of a row from its fields.
#include "engine/rows/RowInput.h"

#include <algorithm>

#include "engine/rows/FieldSyntax.h"
#include "engine/rows/IntervalCheck.h"

namespace dodeko {

// Turns the typed notes and intervals into a RowState, or into a refusal that names the offending
// token. ReadWholeRow derives the scale size from the text and hands over to BuildRow, which reads
// each field through ReadField and ReadFieldToken, rebuilds the notes when intervals are given,
// runs CheckFixedBeginning and transposes last. Values in the row are in internal units, reduced
// into 0..RowSize - 1, and the shown offsets are added back only for text. Positions are 1-based
// throughout. RefusalText turns a refusal into a line for the user.
TokenReading ReadFieldToken(std::string_view token, std::int32_t index, FieldKind kind,
                            std::int32_t shownOffset, std::int32_t rowSize) {
    using Status = TokenReading::Status;
    TokenReading r;
    // Tested before the token is parsed, so a surplus token is TooMany even when it would not
    // read. ReadField relies on this to keep its writes inside the arrays.
    if (index > MaxTokens(kind)) {
        r.Result = Status::TooMany;
        return r;
    }
    const auto value = ReadToken(token);
    // The status is still its default, Unreadable.
    if (!value) return r;
    // 64 bits: the shown value minus its base may leave the 32-bit range.
    const std::int64_t internal = std::int64_t{*value} - shownOffset;
    if (kind == FieldKind::Intervals && internal == 0) {
        r.Result = Status::NoInterval;
        return r;
    }
    r.Result = Status::Read;
    r.Value = WrapToRow(internal, rowSize);
    // In a scale of 12 with offset 1, the token 14 is 13 internally and reduces to 1, so Rewrite
    // is set and Shown is "2".
    r.Rewrite = r.Value != internal;
    r.Shown = std::to_string(r.Value + shownOffset);
    return r;
}

std::optional<std::int32_t> IntervalRule(RowType type, std::int32_t duplicateInterval) {
    switch (type) {
        case RowType::AllInt:
            return -1;
        case RowType::AllInt1:
            return duplicateInterval;
        // No rule is not the same as rule 0: the empty result makes CheckFixedBeginning skip the
        // interval check, while 0 still runs it.
        case RowType::All:
            break;
    }
    return std::nullopt;
}

std::optional<std::int32_t> ReadDuplicateInterval(std::string_view text) {
    const auto value = ReadToken(text);
    if (!value) return std::nullopt;
    return std::max(*value, 0);
}

// Here count is a number of notes. Notes[1] must already be set, and the walk must go upwards
// because each step adds to the note just written: in a scale of 12, note 0 with intervals 7 and 8
// gives 0, 7, 3.
void NotesFromIntervals(RowState& row, std::int32_t count) {
    for (std::int32_t k = 1; k < count && k < kMaxRowSize; ++k)
        row.Notes[k + 1] = WrapToRow(std::int64_t{row.Notes[k]} + row.Intervals[k], row.RowSize);
}

// Here count is a number of intervals, one less than the notes they join. The notes must already
// be reduced, since IntervalBetween adds the scale size at most once: from 7 to 3 in a scale of 12
// is -4, so 8.
void IntervalsFromNotes(RowState& row, std::int32_t count) {
    for (std::int32_t k = 1; k <= count && k < kMaxRowSize; ++k)
        row.Intervals[k] = IntervalBetween(row.Notes[k], row.Notes[k + 1], row.RowSize);
}

// Adding one step to every note modulo the scale keeps the differences, so Intervals needs no
// update. In a scale of 12, 5 0 7 moved by -5 becomes 0 7 2, with intervals 7 7 before and after.
void Transpose(RowState& row, std::int32_t step) {
    for (std::int32_t k = 1; k <= row.NoteCount; ++k)
        row.Notes[k] = WrapToRow(std::int64_t{row.Notes[k]} + step, row.RowSize);
}

std::string FieldText(const RowState& row, FieldKind kind, std::int32_t count,
                      std::int32_t shownOffset, char separator) {
    const auto& values = kind == FieldKind::Notes ? row.Notes : row.Intervals;
    std::string text;
    // Starts at 1 because slot 0 holds no value of the field; the cap keeps a large count inside
    // the array.
    for (std::int32_t k = 1; k <= std::min(count, MaxTokens(kind)); ++k) {
        if (k > 1) text += separator;
        text += std::to_string(values[k] + shownOffset);
    }
    return text;
}

std::optional<InputFault> CheckFixedBeginning(RowState& row, RowType type) {
    // The first position after the fixed notes, set even when a check below refuses the row.
    row.StartPosition = row.NoteCount + 1;
    if (const std::int32_t p = FindDuplicateNote(row, row.NoteCount); p != 0)
        return InputFault{kDuplicatedNoteText, FieldKind::Notes, p};
    // With fewer than two notes the count is 0 or less and nothing is written. Intervals that were
    // typed are overwritten with the same values, as the notes were built from them.
    IntervalsFromNotes(row, row.NoteCount - 1);
    std::optional<std::int32_t> rule = IntervalRule(type, row.DuplicateInterval);
    if (!rule) return std::nullopt;
    if (const std::int32_t c =
            FindDuplicateInterval(row.Intervals.data(), row.NoteCount - 1, *rule);
        c != 0)
        return InputFault{kDuplicatedIntervalText, FieldKind::Intervals, c};
    return std::nullopt;
}

namespace {

using Kind = InputRefusal::Kind;

InputRefusal Refusal(Kind kind, FieldKind field, std::int32_t token, std::string text,
                     std::string message) {
    return InputRefusal{kind, field, token, std::move(text), std::move(message)};
}

// Reads every token of a field into the row; the count of tokens read, or the refusal.
std::optional<InputRefusal> ReadField(const std::string& text, FieldKind kind,
                                      std::int32_t shownOffset, char separator, RowState& row,
                                      std::int32_t& count) {
    const std::string separators(1, separator);
    auto& values = kind == FieldKind::Notes ? row.Notes : row.Intervals;
    // The count is set before any token is read, so it means tokens read only when no refusal
    // comes back.
    count = CountTokens(text, separators);
    for (std::int32_t i = 1; i <= count; ++i) {
        const FieldToken t = TokenAt(text, separators, i);
        const TokenReading r = ReadFieldToken(t.Str, i, kind, shownOffset, row.RowSize);
        switch (r.Result) {
            case TokenReading::Status::Read:
                // Written as the loop goes: a refusal at a later token leaves the earlier values
                // in the row.
                values[i] = r.Value;
                break;
            case TokenReading::Status::Unreadable:
                return Refusal(Kind::Unreadable, kind, i, t.Str, "unreadable token");
            case TokenReading::Status::NoInterval:
                return Refusal(Kind::NoInterval, kind, i, t.Str, "no interval");
            case TokenReading::Status::TooMany:
                return Refusal(Kind::TooMany, kind, i, t.Str, "too many tokens");
        }
    }
    return std::nullopt;
}

}  // namespace

std::string RefusalText(const InputRefusal& r, const std::string& notesField,
                        const std::string& intervalsField) {
    using Kind = InputRefusal::Kind;
    const bool notes = r.Field == FieldKind::Notes;
    // Both names come from the caller; the field in the refusal decides which one the message
    // points to.
    const std::string option = notes ? notesField : intervalsField;
    const std::string quoted = "\"" + r.Text + "\"";
    const std::string where = " (token " + std::to_string(r.Token) + " of " + option + ")";
    switch (r.Reason) {
        case Kind::Unreadable:
            return "unreadable token " + quoted + where;
        case Kind::NoInterval:
            return "interval token " + quoted + " is no interval" + where;
        case Kind::TooMany:
            return std::string("too many ") + (notes ? "notes" : "intervals") + " in " + option +
                   " (at most " + std::to_string(MaxTokens(r.Field)) + ")";
        case Kind::NotesAndIntervals:
            return intervalsField + " takes at most one note from " + notesField + ", not " +
                   r.Text;
        // Reason says what repeats and Field says where the user typed, and the two can differ: a
        // repeat among notes rebuilt from intervals reads "Duplicated note! (--intervals: note 3
        // of the row, 4)".
        case Kind::DuplicatedNote:
        case Kind::DuplicatedInterval:
            return r.Message + " (" + option + ": " +
                   (r.Reason == Kind::DuplicatedNote ? "note " : "interval ") +
                   std::to_string(r.Token) + " of the row, " + r.Text + ")";
    }
    return r.Message;
}

// Type and Intervals keep their defaults, so BuildRow applies the check for repeated notes but no
// interval rule.
RowBuild ReadWholeRow(std::string_view text, std::int32_t notesBase) {
    RowText in;
    in.Notes.assign(text);
    for (char& c : in.Notes)
        if (c == ' ' || c == '\t' || c == ';') c = ',';
    in.ListSeparator = ',';
    in.NotesBase = notesBase;
    // The count of notes is also the modulus: "0 1 2 5" has a scale of 4, where 5 reduces to 1 and
    // repeats the second note.
    in.RowSize = CountTokens(in.Notes, ",");
    // BuildRow takes RowSize as given and WrapToRow divides by it, so the range has to be settled
    // first.
    if (in.RowSize < kMinRowSize || in.RowSize > kMaxRowSize) {
        RowBuild out;
        out.Refusal =
            Refusal(Kind::TooMany, FieldKind::Notes, 0, std::to_string(in.RowSize),
                    "a row has from " + std::to_string(kMinRowSize) + " to " +
                        std::to_string(kMaxRowSize) + " notes, not " + std::to_string(in.RowSize));
        return out;
    }
    return BuildRow(in);
}

// The row is filled in place inside the result, so a refused build still carries a partly filled
// row. Look at Refusal before using Row.
RowBuild BuildRow(const RowText& in) {
    RowBuild out;
    RowState& row = out.Row;
    // Must come before the fields are read, as each token is reduced by this size.
    row.RowSize = in.RowSize;
    row.DuplicateInterval = in.DuplicateInterval;

    // 1. The notes, reduced into the scale.
    std::int32_t notes = 0;
    // The assignment is also the test: an empty optional means the whole field was read.
    if ((out.Refusal =
             ReadField(in.Notes, FieldKind::Notes, in.NotesBase, in.ListSeparator, row, notes)))
        return out;
    // Replaces the default of 1, so that a field without notes leaves a count of 0.
    row.NoteCount = notes;

    // 2. Intervals, when given, rebuild the notes from the first one (note 0 by default).
    if (in.Intervals) {
        // A second note could contradict the intervals, which already fix every note after the
        // first.
        if (notes > 1) {
            out.Refusal = Refusal(Kind::NotesAndIntervals, FieldKind::Notes, 2,
                                  std::to_string(notes), "intervals take at most one note");
            return out;
        }
        if (notes == 0) row.Notes[1] = 0;
        std::int32_t intervals = 0;
        if ((out.Refusal = ReadField(*in.Intervals, FieldKind::Intervals, in.IntervalsOffset,
                                     in.ListSeparator, row, intervals)))
            return out;
        // Intervals join neighbouring notes, so 3 of them make 4 notes, and the limit of 99 fills
        // the 100 positions exactly. The first note counts even when it was not typed.
        row.NoteCount = intervals + 1;
        NotesFromIntervals(row, row.NoteCount);
    }

    // 3. The checks before a run.
    if (const auto fault = CheckFixedBeginning(row, in.Type)) {
        const bool note = fault->Field == FieldKind::Notes;
        // Back to the units of the kind that repeats, which need not be the field named in the
        // refusal.
        const std::int32_t shown = note ? row.Notes[fault->Token] + in.NotesBase
                                        : row.Intervals[fault->Token] + in.IntervalsOffset;
        // Named by the field the user typed, whichever the repeat is in.
        out.Refusal = Refusal(note ? Kind::DuplicatedNote : Kind::DuplicatedInterval,
                              in.Intervals ? FieldKind::Intervals : FieldKind::Notes, fault->Token,
                              std::to_string(shown), fault->Message);
        return out;
    }

    // 4. Transposition moves the first note to 0; the intervals stay.
    if (in.Transpose && row.NoteCount > 0) Transpose(row, -row.Notes[1]);
    return out;
}

}  // namespace dodeko
