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
    // Lines of four notes or more alone, the usual layout, take a quicker way, inline in the
    // search's loop: the numbers of the last positions, which change from row to row, go
    // straight to `out`, and only the others are kept here.
    std::size_t BuildInto(char* out, const RowState& row, std::int32_t rowSize, bool missingAllowed,
                          SharedOutputSettings::Snapshot options, std::int32_t changedFrom = 1) {
        if (TakesNotesLine(options, rowSize))
            return BuildNotesInto(out, row, rowSize, row.Notes[rowSize - 2], row.Notes[rowSize - 1],
                                  row.Notes[rowSize], changedFrom);
        return BuildIntoAnew(out, row, rowSize, missingAllowed, options, changedFrom);
    }

    // Whether BuildNotesInto may write the next line: the line before was built in place, of
    // notes alone, for the same options and size.
    bool TakesNotesLine(SharedOutputSettings::Snapshot options, std::int32_t n) const noexcept {
        return options == notesOptions_ && n == rowSize_;
    }

    // The line of notes alone of a row whose last three notes are given apart from it (the
    // search writes them before it places them), at `out`; its length. Only when
    // TakesNotesLine.
    // The text kept here ends before the last positions, and it is read in whole 32-byte blocks
    // before any of it changes: a block read over a byte just written waits for that write to
    // land. Each number goes with what follows it (the separator, or the line's end) in one
    // store.
    std::size_t BuildNotesInto(char* out, const RowState& row, std::int32_t n, std::int32_t third,
                               std::int32_t beforeLast, std::int32_t last,
                               std::int32_t changedFrom) {
        const NoteText* const texts = noteTexts_;  // a local: the byte stores could alias a member
        const int direct = n - kDirectNotes;       // the first position written at `out`, from 0
        // 1. The kept text as it stands; it holds one number at least.
        CopyBlocks(out, line_, itemStart_[direct]);
        // 2. The kept positions that changed, here and where the line goes. A longer text
        //    than the blocks copied ends in what they rewrite.
        if (changedFrom <= direct) KeepNotes(out, row, changedFrom - 1, direct);
        const std::size_t keptLength = itemStart_[direct];
        // 3. The last positions, straight where the line goes.
        char* end = out + keptLength;
        const NoteText& before = texts[third];
        std::memcpy(end, &before.WithSeparator, 4);
        end += before.Length + 1;
        const NoteText& second = texts[beforeLast];
        std::memcpy(end, &second.WithSeparator, 4);
        end += second.Length + 1;
        const NoteText& first = texts[last];
        std::memcpy(end, &first.WithLineEnd, 8);
        return static_cast<std::size_t>(end + first.Length + 2 - out);
    }

    // Copies length bytes, at least one, in whole 32-byte blocks, so that a line is a few
    // fixed moves: both sides have room for 32 bytes past length.
    static void CopyBlocks(char* out, const char* text, std::size_t length) {
        std::size_t off = 0;
        do {
            std::memcpy(out + off, text + off, 32);
            off += 32;
        } while (off < length);
    }

    // The next line is built whole.
    void Forget() noexcept {
        valid_ = false;
        notesOptions_ = kNoOptions;
    }

    // More than the longest line (200 numbers of up to 4 bytes, their separators) and 32
    // bytes: a caller may copy a line in 32-byte steps, reading past its end.
    static constexpr std::size_t kCapacity = 4096;
    // The largest number a line holds: a note or interval in base 1, the forced missing one.
    static constexpr int kMaxNumber = kMaxRowSize + 1;

private:
    static constexpr int kMaxItems = 2 * kMaxRowSize;
    // The positions at the end of a line of notes that are written only where the line goes.
    static constexpr int kDirectNotes = 3;
    // No set of options packs to this.
    static constexpr SharedOutputSettings::Snapshot kNoOptions = ~SharedOutputSettings::Snapshot{0};
    // Another layout, size or set of options than the line before's.
    std::size_t BuildIntoAnew(char* out, const RowState& row, std::int32_t rowSize,
                              bool missingAllowed, SharedOutputSettings::Snapshot options,
                              std::int32_t changedFrom);
    // The kept text of positions first..end - 1 (from 0), each number with its separator, and
    // the same at `out`, the start of a line.
    void KeepNotes(char* out, const RowState& row, int first, int end) {
        const NoteText* const texts = noteTexts_;
        int at = itemStart_[first];
        for (int i = first; i < end; ++i) {
            itemStart_[i] = static_cast<std::uint16_t>(at);
            const NoteText& t = texts[row.Notes[i + 1]];
            std::memcpy(line_ + at, &t.WithSeparator, 4);
            std::memcpy(out + at, &t.WithSeparator, 4);
            at += t.Length + 1;
        }
        itemStart_[end] = static_cast<std::uint16_t>(at);
    }
    void MakeNoteTexts();
    // The text of each note, in the notes base (at most three digits), with the list separator
    // after it, and with CR LF after it: 16 bytes, so that an index is one shift.
    struct NoteText {
        std::uint64_t WithLineEnd = 0;
        std::uint32_t WithSeparator = 0;
        std::uint8_t Length = 0;  // of the number
    };
    static_assert(sizeof(NoteText) == 16);
    NoteText noteTexts_[kMaxRowSize];

    // The line kept, valid only for the options, size and flag it was built for, and by the
    // way it was built: BuildNotesInto keeps only the start of a line, each number with its
    // separator, and then notesOptions_ holds the options (kNoOptions after the common way).
    bool valid_ = false;
    SharedOutputSettings::Snapshot notesOptions_ = kNoOptions;
    SharedOutputSettings::Snapshot options_ = 0;
    OutputSettings settings_;
    std::int32_t rowSize_ = 0;
    bool missingAllowed_ = false;
    std::uint16_t itemStart_[kMaxItems + 1] = {};
    char line_[kCapacity] = {};
};

}  // namespace dodeko
