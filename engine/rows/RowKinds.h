// The row types by every name they go by: as the window lists them, as the command line and
// the Python module spell them.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "engine/rows/RowModel.h"

namespace dodeko {

struct RowKindName {
    RowType Type;
    const char* Text;         // the window's list, the status texts: "All Int - 1"
    const char* CommandLine;  // --type allint1
    const char* Python;       // kind="all-interval-1"
};

inline constexpr RowKindName kRowKindNames[] = {
    {RowType::All, "All", "all", "all"},
    {RowType::AllInt, "All Int", "allint", "all-interval"},
    {RowType::AllInt1, "All Int - 1", "allint1", "all-interval-1"},
};

inline constexpr const char* RowTypeText(RowType type) {
    for (const RowKindName& kind : kRowKindNames)
        if (kind.Type == type) return kind.Text;
    return "";
}

// A row type by the command line's or Python's name of it, whichever front end asks.
std::optional<RowType> RowTypeNamed(std::string_view name);

// "all, allint or allint1" (or Python's names), for a refusal.
std::string RowKindChoices(bool python);

}  // namespace dodeko
