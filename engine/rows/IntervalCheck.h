// The interval rule of each row type, checked on a row's intervals.
#pragma once

#include <cstdint>

namespace dodeko {

// Checks intervals[1..count] against the interval rule selected by duplicated:
//   -1  every interval different ("All Int"),
//    0  at most one value twice, none three times ("All Int - 1", any repeat),
//    v  as 0, and only v may be the repeated value.
// Returns 0 when the rule holds, else the position (1..count) where it breaks. On return
// duplicated holds the repeated value found (0 when none; -1 stays -1).
std::int32_t FindDuplicateInterval(const std::int32_t* intervals, std::int32_t count,
                                   std::int32_t& duplicated);

}  // namespace dodeko
