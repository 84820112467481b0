// The matrix of a row's forms (P, I, R, RI) and its text.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "engine/rows/RowModel.h"

namespace dodeko {

// The n x n matrix of a row: its first line is the row (P), its first column the inversion
// (I); line i is the row transposed to begin on the note in column 0. Read backwards, lines
// are the retrogrades (R) and columns the retrograde inversions (RI).
class RowMatrix {
public:
    explicit RowMatrix(const RowState& row);

    std::int32_t Size() const { return n_; }
    std::int32_t At(std::int32_t line, std::int32_t column) const {
        return cells_[static_cast<std::size_t>(line * n_ + column)];
    }
    // The labels of the textbook layout, numbered by the note each form begins on, shown in
    // the notes base (0 or 1): P on the left and R on the right of a line, I above and RI
    // below a column.
    std::string LineLabel(std::int32_t line, bool retrograde, std::int32_t notesBase) const;
    std::string ColumnLabel(std::int32_t column, bool retrograde, std::int32_t notesBase) const;

    // The matrix with its labels, as aligned plain text, for the clipboard.
    std::string Text(std::int32_t notesBase) const;

private:
    std::int32_t n_;
    std::vector<std::int32_t> cells_;
};

}  // namespace dodeko
