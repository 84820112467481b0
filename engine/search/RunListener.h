// The front end's side of a run of the desktop program's worker.
#pragma once

namespace dodeko {

// Both calls come on the worker thread and must only post work to the front end's own thread,
// in the order they are made: the worker never waits.
class RunListener {
public:
    virtual ~RunListener() = default;
    // A progress report is due; at most one is pending at a time (see TakeProgress).
    virtual void PostProgress() = 0;
    // The run is over; posted after any pending progress report.
    virtual void PostRunEnded() = 0;
};

}  // namespace dodeko
