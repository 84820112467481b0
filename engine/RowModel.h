#pragma once

#include <array>
#include <cstdint>

namespace dodeko {

inline constexpr int kMinRowSize = 2;
inline constexpr int kMaxRowSize = 100;

// Row types, numbered as the row-type list shows them.
enum class RowType : std::int32_t { All = 0, AllInt = 1, AllInt1 = 2 };

inline constexpr const char* RowTypeText(RowType type) {
    switch (type) {
        case RowType::All: return "All";
        case RowType::AllInt: return "All Int";
        case RowType::AllInt1: return "All Int - 1";
    }
    return "";
}

enum class SearchResult : std::int32_t { Stopped = 0, Finished = 2 };

// 64 bits: "All" with 13 or more free positions finds more than 2^31 rows.
using RowCounter = std::int64_t;

// The one record of the row model. Notes are addressed by position 1..100 (slot 0 unused);
// Intervals[k] is the interval from position k to k + 1, slot 0 is always 0 and slot RowSize
// receives the missing interval of an "All Int - 1" row.
struct RowState {
    std::int32_t RowSize = 12;
    std::int32_t NoteCount = 1;
    std::int32_t StartPosition = 1;
    std::int32_t DuplicateInterval = 0;  // 0 = any; always in internal units
    std::array<std::int32_t, kMaxRowSize + 1> Notes{};
    std::array<std::int32_t, kMaxRowSize + 1> Intervals{};
};

// Reduces value into 0..RowSize - 1; returns whether it changed.
bool WrapToRow(std::int32_t& value, std::int32_t RowSize);

// The same reduction of a 64-bit value, so that a shown value minus its base never overflows.
inline constexpr std::int32_t ReduceToRow(std::int64_t value, std::int32_t RowSize) {
    const std::int64_t r = value % RowSize;
    return static_cast<std::int32_t>(r < 0 ? r + RowSize : r);
}

// The interval from note a to note b, both in 0..RowSize - 1.
inline constexpr std::int32_t IntervalBetween(std::int32_t a, std::int32_t b,
                                              std::int32_t RowSize) {
    const std::int32_t d = b - a;
    return d < 0 ? d + RowSize : d;
}

// Recomputes Intervals[1..NoteCount - 1] from the fixed notes.
void IntervalsFromFixedNotes(RowState& row);

// Shown values: a note plus NotesBase (0 or 1), an interval plus IntervalsOffset
// (IntervalsBase - 1: -1, 0 or 1).
inline constexpr std::int32_t ShownNote(std::int32_t note, std::int32_t NotesBase) {
    return note + NotesBase;
}
inline constexpr std::int32_t ShownInterval(std::int32_t interval, std::int32_t IntervalsOffset) {
    return interval + IntervalsOffset;
}
inline constexpr std::int32_t InternalNote(std::int32_t shown, std::int32_t NotesBase) {
    return shown - NotesBase;
}
inline constexpr std::int32_t InternalInterval(std::int32_t shown, std::int32_t IntervalsOffset) {
    return shown - IntervalsOffset;
}

}  // namespace dodeko
