// Building result lines, reusing the text of the positions a row shares with the one before.
#include "engine/files/LineBuilder.h"

#include <cstring>

namespace dodeko {
namespace {

// Decimal texts of every number a line can hold: notes and intervals shown in any base, and
// the forced missing interval of base 0 (-1). Four bytes each, so a copy is one fixed move.
constexpr int kMinNumber = -1;
constexpr int kMaxNumber = LineBuilder::kMaxNumber;

struct NumberText {
    char text[4];
    std::uint8_t length;
};

struct NumberTable {
    NumberText entries[kMaxNumber - kMinNumber + 1];

    constexpr NumberTable() : entries{} {
        for (int v = kMinNumber; v <= kMaxNumber; ++v) {
            NumberText& e = entries[v - kMinNumber];
            char digits[4] = {};
            int n = 0;
            int x = v < 0 ? -v : v;
            do {
                digits[n++] = static_cast<char>('0' + x % 10);
                x /= 10;
            } while (x != 0);
            int k = 0;
            if (v < 0) e.text[k++] = '-';
            while (n > 0) e.text[k++] = digits[--n];
            e.length = static_cast<std::uint8_t>(k);
        }
    }

    const NumberText& operator[](int v) const { return entries[v - kMinNumber]; }
};

constexpr NumberTable kNumbers;

inline char* PutNumber(char* out, int value) {
    const NumberText& t = kNumbers[value];
    std::memcpy(out, t.text, 4);
    return out + t.length;
}

// The separator between two fields: L, or L F L when fields are separated.
inline char* PutFieldSeparator(char* out, char list, char field, bool separate) {
    *out++ = list;
    if (separate) {
        *out++ = field;
        *out++ = list;
    }
    return out;
}

}  // namespace

std::string_view LineBuilder::Build(const RowState& row, std::int32_t n, bool missingAllowed,
                                    SharedOutputSettings::Snapshot options,
                                    std::int32_t changedFrom) {
    if (!valid_ || options != options_) settings_ = SharedOutputSettings::Unpack(options);
    const OutputSettings& s = settings_;
    const int noteItems = s.SaveNotes ? n : 0;
    const int items = noteItems + (s.SaveIntervals ? n - 1 : 0);

    // 1. Find the first item whose text may differ from the last line built.
    int first = 0;
    if (valid_ && notesOptions_ == kNoOptions && options == options_ && n == rowSize_ &&
        missingAllowed == missingAllowed_) {
        // Note p changes interval p - 1 as well.
        first = s.SaveNotes ? changedFrom - 1 : changedFrom - 2;
        if (first < 0) first = 0;
        if (first > items) first = items;
    }

    // 2. Rewrite every item from there on, each preceded by its separator.
    char* out = line_ + itemStart_[first];
    for (int i = first; i < items; ++i) {
        itemStart_[i] = static_cast<std::uint16_t>(out - line_);
        if (i < noteItems) {
            if (i > 0) *out++ = s.ListSeparator;
            out = PutNumber(out, row.Notes[i + 1] + s.NotesBase);
        } else {
            if (i == noteItems) {
                if (i > 0)
                    out =
                        PutFieldSeparator(out, s.ListSeparator, s.FieldSeparator, s.SeparateFields);
            } else {
                *out++ = s.ListSeparator;
            }
            out = PutNumber(out, row.Intervals[i - noteItems + 1] + s.IntervalsOffset);
        }
    }
    itemStart_[items] = static_cast<std::uint16_t>(out - line_);

    // 3. The missing-interval field belongs to the intervals block.
    const std::int32_t missing = row.Intervals[n];
    if (s.SaveIntervals && missingAllowed && (missing >= 1 || s.SaveForceMissingInterval)) {
        out = PutFieldSeparator(out, s.ListSeparator, s.FieldSeparator, s.SeparateFields);
        out = PutNumber(out, missing + s.IntervalsOffset);
    }
    *out++ = '\r';
    *out++ = '\n';

    valid_ = true;
    notesOptions_ = kNoOptions;
    options_ = options;
    rowSize_ = n;
    missingAllowed_ = missingAllowed;
    return {line_, static_cast<std::size_t>(out - line_)};
}

std::size_t LineBuilder::BuildIntoAnew(char* out, const RowState& row, std::int32_t n,
                                       bool missingAllowed, SharedOutputSettings::Snapshot options,
                                       std::int32_t changedFrom) {
    if ((options & SharedOutputSettings::kLineFields) == SharedOutputSettings::kSaveNotes &&
        n > kDirectNotes) {
        settings_ = SharedOutputSettings::Unpack(options);
        MakeNoteTexts();
        valid_ = true;
        notesOptions_ = options;
        options_ = options;
        rowSize_ = n;
        missingAllowed_ = missingAllowed;
        return BuildNotesInto(out, row, n, row.Notes[n - 2], row.Notes[n - 1], row.Notes[n], 1);
    }
    // Any other layout, and rows too short to keep a part of, the common way.
    const std::string_view line = Build(row, n, missingAllowed, options, changedFrom);
    CopyBlocks(out, line.data(), line.size());
    return line.size();
}

void LineBuilder::MakeNoteTexts() {
    for (int v = 0; v < kMaxRowSize; ++v) {
        const NumberText& t = kNumbers[v + settings_.NotesBase];
        char withSeparator[4] = {}, withLineEnd[8] = {};
        std::memcpy(withSeparator, t.text, t.length);
        std::memcpy(withLineEnd, t.text, t.length);
        withSeparator[t.length] = settings_.ListSeparator;
        withLineEnd[t.length] = '\r';
        withLineEnd[t.length + 1] = '\n';
        NoteText& note = noteTexts_[v];
        std::memcpy(&note.WithSeparator, withSeparator, 4);
        std::memcpy(&note.WithLineEnd, withLineEnd, 8);
        note.Length = t.length;
    }
}

}  // namespace dodeko
