// Finding segments and properties over a whole result file on a thread, and saving lines.
#include "engine/files/RowFind.h"

#include <algorithm>
#include <cstring>
#include <memory>

#include "engine/files/ResultWriter.h"
#include "engine/files/SegmentText.h"
#include "engine/rows/FieldSyntax.h"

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
        std::size_t end = text.find_first_not_of("0123456789", start + 1);
        if (end == std::string_view::npos) end = text.size();
        const std::string_view token = text.substr(start, end - start);
        const auto value = ReadToken(token);
        if (!value) return fail(std::string("\"") + std::string(token) + "\" is not a number");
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
    if (intervals) played[0] = true;
    for (const std::int32_t value : query.Values) {
        note = intervals ? (note + value) % n : value;
        if (played[static_cast<std::size_t>(note)])
            return fail(intervals ? "no row holds these intervals: they come back to a note"
                                  : "no row holds these notes: a note comes twice");
        played[static_cast<std::size_t>(note)] = true;
    }
    // In 64 bits: a position near the top of its type must not wrap round into the row.
    const auto length = static_cast<std::int64_t>(query.Values.size());
    const std::int64_t room = intervals ? n - 1 : n;
    if (position < 0) return fail("a position counts from 1 (0: anywhere)");
    if (length + std::max<std::int64_t>(position, 1) - 1 > room)
        return fail("the segment does not fit in the row");
    return query;
}

bool RowMatches(const RowState& row, const SegmentQuery& query) {
    const std::int32_t room = query.Intervals ? row.RowSize - 1 : row.RowSize;
    const auto length = static_cast<std::int32_t>(query.Values.size());
    const std::int32_t* values = query.Intervals ? &row.Intervals[1] : &row.Notes[1];
    auto matchesAt = [&](std::int32_t start) {
        for (std::int32_t k = 0; k < length; ++k)
            if (values[start + k] != query.Values[static_cast<std::size_t>(k)]) return false;
        return true;
    };
    if (query.Position > 0)
        return std::int64_t{query.Position} - 1 + length <= room && matchesAt(query.Position - 1);
    for (std::int32_t start = 0; start + length <= room; ++start)
        if (matchesAt(start)) return true;
    return false;
}

RowFinder::RowFinder(const RowFile& file, const LineLayout& layout, SegmentQuery query,
                     std::optional<RowFilter> filter, std::size_t mostKept)
    : mostKept_(mostKept),
      layout_(layout),
      query_(std::move(query)),
      filter_(std::move(filter)),
      text_(SegmentText(query_, layout_)),
      scan_(file),
      thread_([this] { Run(); }) {}

RowFinder::~RowFinder() {
    Stop();
    thread_.join();
}

void RowFinder::Check(std::string_view line, std::int64_t number, ReadRow& row) {
    if (ReadRowLine(line, layout_, row) && RowMatches(row.Row, query_) &&
        (!filter_ || filter_->Keeps(row.Row.Notes.data()))) {
        if (matches_.size() < mostKept_) matches_.push_back(number);
        ++count_;
    }
}

const char* RowFinder::CheckLinesWithText(const char* start, const char* end, std::int64_t& line,
                                          bool& skipping, ReadRow& row) {
    const void* lastEnd = ::memrchr(start, '\n', static_cast<std::size_t>(end - start));
    if (text_.empty() || lastEnd == nullptr) return start;
    const char* const whole = static_cast<const char*>(lastEnd) + 1;  // the whole lines end here
    if (skipping) {
        start = static_cast<const char*>(
                    std::memchr(start, '\n', static_cast<std::size_t>(whole - start))) +
                1;
        ++line;
        skipping = false;
    }
    if (!WrittenAsTheWritersWrite(start, static_cast<std::size_t>(whole - start))) return start;
    // From one line that holds the text to the next, counting the line ends between.
    const char* counted = start;
    while (const char* at = FindText(counted, static_cast<std::size_t>(whole - counted), text_)) {
        const void* before = ::memrchr(counted, '\n', static_cast<std::size_t>(at - counted));
        const char* lineStart = before ? static_cast<const char*>(before) + 1 : counted;
        const char* lineEnd =
            static_cast<const char*>(std::memchr(at, '\n', static_cast<std::size_t>(whole - at)));
        line += static_cast<std::int64_t>(
            CountLineEnds(counted, static_cast<std::size_t>(lineStart - counted)));
        Check(std::string_view(lineStart, static_cast<std::size_t>(lineEnd - lineStart)), line,
              row);
        ++line;
        counted = lineEnd + 1;
    }
    line += static_cast<std::int64_t>(
        CountLineEnds(counted, static_cast<std::size_t>(whole - counted)));
    return whole;
}

void RowFinder::Run() {
    // The file is read in chunks; a line cut by a chunk's end is carried to the next one, and
    // a line longer than a row's line can be is passed over: it does not read.
    constexpr std::size_t kCarry = RowFile::kLineLimit + 1;
    std::unique_ptr<char[]> buffer(new char[kCarry + FileScan::kChunk]);
    std::size_t carried = 0;
    bool skipping = false;  // in a line too long to read
    std::int64_t line = 0;
    ReadRow row;
    while (const std::size_t got = scan_.Next(buffer.get() + carried)) {
        // 1. The next chunk after what was carried; short means the file was cut meanwhile,
        //    and what is left of it is no longer the file that was opened.
        if (scan_.CutShort()) break;
        // 2. Each whole line; lines that do not read never match. Where the segment has bytes
        //    of its own, only the lines that hold them are read.
        const char* end = buffer.get() + carried + got;
        const char* start = CheckLinesWithText(buffer.get(), end, line, skipping, row);
        while (const void* found =
                   std::memchr(start, '\n', static_cast<std::size_t>(end - start))) {
            const char* stop = static_cast<const char*>(found);
            if (!skipping)
                Check(std::string_view(start, static_cast<std::size_t>(stop - start)), line, row);
            skipping = false;
            ++line;
            start = stop + 1;
        }
        // 3. The rest is the beginning of the next line.
        carried = static_cast<std::size_t>(end - start);
        if (carried > kCarry) {
            skipping = true;
            carried = 0;
        }
        std::memmove(buffer.get(), start, carried);
        // 4. Once a chunk: report, look at the stop request.
        matchCount_.store(count_, std::memory_order_relaxed);
        if (!scan_.Continue()) break;
    }
    // 5. A last line without its end.
    if (scan_.AtEnd() && carried > 0 && !skipping)
        Check(std::string_view(buffer.get(), carried), line, row);
    matchCount_.store(count_, std::memory_order_relaxed);
    scan_.End();
}

}  // namespace dodeko
