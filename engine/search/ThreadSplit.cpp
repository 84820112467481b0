// Splitting a run for its threads.
#include "engine/search/ThreadSplit.h"

#include <algorithm>
#include <utility>

#include "engine/search/Search.h"

namespace dodeko {

// Splits a run by listing its beginnings afresh, one position deeper each time, until there are
// enough, then weighs such a list as a tree of shared first notes. The weighing needs the search's
// order, which keeps equal beginnings adjacent.
std::vector<RowState> SplitForThreads(const RowState& row, RowType type, int threads,
                                      bool halfTurn) {
    const std::size_t wanted = 64 * static_cast<std::size_t>(std::max(threads, 1));
    for (std::int32_t depth = 1;; ++depth) {
        std::vector<RowState> prefixes = SplitPrefixes(row, type, depth, halfTurn);
        // The second test ends the loop when few rows exist: with RowSize 12 and StartPosition 2,
        // depth 10 reaches position 11, the deepest split.
        if (prefixes.size() >= wanted || row.StartPosition + depth - 1 >= row.RowSize - 1)
            return prefixes;
    }
}

std::vector<double> PrefixWeights(const std::vector<RowState>& prefixes) {
    std::vector<double> weights(prefixes.size(), 0.0);
    // The prefixes of [lo, hi) share their notes before position p and the weight w.
    auto share = [&](auto&& self, std::size_t lo, std::size_t hi, std::int32_t p,
                     double w) -> void {
        if (hi - lo == 1) {
            weights[lo] = w;
            return;
        }
        std::vector<std::pair<std::size_t, std::size_t>> choices;
        for (std::size_t j = lo; j < hi;) {
            std::size_t k = j + 1;
            // A prefix that ends before p is a choice of its own; its notes past NoteCount are not
            // compared.
            if (prefixes[j].NoteCount >= p)
                while (k < hi && prefixes[k].NoteCount >= p &&
                       prefixes[k].Notes[p] == prefixes[j].Notes[p])
                    ++k;
            choices.emplace_back(j, k);
            j = k;
        }
        // Beginnings (0,1), (0,2), (1,0) get 1/4, 1/4, 1/2.
        for (const auto& [from, to] : choices)
            self(self, from, to, p + 1, w / static_cast<double>(choices.size()));
    };
    if (!prefixes.empty()) share(share, 0, prefixes.size(), 1, 1.0);
    return weights;
}

}  // namespace dodeko
