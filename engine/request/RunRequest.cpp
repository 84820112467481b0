// Reading, checking and running a run's request.
#include "engine/request/RunRequest.h"

#include <algorithm>

#include "engine/files/ResultWriter.h"
#include "engine/rows/RowInput.h"
#include "engine/rows/RowKinds.h"
#include "engine/search/ParallelRun.h"
#include "engine/search/Processors.h"

namespace dodeko {
namespace {

// Turns a typed run into a checked one, and runs it. ReadRunRequest first has ReadBeginning settle
// the size, the row type and the fixed notes, because the filter is built from them; threads and
// line layout follow. The first fault ends the reading with its words in `refusal`, so one fault
// is reported at a time. RunRows then takes the checked request and chooses between a single
// search and a parallel one by its thread count.
bool ReadBeginning(const RunChoice& c, Front front, RunRequest& r, std::string& refusal) {
    if (c.Size < kMinRowSize || c.Size > kMaxRowSize) {
        refusal =
            Refusal(Option::Size, front,
                    "takes " + std::to_string(kMinRowSize) + " to " + std::to_string(kMaxRowSize) +
                        " notes, not " + std::to_string(c.Size));
        return false;
    }
    const std::optional<RowType> type = RowTypeNamed(c.Kind);
    if (!type) {
        refusal = Refusal(Option::Kind, front,
                          "takes " + RowKindChoices(front == Front::Python) + ", not " + c.Kind);
        return false;
    }
    RowText in;
    // Fits in 32 bits because the size was checked above as a 64-bit value.
    in.RowSize = static_cast<std::int32_t>(c.Size);
    in.Type = *type;
    in.Notes = c.Notes;
    in.Intervals = c.Intervals;
    in.Transpose = c.Transpose;
    in.NotesBase = c.NotesBase;
    in.IntervalsOffset = c.IntervalsOffset;
    in.ListSeparator = c.ListSeparator;
    // Without this option the field keeps RowText's own default.
    if (c.Dup) {
        const std::optional<std::int32_t> value = ReadDuplicateInterval(*c.Dup);
        if (!value) {
            refusal =
                "unreadable token \"" + *c.Dup + "\" (" + OptionName(Option::Dup, front) + ")";
            return false;
        }
        in.DuplicateInterval = *value;
    }
    // Notes and intervals are judged together, so the refusal text is given both option names.
    const RowBuild build = BuildRow(in);
    if (build.Refusal) {
        refusal = RefusalText(*build.Refusal, OptionName(Option::Notes, front),
                              OptionName(Option::Intervals, front));
        return false;
    }
    // `r` is touched only after every check here has passed; a refused beginning leaves it as it
    // was.
    r.Type = *type;
    r.Row = build.Row;
    return true;
}

}  // namespace

int DefaultThreads() {
    // The cap keeps the default within the limit set for a typed count: 2000 processors would give
    // 1024 threads.
    return std::min(ProcessorsAvailable(), kMostThreads);
}

std::optional<RunRequest> ReadRunRequest(const RunChoice& c, Front front, std::string& refusal) {
    RunRequest r;
    if (!ReadBeginning(c, front, r, refusal)) return std::nullopt;
    // An empty choice leaves Filter unset, which RunRows passes on as a null pointer.
    if (!c.Filter.Empty()) {
        r.Filter =
            RowFilter::Make(c.Filter, r.Type, r.Row.RowSize, r.Row.DuplicateInterval, refusal);
        if (!r.Filter) {
            // Named by the option that holds the fault: the classes alone, or a condition.
            std::string classesRefusal;
            // Builds the filter again from the classes alone, only to see whether that succeeds.
            // If it does, or no classes were given, the fault lies in a condition and Where is
            // named; otherwise Classes is. The separate string keeps the first attempt's reason in
            // `refusal` from being overwritten.
            const bool classesRead = c.Filter.Classes.empty() ||
                                     RowFilter::Make({c.Filter.Classes, {}}, r.Type, r.Row.RowSize,
                                                     r.Row.DuplicateInterval, classesRefusal);
            refusal =
                std::string(OptionName(classesRead ? Option::Where : Option::Classes, front)) +
                ": " + refusal;
            return std::nullopt;
        }
    }
    r.Threads = DefaultThreads();
    if (c.Threads) {
        if (*c.Threads < 1 || *c.Threads > kMostThreads) {
            refusal = Refusal(Option::Threads, front,
                              "takes 1 to " + std::to_string(kMostThreads) + ", not " +
                                  std::to_string(*c.Threads));
            return std::nullopt;
        }
        r.Threads = static_cast<int>(*c.Threads);
    }
    r.Output.ListSeparator = c.ListSeparator;
    r.Output.NotesBase = c.NotesBase;
    r.Output.IntervalsOffset = c.IntervalsOffset;
    return r;
}

SearchOutcome RunRows(const RunRequest& request, ResultWriter& file,
                      const SharedOutputSettings& options, RunContext& run) {
    // Points into the request, which must stay alive and unchanged until the search returns.
    const RowFilter* filter = request.Filter ? &*request.Filter : nullptr;
    RowState row = request.Row;  // the search works on a copy of its own
    // One thread takes the plain search on the copy; two or more take the parallel run, which is
    // given the request's own row.
    SearchOutcome end = request.Threads > 1
                            ? WriteInParallel(request.Type, request.Row, request.Threads, options,
                                              file, run, kParallelWindow, filter)
                            : Generate({run, row, file, options, filter}, request.Type);
    // A reader given up at a stop got fewer rows than were made: its count is theirs.
    if (const std::optional<std::uint64_t> delivered = file.LinesDelivered())
        end.RowCount = std::min<RowCounter>(end.RowCount, static_cast<RowCounter>(*delivered));
    // The count can only have been lowered: 500 rows made and 320 delivered return 320, and a
    // writer that reports no delivered count leaves it at 500.
    return end;
}

}  // namespace dodeko
