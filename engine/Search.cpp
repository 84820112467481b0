#include "engine/Search.h"

#include <bit>
#include <cassert>

#include "engine/IntervalCheck.h"

namespace dodeko {
namespace {

// Sets of notes 0..RowSize - 1 (or of intervals 1..RowSize - 1), one bit each: 64 bits cover
// every size up to 64, 128 bits the rest.
using Wide = unsigned __int128;

inline int Lowest(std::uint64_t m) { return std::countr_zero(m); }
inline int Lowest(Wide m) {
    const auto lo = static_cast<std::uint64_t>(m);
    return lo != 0 ? std::countr_zero(lo) : 64 + std::countr_zero(static_cast<std::uint64_t>(m >> 64));
}

template <class Mask>
constexpr Mask Bit(int i) {
    return Mask{1} << i;
}

template <class Mask>
constexpr Mask FullMask(int n) {
    return n == static_cast<int>(8 * sizeof(Mask)) ? ~Mask{0} : Bit<Mask>(n) - 1;
}

// The notes reached from prev by the intervals in m: bit x becomes bit (prev + x) mod n.
template <class Mask>
inline Mask Rotate(Mask m, int prev, int n, Mask full) {
    if (prev == 0) return m;
    return ((m << prev) | (m >> (n - prev))) & full;
}

// Steps back of the search between two looks at the stop request when no row comes: a few
// microseconds of work.
constexpr int kBacktracksBetweenStopChecks = 4096;

template <class Mask, RowType Type>
SearchResult Search(SearchJob job, const int n, const int start, const int dup) {
    RowState& row = job.row;
    auto& notes = row.Notes;
    auto& intervals = row.Intervals;
    RunContext& run = job.run;
    assert(n >= kMinRowSize && n <= kMaxRowSize && start >= 1 && start <= n + 1);

    // 1. The file is created or emptied even when no row follows.
    job.file.OpenResultFile();
    run.RowCount = 0;

    // 2. A fixed whole row leaves nothing to vary. An "All Int" row uses each interval
    //    1..n-1 once, so its last note lies (n-1)n/2 above its first: for an odd n that is
    //    the first note itself, and no such row exists.
    if (start > n || (Type == RowType::AllInt && n % 2 == 1)) {
        job.file.CloseResultFile();
        return SearchResult::Finished;
    }

    // 3. Sets of the notes still free and of the interval values already in the row, taken
    //    from the fixed part and kept in step as positions change, so that every candidate
    //    test is a bit test instead of a scan of the earlier positions.
    const Mask full = FullMask<Mask>(n);
    const Mask intervalValues = full & ~Mask{1};  // 1..n-1
    Mask freeNotes = full;
    for (int k = 1; k < start; ++k) freeNotes &= ~Bit<Mask>(notes[k]);
    Mask usedIntervals = 0;
    for (int k = 1; k <= start - 2; ++k) usedIntervals |= Bit<Mask>(intervals[k]);

    // "All Int - 1": the one interval value that already occurs twice, 0 while none does.
    int repeat = 0;
    if constexpr (Type == RowType::AllInt1) {
        std::int32_t found = dup;
        FindDuplicateInterval(intervals.data(), start - 2, found);
        repeat = found;
    }
    // "All Int": the note every row must end on is kept out of the positions before the last.
    int lastNote = start > 1 ? (notes[1] + n / 2) % n : -1;

    Mask candidates[kMaxRowSize + 2];  // the notes still to try at each position
    bool addedRepeat[kMaxRowSize + 2] = {};

    auto candidatesAt = [&](int p) -> Mask {
        if (Type == RowType::All || p == 1) return freeNotes;
        const int prev = notes[p - 1];
        const Mask newInterval = Rotate(intervalValues & ~usedIntervals, prev, n, full);
        if constexpr (Type == RowType::AllInt) {
            Mask c = freeNotes & newInterval;
            if (p < n) c &= ~Bit<Mask>(lastNote);
            return c;
        } else {
            if (repeat != 0) return freeNotes & newInterval;  // the row has its one repeat
            if (dup == 0) return freeNotes;                    // any value may repeat once
            Mask allowed = newInterval;
            if (dup < n) allowed |= Bit<Mask>((prev + dup) % n);
            return freeNotes & allowed;
        }
    };

    auto unplace = [&](int p) {
        freeNotes |= Bit<Mask>(notes[p]);
        if (p == 1 || Type == RowType::All) return;
        if (Type == RowType::AllInt1 && addedRepeat[p])
            repeat = 0;
        else
            usedIntervals &= ~Bit<Mask>(intervals[p - 1]);
    };

    int changedFrom = start;  // lowest position changed since the last line written
    auto place = [&](int p, int note) {
        notes[p] = note;
        freeNotes &= ~Bit<Mask>(note);
        if (p < changedFrom) changedFrom = p;
        if (p == 1) {
            intervals[1] = 0;  // gets its value with position 2
            lastNote = (note + n / 2) % n;
            return;
        }
        const int x = IntervalBetween(notes[p - 1], note, n);
        intervals[p - 1] = x;
        if constexpr (Type == RowType::AllInt1) {
            addedRepeat[p] = (usedIntervals & Bit<Mask>(x)) != 0;
            if (addedRepeat[p]) repeat = x;
        }
        if constexpr (Type != RowType::All) usedIntervals |= Bit<Mask>(x);
    };

    RowCounter count = 0;
    int untilProgress = 100;
    // A complete row: count it, write it with one snapshot of the options, report every
    // 100th, then look at the stop request. Returns whether the run must stop.
    auto completeRow = [&]() -> bool {
        bool missingAllowed = false;
        const OutputOptions::Snapshot options = job.options.Load();
        if constexpr (Type == RowType::AllInt1) {
            const Mask missing = intervalValues & ~usedIntervals;
            intervals[n] = missing != 0 ? Lowest(missing) : 0;
            missingAllowed = (options & OutputOptions::kSaveMissing) != 0;
        }
        ++count;
        if (options & (OutputOptions::kSaveNotes | OutputOptions::kSaveIntervals)) {
            job.file.WriteRow(row, n, missingAllowed, options, changedFrom);
            changedFrom = n + 1;
        }
        if (--untilProgress == 0) {
            untilProgress = 100;
            run.RowCount = count;
            run.ShowProgress(count);
        }
        return run.StopRequested();
    };

    int p = start;
    candidates[p] = candidatesAt(p);
    int untilStopCheck = kBacktracksBetweenStopChecks;
    for (;;) {
        // 4. A position without candidates left hands back to the one before it; at the
        //    first varied position the enumeration is over.
        if (candidates[p] == 0) {
            if (p == start) break;
            unplace(--p);
            // 5. A stop request is also looked at every few thousand steps back, so that a
            //    search that goes a long way without finding a row still stops at once. A
            //    counter, not a clock, and off the path that places notes.
            if (--untilStopCheck == 0) {
                untilStopCheck = kBacktracksBetweenStopChecks;
                if (run.StopRequested()) {
                    run.RowCount = count;
                    job.file.CloseResultFile();
                    return SearchResult::Stopped;
                }
            }
            continue;
        }

        // 6. Place the smallest candidate left, so that rows come out in ascending order.
        place(p, Lowest(candidates[p]));
        candidates[p] &= candidates[p] - 1;

        // 7. "All" with two positions to go: the two notes left give two rows, the smaller
        //    note first. Done here, they spare the loop a pass per row.
        if constexpr (Type == RowType::All) {
            if (p + 2 == n) {
                const int a = Lowest(freeNotes);
                const int b = Lowest(freeNotes & (freeNotes - 1));
                for (const int first : {a, b}) {
                    place(n - 1, first);
                    place(n, first == a ? b : a);
                    if (completeRow()) {
                        run.RowCount = count;
                        job.file.CloseResultFile();
                        return SearchResult::Stopped;
                    }
                    unplace(n);
                    unplace(n - 1);
                }
                unplace(p);
                continue;
            }
        }

        // 8. Two or more positions to go: move on to the next one.
        if (p + 1 < n) {
            ++p;
            candidates[p] = candidatesAt(p);
            continue;
        }

        // 9. One position to go: its note is the one left, if its interval is allowed.
        if (p + 1 == n) {
            const Mask last = candidatesAt(n);
            if (last == 0) {
                unplace(p);
                continue;
            }
            place(n, Lowest(last));
        }

        // 10. A complete row.
        if (completeRow()) {
            run.RowCount = count;
            job.file.CloseResultFile();
            return SearchResult::Stopped;  // the row model keeps this row
        }
        unplace(n);
        if (p < n) unplace(p);
    }

    // 11. Every completion has been tried; the first varied position ends on its last note.
    notes[start] = n - 1;
    run.RowCount = count;
    job.file.CloseResultFile();
    return SearchResult::Finished;
}

template <RowType Type>
SearchResult Dispatch(SearchJob job, std::int32_t n, std::int32_t start, std::int32_t dup) {
    if (n <= 64) return Search<std::uint64_t, Type>(job, n, start, dup);
    return Search<Wide, Type>(job, n, start, dup);
}

}  // namespace

SearchResult GenerateAll(SearchJob job, std::int32_t RowSize, std::int32_t StartPosition) {
    return Dispatch<RowType::All>(job, RowSize, StartPosition, 0);
}

SearchResult GenerateAllInt(SearchJob job, std::int32_t RowSize, std::int32_t StartPosition) {
    return Dispatch<RowType::AllInt>(job, RowSize, StartPosition, 0);
}

SearchResult GenerateAllInt1(SearchJob job, std::int32_t RowSize, std::int32_t StartPosition,
                             std::int32_t DuplicateInterval) {
    return Dispatch<RowType::AllInt1>(job, RowSize, StartPosition, DuplicateInterval);
}

SearchResult Generate(SearchJob job, RowType type) {
    const RowState& r = job.row;
    switch (type) {
        case RowType::All: return GenerateAll(job, r.RowSize, r.StartPosition);
        case RowType::AllInt: return GenerateAllInt(job, r.RowSize, r.StartPosition);
        case RowType::AllInt1:
            return GenerateAllInt1(job, r.RowSize, r.StartPosition, r.DuplicateInterval);
    }
    job.run.RowCount = 0;  // no such row type: no search, no file
    return SearchResult::Finished;
}

}  // namespace dodeko
