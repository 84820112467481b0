// A row's matrix in the textbook layout: I above and RI below the columns, P left and R right
// of the lines.
#pragma once

#include <QString>
#include <QTableWidget>

#include "engine/files/RowLine.h"

namespace dodeko {

class MatrixView : public QTableWidget {
    Q_OBJECT

public:
    explicit MatrixView(QWidget* parent = nullptr);

    void ShowRow(const RowState& row, const LineLayout& layout);
    void Clear();
};

}  // namespace dodeko
