#pragma once

#include <optional>
#include <string>

#include "RowModel.h"

namespace dodeko::cli {

// The fixed beginning of a row as the command line gives it: shown values in their bases,
// in the syntax of the desktop program's entry fields.
struct RowInput {
    std::int32_t rowSize = 12;
    RowType type = RowType::All;
    std::string notes;                     // --notes
    std::optional<std::string> intervals;  // --intervals
    std::int32_t duplicateInterval = 0;    // internal units, 0 = any
    bool transpose = false;
    std::int32_t notesBase = 0;
    std::int32_t intervalsOffset = 0;
    char listSeparator = ',';
};

// Builds the row state of a run, refusing what the desktop program's input check refuses.
// On a refusal the message names the fault and the token, and nothing else is touched.
struct RowBuild {
    RowState row;
    std::string error;  // empty when the row may be run
};
RowBuild BuildRow(const RowInput& input);

}  // namespace dodeko::cli
