// The count of a run by the quickest exact way its request allows: one choice for every front end.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "engine/count/AllIntJoin.h"
#include "engine/rows/RowFilter.h"
#include "engine/search/RowCount.h"

namespace dodeko {

class RunContext;

struct ChosenCount {
    SearchResult Result = SearchResult::Finished;
    // In decimal, of any size; empty when the classes of a group do not divide evenly, a fault
    // never a count.
    std::string Count = "0";
    bool ByJoin = false;
    std::int64_t Orbits = 0;        // by joining: the units of work counted
    std::uint64_t Check = 0;        // by joining: the units' counts mixed, to compare two runs
    JoinIsa Isa = JoinIsa::Scalar;  // by joining: the version that counted
    std::string Fault;              // a count that fails a check its symmetries prove: no result
};

struct ChosenCountRequest {
    CountRequest Count;       // the rows; its filter, if any, by its own conditions
    int Part = 0, Parts = 0;  // Parts > 0: only part Part of a count by joining
    bool Retrograde = true;   // a count by joining takes the retrograde among its symmetries
    std::optional<JoinIsa> Isa = std::nullopt;  // a count by joining: none, the default
};

// Classes alone from note 0 by Burnside's lemma; "All Int" of an even size by joining
// half-rows; "All" by its formula; anything else by visiting the rows on the threads, by
// symmetry where it is exact. A stop before or during the count ends it with Stopped.
ChosenCount CountChosen(const ChosenCountRequest& request, RunContext& run);

// Whether a run's rows start on note 0, or on any note: from another first note no row is the
// least of its class, so only these have classes to count by Burnside's lemma.
bool FromNoteZero(const RowState& row);

}  // namespace dodeko
