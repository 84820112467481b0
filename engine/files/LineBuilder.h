// The text of one result line, built from a row and the output settings.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string_view>

#include "engine/files/OutputSettings.h"
#include "engine/rows/RowModel.h"

namespace dodeko {

// Builds the text of a result line, CR LF ended, from a row and a snapshot of the output
// options. It keeps the last line built, so that a row shares the text of the positions it
// did not change with the row before it.
class LineBuilder {
public:
    // The line of the current row. changedFrom is the lowest position whose note changed
    // since the previous call (1 when unknown). The text stays valid until the next call.
    std::string_view Build(const RowState& row, std::int32_t rowSize, bool missingAllowed,
                           SharedOutputSettings::Snapshot options, std::int32_t changedFrom = 1);

    // The same line written at `out`, which has room for it and kCapacity more; its length.
    // Lines of notes alone, the usual layout, take a quicker way, inline in the search's loop:
    // the numbers of the last positions, which change from row to row, go straight to `out`,
    // and only the others are kept here.
    std::size_t BuildInto(char* out, const RowState& row, std::int32_t rowSize, bool missingAllowed,
                          SharedOutputSettings::Snapshot options, std::int32_t changedFrom = 1) {
        if (valid_ && keptForInto_ && options == options_ && rowSize == rowSize_)
            return BuildNotesInto(out, row, rowSize, changedFrom);
        return BuildIntoAnew(out, row, rowSize, missingAllowed, options, changedFrom);
    }

    // The next line is built whole.
    void Forget() noexcept { valid_ = false; }

    // More than the longest line (200 numbers of up to 4 bytes, their separators) and 32
    // bytes: a caller may copy a line in 32-byte steps, reading past its end.
    static constexpr std::size_t kCapacity = 4096;
    // The largest number a line holds: a note or interval in base 1, the forced missing one.
    static constexpr int kMaxNumber = kMaxRowSize + 1;

private:
    static constexpr int kMaxItems = 2 * kMaxRowSize;
    // The positions at the end of a line of notes that are written only where the line goes.
    static constexpr int kDirectNotes = 3;
    static constexpr SharedOutputSettings::Snapshot kLayout =
        SharedOutputSettings::kSaveNotes | SharedOutputSettings::kSaveIntervals;
    // Another layout, size or set of options than the line before's.
    std::size_t BuildIntoAnew(char* out, const RowState& row, std::int32_t rowSize,
                              bool missingAllowed, SharedOutputSettings::Snapshot options,
                              std::int32_t changedFrom);
    // The text kept here ends before the last positions: it is only ever read in whole 32-byte
    // blocks, and a block read over a byte just written waits for that write to land. Each
    // number goes with what follows it (the separator, or the line's end) in one store.
    std::size_t BuildNotesInto(char* out, const RowState& row, std::int32_t n,
                               std::int32_t changedFrom) {
        const int base = settings_.NotesBase;
        const NoteText* const texts = noteTexts_;  // a local: the byte stores could alias a member
        const int direct = n > kDirectNotes ? n - kDirectNotes : 0;  // the first written at `out`
        int first = valid_ ? changedFrom - 1 : 0;
        first = first < 0 ? 0 : first > direct ? direct : first;
        // 1. The positions kept that changed.
        char* kept = line_ + itemStart_[first];
        for (int i = first; i < direct; ++i) {
            itemStart_[i] = static_cast<std::uint16_t>(kept - line_);
            const NoteText& t = texts[row.Notes[i + 1] + base];
            std::memcpy(kept, &t.WithSeparator, 4);
            kept += t.Length + 1;
        }
        itemStart_[direct] = static_cast<std::uint16_t>(kept - line_);
        // 2. The kept text, in whole blocks.
        const std::size_t keptLength = itemStart_[direct];
        for (std::size_t off = 0; off < keptLength; off += 32)
            std::memcpy(out + off, line_ + off, 32);
        // 3. The last positions, straight where the line goes.
        char* end = out + keptLength;
        for (int i = direct; i < n - 1; ++i) {
            const NoteText& t = texts[row.Notes[i + 1] + base];
            std::memcpy(end, &t.WithSeparator, 4);
            end += t.Length + 1;
        }
        const NoteText& last = texts[row.Notes[n] + base];
        std::memcpy(end, &last.WithLineEnd, 8);
        return static_cast<std::size_t>(end + last.Length + 2 - out);
    }
    void MakeNoteTexts();
    // The text of each note number (at most three digits) with the list separator after it,
    // and with CR LF after it.
    struct NoteText {
        std::uint32_t WithSeparator = 0;
        std::uint64_t WithLineEnd = 0;
        std::uint8_t Length = 0;  // of the number
    };
    NoteText noteTexts_[kMaxNumber + 1];

    // The line kept, valid only for the options, size and flag it was built for, and by the
    // way it was built: BuildNotesInto keeps only the start of a line, each number with its
    // separator.
    bool valid_ = false;
    bool keptForInto_ = false;
    SharedOutputSettings::Snapshot options_ = 0;
    OutputSettings settings_;
    std::int32_t rowSize_ = 0;
    bool missingAllowed_ = false;
    std::uint16_t itemStart_[kMaxItems + 1] = {};
    char line_[kCapacity] = {};
};

}  // namespace dodeko
