// A row's pictures as SVG text, for files, the command line and notebooks.
#pragma once

#include <string>
#include <vector>

#include "engine/music/RowExport.h"

namespace dodeko {

// The rows' staves, one under another, each headed by its name, `width` pixels wide; the
// title is the settings' (or the one row's name).
std::string StaffSvg(const std::vector<NamedRow>& rows, std::int32_t n,
                     const ExportSettings& options, double width = 1000);

}  // namespace dodeko
