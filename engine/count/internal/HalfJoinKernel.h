// What the walk and join of half-rows need, included once before each processor's version.
// Each version includes HalfTails.inl and HalfTallies.inl inside a namespace of its own, under
// that processor's target: nothing else is compiled for it, so that no function that every
// version shares (the standard library's among them) ever takes instructions a processor may
// lack.
#pragma once

#include <algorithm>
#include <bit>
#include <climits>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <mutex>
#include <type_traits>
#include <utility>
#include <vector>

#if defined(__x86_64__) && defined(__GNUC__)
#include <immintrin.h>
#define DODEKO_JOIN_X86 1
#else
#define DODEKO_JOIN_X86 0
#endif

#include "engine/count/AllIntJoin.h"
#include "engine/count/internal/HalfJoin.h"
#include "engine/count/internal/JoinBits.h"
#include "engine/search/RunContext.h"

namespace dodeko::join {

// For each byte of lanes kept, the places of its members in order, a byte each: the order in
// which a shuffle packs the kept lanes of eight.
struct Packings {
    std::uint64_t Of[256] = {};
    constexpr Packings() {
        for (unsigned kept = 0; kept < 256; ++kept) {
            int at = 0;
            for (unsigned lane = 0; lane < 8; ++lane)
                if (kept >> lane & 1) Of[kept] |= std::uint64_t{lane} << (8 * at++);
        }
    }
};
inline constexpr Packings kPacking;

}  // namespace dodeko::join
