// The time left of a run, from the share of it done.
#pragma once

namespace dodeko {

// The time left of a run, from its share done at each refresh. The share is an estimate that
// moves unevenly, so the whole run's time is smoothed over a few seconds: the time left
// settles early and does not swing from one refresh to the next.
class TimeLeft {
public:
    // Seconds since the start and the share done (0..1); the seconds left, or a negative
    // value while nothing can be said yet.
    double Update(double seconds, double share);

private:
    double total_ = -1;  // the whole run's seconds, smoothed
    double seen_ = 0;    // seconds at the last update
};

}  // namespace dodeko
