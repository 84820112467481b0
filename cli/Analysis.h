// The command line's --analyze: the report on one row, as text or JSON, and its music files.
#pragma once

#include "cli/Arguments.h"

namespace dodeko::cli {

// Writes the files of --midi, --musicxml, --ly and --wav, then prints the report; the exit code.
int Analyze(const Request& request);

}  // namespace dodeko::cli
