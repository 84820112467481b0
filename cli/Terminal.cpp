// The stop signals and the progress line of the command line.
#include "cli/Terminal.h"

#include <signal.h>

#include <cstdio>

namespace dodeko::cli {
namespace {

// Ctrl-C is the Stop button, and so are SIGTERM (timeout, systemd, a batch system's time limit)
// and SIGHUP (the terminal gone): the handler only raises the run's stop flag and notes the
// signal, so that the exit status says which one by the shell's convention, 128 + its number.
std::atomic<RunContext*> g_activeRun{nullptr};
std::atomic<int> g_stopSignal{SIGINT};

extern "C" void OnStopSignal(int signal) {
    g_stopSignal.store(signal);
    if (RunContext* run = g_activeRun.load()) run->RequestStop();
}

}  // namespace

int StoppedExitCode() {
    return 128 + g_stopSignal.load();
}

void StopOnInterrupt(CliRun& run) {
    g_activeRun.store(&run);
    struct sigaction action {};
    action.sa_handler = OnStopSignal;
    action.sa_flags = SA_RESTART | SA_RESETHAND;  // a second one ends the program at once
    sigemptyset(&action.sa_mask);
    for (const int signal : {SIGINT, SIGTERM, SIGHUP}) sigaddset(&action.sa_mask, signal);
    for (const int signal : {SIGINT, SIGTERM, SIGHUP}) sigaction(signal, &action, nullptr);
}

void ReleaseInterrupt() {
    g_activeRun.store(nullptr);
}

ProgressLine::ProgressLine(CliRun& run) : run_(run), thread_([this] { Loop(); }) {}

ProgressLine::~ProgressLine() {
    {
        std::lock_guard lock(mutex_);
        done_ = true;
    }
    wake_.notify_one();
    thread_.join();
    std::fputs("\n", stderr);
}

void ProgressLine::Loop() {
    const auto start = std::chrono::steady_clock::now();
    std::unique_lock lock(mutex_);
    while (!wake_.wait_for(lock, std::chrono::milliseconds(100), [this] { return done_; })) {
        const double s =
            std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        const auto rows = run_.shown.load(std::memory_order_relaxed);
        std::fprintf(stderr, "\r%lld rows, %.0f rows/s", static_cast<long long>(rows),
                     s > 0 ? static_cast<double>(rows) / s : 0.0);
        const double share = run_.Share();
        const double left = timeLeft_.Update(s, share);
        if (share > 0) std::fprintf(stderr, ", %.1f%% done", 100 * share);
        if (left >= 0) std::fprintf(stderr, ", %s left", TimeText(left).c_str());
        std::fputs("   ", stderr);
        std::fflush(stderr);
        run_.AskShare();
    }
}

}  // namespace dodeko::cli
