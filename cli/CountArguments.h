// The options of a count, checked: --part, --units, --fixed-rows, --no-retrograde and --isa.
#pragma once

#include <string>

#include "cli/Arguments.h"

namespace dodeko::cli {

// Sets them in the request, once its run, count and symmetry are; false with the refusal when
// one does not apply to the count asked for or does not read.
bool CheckCountArguments(const Arguments& a, Request& r, std::string& refusal);

}  // namespace dodeko::cli
