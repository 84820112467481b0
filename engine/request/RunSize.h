// How large a run will be, known before it starts: its rows and the bytes of its file, for
// the question a front end asks before a run that cannot have been meant.
#pragma once

#include <cstdint>
#include <optional>

#include "engine/files/OutputSettings.h"
#include "engine/rows/RowModel.h"

namespace dodeko {

// Runs past this many rows into a file are asked about first.
inline constexpr double kLargeRunRows = 1e8;

struct RunSize {
    enum class Bound { Exact, AtMost, AtLeast };
    double Rows = 0;
    Bound Is = Bound::Exact;
    double Bytes = 0;  // the file's, at that many rows
};

// From the beginning alone, without searching: All writes (n - k)! rows for k notes fixed; an
// All Int kind writes the published rows of its size from note 0 (n of them from no note),
// at most that for a longer beginning, at least the largest known for sizes past those known.
// A filter only takes rows away. Nullopt when nothing is written (neither notes nor
// intervals saved).
std::optional<RunSize> EstimateRunSize(RowType type, const RowState& row,
                                       const OutputSettings& output, bool filtered);

}  // namespace dodeko
