// A run on a thread of its own, reporting to the window through a listener.
#pragma once

#include <atomic>
#include <memory>
#include <optional>
#include <string>
#include <thread>

#include "engine/files/OutputSettings.h"
#include "engine/files/ResultWriter.h"
#include "engine/request/RunRequest.h"
#include "engine/search/RunContext.h"
#include "engine/search/RunListener.h"

namespace dodeko {

// How a run ended.
struct RunOutcome {
    SearchResult Result = SearchResult::Finished;
    RowCounter RowCount = 0;
    std::optional<FileError> Error;
};

// The worker of one run: a thread that runs the request and reports through its listener. The
// request is the run's own copy: edits made in the window during the run never reach it; the
// options are shared, read as the lines are written. The owner joins it after the end has been
// handled (or on shutdown).
class SearchThread : private RunContext {
public:
    SearchThread(RunRequest request, const SharedOutputSettings& options, RunListener& listener);
    ~SearchThread();  // stops the run if needed and waits for it
    SearchThread(const SearchThread&) = delete;
    SearchThread& operator=(const SearchThread&) = delete;

    // Starts the thread; false when the system cannot create one.
    bool Start();
    // Asks the search to stop at its next complete row, or within a few thousand search steps
    // when no row comes; returns at once.
    void Stop() noexcept { RequestStop(); }
    // The share of the search done, asked for from the front end's thread (see RunContext).
    using RunContext::AskShare;
    using RunContext::Share;

    // On the front end's thread, when it handles a posted report: the latest count published
    // (a multiple of 100, never ahead of the rows written). Allows the next report to be posted.
    RowCounter TakeProgress() noexcept;
    // After PostRunEnded: how the run ended.
    RunOutcome Outcome() const;
    void Join();

private:
    void Execute();
    void ShowProgress(RowCounter count) override;

    RunRequest request_;
    const SharedOutputSettings& options_;
    RunListener& listener_;
    std::thread thread_;
    std::atomic<RowCounter> published_{0};
    std::atomic<bool> reportPending_{false};
    std::atomic<bool> ended_{false};
    RunOutcome outcome_;
};

}  // namespace dodeko
