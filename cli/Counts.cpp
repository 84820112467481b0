// Counting rows on the command line, and listing how a run splits.
#include "cli/Counts.h"

#include <cstdio>
#include <string>

#include "cli/Terminal.h"
#include "engine/count/AllIntJoin.h"
#include "engine/count/ClassCount.h"
#include "engine/rows/RowInput.h"
#include "engine/search/RowCount.h"
#include "engine/search/Search.h"
#include "engine/search/StatusText.h"

namespace dodeko::cli {
namespace {

// All Int rows of an even size by joining half-rows, all of them or one part.
int CountByJoin(const Request& request) {
    const JoinCountOutcome end = RunStoppable(request.Progress, [&](CliRun& run) {
        return CountAllIntByJoin(
            {request.Row.RowSize, request.Threads, request.Part, std::max(request.Parts, 1),
             request.Retrograde, request.Row.NoteCount == 0},
            run);
    });
    std::string status = FinalStatusText(end.Result, DecimalText(end.Count));
    if (request.Parts > 0) {
        status.pop_back();  // the full stop
        status += " in part " + std::to_string(request.Part) + "/" + std::to_string(request.Parts) +
                  " (" + std::to_string(end.Orbits) + " units of work).";
    }
    std::fprintf(stderr, "%s\n", status.c_str());
    return end.Result == SearchResult::Stopped ? StoppedExitCode() : 0;
}

// Classes alone, from note 0: by Burnside's lemma, the rows each element of the group fixes,
// the identity's being the count of the rows.
int CountClasses(const Request& request) {
    const std::optional<std::string> classes = RunStoppable(request.Progress, [&](CliRun& run) {
        return dodeko::CountClasses(request.Type, request.Row, request.Threads, *request.Filter,
                                    run);
    });
    if (!classes) {
        std::fprintf(stderr, "%s\n", FinalStatusText(SearchResult::Stopped, "0").c_str());
        return StoppedExitCode();
    }
    if (classes->empty()) {  // the group's terms do not add up: a fault, never a count
        std::fprintf(stderr, "dodeko-cli: the classes do not divide evenly\n");
        return kExitFileError;
    }
    std::fprintf(stderr, "%s\n", FinalStatusText(SearchResult::Finished, *classes).c_str());
    return 0;
}

}  // namespace

int Count(const Request& request) {
    // From another first note no row is the least of its class: that count is the walk's 0.
    const bool fromZero =
        request.Row.NoteCount == 0 || (request.Row.NoteCount == 1 && request.Row.Notes[1] == 0);
    if (request.Filter && request.Filter->ClassesOnly() && request.Symmetry && fromZero)
        return CountClasses(request);
    const RowFilter* filter = request.Filter ? &*request.Filter : nullptr;
    if (request.Symmetry && !filter && CountsByJoin(request.Type, request.Row))
        return CountByJoin(request);
    if (request.Type == RowType::All && request.Symmetry && !filter) {
        if (StopRequested()) {  // a stop that came first is honoured, however quick the count
            std::fprintf(stderr, "%s\n", FinalStatusText(SearchResult::Stopped, 0).c_str());
            return StoppedExitCode();
        }
        std::fprintf(stderr, "%s\n",
                     FinalStatusText(SearchResult::Finished, AllRowCount(request.Row)).c_str());
        return 0;
    }
    const SearchOutcome end = RunStoppable(request.Progress, [&](CliRun& run) {
        return CountRows(
            {request.Type, request.Row, request.Threads, request.Symmetry, true, filter}, run);
    });
    std::fprintf(stderr, "%s\n", FinalStatusText(end.Result, end.RowCount).c_str());
    return end.Result == SearchResult::Stopped ? StoppedExitCode() : 0;
}

int ListPrefixes(const Request& request) {
    const OutputSettings& s = request.Output;
    for (const RowState& prefix : SplitPrefixes(request.Row, request.Type, request.Prefixes)) {
        // A list cut short would start a cluster run on part of the work: say so.
        if (StopRequested()) return SayStopped();
        const std::string text =
            FieldText(prefix, FieldKind::Notes, prefix.NoteCount, s.NotesBase, s.ListSeparator);
        std::printf("%s\n", text.c_str());
    }
    return FlushStandardOutput();
}

int ListUnits(const Request& request) {
    std::printf("%zu\n", HalfSetOrbits(request.Row.RowSize, request.Retrograde).size());
    return FlushStandardOutput();
}

}  // namespace dodeko::cli
