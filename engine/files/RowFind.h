// Finding segments and properties in a result file.
#pragma once

#include <atomic>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <thread>
#include <utility>
#include <vector>

#include "engine/files/RowFile.h"
#include "engine/files/RowLine.h"
#include "engine/rows/RowFilter.h"

namespace dodeko {

// A segment to look for: notes or intervals, in internal units, anywhere in the row or
// beginning at a given position.
struct SegmentQuery {
    bool Intervals = false;
    std::vector<std::int32_t> Values;
    std::int32_t Position = 0;  // 1-based; 0 = anywhere
};

// Reads a segment as the user types it (numbers in the layout's bases, separated by blanks,
// commas or any other non-digit); nullopt with the reason when it does not read.
std::optional<SegmentQuery> ReadSegment(std::string_view text, bool intervals,
                                        std::int32_t position, const LineLayout& layout,
                                        std::string* why);

bool RowMatches(const RowState& row, const SegmentQuery& query);

// Looks for the rows of a file that hold a segment (and that a filter keeps, when one is
// given), on a thread of its own, over the whole file whether or not it is indexed yet. Every
// match is counted; the first kKeptMatches line numbers are kept.
class RowFinder {
public:
    static constexpr std::size_t kKeptMatches = 10'000'000;

    RowFinder(const RowFile& file, const LineLayout& layout, SegmentQuery query,
              std::optional<RowFilter> filter = std::nullopt, std::size_t mostKept = kKeptMatches);
    ~RowFinder();
    RowFinder(const RowFinder&) = delete;
    RowFinder& operator=(const RowFinder&) = delete;

    void Stop() { scan_.Stop(); }
    bool Done() const { return scan_.Done(); }
    void WaitDone() const { scan_.WaitDone(); }
    bool Stopped() const { return scan_.Stopped(); }
    // Ended early because the file was cut short while it was searched.
    bool FileChanged() const { return scan_.CutShort(); }
    double Share() const { return scan_.Share(); }
    std::int64_t MatchCount() const { return matchCount_.load(std::memory_order_relaxed); }

    // Once Done(): the 0-based line numbers of the matches kept, in file order.
    const std::vector<std::int64_t>& Matches() const { return matches_; }
    std::vector<std::int64_t> TakeMatches() { return std::move(matches_); }

private:
    void Run();
    void Check(std::string_view line, std::int64_t number, ReadRow& row);
    // The whole lines of [start, end) that hold text_, each checked, the others counted only;
    // returns where the lines left to read begin.
    const char* CheckLinesWithText(const char* start, const char* end, std::int64_t& line,
                                   bool& skipping, ReadRow& row);

    const std::size_t mostKept_;
    LineLayout layout_;
    SegmentQuery query_;
    std::optional<RowFilter> filter_;
    const std::string text_;  // what each line that holds the segment holds, when known
    std::vector<std::int64_t> matches_;
    std::int64_t count_ = 0;
    std::atomic<std::int64_t> matchCount_{0};
    FileScan scan_;
    std::thread thread_;  // last: it starts once the rest is built
};

}  // namespace dodeko
