// The syntax of the notes and intervals fields: tokens, numbers and their texts.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "engine/rows/RowModel.h"

namespace dodeko {

// One token of a field text: a maximal run of characters that are not separators.
struct FieldToken {
    std::int32_t Start = 0;  // 1-based position of its first character; 0 when there is none
    std::int32_t Len = 0;
    std::string Str;
};

std::int32_t CountTokens(std::string_view text, std::string_view separators);
// The token with the given 1-based index, or the empty description.
FieldToken TokenAt(std::string_view text, std::string_view separators, std::int32_t index);

// Reads a token as a signed 32-bit integer: leading blanks, then "$" and hex digits (a 32-bit
// pattern) or an optional sign and decimal digits, and nothing after.
std::optional<std::int32_t> ReadToken(std::string_view token);

// Whether a token that does not read is the beginning of one that does, as it is while being
// typed: blanks, then nothing more than a lone sign or a lone "$".
bool IsTokenBeginning(std::string_view token);

// Whether a character can separate the numbers of a field or a line and be read back: no
// digit, sign or "$" (which numbers hold), no control character (a line break splits a line).
bool UsableSeparator(char c);

// The position of the nearest later repeat of the first note that occurs again, or 0.
std::int32_t FindDuplicateNote(const RowState& row, std::int32_t count);

}  // namespace dodeko
