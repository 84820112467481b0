// The row model: row types, sizes and the row state a search works on.
#pragma once

#include <array>
#include <cstdint>

namespace dodeko {

inline constexpr int kMinRowSize = 2;
inline constexpr int kMaxRowSize = 100;

// Row types, numbered as the row-type list shows them.
enum class RowType : std::int32_t { All = 0, AllInt = 1, AllInt1 = 2 };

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

// Reduces a value into 0..rowSize - 1 (a remainder that is never negative). 64 bits in, so
// that a shown value minus its base never overflows.
inline constexpr std::int32_t WrapToRow(std::int64_t value, std::int32_t rowSize) {
    const std::int64_t r = value % rowSize;
    return static_cast<std::int32_t>(r < 0 ? r + rowSize : r);
}
// The same in 32 bits, for the walks that reduce notes and intervals in their inner loops.
inline constexpr std::int32_t WrapToRow(std::int32_t value, std::int32_t rowSize) {
    const std::int32_t r = value % rowSize;
    return r < 0 ? r + rowSize : r;
}

// The interval from note a to note b, both in 0..rowSize - 1.
inline constexpr std::int32_t IntervalBetween(std::int32_t a, std::int32_t b,
                                              std::int32_t rowSize) {
    const std::int32_t d = b - a;
    return d < 0 ? d + rowSize : d;
}

}  // namespace dodeko
