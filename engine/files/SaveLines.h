// Lines of a result file saved as they stand into a new one: the rows found, listed or marked.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "engine/files/RowFile.h"
#include "engine/files/RowLine.h"

namespace dodeko {

// Writes lines of a file as they stand, each ended by CR LF as in a result file, to a new
// file: the 0-based lines given, in their order, that read with the layout. The lines written,
// or nullopt with the reason.
std::optional<std::int64_t> SaveLines(const RowFile& file, const LineLayout& layout,
                                      const std::vector<std::int64_t>& lines,
                                      const std::string& path, std::string* why);

}  // namespace dodeko
