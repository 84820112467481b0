// "All Int" rows of an even size counted by joining half-rows instead of walking whole rows.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/rows/RowModel.h"

namespace dodeko {

class RunContext;

// Exact counts with room to spare: sums of parts and counts of every first note stay exact.
using JoinCount = unsigned __int128;
std::string DecimalText(JoinCount value);

// Every row from note 0 ends on n/2, and its first n/2 notes are a set A that holds 0 and not
// n/2. A first half is a path from 0 through A with n/2 - 1 different intervals; the second
// half, turned back and inverted, is such a path through n/2 - (Z_n \ A). A row is a pair of
// halves whose interval sets are disjoint: the one interval left over joins them.
constexpr std::int32_t kJoinMinSize = 4;
// Up to 28 notes: a set has at most (n/2 - 1)! first halves, 13! at 28, so no tally can pass 64
// bits, and its interval sets rank below 2^27.
constexpr std::int32_t kJoinMaxSize = 28;

// Whether a count of the run is made by joining: "All Int" of an even size, from at most one
// fixed note (every first note has the rows of note 0, moved), where the walk is slower.
constexpr std::int32_t kJoinFromSize = 14;
bool CountsByJoin(RowType type, const RowState& row);

// The sets of first halves, one of each orbit under the units (A -> kA) and, with `retrograde`,
// the retrograde (A -> (Z_n \ A) + n/2), which keep the count; least of its orbit first.
struct HalfSetOrbit {
    std::uint32_t Set = 0;   // bit k: note k
    std::uint32_t Size = 0;  // the sets of its orbit
};
std::vector<HalfSetOrbit> HalfSetOrbits(std::int32_t rowSize, bool retrograde);

// The instruction sets the join has a version for. One program runs on any x86-64 processor:
// a count takes the default version the processor runs, unless told which.
enum class JoinIsa { Scalar, Avx2, Avx512 };
bool JoinIsaRuns(JoinIsa isa);  // this build has it and this processor runs it
JoinIsa WidestJoinIsa();        // the widest version this processor runs
// AVX2 where the processor runs it: the AVX-512 version works on the same 256-bit vectors, one
// compress in place of a shuffle, and measured level with it (within 2% either way at 22, 24
// and 26 notes on an AMD processor with full AVX-512, 10% slower over a whole count of 26
// elsewhere); where AVX-512 lowers the clock or runs in halves, it can only lose. A rule, not a
// measurement at start: two runs of a part on one host take the same version.
JoinIsa DefaultJoinIsa();
std::string_view JoinIsaName(JoinIsa isa);  // scalar, avx2, avx512
std::optional<JoinIsa> JoinIsaNamed(std::string_view name);

// The rows from note 0 whose first n/2 notes are `set`. The tallies are kept in bytes, and a
// set whose tallies overflow one is counted again in 16 bits, then 32. For the tests, up to 12
// notes: TwoBits overflows at a set's fourth path into 16 bits, OneThenTwoBits at its second
// into 2 bits and at its fourth into 32.
enum class HalfCounters { Bytes, TwoBits, OneThenTwoBits };
struct HalfRows {
    JoinCount Rows = 0;
    bool Recounted = false;        // in the wider counters
    bool RecountedWidest = false;  // and again in the widest
};
HalfRows RowsWithFirstHalf(std::int32_t rowSize, std::uint32_t set,
                           HalfCounters counters = HalfCounters::Bytes,
                           std::optional<JoinIsa> isa = std::nullopt);

struct JoinCountRequest {
    std::int32_t RowSize = 12;
    int Threads = 1;
    int Part = 0;  // only the orbits whose index is Part modulo Parts
    int Parts = 1;
    bool Retrograde = true;
    bool EveryFirstNote = false;                // no note fixed: the rows from every first note
    std::optional<JoinIsa> Isa = std::nullopt;  // none: DefaultJoinIsa()
};

struct JoinCountOutcome {
    SearchResult Result = SearchResult::Finished;
    JoinCount Count = 0;  // the rows of the orbits counted
    std::int64_t Orbits = 0;
    JoinIsa Isa = JoinIsa::Scalar;  // the version that counted
    // Each unit's count mixed with the unit's index and added up: a run wrong in one unit gets
    // the total right only by accident, never this as well. The same whatever order the units
    // were counted in.
    std::uint64_t Check = 0;
    std::string Fault;  // a whole count that fails JoinCountFault: never a result
};

// What every whole count of All Int rows of n notes from note 0 (or from every first note) must
// be: a multiple of phi(n), as multiplying a row by a unit of the scale maps such rows onto
// such rows and only the unit 1 fixes any. Empty when the count is; else why it is a fault.
std::string JoinCountFault(std::int32_t n, JoinCount count);

// Counts the rows from note 0 (or from every first note) of an even size on the request's threads,
// each orbit a unit of work taken in turn. The run's stop request and its progress work as for
// CountRows. An instruction set the processor does not run counts nothing (Orbits 0).
JoinCountOutcome CountAllIntByJoin(const JoinCountRequest& request, RunContext& run);

}  // namespace dodeko
