// The walk and join of half-rows for processors with AVX2, chosen at run time.
#include "engine/count/internal/HalfJoinKernel.h"

#define DODEKO_JOIN_NAMESPACE avx2
#define DODEKO_JOIN_TARGET "avx2,bmi,popcnt"
#define DODEKO_JOIN_AVX2 1
#define DODEKO_JOIN_AVX512 0
#include "engine/count/internal/HalfJoinWide.inl"
