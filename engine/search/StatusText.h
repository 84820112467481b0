// The words a run ends and goes on with, shared by the window and the command line.
#pragma once

#include <string>

#include "engine/rows/RowModel.h"

namespace dodeko {

// "N rows generated.", or "Terminated. N rows generated." for a stopped run.
std::string FinalStatusText(SearchResult result, RowCounter rowCount);
// The same for a count given in full, beyond 64 bits.
std::string FinalStatusText(SearchResult result, const std::string& rowCount);

// A span of time as a person reads it: "12 s", "3 min", "2 h 5 min".
std::string TimeText(double seconds);

}  // namespace dodeko
