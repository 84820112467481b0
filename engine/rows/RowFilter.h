// Choosing rows by their properties while a search runs: class representatives, hexachordal
// combinatoriality, invariance, derived rows and the set classes of segments. A filter only
// drops rows, so a filtered file is the unfiltered one with lines removed, in the same order.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/rows/RowModel.h"
#include "engine/rows/RowTheory.h"

namespace dodeko {

// What was asked, as the user wrote it: a group for classes ("" for none) and NAME=VALUE
// conditions, all of which a kept row meets.
struct FilterChoice {
    std::string Classes;
    std::vector<std::string> Where;
    bool Empty() const { return Classes.empty() && Where.empty(); }
    friend bool operator==(const FilterChoice&, const FilterChoice&) = default;
};

// A choice typed in one line: NAME=VALUE items separated by blanks, classes=GROUP among them
// ("classes=IR combinatorial=I derived=3"); nullopt with the reason when an item is no such.
std::optional<FilterChoice> ReadFilterText(std::string_view text, std::string* why);

// "classes under TIR, combinatorial=I": the choice as the status bar and the log show it.
std::string ChoiceText(const FilterChoice& choice);

class RowFilter {
public:
    // The filter for runs of `type` at `rowSize` notes (dup: the duplicated interval of
    // "All Int - 1", 0 for any), or nullopt with the reason in `refusal`.
    static std::optional<RowFilter> Make(const FilterChoice& choice, RowType type,
                                         std::int32_t rowSize, std::int32_t duplicateInterval,
                                         std::string& refusal);

    // Whether some condition is decided once the first p notes are placed (p = 1..n), and
    // whether notes[1..p] (notes[0] unused) pass those conditions. Every condition is decided
    // at exactly one position, so a row that passes at each position is kept.
    bool TestsAt(std::int32_t p) const { return !at_[static_cast<std::size_t>(p)].empty(); }
    bool PassesAt(const std::int32_t* notes, std::int32_t p) const;
    // The whole row, all conditions.
    bool Keeps(const std::int32_t* notes) const;

    std::int32_t RowSize() const { return n_; }
    // Only classes are asked for, so that a count may use the group's symmetries.
    bool ClassesOnly() const { return hasClasses_ && onlyClasses_; }
    const RowGroup& Group() const { return group_; }
    // "classes under TIR, combinatorial=I", for the status bar and the log.
    const std::string& Description() const { return description_; }

    // An element Q^a R^b M_u of the group acting on rows from note 0.
    struct Element {
        bool Rotated = false, Retrograde = false;
        std::int32_t Unit = 1;
    };
    // How the row's image under the element compares with the row itself (both from the row's
    // first note): < 0 less, 0 equal, > 0 greater. An element with the rotation maps a row
    // without exactly one interval n/2 to nothing, reported as greater.
    int CompareImage(const std::int32_t* notes, const Element& e) const;
    // The elements of the class group but the identity.
    const std::vector<Element>& Elements() const { return orbit_; }

private:
    enum class Kind {
        FromZero,       // representatives start on note 0
        LeastOfUnits,   // no multiple of the beginning is less
        LeastOfOrbit,   // no image of the row is less
        Invariant,      // some element of elements_[a..b) maps the row to itself
        Combinatorial,  // a: CombinatorialKind
        Segment,        // notes a..a+b-1 are of class key
        SameAsFirst,    // notes a..a+b-1 are of the class of notes 1..b
    };
    struct Condition {
        Kind What;
        std::int32_t A = 0, B = 0;
        unsigned __int128 Key = 0;
    };
    bool Passes(const Condition& c, const std::int32_t* notes, std::int32_t p) const;
    void Add(std::int32_t at, Condition c) { at_[static_cast<std::size_t>(at)].push_back(c); }
    bool AddWhere(const std::string& name, const std::string& value, std::string& refusal);
    bool AddCombinatorial(const std::string& value, std::string& refusal);
    bool AddInvariant(const std::string& value, std::string& refusal);
    bool AddDerived(const std::string& value, std::string& refusal);
    bool AddSegment(const std::string& value, std::string& refusal);

    std::int32_t n_ = 12;
    RowGroup group_;
    bool hasClasses_ = false, onlyClasses_ = true;
    std::vector<Element> orbit_;              // the group's elements but the identity
    std::vector<std::int32_t> units_;         // the group's units but 1
    std::vector<Element> invariants_;         // elements named by invariant= conditions
    std::vector<std::vector<Condition>> at_;  // by the position that decides them
    std::string description_;
};

// The key of the set class (under transposition and inversion) of a set of notes as bits:
// equal keys, equal classes.
unsigned __int128 SetClassKey(unsigned __int128 notes, std::int32_t n);

}  // namespace dodeko
