// The command line's counts and listings: rows counted without a file, the split's beginnings
// and the units of work of a count by joining.
#pragma once

#include "cli/Arguments.h"

namespace dodeko::cli {

// A count: "All" by its formula, "All Int" of an even size by joining half-rows, the others on
// the threads, by symmetry where it is exact. Classes alone by the group's symmetries; other
// filters by visiting every row. The exit code.
int Count(const Request& request);

// The terms of Burnside's lemma for the classes of a count from note 0, the identity's aside:
// the rows the other elements fix, then the group's order.
int CountFixed(const Request& request);

// The beginnings of the split, one per line in the notes field's syntax.
int ListPrefixes(const Request& request);

// The number of units of work of a count by joining, the largest N of --part K/N.
int ListUnits(const Request& request);

}  // namespace dodeko::cli
