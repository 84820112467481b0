// The walk and join of half-rows for processors with AVX2, chosen at run time.
#include "engine/count/internal/HalfJoinKernel.h"

#if DODEKO_JOIN_X86
#define DODEKO_JOIN_AVX2 1
#define DODEKO_JOIN_AVX512 0
#if defined(__clang__)
#pragma clang attribute push(__attribute__((target("avx2,bmi,popcnt"))), apply_to = function)
#else
#pragma GCC push_options
#pragma GCC target("avx2,bmi,popcnt")
#endif

namespace dodeko::join::avx2 {
#include "engine/count/internal/HalfTails.inl"
#include "engine/count/internal/HalfTallies.inl"
}  // namespace dodeko::join::avx2

#if defined(__clang__)
#pragma clang attribute pop
#else
#pragma GCC pop_options
#endif
#else
namespace dodeko::join::avx2 {
std::unique_ptr<HalfJoin> MakeHalfJoin(std::int32_t, HalfCounters) {
    return nullptr;
}
}  // namespace dodeko::join::avx2
#endif
