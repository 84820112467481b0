// The last steps of the half-rows of one set, made once for the set and scanned by the walk.
// Included inside the namespace of one instruction set (see HalfJoinKernel.h): no includes here.

// From each note c of a set through each set R of `level` other notes (not 0, which every half
// starts on), the interval sets of the orders of R with different intervals. The walk stops
// kTailSteps short of the end of a half and takes from the block of (c, R) the interval sets
// that are all free: the deepest, widest levels of the walk become scans of short blocks. A
// block is made when the walk first reaches it.
template <std::int32_t N>
class HalfTails {
    static constexpr std::int32_t n_ = N, h_ = N / 2 - 1;

public:
    // Never the whole half, so that a tail always meets a used interval (the blocks are padded
    // with sets that meet every one). Six steps would be 7% quicker at 24 notes, but their table
    // takes 10 MB a thread against 2 for five.
    static constexpr std::int32_t kTailSteps = std::clamp<std::int32_t>(N >= 20 ? 5 : 4, 0, h_ - 1);
    static constexpr std::uint32_t kUnmade = UINT32_MAX;
    static constexpr std::size_t kBlockStep = 8;
    // Where a block of tails lies in the table.
    struct BlockSpan {
        std::uint32_t At = kUnmade;
        std::uint32_t Tails = 0;  // then padded to whole steps of kBlockStep
    };

    HalfTails() : localRank_(std::size_t{1} << h_, 0) {
        // The colex rank of each set of a half's notes among those of as many: counted in the
        // order of the masks, which is colex order.
        std::uint16_t ranked[33] = {};
        for (Mask local = 0; local < localRank_.size(); ++local)
            localRank_[local] = ranked[std::popcount(local)]++;
        // Each length of tails from each note through each set of that many notes.
        std::size_t blocks = 0;
        for (std::int32_t level = 1; level <= kTailSteps; ++level) {
            levelAt_[level] = blocks;
            blocks += static_cast<std::size_t>(h_) * kBinomials.Of[h_][level];
        }
        blocks_.resize(blocks);
        tails_.resize(std::size_t{1} << 12);
    }

    // The set's notes but 0 numbered in order, and the byte tables that turn a mask of them
    // into a mask of those numbers; no block made yet.
    void Prepare(Mask set) {
        std::fill(std::begin(indexOf_), std::end(indexOf_), 0);
        std::int32_t count = 0;
        for (Mask s = set & ~Mask{1}; s; s &= s - 1) indexOf_[Lowest(s)] = count++;
        for (int b = 0; b < kNoteBytes; ++b)
            for (int byte = 1; byte < 256; ++byte) {
                const std::int32_t note = 8 * b + Lowest(static_cast<unsigned>(byte));
                const Mask bit =
                    note < N && note != 0 && set >> note & 1 ? Mask{1} << indexOf_[note] : 0;
                localOf_[b][byte] =
                    static_cast<std::uint16_t>(localOf_[b][byte & (byte - 1)] | bit);
            }
        std::fill(blocks_.begin(), blocks_.end(), BlockSpan{});
        tailsMade_ = 0;
    }
    // A mask of the set's notes in the set's own numbering.
    std::uint32_t Local(Mask notes) const {
        std::uint32_t local = 0;
        for (int b = 0; b < kNoteBytes; ++b) local |= localOf_[b][notes >> (8 * b) & 0xFF];
        return local;
    }

    // The tails of `level` steps from `note` through the notes `rest` (`localRest` in the set's
    // numbering): every order with different intervals, made from the tails a step shorter
    // from each note of `rest`. Two orders of a tail seldom have one interval set, so they are
    // not merged.
    const BlockSpan& Block(std::int32_t level, std::int32_t note, Mask rest,
                           std::uint32_t localRest) {
        BlockSpan& span = blocks_[BlockIndex(level, note, localRest)];
        if (span.At != kUnmade) return span;
        // The shorter tails first, so that this block's tails lie together; then room for every
        // order they allow, and the padding: the table grows with the blocks a set reaches, not
        // with all the orders a block could hold.
        const BlockSpan* shorter[32];  // set for each note of `rest` before it is read
        std::size_t room = level == 1 ? 1 : 0;
        if (level > 1)
            for (Mask r = rest; r; r &= r - 1) {
                const std::int32_t next = Lowest(r);
                shorter[next] = &Block(level - 1, next, rest & ~(Mask{1} << next),
                                       localRest & ~(std::uint32_t{1} << indexOf_[next]));
                room += shorter[next]->Tails;
            }
        if (tailsMade_ + room + kBlockStep > tails_.size())
            tails_.resize(std::max(2 * tails_.size(), tailsMade_ + room + kBlockStep));
        std::size_t end = tailsMade_;
        for (Mask r = rest; r; r &= r - 1) {
            const std::int32_t next = Lowest(r);
            const Mask step = Mask{1} << (next >= note ? next - note : next - note + n_);
            if (level == 1) {
                tails_[end++] = step;
                continue;
            }
            // The shorter tails without this step, a block step at a time: its padding meets
            // every step, and the room above holds a whole block step.
            const BlockSpan& from = *shorter[next];
            for (std::size_t k = from.At; k < from.At + from.Tails; k += kBlockStep)
                end += KeepFree(&tails_[k], step, &tails_[end]);
        }
        span.At = static_cast<std::uint32_t>(tailsMade_);
        span.Tails = static_cast<std::uint32_t>(end - tailsMade_);
        while ((end - tailsMade_) % kBlockStep != 0) tails_[end++] = ~Mask{0};
        tailsMade_ = end;
        return span;
    }

    // Of kBlockStep tails, those with no interval in `used` joined to it, packed from `out`
    // (room for kBlockStep); how many. No branch depends on the tails: a leaf is taken or not
    // at random, and a branch on it is mispredicted about as often as not.
    static std::size_t KeepFree(const Mask* tails, Mask used, Mask* out) {
#if DODEKO_JOIN_AVX512
        const __m256i taken = _mm256_set1_epi32(static_cast<int>(used));
        const __m256i all = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(tails));
        const __mmask8 free = _mm256_testn_epi32_mask(all, taken);
        _mm256_storeu_si256(reinterpret_cast<__m256i*>(out),
                            _mm256_maskz_compress_epi32(free, _mm256_or_si256(all, taken)));
        return static_cast<std::size_t>(__builtin_popcount(free));
#elif DODEKO_JOIN_AVX2
        const __m256i taken = _mm256_set1_epi32(static_cast<int>(used));
        const __m256i all = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(tails));
        const __m256i clear =
            _mm256_cmpeq_epi32(_mm256_and_si256(all, taken), _mm256_setzero_si256());
        const unsigned free = static_cast<unsigned>(_mm256_movemask_ps(_mm256_castsi256_ps(clear)));
        const __m256i order = _mm256_cvtepu8_epi32(
            _mm_loadl_epi64(reinterpret_cast<const __m128i*>(&kPacking.Of[free])));
        _mm256_storeu_si256(reinterpret_cast<__m256i*>(out),
                            _mm256_permutevar8x32_epi32(_mm256_or_si256(all, taken), order));
        return static_cast<std::size_t>(__builtin_popcount(free));
#else
        std::size_t kept = 0;
        for (std::size_t k = 0; k < kBlockStep; ++k) {
            out[kept] = tails[k] | used;
            kept += (tails[k] & used) == 0;
        }
        return kept;
#endif
    }

    const Mask* At(std::size_t k) const {
        return &tails_[k];
    }

private:
    std::size_t BlockIndex(std::int32_t level, std::int32_t note, std::uint32_t localRest) const {
        return levelAt_[level] +
               static_cast<std::size_t>(indexOf_[note]) * kBinomials.Of[h_][level] +
               localRank_[localRest];
    }

    static constexpr int kNoteBytes = (N + 7) / 8;
    std::int32_t indexOf_[32] = {};
    std::uint16_t localOf_[4][256] = {};
    std::vector<std::uint16_t> localRank_;
    std::size_t levelAt_[kTailSteps + 1] = {};  // where each length's blocks begin
    std::vector<BlockSpan> blocks_;
    std::vector<Mask> tails_;  // the blocks, each padded to whole steps of kBlockStep
    std::size_t tailsMade_ = 0;
};
