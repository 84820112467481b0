// The words a run ends and goes on with, shared by the window and the command line.
#pragma once

#include <string>

#include "engine/rows/RowModel.h"

namespace dodeko {

// "N rows generated.", or "Terminated. N rows generated." for a stopped run.
std::string FinalStatusText(SearchResult result, RowCounter rowCount);
// The same for a count given in full, beyond 64 bits.
std::string FinalStatusText(SearchResult result, const std::string& rowCount);

// A span of time as a person reads it: "12 s", "3 min", "2 h 5 min".
std::string TimeText(double seconds);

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
