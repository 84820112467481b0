// A run split into beginnings for its threads, and the weight of each in the estimate of the
// work.
#pragma once

#include <vector>

#include "engine/rows/RowModel.h"

namespace dodeko {

// The beginnings of a split into enough runs to keep the threads busy: at least 64 for
// each thread, unless the row has no more positions to split.
std::vector<RowState> SplitForThreads(const RowState& row, RowType type, int threads,
                                      bool halfTurn = false);

// The weight of each beginning of a split (in the order of the search) in the search's own
// estimate of the work: at each position, the choices made there share their parent's weight
// equally. The weights add up to 1.
std::vector<double> PrefixWeights(const std::vector<RowState>& prefixes);

}  // namespace dodeko
