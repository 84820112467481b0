// The stop signals and the progress line of the command line.
#include "cli/Terminal.h"

#include <fcntl.h>
#include <signal.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>

namespace dodeko::cli {
namespace {

// Ctrl-C is the Stop button, and so are SIGTERM (timeout, systemd, a batch system's time limit),
// SIGHUP (the terminal gone) and SIGPIPE (the reader of standard output gone). The handler stays
// in place, so that `timeout` signalling the program and then its group, or a user pressing
// Ctrl-C twice, still gets one orderly stop. It only notes the first signal, for the exit status
// (128 + its number, the shell's convention), raises the run's stop flag and wakes a blocked
// write through the stop pipe: all safe in a handler.
std::atomic<RunContext*> g_activeRun{nullptr};
std::atomic<int> g_stopSignal{0};
int g_stopPipe[2] = {-1, -1};

extern "C" void OnStopSignal(int signal) {
    const int savedErrno = errno;
    int none = 0;
    g_stopSignal.compare_exchange_strong(none, signal);
    if (RunContext* run = g_activeRun.load()) run->RequestStop();
    const char byte = 1;
    [[maybe_unused]] const ssize_t n = ::write(g_stopPipe[1], &byte, 1);  // full: still readable
    errno = savedErrno;
}

constexpr int kStopSignals[] = {SIGINT, SIGTERM, SIGHUP, SIGPIPE};

}  // namespace

void CatchStopSignals() {
    if (::pipe2(g_stopPipe, O_CLOEXEC | O_NONBLOCK) != 0) g_stopPipe[0] = g_stopPipe[1] = -1;
    struct sigaction action {};
    action.sa_handler = OnStopSignal;
    action.sa_flags = SA_RESTART;
    sigemptyset(&action.sa_mask);
    for (const int signal : kStopSignals) sigaddset(&action.sa_mask, signal);
    for (const int signal : kStopSignals) {
        struct sigaction before {};
        sigaction(signal, nullptr, &before);
        // nohup's choice holds: the run outlives the terminal.
        if (signal == SIGHUP && before.sa_handler == SIG_IGN) continue;
        sigaction(signal, &action, nullptr);
    }
    // A mask inherited from the parent (a supervisor, a thread of a script) would hold them back
    // until the run had ended; one already pending arrives here, before any work.
    sigset_t stops;
    sigemptyset(&stops);
    for (const int signal : kStopSignals) sigaddset(&stops, signal);
    sigprocmask(SIG_UNBLOCK, &stops, nullptr);
}

bool StopRequested() {
    return g_stopSignal.load() != 0;
}

int StopDescriptor() {
    return g_stopPipe[0];
}

int StoppedExitCode() {
    const int signal = g_stopSignal.load();
    return 128 + (signal != 0 ? signal : SIGINT);
}

int SayStopped() {
    std::fputs("Terminated.\n", stderr);
    return StoppedExitCode();
}

int FlushStandardOutput() {
    const int before = errno;
    if (std::fflush(stdout) == 0 && !std::ferror(stdout)) return 0;
    // The write that failed may have been an earlier one, which left its errno.
    const int reason = errno != 0 ? errno : before;
    std::fprintf(stderr, "dodeko-cli: cannot write standard output: %s\n", std::strerror(reason));
    return kExitFileError;
}

void StopOnInterrupt(CliRun& run) {
    // Published before the flag is read: a signal in between finds the run, or the run finds
    // the signal's flag.
    g_activeRun.store(&run);
    if (StopRequested()) run.RequestStop();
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
