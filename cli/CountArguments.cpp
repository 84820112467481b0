// Checking the options of a count: its parts, units and versions of the join, and the terms of
// its classes.
#include "cli/CountArguments.h"

#include <climits>
#include <cstdint>

#include "engine/count/AllIntJoin.h"
#include "engine/count/CountChoice.h"

namespace dodeko::cli {
namespace {

// Whether the request is a count made by joining half-rows, as `option` needs.
bool Joined(const Request& r, const char* option, std::string& refusal) {
    if (r.CountOnly && r.Symmetry && !r.Run.Filter && CountsByJoin(r.Run.Type, r.Run.Row))
        return true;
    refusal = std::string(option) +
              " applies only to a count (--count) of All Int rows of an even size from " +
              std::to_string(kJoinFromSize) + " to " + std::to_string(kJoinMaxSize) +
              " notes, with at most one fixed note and no filter";
    return false;
}

// --part K/N, for a count that joins half-rows only: a part of any other count would not add up.
bool ReadPart(const std::string& text, Request& r, std::string& refusal) {
    std::int64_t part = -1, parts = 0;
    if (!ReadPair(text, '/', part, parts) || parts < 1 || part < 0 || part >= parts ||
        parts > INT32_MAX) {
        refusal = "--part takes K/N with 0 <= K < N, not " + text;
        return false;
    }
    if (!Joined(r, "--part", refusal)) return false;
    r.Part = static_cast<int>(part);
    r.Parts = static_cast<int>(parts);
    return true;
}

// --isa NAME, for a count that joins half-rows, on a processor that has those instructions.
bool ReadIsa(const std::string& name, Request& r, std::string& refusal) {
    if (!Joined(r, "--isa", refusal)) return false;
    r.Isa = JoinIsaNamed(name);
    if (!JoinIsaRuns(*r.Isa)) {
        refusal = "--isa " + name + ": this processor does not run those instructions (it runs " +
                  std::string(JoinIsaName(WidestJoinIsa())) + ")";
        return false;
    }
    return true;
}

}  // namespace

bool CheckCountArguments(const Arguments& a, Request& r, std::string& refusal) {
    if (!a.Part.empty() && !ReadPart(a.Part, r, refusal)) return false;
    r.Units = a.Units;
    if (r.Units && !Joined(r, "--units", refusal)) return false;
    r.FixedRows = a.FixedRows;
    if (r.FixedRows && !(r.CountOnly && r.Symmetry && r.Run.Filter && r.Run.Filter->ClassesOnly() &&
                         FromNoteZero(r.Run.Row))) {
        refusal =
            "--fixed-rows applies only to a count (--count) of classes alone (--classes) "
            "from note 0";
        return false;
    }
    r.Retrograde = !a.NoRetrograde;
    if (!r.Retrograde && !Joined(r, "--no-retrograde", refusal)) return false;
    return a.Isa.empty() || ReadIsa(a.Isa, r, refusal);
}

}  // namespace dodeko::cli
