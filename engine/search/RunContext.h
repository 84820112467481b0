// What a search sees of its run: the stop request, the progress and the share done.
#pragma once

#include <atomic>

#include "engine/rows/RowModel.h"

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

    // The share of the search done, 0..1. The front end asks for it from any thread; the
    // search works it out at its next look at the stop request between rows (every few
    // thousand steps back), so a search that finds no row still shows that it moves. It only
    // grows; -1 until first published.
    void AskShare() noexcept { shareWanted_.store(true, std::memory_order_relaxed); }
    bool ShareWanted() const noexcept { return shareWanted_.load(std::memory_order_relaxed); }
    // Called on the search's thread (a cold path); a worker of a run on threads adds it into
    // the run's share.
    virtual void PublishShare(double share) noexcept {
        shareWanted_.store(false, std::memory_order_relaxed);
        if (share > share_.load(std::memory_order_relaxed))
            share_.store(share, std::memory_order_relaxed);
    }
    double Share() const noexcept { return share_.load(std::memory_order_relaxed); }

protected:
    // For a context used by one search after another, on the thread of the searches.
    void ResetShare() noexcept { share_.store(-1.0, std::memory_order_relaxed); }

private:
    std::atomic<bool> stop_{false};
    std::atomic<bool> shareWanted_{false};
    std::atomic<double> share_{-1.0};
    static_assert(std::atomic<bool>::is_always_lock_free);
    static_assert(std::atomic<double>::is_always_lock_free);
};

}  // namespace dodeko
