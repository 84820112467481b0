// A row's properties and matrix as JSON text, as dodeko-cli --analyze --json writes them.
#pragma once

#include <string>

#include "engine/rows/RowMatrix.h"
#include "engine/rows/RowReport.h"

namespace dodeko {

// Notes from 0 whatever the base, indented by two blanks, without a final line end.
// Indented by `indent` blanks a level, or on one line for -1 (a line of JSON lines).
std::string PropertiesJson(const RowProperties& properties, const RowMatrix& matrix,
                           int indent = 2);

}  // namespace dodeko
