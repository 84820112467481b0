/*
 * Turns typed text into a checked segment of notes or intervals, then looks for that segment in
 * the rows of a mapped result file on a thread of its own. ReadSegment changes shown values to
 * internal ones, RowMatches compares them with one parsed row, and RowFinder::Run feeds it line
 * after line. Run reports progress through atomics; the numbers of matching lines go into matches_
 * without a lock, and the release store of done_ publishes them.
 */
#include "engine/RowFind.h"

#include <algorithm>
#include <cstring>

#include "engine/FieldSyntax.h"

namespace dodeko {

std::optional<SegmentQuery> ReadSegment(std::string_view text, bool intervals,
                                        std::int32_t position, const LineLayout& layout,
                                        std::string* why) {
    auto fail = [why](const std::string& reason) -> std::optional<SegmentQuery> {
        if (why) *why = reason;
        return std::nullopt;
    };
    SegmentQuery query;
    query.Intervals = intervals;
    query.Position = position;
    const std::int32_t n = layout.RowSize;
    const std::int32_t base = intervals ? layout.IntervalsOffset : layout.NotesBase;
    const std::int32_t lowest = intervals ? 1 : 0;
    const std::int32_t highest = n - 1;
    const char* what = intervals ? "interval " : "note ";
    std::size_t pos = 0;
    while (pos < text.size()) {
        // Any run of characters other than digits and a minus sign separates two values.
        const std::size_t start = text.find_first_of("-0123456789", pos);
        if (start == std::string_view::npos) break;
        // A minus sign can start a value but not continue one, so "3-4" reads as 3 and -4.
        std::size_t end = text.find_first_not_of("0123456789", start + 1);
        if (end == std::string_view::npos) end = text.size();
        const std::string_view token = text.substr(start, end - start);
        const auto value = ReadToken(token);
        if (!value) return fail(std::string("\"") + std::string(token) + "\" is not a number");
        // The range is tested after the base is taken off: with an IntervalsOffset of -1, a typed
        // 0 becomes interval 1, the lowest allowed. For notes, this test also keeps the index into
        // played within 0..n - 1.
        if (*value - base < lowest || *value - base > highest)
            return fail(what + std::to_string(*value) + " is outside the scale");
        query.Values.push_back(*value - base);
        pos = end;
    }
    if (query.Values.empty())
        return fail(intervals ? "type the intervals to find" : "type the notes to find");
    // A segment that plays a note twice is in no row: say so rather than find nothing.
    std::vector<bool> played(static_cast<std::size_t>(n), false);
    std::int32_t note = 0;
    // Intervals name no first note, so they are walked from note 0; another start would merely
    // shift every note. With n = 12, the intervals 3 4 5 reach 3, 7 and then 0, which is taken.
    if (intervals) played[0] = true;
    for (const std::int32_t value : query.Values) {
        note = intervals ? (note + value) % n : value;
        if (played[static_cast<std::size_t>(note)])
            return fail(intervals ? "no row holds these intervals: they come back to a note"
                                  : "no row holds these notes: a note comes twice");
        played[static_cast<std::size_t>(note)] = true;
    }
    const auto length = static_cast<std::int32_t>(query.Values.size());
    const std::int32_t room = intervals ? n - 1 : n;
    // A position of 0 or less means anywhere and needs the same room as position 1. In a 12-note
    // row, three notes fit at position 10 (3 + 9 = 12) but not at 11.
    if (length + std::max(position, 1) - 1 > room)
        return fail("the segment does not fit in the row");
    return query;
}

bool RowMatches(const RowState& row, const SegmentQuery& query) {
    const std::int32_t room = query.Intervals ? row.RowSize - 1 : row.RowSize;
    const auto length = static_cast<std::int32_t>(query.Values.size());
    // Positions count from 1 in both arrays, so the pointer skips slot 0 and start 0 stands for
    // position 1.
    const std::int32_t* values = query.Intervals ? &row.Intervals[1] : &row.Notes[1];
    auto matchesAt = [&](std::int32_t start) {
        for (std::int32_t k = 0; k < length; ++k)
            if (values[start + k] != query.Values[static_cast<std::size_t>(k)]) return false;
        return true;
    };
    if (query.Position > 0)
        return query.Position - 1 + length <= room && matchesAt(query.Position - 1);
    for (std::int32_t start = 0; start + length <= room; ++start)
        if (matchesAt(start)) return true;
    return false;
}

// Run may begin before the constructor returns, so the members it uses must be declared ahead of
// thread_ in the class. The file is held by reference and must outlive the finder.
RowFinder::RowFinder(const RowFile& file, const LineLayout& layout, SegmentQuery query)
    : file_(file), layout_(layout), query_(std::move(query)), thread_([this] { Run(); }) {}

RowFinder::~RowFinder() {
    Stop();
    thread_.join();
}

double RowFinder::Share() const {
    const std::size_t size = file_.Text().size();
    return size == 0 ? 1.0
                     : static_cast<double>(scanned_.load(std::memory_order_relaxed)) /
                           static_cast<double>(size);
}

void RowFinder::Run() {
    const std::string_view text = file_.Text();
    const std::size_t size = text.size();
    std::size_t pos = 0;
    std::size_t released = 0;
    std::int64_t line = 0;
    std::int64_t count = 0;
    ReadRow row;
    while (pos < size) {
        // 1. The next line, read straight from the file, so that a find need not wait for
        //    the index.
        const void* found = std::memchr(text.data() + pos, '\n', size - pos);
        const std::size_t end =
            found ? static_cast<std::size_t>(static_cast<const char*>(found) - text.data()) : size;
        // 2. Lines that do not read never match.
        if (ReadRowLine(text.substr(pos, end - pos), layout_, row) && RowMatches(row.Row, query_)) {
            // The list stops growing at kKeptMatches while count goes on, so the count can exceed
            // the lines kept.
            if (matches_.size() < kKeptMatches) matches_.push_back(line);
            ++count;
        }
        pos = end + 1;
        ++line;
        // 3. Now and then: report, look at the stop request, let the pages read go.
        if (line % 4096 == 0) {
            matchCount_.store(count, std::memory_order_relaxed);
            scanned_.store(pos, std::memory_order_relaxed);
            file_.ReleaseReadPages(released, pos);
            if (stop_.load(std::memory_order_relaxed)) {
                // A request noticed when the whole text has been read does not count as a stop:
                // the result is complete.
                stopped_.store(pos < size, std::memory_order_release);
                break;
            }
        }
    }
    matchCount_.store(count, std::memory_order_relaxed);
    // A last line without a line end leaves pos at size + 1, hence the min. done_ is stored last,
    // so a thread that sees it with an acquire load also sees the final counts, matches_ and
    // stopped_.
    scanned_.store(std::min(pos, size), std::memory_order_relaxed);
    done_.store(true, std::memory_order_release);
}

}  // namespace dodeko
