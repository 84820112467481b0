// The walk of half-rows and their join, for one instruction set.
// Included inside the namespace of one instruction set (see HalfJoinKernel.h): no includes here.

enum class Tallied { Done, Stopped, Overflowed };

constexpr std::uint64_t Factorial(std::int32_t k) {
    return k <= 1 ? 1 : k * Factorial(k - 1);
}

// A counter's value, whatever its width.
template <class Counter>
std::uint64_t Value(Counter c) {
    if constexpr (sizeof(Counter) == 8) {
        return c;
    } else {
        return static_cast<std::uint32_t>(c);
    }
}

// The half-paths of a set counted by their interval sets, in two tables indexed by the colex
// rank of the set (an h-subset of 1..n-1), then joined. The size is a constant of the code: the
// walk's turns and steps take no variable shifts.
template <std::int32_t N, class Counter>
class HalfTallies {
    static constexpr std::int32_t n_ = N, h_ = N / 2 - 1;
    static constexpr Mask full_ = static_cast<Mask>((std::uint64_t{1} << N) - 1);
    static constexpr Mask intervals_ = full_ & ~Mask{1};
    using Tails = HalfTails<N>;

public:
    // The tails are the set's, not the counters': tallies of several widths share them, and
    // tallies shared by threads take those of the thread that counts with them (Bind).
    explicit HalfTallies(Tails* tails = nullptr)
        : tails_(tails), left_(kBinomials.Of[N - 1][h_]), right_(kBinomials.Of[N - 1][h_]) {
        BuildRankTables();
    }

    void Bind(Tails& tails) { tails_ = &tails; }

    // F(A), unless a counter overflowed; then the second half is not walked.
    Tallied Count(Mask set, const RunContext& run, JoinCount& rows) {
        const std::int32_t half = n_ / 2;
        Mask second = 0;  // n/2 - (Z_n \ A): the second half turned back, inverted, from 0
        for (std::int32_t note = 0; note < n_; ++note)
            if (!(set >> note & 1)) second |= Mask{1} << ((half - note + n_) % n_);
        overflowed_ = false;
        const bool done = Tally(set, left_, run) && (overflowed_ || Tally(second, right_, run));
        rows = done && !overflowed_ ? Join() : 0;
        std::fill(left_.begin(), left_.end(), Counter{});
        std::fill(right_.begin(), right_.end(), Counter{});
        return !done ? Tallied::Stopped : overflowed_ ? Tallied::Overflowed : Tallied::Done;
    }

private:
    // 1. Every path from 0 through the notes of `set`, with different intervals, counted by the
    //    set of its intervals. The counters are not watched as they grow: their sum falls
    //    short of the paths counted exactly when one passed its top.
    bool Tally(Mask set, std::vector<Counter>& table, const RunContext& run) {
        tails_->Prepare(set);
        table_ = table.data();
        paths_ = 0;
        queued_ = 0;  // a stopped walk may have left paths queued
        // The stop request is looked at before each branch from the first note: a branch is
        // at most a few million steps.
        Mask first = set & intervals_;
        while (first) {
            const std::int32_t next = Lowest(first);
            first &= first - 1;
            if (run.StopRequested()) return false;
            const Mask left = set & ~Mask{1} & ~(Mask{1} << next);
            Walk(left, next, intervals_ & ~(Mask{1} << next), h_ - 1);
        }
        Flush();
        overflowed_ |= Sum(table) != paths_;
        return true;
    }

    // In whole chunks of a constant length, which the compiler turns into vector adds. A chunk
    // of counters of 32 bits may pass 32 bits.
    static std::uint64_t Sum(const std::vector<Counter>& table) {
        constexpr std::size_t kChunk = 64;
        using ChunkSum = std::conditional_t<(sizeof(Counter) < 4), std::uint32_t, std::uint64_t>;
        std::uint64_t sum = 0;
        std::size_t k = 0;
        for (; k + kChunk <= table.size(); k += kChunk) {
            ChunkSum chunk = 0;
            for (std::size_t i = 0; i < kChunk; ++i)
                chunk += static_cast<ChunkSum>(Value(table[k + i]));
            sum += chunk;
        }
        for (; k < table.size(); ++k) sum += Value(table[k]);
        return sum;
    }

    // The paths' interval sets wait in a queue: their ranks are worked out together and their
    // counters fetched ahead, so that the walk does not wait on each counter in turn. Counters
    // of a byte may alias anything, this object too: the loops work on copies.
    void Flush() {
        const std::size_t queued = queued_;
        Counter* const table = table_;
        for (std::size_t k = 0; k < queued; ++k) {
            queuedRank_[k] = Rank(queuedSet_[k]);
            Prefetch(&table[queuedRank_[k]]);
        }
        for (std::size_t k = 0; k < queued; ++k) ++table[queuedRank_[k]];
        paths_ += queued;
        queued_ = 0;
    }
    void Queue(Mask used) {
        queuedSet_[queued_] = used;
        if (++queued_ >= kQueue) Flush();
    }

    static void Prefetch(const void* at) {
#if defined(__GNUC__)
        __builtin_prefetch(at, 1);
#endif
    }

    // The notes left to visit, the note reached, the intervals still free, the steps left.
    void Walk(Mask left, std::int32_t note, Mask free, std::int32_t steps) {
        if (steps == 0) {
            Queue(intervals_ & ~free);
            return;
        }
        // The last steps from the set's table of tails: those whose intervals are all free,
        // packed into the queue a block step at a time.
        if constexpr (Tails::kTailSteps > 0) {
            if (steps == Tails::kTailSteps) {
                const auto& block =
                    tails_->Block(Tails::kTailSteps, note, left, tails_->Local(left));
                const Mask used = intervals_ & ~free;
                const Mask* tails = tails_->At(block.At);
                for (std::size_t k = 0; k < block.Tails; k += Tails::kBlockStep) {
                    queued_ += Tails::KeepFree(tails + k, used, queuedSet_ + queued_);
                    if (queued_ >= kQueue) Flush();
                }
                return;
            }
        }
        // The notes a free interval reaches from here: the free intervals turned by the note.
        Mask reach = left & Turn(free, note);
        while (reach) {
            const std::int32_t next = Lowest(reach);
            reach &= reach - 1;
            const std::int32_t step = next >= note ? next - note : next - note + n_;
            Walk(left & ~(Mask{1} << next), next, free & ~(Mask{1} << step), steps - 1);
        }
    }

    static Mask Turn(Mask m, std::int32_t by) {
        return TransposedNotes(m, by, n_, full_);
    }

    // 2. F(A) = the sum over pairs of a first half and a second half whose interval sets are
    //    disjoint: the one interval they leave joins them. Each first half's count times the
    //    second halves within the n/2 intervals it leaves. The first halves are taken in colex
    //    order, the order of their table, so that each interval left out reads the second
    //    table in one direction only (the complements run in reverse colex order).
    //    The sets come as a least member p_0 below the others, U, with U in colex order, and
    //    p_0 rising: so only U needs the next set of as many (Gosper's hack, its division by
    //    the lowest member a shift).
    //    A set's rows are at most h! first halves times h! second halves: up to 24 notes that
    //    fits 64 bits, beyond it takes 128.
    using RowSum =
        std::conditional_t<(Factorial(h_) <= UINT64_MAX / Factorial(h_)), std::uint64_t, JoinCount>;
    JoinCount Join() const {
        RowSum rows = 0;
        std::size_t rank = 0;
        Mask upper = ((Mask{1} << (h_ - 1)) - 1) << 1;  // U, places 1.. (an interval i at i - 1)
        for (;;) {
            // With no U (a half of one step), p_0 takes every place.
            const Mask least = upper != 0 ? upper & (~upper + 1) : Mask{1} << (n_ - 1);
            for (Mask low = 1; low < least; low <<= 1, ++rank) {
                const std::uint64_t paths = Value(left_[rank]);
                if (paths != 0)
                    rows += static_cast<RowSum>(paths) *
                            Within(right_, intervals_ & ~((upper | low) << 1));
            }
            if (rank == left_.size()) break;
            const Mask ripple = upper + least;
            upper = ((ripple ^ upper) >> (2 + Lowest(upper))) | ripple;
        }
        return rows;
    }

    // The counts of `table` whose interval set is `rest` less one of its intervals. With c_i
    // at place p_i, the colex rank of rest \ {c_j} takes binomial(p_i, i + 1) for the i before
    // j and binomial(p_i, i) for those after it: that is base_j - binomial(p_j, j), where base_0
    // is 1 + the rank of rest \ {c_0} and each step adds binomial(p_j, j + 1) - binomial(p_j, j).
    std::uint64_t Within(const std::vector<Counter>& table, Mask rest) const {
        std::uint32_t base = 1 + Rank(rest & (rest - 1));
        std::uint64_t sum = 0;
        Mask places = rest >> 1;
        // rest has h + 1 members, a constant: the loop is laid out in full.
#pragma GCC unroll 16
        for (std::int32_t j = 0; j <= h_; ++j) {
            const Step& step = steps_[j][Lowest(places)];
            places &= places - 1;
            sum += Value(table[base - step.Drop]);
            base += step.Move;
        }
        return sum;
    }

    // Colex rank of an h-subset of 1..n-1, a byte of it at a time: rankTable_[RankRow(b, k)]
    // [byte] is what the byte's members add when k members lie below the byte, with the byte's
    // members counted in its top 8 bits. Only the rows a set of h can reach are kept (at most
    // 8b members lie below byte b), so that the table stays in the first-level cache.
    void BuildRankTables() {
        for (int b = 0; b < kRankBytes; ++b)
            for (int k = 0; k <= Below(b); ++k)
                for (int byte = 0; byte < 256; ++byte) {
                    std::uint64_t sum = 0;
                    int index = k;
                    for (int bit = 0; bit < 8; ++bit) {
                        if (!(byte >> bit & 1)) continue;
                        const int place = 8 * b + bit;
                        if (place < 32 && index < 32) sum += kBinomials.Of[place][index + 1];
                        ++index;
                    }
                    rankTable_[RankRow(b, k)][byte] = static_cast<std::uint32_t>(sum & kRankPart) |
                                                      static_cast<std::uint32_t>(kBitsIn[byte])
                                                          << kRankBits;
                }
        for (int place = 0; place < 32; ++place)
            for (int j = 0; j <= 16; ++j)
                steps_[j][place] = {static_cast<std::uint32_t>(kBinomials.Of[place][j]),
                                    static_cast<std::uint32_t>(kBinomials.Of[place][j + 1] -
                                                               kBinomials.Of[place][j])};
    }
    std::uint32_t Rank(Mask used) const {
        const Mask places = used >> 1;
        std::uint32_t rank = 0, below = 0;
#pragma GCC unroll 4
        for (int b = 0; b < kRankBytes; ++b) {
            const std::uint32_t part = rankTable_[RankRow(b, below)][places >> (8 * b) & 0xFF];
            rank += part & kRankPart;
            below += part >> kRankBits;
        }
        return rank;
    }
    // Ranks stay below 2^27: C(27, 13) at 28 notes.
    static constexpr int kRankBits = 27;  // and 4 for the members of a byte
    static constexpr std::uint32_t kRankPart = (std::uint32_t{1} << kRankBits) - 1;
    static_assert(Binomial(N - 1, N / 2 - 1) <= kRankPart);
    // The bytes that hold the places of the intervals 1..n-1.
    static constexpr int kRankBytes = (N - 1 + 7) / 8;
    static constexpr int Below(int b) {
        return std::min(8 * b, h_);
    }
    static constexpr int RankRow(int b, int below) {
        return b == 0 ? below : RankRow(b - 1, Below(b - 1) + 1) + below;
    }

    // A queue is flushed once it holds kQueue; a block step may pass that by up to one step.
    static constexpr std::size_t kQueue = 256;
    Mask queuedSet_[kQueue + Tails::kBlockStep] = {};
    std::uint32_t queuedRank_[kQueue + Tails::kBlockStep] = {};
    std::size_t queued_ = 0;
    Counter* table_ = nullptr;  // the table being tallied
    std::uint64_t paths_ = 0;   // the paths it counted
    Tails* tails_;
    std::vector<Counter> left_, right_;
    bool overflowed_ = false;
    std::uint32_t rankTable_[RankRow(kRankBytes, 0)][256] = {};
    struct Step {
        std::uint32_t Drop, Move;
    };
    Step steps_[17][32] = {};
};

// The wider tallies, which few sets need (one in hundreds at 24 notes, about one in a dozen at
// 26, more than half at 28): shared by the threads of the counts under way rather than a pair for
// each, taken for one set and given back, and let go when the last count of their size ends.
template <class Tallies>
class SharedTallies {
public:
    static void Join() {
        const std::lock_guard lock(mutex_);
        ++users_;
    }
    static void Leave() {
        std::vector<std::unique_ptr<Tallies>> gone;
        const std::lock_guard lock(mutex_);
        if (--users_ == 0) gone.swap(free_);
    }
    static std::unique_ptr<Tallies> Take() {
        {
            const std::lock_guard lock(mutex_);
            if (!free_.empty()) {
                std::unique_ptr<Tallies> tallies = std::move(free_.back());
                free_.pop_back();
                return tallies;
            }
        }
        return std::make_unique<Tallies>();
    }
    static void Give(std::unique_ptr<Tallies> tallies) {
        const std::lock_guard lock(mutex_);
        free_.push_back(std::move(tallies));
    }

private:
    static inline std::mutex mutex_;
    static inline std::vector<std::unique_ptr<Tallies>> free_;
    static inline int users_ = 0;
};

// A path count of one interval set stays small (a few dozen at 20 notes), so the tallies are
// kept in bytes, which keep the tables in the caches. A set whose counts overflow a byte is
// counted again in 16 bits, and then in the widest, which no count can pass (32 bits up to 26
// notes, where a half has at most 12! paths; 64 beyond), in tallies shared with the other
// threads.
template <std::int32_t N, class Narrow, class Wide = std::uint16_t>
class HalfJoinOf final : public HalfJoin {
    using Widest =
        std::conditional_t<(Factorial(N / 2 - 1) <= UINT32_MAX), std::uint32_t, std::uint64_t>;
    using WideTallies = SharedTallies<HalfTallies<N, Wide>>;
    using WidestTallies = SharedTallies<HalfTallies<N, Widest>>;

public:
    HalfJoinOf() : narrow_(&tails_) {
        WideTallies::Join();
        WidestTallies::Join();
    }
    ~HalfJoinOf() override {
        WideTallies::Leave();
        WidestTallies::Leave();
    }
    HalfJoinOf(const HalfJoinOf&) = delete;
    HalfJoinOf& operator=(const HalfJoinOf&) = delete;

    bool Count(Mask set, const RunContext& run, JoinCount& rows) override {
        Tallied tallied = narrow_.Count(set, run, rows);
        if (tallied == Tallied::Overflowed) {
            ++recounted_;
            tallied = Recount<WideTallies>(set, run, rows);
        }
        if (tallied == Tallied::Overflowed) {
            ++recountedWidest_;
            tallied = Recount<WidestTallies>(set, run, rows);
        }
        return tallied == Tallied::Done;
    }
    std::int64_t Recounted() const override { return recounted_; }
    std::int64_t RecountedWidest() const override { return recountedWidest_; }

private:
    template <class Shared>
    Tallied Recount(Mask set, const RunContext& run, JoinCount& rows) {
        auto tallies = Shared::Take();
        tallies->Bind(tails_);
        const Tallied tallied = tallies->Count(set, run, rows);
        Shared::Give(std::move(tallies));
        return tallied;
    }

    HalfTails<N> tails_;
    HalfTallies<N, Narrow> narrow_;
    std::int64_t recounted_ = 0, recountedWidest_ = 0;
};

// Counters of a few bits: they overflow at a set's second (or fourth) path, so that the tests
// see sets counted again, and again.
template <int Bits>
struct FewBitCounter {
    std::uint8_t Value = 0;
    FewBitCounter& operator++() {
        Value = static_cast<std::uint8_t>((Value + 1) & ((1 << Bits) - 1));
        return *this;
    }
    explicit operator std::uint32_t() const { return Value; }
};

// Every even size from kJoinMinSize to kJoinMaxSize; the counters of a few bits up to 12 notes.
template <class Narrow, class Wide, std::int32_t... Steps>
std::unique_ptr<HalfJoin> MakeHalfJoinOf(std::int32_t n,
                                         std::integer_sequence<std::int32_t, Steps...>) {
    std::unique_ptr<HalfJoin> join;
    ((n == kJoinMinSize + 2 * Steps
          ? (join = std::make_unique<HalfJoinOf<kJoinMinSize + 2 * Steps, Narrow, Wide>>(), 0)
          : 0),
     ...);
    return join;
}

constexpr std::int32_t kFewBitsMaxSize = 12;
std::unique_ptr<HalfJoin> MakeHalfJoin(std::int32_t n, HalfCounters counters) {
    using Few = std::make_integer_sequence<std::int32_t, (kFewBitsMaxSize - kJoinMinSize) / 2 + 1>;
    if (counters == HalfCounters::TwoBits)
        return MakeHalfJoinOf<FewBitCounter<2>, std::uint16_t>(n, Few());
    if (counters == HalfCounters::OneThenTwoBits)
        return MakeHalfJoinOf<FewBitCounter<1>, FewBitCounter<2>>(n, Few());
    return MakeHalfJoinOf<std::uint8_t, std::uint16_t>(
        n, std::make_integer_sequence<std::int32_t, (kJoinMaxSize - kJoinMinSize) / 2 + 1>());
}
