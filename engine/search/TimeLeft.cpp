// The time left of a run, smoothed.
#include "engine/search/TimeLeft.h"

#include <algorithm>
#include <cmath>

namespace dodeko {

// Estimates the whole run as elapsed seconds over the share done (30 s at 0.25 gives 120, so 90
// left), and eases later estimates in by the time passed since the last one.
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

}  // namespace dodeko
