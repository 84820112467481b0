// Counting a run's rows without writing them: on threads, by symmetry, by formula.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "engine/rows/RowModel.h"
#include "engine/search/RunContext.h"
#include "engine/search/Search.h"

namespace dodeko {

class RowFilter;

// Counting the rows of a run without writing them: on several threads, by the symmetries of
// the rows, and for "All" by a formula.

// The units k of the scale (gcd(k, n) = 1) that map every row of the type from note 0 onto
// another row of the same run, by multiplying each note: all of them for "All Int" and for
// "All Int - 1" with any repeat, those with k·d = d (mod n) when only d may repeat. 1 first.
// A row is fixed by no unit but 1 (it holds note 1), so a count may visit only the rows that
// are least of their images (compared note by note) and multiply by the number of units.
std::vector<std::int32_t> RowUnits(RowType type, std::int32_t rowSize,
                                   std::int32_t duplicateInterval);

struct CountRequest {
    RowType Type = RowType::All;
    RowState Row;                       // the fixed beginning, checked
    int Threads = 1;                    // workers for the runs of the split
    bool Symmetry = true;               // may count by the symmetries of the rows
    bool HalfTurn = true;               // with symmetry, "All Int" also by the half turn
    const RowFilter* Filter = nullptr;  // only the rows it keeps, visited one by one
};

// Counts the rows of a run on the request's threads. The run's stop request stops every
// worker within a few milliseconds; its progress report gets the count so far about ten
// times a second, on the calling thread.
SearchOutcome CountRows(const CountRequest& request, RunContext& run);

}  // namespace dodeko
