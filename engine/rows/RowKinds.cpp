// The row types by their names.
#include "engine/rows/RowKinds.h"

namespace dodeko {

// Looks up row types in the table kRowKindNames and lists its names, so a new entry there reaches
// both. Either spelling is accepted, but the match is exact, including case.
std::optional<RowType> RowTypeNamed(std::string_view name) {
    for (const RowKindName& kind : kRowKindNames)
        if (name == kind.CommandLine || name == kind.Python) return kind.Type;
    return std::nullopt;
}

std::string RowKindChoices(bool python) {
    std::string text;
    constexpr std::size_t kCount = std::size(kRowKindNames);
    for (std::size_t k = 0; k < kCount; ++k) {
        if (k > 0) text += k + 1 == kCount ? " or " : ", ";
        text += python ? kRowKindNames[k].Python : kRowKindNames[k].CommandLine;
    }
    return text;
}

}  // namespace dodeko
