// The interval rules of the row types.
#include "engine/rows/IntervalCheck.h"

namespace dodeko {

std::int32_t FindDuplicateInterval(const std::int32_t* intervals, std::int32_t count,
                                   std::int32_t& duplicated) {
    const std::int32_t chosen = duplicated;  // -1, 0 or v
    std::int32_t found = 0;
    // Repeats are taken by their earlier position first, then by the nearest later one.
    for (std::int32_t i = 1; i < count; ++i) {
        const std::int32_t r = intervals[i];
        std::int32_t j = i + 1;
        while (j <= count && intervals[j] != r) ++j;
        if (j > count) continue;

        if (chosen == -1) return j;  // "All Int": any repeat breaks the rule
        if (found != 0 || (chosen != 0 && r != chosen)) {
            duplicated = r;
            return j;
        }
        found = r;
        if (chosen == 0) duplicated = r;
        for (std::int32_t k = j + 1; k <= count; ++k) {  // a third occurrence breaks it too
            if (intervals[k] == r) {
                duplicated = r;
                return k;
            }
        }
    }
    if (chosen != -1) duplicated = found;
    return 0;
}

}  // namespace dodeko
