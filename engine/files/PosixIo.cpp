// The POSIX calls of the file writers and readers, wrapped once.
#include "engine/files/PosixIo.h"

#include <fcntl.h>
#include <poll.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <optional>
#include <string>

namespace dodeko {
namespace {

using Clock = std::chrono::steady_clock;

bool Readable(int fd) {
    if (fd < 0) return false;
    pollfd p{fd, POLLIN, 0};
    return ::poll(&p, 1, 0) > 0;
}

// Waits for room on fd, or for the stop: false once the grace after the stop has run out.
bool WaitForRoom(int fd, int stopFd, std::optional<Clock::time_point>& giveUpAt) {
    if (!giveUpAt && Readable(stopFd))
        giveUpAt = Clock::now() + std::chrono::milliseconds(kStopGraceMilliseconds);
    pollfd fds[2] = {{fd, POLLOUT, 0}, {stopFd, POLLIN, 0}};
    int timeout = -1;
    if (giveUpAt) {
        const auto left = std::chrono::ceil<std::chrono::milliseconds>(*giveUpAt - Clock::now());
        if (left.count() <= 0) return false;
        timeout = static_cast<int>(left.count());
    }
    // Once the stop is seen, only the room is waited for: the stop pipe stays readable.
    const nfds_t count = giveUpAt || stopFd < 0 ? 1 : 2;
    ::poll(fds, count, timeout);
    return true;
}

}  // namespace

int WriteAll(int fd, const char* data, std::size_t size, std::size_t* done, int stopFd) {
    std::size_t written = 0;
    int failure = 0;
    std::optional<Clock::time_point> giveUpAt;
    while (written < size) {
        const ssize_t n = ::write(fd, data + written, size - written);
        if (n < 0 && errno == EINTR) continue;
        if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) {
            if (WaitForRoom(fd, stopFd, giveUpAt)) continue;
            failure = ECANCELED;
            break;
        }
        if (n <= 0) {
            failure = n < 0 ? errno : EIO;  // a write that takes nothing would never end
            break;
        }
        written += static_cast<std::size_t>(n);
    }
    if (done) *done = written;
    return failure;
}

int OpenForWriting(const char* path, int stopFd, int* fd) {
    struct stat st {};
    if (::stat(path, &st) != 0 || !S_ISFIFO(st.st_mode)) {
        *fd = ::open(path, O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666);
        return *fd < 0 ? errno : 0;
    }
    // A FIFO opened without blocking fails with ENXIO until a reader has it open; the wait
    // for one looks at the stop every tenth of a second.
    for (;;) {
        *fd = ::open(path, O_WRONLY | O_NONBLOCK | O_CLOEXEC);
        if (*fd >= 0) return 0;
        if (errno != ENXIO && errno != EINTR) return errno;
        pollfd stop{stopFd, POLLIN, 0};
        if (::poll(&stop, stopFd < 0 ? 0 : 1, 100) > 0) return ECANCELED;
    }
}

int OwnPipeDescription(int fd) {
    struct stat st {};
    if (::fstat(fd, &st) != 0 || !S_ISFIFO(st.st_mode)) return -1;
    // Opening the descriptor's /proc entry gives a new description of the same pipe.
    const std::string path = "/proc/self/fd/" + std::to_string(fd);
    return ::open(path.c_str(), O_WRONLY | O_NONBLOCK | O_CLOEXEC);
}

}  // namespace dodeko
