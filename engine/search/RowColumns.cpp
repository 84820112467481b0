// Rows' properties as columns: each block of rows on a worker, its set classes numbered
// locally, then renumbered in the rows' order so that the columns are the same on any threads.
#include "engine/search/RowColumns.h"

#include <algorithm>
#include <atomic>
#include <map>
#include <stdexcept>
#include <tuple>

#include "engine/search/RunContext.h"
#include "engine/search/Workers.h"

namespace dodeko {
namespace {

// The first pass and the renumbering both cut the rows by this size, so block b means the same
// rows in each; 5000 rows make three blocks, the last of 904.
constexpr std::int64_t kBlock = 2048;  // rows a worker takes at a time

// The key of a group element, as RowImages makes them.
std::int64_t ElementKey(const RowImage& image) {
    // Unit is scaled by 4 to leave the two low bits to the flags, so different elements never
    // share a key: unit 5 with Retrograde gives 21, and with Rotated as well 23.
    return (image.Rotated ? 2 : 0) + (image.Retrograde ? 1 : 0) + 4 * std::int64_t{image.Unit};
}

// A row with the interval n/2 once (every step different: 0, 1, n-1, 2, n-2, ...), so that
// the rotation is among its images when the group has it.
Row EveryElementRow(std::int32_t n) {
    // For n = 12 this gives 0 1 11 2 10 3 9 4 8 5 7 6. The size test inside the loop keeps an even
    // n from getting n/2 twice.
    Row row{0};
    for (std::int32_t k = 1; static_cast<std::int32_t>(row.size()) < n; ++k) {
        row.push_back(k);
        if (static_cast<std::int32_t>(row.size()) < n) row.push_back(n - k);
    }
    return row;
}

}  // namespace

RowColumns ColumnsOf(const std::uint8_t* rows, std::int64_t count, std::int32_t n,
                     const ColumnRequest& request, int threads, RunContext& run) {
    RowColumns c;
    c.Rows = count;
    c.Size = n;
    const std::int32_t k = request.SegmentSize;
    // Zero segments switch off both SegmentClass and Derived below: 12 notes by 3 give 4 segments,
    // by 5 none.
    c.Segments = k > 0 && n % k == 0 ? n / k : 0;
    // 1. The group's elements but the identity, each a bit.
    std::map<std::int64_t, int> bitOf;
    for (const RowImage& image : RowImages(EveryElementRow(n), n, request.Group)) {
        if (!image.Rotated && !image.Retrograde && image.Unit == 1) continue;
        // The bit is the element's index in Elements, so the name is pushed only when the key is
        // new; a repeated key would otherwise shift the names away from their bits.
        if (bitOf.emplace(ElementKey(image), static_cast<int>(c.Elements.size())).second)
            c.Elements.push_back(ImageName(image, n));
    }
    // Invariance has one 64-bit word a row, and a shift by 64 or more would be undefined.
    if (c.Elements.size() > 64) throw std::invalid_argument("more than 64 elements in the group");
    const auto rowCount = static_cast<std::size_t>(count);
    // The columns get their full size before the workers start: each block then writes only its
    // own rows' places, with no lock and no reallocation.
    c.Representative.resize(rowCount * static_cast<std::size_t>(n));
    c.Invariance.assign(rowCount, 0);
    c.Combinatorial.assign(rowCount, 0);
    c.SegmentClass.assign(rowCount * static_cast<std::size_t>(c.Segments), -1);
    c.Derived.assign(rowCount, -1);
    // 2. Each block on a worker, its set classes numbered within the block.
    const std::int64_t blocks = (count + kBlock - 1) / kBlock;
    std::vector<std::vector<NoteSet>> local(static_cast<std::size_t>(blocks));
    std::atomic<RowCounter> done{0};
    const bool stopped = RunOnWorkers(
        static_cast<std::size_t>(blocks), std::max(threads, 1), run, done,
        [&](std::size_t b, WorkerRun& context) {
            std::map<NoteSet, std::int32_t> seen;
            // Gives a set its number within the block, the next free one if it is new. The set has
            // been moved from by then, so the copy for the local list comes from the map's key.
            const auto number = [&](NoteSet set) {
                const auto [at, added] =
                    seen.emplace(std::move(set), static_cast<std::int32_t>(seen.size()));
                if (added) local[b].push_back(at->first);
                return at->second;
            };
            const std::int64_t first = static_cast<std::int64_t>(b) * kBlock;
            const std::int64_t last = std::min(count, first + kBlock);
            for (std::int64_t r = first; r < last; ++r) {
                const std::uint8_t* notes = rows + r * n;
                const Row row(notes, notes + n);
                std::vector<char> seenNote(static_cast<std::size_t>(n), 0);
                for (const std::int32_t note : row) {
                    // The range test comes first because the note then serves as an index. The
                    // count left by an earlier visit exposes a repeat.
                    if (note >= n || seenNote[static_cast<std::size_t>(note)]++)
                        throw std::invalid_argument("row " + std::to_string(r) + " is not " +
                                                    std::to_string(n) + " different notes");
                }
                const std::size_t at = static_cast<std::size_t>(r);
                const RowClass cls = ClassOf(row, n, request.Group);
                std::copy(cls.Representative.begin(), cls.Representative.end(),
                          c.Representative.begin() + static_cast<std::ptrdiff_t>(at * n));
                const Row self = FromZero(row, n);
                for (const RowImage& image : RowImages(row, n, request.Group)) {
                    const auto bit = bitOf.find(ElementKey(image));
                    // The identity has no entry in bitOf, so its image, which says nothing about
                    // the row, sets no bit.
                    if (bit != bitOf.end() && image.Notes == self)
                        c.Invariance[at] |= std::uint64_t{1} << bit->second;
                }
                const Combinatoriality h = HexachordalCombinatoriality(row, n);
                // A row with P and RI forms gets 1 + 4 = 5.
                c.Combinatorial[at] =
                    static_cast<std::uint8_t>((h.P.empty() ? 0 : 1) | (h.I.empty() ? 0 : 2) |
                                              (h.RI.empty() ? 0 : 4) | (h.R.empty() ? 0 : 8));
                for (std::int32_t s = 0; s < c.Segments; ++s)
                    c.SegmentClass[at * static_cast<std::size_t>(c.Segments) +
                                   static_cast<std::size_t>(s)] =
                        number(PrimeForm(Segment(row, s * k, k), n));
                if (c.Segments > 0)
                    if (const std::optional<NoteSet> d = DerivedFrom(row, n, k))
                        c.Derived[at] = number(*d);
            }
            context.Add(last - first);
            return context.StopRequested();
        },
        [&] { return done.load(std::memory_order_relaxed); });
    // Blocks that were not finished would leave placeholders and local numbers in the columns, so
    // nothing partial is returned.
    if (stopped) return {};
    // 3. The classes renumbered in the order the rows first have them.
    std::map<NoteSet, std::int32_t> global;
    // Blocks are taken in row order, whichever worker ran them, and each local list is in order of
    // first sight. If block 0 lists A, B and block 1 lists C, A, then block 1's table `to` is 2,
    // 0.
    for (std::int64_t b = 0; b < blocks; ++b) {
        std::vector<std::int32_t> to;
        for (const NoteSet& set : local[static_cast<std::size_t>(b)]) {
            const auto [at, added] =
                global.emplace(set, static_cast<std::int32_t>(c.Classes.size()));
            if (added) c.Classes.push_back(set);
            to.push_back(at->second);
        }
        const std::int64_t first = b * kBlock, last = std::min(count, first + kBlock);
        for (std::int64_t r = first; r < last; ++r) {
            for (std::int32_t s = 0; s < c.Segments; ++s) {
                std::int32_t& code = c.SegmentClass[static_cast<std::size_t>(r) * c.Segments + s];
                code = to[static_cast<std::size_t>(code)];
            }
            std::int32_t& d = c.Derived[static_cast<std::size_t>(r)];
            // A row with no derived class keeps its -1, which must not be used as an index.
            if (d >= 0) d = to[static_cast<std::size_t>(d)];
        }
    }
    return c;
}

}  // namespace dodeko
