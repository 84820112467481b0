// The walk and join of half-rows for any processor: no instruction beyond the architecture's own.
#include "engine/count/internal/HalfJoinKernel.h"

#define DODEKO_JOIN_AVX2 0
#define DODEKO_JOIN_AVX512 0

namespace dodeko::join::scalar {
#include "engine/count/internal/HalfTails.inl"
#include "engine/count/internal/HalfTallies.inl"
}  // namespace dodeko::join::scalar
