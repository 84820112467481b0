// The walk and join of half-rows for processors with AVX-512 (F and VL), chosen at run time.
#include "engine/count/internal/HalfJoinKernel.h"

#define DODEKO_JOIN_NAMESPACE avx512
#define DODEKO_JOIN_TARGET "avx2,avx512f,avx512vl,bmi,popcnt"
#define DODEKO_JOIN_AVX2 0
#define DODEKO_JOIN_AVX512 1
#include "engine/count/internal/HalfJoinWide.inl"
