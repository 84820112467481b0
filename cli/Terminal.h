// The command line's terminal: exit codes, the stop signals, the progress line, and running a
// search under them.
#pragma once

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <optional>
#include <thread>

#include "engine/search/RunContext.h"
#include "engine/search/StatusText.h"
#include "engine/search/TimeLeft.h"

namespace dodeko::cli {

constexpr int kExitFileError = 1;
constexpr int kExitRefused = 2;

// Publishes the count at every 100th row; the progress line shows it about ten times a second.
class CliRun : public RunContext {
public:
    std::atomic<RowCounter> shown{0};
    void ShowProgress(RowCounter count) override { shown.store(count, std::memory_order_relaxed); }
};

// The count, the speed, the share done and the time left on standard error, redrawn on a
// thread of its own until it is destroyed.
class ProgressLine {
public:
    explicit ProgressLine(CliRun& run);
    ~ProgressLine();

private:
    void Loop();

    CliRun& run_;
    TimeLeft timeLeft_;
    std::mutex mutex_;
    std::condition_variable wake_;
    bool done_ = false;
    std::thread thread_;
};

// First thing in main: from here on Ctrl-C, SIGTERM, SIGHUP (unless ignored, as nohup leaves
// it) and SIGPIPE ask for a stop, however many come. One that comes before a run starts stops
// that run at its start.
void CatchStopSignals();
// Whether a stop signal has come.
bool StopRequested();
// A descriptor that becomes readable when a stop signal comes, so that a write blocked on a
// reader that takes nothing can give up; -1 before CatchStopSignals.
int StopDescriptor();
// `run` is stopped by the signals from here on (at once, when one came before).
void StopOnInterrupt(CliRun& run);
// The signals stop no run any more (the run is about to end).
void ReleaseInterrupt();
// The exit status of a stopped run: 128 + the number of the signal that stopped it.
int StoppedExitCode();
// Work without rows stopped by a signal: "Terminated." on standard error; the exit status.
int SayStopped();
// Standard output written out: 0, or kExitFileError with the reason said.
int FlushStandardOutput();

// Runs `work(run)` stoppable by the signals, with the progress line when asked; its result.
template <class Work>
auto RunStoppable(bool progress, Work&& work) {
    CliRun run;
    StopOnInterrupt(run);
    struct Release {
        ~Release() { ReleaseInterrupt(); }
    } release;
    std::optional<ProgressLine> line;
    if (progress) line.emplace(run);
    return work(run);
}

}  // namespace dodeko::cli
