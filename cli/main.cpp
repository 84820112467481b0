// dodeko-cli: the row search from a terminal or a script.
#include <unistd.h>

#include <cstdio>
#include <new>
#include <optional>
#include <string>
#include <system_error>

#include "cli/Analysis.h"
#include "cli/Arguments.h"
#include "cli/Counts.h"
#include "cli/Terminal.h"
#include "engine/files/OutputSettings.h"
#include "engine/files/ResultWriter.h"
#include "engine/request/RunRequest.h"
#include "engine/search/StatusText.h"

namespace {

using namespace dodeko;
using namespace dodeko::cli;

// The rows into the result file (or counted one by one), stoppable after any complete row.
int WriteRows(const Request& request) {
    SharedOutputSettings options(request.Run.Output);
    ResultWriter file = request.CountOnly ? ResultWriter()
                        : request.Run.ResultFile == "-"
                            ? ResultWriter::ToDescriptor(STDOUT_FILENO, "standard output")
                            : ResultWriter(request.Run.ResultFile);
    file.GiveUpOnStop(StopDescriptor());
    const SearchOutcome end = RunStoppable(
        request.Progress, [&](CliRun& run) { return RunRows(request.Run, file, options, run); });

    // The file's failure, then the final status as the last line. A reader given up at the
    // stop is part of the stop, not a failure of the file.
    const std::optional<FileError>& error = file.Error();
    const bool stopped = end.Result == SearchResult::Stopped || (error && error->ByStop);
    int code = stopped ? StoppedExitCode() : 0;
    if (error) {
        std::fprintf(stderr, "dodeko-cli: cannot write %s: %s\n", error->Path.c_str(),
                     error->Reason.c_str());
        if (!error->ByStop) code = kExitFileError;
    }
    std::fprintf(
        stderr, "%s\n",
        FinalStatusText(stopped ? SearchResult::Stopped : end.Result, end.RowCount).c_str());
    // A count alone on standard output, for a script to take, once it is whole.
    if (request.CountOnly && !stopped) {
        std::printf("%lld\n", static_cast<long long>(end.RowCount));
        if (const int failed = FlushStandardOutput()) return failed;
    }
    return code;
}

// What the request asks for; the exit code.
int Execute(const Request& request) {
    if (request.Analyze) return Analyze(request);
    if (request.Prefixes > 0) return ListPrefixes(request);
    if (request.Units) return ListUnits(request);
    if (request.FixedRows) return CountFixed(request);
    if (request.CountOnly && (request.Run.Threads > 1 || request.Symmetry)) return Count(request);
    return WriteRows(request);
}

}  // namespace

int main(int argc, char** argv) {
    // 0. A stop asked for while the arguments are read stops the run at its start.
    CatchStopSignals();

    // 1. The command line.
    Arguments arguments;
    if (const std::optional<int> exitCode = ParseArguments(argc, argv, arguments)) return *exitCode;

    // 2. Everything is checked before any file is touched.
    std::string refusal;
    const std::optional<Request> request = CheckArguments(arguments, refusal);
    if (!request) {
        std::fprintf(stderr, "dodeko-cli: %s\n", OneLine(refusal).c_str());
        return kExitRefused;
    }

    // 3. The run. A process under a memory limit (a batch system's) may find no room for what
    //    it was asked: said, never a crash.
    try {
        return Execute(*request);
    } catch (const std::bad_alloc&) {
        std::fprintf(stderr, "dodeko-cli: not enough memory for this run (--threads %d)\n",
                     request->Run.Threads);
    } catch (const std::system_error& e) {
        std::fprintf(stderr, "dodeko-cli: %s\n", e.what());
    }
    return kExitFileError;
}
