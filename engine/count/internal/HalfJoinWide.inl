// One wide version of the walk and join: included by a file that names its namespace
// (DODEKO_JOIN_NAMESPACE), its instructions (DODEKO_JOIN_TARGET) and its flags, after
// HalfJoinKernel.h. Without x86 and GCC or Clang, the version makes nothing.
#define DODEKO_JOIN_PRAGMA(text) _Pragma(#text)
#if DODEKO_JOIN_X86
#if defined(__clang__)
#define DODEKO_JOIN_TARGET_BEGIN(isa) \
    DODEKO_JOIN_PRAGMA(clang attribute push(__attribute__((target(isa))), apply_to = function))
#define DODEKO_JOIN_TARGET_END DODEKO_JOIN_PRAGMA(clang attribute pop)
#else
#define DODEKO_JOIN_TARGET_BEGIN(isa) \
    DODEKO_JOIN_PRAGMA(GCC push_options) DODEKO_JOIN_PRAGMA(GCC target(isa))
#define DODEKO_JOIN_TARGET_END DODEKO_JOIN_PRAGMA(GCC pop_options)
#endif

DODEKO_JOIN_TARGET_BEGIN(DODEKO_JOIN_TARGET)
namespace dodeko::join::DODEKO_JOIN_NAMESPACE {
#include "engine/count/internal/HalfTails.inl"
#include "engine/count/internal/HalfTallies.inl"
}  // namespace dodeko::join::DODEKO_JOIN_NAMESPACE
DODEKO_JOIN_TARGET_END

#else
namespace dodeko::join::DODEKO_JOIN_NAMESPACE {
std::unique_ptr<HalfJoin> MakeHalfJoin(std::int32_t, HalfCounters) {
    return nullptr;
}
}  // namespace dodeko::join::DODEKO_JOIN_NAMESPACE
#endif
