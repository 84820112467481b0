// A run as every front end asks for it: read from what the user typed, checked once, refused in
// one set of words, and run the same way from the command line, Python and the window.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "engine/files/OutputSettings.h"
#include "engine/request/Options.h"
#include "engine/rows/RowFilter.h"
#include "engine/rows/RowModel.h"
#include "engine/search/Search.h"

namespace dodeko {

class ResultWriter;
class RunContext;

inline constexpr int kMostThreads = 1024;

// A checked run: its type, its fixed beginning, its filter, its threads and its lines.
struct RunRequest {
    RowType Type = RowType::All;
    RowState Row;
    std::optional<RowFilter> Filter;  // only the rows it keeps
    int Threads = 1;
    OutputSettings Output;   // the layout of the lines
    std::string ResultFile;  // "-": standard output
};

// A run as typed, before it is checked. Wide integers, so that a value far out of range is
// refused for what it is, not wrapped.
struct RunChoice {
    std::int64_t Size = 12;
    std::string Kind = "all";  // a row type by the command line's or Python's name
    std::string Notes;
    std::optional<std::string> Intervals;  // rebuilds the notes from the first one
    std::optional<std::string> Dup;        // All Int - 1's repeated interval; none: any
    bool Transpose = false;
    std::int32_t NotesBase = 0;
    std::int32_t IntervalsOffset = 0;
    char ListSeparator = ',';
    FilterChoice Filter;
    std::optional<std::int64_t> Threads;  // none: the processors this process may run on
};

// The request, or nullopt with one refusal naming the option as `front` spells it.
std::optional<RunRequest> ReadRunRequest(const RunChoice& choice, Front front,
                                         std::string& refusal);

// The threads a run takes when none are asked for: the processors it may run on.
int DefaultThreads();

// The rows of the request through `file`: one search, or the ordered run on its threads.
SearchOutcome RunRows(const RunRequest& request, ResultWriter& file,
                      const SharedOutputSettings& options, RunContext& run);

}  // namespace dodeko
