// A search run on a thread of its own, with its reports to a listener.
#include "engine/request/SearchThread.h"

#include <system_error>

namespace dodeko {

SearchThread::SearchThread(RunRequest request, const SharedOutputSettings& options,
                           RunListener& listener)
    : request_(std::move(request)), options_(options), listener_(listener) {}

SearchThread::~SearchThread() {
    Stop();
    Join();
}

bool SearchThread::Start() {
    if (thread_.joinable()) return false;  // one run per worker
    try {
        thread_ = std::thread(&SearchThread::Execute, this);
    } catch (const std::system_error&) {
        return false;
    }
    return true;
}

void SearchThread::Join() {
    if (thread_.joinable() && thread_.get_id() != std::this_thread::get_id()) thread_.join();
}

void SearchThread::Execute() {
    // 1. The search of the row type, in the run's own row state and result file.
    ResultWriter file(request_.ResultFile);
    const SearchOutcome end = RunRows(request_, file, options_, *this);

    // 2. The outcome is settled before the end is posted, so the front end reads it whole.
    outcome_ = RunOutcome{end.Result, end.RowCount, file.Error()};
    ended_.store(true, std::memory_order_release);
    listener_.PostRunEnded();
}

void SearchThread::ShowProgress(RowCounter count) {
    // The worker never waits for the front end: it publishes the count and posts a report
    // only when none is pending, so a slow front end sees fewer, later counts.
    published_.store(count, std::memory_order_release);
    if (!reportPending_.exchange(true, std::memory_order_acq_rel)) listener_.PostProgress();
}

RowCounter SearchThread::TakeProgress() noexcept {
    reportPending_.store(false, std::memory_order_release);
    return published_.load(std::memory_order_acquire);
}

RunOutcome SearchThread::Outcome() const {
    return ended_.load(std::memory_order_acquire) ? outcome_ : RunOutcome{};
}

}  // namespace dodeko
