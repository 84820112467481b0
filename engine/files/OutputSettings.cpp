// Packing the output settings into one word and back.
#include "engine/files/OutputSettings.h"

namespace dodeko {

// Turns the output settings into one 32-bit word and back; a field missing from either side would
// fall to its default whenever a setter changed another, since each setter unpacks, edits and
// repacks the whole word.
SharedOutputSettings::Snapshot SharedOutputSettings::Pack(const OutputSettings& s) noexcept {
    Snapshot b = 0;
    if (s.SaveNotes) b |= kSaveNotes;
    if (s.SaveIntervals) b |= kSaveIntervals;
    if (s.SeparateFields) b |= kSeparateFields;
    if (s.SaveMissingInterval) b |= kSaveMissing;
    if (s.SaveForceMissingInterval) b |= kForceMissing;
    if (s.NotesBase == 1) b |= kNotesBase1;
    if (s.RawNotes) b |= kRawNotes;
    // Clamped so that offset + 1 is 0 to 2 and fits its two bits: 5 becomes 1, stored as 2.
    const std::int32_t offset =
        s.IntervalsOffset < -1 ? -1 : (s.IntervalsOffset > 1 ? 1 : s.IntervalsOffset);
    b |= static_cast<Snapshot>(offset + 1) << kIntervalsOffsetShift;
    // Through unsigned char first: where char is signed, 0xE9 would widen to 0xFFFFFFE9 and
    // overwrite the field separator and the raw flag.
    b |= static_cast<Snapshot>(static_cast<unsigned char>(s.ListSeparator)) << kListSepShift;
    b |= static_cast<Snapshot>(static_cast<unsigned char>(s.FieldSeparator)) << kFieldSepShift;
    return b;
}

OutputSettings SharedOutputSettings::Unpack(Snapshot b) noexcept {
    OutputSettings s;
    s.SaveNotes = (b & kSaveNotes) != 0;
    s.SaveIntervals = (b & kSaveIntervals) != 0;
    s.SeparateFields = (b & kSeparateFields) != 0;
    s.SaveMissingInterval = (b & kSaveMissing) != 0;
    s.SaveForceMissingInterval = (b & kForceMissing) != 0;
    s.NotesBase = (b & kNotesBase1) ? 1 : 0;
    s.RawNotes = (b & kRawNotes) != 0;
    // Undoes the + 1 of Pack: a stored 0 gives -1.
    s.IntervalsOffset = static_cast<std::int32_t>((b >> kIntervalsOffsetShift) & 3u) - 1;
    s.ListSeparator = static_cast<char>((b >> kListSepShift) & 0xFFu);
    s.FieldSeparator = static_cast<char>((b >> kFieldSepShift) & 0xFFu);
    return s;
}

}  // namespace dodeko
