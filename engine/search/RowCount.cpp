// Counting rows on threads and by the units' symmetry.
#include "engine/search/RowCount.h"

#include <atomic>
#include <numeric>

#include "engine/files/OutputSettings.h"
#include "engine/files/ResultWriter.h"
#include "engine/search/AllCount.h"
#include "engine/search/ThreadSplit.h"
#include "engine/search/Workers.h"

namespace dodeko {
namespace {

// How a beginning compares with its image under the units still undecided.
enum class Least { No, Yes, Open };

Least CompareWithImages(const RowState& prefix, const std::vector<std::int32_t>& units) {
    const std::int32_t n = prefix.RowSize;
    bool open = false;
    for (std::size_t u = 1; u < units.size(); ++u) {
        const std::int64_t k = units[u];
        std::int32_t p = 1;
        while (p <= prefix.NoteCount && (k * prefix.Notes[p]) % n == prefix.Notes[p]) ++p;
        if (p > prefix.NoteCount) {
            open = true;  // equal so far: a longer beginning tells
        } else if ((k * prefix.Notes[p]) % n < prefix.Notes[p]) {
            return Least::No;
        }
    }
    return open ? Least::Open : Least::Yes;
}

// Visits the beginnings below `prefix` that are least of their images, each as long as needed
// to tell, with its weight in the search's estimate of the work (`weight` shared equally among
// the choices at each position).
template <class Visit>
void VisitLeast(const RowState& prefix, RowType type, const std::vector<std::int32_t>& units,
                bool halfTurn, double weight, Visit&& visit) {
    switch (CompareWithImages(prefix, units)) {
        case Least::No:
            return;
        case Least::Yes:
            visit(prefix, weight);
            return;
        case Least::Open:
            break;
    }
    // Any n - 1 notes hold 1 or n - 1, which no unit but 1 fixes: a beginning is told before
    // it can grow no longer.
    const std::vector<RowState> longer = SplitPrefixes(prefix, type, 1, halfTurn);
    for (const RowState& next : longer) {
        if (next.NoteCount == prefix.NoteCount) return;  // unreachable: see above
        VisitLeast(next, type, units, halfTurn, weight / static_cast<double>(longer.size()), visit);
    }
}

// The rows of one beginning, counted through the worker's context.
SearchOutcome CountOne(const RowState& prefix, RowType type, bool halfTurn, WorkerRun& context,
                       const RowFilter* filter = nullptr) {
    const SharedOutputSettings options;
    ResultWriter none;
    RowState row = prefix;
    const SearchJob job{context, row, none, options, filter};
    context.Begin();
    const SearchOutcome end = halfTurn ? CountHalfTurn(job) : Generate(job, type);
    context.Add(end.RowCount);
    return end;
}

// Counts the rows of every prefix on `threads` workers, each taking the next prefix; each
// row found stands for `factor` rows of the run. countOne(prefix, context) counts one prefix
// through the worker's context, whose progress and stop it passes to its searches.
template <class CountOne>
SearchOutcome CountPrefixes(const std::vector<RowState>& prefixes, int threads, RowCounter factor,
                            RunContext& run, const ShareModel& model, CountOne countOne) {
    std::atomic<RowCounter> total{0};
    const bool stopped = RunOnWorkers(
        prefixes.size(), threads, run, total,
        [&](std::size_t i, WorkerRun& context) {
            return countOne(i, context).Result == SearchResult::Stopped;
        },
        [&] { return total.load(std::memory_order_relaxed) * factor; }, model);
    return {stopped ? SearchResult::Stopped : SearchResult::Finished, total.load() * factor};
}

}  // namespace

std::vector<std::int32_t> RowUnits(RowType type, std::int32_t n, std::int32_t duplicateInterval) {
    std::vector<std::int32_t> units;
    if (type == RowType::All) return {1};
    for (std::int32_t k = 1; k < n || k == 1; ++k) {
        if (std::gcd(k, n) != 1) continue;
        const std::int64_t d = duplicateInterval;
        // A chosen repeat must stay the chosen one; one that is no interval of the scale lets no
        // interval repeat, which every unit keeps.
        if (type == RowType::AllInt1 && d != 0 && d < n && (k * d) % n != d) continue;
        units.push_back(k);
    }
    return units;
}

SearchOutcome CountRows(const CountRequest& request, RunContext& run) {
    const RowType type = request.Type;
    const int threads = std::max(request.Threads, 1);
    RowState row = request.Row;
    const std::int32_t n = row.RowSize;
    // A filter need not respect the symmetries: its rows are visited one by one.
    const bool symmetric =
        request.Symmetry && type != RowType::All && row.NoteCount <= 1 && request.Filter == nullptr;
    if (!symmetric) {
        const std::vector<RowState> prefixes = SplitForThreads(row, type, threads);
        ShareModel model;
        if (type == RowType::All && request.Filter == nullptr)
            model.ExactRows = std::stod(AllRowCount(row));
        else
            model.Weights = PrefixWeights(prefixes);
        return CountPrefixes(prefixes, threads, 1, run, model,
                             [&](std::size_t i, WorkerRun& context) {
                                 return CountOne(prefixes[i], type, false, context, request.Filter);
                             });
    }

    // 1. No note fixed: every first note gives the rows of note 0, moved.
    RowCounter copies = 1;
    if (row.NoteCount == 0) {
        copies = n;
        row.NoteCount = 1;
        row.StartPosition = 2;
    }
    // 2. The first note moved to 0, where the units leave it.
    row.Notes[1] = 0;
    if (type == RowType::AllInt && n % 2 == 1) return {SearchResult::Finished, 0};

    // 3. One row of each orbit of the units, and for "All Int" only the rows of each half turn
    //    whose middle interval comes by the middle position. The split is made as many times
    //    finer as there are units, since most of its beginnings are not least.
    const bool halfTurn = type == RowType::AllInt && request.HalfTurn;
    const std::vector<std::int32_t> units = RowUnits(type, n, row.DuplicateInterval);
    const int parts = threads * static_cast<int>(units.size());
    const RowCounter factor = copies * static_cast<RowCounter>(units.size());
    const std::vector<RowState> prefixes = SplitForThreads(row, type, parts, halfTurn);

    // 4. The work is in the beginnings that are least, found before any is counted (they are
    //    told from their first notes alone): they weigh each item, so that the share done
    //    does not race ahead through the items that hold none.
    const std::vector<double> weights = PrefixWeights(prefixes);
    ShareModel model;
    model.Weights.assign(prefixes.size(), 0.0);
    double all = 0;
    for (std::size_t i = 0; i < prefixes.size(); ++i) {
        VisitLeast(prefixes[i], type, units, halfTurn, weights[i],
                   [&](const RowState&, double weight) { model.Weights[i] += weight; });
        all += model.Weights[i];
    }
    const std::vector<double> least = model.Weights;  // each item's own, for the share of its parts
    for (double& w : model.Weights) w = all > 0 ? w / all : 0;

    return CountPrefixes(
        prefixes, threads, factor, run, model, [&](std::size_t i, WorkerRun& context) {
            SearchOutcome sum;
            VisitLeast(prefixes[i], type, units, halfTurn, weights[i],
                       [&](const RowState& prefix, double weight) {
                           if (sum.Result == SearchResult::Stopped) return;
                           context.BeginPart(weight / least[i]);
                           const SearchOutcome end = CountOne(prefix, type, halfTurn, context);
                           context.EndPart();
                           sum.RowCount += end.RowCount;
                           sum.Result = end.Result;
                       });
            return sum;
        });
}

}  // namespace dodeko
