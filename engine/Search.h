#pragma once

#include <cstdint>

#include "engine/OutputOptions.h"
#include "engine/ResultWriter.h"
#include "engine/RowModel.h"
#include "engine/RunContext.h"

namespace dodeko {

// Everything a search works with: the row state of the run (its fixed part already set),
// the result file, the shared output options and the run's stop flag and progress.
struct SearchJob {
    RunContext& run;
    RowState& row;
    ResultWriter& file;
    const OutputOptions& options;
};

// How a search ended, and the rows it found.
struct SearchOutcome {
    SearchResult Result = SearchResult::Finished;
    RowCounter RowCount = 0;
};

// Each search opens the result file, enumerates every completion of the fixed notes in
// ascending order of the varied notes, and closes the file when it returns.
SearchOutcome GenerateAll(SearchJob job, std::int32_t rowSize, std::int32_t startPosition);
SearchOutcome GenerateAllInt(SearchJob job, std::int32_t rowSize, std::int32_t startPosition);
SearchOutcome GenerateAllInt1(SearchJob job, std::int32_t rowSize, std::int32_t startPosition,
                              std::int32_t duplicateInterval);

// The search for a row type, with the row state's own size, start and duplicated interval.
SearchOutcome Generate(SearchJob job, RowType type);

}  // namespace dodeko
