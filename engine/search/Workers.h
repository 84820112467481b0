// Items of work shared among worker threads, with their stop flags and progress.
#pragma once

#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstddef>
#include <exception>
#include <functional>
#include <memory>
#include <mutex>
#include <new>
#include <system_error>
#include <thread>
#include <vector>

#include "engine/search/RunContext.h"

namespace dodeko {

// A worker's view of a run: its own stop flag, set from the run's, and its searches' progress
// added into a total shared by the workers. Its share of the run's work done is the weights of
// the items it finished and the part done of the one it runs, kept in one number so that the
// run can add up the workers' shares without catching one between two items.
class WorkerRun : public RunContext {
public:
    WorkerRun(std::atomic<RowCounter>& total, int index) : total_(total), index_(index) {}
    // 0 for the first worker, 1 for the next...
    int Index() const { return index_; }
    // Before each search: its progress starts again from 0.
    void Begin() {
        reported_ = 0;
        ResetShare();
    }
    void ShowProgress(RowCounter count) override { Add(count); }
    // After each search: the rest of its count.
    void Add(RowCounter count) {
        total_.fetch_add(count - reported_, std::memory_order_relaxed);
        reported_ = count;
    }

    // An item of the run and its weight, the share of the run's work it is thought to hold.
    void BeginItem(double weight) {
        weight_ = weight;
        partsDone_ = 0;
        part_ = 1;
    }
    // An item searched in parts: the share of the item that the next searches hold, and its end.
    void BeginPart(double part) { part_ = part; }
    void EndPart() {
        partsDone_ += part_;
        part_ = 0;
        PublishDone();
    }
    void EndItem() {
        finished_ += weight_;
        weight_ = 0;
        done_.store(finished_, std::memory_order_relaxed);
    }
    void PublishShare(double share) noexcept override {
        RunContext::PublishShare(share);
        PublishDone();
    }
    // Any thread: the share of the run's work this worker has done.
    double Done() const { return done_.load(std::memory_order_relaxed); }

private:
    void PublishDone() {
        const double inPart = std::clamp(Share(), 0.0, 1.0);
        done_.store(finished_ + weight_ * std::min(1.0, partsDone_ + part_ * inPart),
                    std::memory_order_relaxed);
    }

    std::atomic<RowCounter>& total_;
    int index_;
    RowCounter reported_ = 0;
    double weight_ = 0, partsDone_ = 0, part_ = 1, finished_ = 0;
    std::atomic<double> done_{0};
};

// How the share of a run on workers is known: exactly from the rows so far (for "All", whose
// rows are (free notes)!), or from the items' weights and the share done inside the items
// being run, as a single search works it out. Weights add up to 1; none: all the same.
struct ShareModel {
    std::vector<double> Weights;
    double ExactRows = 0;  // > 0: the share is the rows so far over this (AllRowCount)
};

// Runs items 0..count - 1 on `threads` workers, each taking the next item when it is done with
// one: runOne(item, context) returns whether that item's search was stopped. The calling
// thread passes the run's stop request on to every worker and reports progress() and the share
// done through the run about a hundred times a second, and once more at the end. Returns whether
// the run was stopped.
//
// A process under a memory limit (as batch systems set) may not have room for every thread
// asked for, nor for the tables each needs: the run goes on with the workers that started and
// whose prepare(context) (each worker's own tables, before it takes an item) succeeded. Only
// when none could take any item does it fail, with std::bad_alloc.
struct NoPreparation {
    bool operator()(WorkerRun&) const { return true; }
};
template <class RunOne, class Progress, class Prepare = NoPreparation>
bool RunOnWorkers(std::size_t count, int threads, RunContext& run, std::atomic<RowCounter>& total,
                  RunOne runOne, Progress progress, const ShareModel& model = {},
                  Prepare prepare = {}) {
    std::atomic<std::size_t> next{0};
    std::atomic<bool> stopped{false};
    std::exception_ptr failure;
    int running = threads;
    std::mutex mutex;
    std::condition_variable done;
    std::vector<std::unique_ptr<WorkerRun>> contexts;
    for (int t = 0; t < threads; ++t) contexts.push_back(std::make_unique<WorkerRun>(total, t));

    auto work = [&](WorkerRun& context) {
        bool ready = false;
        try {
            ready = prepare(context);
        } catch (const std::bad_alloc&) {
        }
        try {
            for (std::size_t i; ready && (i = next.fetch_add(1)) < count;) {
                context.BeginItem(model.Weights.empty() ? 1.0 / static_cast<double>(count)
                                                        : model.Weights[i]);
                if (runOne(i, context)) {
                    stopped = true;
                    break;
                }
                context.EndItem();
            }
        } catch (...) {
            // Thrown on to the calling thread, once every worker has ended.
            const std::lock_guard lock(mutex);
            if (!failure) failure = std::current_exception();
            for (auto& c : contexts) c->RequestStop();
        }
        std::lock_guard lock(mutex);
        if (--running == 0) done.notify_all();
    };
    // The rows so far and the share done, through the run.
    auto report = [&] {
        const RowCounter rows = progress();
        double share = 0;
        if (model.ExactRows > 0) {
            share = static_cast<double>(rows) / model.ExactRows;
        } else {
            for (auto& c : contexts) share += c->Done();
        }
        run.PublishShare(std::min(share, 1.0));
        run.ShowProgress(rows);
    };
    std::vector<std::thread> workers;
    for (int t = 0; t < threads; ++t) {
        try {
            workers.emplace_back(work, std::ref(*contexts[static_cast<std::size_t>(t)]));
        } catch (const std::system_error&) {
            break;  // no room for more: the others share the items
        }
    }
    {
        std::unique_lock lock(mutex);
        running -= threads - static_cast<int>(workers.size());
        while (running > 0 &&
               !done.wait_for(lock, std::chrono::milliseconds(10), [&] { return running == 0; })) {
            if (run.StopRequested())
                for (auto& c : contexts) c->RequestStop();
            report();
            // The searches are asked for their shares at their next look.
            for (auto& c : contexts) c->AskShare();
        }
    }
    for (std::thread& w : workers) w.join();
    if (failure) std::rethrow_exception(failure);
    // Items no worker could take: no count may leave them out.
    if (!stopped && !run.StopRequested() && next.load() < count) throw std::bad_alloc();
    // Once more when every worker has ended, so that the last report holds every row, however
    // short the run was.
    report();
    return stopped || run.StopRequested();
}

}  // namespace dodeko
