// The count of the classes of rows under a group, by Burnside's lemma.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "engine/rows/RowFilter.h"
#include "engine/rows/RowModel.h"
#include "engine/search/RunContext.h"

namespace dodeko {

// The rows from note 0 of a type that each element of the filter's group maps to themselves
// (up to transposition), the identity aside: the terms of Burnside's lemma. For All rows they
// follow from the element's map of notes alone; for the others a fixed row is fixed by the
// element's permutation of positions and map of notes, so it is found from one note of each
// cycle of positions. The walks run on `threads`; the run's progress shows `rowsBefore`.
struct ClassTerms {
    std::int64_t GroupOrder = 1;  // the identity included
    std::string FixedRows = "0";  // decimal, summed over the elements but the identity
};
ClassTerms CountFixedRows(const RowFilter& classes, RowType type, std::int32_t duplicateInterval,
                          int threads, RunContext& run, RowCounter rowsBefore = 0);

// The classes of a run with at most its first note fixed (0, or none), under the group of a
// filter that asks for classes alone: the rows from note 0 counted as a count without filter
// is (the formula, the join or the symmetric walk, on `threads`), then the fixed rows of the
// other elements. Decimal; nullopt when stopped, or "" for a sum that does not divide.
std::optional<std::string> CountClasses(RowType type, const RowState& row, int threads,
                                        const RowFilter& classes, RunContext& run);

// Burnside's lemma: the classes are the mean over the group of the rows each element fixes, the
// identity fixing every row of the run from note 0 (`rowsFromZero`, a decimal number of any
// size). Empty when the sum does not divide, which would be a fault.
std::string ClassCount(const std::string& rowsFromZero, const ClassTerms& terms);

}  // namespace dodeko
