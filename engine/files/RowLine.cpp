// Reading result lines back into rows, and writing rows in a layout's numbering.
#include "engine/files/RowLine.h"

#include <array>
#include <cctype>

namespace dodeko {

// Turns one line of text into a checked row under a given layout, and writes a row's numbers back
// out for display. ReadRowLine drives a LineReader left to right through the notes, the intervals
// and a possible missing interval, then checks the values against each other, so a row it accepts
// holds each note of the scale once. The two guessing functions use ReadRowLine as their test,
// trying sizes and separators until a line reads. ProfileIntervals works on a finished row, so its
// notes and intervals must be filled in first.
LineLayout LineLayout::From(const OutputSettings& options, std::int32_t rowSize) {
    LineLayout layout;
    layout.RowSize = rowSize;
    layout.SaveNotes = options.SaveNotes;
    layout.NotesBase = options.NotesBase;
    layout.SaveIntervals = options.SaveIntervals;
    layout.IntervalsOffset = options.IntervalsOffset;
    layout.SeparateFields = options.SeparateFields;
    layout.ListSeparator = options.ListSeparator;
    layout.FieldSeparator = options.FieldSeparator;
    return layout;
}

namespace {

// Reads a line in the order the writer wrote it, expecting each separator where it stands, so
// that any pair of separator characters reads back as it was written.
class LineReader {
public:
    // Keeps a view of the line and a reference to the layout, so both must outlive the reader. A
    // null why turns the messages off.
    LineReader(std::string_view line, const LineLayout& layout, std::string* why)
        : line_(line), layout_(layout), why_(why) {}

    bool AtEnd() const { return pos_ == line_.size(); }

    // Moves on after a match; on a mismatch pos_ stays at the offending character, which is the
    // column the message then gives.
    bool Expect(char c, const char* what) {
        if (pos_ < line_.size() && line_[pos_] == c) {
            ++pos_;
            return true;
        }
        return FailExpected(what);
    }

    // A field separator, wrapped as the writer wraps it: L, then F and L when fields are
    // separated.
    bool ExpectFieldBreak() {
        // With L ',' and F '*', separated fields have ",*," between them and unseparated ones a
        // single ",". In the second case a field ends by its count of numbers, not by a mark.
        if (!Expect(layout_.ListSeparator, "the list separator")) return false;
        if (!layout_.SeparateFields) return true;
        return Expect(layout_.FieldSeparator, "the field separator") &&
               Expect(layout_.ListSeparator, "the list separator");
    }

    // A decimal number with an optional minus sign, of 32 bits. Read by hand: a find reads
    // forty million lines, and this is where it spends its time.
    bool Number(std::int32_t& value) {
        const char* p = line_.data() + pos_;
        const char* const end = line_.data() + line_.size();
        const bool negative = p < end && *p == '-';
        if (negative) ++p;
        const char* const digits = p;
        std::int64_t v = 0;
        // Stopping after 11 digits keeps v far inside 64 bits, so the range test below sees the
        // true value. The cast to unsigned char makes characters below '0' wrap to large values,
        // so one comparison rejects both sides.
        while (p < end && static_cast<unsigned char>(*p - '0') < 10 && p - digits < 11)
            v = v * 10 + (*p++ - '0');
        // Fails on no digits, on a twelfth digit, or outside 32 bits: "-2147483648" reads,
        // "2147483648" does not. pos_ has not moved yet, so the message points to the start of the
        // number.
        if (p == digits || (p < end && static_cast<unsigned char>(*p - '0') < 10) ||
            v > (negative ? std::int64_t{1} << 31 : (std::int64_t{1} << 31) - 1))
            return FailExpected("a number");
        value = static_cast<std::int32_t>(negative ? -v : v);
        pos_ = static_cast<std::size_t>(p - line_.data());
        return true;
    }

    // count numbers separated by L.
    bool List(std::int32_t* values, std::int32_t count) {
        // Takes exactly count numbers and leaves whatever follows the last one for the caller to
        // judge. On failure the values read so far stay written.
        for (std::int32_t i = 0; i < count; ++i) {
            if (i > 0 && !Expect(layout_.ListSeparator, "the list separator")) return false;
            if (!Number(values[i])) return false;
        }
        return true;
    }

    bool Fail(const std::string& text) {
        if (why_) *why_ = text;
        return false;
    }

    // Out of the way of the lines that read.
    [[gnu::noinline, gnu::cold]] bool FailExpected(const char* what) {
        // The text is put together here, on failure, so a line that reads pays nothing for it.
        if (why_) *why_ = std::string("expected ") + what + Where();
        return false;
    }

private:
    std::string Where() const {
        return pos_ < line_.size() ? " at column " + std::to_string(pos_ + 1) : " at the end";
    }

    std::string_view line_;
    const LineLayout& layout_;
    std::string* why_;
    // The next character to read; it does not go past the line's size, where AtEnd() becomes true.
    std::size_t pos_ = 0;
};

// Notes must already be in internal units. With n values, all within 0..n-1 and none repeated,
// every note of the scale is present.
bool CheckNotes(const RowState& row, std::int32_t n, const LineLayout& layout, LineReader& r) {
    std::uint64_t seen[2] = {0, 0};  // a bit per note: at most 100
    for (std::int32_t k = 1; k <= n; ++k) {
        const std::int32_t note = row.Notes[k];
        if (note < 0 || note >= n)
            return r.Fail("note " + std::to_string(ShownNote(layout, note)) +
                          " is outside the scale");
        // The low six bits choose the bit and the rest the word: note 70 is bit 6 of seen[1].
        const std::uint64_t bit = std::uint64_t{1} << (note & 63);
        if (seen[note >> 6] & bit)
            return r.Fail("note " + std::to_string(ShownNote(layout, note)) + " occurs twice");
        seen[note >> 6] |= bit;
    }
    return true;
}

}  // namespace

// out may be reused from line to line, as a search does, so the fields a line might not set are
// reset first. After a failure it can hold part of the line and must not be used.
bool ReadRowLine(std::string_view line, const LineLayout& layout, ReadRow& out, std::string* why) {
    const std::int32_t n = layout.RowSize;
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    LineReader r(line, layout, why);
    if (n < kMinRowSize || n > kMaxRowSize) return r.Fail("the scale size is out of range");
    if (!layout.SaveNotes && !layout.SaveIntervals) return r.Fail("the layout has no field");

    RowState& row = out.Row;
    row.RowSize = n;
    row.Intervals[0] = 0;
    row.Intervals[n] = 0;
    out.Missing = -1;
    out.NotesRebuilt = !layout.SaveNotes;

    // 1. The notes, as written.
    if (layout.SaveNotes) {
        if (!r.List(&row.Notes[1], n)) return false;
        for (std::int32_t k = 1; k <= n; ++k) row.Notes[k] -= layout.NotesBase;
        if (!CheckNotes(row, n, layout, r)) return false;
    }
    // 2. The intervals, and the missing interval when one follows.
    std::array<std::int32_t, kMaxRowSize> written;  // only the first n - 1 are read
    if (layout.SaveIntervals) {
        if (layout.SaveNotes && !r.ExpectFieldBreak()) return false;
        if (!r.List(written.data(), n - 1)) return false;
        // Text left after n - 1 intervals can only be the missing interval, so a trailing
        // separator with no number behind it fails.
        if (!r.AtEnd()) {
            std::int32_t missing = 0;
            if (!r.ExpectFieldBreak() || !r.Number(missing)) return false;
            missing -= layout.IntervalsOffset;
            if (missing < 0 || missing >= n)
                return r.Fail("missing interval " +
                              std::to_string(missing + layout.IntervalsOffset) +
                              " is outside the scale");
            out.Missing = missing;
        }
    }
    if (!r.AtEnd()) return r.Fail("unexpected text at the end");

    // 3. The intervals follow from the notes; when both were written they must agree.
    if (!layout.SaveNotes) {
        // Intervals fix a row up to its first note, so note 0 is taken. In a scale of 12,
        // intervals 1, 2 give notes 0, 1, 3, and 3 after note 11 wraps to 2.
        row.Notes[1] = 0;
        for (std::int32_t k = 1; k < n; ++k) {
            const std::int32_t interval = written[k - 1] - layout.IntervalsOffset;
            if (interval < 1 || interval >= n)
                return r.Fail("interval " + std::to_string(written[k - 1]) +
                              " is outside the scale");
            row.Notes[k + 1] = (row.Notes[k] + interval) % n;
        }
        // Replaces the reason CheckNotes gave, which names a rebuilt note that the line does not
        // contain.
        if (!CheckNotes(row, n, layout, r)) return r.Fail("the intervals do not make a row");
    }
    // Runs for every layout, so Intervals is filled from the notes even when the line held notes
    // alone.
    for (std::int32_t k = 1; k < n; ++k) {
        row.Intervals[k] = IntervalBetween(row.Notes[k], row.Notes[k + 1], n);
        if (layout.SaveIntervals && layout.SaveNotes &&
            written[k - 1] - layout.IntervalsOffset != row.Intervals[k])
            return r.Fail("interval " + std::to_string(k) + " does not match the notes");
    }
    // 4. A missing interval written must be the one the intervals miss (0: none).
    if (out.Missing >= 0 && out.Missing != ProfileIntervals(row).Missing)
        return r.Fail("the missing interval does not match the intervals");
    return true;
}

bool ReadRowLine(const FileLine& line, const LineLayout& layout, ReadRow& out, std::string* why) {
    // A line that is cut or missing returns false without touching out.
    if (line.Kind == FileLine::State::Whole) return ReadRowLine(line.Text, layout, out, why);
    if (why)
        *why = line.Kind == FileLine::State::Cut
                   ? "the line is longer than " + std::to_string(line.Text.size()) + " characters"
                   : std::string("the file no longer holds the line");
    return false;
}

std::int32_t GuessRowSize(std::string_view line, LineLayout layout) {
    ReadRow row;
    // The smallest size that reads wins. With intervals alone, 12 numbers may be 11 intervals and
    // a missing one (size 12) or 12 intervals (size 13); size 12 is tried first, and its checks
    // must fail before 13 is.
    for (std::int32_t n = kMinRowSize; n <= kMaxRowSize; ++n) {
        layout.RowSize = n;
        if (ReadRowLine(line, layout, row)) return n;
    }
    return 0;
}

std::optional<LineLayout> GuessLayout(std::string_view line, LineLayout layout) {
    // The layout's own separators first, then every other character that is no digit.
    std::string marks{layout.ListSeparator, layout.FieldSeparator};
    // Digits and the minus sign belong to numbers and CR to the line end, so none of them can be a
    // separator.
    for (const char c : line)
        if (!std::isdigit(static_cast<unsigned char>(c)) && c != '-' && c != '\r' &&
            marks.find(c) == std::string::npos)
            marks += c;
    // Earlier marks win, so the given separators are preferred. For a line with "," and a layout
    // with ';' and '*', the marks are ";*,": the first two fail at every size, then ',' reads.
    // Without separated fields F plays no part, so one try is enough.
    for (const char list : marks)
        for (const bool separate : {layout.SeparateFields, !layout.SeparateFields})
            for (const char field : separate ? marks : std::string(1, layout.FieldSeparator)) {
                LineLayout tried = layout;
                tried.ListSeparator = list;
                tried.SeparateFields = separate;
                tried.FieldSeparator = field;
                if (const std::int32_t size = GuessRowSize(line, tried); size > 0) {
                    tried.RowSize = size;
                    return tried;
                }
            }
    return std::nullopt;
}

// Counts how often each value 1..n-1 occurs. For n = 4, intervals 2, 3, 2 give Duplicated 2 and
// Missing 1.
IntervalProfile ProfileIntervals(const RowState& row) {
    const std::int32_t n = row.RowSize;
    std::array<std::int32_t, kMaxRowSize> uses{};
    for (std::int32_t k = 1; k < n; ++k) ++uses[row.Intervals[k]];
    IntervalProfile profile;
    std::int32_t twice = 0;
    std::int32_t none = 0;
    for (std::int32_t v = 1; v < n; ++v) {
        if (uses[v] == 2) {
            ++twice;
            profile.Duplicated = v;
        } else if (uses[v] == 0) {
            ++none;
            profile.Missing = v;
        } else if (uses[v] != 1) {
            // Three or more uses rule the profile out at once; returning a fresh one drops what
            // was already noted.
            return {};
        }
    }
    // A row with every interval once has neither a double nor a gap, so it also ends here with
    // both 0.
    if (twice != 1 || none != 1) return {};
    return profile;
}

// Blanks are used whatever separators the layout has, so this is text for showing, not a line to
// read back with that layout.
std::string RowNotesText(const RowState& row, const LineLayout& layout) {
    std::string text;
    for (std::int32_t k = 1; k <= row.RowSize; ++k)
        text += (k > 1 ? " " : "") + std::to_string(ShownNote(layout, row.Notes[k]));
    return text;
}

// Stops before RowSize, since n notes have n - 1 intervals between them; the zeros at both ends of
// Intervals are not shown.
std::string RowIntervalsText(const RowState& row, const LineLayout& layout) {
    std::string text;
    for (std::int32_t k = 1; k < row.RowSize; ++k)
        text += (k > 1 ? " " : "") + std::to_string(ShownInterval(layout, row.Intervals[k]));
    return text;
}

}  // namespace dodeko
