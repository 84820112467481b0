// The POSIX calls written once: a write of every byte that goes on after a signal.
#pragma once

#include <cstddef>

namespace dodeko {

// Writes every byte to fd, going on after an interrupting signal. Returns 0, or the errno of
// the failure; `done` gets the bytes written, also when the write fails part-way.
int WriteAll(int fd, const char* data, std::size_t size, std::size_t* done = nullptr);

}  // namespace dodeko
