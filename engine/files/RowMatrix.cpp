// The matrix of a row and its text.
#include "engine/files/RowMatrix.h"

#include <algorithm>

namespace dodeko {

// Lays out a row's forms as an n x n matrix and turns the matrix, the notes and the intervals into
// plain text. The constructor fills cells_ line by line, and labels and text read them through At.
// Cells hold notes from 0; the layout's base is added only when a number is shown.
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

// R takes the number of the P on the same line, which is the note the backward reading ends on.
std::string RowMatrix::LineLabel(std::int32_t line, bool retrograde,
                                 const LineLayout& layout) const {
    return (retrograde ? "R" : "P") + std::to_string(ShownNote(layout, At(line, 0)));
}

std::string RowMatrix::ColumnLabel(std::int32_t column, bool retrograde,
                                   const LineLayout& layout) const {
    return (retrograde ? "RI" : "I") + std::to_string(ShownNote(layout, At(0, column)));
}

std::string RowMatrix::Text(const LineLayout& layout) const {
    // Every cell as wide as the widest label, right-aligned.
    std::size_t width = 0;
    for (std::int32_t k = 0; k < n_; ++k)
        width = std::max(
            {width, LineLabel(k, false, layout).size(), ColumnLabel(k, true, layout).size()});
    // The extra blank keeps columns apart; min stops the unsigned subtraction from wrapping.
    auto cell = [width](const std::string& text) {
        return std::string(width + 1 - std::min(width, text.size()), ' ') + text;
    };
    auto labelLine = [&](bool retrograde) {
        // An empty cell fills the corner, so the column labels start after the P labels.
        std::string text = cell("");
        for (std::int32_t j = 0; j < n_; ++j) text += cell(ColumnLabel(j, retrograde, layout));
        return text + "\n";
    };
    std::string text = labelLine(false);
    for (std::int32_t i = 0; i < n_; ++i) {
        text += cell(LineLabel(i, false, layout));
        for (std::int32_t j = 0; j < n_; ++j)
            text += cell(std::to_string(ShownNote(layout, At(i, j))));
        text += cell(LineLabel(i, true, layout)) + "\n";
    }
    return text + labelLine(true);
}

std::string RowNotesText(const RowState& row, const LineLayout& layout) {
    std::string text;
    for (std::int32_t k = 1; k <= row.RowSize; ++k)
        text += (k > 1 ? " " : "") + std::to_string(ShownNote(layout, row.Notes[k]));
    return text;
}

std::string RowIntervalsText(const RowState& row, const LineLayout& layout) {
    std::string text;
    // n notes have n - 1 intervals, so the loop stops before RowSize.
    for (std::int32_t k = 1; k < row.RowSize; ++k)
        text += (k > 1 ? " " : "") + std::to_string(ShownInterval(layout, row.Intervals[k]));
    return text;
}

}  // namespace dodeko
