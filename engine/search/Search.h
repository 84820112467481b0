// The search: every completion of a fixed beginning, in ascending order.
#pragma once

#include <cstdint>
#include <functional>
#include <vector>

#include "engine/rows/RowModel.h"

namespace dodeko {

class SharedOutputSettings;
class ResultWriter;
class RowFilter;
class RunContext;

// Everything a search works with: the row state of the run (its fixed part already set),
// the result file, the shared output options and the run's stop flag and progress; a filter,
// when only some rows are wanted (not the half-turn count).
struct SearchJob {
    RunContext& Run;
    RowState& Row;
    ResultWriter& File;
    const SharedOutputSettings& Options;
    const RowFilter* Filter = nullptr;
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

// The beginnings `depth` positions longer than the row's fixed part (at most up to the last
// position but one) that the search places there, in ascending order. Their runs find the
// rows of the whole run in consecutive blocks, in the same order. The row itself when it has
// nothing left to split. halfTurn: as CountHalfTurn, for "All Int".
std::vector<RowState> SplitPrefixes(const RowState& row, RowType type, std::int32_t depth,
                                    bool halfTurn = false);

// The same beginnings, each handed to `take` as the search places it, none kept: a split of
// millions costs no memory. Stopped, between two of them, when the run is asked to stop.
using PrefixTaker = std::function<void(const RowState& prefix)>;
SearchResult VisitPrefixes(const RowState& row, RowType type, std::int32_t depth, RunContext& run,
                           const PrefixTaker& take, bool halfTurn = false);

// The deepest split of a beginning that leaves every run at least its last note: the
// positions from its first free one to the last but one.
std::int32_t MostPrefixDepth(const RowState& row);

// "All Int" rows counted by their half turn: a row turned to start just after its middle
// interval (n/2) is another row, whose middle interval comes as far after the middle position
// as the row's came before it. Only the rows whose middle interval comes at or before the
// middle position are visited, those before it counted twice; the count is exact when no more
// than the first note is fixed. No file is written.
SearchOutcome CountHalfTurn(SearchJob job);

}  // namespace dodeko
