// All Int rows of an even size counted by joining the interval sets of half-rows.
#include "engine/count/AllIntJoin.h"

#include <algorithm>
#include <array>
#include <atomic>
#include <bit>
#include <climits>
#include <memory>
#include <numeric>
#include <utility>

#include "engine/count/internal/HalfJoin.h"
#include "engine/count/internal/JoinBits.h"
#include "engine/search/RowCount.h"
#include "engine/search/RunContext.h"
#include "engine/search/Workers.h"

namespace dodeko {
namespace {

using join::HalfJoin;
using join::Mask;

// The images of a set under the units and the retrograde, a byte of the set at a time.
class SetImages {
public:
    // The tables are filled once so that ForEach needs four lookups for a unit instead of a step
    // for each note. A unit moves each note on its own, so the image of a set is the union of the
    // images of its four bytes.
    SetImages(std::int32_t n, bool retrograde)
        : n_(n), retrograde_(retrograde), units_(RowUnits(RowType::AllInt, n, 0)) {
        full_ = static_cast<Mask>((std::uint64_t{1} << n) - 1);
        times_.resize(units_.size());
        for (std::size_t u = 0; u < units_.size(); ++u)
            for (int b = 0; b < 4; ++b)
                for (int byte = 0; byte < 256; ++byte) {
                    Mask image = 0;
                    for (int bit = 0; bit < 8; ++bit) {
                        const int note = 8 * b + bit;
                        // Bits from n up stand for no note and add nothing. With n = 14 and unit
                        // 3, bit 1 of byte 1 is note 9, which goes to 27 mod 14 = 13.
                        if (byte >> bit & 1 && note < n)
                            image |= Mask{1} << (static_cast<std::int64_t>(note) * units_[u] % n);
                    }
                    times_[u][b][byte] = image;
                }
    }
    std::uint32_t GroupSize() const {
        return static_cast<std::uint32_t>(units_.size() * (retrograde_ ? 2 : 1));
    }
    // Calls see(image) for each element of the group, the identity among them.
    template <class See>
    void ForEach(Mask set, See&& see) const {
        for (const auto& table : times_) {
            const Mask image = table[0][set & 0xFF] | table[1][set >> 8 & 0xFF] |
                               table[2][set >> 16 & 0xFF] | table[3][set >> 24 & 0xFF];
            see(image);
            if (retrograde_) see(Retrograde(image));
        }
    }

private:
    // The row read backwards, turned to start on 0: its first half is the old second half,
    // moved by n/2.
    Mask Retrograde(Mask set) const {
        const Mask rest = full_ & ~set;
        const std::int32_t half = n_ / 2;
        return TransposedNotes(rest, half, n_, full_);
    }

    std::int32_t n_;
    bool retrograde_;
    Mask full_ = 0;
    std::vector<std::int32_t> units_;
    std::vector<std::array<std::array<Mask, 256>, 4>> times_;
};

// Null when the processor does not run `isa`. The test comes before the factories, so no code of a
// version is entered where its instructions may be lacking.
std::unique_ptr<HalfJoin> MakeHalfJoin(std::int32_t n, HalfCounters counters, JoinIsa isa) {
    if (!JoinIsaRuns(isa)) return nullptr;
    switch (isa) {
        case JoinIsa::Avx512:
            return join::avx512::MakeHalfJoin(n, counters);
        case JoinIsa::Avx2:
            return join::avx2::MakeHalfJoin(n, counters);
        case JoinIsa::Scalar:
            break;
    }
    return join::scalar::MakeHalfJoin(n, counters);
}

// The shifts and masks here rely on these bounds: up to 26 notes fit a 32-bit Mask, and from 4
// notes there is at least one note to choose besides 0.
bool JoinSize(std::int32_t n) {
    return n % 2 == 0 && n >= kJoinMinSize && n <= kJoinMaxSize;
}

}  // namespace

// JoinSize admits sizes from 4, but the join is picked only from kJoinFromSize: 12 notes are
// refused here although CountAllIntByJoin would take them.
bool CountsByJoin(RowType type, const RowState& row) {
    return type == RowType::AllInt && row.NoteCount <= 1 && JoinSize(row.RowSize) &&
           row.RowSize >= kJoinFromSize;
}

std::vector<HalfSetOrbit> HalfSetOrbits(std::int32_t n, bool retrograde) {
    std::vector<HalfSetOrbit> orbits;
    if (!JoinSize(n)) return orbits;
    const SetImages images(n, retrograde);
    const std::int32_t half = n / 2;
    const std::int32_t others = n - 2;  // the notes but 0 and n/2
    const Mask low = (Mask{1} << (half - 1)) - 1;
    // Every choice of n/2 - 1 of the other notes, in the order of their masks (Gosper's hack).
    const std::uint64_t end = std::uint64_t{1} << others;
    for (std::uint64_t c = (std::uint64_t{1} << (half - 1)) - 1; c < end;) {
        const Mask pick = static_cast<Mask>(c);
        // Spreads the packed choice over the real notes: its low n/2 - 1 bits become notes 1 to
        // n/2 - 1, the others skip n/2, and note 0 is put in. With n = 6, pick 0101 gives {0, 1,
        // 4}.
        const Mask set = 1 | (pick & low) << 1 | (pick >> (half - 1)) << (half + 1);
        bool least = true;
        std::uint32_t same = 0;
        images.ForEach(set, [&](Mask image) {
            if (image < set) least = false;
            if (image == set) ++same;
        });
        // The elements that keep a set divide the group evenly over its orbit. With n = 4, units 1
        // and 3 and the retrograde, {0, 1} is kept by 2 of 4 elements, so its orbit has 2 sets,
        // the other being {0, 3}.
        if (least) orbits.push_back({set, images.GroupSize() / same});
        const std::uint64_t lowest = c & (~c + 1), ripple = c + lowest;
        // The next larger number with as many bits: 0011 has lowest 1 and ripple 0100, and becomes
        // 0101. The division needs c to be nonzero, which n >= 4 ensures.
        c = (((ripple ^ c) >> 2) / lowest) | ripple;
    }
    return orbits;
}

bool JoinIsaRuns(JoinIsa isa) {
    switch (isa) {
        case JoinIsa::Scalar:
            return true;
#if defined(__x86_64__) && defined(__GNUC__)
        // The library asks the processor and the system (which must save the wide registers).
        case JoinIsa::Avx2:
            return __builtin_cpu_supports("avx2") && __builtin_cpu_supports("bmi");
        case JoinIsa::Avx512:
            // This version is compiled for avx2 and bmi too, so it needs all that the Avx2 case
            // asks for.
            return __builtin_cpu_supports("avx512f") && __builtin_cpu_supports("avx512vl") &&
                   JoinIsaRuns(JoinIsa::Avx2);
#else
        case JoinIsa::Avx2:
        case JoinIsa::Avx512:
            return false;
#endif
    }
    return false;
}

JoinIsa WidestJoinIsa() {
    for (const JoinIsa isa : {JoinIsa::Avx512, JoinIsa::Avx2})
        if (JoinIsaRuns(isa)) return isa;
    return JoinIsa::Scalar;
}

JoinIsa DefaultJoinIsa() {
    return JoinIsaRuns(JoinIsa::Avx2) ? JoinIsa::Avx2 : JoinIsa::Scalar;
}

std::string_view JoinIsaName(JoinIsa isa) {
    switch (isa) {
        case JoinIsa::Avx512:
            return "avx512";
        case JoinIsa::Avx2:
            return "avx2";
        case JoinIsa::Scalar:
            break;
    }
    return "scalar";
}

std::optional<JoinIsa> JoinIsaNamed(std::string_view name) {
    for (const JoinIsa isa : {JoinIsa::Scalar, JoinIsa::Avx2, JoinIsa::Avx512})
        if (name == JoinIsaName(isa)) return isa;
    return std::nullopt;
}

HalfRows RowsWithFirstHalf(std::int32_t n, std::uint32_t set, HalfCounters counters,
                           std::optional<JoinIsa> isa) {
    HalfRows half;
    if (!JoinSize(n) || !(set & 1) || set >> (n / 2) & 1 || NoteCount(set) != n / 2 ||
        set >> n != 0)
        return half;
    const std::unique_ptr<HalfJoin> join =
        MakeHalfJoin(n, counters, isa.value_or(DefaultJoinIsa()));
    if (!join) return half;
    RunContext run;
    join->Count(set, run, half.Rows);
    half.Recounted = join->Recounted() > 0;
    half.RecountedWidest = join->RecountedWidest() > 0;
    return half;
}

namespace {

// splitmix64's finaliser over the unit's index and both halves of its count.
std::uint64_t UnitCheck(std::uint64_t unit, JoinCount rows) {
    auto mix = [](std::uint64_t z) {
        z = (z ^ (z >> 30)) * 0xbf58476d1ce4e5b9ULL;
        z = (z ^ (z >> 27)) * 0x94d049bb133111ebULL;
        return z ^ (z >> 31);
    };
    return mix(mix(unit + 0x9e3779b97f4a7c15ULL) ^ static_cast<std::uint64_t>(rows) ^
               mix(static_cast<std::uint64_t>(rows >> 64)));
}

}  // namespace

JoinCountOutcome CountAllIntByJoin(const JoinCountRequest& request, RunContext& run) {
    JoinCountOutcome outcome;
    const std::int32_t n = request.RowSize;
    const JoinIsa isa = request.Isa.value_or(DefaultJoinIsa());
    outcome.Isa = isa;
    if (!JoinSize(n) || !JoinIsaRuns(isa)) return outcome;
    // 1. The units of work: the orbits of this part.
    const std::vector<HalfSetOrbit> all = HalfSetOrbits(n, request.Retrograde);
    const int parts = std::max(request.Parts, 1);
    std::vector<HalfSetOrbit> mine;
    for (std::size_t i = static_cast<std::size_t>(request.Part); i < all.size();
         i += static_cast<std::size_t>(parts))
        mine.push_back(all[i]);
    outcome.Orbits = static_cast<std::int64_t>(mine.size());
    // 2. Each worker with tables of its own, made by the worker before its first orbit (a worker
    //    that has no room for them takes none), taking the next orbit; nothing is shared but
    //    the sums, one per worker, added at the end.
    const int threads = std::max(request.Threads, 1);
    std::vector<std::unique_ptr<HalfJoin>> joins(static_cast<std::size_t>(threads));
    std::vector<JoinCount> sums(static_cast<std::size_t>(threads), 0);
    std::vector<std::uint64_t> checks(static_cast<std::size_t>(threads), 0);
    std::atomic<RowCounter> total{0};
    const bool stopped = RunOnWorkers(
        mine.size(), threads, run, total,
        [&](std::size_t i, WorkerRun& context) {
            JoinCount rows = 0;
            if (!joins[static_cast<std::size_t>(context.Index())]->Count(mine[i].Set, context,
                                                                         rows))
                return true;
            rows *= mine[i].Size;
            sums[static_cast<std::size_t>(context.Index())] += rows;
            checks[static_cast<std::size_t>(context.Index())] += UnitCheck(
                static_cast<std::uint64_t>(request.Part) + i * static_cast<std::uint64_t>(parts),
                rows);
            context.Begin();
            context.Add(static_cast<RowCounter>(
                std::min<JoinCount>(rows, static_cast<JoinCount>(INT64_MAX / 4))));
            return false;
        },
        [&] { return total.load(std::memory_order_relaxed) * (request.EveryFirstNote ? n : 1); },
        {},
        [&](WorkerRun& context) {
            joins[static_cast<std::size_t>(context.Index())] =
                MakeHalfJoin(n, HalfCounters::Bytes, isa);
            return true;
        });
    outcome.Result = stopped ? SearchResult::Stopped : SearchResult::Finished;
    for (const JoinCount sum : sums) outcome.Count += sum;
    for (const std::uint64_t check : checks) outcome.Check += check;
    // No note fixed: each first note has the rows of note 0, moved.
    if (request.EveryFirstNote) outcome.Count *= static_cast<JoinCount>(n);
    // 3. A check that costs nothing: the symmetries say what the whole count must divide by.
    if (!stopped && parts == 1) outcome.Fault = JoinCountFault(n, outcome.Count);
    return outcome;
}

std::string JoinCountFault(std::int32_t n, JoinCount count) {
    std::int32_t units = 0;
    for (std::int32_t u = 1; u < n; ++u) units += std::gcd(u, n) == 1;
    if (units == 0 || count % static_cast<JoinCount>(units) == 0) return {};
    return "the count " + DecimalText(count) + " of All Int rows of " + std::to_string(n) +
           " notes is not a multiple of " + std::to_string(units) +
           ", the units of the scale, as every such count is: a fault of the count, not a result";
}

// Digits come out lowest first and are reversed at the end: 120 is gathered as "021". The loop
// tests after the first digit, so that 0 gives "0" and not an empty text.
std::string DecimalText(JoinCount value) {
    std::string text;
    do {
        text.push_back(static_cast<char>('0' + static_cast<int>(value % 10)));
        value /= 10;
    } while (value != 0);
    std::reverse(text.begin(), text.end());
    return text;
}

}  // namespace dodeko
