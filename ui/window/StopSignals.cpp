// SIGTERM and SIGHUP written into a pipe that the event loop watches.
#include "ui/window/StopSignals.h"

#include <fcntl.h>
#include <signal.h>
#include <unistd.h>

#include <QSocketNotifier>
#include <atomic>
#include <cerrno>

namespace dodeko {
namespace {

constexpr int kSignals[] = {SIGTERM, SIGHUP};
std::atomic<int> g_writeEnd{-1};

// The interrupted code may be about to look at errno, so the handler puts back the value it found.
// With no pipe published (-1) the signal is dropped.
extern "C" void OnStopSignal(int signal) {
    const int saved = errno;
    const unsigned char byte = static_cast<unsigned char>(signal);
    if (const int fd = g_writeEnd.load(); fd >= 0) (void)!::write(fd, &byte, 1);
    errno = saved;
}

}  // namespace

StopSignals::StopSignals(QObject* parent) : QObject(parent) {
    // Neither end may block: Read() drains the pipe until a read finds it empty, and a full pipe
    // makes the handler's write fail instead of hanging. When no pipe can be had, the signals keep
    // the actions they had.
    if (::pipe2(pipe_, O_CLOEXEC | O_NONBLOCK) != 0) return;
    g_writeEnd.store(pipe_[1]);
    notifier_ = new QSocketNotifier(pipe_[0], QSocketNotifier::Read, this);
    connect(notifier_, &QSocketNotifier::activated, this, &StopSignals::Read);
    struct sigaction action {};
    action.sa_handler = OnStopSignal;
    action.sa_flags = SA_RESTART;
    sigemptyset(&action.sa_mask);
    for (const int signal : kSignals) sigaction(signal, &action, nullptr);
}

StopSignals::~StopSignals() {
    // Handlers go first, then the descriptor is withdrawn, then the pipe is closed, so a handler
    // entered after the store finds -1.
    for (const int signal : kSignals) ::signal(signal, SIG_DFL);
    g_writeEnd.store(-1);
    for (const int fd : pipe_)
        if (fd >= 0) ::close(fd);
}

void StopSignals::Read() {
    unsigned char byte = 0;
    while (::read(pipe_[0], &byte, 1) == 1) emit Received(byte);
}

}  // namespace dodeko
