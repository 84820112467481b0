// The matrix of a row as a table.
#include "ui/views/MatrixView.h"

#include <QFontDatabase>
#include <QHeaderView>

#include "engine/rows/RowMatrix.h"
#include "ui/widgets/Texts.h"

namespace dodeko {

// Shows a row's matrix in a read-only table without headers. ShowRow rebuilds the whole table for
// a row of n notes as n + 2 by n + 2 cells: the notes inside, the labels of the forms around them,
// and the four corners without items.
MatrixView::MatrixView(QWidget* parent) : QTableWidget(parent) {
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    horizontalHeader()->hide();
    verticalHeader()->hide();
    setFont(QFontDatabase::systemFont(QFontDatabase::FixedFont));
    setShowGrid(false);
}

void MatrixView::ShowRow(const RowState& row, const LineLayout& layout) {
    const RowMatrix matrix(row);
    const int n = matrix.Size();
    const std::int32_t base = layout.NotesBase;
    // Holds back repainting while the cells are filled; it must be paired with the call at the
    // end, or the table stays frozen.
    setUpdatesEnabled(false);
    // Deletes the old items but keeps the table's dimensions, which are set next.
    clear();
    setRowCount(n + 2);
    setColumnCount(n + 2);
    QFont bold = font();
    bold.setBold(true);
    const QBrush labelBack = palette().brush(QPalette::AlternateBase);
    auto put = [&](int r, int c, const std::string& text, bool label) {
        auto* item = new QTableWidgetItem(FromStd(text));
        item->setTextAlignment(Qt::AlignCenter);
        if (label) {
            item->setFont(bold);
            item->setBackground(labelBack);
        }
        // The table takes ownership of the item.
        setItem(r, c, item);
    };
    // For n = 12, k = 0 fills the first note column's labels in table rows 0 and 13 and the first
    // line's labels in table columns 0 and 13.
    for (int k = 0; k < n; ++k) {
        put(0, k + 1, matrix.ColumnLabel(k, false, base), true);
        put(n + 1, k + 1, matrix.ColumnLabel(k, true, base), true);
        put(k + 1, 0, matrix.LineLabel(k, false, base), true);
        put(k + 1, n + 1, matrix.LineLabel(k, true, base), true);
        for (int j = 0; j < n; ++j)
            put(k + 1, j + 1, std::to_string(matrix.At(k, j) + base), false);
    }
    // One width serves all columns, so it is measured on a two-letter label with the last note's
    // number, in the bold font the labels use.
    const QString widest = QStringLiteral("RI") + QString::number(ShownNote(layout, n - 1));
    const int width = QFontMetrics(bold).horizontalAdvance(widest) + 10;
    for (int c = 0; c < n + 2; ++c) setColumnWidth(c, width);
    for (int r = 0; r < n + 2; ++r) setRowHeight(r, fontMetrics().height() + 4);
    setUpdatesEnabled(true);
}

void MatrixView::Clear() {
    clear();
    setRowCount(0);
    setColumnCount(0);
}

}  // namespace dodeko
