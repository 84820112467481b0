// Sets of notes 0..n-1 (or of intervals 1..n-1) as the bits of a word, one bit a note, for the
// walks that test and move whole sets at once: 32 bits hold the halves of the join, 64 bits
// the search's sizes up to 64, 128 bits every size.
#pragma once

#include <bit>
#include <cstdint>

namespace dodeko {

using WideNotes = unsigned __int128;

template <class Word>
constexpr Word NoteBit(int note) {
    return Word{1} << note;
}

// The set of all n notes.
template <class Word>
constexpr Word AllNotes(int n) {
    return n == static_cast<int>(8 * sizeof(Word)) ? ~Word{0} : NoteBit<Word>(n) - 1;
}

// The lowest note of a set; the word's width for the empty set.
inline int LowestNote(std::uint32_t set) {
    return std::countr_zero(set);
}
inline int LowestNote(std::uint64_t set) {
    return std::countr_zero(set);
}
inline int LowestNote(WideNotes set) {
    const auto low = static_cast<std::uint64_t>(set);
    return low != 0 ? std::countr_zero(low)
                    : 64 + std::countr_zero(static_cast<std::uint64_t>(set >> 64));
}

inline int NoteCount(std::uint32_t set) {
    return std::popcount(set);
}
inline int NoteCount(std::uint64_t set) {
    return std::popcount(set);
}
inline int NoteCount(WideNotes set) {
    return std::popcount(static_cast<std::uint64_t>(set)) +
           std::popcount(static_cast<std::uint64_t>(set >> 64));
}

// The set transposed by t (0 <= t < n): note x becomes x + t mod n. `all` is AllNotes(n).
template <class Word>
constexpr Word TransposedNotes(Word set, int t, int n, Word all) {
    return t == 0 ? set : ((set << t) | (set >> (n - t))) & all;
}

// The set inverted about note 0: note x becomes -x mod n.
template <class Word>
constexpr Word InvertedNotes(Word set, int n) {
    Word out = set & 1;
    for (int x = 1; x < n; ++x)
        if ((set >> x) & 1) out |= NoteBit<Word>(n - x);
    return out;
}

}  // namespace dodeko
