#include "engine/DodekoThread.h"

#include <algorithm>
#include <cmath>
#include <system_error>

#include "engine/Search.h"

namespace dodeko {

std::string FinalStatusText(SearchResult result, const std::string& rowCount) {
    return (result == SearchResult::Stopped ? "Terminated. " : "") + rowCount + " rows generated.";
}

std::string TimeText(double seconds) {
    const long long s = static_cast<long long>(seconds + 0.5);
    if (s < 60) return std::to_string(s) + " s";
    if (s < 3600) return std::to_string(s / 60) + " min";
    return std::to_string(s / 3600) + " h " + std::to_string(s / 60 % 60) + " min";
}

double TimeLeft::Update(double seconds, double share) {
    constexpr double kSmoothing = 3.0;  // seconds
    if (share <= 0 || seconds < 1) return -1;
    const double estimate = seconds / std::min(share, 1.0);
    if (total_ < 0)
        total_ = estimate;
    else
        total_ += (estimate - total_) * (1 - std::exp(-(seconds - seen_) / kSmoothing));
    seen_ = seconds;
    return std::max(0.0, total_ - seconds);
}

std::string FinalStatusText(SearchResult result, RowCounter rowCount) {
    return FinalStatusText(result, std::to_string(rowCount));
}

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
    const SearchOutcome end = Generate({*this, request_.Row, file, options_}, request_.Type);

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
