// A row's pictures as SVG text, for files, the command line and notebooks.
#pragma once

#include <string>
#include <vector>

#include "engine/files/RowLine.h"
#include "engine/music/RowExport.h"

namespace dodeko {

// The rows' staves, one under another, each headed by its name, `width` pixels wide; the
// title is the settings' (or the one row's name).
std::string StaffSvg(const std::vector<NamedRow>& rows, std::int32_t n,
                     const ExportSettings& options, double width = 1000);

// The row on the circle of its scale, `side` pixels square, its notes and intervals numbered
// as the layout shows them.
std::string CircleSvg(const Row& row, std::int32_t n, const LineLayout& layout,
                      const std::string& title, double side = 800);

}  // namespace dodeko
