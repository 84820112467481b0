// The search: a depth-first walk over the free notes, writing every complete row.
#include "engine/search/Search.h"

#include <algorithm>
#include <array>
#include <cassert>

#include "engine/files/OutputSettings.h"
#include "engine/files/ResultWriter.h"
#include "engine/rows/IntervalCheck.h"
#include "engine/rows/NoteBits.h"
#include "engine/rows/RowFilter.h"
#include "engine/search/RunContext.h"

namespace dodeko {
namespace {

// Sets of notes 0..RowSize - 1 (or of intervals 1..RowSize - 1), one bit each: 64 bits cover
// every size up to 64, 128 bits the rest.
using Wide = WideNotes;

// Steps back of the search between two looks at the stop request when no row comes: a few
// microseconds of work.
constexpr int kBacktracksBetweenStopChecks = 4096;

// Creates or empties the result file, and closes it on every way out of the search.
class OpenResultFile {
public:
    explicit OpenResultFile(ResultWriter& file) : file_(file) { file_.OpenResultFile(); }
    ~OpenResultFile() { file_.CloseResultFile(); }
    OpenResultFile(const OpenResultFile&) = delete;
    OpenResultFile& operator=(const OpenResultFile&) = delete;

private:
    ResultWriter& file_;
};

// What a search does beyond finding the rows of its type.
enum class Walk {
    Rows,      // every row, counted and written
    Prefixes,  // the beginnings that end at a given position, listed instead of rows
};

// The search of one row type with one width of note sets. Its state is the row being built and
// the sets kept in step with it; nothing is allocated while it runs (but the list of a split).
// HalfTurn ("All Int"): only the rows whose middle interval n/2 comes at or before the middle
// position, each counted twice when before it: the row turned to start after that interval
// is another "All Int" row, whose middle interval comes as far after the middle.
// Filtered: a row is kept only when it passes the filter's tests, each made as soon as the
// beginning that decides it is placed, so that a rejected beginning is not completed.
template <class Mask, RowType Type, Walk Mode = Walk::Rows, bool HalfTurn = false,
          bool Filtered = false>
class Search {
public:
    Search(const SearchJob& job, int n, int start, int dup)
        : run_(job.Run),
          file_(job.File),
          options_(job.Options),
          row_(job.Row),
          n_(n),
          start_(start),
          dup_(dup),
          full_(AllNotes<Mask>(n)),
          intervalValues_(full_ & ~Mask{1}),
          filter_(job.Filter) {
        assert(n >= kMinRowSize && n <= kMaxRowSize && start >= 1 && start <= n + 1);
    }

    SearchOutcome Run() {
        // 1. The file is created or emptied even when no row follows.
        const OpenResultFile file(file_);

        // 2. A fixed whole row leaves nothing to vary. An "All Int" row uses each interval
        //    1..n-1 once, so its last note lies (n-1)n/2 above its first: for an odd n that is
        //    the first note itself, and no such row exists.
        if (start_ > n_ || (Type == RowType::AllInt && n_ % 2 == 1))
            return {SearchResult::Finished, 0};

        TakeFixedPart();
        if constexpr (Filtered) {
            // A fixed part the filter already rejects has no row to keep.
            for (int p = 1; p < start_; ++p)
                if (!filter_->PassesAt(row_.Notes.data(), p)) return {SearchResult::Finished, 0};
            // Where the tests are, looked up without reaching into the filter for every note.
            for (int p = start_; p <= n_; ++p) testAt_[p] = filter_->TestsAt(p);
            for (int p = std::max(start_, Type == RowType::All ? n_ - 1 : n_); p <= n_; ++p)
                lastTests_ = lastTests_ || testAt_[p];
        }
        const SearchResult result = WalkRows();
        return {result, count_};
    }

private:
    // 3. Sets of the notes still free and of the interval values already in the row, taken
    //    from the fixed part and kept in step as positions change, so that every candidate
    //    test is a bit test instead of a scan of the earlier positions.
    void TakeFixedPart() {
        freeNotes_ = full_;
        for (int k = 1; k < start_; ++k) freeNotes_ &= ~NoteBit<Mask>(row_.Notes[k]);
        usedIntervals_ = 0;
        for (int k = 1; k <= start_ - 2; ++k) usedIntervals_ |= NoteBit<Mask>(row_.Intervals[k]);
        // "All Int - 1": the one interval value that already occurs twice, 0 while none does.
        if constexpr (Type == RowType::AllInt1) {
            std::int32_t found = dup_;
            FindDuplicateInterval(row_.Intervals.data(), start_ - 2, found);
            repeat_ = found;
        }
        // "All Int": the note every row must end on is kept out of the positions before the last.
        lastNote_ = start_ > 1 ? (row_.Notes[1] + n_ / 2) % n_ : -1;
        changedFrom_ = start_;
        fixedFree_ = freeNotes_;
        fixedUsed_ = usedIntervals_;
        fixedRepeat_ = repeat_;
        fixedLastNote_ = lastNote_;
        if constexpr (HalfTurn)
            for (int k = 1; k <= start_ - 2; ++k)
                if (row_.Intervals[k] == n_ / 2) halfAt_ = k;
    }

    // No way out by exception: the loop then needs no clean-up path for the file's scope
    // object, which would keep its state out of registers (a tenth more instructions per row).
    // Nothing it calls throws in practice; a listener that did would end the program, as an
    // exception leaving a worker thread does anyway.
    SearchResult WalkRows() noexcept {
        int p = start_;
        Mask candidates[kMaxRowSize + 2];  // the notes still to try at each position
        candidates[p] = CandidatesAt(p);
        int untilStopCheck = kBacktracksBetweenStopChecks;
        for (;;) {
            // 4. A position without candidates left hands back to the one before it; at the
            //    first varied position the enumeration is over.
            if (candidates[p] == 0) {
                if (p == start_) break;
                Unplace(--p);
                // 5. A stop request is also looked at every few thousand steps back, so that a
                //    search that goes a long way without finding a row still stops at once. A
                //    counter, not a clock, and off the path that places notes.
                if (--untilStopCheck == 0) {
                    untilStopCheck = kBacktracksBetweenStopChecks;
                    if (run_.StopRequested()) return SearchResult::Stopped;
                    // The share done is worked out here only: off the path of the rows, where
                    //    asking for it at each report cost a tenth of the speed of "All".
                    if (run_.ShareWanted()) run_.PublishShare(ShareDone(p, true));
                }
                continue;
            }

            // 6. Place the smallest candidate left, so that rows come out in ascending order.
            Place(p, LowestNote(candidates[p]));
            candidates[p] &= candidates[p] - 1;

            // A beginning the filter rejects is not completed.
            if constexpr (Filtered) {
                if (testAt_[p] && !filter_->PassesAt(row_.Notes.data(), p)) {
                    Unplace(p);
                    continue;
                }
            }

            // A split lists the beginning that ends here, instead of its rows.
            if constexpr (Mode == Walk::Prefixes) {
                if (p == splitEnd_) {
                    if (TakePrefix(p)) return SearchResult::Stopped;
                    Unplace(p);
                    continue;
                }
            }

            // 7. "All" with three or two positions to go: the notes left give six or two rows,
            //    in ascending order. Done here, they spare the loop its passes at the last
            //    positions. A filter tests the third position from the end in the loop.
            if constexpr (Type == RowType::All && Mode == Walk::Rows) {
                if (!Filtered && p + 3 == n_) {
                    if (LastThree()) return SearchResult::Stopped;
                    Unplace(p);
                    continue;
                }
                if (p + 2 == n_) {
                    if (LastTwo()) return SearchResult::Stopped;
                    Unplace(p);
                    continue;
                }
            }

            // 8. Two or more positions to go: move on to the next one.
            if (p + 1 < n_) {
                ++p;
                candidates[p] = CandidatesAt(p);
                continue;
            }

            // 9. One position to go: its note is the one left, if its interval is allowed.
            if (p + 1 == n_) {
                const Mask last = CandidatesAt(n_);
                if (last == 0) {
                    Unplace(p);
                    continue;
                }
                Place(n_, LowestNote(last));
            }

            // 10. A complete row; a stopped search leaves it in the row model.
            if (CompleteRow(options_.Load())) return SearchResult::Stopped;
            Unplace(n_);
            if (p < n_) Unplace(p);
        }

        // 11. Every completion has been tried; the first varied position ends on its last note.
        row_.Notes[start_] = n_ - 1;
        return SearchResult::Finished;
    }

    // The six rows of the three notes left ("All"). Returns whether the run must stop.
    bool LastThree() {
        const Mask rest = freeNotes_ & (freeNotes_ - 1);
        const int notes[3] = {LowestNote(freeNotes_), LowestNote(rest),
                              LowestNote(rest & (rest - 1))};
        // The six orders of three notes, ascending: indexes into notes, two bits each.
        constexpr int kOrders[6] = {0b100100, 0b011000, 0b100001, 0b001001, 0b010010, 0b000110};
        for (const int order : kOrders)
            if (RowEndingIn(notes[order & 3], notes[(order >> 2) & 3], notes[order >> 4]))
                return true;
        return false;
    }

    // The row completed by the notes third, beforeLast and last ("All"). Returns whether the
    // run must stop.
    [[gnu::always_inline]] bool RowEndingIn(int third, int beforeLast, int last) {
        const SharedOutputSettings::Snapshot options = options_.Load();
        // A line of notes alone, the usual layout, is written before the notes are placed, and
        // a row with no line is only counted: the row model takes the notes only when the run
        // stops on this row.
        if (file_.WriteNotesRow(row_, n_, third, beforeLast, last, options, changedFrom_) ||
            file_.WriteRawNotesRow(row_, n_, third, beforeLast, last, options, changedFrom_)) {
            changedFrom_ = n_ + 1;
        } else if (file_.WritesLines() && (options & SharedOutputSettings::kLineFields) != 0) {
            return PlacedRowEndingIn(third, beforeLast, last, options);
        } else {
            changedFrom_ = std::min(changedFrom_, n_ - 2);
        }
        if (!CountRow()) return false;
        Place(n_ - 2, third);
        Place(n_ - 1, beforeLast);
        Place(n_, last);
        return true;
    }

    // The same row in any other layout, its notes placed for the line.
    bool PlacedRowEndingIn(int third, int beforeLast, int last,
                           SharedOutputSettings::Snapshot options) {
        Place(n_ - 2, third);
        Place(n_ - 1, beforeLast);
        Place(n_, last);
        if (CompleteRow(options)) return true;
        Unplace(n_);
        Unplace(n_ - 1);
        Unplace(n_ - 2);
        return false;
    }

    // The two rows of the two notes left ("All"), the smaller note first. Returns whether the
    // run must stop.
    bool LastTwo() {
        const int a = LowestNote(freeNotes_);
        const int b = LowestNote(freeNotes_ & (freeNotes_ - 1));
        for (const int first : {a, b}) {
            Place(n_ - 1, first);
            Place(n_, first == a ? b : a);
            if (CompleteRow(options_.Load())) return true;
            Unplace(n_);
            Unplace(n_ - 1);
        }
        return false;
    }

    // What the candidates of a position depend on besides the positions before it.
    struct Rules {
        int n, dup;
        Mask full, intervalValues;
    };
    // The state of the positions before one: the notes still free, the interval values used,
    // the repeat so far and the note an "All Int" row must end on.
    struct Before {
        Mask free, used;
        int repeat, lastNote;
    };

    Mask CandidatesAt(int p) const {
        return Candidates(Rules{n_, dup_, full_, intervalValues_}, row_.Notes.data(), p,
                          Before{freeNotes_, usedIntervals_, repeat_, lastNote_});
    }

    // Static, so that the search object never leaves the loop's registers for it.
    static Mask Candidates(const Rules& r, const std::int32_t* notes, int p, const Before& b) {
        if (Type == RowType::All || p == 1) return b.free;
        const int prev = notes[p - 1];
        const Mask newInterval = TransposedNotes(r.intervalValues & ~b.used, prev, r.n, r.full);
        if constexpr (Type == RowType::AllInt) {
            Mask c = b.free & newInterval;
            if (p < r.n) c &= ~NoteBit<Mask>(b.lastNote);
            // The middle interval is due by the middle position.
            if (HalfTurn && p - 1 == r.n / 2 && (b.used & NoteBit<Mask>(r.n / 2)) == 0)
                c &= NoteBit<Mask>((prev + r.n / 2) % r.n);
            return c;
        } else {
            if (b.repeat != 0) return b.free & newInterval;  // the row has its one repeat
            if (r.dup == 0) return b.free;                   // any value may repeat once
            Mask allowed = newInterval;
            if (r.dup < r.n) allowed |= NoteBit<Mask>((prev + r.dup) % r.n);
            return b.free & allowed;
        }
    }

    void Place(int p, int note) {
        row_.Notes[p] = note;
        freeNotes_ &= ~NoteBit<Mask>(note);
        if (p < changedFrom_) changedFrom_ = p;
        if (p == 1) {
            row_.Intervals[1] = 0;  // gets its value with position 2
            lastNote_ = (note + n_ / 2) % n_;
            return;
        }
        const int x = IntervalBetween(row_.Notes[p - 1], note, n_);
        row_.Intervals[p - 1] = x;
        if constexpr (HalfTurn)
            if (x == n_ / 2) halfAt_ = p - 1;
        if constexpr (Type == RowType::AllInt1) {
            if ((usedIntervals_ & NoteBit<Mask>(x)) != 0) {
                repeat_ = x;
                repeatPlacedAt_ = p;
            }
        }
        if constexpr (Type != RowType::All) usedIntervals_ |= NoteBit<Mask>(x);
    }

    void Unplace(int p) {
        freeNotes_ |= NoteBit<Mask>(row_.Notes[p]);
        if (p == 1 || Type == RowType::All) return;
        if (Type == RowType::AllInt1 && p == repeatPlacedAt_) {
            repeat_ = 0;  // the value was in the row before: its bit stays
            repeatPlacedAt_ = 0;
        } else {
            usedIntervals_ &= ~NoteBit<Mask>(row_.Intervals[p - 1]);
        }
    }

    // The share of the search done, estimated from the choices at the first positions: at each,
    // the share of its candidates already tried, refined by the positions after it (exact for
    // "All", whose candidates are every free note). The candidates of a position are worked out
    // again from the positions before it. topDone: the choice at position `top` is finished.
    double ShareDone(int top, bool topDone) const {
        return ShareDone(Rules{n_, dup_, full_, intervalValues_}, row_.Notes.data(), start_, top,
                         topDone, Before{fixedFree_, fixedUsed_, fixedRepeat_, fixedLastNote_});
    }

    // Out of line and static: worked out rarely, and without taking the search object's
    // address, which would keep the loop's state in memory.
    [[gnu::noinline, gnu::cold]] static double ShareDone(const Rules& r, const std::int32_t* notes,
                                                         int start, int top, bool topDone,
                                                         Before b) {
        double share = 0, weight = 1;
        for (int p = start; p <= top && p < start + 24; ++p) {
            const Mask c = Candidates(r, notes, p, b);
            const int note = notes[p];
            const int total = NoteCount(c);
            if (total == 0) break;
            const int tried =
                NoteCount(c & (NoteBit<Mask>(note) - 1)) + (p == top && topDone ? 1 : 0);
            share += weight * tried / total;
            weight /= total;
            b.free &= ~NoteBit<Mask>(note);
            if (p == 1) {
                b.lastNote = (note + r.n / 2) % r.n;
                continue;
            }
            const int x = IntervalBetween(notes[p - 1], note, r.n);
            if (Type == RowType::AllInt1 && (b.used & NoteBit<Mask>(x)) != 0) b.repeat = x;
            if (Type != RowType::All) b.used |= NoteBit<Mask>(x);
        }
        return share;
    }

    // A complete row: count it, write it with one snapshot of the options, report every
    // 100th, then look at the stop request. Returns whether the run must stop.
    bool CompleteRow(SharedOutputSettings::Snapshot options) {
        if constexpr (Filtered) {
            // The positions placed outside the loop's test: the last two of "All", the last.
            if (lastTests_) {
                const int from = std::max(start_, Type == RowType::All ? n_ - 1 : n_);
                for (int p = from; p <= n_; ++p)
                    if (testAt_[p] && !filter_->PassesAt(row_.Notes.data(), p))
                        return run_.StopRequested();
            }
        }
        bool missingAllowed = false;
        if constexpr (Type == RowType::AllInt1) {
            const Mask missing = intervalValues_ & ~usedIntervals_;
            row_.Intervals[n_] = missing != 0 ? LowestNote(missing) : 0;
            missingAllowed = (options & SharedOutputSettings::kSaveMissing) != 0;
        }
        if (options & SharedOutputSettings::kLineFields) {
            file_.WriteRow(row_, n_, missingAllowed, options, changedFrom_);
            changedFrom_ = n_ + 1;
        }
        return CountRow();
    }

    // Counts the row just written, reports every 100th, then looks at the stop request.
    // Returns whether the run must stop.
    bool CountRow() {
        if constexpr (HalfTurn)
            count_ += halfAt_ < n_ / 2 ? 2 : 1;
        else
            ++count_;
        if (--untilProgress_ == 0) {
            untilProgress_ = 100;
            run_.ShowProgress(count_);
        }
        return run_.StopRequested();
    }

    // The parts of the job that the loop uses.
    RunContext& run_;
    ResultWriter& file_;
    const SharedOutputSettings& options_;
    RowState& row_;
    const int n_, start_, dup_;
    const Mask full_, intervalValues_;  // every note; every interval value 1..n-1

    Mask freeNotes_ = 0;
    Mask usedIntervals_ = 0;
    int repeat_ = 0;
    int lastNote_ = -1;
    int changedFrom_ = 1;  // lowest position changed since the last line written
    RowCounter count_ = 0;
    int untilProgress_ = 100;
    int repeatPlacedAt_ = 0;  // the position whose interval made the repeat
    int halfAt_ = 0;          // HalfTurn: the index of the middle interval
    // The state of the fixed part, from which the share done is worked out.
    Mask fixedFree_ = 0, fixedUsed_ = 0;
    int fixedRepeat_ = 0, fixedLastNote_ = -1;

public:
    // A split: the beginnings that end at position splitEnd, each handed to `take`.
    void SplitAt(int splitEnd, const PrefixTaker* take) {
        splitEnd_ = splitEnd;
        take_ = take;
    }

private:
    // Whether the run was asked to stop: a listing of millions is stopped between its lines.
    bool TakePrefix(int end) {
        RowState prefix = row_;
        prefix.NoteCount = end;
        prefix.StartPosition = end + 1;
        (*take_)(prefix);
        return run_.StopRequested();
    }

    int splitEnd_ = 0;
    const PrefixTaker* take_ = nullptr;

    // Filtered: the filter, and the positions whose beginnings it tests; last, away from the
    // state the loop keeps close.
    const RowFilter* filter_;
    std::array<bool, kMaxRowSize + 2> testAt_{};
    bool lastTests_ = false;  // some test falls on the last positions
};

template <RowType Type, Walk Mode = Walk::Rows, bool HalfTurn = false>
SearchOutcome Dispatch(const SearchJob& job, std::int32_t n, std::int32_t start, std::int32_t dup,
                       int splitEnd = 0, const PrefixTaker* take = nullptr) {
    auto run = [&](auto search) {
        if constexpr (Mode == Walk::Prefixes) search.SplitAt(splitEnd, take);
        return search.Run();
    };
    if constexpr (Mode == Walk::Rows && !HalfTurn) {
        if (job.Filter != nullptr) {
            if (n <= 64)
                return run(Search<std::uint64_t, Type, Mode, false, true>(job, n, start, dup));
            return run(Search<Wide, Type, Mode, false, true>(job, n, start, dup));
        }
    }
    if (n <= 64) return run(Search<std::uint64_t, Type, Mode, HalfTurn>(job, n, start, dup));
    return run(Search<Wide, Type, Mode, HalfTurn>(job, n, start, dup));
}

}  // namespace

SearchOutcome GenerateAll(SearchJob job, std::int32_t rowSize, std::int32_t startPosition) {
    return Dispatch<RowType::All>(job, rowSize, startPosition, 0);
}

SearchOutcome GenerateAllInt(SearchJob job, std::int32_t rowSize, std::int32_t startPosition) {
    return Dispatch<RowType::AllInt>(job, rowSize, startPosition, 0);
}

SearchOutcome GenerateAllInt1(SearchJob job, std::int32_t rowSize, std::int32_t startPosition,
                              std::int32_t duplicateInterval) {
    return Dispatch<RowType::AllInt1>(job, rowSize, startPosition, duplicateInterval);
}

SearchOutcome Generate(SearchJob job, RowType type) {
    const RowState& r = job.Row;
    switch (type) {
        case RowType::All:
            return GenerateAll(job, r.RowSize, r.StartPosition);
        case RowType::AllInt:
            return GenerateAllInt(job, r.RowSize, r.StartPosition);
        case RowType::AllInt1:
            return GenerateAllInt1(job, r.RowSize, r.StartPosition, r.DuplicateInterval);
    }
    return {SearchResult::Finished, 0};  // no such row type: no search, no file
}

std::int32_t MostPrefixDepth(const RowState& row) {
    return std::max(row.RowSize - row.StartPosition, 0);  // a run is left at least one note
}

SearchResult VisitPrefixes(const RowState& row, RowType type, std::int32_t depth, RunContext& run,
                           const PrefixTaker& take, bool halfTurn) {
    const int n = row.RowSize;
    const int start = row.StartPosition;
    const int end = std::min(start + depth - 1, n - 1);
    if (depth <= 0 || end < start) {
        take(row);
        return SearchResult::Finished;
    }
    RowState copy = row;
    ResultWriter none;
    SharedOutputSettings options;
    const SearchJob job{run, copy, none, options};
    const int dup = row.DuplicateInterval;
    switch (type) {
        case RowType::All:
            return Dispatch<RowType::All, Walk::Prefixes>(job, n, start, 0, end, &take).Result;
        case RowType::AllInt:
            if (halfTurn)
                return Dispatch<RowType::AllInt, Walk::Prefixes, true>(job, n, start, 0, end, &take)
                    .Result;
            return Dispatch<RowType::AllInt, Walk::Prefixes>(job, n, start, 0, end, &take).Result;
        case RowType::AllInt1:
            return Dispatch<RowType::AllInt1, Walk::Prefixes>(job, n, start, dup, end, &take)
                .Result;
    }
    return SearchResult::Finished;
}

std::vector<RowState> SplitPrefixes(const RowState& row, RowType type, std::int32_t depth,
                                    bool halfTurn) {
    std::vector<RowState> prefixes;
    RunContext run;
    VisitPrefixes(
        row, type, depth, run, [&](const RowState& prefix) { prefixes.push_back(prefix); },
        halfTurn);
    return prefixes;
}

SearchOutcome CountHalfTurn(SearchJob job) {
    const RowState& r = job.Row;
    return Dispatch<RowType::AllInt, Walk::Rows, true>(job, r.RowSize, r.StartPosition, 0);
}

}  // namespace dodeko
