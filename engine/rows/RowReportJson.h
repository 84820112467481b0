// A row's properties and matrix as JSON text, as dodeko-cli --analyze --json writes them.
#pragma once

#include <string>

#include "engine/rows/RowMatrix.h"
#include "engine/rows/RowReport.h"

namespace dodeko {

// Notes from 0 whatever the base, indented by two blanks, without a final line end.
std::string PropertiesJson(const RowProperties& properties, const RowMatrix& matrix);

}  // namespace dodeko
