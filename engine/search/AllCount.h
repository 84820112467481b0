// The number of "All" rows, by its formula.
#pragma once

#include <string>

#include "engine/rows/RowModel.h"

namespace dodeko {

// The number of "All" rows: the orderings of the free notes, exact at any size.
std::string AllRowCount(const RowState& row);

}  // namespace dodeko
