// The selected row: a heading, the row on its circle, its intervals, its matrix or its
// properties, and its copies.
#pragma once

#include <QHash>
#include <QString>
#include <QWidget>
#include <functional>
#include <optional>
#include <vector>

#include "engine/files/RowLine.h"
#include "engine/music/ExportFile.h"
#include "engine/music/RowPlayer.h"
#include "settings/ProgramSettings.h"

class QComboBox;
class QFileDialog;
class QLabel;
class QLayout;
class QLineEdit;
class QPushButton;
class QTabWidget;
class QTableWidget;

namespace dodeko {

class ExportDialog;
class RowCircle;
class RowPlayerBar;
class RowPropertiesView;
class RowSheet;
class RowStaffView;
enum class ExportWhat;
enum class PlayWhat;

// A row the browser lists, by its 0-based line.
struct ListedRow {
    std::int64_t Line = -1;
    Row Notes;
};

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

    // The rows listed in the browser, from the first or the selected one on, at most `most`.
    using ListedRows = std::function<std::vector<ListedRow>(std::size_t most, bool fromSelected)>;
    void SetListedRows(ListedRows rows) { listedRows_ = std::move(rows); }
    // The rows marked in the browser, in file order, at most `most`.
    using MarkedRows = std::function<std::vector<ListedRow>(std::size_t most)>;
    void SetMarkedRows(MarkedRows rows) { markedRows_ = std::move(rows); }

    // The name the user gave the row shown, or its own form ("P0") when none; kept for each
    // row while the browser is open.
    QString RowName() const;
    void SetRowName(const QString& name);
    // The row sheet of the row shown: one page with its name, staff, matrix and properties.
    bool SaveSheet(const QString& path) const;
    // Writes a file as "Export..." does; false when it cannot. `said` gets what the heading
    // says: the file written (and whether the listed rows were cut short), or the reason.
    bool Export(ExportWhat what, ExportFormat format, const QString& path, QString* said);
    ExportDialog* ExportWindow() const { return exportDialog_; }

    // How the staff writes and the sound plays, as the settings keep it.
    void SetSound(const SoundSettings& sound);
    SoundSettings Sound() const;

    RowStaffView& StaffView() const { return *StaffTab; }
    RowPlayerBar& Player() const { return *PlayerBar; }
    RowCircle& CircleView() const { return *Circle; }

    // The chooser of the circle's image file; replaceable so that a script can answer it.
    QFileDialog* SaveDialog() const { return saveDialog_; }

signals:
    // Playing the listed rows has reached the row on this line.
    void ListedRowSounding(std::int64_t line);

private:
    QLayout* BuildCopyButtons();
    QLayout* BuildNameRow();
    QString FormName() const;
    void NameEdited();
    void ShowHeading();
    void PrintSheet();
    void SaveSheetAs();
    RowSheet Sheet() const;
    void ShowIntervals(const ReadRow& row);
    void ShowMatrix(const RowState& row);
    void SaveCircleAs();
    QWidget* BuildStaffTab();
    // At most `most` listed rows; `cut` says whether the list held more.
    std::optional<std::vector<NamedRow>> RowsFor(ExportWhat what, std::size_t most, QString* why,
                                                 bool* cut = nullptr);
    std::optional<PlayRequest> PlayRequestFor(PlayWhat what, QString* why);
    void NoteSounding(int row, int note);
    void ExportChosenRows();

    std::optional<ReadRow> row_;
    LineLayout layout_;

    QLabel* LblLine = nullptr;
    QLineEdit* EdtRowName = nullptr;
    QComboBox* CBSheetMatrix = nullptr;
    QPushButton* ButPrint = nullptr;
    QPushButton* ButSavePdf = nullptr;
    QFileDialog* pdfDialog_ = nullptr;
    QString heading_;                // what the browser says of the row shown
    QHash<QString, QString> names_;  // by the row's notes
    RowCircle* Circle = nullptr;
    QLabel* LblIntervals = nullptr;
    QTabWidget* Views = nullptr;
    QTableWidget* MatrixTable = nullptr;
    RowPropertiesView* Properties = nullptr;
    QPushButton* ButCopyRow = nullptr;
    QPushButton* ButCopyMatrix = nullptr;
    QPushButton* ButSaveCircle = nullptr;
    QFileDialog* saveDialog_ = nullptr;
    RowStaffView* StaffTab = nullptr;
    RowPlayerBar* PlayerBar = nullptr;
    QPushButton* ButExport = nullptr;
    ExportDialog* exportDialog_ = nullptr;
    ListedRows listedRows_;
    MarkedRows markedRows_;
    // What plays: its rows and, for the listed rows, their lines.
    std::vector<NamedRow> playing_;
    std::vector<std::int64_t> playingLines_;
};

}  // namespace dodeko
