// The bytes of a segment as the writers write them, and the checks that let a find trust them.
#include "engine/files/SegmentText.h"

#include <cstdint>
#include <cstring>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "engine/files/RowFind.h"

namespace dodeko {

std::string SegmentText(const SegmentQuery& query, const LineLayout& layout) {
    if (query.Values.empty() || !(query.Intervals ? layout.SaveIntervals : layout.SaveNotes))
        return {};
    std::string text;
    for (const std::int32_t v : query.Values) {
        if (!text.empty()) text += layout.ListSeparator;
        text += std::to_string(query.Intervals ? ShownInterval(layout, v) : ShownNote(layout, v));
    }
    return text;
}

// Sixteen bytes a step where the processor has SSE2 (every x86-64): a pass at memory speed
// beside the parsing it spares.
bool WrittenAsTheWritersWrite(const char* bytes, std::size_t count) {
    auto digit = [](char c) { return static_cast<unsigned char>(c - '0') < 10; };
    auto oddAt = [&](std::size_t i) {
        const bool before = i > 0 && digit(bytes[i - 1]);
        const bool after = i + 1 < count && digit(bytes[i + 1]);
        return bytes[i] == '-' || (bytes[i] == '0' && !before && after);
    };
    std::size_t i = 0;
#if defined(__SSE2__)
    if (count > 0 && oddAt(0)) return false;
    i = 1;
    const __m128i zero = _mm_set1_epi8('0');
    const __m128i minus = _mm_set1_epi8('-');
    const __m128i nine = _mm_set1_epi8(9);
    auto digits = [&](__m128i v) {
        const __m128i d = _mm_sub_epi8(v, zero);
        return _mm_cmpeq_epi8(_mm_min_epu8(d, nine), d);
    };
    __m128i odd = _mm_setzero_si128();
    for (; i + 17 <= count; i += 16) {
        const auto* at = reinterpret_cast<const __m128i*>(bytes + i);
        const __m128i v = _mm_loadu_si128(at);
        const __m128i before = _mm_loadu_si128(reinterpret_cast<const __m128i*>(bytes + i - 1));
        const __m128i after = _mm_loadu_si128(reinterpret_cast<const __m128i*>(bytes + i + 1));
        const __m128i leading =
            _mm_andnot_si128(digits(before), _mm_and_si128(_mm_cmpeq_epi8(v, zero), digits(after)));
        odd = _mm_or_si128(odd, _mm_or_si128(leading, _mm_cmpeq_epi8(v, minus)));
    }
    if (_mm_movemask_epi8(odd) != 0) return false;
#endif
    for (; i < count; ++i)
        if (oddAt(i)) return false;
    return true;
}

std::size_t CountLineEnds(const char* bytes, std::size_t count) {
    std::size_t ends = 0;
    std::size_t i = 0;
#if defined(__SSE2__)
    // A byte per lane counts up to 255 line ends, then the lanes are summed.
    const __m128i newline = _mm_set1_epi8('\n');
    while (i + 16 <= count) {
        __m128i lanes = _mm_setzero_si128();
        for (int step = 0; step < 255 && i + 16 <= count; ++step, i += 16) {
            const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(bytes + i));
            lanes = _mm_sub_epi8(lanes, _mm_cmpeq_epi8(v, newline));
        }
        const __m128i sums = _mm_sad_epu8(lanes, _mm_setzero_si128());
        ends += static_cast<std::size_t>(_mm_cvtsi128_si32(sums)) +
                static_cast<std::size_t>(_mm_cvtsi128_si32(_mm_srli_si128(sums, 8)));
    }
#endif
    for (; i < count; ++i) ends += bytes[i] == '\n';
    return ends;
}

const char* FindText(const char* bytes, std::size_t count, const std::string& text) {
    const std::size_t k = text.size();
    if (k == 0 || k > count) return k == 0 ? bytes : nullptr;
    std::size_t i = 0;
#if defined(__SSE2__)
    // Where the text's first and last bytes both stand, sixteen places a step; only there are
    // the bytes between compared. A plain memmem stops at every "1" of a file of numbers.
    const __m128i first = _mm_set1_epi8(text.front());
    const __m128i last = _mm_set1_epi8(text.back());
    for (; i + k - 1 + 16 <= count; i += 16) {
        const __m128i a = _mm_loadu_si128(reinterpret_cast<const __m128i*>(bytes + i));
        const __m128i b = _mm_loadu_si128(reinterpret_cast<const __m128i*>(bytes + i + k - 1));
        auto mask = static_cast<unsigned>(
            _mm_movemask_epi8(_mm_and_si128(_mm_cmpeq_epi8(a, first), _mm_cmpeq_epi8(b, last))));
        while (mask != 0) {
            const auto bit = static_cast<std::size_t>(__builtin_ctz(mask));
            if (std::memcmp(bytes + i + bit, text.data(), k) == 0) return bytes + i + bit;
            mask &= mask - 1;
        }
    }
#endif
    const void* found = ::memmem(bytes + i, count - i, text.data(), k);
    return static_cast<const char*>(found);
}

}  // namespace dodeko
