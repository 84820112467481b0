// The POSIX calls written once: a write of every byte that goes on after a signal, and the
// opening of files and pipes that a stop can end.
#pragma once

#include <cstddef>

namespace dodeko {

// After a stop, the time a reader that takes nothing more gets before a write gives up: enough
// for one that is merely slow to take the last lines.
constexpr int kStopGraceMilliseconds = 1000;

// Writes every byte to fd, going on after an interrupting signal. Returns 0, or the errno of
// the failure; `done` gets the bytes written, also when the write fails part-way. On a
// descriptor that does not block, it waits for room; once `stopFd` (>= 0) is readable, it waits
// kStopGraceMilliseconds more at most and then fails with ECANCELED.
int WriteAll(int fd, const char* data, std::size_t size, std::size_t* done = nullptr,
             int stopFd = -1);

// Opens `path` for writing, created or emptied. A FIFO is opened without blocking, waiting for
// its reader until `stopFd` becomes readable (ECANCELED then), so that WriteAll can give up on
// it. Returns 0 with *fd set, or the errno of the failure.
int OpenForWriting(const char* path, int stopFd, int* fd);

// A file description of its own, not blocking, of the pipe or FIFO open on fd, so that a write
// can give up without changing the description that others share; -1 when fd is no pipe.
int OwnPipeDescription(int fd);

}  // namespace dodeko
