// The POSIX calls of the file writers and readers, wrapped once.
#include "engine/files/PosixIo.h"

#include <unistd.h>

#include <cerrno>

namespace dodeko {

int WriteAll(int fd, const char* data, std::size_t size, std::size_t* done) {
    std::size_t written = 0;
    int failure = 0;
    while (written < size) {
        const ssize_t n = ::write(fd, data + written, size - written);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) {
            failure = n < 0 ? errno : EIO;  // a write that takes nothing would never end
            break;
        }
        written += static_cast<std::size_t>(n);
    }
    if (done) *done = written;
    return failure;
}

}  // namespace dodeko
