#include "RowModel.h"

namespace dodeko {

bool WrapToRow(std::int32_t& value, std::int32_t RowSize) {
    const std::int32_t before = value;
    std::int32_t r = value % RowSize;  // truncates toward zero: r carries the sign of value
    if (r < 0) r += RowSize;
    value = r;
    return value != before;
}

void IntervalsFromFixedNotes(RowState& row) {
    for (std::int32_t k = 1; k < row.NoteCount; ++k)
        row.Intervals[k] = IntervalBetween(row.Notes[k], row.Notes[k + 1], row.RowSize);
}

}  // namespace dodeko
