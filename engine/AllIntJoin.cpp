#include "engine/AllIntJoin.h"

#include <algorithm>
#include <array>
#include <atomic>
#include <bit>
#include <climits>
#include <memory>
#include <span>
#include <utility>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "engine/RowCount.h"
#include "engine/RunContext.h"
#include "engine/Workers.h"

namespace dodeko {
namespace {

using Mask = std::uint32_t;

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
const Binomials kBinomials;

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
const BitCounts kBitCountsTable;
const std::uint8_t (&kBitsIn)[256] = kBitCountsTable.Of;

// The last steps of a half: from each note c through every set R of kSteps other notes (not 0,
// which every half starts on), the interval sets of the orders with different intervals, each
// with the number of orders that have it. Made once for a size and shared by the workers, it
// spares the walk its deepest and widest levels. Three notes have at most six orders, so each
// (c, R) has one block of eight, the unused ones never free, tested four at a time.
struct TailBlock {
    static constexpr int kSize = 8;
    Mask Intervals[kSize];
    std::uint32_t Paths[kSize];
};

template <std::int32_t N>
class Tails {
public:
    // Three, or fewer where a half has fewer steps after its first.
    static constexpr std::int32_t kSteps = std::min<std::int32_t>(3, N / 2 - 2);

    static const Tails& Get() {
        static const Tails tails;
        return tails;
    }
    const TailBlock& From(std::int32_t note, Mask rest) const {
        return blocks_[static_cast<std::size_t>(note) * kSets + RankOf(rest)];
    }

    // The tails of a block whose intervals are all free, as bits 0..7.
    static unsigned Free(const TailBlock& block, Mask free) {
#if defined(__SSE2__)
        const __m128i taken = _mm_set1_epi32(static_cast<int>(~free));
        const __m128i zero = _mm_setzero_si128();
        const auto* at = reinterpret_cast<const __m128i*>(block.Intervals);
        const __m128i low = _mm_cmpeq_epi32(_mm_and_si128(_mm_loadu_si128(at), taken), zero);
        const __m128i high = _mm_cmpeq_epi32(_mm_and_si128(_mm_loadu_si128(at + 1), taken), zero);
        return static_cast<unsigned>(_mm_movemask_ps(_mm_castsi128_ps(low))) |
               static_cast<unsigned>(_mm_movemask_ps(_mm_castsi128_ps(high))) << 4;
#else
        unsigned bits = 0;
        for (int k = 0; k < TailBlock::kSize; ++k)
            if (!(block.Intervals[k] & ~free)) bits |= 1u << k;
        return bits;
#endif
    }

private:
    static constexpr std::size_t kSets = Binomial(N, kSteps);

    Tails() : blocks_(N * kSets) {
        std::vector<Mask> found;
        auto extend = [&](auto& self, std::int32_t from, Mask rest, Mask used) -> void {
            if (!rest) {
                found.push_back(used);
                return;
            }
            for (Mask r = rest; r; r &= r - 1) {
                const std::int32_t next = std::countr_zero(r);
                const std::int32_t step = (next - from + N) % N;
                if (!(used >> step & 1))
                    self(self, next, rest & ~(Mask{1} << next), used | Mask{1} << step);
            }
        };
        for (std::int32_t note = 0; note < N; ++note) {
            for (std::size_t r = 0; r < kSets; ++r) {
                TailBlock& block = blocks_[static_cast<std::size_t>(note) * kSets + r];
                std::fill(std::begin(block.Intervals), std::end(block.Intervals), ~Mask{0});
                std::fill(std::begin(block.Paths), std::end(block.Paths), 0);
                const Mask rest = SetOfRank(r);
                if (kSteps == 0 || rest & 1 || rest >> note & 1) continue;
                found.clear();
                extend(extend, note, rest, 0);
                std::sort(found.begin(), found.end());
                int used = 0;
                for (std::size_t k = 0; k < found.size(); ++k) {
                    if (k == 0 || found[k] != found[k - 1]) block.Intervals[used++] = found[k];
                    ++block.Paths[used - 1];
                }
            }
        }
    }

    // The colex rank of a set of kSteps notes, and back.
    static std::size_t RankOf(Mask rest) {
        std::size_t rank = 0;
        for (std::int32_t k = 1; rest; rest &= rest - 1, ++k)
            rank += kBinomials.Of[std::countr_zero(rest)][k];
        return rank;
    }
    static Mask SetOfRank(std::size_t rank) {
        Mask set = 0;
        for (std::int32_t k = kSteps; k >= 1; --k) {
            std::int32_t place = k - 1;
            while (kBinomials.Of[place + 1][k] <= rank) ++place;
            rank -= kBinomials.Of[place][k];
            set |= Mask{1} << place;
        }
        return set;
    }

    std::vector<TailBlock> blocks_;
};

// The tallies of one size, kept by one worker: the half-paths of a set counted by their
// interval sets, in two tables indexed by the colex rank of the set (an h-subset of 1..n-1).
class HalfJoin {
public:
    virtual ~HalfJoin() = default;
    // F(A): the rows whose first half is `set`; false when the run asked to stop meanwhile.
    virtual bool Count(Mask set, const RunContext& run, JoinCount& rows) = 0;
};

// The size is a constant of the code: the walk's turns and steps take no variable shifts.
template <std::int32_t N>
class HalfJoinOf final : public HalfJoin {
    // The interval sets met, with their ranks.
    struct Kept {
        Mask Intervals;
        std::uint32_t Rank;
    };
    static constexpr std::uint64_t Factorial(std::int32_t k) {
        return k <= 1 ? 1 : k * Factorial(k - 1);
    }
    static_assert(Factorial(N / 2 - 1) <= UINT32_MAX, "a tally could pass 32 bits");

public:
    HalfJoinOf() : left_(kBinomials.Of[N - 1][h_], 0), right_(kBinomials.Of[N - 1][h_], 0) {
        BuildRankTable();
    }

    bool Count(Mask set, const RunContext& run, JoinCount& rows) override {
        const std::int32_t half = n_ / 2;
        Mask second = 0;  // n/2 - (Z_n \ A): the second half turned back, inverted, from 0
        for (std::int32_t note = 0; note < n_; ++note)
            if (!(set >> note & 1)) second |= Mask{1} << ((half - note + n_) % n_);
        const bool done =
            Tally(set, left_, leftKept_, run) && Tally(second, right_, rightKept_, run);
        rows = done ? Join() : 0;
        Clear(left_, leftKept_);
        Clear(right_, rightKept_);
        return done;
    }

private:
    // 1. Every path from 0 through the notes of `set`, with different intervals, counted by the
    //    set of its intervals; the first time a set is met it is kept, so that only the counts
    //    met are read and cleared.
    bool Tally(Mask set, std::vector<std::uint32_t>& table, std::vector<Kept>& kept,
               const RunContext& run) {
        // The tallies go through a short queue: their ranks are worked out together and their
        // counters fetched ahead, so that the walk does not wait on each counter in turn.
        std::size_t queued = 0;
        auto flush = [&] {
            for (std::size_t k = 0; k < queued; ++k) {
                queuedRank_[k] = Rank(queuedSet_[k]);
                Prefetch(&table[queuedRank_[k]]);
            }
            for (std::size_t k = 0; k < queued; ++k) {
                std::uint32_t& count = table[queuedRank_[k]];
                if (count == 0) kept.push_back({queuedSet_[k], queuedRank_[k]});
                count += queuedPaths_[k];
            }
            queued = 0;
        };
        auto leaf = [&](Mask used, std::uint32_t paths) {
            queuedSet_[queued] = used;
            queuedPaths_[queued] = paths;
            if (++queued == kQueue) flush();
        };
        // The stop request is looked at before each branch from the first note: a branch is
        // at most a few million steps.
        Mask first = set & intervals_;
        while (first) {
            const std::int32_t next = std::countr_zero(first);
            first &= first - 1;
            if (run.StopRequested()) return false;
            const Mask left = set & ~Mask{1} & ~(Mask{1} << next);
            Walk(left, next, intervals_ & ~(Mask{1} << next), h_ - 1, leaf);
        }
        flush();
        return true;
    }

    static void Prefetch(const void* at) {
#if defined(__GNUC__)
        __builtin_prefetch(at, 1);
#endif
    }

    // The notes left to visit, the note reached, the intervals still free, the steps left.
    template <class Leaf>
    void Walk(Mask left, std::int32_t note, Mask free, std::int32_t steps, Leaf& leaf) const {
        if (steps == 0) {
            leaf(intervals_ & ~free, 1);
            return;
        }
        // The last steps from the table of tails: those whose intervals are all free.
        if (steps == Tails<N>::kSteps) {
            const Mask used = intervals_ & ~free;
            const TailBlock& block = tails_.From(note, left);
            for (unsigned fit = Tails<N>::Free(block, free); fit; fit &= fit - 1) {
                const int k = std::countr_zero(fit);
                leaf(used | block.Intervals[k], block.Paths[k]);
            }
            return;
        }
        // The notes a free interval reaches from here: the free intervals turned by the note.
        Mask reach = left & Turn(free, note);
        while (reach) {
            const std::int32_t next = std::countr_zero(reach);
            reach &= reach - 1;
            const std::int32_t step = next >= note ? next - note : next - note + n_;
            Walk(left & ~(Mask{1} << next), next, free & ~(Mask{1} << step), steps - 1, leaf);
        }
    }

    static Mask Turn(Mask m, std::int32_t by) {
        return by == 0 ? m : ((m << by) | (m >> (n_ - by))) & full_;
    }

    // 2. F(A) = the sum over pairs of a first half and a second half whose interval sets are
    //    disjoint: the one interval they leave joins them. Taken from the side with fewer sets:
    //    each set's count times the other side's sets within the n/2 intervals it leaves.
    JoinCount Join() const {
        const bool leftFewer = leftKept_.size() <= rightKept_.size();
        const std::vector<std::uint32_t>& mine = leftFewer ? left_ : right_;
        const std::vector<std::uint32_t>& other = leftFewer ? right_ : left_;
        JoinCount rows = 0;
        for (const Kept& set : leftFewer ? leftKept_ : rightKept_) {
            const Mask used = set.Intervals;
            const std::uint64_t paths = mine[set.Rank];
            rows += static_cast<JoinCount>(paths) * Within(other, intervals_ & ~used);
        }
        return rows;
    }

    // The counts of `table` whose interval set is `rest` less one of its intervals. The colex
    // rank of rest \ {c_j} takes binomial(c_i, i + 1) for the i before j and binomial(c_i, i)
    // for those after it.
    static std::uint64_t Within(const std::vector<std::uint32_t>& table, Mask rest) {
        std::int32_t place[32];
        std::int32_t count = 0;
        for (Mask r = rest; r; r &= r - 1) place[count++] = std::countr_zero(r) - 1;
        std::uint64_t after = 0;
        for (std::int32_t i = 1; i < count; ++i) after += kBinomials.Of[place[i]][i];
        std::uint64_t before = 0, sum = 0;
        for (std::int32_t j = 0; j < count; ++j) {
            sum += table[before + after];
            before += kBinomials.Of[place[j]][j + 1];
            if (j + 1 < count) after -= kBinomials.Of[place[j + 1]][j + 1];
        }
        return sum;
    }

    // Colex rank of an h-subset of 1..n-1, a byte of it at a time: rankTable_[b][byte][k] is
    // what the byte's members add when k members lie below the byte.
    void BuildRankTable() {
        for (int b = 0; b < 4; ++b)
            for (int byte = 0; byte < 256; ++byte)
                for (int k = 0; k <= 16; ++k) {
                    std::uint64_t sum = 0;
                    int index = k;
                    for (int bit = 0; bit < 8; ++bit) {
                        if (!(byte >> bit & 1)) continue;
                        const int place = 8 * b + bit;
                        if (place < 32 && index < 32) sum += kBinomials.Of[place][index + 1];
                        ++index;
                    }
                    rankTable_[b][byte][k] = static_cast<std::uint32_t>(sum);
                }
    }
    std::uint32_t Rank(Mask used) const {
        const Mask places = used >> 1;
        std::uint32_t rank = 0;
        int below = 0;
        for (int b = 0; b < kRankBytes; ++b) {
            const Mask byte = places >> (8 * b) & 0xFF;
            rank += rankTable_[b][byte][below];
            below += kBitsIn[byte];
        }
        return rank;
    }
    // The bytes that hold the places of the intervals 1..n-1.
    static constexpr int kRankBytes = (N - 1 + 7) / 8;

    static void Clear(std::vector<std::uint32_t>& table, std::vector<Kept>& kept) {
        for (const Kept& set : kept) table[set.Rank] = 0;
        kept.clear();
    }

    static constexpr std::int32_t n_ = N, h_ = N / 2 - 1;
    static constexpr Mask full_ = static_cast<Mask>((std::uint64_t{1} << N) - 1);
    static constexpr Mask intervals_ = full_ & ~Mask{1};
    const Tails<N>& tails_ = Tails<N>::Get();
    static constexpr std::size_t kQueue = 64;
    Mask queuedSet_[kQueue] = {};
    std::uint32_t queuedPaths_[kQueue] = {};
    std::uint32_t queuedRank_[kQueue] = {};
    std::vector<std::uint32_t> left_, right_;
    std::vector<Kept> leftKept_, rightKept_;
    std::uint32_t rankTable_[4][256][17] = {};
};

// The images of a set under the units and the retrograde, a byte of the set at a time.
class SetImages {
public:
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
        return ((rest << half) | (rest >> (n_ - half))) & full_;
    }

    std::int32_t n_;
    bool retrograde_;
    Mask full_ = 0;
    std::vector<std::int32_t> units_;
    std::vector<std::array<std::array<Mask, 256>, 4>> times_;
};

template <std::int32_t... Steps>
std::unique_ptr<HalfJoin> MakeHalfJoinOf(std::int32_t n,
                                         std::integer_sequence<std::int32_t, Steps...>) {
    std::unique_ptr<HalfJoin> join;
    ((n == kJoinMinSize + 2 * Steps
          ? (join = std::make_unique<HalfJoinOf<kJoinMinSize + 2 * Steps>>(), 0)
          : 0),
     ...);
    return join;
}

// Every even size from kJoinMinSize to kJoinMaxSize.
std::unique_ptr<HalfJoin> MakeHalfJoin(std::int32_t n) {
    return MakeHalfJoinOf(
        n, std::make_integer_sequence<std::int32_t, (kJoinMaxSize - kJoinMinSize) / 2 + 1>());
}

bool JoinSize(std::int32_t n) {
    return n % 2 == 0 && n >= kJoinMinSize && n <= kJoinMaxSize;
}

}  // namespace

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
        const Mask set = 1 | (pick & low) << 1 | (pick >> (half - 1)) << (half + 1);
        bool least = true;
        std::uint32_t same = 0;
        images.ForEach(set, [&](Mask image) {
            if (image < set) least = false;
            if (image == set) ++same;
        });
        if (least) orbits.push_back({set, images.GroupSize() / same});
        const std::uint64_t lowest = c & (~c + 1), ripple = c + lowest;
        c = (((ripple ^ c) >> 2) / lowest) | ripple;
    }
    return orbits;
}

JoinCount RowsWithFirstHalf(std::int32_t n, std::uint32_t set) {
    if (!JoinSize(n) || !(set & 1) || set >> (n / 2) & 1 || std::popcount(set) != n / 2 ||
        set >> n != 0)
        return 0;
    const std::unique_ptr<HalfJoin> join = MakeHalfJoin(n);
    RunContext run;
    JoinCount rows = 0;
    join->Count(set, run, rows);
    return rows;
}

JoinCountOutcome CountAllIntByJoin(const JoinCountRequest& request, RunContext& run) {
    JoinCountOutcome outcome;
    const std::int32_t n = request.RowSize;
    if (!JoinSize(n)) return outcome;
    // 1. The units of work: the orbits of this part.
    const std::vector<HalfSetOrbit> all = HalfSetOrbits(n, request.Retrograde);
    const int parts = std::max(request.Parts, 1);
    std::vector<HalfSetOrbit> mine;
    for (std::size_t i = static_cast<std::size_t>(request.Part); i < all.size();
         i += static_cast<std::size_t>(parts))
        mine.push_back(all[i]);
    outcome.Orbits = static_cast<std::int64_t>(mine.size());
    // 2. Each worker with tables of its own, taking the next orbit; nothing is shared but the
    //    sums, one per worker, added at the end.
    const int threads = std::max(request.Threads, 1);
    std::vector<std::unique_ptr<HalfJoin>> joins;
    for (int t = 0; t < threads; ++t) joins.push_back(MakeHalfJoin(n));
    std::vector<JoinCount> sums(static_cast<std::size_t>(threads), 0);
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
            context.Begin();
            context.Add(static_cast<RowCounter>(
                std::min<JoinCount>(rows, static_cast<JoinCount>(INT64_MAX / 4))));
            return false;
        },
        [&] { return total.load(std::memory_order_relaxed) * (request.EveryFirstNote ? n : 1); });
    outcome.Result = stopped ? SearchResult::Stopped : SearchResult::Finished;
    for (const JoinCount sum : sums) outcome.Count += sum;
    // No note fixed: each first note has the rows of note 0, moved.
    if (request.EveryFirstNote) outcome.Count *= static_cast<JoinCount>(n);
    return outcome;
}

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
