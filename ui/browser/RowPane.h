// The selected row: a heading, its name and sheet, the row on its circle, its intervals, and
// its matrix, properties and staff, with the copies and the export.
#pragma once

#include <QString>
#include <QWidget>
#include <functional>
#include <optional>
#include <vector>

#include "engine/files/RowLine.h"
#include "engine/music/ExportFile.h"
#include "settings/ProgramSettings.h"
#include "ui/browser/PlayExportController.h"

class QFileDialog;
class QLabel;
class QLayout;
class QPushButton;
class QTabWidget;

namespace dodeko {

class ExportDialog;
class MatrixView;
class RowCircle;
class RowNameBar;
class RowPlayerBar;
class RowPropertiesView;
class RowSheet;
class RowStaffView;
enum class ExportWhat;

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
    // The folder the circle's image, the staff's and the exports are first proposed in.
    void SetSaveFolder(const QString& folder);

    bool HasRow() const { return row_.has_value(); }
    QString RowText() const;
    QString MatrixText() const;
    QString PropertiesText() const;
    bool SaveCircle(const QString& path) const;

    void SetListedRows(PlayExportController::ListedRows rows);
    void SetMarkedRows(PlayExportController::MarkedRows rows);

    // The name the user gave the row shown, or its own form ("P0") when none; kept for each
    // row while the browser is open.
    QString RowName() const;
    void SetRowName(const QString& name);
    // The row sheet of the row shown: one page with its name, staff, matrix and properties.
    bool SaveSheet(const QString& path) const;
    // Writes a file as "Export..." does; false when it cannot. `said` gets what the heading
    // says: the file written (and whether the listed rows were cut short), or the reason.
    bool Export(ExportWhat what, ExportFormat format, const QString& path, QString* said);
    ExportDialog* ExportWindow() const;

    // How the staff writes and the sound plays, as the settings keep it.
    void SetSound(const SoundSettings& sound);
    SoundSettings Sound() const;

    RowStaffView& StaffView() const { return *RowStaffView_; }
    RowPlayerBar& Player() const { return *RowPlayerBar_; }
    RowCircle& CircleView() const { return *RowCircle_; }

    // The chooser of the circle's image file; replaceable so that a script can answer it.
    QFileDialog* SaveDialog() const { return SaveCircleDialog_; }

signals:
    // Playing the listed rows has reached the row on this line.
    void ListedRowSounding(std::int64_t line);
    // What a command did (a file saved or exported), for the status bar: the heading keeps
    // naming the row.
    void Said(const QString& text);

private:
    QWidget* BuildStaffTab();
    QLayout* BuildCopyButtons();
    QString FormName() const;
    void ShowHeading();
    RowSheet Sheet() const;
    void ShowIntervals(const ReadRow& row);
    void SaveCircleAs();
    void EnableRowButtons(bool on);

    std::optional<ReadRow> row_;
    LineLayout layout_;
    QString heading_;  // what the browser says of the row shown

    QLabel* LblLine_ = nullptr;
    RowNameBar* nameBar_ = nullptr;
    RowCircle* RowCircle_ = nullptr;
    QLabel* LblIntervals_ = nullptr;
    QTabWidget* RowViews_ = nullptr;
    MatrixView* MatrixTable_ = nullptr;
    RowPropertiesView* RowProperties_ = nullptr;
    RowStaffView* RowStaffView_ = nullptr;
    RowPlayerBar* RowPlayerBar_ = nullptr;
    QPushButton* ButCopyRow_ = nullptr;
    QPushButton* ButCopyMatrix_ = nullptr;
    QPushButton* ButSaveCircle_ = nullptr;
    QPushButton* ButExport_ = nullptr;
    QFileDialog* SaveCircleDialog_ = nullptr;
    PlayExportController* playExport_ = nullptr;
};

}  // namespace dodeko
