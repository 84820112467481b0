#include "engine/search/DodekoThread.h"

#include <system_error>

#include "engine/search/Search.h"

namespace dodeko {

TDodekoThread::TDodekoThread(RunRequest request, const OutputOptions& options,
                             RunListener& listener)
    : request_(std::move(request)), options_(options), listener_(listener) {}

TDodekoThread::~TDodekoThread() {
    Stop();
    Join();
}

bool TDodekoThread::Start() {
    if (thread_.joinable()) return false;  // one run per worker
    try {
        thread_ = std::thread(&TDodekoThread::Execute, this);
    } catch (const std::system_error&) {
        return false;
    }
    return true;
}

void TDodekoThread::Join() {
    if (thread_.joinable() && thread_.get_id() != std::this_thread::get_id()) thread_.join();
}

void TDodekoThread::Execute() {
    // 1. The search of the row type, in the run's own row state and result file.
    ResultWriter file(request_.ResultFileName);
    const SearchOutcome end = Generate(
        {*this, request_.Row, file, options_, request_.Filter ? &*request_.Filter : nullptr},
        request_.Type);

    // 2. The outcome is settled before the end is posted, so the front end reads it whole.
    outcome_ = RunOutcome{end.Result, end.RowCount, file.Error()};
    ended_.store(true, std::memory_order_release);
    listener_.PostRunEnded();
}

void TDodekoThread::ShowProgress(RowCounter count) {
    // The worker never waits for the front end: it publishes the count and posts a report
    // only when none is pending, so a slow front end sees fewer, later counts.
    published_.store(count, std::memory_order_release);
    if (!reportPending_.exchange(true, std::memory_order_acq_rel)) listener_.PostProgress();
}

RowCounter TDodekoThread::TakeProgress() noexcept {
    reportPending_.store(false, std::memory_order_release);
    return published_.load(std::memory_order_acquire);
}

RunOutcome TDodekoThread::Outcome() const {
    return ended_.load(std::memory_order_acquire) ? outcome_ : RunOutcome{};
}

}  // namespace dodeko
