// Counting rows on the command line, and listing how a run splits.
#include "cli/Counts.h"

#include <cstdio>
#include <string>

#include "cli/Terminal.h"
#include "engine/count/AllIntJoin.h"
#include "engine/count/ClassCount.h"
#include "engine/count/CountChoice.h"
#include "engine/rows/RowInput.h"
#include "engine/search/RowCount.h"
#include "engine/search/Search.h"
#include "engine/search/StatusText.h"

namespace dodeko::cli {
namespace {

// Sixteen hexadecimal digits: two runs of a part agree on it or they differ.
std::string CheckText(std::uint64_t check) {
    char text[17];
    std::snprintf(text, sizeof text, "%016llx", static_cast<unsigned long long>(check));
    return text;
}

}  // namespace

int Count(const Request& request) {
    const RunRequest& r = request.Run;
    const RowFilter* filter = r.Filter ? &*r.Filter : nullptr;
    const ChosenCount end = RunStoppable(request.Progress, [&](CliRun& run) {
        return CountChosen({{r.Type, r.Row, r.Threads, request.Symmetry, true, filter},
                            request.Part,
                            request.Parts,
                            request.Retrograde,
                            request.Isa},
                           run);
    });
    if (!end.Fault.empty()) {
        std::fprintf(stderr, "dodeko-cli: %s\n", end.Fault.c_str());
        return kExitFileError;
    }
    if (end.Count.empty()) {
        std::fprintf(stderr, "dodeko-cli: the classes do not divide evenly\n");
        return kExitFileError;
    }
    std::string status = FinalStatusText(end.Result, end.Count);
    if (end.ByJoin && request.Parts > 0) {
        status.pop_back();  // the full stop
        status += " in part " + std::to_string(request.Part) + "/" + std::to_string(request.Parts) +
                  " (" + std::to_string(end.Orbits) + " units of work on " +
                  std::string(JoinIsaName(end.Isa)) + ", check " + CheckText(end.Check) + ").";
    }
    std::fprintf(stderr, "%s\n", status.c_str());
    if (end.Result == SearchResult::Stopped) return StoppedExitCode();
    // The count alone on standard output, for a script to take: n=$(dodeko-cli ... --count).
    std::printf("%s\n", end.Count.c_str());
    return FlushStandardOutput();
}

int CountFixed(const Request& request) {
    const RunRequest& r = request.Run;
    ClassTerms terms;
    const SearchResult end = RunStoppable(request.Progress, [&](CliRun& run) {
        terms = CountFixedRows(*r.Filter, r.Type, r.Row.DuplicateInterval, r.Threads, run);
        return run.StopRequested() ? SearchResult::Stopped : SearchResult::Finished;
    });
    if (end == SearchResult::Stopped || StopRequested()) return SayStopped();
    std::printf("%s %lld\n", terms.FixedRows.c_str(), static_cast<long long>(terms.GroupOrder));
    return FlushStandardOutput();
}

int ListPrefixes(const Request& request) {
    const OutputSettings& s = request.Run.Output;
    // Each as the search places it, none kept: a list of millions costs no memory, and a stop
    // (or a reader that leaves) ends it between two lines.
    const SearchResult end = RunStoppable(false, [&](CliRun& run) {
        return VisitPrefixes(
            request.Run.Row, request.Run.Type, request.Prefixes, run, [&](const RowState& prefix) {
                const std::string text = FieldText(prefix, FieldKind::Notes, prefix.NoteCount,
                                                   s.NotesBase, s.ListSeparator);
                if (std::printf("%s\n", text.c_str()) < 0) run.RequestStop();
            });
    });
    // A reader gone is a failed write, as for the rows; a list cut short by a stop would start
    // a cluster run on part of the work: say so.
    if (const int failed = FlushStandardOutput()) return failed;
    if (end == SearchResult::Stopped || StopRequested()) return SayStopped();
    return 0;
}

int ListUnits(const Request& request) {
    std::printf("%zu\n", HalfSetOrbits(request.Run.Row.RowSize, request.Retrograde).size());
    return FlushStandardOutput();
}

}  // namespace dodeko::cli
