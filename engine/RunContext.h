#pragma once

#include <atomic>

#include "engine/RowModel.h"

namespace dodeko {

// What a search sees of the run that called it: a stop request, looked at after every complete
// row and every few thousand search steps between rows, and a progress report at every 100th
// row, once that row has been written.
class RunContext {
public:
    virtual ~RunContext() = default;

    // Safe to call from any thread, and from a signal handler.
    void RequestStop() noexcept { stop_.store(true, std::memory_order_relaxed); }
    bool StopRequested() const noexcept { return stop_.load(std::memory_order_relaxed); }

    // Called on the search's thread with the number of rows found so far.
    virtual void ShowProgress(RowCounter /*rowCount*/) {}

private:
    std::atomic<bool> stop_{false};
    static_assert(std::atomic<bool>::is_always_lock_free);
};

}  // namespace dodeko
