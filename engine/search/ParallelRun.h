// A run written into one file by several threads, in the order of one search.
#pragma once

#include "engine/files/OutputSettings.h"
#include "engine/files/ResultWriter.h"
#include "engine/rows/RowModel.h"
#include "engine/search/RunContext.h"
#include "engine/search/Search.h"

namespace dodeko {

class RowFilter;

// Most bytes of later parts held back while an earlier part is still being written.
inline constexpr std::size_t kParallelWindow = std::size_t{32} << 20;

// Writes the rows of a run through `file` on `threads` workers: the run is split into many
// beginnings, each worker runs the next one into buffers of its own, and the buffers reach the
// file in the order of the beginnings, so its bytes are those one search writes. Memory stays
// within kParallelWindow and a buffer for each worker. A stop ends every worker; the file then
// holds whole lines, the beginning of the single search's file, as many as the count returned.
// With a filter, the rows it keeps, as one filtered search writes them.
SearchOutcome WriteInParallel(RowType type, const RowState& row, int threads,
                              const SharedOutputSettings& options, ResultWriter& file,
                              RunContext& run, std::size_t window = kParallelWindow,
                              const RowFilter* filter = nullptr);

}  // namespace dodeko
