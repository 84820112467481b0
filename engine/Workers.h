#pragma once

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstddef>
#include <functional>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

#include "engine/RunContext.h"

namespace dodeko {

// A worker's view of a run: its own stop flag, set from the run's, and its searches' progress
// added into a total shared by the workers.
class WorkerRun : public RunContext {
public:
    WorkerRun(std::atomic<RowCounter>& total, int index) : total_(total), index_(index) {}
    // 0 for the first worker, 1 for the next...
    int Index() const { return index_; }
    // Before each search: its progress starts again from 0.
    void Begin() { reported_ = 0; }
    void ShowProgress(RowCounter count) override { Add(count); }
    // After each search: the rest of its count.
    void Add(RowCounter count) {
        total_.fetch_add(count - reported_, std::memory_order_relaxed);
        reported_ = count;
    }

private:
    std::atomic<RowCounter>& total_;
    int index_;
    RowCounter reported_ = 0;
};

// Runs items 0..count - 1 on `threads` workers, each taking the next item when it is done with
// one: runOne(item, context) returns whether that item's search was stopped. The calling
// thread passes the run's stop request on to every worker and reports progress() and the share
// of the items finished through the run about a hundred times a second. Returns whether the
// run was stopped.
template <class RunOne, class Progress>
bool RunOnWorkers(std::size_t count, int threads, RunContext& run, std::atomic<RowCounter>& total,
                  RunOne runOne, Progress progress) {
    std::atomic<std::size_t> next{0}, finished{0};
    std::atomic<bool> stopped{false};
    int running = threads;
    std::mutex mutex;
    std::condition_variable done;
    std::vector<std::unique_ptr<WorkerRun>> contexts;
    for (int t = 0; t < threads; ++t) contexts.push_back(std::make_unique<WorkerRun>(total, t));

    auto work = [&](WorkerRun& context) {
        for (std::size_t i; (i = next.fetch_add(1)) < count;) {
            if (runOne(i, context)) {
                stopped = true;
                break;
            }
            finished.fetch_add(1, std::memory_order_relaxed);
        }
        std::lock_guard lock(mutex);
        if (--running == 0) done.notify_all();
    };
    std::vector<std::thread> workers;
    for (int t = 0; t < threads; ++t) workers.emplace_back(work, std::ref(*contexts[t]));
    {
        std::unique_lock lock(mutex);
        while (!done.wait_for(lock, std::chrono::milliseconds(10), [&] { return running == 0; })) {
            if (run.StopRequested())
                for (auto& c : contexts) c->RequestStop();
            // The share done: the items finished, which many small ones make fine enough.
            run.PublishShare(static_cast<double>(finished.load()) / static_cast<double>(count));
            run.ShowProgress(progress());
        }
    }
    for (std::thread& w : workers) w.join();
    return stopped || run.StopRequested();
}

}  // namespace dodeko
