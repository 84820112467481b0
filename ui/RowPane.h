#pragma once
// The selected row: a heading, the row on its circle, its intervals, its matrix or its
// properties, and its copies.

#include <QString>
#include <QWidget>
#include <optional>

#include "engine/RowLine.h"

class QFileDialog;
class QLabel;
class QLayout;
class QPushButton;
class QTabWidget;
class QTableWidget;

namespace dodeko {

class RowCircle;
class RowPropertiesView;

// One row at a time, as the browser reads it from a line. Each way of seeing the row is a view
// of its own in this pane; the heading names the line or says why there is no row.
class RowPane : public QWidget {
    Q_OBJECT

public:
    explicit RowPane(QWidget* parent = nullptr);

    void ShowRow(const ReadRow& row, const LineLayout& layout, const QString& heading);
    void Clear(const QString& heading = QString());
    // A word about the row shown, in place of its heading; the row stays.
    void SetHeading(const QString& text);
    // The folder the circle's image is first proposed in.
    void SetSaveFolder(const QString& folder);

    bool HasRow() const { return row_.has_value(); }
    QString RowText() const;
    QString MatrixText() const;
    QString PropertiesText() const;
    bool SaveCircle(const QString& path) const;

    // The chooser of the circle's image file; replaceable so that a script can answer it.
    QFileDialog* SaveDialog() const { return saveDialog_; }

private:
    QLayout* BuildCopyButtons();
    void BuildSaveDialog();
    void ShowIntervals(const ReadRow& row);
    void ShowMatrix(const RowState& row);
    void SaveCircleClick();

    std::optional<ReadRow> row_;
    LineLayout layout_;

    QLabel* LblLine = nullptr;
    RowCircle* Circle = nullptr;
    QLabel* LblIntervals = nullptr;
    QTabWidget* Views = nullptr;
    QTableWidget* MatrixTable = nullptr;
    RowPropertiesView* Properties = nullptr;
    QPushButton* ButCopyRow = nullptr;
    QPushButton* ButCopyMatrix = nullptr;
    QPushButton* ButSaveCircle = nullptr;
    QFileDialog* saveDialog_ = nullptr;
};

}  // namespace dodeko
