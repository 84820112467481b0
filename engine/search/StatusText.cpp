// The status texts of a run.
#include "engine/search/StatusText.h"

namespace dodeko {

// Words the end of a run and a span of time; the numeric overload only turns its count into digits
// and calls the string one, so both read alike.
std::string FinalStatusText(SearchResult result, const std::string& rowCount) {
    return (result == SearchResult::Stopped ? "Terminated. " : "") + rowCount + " rows generated.";
}

std::string FinalStatusText(SearchResult result, RowCounter rowCount) {
    return FinalStatusText(result, std::to_string(rowCount));
}

std::string TimeText(double seconds) {
    // Seconds round to the nearest, larger units are cut: 59.5 gives "1 min", 7199 gives "1 h 59
    // min".
    const long long s = static_cast<long long>(seconds + 0.5);
    if (s < 60) return std::to_string(s) + " s";
    if (s < 3600) return std::to_string(s / 60) + " min";
    return std::to_string(s / 3600) + " h " + std::to_string(s / 60 % 60) + " min";
}

}  // namespace dodeko
