// The status texts of a run and the estimate of the time left.
#include "engine/search/StatusText.h"

#include <algorithm>
#include <cmath>

namespace dodeko {

// The count arrives as text, so one longer than 64 bits prints in full; the overload below only
// turns its number into digits.
std::string FinalStatusText(SearchResult result, const std::string& rowCount) {
    return (result == SearchResult::Stopped ? "Terminated. " : "") + rowCount + " rows generated.";
}

std::string FinalStatusText(SearchResult result, RowCounter rowCount) {
    return FinalStatusText(result, std::to_string(rowCount));
}

// Rounds to whole seconds before choosing the unit, so 59.6 reads "1 min", not "60 s"; larger
// units are cut down.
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
    // The first estimate is taken whole; later ones count by the time since the last, about 28%
    // after one second.
    if (total_ < 0)
        total_ = estimate;
    else
        total_ += (estimate - total_) * (1 - std::exp(-(seconds - seen_) / kSmoothing));
    seen_ = seconds;
    return std::max(0.0, total_ - seconds);
}

}  // namespace dodeko
