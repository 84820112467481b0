// What the row pane plays and exports: the row, its form on the staff, all its forms, the
// listed or the marked rows. No widget of its own: it takes its rows from the pane's views and
// the browser's list, and lights the note sounding on them.
#pragma once

#include <QObject>
#include <QString>
#include <functional>
#include <optional>
#include <vector>

#include "engine/music/ExportFile.h"
#include "engine/music/RowPlayer.h"
#include "settings/ProgramSettings.h"
#include "ui/views/ExportDialog.h"

namespace dodeko {

class RowCircle;
class RowPlayerBar;
class RowStaffView;
enum class PlayWhat;

// A row the browser lists, by its 0-based line.
struct ListedRow {
    std::int64_t Line = -1;
    Row Notes;
};

class PlayExportController : public QObject {
    Q_OBJECT

public:
    // What the pane shows: its row's size (0 for none), its name, and how it sounds.
    struct Shown {
        std::function<std::int32_t()> Size;
        std::function<QString()> Name;
        std::function<std::int32_t()> NotesBase;  // as the matrix numbers the forms
        std::function<SoundSettings()> Sound;
    };
    PlayExportController(RowStaffView& staff, RowCircle& circle, RowPlayerBar& player, Shown shown,
                         QWidget* dialogParent);

    // The rows listed in the browser, from the first or the selected one on, at most `most`.
    using ListedRows = std::function<std::vector<ListedRow>(std::size_t most, bool fromSelected)>;
    void SetListedRows(ListedRows rows) { listedRows_ = std::move(rows); }
    // The rows marked in the browser, in file order, at most `most`.
    using MarkedRows = std::function<std::vector<ListedRow>(std::size_t most)>;
    void SetMarkedRows(MarkedRows rows) { markedRows_ = std::move(rows); }

    // Writes a file as "Export..." does; false when it cannot. `said` gets what the heading
    // says: the file written (and whether the listed rows were cut short), or the reason.
    bool Export(ExportWhat what, ExportFormat format, const QString& path, QString* said);
    // "Export...": the dialog, then the file; what it did for the heading.
    QString ExportChosenRows();
    ExportDialog* Dialog() const { return ExportDialog_; }

signals:
    // Playing the listed rows has reached the row on this line.
    void ListedRowSounding(std::int64_t line);

private:
    // At most `most` listed rows; `cut` says whether the list held more.
    std::optional<std::vector<NamedRow>> RowsFor(ExportWhat what, std::size_t most, QString* why,
                                                 bool* cut = nullptr);
    std::optional<PlayRequest> PlayRequestFor(PlayWhat what, QString* why);
    void NoteSounding(int row, int note);

    RowStaffView& staff_;
    RowCircle& circle_;
    Shown shown_;
    ListedRows listedRows_;
    MarkedRows markedRows_;
    ExportDialog* ExportDialog_ = nullptr;
    // What plays: its rows and, for the listed rows, their lines.
    std::vector<NamedRow> playing_;
    std::vector<std::int64_t> playingLines_;
};

}  // namespace dodeko
