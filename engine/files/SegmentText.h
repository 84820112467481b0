// The bytes every line that holds a segment holds, so that a find reads only the lines that can.
#pragma once

#include <cstddef>
#include <string>

#include "engine/files/RowLine.h"

namespace dodeko {

struct SegmentQuery;

// The segment's values as the writers write them in the layout's field: numbers in the
// layout's base, between list separators. Empty when no such bytes exist: the segment's field
// is not written, or the segment is empty.
std::string SegmentText(const SegmentQuery& query, const LineLayout& layout);

// Whether every number in the bytes is written as the writers write numbers, with no sign and
// no leading zero: only then does a line without a segment's text surely not hold it (the
// reader takes "011" and "-0" as numbers too).
bool WrittenAsTheWritersWrite(const char* bytes, std::size_t count);

// The line ends among the bytes.
std::size_t CountLineEnds(const char* bytes, std::size_t count);

// The first place of the text among the bytes, or nullptr.
const char* FindText(const char* bytes, std::size_t count, const std::string& text);

}  // namespace dodeko
