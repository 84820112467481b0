// Choosing how to count: the formula, the join, Burnside's lemma or the walk.
#include "engine/count/CountChoice.h"

#include <algorithm>

#include "engine/count/AllIntJoin.h"
#include "engine/count/ClassCount.h"
#include "engine/search/AllCount.h"
#include "engine/search/RunContext.h"
#include "engine/search/ThreadSplit.h"

namespace dodeko {

ChosenCount CountChosen(const ChosenCountRequest& request, RunContext& run) {
    const CountRequest& c = request.Count;
    ChosenCount out;
    // From another first note no row is the least of its class: that count is the walk's 0.
    if (c.Filter && c.Filter->ClassesOnly() && c.Symmetry && FromNoteZero(c.Row)) {
        const std::optional<std::string> classes =
            CountClasses(c.Type, c.Row, c.Threads, *c.Filter, run);
        if (!classes) out.Result = SearchResult::Stopped;
        out.Count = classes ? *classes : "0";
        return out;
    }
    if (c.Symmetry && !c.Filter && CountsByJoin(c.Type, c.Row)) {
        const JoinCountOutcome end =
            CountAllIntByJoin({c.Row.RowSize, c.Threads, request.Part, std::max(request.Parts, 1),
                               request.Retrograde, c.Row.NoteCount == 0, request.Isa},
                              run);
        out.Result = end.Result;
        out.Count = DecimalText(end.Count);
        out.ByJoin = true;
        out.Orbits = end.Orbits;
        out.Check = end.Check;
        out.Isa = end.Isa;
        out.Fault = end.Fault;
        return out;
    }
    if (c.Type == RowType::All && c.Symmetry && !c.Filter) {
        // A stop that came first is honoured, however quick the formula.
        if (run.StopRequested()) {
            out.Result = SearchResult::Stopped;
            return out;
        }
        out.Count = AllRowCount(c.Row);
        return out;
    }
    const SearchOutcome end = CountRows(c, run);
    out.Result = end.Result;
    out.Count = std::to_string(end.RowCount);
    return out;
}

bool FromNoteZero(const RowState& row) {
    return row.NoteCount == 0 || (row.NoteCount == 1 && row.Notes[1] == 0);
}

}  // namespace dodeko
