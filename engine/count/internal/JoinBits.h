// Sets of notes and of intervals as bit masks, for the count by joining half-rows.
#pragma once

#include <bit>
#include <cstddef>
#include <cstdint>

#include "engine/rows/NoteBits.h"

namespace dodeko::join {

using Mask = std::uint32_t;

// The lowest member of a set that has one: LowestNote must also answer for the empty set,
// which costs a test in the walk's innermost steps.
inline std::int32_t Lowest(Mask m) {
#if defined(__GNUC__)
    return __builtin_ctz(m);
#else
    return std::countr_zero(m);
#endif
}

// Binomials C(m, k) for the ranks of interval sets: m < 32, k <= 16.
struct Binomials {
    std::uint64_t Of[33][33] = {};
    Binomials() {
        for (int m = 0; m < 33; ++m) {
            Of[m][0] = 1;
            for (int k = 1; k <= m; ++k) Of[m][k] = Of[m - 1][k - 1] + (k < m ? Of[m - 1][k] : 0);
        }
    }
};
inline const Binomials kBinomials;

constexpr std::size_t Binomial(std::int32_t m, std::int32_t k) {
    std::size_t c = 1;
    for (std::int32_t i = 1; i <= k; ++i) c = c * static_cast<std::size_t>(m - k + i) / i;
    return c;
}

// The members of each byte, without counting on an instruction for it.
struct BitCounts {
    std::uint8_t Of[256] = {};
    BitCounts() {
        for (int b = 1; b < 256; ++b) Of[b] = static_cast<std::uint8_t>(Of[b / 2] + (b & 1));
    }
};
inline const BitCounts kBitCountsTable;
inline const std::uint8_t (&kBitsIn)[256] = kBitCountsTable.Of;

}  // namespace dodeko::join
