// The matrix of a row and its text.
#include "engine/rows/RowMatrix.h"

#include <algorithm>

namespace dodeko {

RowMatrix::RowMatrix(const RowState& row)
    : n_(row.RowSize), cells_(static_cast<std::size_t>(row.RowSize * row.RowSize)) {
    for (std::int32_t i = 0; i < n_; ++i) {
        // The inversion about the first note gives the note each line begins on.
        const std::int32_t start = WrapToRow(2 * row.Notes[1] - row.Notes[i + 1], n_);
        for (std::int32_t j = 0; j < n_; ++j)
            cells_[static_cast<std::size_t>(i * n_ + j)] =
                WrapToRow(start + row.Notes[j + 1] - row.Notes[1], n_);
    }
}

std::string RowMatrix::LineLabel(std::int32_t line, bool retrograde, std::int32_t notesBase) const {
    // P and R of a line share one number, taken from column 0.
    return (retrograde ? "R" : "P") + std::to_string(At(line, 0) + notesBase);
}

std::string RowMatrix::ColumnLabel(std::int32_t column, bool retrograde,
                                   std::int32_t notesBase) const {
    return (retrograde ? "RI" : "I") + std::to_string(At(0, column) + notesBase);
}

std::string RowMatrix::Text(std::int32_t notesBase) const {
    // Every cell as wide as the widest label, right-aligned.
    std::size_t width = 0;
    for (std::int32_t k = 0; k < n_; ++k)
        width = std::max(
            {width, LineLabel(k, false, notesBase).size(), ColumnLabel(k, true, notesBase).size()});
    auto cell = [width](const std::string& text) {
        // One blank more than the padding keeps neighbours apart: at width 4, "5" gets four
        // blanks. The min stops the unsigned subtraction from wrapping.
        return std::string(width + 1 - std::min(width, text.size()), ' ') + text;
    };
    auto labelLine = [&](bool retrograde) {
        std::string text = cell("");
        for (std::int32_t j = 0; j < n_; ++j) text += cell(ColumnLabel(j, retrograde, notesBase));
        return text + "\n";
    };
    std::string text = labelLine(false);
    for (std::int32_t i = 0; i < n_; ++i) {
        text += cell(LineLabel(i, false, notesBase));
        for (std::int32_t j = 0; j < n_; ++j) text += cell(std::to_string(At(i, j) + notesBase));
        text += cell(LineLabel(i, true, notesBase)) + "\n";
    }
    return text + labelLine(true);
}

}  // namespace dodeko
