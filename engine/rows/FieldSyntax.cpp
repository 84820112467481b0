// Reading the tokens of the notes and intervals fields.
#include "engine/rows/FieldSyntax.h"

namespace dodeko {
namespace {

bool IsSeparator(char c, std::string_view separators) {
    return separators.find(c) != std::string_view::npos;
}

}  // namespace

// A token is counted at its first character, one that is no separator and stands at the start or
// just after a separator. Leading, trailing and doubled separators thus add nothing: "1,,2," with
// "," gives 2.
std::int32_t CountTokens(std::string_view text, std::string_view separators) {
    std::int32_t count = 0;
    for (std::size_t i = 0; i < text.size(); ++i)
        if (!IsSeparator(text[i], separators) && (i == 0 || IsSeparator(text[i - 1], separators)))
            ++count;
    return count;
}

FieldToken TokenAt(std::string_view text, std::string_view separators, std::int32_t index) {
    FieldToken sub;
    // A text of s characters holds at most s tokens, so a larger index needs no scan. The test for
    // zero and below comes first, as the cast would turn a negative index into a huge one.
    if (index <= 0 || static_cast<std::size_t>(index) > text.size()) return sub;
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (IsSeparator(text[i], separators) || (i > 0 && !IsSeparator(text[i - 1], separators)))
            continue;
        // Only token beginnings reach this line, so index counts down to the one wanted.
        if (--index > 0) continue;
        std::size_t end = i;
        while (end < text.size() && !IsSeparator(text[end], separators)) ++end;
        sub.Start = static_cast<std::int32_t>(i + 1);
        sub.Len = static_cast<std::int32_t>(end - i);
        sub.Str = std::string(text.substr(i, end - i));
        return sub;
    }
    return sub;
}

bool IsTokenBeginning(std::string_view token) {
    std::size_t i = 0;
    while (i < token.size() && token[i] == ' ') ++i;
    const std::string_view rest = token.substr(i);
    return rest.empty() || rest == "+" || rest == "-" || rest == "$";
}

std::optional<std::int32_t> ReadToken(std::string_view token) {
    std::size_t i = 0;
    while (i < token.size() && token[i] == ' ') ++i;
    if (i == token.size()) return std::nullopt;

    if (token[i] == '$') {
        ++i;
        if (i == token.size()) return std::nullopt;
        std::uint64_t value = 0;
        for (; i < token.size(); ++i) {
            const char c = token[i];
            int digit;
            if (c >= '0' && c <= '9')
                digit = c - '0';
            else if (c >= 'a' && c <= 'f')
                digit = c - 'a' + 10;
            else if (c >= 'A' && c <= 'F')
                digit = c - 'A' + 10;
            else
                return std::nullopt;
            value = value * 16 + static_cast<std::uint64_t>(digit);
            // Tested after each digit, so value fits 32 bits before the next multiplication and
            // cannot overflow however long the token is.
            if (value > 0xFFFFFFFFu) return std::nullopt;
        }
        // "$FFFFFFFF" reads as -1.
        return static_cast<std::int32_t>(static_cast<std::uint32_t>(value));  // two's complement
    }

    bool negative = false;
    if (token[i] == '+' || token[i] == '-') negative = token[i++] == '-';
    if (i == token.size()) return std::nullopt;
    std::int64_t value = 0;
    for (; i < token.size(); ++i) {
        const char c = token[i];
        if (c < '0' || c > '9') return std::nullopt;
        value = value * 10 + (c - '0');
        // One more than the largest positive value passes here, so that "-2147483648" can be read;
        // without the minus sign it is refused below.
        if (value > 2147483648LL) return std::nullopt;
    }
    if (negative) value = -value;
    if (value > 2147483647LL) return std::nullopt;
    return static_cast<std::int32_t>(value);
}

// For the notes 5 3 3 5 the result is 4, not 3: the first note is compared with all later ones
// before the second gets its turn.
std::int32_t FindDuplicateNote(const RowState& row, std::int32_t count) {
    for (std::int32_t i = 1; i < count; ++i)
        for (std::int32_t j = i + 1; j <= count; ++j)
            if (row.Notes[j] == row.Notes[i]) return j;
    return 0;
}

bool UsableSeparator(char c) {
    const auto u = static_cast<unsigned char>(c);
    return !(c >= '0' && c <= '9') && c != '+' && c != '-' && c != '$' && u >= 0x20 && u != 0x7f;
}

}  // namespace dodeko
