// Python's side of a wait on the engine: Ctrl-C and the progress callback are looked at while
// the work runs on a thread of its own, without the interpreter's lock.
#pragma once

#include <pybind11/pybind11.h>

#include <chrono>
#include <condition_variable>
#include <exception>
#include <mutex>
#include <thread>

#include "engine/search/RunContext.h"

namespace dodeko::python {

// How often a wait looks at Ctrl-C and reports the share done.
inline constexpr auto kLook = std::chrono::milliseconds(50);

// Ctrl-C raises KeyboardInterrupt here, and so does anything the progress callback raises (it
// gets the share done every tenth of a second), each after `stop` has ended the work.
// progress=True shows a tqdm bar; None or False none.
class Watch {
public:
    Watch(RunContext& run, pybind11::object progress);

    // With the interpreter's lock held.
    template <typename Stop>
    void Look(Stop&& stop) {
        try {
            LookNow();
        } catch (...) {
            stop();
            throw;
        }
    }
    void Done();

private:
    void LookNow();

    RunContext& run_;
    pybind11::object progress_;
    std::chrono::steady_clock::time_point last_{};
};

// Runs `work()` on a thread of its own and waits for it without the interpreter's lock,
// looking at the watch between waits; on an exception there the run is stopped, the thread
// joined and the exception goes on. The work's own exception is raised in Python's thread.
template <typename Work>
void RunWatched(RunContext& run, Watch& watch, Work&& work) {
    std::exception_ptr failure;
    std::mutex mutex;
    std::condition_variable finished;
    bool done = false;
    std::thread worker([&] {
        try {
            work();
        } catch (...) {
            failure = std::current_exception();
        }
        const std::lock_guard lock(mutex);
        done = true;
        finished.notify_all();
    });
    const auto join = [&] {
        const pybind11::gil_scoped_release release;
        worker.join();
    };
    for (;;) {
        bool over = false;
        {
            const pybind11::gil_scoped_release release;
            std::unique_lock lock(mutex);
            over = finished.wait_for(lock, kLook, [&] { return done; });
        }
        if (over) break;
        try {
            watch.Look([&] { run.RequestStop(); });
        } catch (...) {
            join();
            throw;
        }
    }
    join();
    if (failure) std::rethrow_exception(failure);
    watch.Done();
}

}  // namespace dodeko::python
