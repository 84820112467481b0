// The count of the rows of one first half, made by one worker, in a version for each processor.
#pragma once

#include <cstdint>
#include <memory>

#include "engine/count/AllIntJoin.h"
#include "engine/count/internal/JoinBits.h"

namespace dodeko {
class RunContext;
}

namespace dodeko::join {

class HalfJoin {
public:
    virtual ~HalfJoin() = default;
    // F(A): the rows whose first half is `set`; false when the run asked to stop meanwhile.
    virtual bool Count(Mask set, const RunContext& run, JoinCount& rows) = 0;
    // How many sets were counted again in wider counters, and again in the widest.
    virtual std::int64_t Recounted() const = 0;
    virtual std::int64_t RecountedWidest() const = 0;
};

// The same walk and join compiled for each instruction set; null for a size without a version,
// or an instruction set this build has no version for.
namespace scalar {
std::unique_ptr<HalfJoin> MakeHalfJoin(std::int32_t n, HalfCounters counters);
}
namespace avx2 {
std::unique_ptr<HalfJoin> MakeHalfJoin(std::int32_t n, HalfCounters counters);
}
namespace avx512 {
std::unique_ptr<HalfJoin> MakeHalfJoin(std::int32_t n, HalfCounters counters);
}

}  // namespace dodeko::join
