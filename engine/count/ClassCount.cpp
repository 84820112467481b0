// Burnside's lemma over a filter's group: the rows each element fixes, walked cycle by cycle.
#include "engine/count/ClassCount.h"

#include <gmp.h>

#include <algorithm>
#include <atomic>
#include <climits>
#include <cstdint>
#include <memory>
#include <numeric>
#include <utility>
#include <vector>

#include "engine/count/AllIntJoin.h"
#include "engine/search/AllCount.h"
#include "engine/search/RowCount.h"
#include "engine/search/RunContext.h"
#include "engine/search/ThreadSplit.h"
#include "engine/search/Workers.h"

namespace dodeko {
namespace {

std::string DecimalOf(const mpz_t value) {
    std::string text(mpz_sizeinbase(value, 10) + 2, '\0');
    mpz_get_str(text.data(), 10, value);
    text.resize(text.find('\0'));
    return text;
}

// The rows from note 0 with note[k] = u * note[source(k)] + t for every position k, counted by
// a walk that sets a whole cycle of positions from its first note.
class FixedRowWalk {
public:
    FixedRowWalk(RowType type, std::int32_t n, std::int32_t dup, const RunContext& run)
        : type_(type), n_(n), dup_(dup), run_(run) {}

    // source: the position each position's note comes from (1-based, slot 0 unused); middle:
    // the interval index that must hold n/2, 0 for none; second: the note of the first position
    // the cycle of note 0 leaves free, so that one walk is shared among threads.
    std::int64_t Count(const std::vector<std::int32_t>& source, std::int32_t unit, std::int32_t t,
                       std::int32_t middle, std::int32_t second) {
        next_.assign(static_cast<std::size_t>(n_) + 1, 0);
        for (std::int32_t k = 1; k <= n_; ++k) next_[static_cast<std::size_t>(source[k])] = k;
        unit_ = unit;
        t_ = t;
        middle_ = middle;
        note_.assign(static_cast<std::size_t>(n_) + 1, -1);
        taken_.assign(static_cast<std::size_t>(n_), 0);
        used_.assign(static_cast<std::size_t>(n_), 0);
        twice_ = 0;
        count_ = 0;
        std::vector<std::int32_t> set;
        if (Set(1, 0, set)) Walk(second);
        return count_;
    }

private:
    // Sets position k to x and the rest of its cycle after it; false (undone by the caller
    // through `set`) when a note or an interval clashes.
    bool Set(std::int32_t k, std::int32_t x, std::vector<std::int32_t>& set) {
        for (std::int32_t at = k;;) {
            const std::int32_t own = note_[static_cast<std::size_t>(at)];
            if (own >= 0) {
                if (own != x) return false;
                break;  // the cycle closed
            }
            if (taken_[static_cast<std::size_t>(x)]) return false;
            note_[static_cast<std::size_t>(at)] = x;
            taken_[static_cast<std::size_t>(x)] = 1;
            set.push_back(at);
            // Both intervals are counted, so that the undo finds each it takes back.
            const bool before = IntervalFits(at - 1), after = IntervalFits(at);
            if (!before || !after) return false;
            x = WrapToRow(unit_ * x + t_, n_);
            at = next_[static_cast<std::size_t>(at)];
        }
        return true;
    }

    // The interval from position i to i + 1, once both are set.
    bool IntervalFits(std::int32_t i) {
        if (i < 1 || i >= n_) return true;
        const std::int32_t a = note_[static_cast<std::size_t>(i)];
        const std::int32_t b = note_[static_cast<std::size_t>(i) + 1];
        if (a < 0 || b < 0) return true;
        const std::int32_t d = WrapToRow(b - a, n_);
        if (i == middle_ && d != n_ / 2) {
            Count(d);  // undone with the notes
            return false;
        }
        return Count(d);
    }

    // Records interval d; whether the type allows it.
    bool Count(std::int32_t d) {
        const std::int32_t times = ++used_[static_cast<std::size_t>(d)];
        if (type_ == RowType::All || times == 1) return true;
        if (type_ == RowType::AllInt || times > 2) return false;
        ++twice_;
        return twice_ == 1 && (dup_ == 0 || d == dup_);
    }

    void Undo(const std::vector<std::int32_t>& set) {
        for (auto it = set.rbegin(); it != set.rend(); ++it) {
            const std::int32_t at = *it;
            // The intervals this position made, each counted once: with the position before
            // when that one was set, and with the one after.
            for (const std::int32_t i : {at, at - 1}) {
                if (i < 1 || i >= n_) continue;
                const std::int32_t a = note_[static_cast<std::size_t>(i)];
                const std::int32_t b = note_[static_cast<std::size_t>(i) + 1];
                if (a < 0 || b < 0) continue;
                const std::int32_t d = WrapToRow(b - a, n_);
                if (--used_[static_cast<std::size_t>(d)] == 1 && type_ == RowType::AllInt1)
                    --twice_;
            }
            taken_[static_cast<std::size_t>(note_[static_cast<std::size_t>(at)])] = 0;
            note_[static_cast<std::size_t>(at)] = -1;
        }
    }

    // only: the one note to try first, or -1 for every one; a row found before any choice is
    // counted by the walk whose `only` is 0.
    void Walk(std::int32_t only = -1) {
        std::int32_t k = 1;
        while (k <= n_ && note_[static_cast<std::size_t>(k)] >= 0) ++k;
        if (k > n_) {
            count_ += only <= 0;
            return;
        }
        if (run_.StopRequested()) return;
        for (std::int32_t x = only < 0 ? 0 : only; x < (only < 0 ? n_ : only + 1); ++x) {
            if (taken_[static_cast<std::size_t>(x)]) continue;
            std::vector<std::int32_t> set;
            if (Set(k, x, set)) Walk();
            Undo(set);
        }
    }

    const RowType type_;
    const std::int32_t n_, dup_;
    const RunContext& run_;
    std::int32_t unit_ = 1, t_ = 0, middle_ = 0;
    std::vector<std::int32_t> next_, note_;
    std::vector<char> taken_;
    std::vector<std::int32_t> used_;
    std::int32_t twice_ = 0;
    std::int64_t count_ = 0;
};

// The All rows from note 0 that an element without the rotation fixes, up to transposition,
// added to `sum` over the transpositions t of its map x -> ux + t.
// - Without the retrograde, the map would have to keep every note: only the identity does.
// - With it, the map pairs the notes of positions k and n + 1 - k, so it is an involution
//   (u^2 = 1, t(u + 1) = 0) that keeps no note (n even) or one, the middle one, which is not
//   note 0 (n odd). The first half of the row then takes one note of each pair, in any order:
//   (m - 1)! 2^(m - 1) rows from note 0, m = n / 2 rounded down.
void AddFixedAllRows(const RowFilter::Element& e, std::int32_t n, mpz_t sum) {
    if (!e.Retrograde) return;
    const std::int64_t u = e.Unit;
    if (u * u % n != 1 % n) return;
    const std::int32_t g = std::gcd(static_cast<std::int32_t>(WrapToRow(u - 1, n)), n);
    std::int64_t maps = 0;
    for (std::int64_t t = 0; t < n; ++t) {
        if (t * (u + 1) % n != 0) continue;
        const bool keepsSome = t % g == 0;  // (u - 1)x = -t has g solutions, or none
        if (n % 2 == 0 ? !keepsSome : g == 1 && t != 0) ++maps;
    }
    const unsigned long m = static_cast<unsigned long>(n / 2);
    mpz_t rows;
    mpz_init(rows);
    mpz_fac_ui(rows, m - 1);
    mpz_mul_2exp(rows, rows, m - 1);
    mpz_addmul_ui(sum, rows, static_cast<unsigned long>(maps));
    mpz_clear(rows);
}

// The rows from note 0, as the progress shows them while the fixed rows are walked.
RowCounter ShownRows(const std::string& decimal) {
    RowCounter rows = 0;
    for (const char digit : decimal) {
        if (rows > (INT64_MAX - 9) / 10) return INT64_MAX;
        rows = rows * 10 + (digit - '0');
    }
    return rows;
}

}  // namespace

ClassTerms CountFixedRows(const RowFilter& classes, RowType type, std::int32_t dup, int threads,
                          RunContext& run, RowCounter rowsBefore) {
    const std::int32_t n = classes.RowSize();
    ClassTerms terms;
    mpz_t sum;
    mpz_init(sum);
    // 1. The walks to make: an element, a place of the middle interval (with the rotation, the
    //    row's middle interval decides the permutation) and a transposition each.
    //    Each walk is split by the note of its first free position, which balances the threads
    //    when a few walks hold nearly all the fixed rows: walk i is the map i / n^2, with the
    //    transposition i / n % n and that note i % n.
    struct FixedMap {
        std::vector<std::int32_t> Source;
        std::int32_t Unit = 1, Middle = 0;
    };
    std::vector<FixedMap> maps;
    for (const RowFilter::Element& e : classes.Elements()) {
        ++terms.GroupOrder;
        if (type == RowType::All && !e.Rotated) {
            AddFixedAllRows(e, n, sum);
            continue;
        }
        const bool r = e.Retrograde, q = e.Rotated;
        for (std::int32_t h = q ? 1 : 0; h <= (q ? n - 1 : 0); ++h) {
            std::vector<std::int32_t> source(static_cast<std::size_t>(n) + 1, 0);
            for (std::int32_t k = 1; k <= n; ++k) {
                const std::int32_t j = r ? n + 1 - k : k;
                source[static_cast<std::size_t>(k)] = q ? (h + j - 1) % n + 1 : j;
            }
            maps.push_back({std::move(source), e.Unit, h});
        }
    }
    // 2. The walks on the threads, each worker with a walk and a sum of its own, added at the
    //    end.
    const int workers = std::max(threads, 1);
    std::vector<std::unique_ptr<FixedRowWalk>> walkers(static_cast<std::size_t>(workers));
    std::vector<std::uint64_t> sums(static_cast<std::size_t>(workers), 0);
    const std::size_t perMap = static_cast<std::size_t>(n) * static_cast<std::size_t>(n);
    std::atomic<RowCounter> found{0};
    RunOnWorkers(
        maps.size() * perMap, workers, run, found,
        [&](std::size_t i, WorkerRun& context) {
            const FixedMap& map = maps[i / perMap];
            const auto t = static_cast<std::int32_t>(i / static_cast<std::size_t>(n) %
                                                     static_cast<std::size_t>(n));
            const auto second = static_cast<std::int32_t>(i % static_cast<std::size_t>(n));
            const auto worker = static_cast<std::size_t>(context.Index());
            sums[worker] += static_cast<std::uint64_t>(
                walkers[worker]->Count(map.Source, map.Unit, t, map.Middle, second));
            return context.StopRequested();
        },
        [&] { return rowsBefore; }, {},
        [&](WorkerRun& context) {
            walkers[static_cast<std::size_t>(context.Index())] =
                std::make_unique<FixedRowWalk>(type, n, dup, context);
            return true;
        });
    for (const std::uint64_t s : sums) mpz_add_ui(sum, sum, static_cast<unsigned long>(s));
    terms.FixedRows = DecimalOf(sum);
    mpz_clear(sum);
    return terms;
}

std::optional<std::string> CountClasses(RowType type, const RowState& fixed, int threads,
                                        const RowFilter& classes, RunContext& run) {
    RowState row = fixed;
    row.NoteCount = 1;
    row.StartPosition = 2;
    row.Notes[1] = 0;
    std::string rows;
    if (type == RowType::All) {
        rows = AllRowCount(row);
    } else if (CountsByJoin(type, row)) {
        const JoinCountOutcome end = CountAllIntByJoin({row.RowSize, threads}, run);
        if (end.Result == SearchResult::Stopped) return std::nullopt;
        rows = DecimalText(end.Count);
    } else {
        const SearchOutcome end = CountRows({type, row, threads, true}, run);
        if (end.Result == SearchResult::Stopped) return std::nullopt;
        rows = std::to_string(end.RowCount);
    }
    const ClassTerms terms =
        CountFixedRows(classes, type, row.DuplicateInterval, threads, run, ShownRows(rows));
    if (run.StopRequested()) return std::nullopt;
    return ClassCount(rows, terms);
}

std::string ClassCount(const std::string& rowsFromZero, const ClassTerms& terms) {
    mpz_t sum, fixed, quotient, rest;
    mpz_inits(sum, fixed, quotient, rest, nullptr);
    std::string text;
    if (mpz_set_str(sum, rowsFromZero.c_str(), 10) == 0 &&
        mpz_set_str(fixed, terms.FixedRows.c_str(), 10) == 0) {
        mpz_add(sum, sum, fixed);
        mpz_fdiv_qr_ui(quotient, rest, sum, static_cast<unsigned long>(terms.GroupOrder));
        if (mpz_sgn(rest) == 0) text = DecimalOf(quotient);
    }
    mpz_clears(sum, fixed, quotient, rest, nullptr);
    return text;
}

}  // namespace dodeko
