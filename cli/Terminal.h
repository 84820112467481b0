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

// Ctrl-C, SIGTERM and SIGHUP stop `run` from here on, as the Stop button does.
void StopOnInterrupt(CliRun& run);
// The signals stop no run any more (the run is about to end).
void ReleaseInterrupt();
// The exit status of a stopped run: 128 + the number of the signal that stopped it.
int StoppedExitCode();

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
