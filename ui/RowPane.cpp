/*
 * Shows one parsed row in several forms: on a circle, as an interval sequence, as a matrix and as
 * properties. ShowRow stores the row with its layout and fills the views; Clear empties the same
 * views and drops the row. Whether row_ holds a value decides what the copy texts return, and the
 * buttons are enabled and disabled in step with it. Saving the circle picks the image format from
 * the file name and reports the outcome in the heading.
 */
#include "ui/RowPane.h"

#include <QApplication>
#include <QClipboard>
#include <QFileDialog>
#include <QFontDatabase>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QSplitter>
#include <QTabWidget>
#include <QTableWidget>
#include <QVBoxLayout>

#include "engine/RowMatrix.h"
#include "ui/Named.h"
#include "ui/RowCircle.h"
#include "ui/RowPropertiesView.h"

namespace dodeko {
namespace {

QString FromStd(const std::string& text) {
    return QString::fromStdString(text);
}

}  // namespace

RowPane::RowPane(QWidget* parent) : QWidget(parent) {
    LblLine = Named(new QLabel(this), "LblLine", QString());
    LblLine->setAccessibleDescription(tr("Selected row"));
    LblLine->setWordWrap(true);
    Circle = Named(new RowCircle(this), "RowCircle", tr("Row on the circle"));
    LblIntervals = Named(new QLabel(this), "LblIntervals", QString());
    LblIntervals->setAccessibleDescription(tr("Interval sequence"));
    LblIntervals->setWordWrap(true);
    LblIntervals->setTextInteractionFlags(Qt::TextSelectableByMouse);
    MatrixTable = Named(new QTableWidget(this), "MatrixTable", tr("Matrix"));
    MatrixTable->setEditTriggers(QAbstractItemView::NoEditTriggers);
    MatrixTable->horizontalHeader()->hide();
    MatrixTable->verticalHeader()->hide();
    MatrixTable->setFont(QFontDatabase::systemFont(QFontDatabase::FixedFont));
    MatrixTable->setShowGrid(false);

    auto* split = new QSplitter(Qt::Vertical, this);
    split->setChildrenCollapsible(false);
    auto* top = new QWidget(split);
    auto* topColumn = new QVBoxLayout(top);
    topColumn->setContentsMargins(0, 0, 0, 0);
    topColumn->addWidget(Circle, 1);
    topColumn->addWidget(LblIntervals);
    split->addWidget(top);
    // Below the circle, one view at a time: the matrix, or the row's properties.
    Views = Named(new QTabWidget(split), "RowViews", tr("Views of the row"));
    Views->addTab(MatrixTable, tr("Matrix"));
    Properties = Named(new RowPropertiesView(Views), "RowProperties", tr("Properties"));
    Views->addTab(Properties, tr("Properties"));
    split->addWidget(Views);
    split->setStretchFactor(0, 1);
    split->setStretchFactor(1, 1);

    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->addWidget(LblLine);
    column->addWidget(split, 1);
    column->addLayout(BuildCopyButtons());

    BuildSaveDialog();
}

QLayout* RowPane::BuildCopyButtons() {
    auto* buttons = new QHBoxLayout;
    ButCopyRow = Named(new QPushButton(tr("Copy row"), this), "ButCopyRow", tr("Copy row"));
    ButCopyMatrix =
        Named(new QPushButton(tr("Copy matrix"), this), "ButCopyMatrix", tr("Copy matrix"));
    ButSaveCircle =
        Named(new QPushButton(tr("Save circle..."), this), "ButSaveCircle", tr("Save circle..."));
    connect(ButCopyRow, &QPushButton::clicked, this,
            [this] { QApplication::clipboard()->setText(RowText()); });
    connect(ButCopyMatrix, &QPushButton::clicked, this,
            [this] { QApplication::clipboard()->setText(MatrixText()); });
    connect(ButSaveCircle, &QPushButton::clicked, this, &RowPane::SaveCircleClick);
    // No row is shown yet; ShowRow enables the three buttons and Clear disables them again.
    for (QPushButton* b : {ButCopyRow, ButCopyMatrix, ButSaveCircle}) {
        b->setEnabled(false);
        buttons->addWidget(b);
    }
    buttons->addStretch(1);
    return buttons;
}

void RowPane::BuildSaveDialog() {
    // The dialog is built once and kept, so SetSaveFolder can set its folder long before it opens.
    saveDialog_ = Named(new QFileDialog(this), "SaveCircleDialog", tr("Save circle as"));
    saveDialog_->setAcceptMode(QFileDialog::AcceptSave);
    saveDialog_->setNameFilters({tr("PNG image (*.png)"), tr("SVG image (*.svg)")});
    saveDialog_->setDefaultSuffix(QStringLiteral("png"));
    // Qt's own dialog is made of widgets that a script can reach, unlike the system's.
    saveDialog_->setOption(QFileDialog::DontUseNativeDialog);
}

void RowPane::ShowRow(const ReadRow& row, const LineLayout& layout, const QString& heading) {
    row_ = row;
    // Stored before ShowIntervals and ShowMatrix run: both format with layout_ and are not handed
    // the argument.
    layout_ = layout;
    SetShownText(LblLine, heading);
    for (QPushButton* b : {ButCopyRow, ButCopyMatrix, ButSaveCircle}) b->setEnabled(true);
    Circle->SetRow(row, layout_);
    ShowIntervals(row);
    ShowMatrix(row.Row);
    Properties->ShowRow(row.Row);
}

void RowPane::Clear(const QString& heading) {
    // From here on HasRow is false, and RowText and MatrixText return an empty string.
    row_.reset();
    SetShownText(LblLine, heading);
    for (QPushButton* b : {ButCopyRow, ButCopyMatrix, ButSaveCircle}) b->setEnabled(false);
    Circle->Clear();
    SetShownText(LblIntervals, QString());
    // clear() deletes the cells but keeps the table's dimensions, so both counts are set to 0 as
    // well.
    MatrixTable->clear();
    MatrixTable->setRowCount(0);
    MatrixTable->setColumnCount(0);
    Properties->Clear();
}

void RowPane::SetHeading(const QString& text) {
    SetShownText(LblLine, text);
}

void RowPane::SetSaveFolder(const QString& folder) {
    saveDialog_->setDirectory(folder);
}

void RowPane::ShowIntervals(const ReadRow& row) {
    QString intervals = tr("Intervals: %1").arg(FromStd(RowIntervalsText(row.Row, layout_)));
    const IntervalProfile profile = ProfileIntervals(row.Row);
    // A Duplicated of 0 is taken to mean that there is no such pair to name; otherwise the text
    // names the interval that comes twice and the one left out.
    if (profile.Duplicated > 0)
        intervals += tr(" (%1 twice, %2 missing)")
                         .arg(ShownInterval(layout_, profile.Duplicated))
                         .arg(ShownInterval(layout_, profile.Missing));
    SetShownText(LblIntervals, intervals);
}

// The textbook layout: I above and RI below the columns, P left and R right of the lines.
void RowPane::ShowMatrix(const RowState& row) {
    const RowMatrix matrix(row);
    const int n = matrix.Size();
    // Painting is held back while the cells are replaced. For a row of 12 notes the table is 14 by
    // 14: 144 notes, 48 labels around them and four empty corners.
    MatrixTable->setUpdatesEnabled(false);
    MatrixTable->clear();
    MatrixTable->setRowCount(n + 2);
    MatrixTable->setColumnCount(n + 2);
    QFont bold = MatrixTable->font();
    bold.setBold(true);
    const QBrush labelBack = MatrixTable->palette().brush(QPalette::AlternateBase);
    auto put = [&](int r, int c, const std::string& text, bool label) {
        // The item is created without an owner; setItem hands it to the table, which deletes it on
        // the next clear().
        auto* item = new QTableWidgetItem(FromStd(text));
        item->setTextAlignment(Qt::AlignCenter);
        if (label) {
            item->setFont(bold);
            item->setBackground(labelBack);
        }
        MatrixTable->setItem(r, c, item);
    };
    for (int k = 0; k < n; ++k) {
        put(0, k + 1, matrix.ColumnLabel(k, false, layout_), true);
        put(n + 1, k + 1, matrix.ColumnLabel(k, true, layout_), true);
        put(k + 1, 0, matrix.LineLabel(k, false, layout_), true);
        put(k + 1, n + 1, matrix.LineLabel(k, true, layout_), true);
        // Notes sit one cell in from the labels, so At(0, 0) lands in table cell (1, 1).
        for (int j = 0; j < n; ++j)
            put(k + 1, j + 1, std::to_string(ShownNote(layout_, matrix.At(k, j))), false);
    }
    // All columns get one width, measured in the bold label font: the RI prefix with the number
    // shown for note n - 1, plus 10 pixels of room.
    const QString widest = QStringLiteral("RI") + QString::number(ShownNote(layout_, n - 1));
    const int width = QFontMetrics(bold).horizontalAdvance(widest) + 10;
    for (int c = 0; c < n + 2; ++c) MatrixTable->setColumnWidth(c, width);
    for (int r = 0; r < n + 2; ++r)
        MatrixTable->setRowHeight(r, MatrixTable->fontMetrics().height() + 4);
    MatrixTable->setUpdatesEnabled(true);
}

QString RowPane::RowText() const {
    return row_ ? FromStd(RowNotesText(row_->Row, layout_)) : QString();
}

QString RowPane::PropertiesText() const {
    return Properties->Text();
}

QString RowPane::MatrixText() const {
    // The matrix is computed anew from the stored row, so the text does not depend on the table's
    // cells.
    return row_ ? FromStd(RowMatrix(row_->Row).Text(layout_)) : QString();
}

bool RowPane::SaveCircle(const QString& path) const {
    // Without a row nothing is written and the caller gets false.
    if (!Circle->HasRow()) return false;
    // The ending alone picks the format, whatever the case of its letters: circle.SVG is written
    // as SVG, a name with any other ending as PNG.
    return path.endsWith(QStringLiteral(".svg"), Qt::CaseInsensitive) ? Circle->SaveSvg(path)
                                                                      : Circle->SavePng(path);
}

void RowPane::SaveCircleClick() {
    // Cancelling leaves the heading as it was.
    if (saveDialog_->exec() != QDialog::Accepted || saveDialog_->selectedFiles().isEmpty()) return;
    QString path = saveDialog_->selectedFiles().first();
    if (saveDialog_->selectedNameFilter().contains(QStringLiteral("svg")) &&
        !path.endsWith(QStringLiteral(".svg"), Qt::CaseInsensitive) &&
        !path.endsWith(QStringLiteral(".png"), Qt::CaseInsensitive))
        path += QStringLiteral(".svg");
    // The outcome replaces the heading until the next ShowRow, Clear or SetHeading.
    SetHeading(SaveCircle(path) ? tr("Saved %1").arg(path) : tr("Could not save %1").arg(path));
}

}  // namespace dodeko
