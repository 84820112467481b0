// The filter of a run: classes and properties, each tested at the position that decides it.
#include "engine/rows/RowFilter.h"

#include <algorithm>
#include <charconv>
#include <numeric>
#include <regex>

#include "engine/rows/NoteBits.h"

namespace dodeko {
namespace {

using Bits = WideNotes;

// Kept as a plain integer in Condition::A, which Passes switches on; kAll is handled there by the
// default branch.
enum CombinatorialKind : std::int32_t { kP, kI, kRI, kR, kAll };

// Reads notes[from..from + k - 1], with positions counted from 1. The order of the notes is lost,
// which is what the set class tests want. A note must be below 128 to have a bit.
Bits SetOf(const std::int32_t* notes, std::int32_t from, std::int32_t k) {
    Bits m = 0;
    for (std::int32_t i = from; i < from + k; ++i) m |= Bits{1} << notes[i];
    return m;
}

Bits SetOfNotes(const NoteSet& notes) {
    Bits m = 0;
    for (const std::int32_t x : notes) m |= Bits{1} << x;
    return m;
}

// The whole text must be the number, so "3a" fails, as do a leading blank, a plus sign and a value
// out of range. After a failure value may still have been changed: "3a" leaves 3 in it.
bool ReadInt(const std::string& text, std::int32_t& value) {
    const char* end = text.data() + text.size();
    const auto [ptr, ec] = std::from_chars(text.data(), end, value);
    return ec == std::errc() && ptr == end;
}

// Whether some transposition of `from` (by a level other than 0 when `moved`) is `to`.
bool SomeTransposition(Bits from, Bits to, std::int32_t n, bool moved) {
    const Bits full = AllNotes<Bits>(n);
    // Level 0 takes every set to itself, so a test of a set against itself would hold for any row
    // without moved.
    for (std::int32_t t = moved ? 1 : 0; t < n; ++t)
        if (TransposedNotes(from, t, n, full) == to) return true;
    return false;
}

}  // namespace

// The key is the smallest word among the n transpositions of the set and the n of its inversion,
// so every member of a class arrives at the same one. At 12 notes {0,4,7} is 145; its inversion
// {0,5,8} moved up by 7 is {0,3,7}, which is 137, the least of them all and so the key of both.
Bits SetClassKey(Bits notes, std::int32_t n) {
    const Bits full = AllNotes<Bits>(n);
    const Bits inverted = InvertedNotes(notes, n);
    Bits least = notes;
    for (std::int32_t t = 0; t < n; ++t)
        least = std::min(
            {least, TransposedNotes(notes, t, n, full), TransposedNotes(inverted, t, n, full)});
    return least;
}

std::optional<FilterChoice> ReadFilterText(std::string_view text, std::string* why) {
    FilterChoice choice;
    std::size_t from = 0;
    while (from < text.size()) {
        if (text[from] == ' ') {
            ++from;
            continue;
        }
        const std::size_t end = std::min(text.find(' ', from), text.size());
        const std::string item(text.substr(from, end - from));
        from = end;
        const std::size_t eq = item.find('=');
        // An empty name is refused, but an empty value is not: "classes=" leaves Classes empty,
        // which means no classes are asked for.
        if (eq == std::string::npos || eq == 0) {
            if (why) *why = "a property takes NAME=VALUE, not " + item;
            return std::nullopt;
        }
        // A repeated classes item replaces the earlier one, while conditions add up. Their names
        // and values are not checked here but in RowFilter::Make, which knows the row size.
        if (item.substr(0, eq) == "classes")
            choice.Classes = item.substr(eq + 1);
        else
            choice.Where.push_back(item);
    }
    return choice;
}

std::string ChoiceText(const FilterChoice& choice) {
    std::string text;
    if (!choice.Classes.empty()) {
        // A group that does not parse is shown as it was typed, since a choice can be displayed
        // before Make has refused it.
        const std::optional<RowGroup> group = ParseRowGroup(choice.Classes);
        text = "classes under " + (group ? GroupText(*group) : choice.Classes);
    }
    for (const std::string& item : choice.Where) text += (text.empty() ? "" : ", ") + item;
    return text;
}

std::optional<RowFilter> RowFilter::Make(const FilterChoice& choice, RowType type,
                                         std::int32_t rowSize, std::int32_t duplicateInterval,
                                         std::string& refusal) {
    RowFilter f;
    const std::int32_t n = rowSize;
    f.n_ = n;
    // One slot for each position 1..n, indexed directly; slot 0 stays empty.
    f.at_.resize(static_cast<std::size_t>(n) + 1);

    if (!choice.Classes.empty()) {
        const std::optional<RowGroup> group = ParseRowGroup(choice.Classes);
        if (!group) {
            refusal = "classes take a group of the letters I, R, M and Q (T is implied), not " +
                      choice.Classes;
            return std::nullopt;
        }
        if (group->Rotation && type != RowType::AllInt) {
            refusal =
                "the rotation at the middle interval (Q) applies to All Int rows only, whose "
                "interval n/2 comes once";
            return std::nullopt;
        }
        f.group_ = *group;
        f.hasClasses_ = true;
        // Each unit is combined with the retrograde and the rotation where the group has them,
        // leaving out the identity, which could never give a lesser image. Units 1 and 11 with the
        // retrograde give three elements: 1 reversed, 11, and 11 reversed.
        for (const std::int32_t u : GroupUnits(n, *group)) {
            for (const bool r : {false, true})
                for (const bool q : {false, true})
                    if ((!r || group->Retrograde) && (!q || group->Rotation) && (u != 1 || r || q))
                        f.orbit_.push_back({q, r, u});
            if (u != 1) f.units_.push_back(u);
        }
        // "All Int - 1" with a chosen repeat: the group must keep the repeat, or classes would
        // reach rows outside the run.
        if (type == RowType::AllInt1 && duplicateInterval > 0 && duplicateInterval < n)
            for (const Element& e : f.orbit_) {
                // A multiplication multiplies each interval, and reading backwards also negates
                // it. At 12 notes with the repeat 3, unit 5 gives 15, which is 3 again, but unit
                // 11 gives 33, which is 9, and the group is refused. Unit 11 reversed would give
                // 3.
                const std::int32_t image =
                    WrapToRow((e.Retrograde ? -1 : 1) * e.Unit * duplicateInterval, n);
                if (image != duplicateInterval) {
                    refusal = "classes of All Int - 1 rows under T" + GroupText(*group).substr(1) +
                              " need any repeated interval: the group moves the chosen one";
                    return std::nullopt;
                }
            }
        // Fixing the first note picks one row out of each n transpositions. LeastOfUnits relies on
        // it, as it multiplies the notes without first subtracting notes[1].
        f.Add(1, {Kind::FromZero});
        // These tests only save work: a beginning that a multiple already undercuts cannot grow
        // into a least row, so the search may drop it by position 4 at the latest. LeastOfOrbit
        // would refuse the same rows at the end.
        for (std::int32_t p = 2; p <= std::min(n, 4); ++p)
            if (!f.units_.empty()) f.Add(p, {Kind::LeastOfUnits, p});
        // Retrograde and rotated images begin with notes from later in the row, so the full
        // comparison has to wait for position n.
        f.Add(n, {Kind::LeastOfOrbit});
    }
    for (const std::string& item : choice.Where) {
        const std::size_t eq = item.find('=');
        if (eq == std::string::npos) {
            refusal = "a condition takes NAME=VALUE, not " + item;
            return std::nullopt;
        }
        if (!f.AddWhere(item.substr(0, eq), item.substr(eq + 1), refusal)) return std::nullopt;
        // A count by the group's symmetries holds for classes alone, so a single condition turns
        // ClassesOnly off.
        f.onlyClasses_ = false;
    }
    f.description_ = ChoiceText(choice);
    return f;
}

bool RowFilter::AddWhere(const std::string& name, const std::string& value, std::string& refusal) {
    if (name == "combinatorial") return AddCombinatorial(value, refusal);
    if (name == "invariant") return AddInvariant(value, refusal);
    if (name == "derived") return AddDerived(value, refusal);
    if (name == "segment") return AddSegment(value, refusal);
    refusal = "unknown condition " + name + " (known: combinatorial, invariant, derived, segment)";
    return false;
}

// Hexachordal combinatoriality of a kind, decided once the first half is placed.
bool RowFilter::AddCombinatorial(const std::string& value, std::string& refusal) {
    const std::int32_t n = n_;
    static const std::pair<const char*, std::int32_t> kinds[] = {
        {"P", kP}, {"I", kI}, {"RI", kRI}, {"R", kR}, {"all", kAll}};
    for (const auto& [text, kind] : kinds)
        if (value == text) {
            if (n % 2 != 0) {
                refusal = "hexachordal combinatoriality needs an even number of notes";
                return false;
            }
            // The second half is the complement of the first, so n/2 notes settle the question and
            // the rest need not be searched.
            Add(n / 2, {Kind::Combinatorial, kind});
            return true;
        }
    refusal = "combinatorial= takes P, I, RI, R or all, not " + value;
    return false;
}

// Invariance under the named operations, decided by the whole row.
bool RowFilter::AddInvariant(const std::string& value, std::string& refusal) {
    const std::int32_t n = n_;
    const std::size_t from = invariants_.size();
    for (std::int32_t u = 1; u < n; ++u) {
        // Only a multiplier prime to n maps the n notes one to one; at 12 notes these are 1, 5, 7
        // and 11.
        if (std::gcd(u, n) != 1) continue;
        for (const bool r : {false, true})
            for (const bool q : {false, true}) {
                if (u == 1 && !r && !q) continue;
                const std::string own = ImageName({q, r, u, {}}, n);
                // "M" alone: any multiplication other than 1 and I.
                const bool anyM = value == "M" && u != 1 && u != n - 1;
                // "M" gathers several elements, and the row needs to be invariant under just one
                // of them. At 12 notes they are units 5 and 7, each with and without retrograde
                // and rotation, eight in all.
                if (own == value || anyM) invariants_.push_back({q, r, u});
            }
    }
    if (invariants_.size() == from) {
        refusal =
            "invariant= takes an operation such as R, I, RI, M5, RM5, Q or QR (M: "
            "any multiplication), which " +
            std::to_string(n) + " notes have; not " + value;
        return false;
    }
    // The condition keeps its elements as the index range from..size, which stays valid when a
    // later invariant= item makes the vector grow. Each item has a range of its own, so two items
    // must both be met.
    Add(n, {Kind::Invariant, static_cast<std::int32_t>(from),
            static_cast<std::int32_t>(invariants_.size())});
    return true;
}

// A text that reads like a Forte name ("6-Z99") but names no set class, said plainly.
static std::optional<std::string> NotAForteName(const std::string& text, std::int32_t n) {
    // The whole text must match, so a list of notes such as "0,1,4" is not taken for a name.
    static const std::regex forte(R"(\d+-Z?\d+)");
    if (!std::regex_match(text, forte)) return std::nullopt;
    if (n != 12)
        return text + ": Forte names are for rows of 12 notes; give the notes, such as 0,1,4";
    return text + " is not a Forte name";
}

// A derived row: each discrete segment of K notes in the first one's set class, or the named one.
bool RowFilter::AddDerived(const std::string& value, std::string& refusal) {
    const std::int32_t n = n_;
    std::int32_t k = 0;
    std::optional<NoteSet> set;
    // A plain number is a segment size; anything else must be a set class, whose number of notes
    // becomes the size.
    if (!ReadInt(value, k)) {
        set = ReadSetClass(value, n);
        if (!set) {
            refusal = NotAForteName(value, n).value_or(
                "derived= takes a segment size or a set class (a Forte name at 12 "
                "notes, or notes such as 0,1,3), not " +
                value);
            return false;
        }
        k = static_cast<std::int32_t>(set->size());
    }
    // The lower bound is tested first, which keeps a size of 0 away from the division.
    if (k < 1 || k >= n || n % k != 0) {
        refusal = "derived rows need a segment size that divides " + std::to_string(n) +
                  " and is less, not " + std::to_string(k);
        return false;
    }
    // Each segment is decided at its last note. At 12 notes with size 3, a named class is tested
    // at positions 3, 6, 9 and 12; without a name the first segment sets the class, and the tests
    // are at 6, 9 and 12.
    for (std::int32_t from = 1; from <= n; from += k) {
        if (set)
            Add(from + k - 1, {Kind::Segment, from, k, SetClassKey(SetOfNotes(*set), n)});
        else if (from > 1)
            Add(from + k - 1, {Kind::SameAsFirst, from, k});
    }
    return true;
}

// The segment of K notes from a position, of a set class.
bool RowFilter::AddSegment(const std::string& value, std::string& refusal) {
    const std::int32_t n = n_;
    const std::size_t c1 = value.find(':');
    // With fewer than two colons c2 is npos, so nothing is parsed, set stays empty and the general
    // refusal below applies.
    const std::size_t c2 = c1 == std::string::npos ? c1 : value.find(':', c1 + 1);
    std::int32_t pos = 0, k = 0;
    std::optional<NoteSet> set;
    if (c2 != std::string::npos && ReadInt(value.substr(0, c1), pos) &&
        ReadInt(value.substr(c1 + 1, c2 - c1 - 1), k)) {
        // The class is all that follows the second colon. "4:3:0,1,4" asks for notes 4 to 6 to be
        // of the class of 0,1,4, decided at position 6.
        set = ReadSetClass(value.substr(c2 + 1), n);
        if (!set)
            if (std::optional<std::string> name = NotAForteName(value.substr(c2 + 1), n)) {
                refusal = *name;
                return false;
            }
    }
    if (!set || pos < 1 || k < 1 || pos + k - 1 > n ||
        static_cast<std::int32_t>(set->size()) != k) {
        refusal = "segment= takes POS:K:SETCLASS, K notes from position POS (1.." +
                  std::to_string(n) + ") of a set class of K notes, not " + value;
        return false;
    }
    Add(pos + k - 1, {Kind::Segment, pos, k, SetClassKey(SetOfNotes(*set), n)});
    return true;
}

// Compares note by note and stops at the first difference, so the order is that of the rows read
// as sequences. For a row beginning 0 11 at 12 notes, unit 11 gives 121, which is 1; that is less
// than 11, so the result is -1.
int RowFilter::CompareImage(const std::int32_t* notes, const Element& e) const {
    const std::int32_t n = n_;
    std::int32_t h = 0;  // with the rotation: the image starts after position h
    if (e.Rotated) {
        if (n % 2 != 0) return 1;
        // Finds the one interval n/2 and keeps its position in h. A second one, or none, leaves
        // the rotation undefined, and the result 1 keeps such an element from rejecting a row or
        // counting as an invariance.
        for (std::int32_t k = 1; k < n; ++k)
            if (WrapToRow(notes[k + 1] - notes[k], n) == n / 2) {
                if (h != 0) return 1;
                h = k;
            }
        if (h == 0) return 1;
    }
    // Gives the position in the row from which the image takes its note k. With n = 12 and h = 5
    // the rotated image reads positions 6 to 12, then 1 to 5; with the retrograde as well it
    // starts at 5 and runs backwards, ending at 6.
    auto source = [&](std::int32_t k) {
        const std::int32_t j = e.Retrograde ? n + 1 - k : k;
        return e.Rotated ? (h + j - 1) % n + 1 : j;
    };
    // Both sides are measured from their own first note, so transposition plays no part and
    // position 1 always agrees.
    const std::int32_t first = notes[source(1)], base = notes[1];
    for (std::int32_t k = 2; k <= n; ++k) {
        const std::int32_t image = WrapToRow(e.Unit * (notes[source(k)] - first), n);
        const std::int32_t own = WrapToRow(notes[k] - base, n);
        if (image != own) return image < own ? -1 : 1;
    }
    return 0;
}

bool RowFilter::Passes(const Condition& c, const std::int32_t* notes, std::int32_t p) const {
    const std::int32_t n = n_;
    switch (c.What) {
        case Kind::FromZero:
            return notes[1] == 0;
        case Kind::LeastOfUnits:
            // The beginning from note 0 against its multiples, note by note.
            for (const std::int32_t u : units_)
                for (std::int32_t k = 2; k <= std::min(p, c.A); ++k) {
                    // With unit 5 at 12 notes the beginning 0 5 gives 0 1, which is less, and
                    // fails. The beginning 0 1 gives 0 5, which is greater, so this unit is done.
                    // While all notes agree, the unit stays undecided and the row passes for now.
                    const std::int32_t image = u * notes[k] % n;
                    if (image != notes[k]) {
                        if (image < notes[k]) return false;
                        break;
                    }
                }
            return true;
        case Kind::LeastOfOrbit:
            // A row equal to one of its images is kept, so a class whose rows have symmetries does
            // not lose its representative.
            return std::none_of(orbit_.begin(), orbit_.end(),
                                [&](const Element& e) { return CompareImage(notes, e) < 0; });
        case Kind::Invariant:
            return std::any_of(invariants_.begin() + c.A, invariants_.begin() + c.B,
                               [&](const Element& e) { return CompareImage(notes, e) == 0; });
        case Kind::Combinatorial: {
            const Bits full = AllNotes<Bits>(n);
            const Bits half = SetOf(notes, 1, n / 2);
            const Bits inverted = InvertedNotes(half, n);
            auto byP = [&] { return SomeTransposition(half, full ^ half, n, false); };
            auto byI = [&] { return SomeTransposition(inverted, full ^ half, n, false); };
            switch (c.A) {
                case kP:
                    return byP();
                case kI:
                    return byI();
                case kRI:
                    return SomeTransposition(inverted, half, n, false);
                case kR:
                    return SomeTransposition(half, half, n, true);
                default:
                    // Together these imply RI: the inversion leads from the first half to the
                    // second, and a transposition leads back.
                    return byP() && byI();
            }
        }
        case Kind::Segment:
            return SetClassKey(SetOf(notes, c.A, c.B), n) == c.Key;
        case Kind::SameAsFirst:
            return SetClassKey(SetOf(notes, c.A, c.B), n) == SetClassKey(SetOf(notes, 1, c.B), n);
    }
    return false;
}

// Reads no note after position p, so the search can call it on an unfinished row. Conditions run
// in the order they were added, the class tests ahead of the others.
bool RowFilter::PassesAt(const std::int32_t* notes, std::int32_t p) const {
    for (const Condition& c : at_[static_cast<std::size_t>(p)])
        if (!Passes(c, notes, p)) return false;
    return true;
}

// Goes through the positions in ascending order, so that the test for note 0 comes before the
// tests that build on it.
bool RowFilter::Keeps(const std::int32_t* notes) const {
    for (std::int32_t p = 1; p <= n_; ++p)
        if (!PassesAt(notes, p)) return false;
    return true;
}

}  // namespace dodeko
