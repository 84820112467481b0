// Playing and exporting what the row pane shows.
#include "ui/browser/PlayExportController.h"

#include <QApplication>
#include <QFile>

#include "engine/music/RowExport.h"
#include "ui/views/RowCircle.h"
#include "ui/views/RowPlayerBar.h"
#include "ui/views/RowStaff.h"
#include "ui/views/RowStaffView.h"
#include "ui/widgets/Texts.h"

namespace dodeko {
namespace {

// Enough to hear and to hand on; a file of millions is the result file's job. A WAV file holds
// 10 MB a minute: 100 rows of 12 at 60 a minute already fill 230 MB.
constexpr std::size_t kMostPlayed = 1000;
constexpr std::size_t kMostExported = 10000;
constexpr std::size_t kMostRendered = 100;

}  // namespace

// The player fetches its rows through PlayRequestFor when it needs them, and each sounding note
// comes back to NoteSounding. The source lambda holds a bare `this`, so the controller has to be
// alive whenever the player calls it.
PlayExportController::PlayExportController(RowStaffView& staff, RowCircle& circle,
                                           RowPlayerBar& player, Shown shown, QWidget* dialogParent)
    : QObject(dialogParent), staff_(staff), circle_(circle), shown_(std::move(shown)) {
    ExportDialog_ = new ExportDialog(dialogParent);
    player.SetSource([this](PlayWhat what, QString* why) { return PlayRequestFor(what, why); });
    connect(&player, &RowPlayerBar::NoteSounding, this, &PlayExportController::NoteSounding);
}

// Without a result, `why` holds the reason. `cut` is written only on the path of the listed and
// marked rows, so a caller sets it to false first, as Export does.
std::optional<std::vector<NamedRow>> PlayExportController::RowsFor(ExportWhat what,
                                                                   std::size_t most, QString* why,
                                                                   bool* cut) {
    const std::int32_t n = shown_.Size();
    if (n == 0) {
        *why = tr("No row is selected.");
        return std::nullopt;
    }
    const Row& row = staff_.ShownRowNotes();
    switch (what) {
        case ExportWhat::Row:
            return std::vector<NamedRow>{{shown_.Name().toStdString(), row}};
        case ExportWhat::Form:
            return std::vector<NamedRow>{staff_.Form()};
        case ExportWhat::AllForms:
            return AllForms(row, n, shown_.NotesBase());
        case ExportWhat::Listed:
        case ExportWhat::Marked:
            break;
    }
    const bool marked = what == ExportWhat::Marked;
    std::vector<ListedRow> chosen;
    // One row more than `most` is asked for, since only a surplus shows that the list goes on. For
    // WAV that is 101: if all of them have the size shown, `cut` turns true and the last one is
    // dropped.
    if (marked && markedRows_) chosen = markedRows_(most + 1);
    if (!marked && listedRows_) chosen = listedRows_(most + 1, false);
    std::vector<NamedRow> rows;
    for (ListedRow& listed : chosen)
        if (static_cast<std::int32_t>(listed.Notes.size()) == n)
            rows.push_back({"line " + std::to_string(listed.Line + 1), std::move(listed.Notes)});
    if (cut) *cut = rows.size() > most;
    if (rows.size() > most) rows.resize(most);
    if (rows.empty()) *why = marked ? tr("No rows are marked.") : tr("No rows are listed.");
    return rows.empty() ? std::nullopt : std::optional(std::move(rows));
}

std::optional<PlayRequest> PlayExportController::PlayRequestFor(PlayWhat what, QString* why) {
    PlayRequest request;
    playingLines_.clear();
    const std::int32_t n = shown_.Size();
    // Listed rows need a row shown and a list to read. Without either, the other branch runs, and
    // with no row shown RowsFor gives the reason there.
    if (what == PlayWhat::Listed && n > 0 && listedRows_) {
        for (ListedRow& listed : listedRows_(kMostPlayed, true))
            if (static_cast<std::int32_t>(listed.Notes.size()) == n) {
                playingLines_.push_back(listed.Line);
                request.Rows.push_back({{}, std::move(listed.Notes)});
            }
        if (request.Rows.empty()) *why = tr("No rows are listed.");
    } else {
        std::optional<std::vector<NamedRow>> rows =
            RowsFor(what == PlayWhat::Form ? ExportWhat::Form : ExportWhat::Row, 1, why);
        if (rows) request.Rows = std::move(*rows);
    }
    if (request.Rows.empty()) return std::nullopt;
    request.Size = n;
    request.Options = SoundingExport(shown_.Sound());
    // A copy stays here, because the player reports positions by number and NoteSounding has to
    // turn them back into notes.
    playing_ = request.Rows;
    return request;
}

// The note sounding, on the circle and, where the staff shows what plays, on the staff.
void PlayExportController::NoteSounding(int row, int note) {
    // A row out of range, such as -1, puts out the lights on both views.
    if (row < 0 || row >= static_cast<int>(playing_.size())) {
        circle_.SetHighlightNote(-1);
        staff_.Staff().SetHighlight(-1);
        return;
    }
    // The line is announced at the first note of its row only. When the row or its form plays,
    // playingLines_ is empty and nothing is emitted.
    if (row < static_cast<int>(playingLines_.size()) && note == 0)
        emit ListedRowSounding(playingLines_[static_cast<std::size_t>(row)]);
    const Row& notes = playing_[static_cast<std::size_t>(row)].Notes;
    circle_.SetHighlightNote(notes[static_cast<std::size_t>(note)]);
    // The staff may show another form than the one playing, and the same position would then light
    // a wrong note. So the highlight goes on only when the notes agree.
    staff_.Staff().SetHighlight(staff_.Form().Notes == notes ? note : -1);
}

bool PlayExportController::Export(ExportWhat what, ExportFormat format, const QString& path,
                                  QString* said) {
    QString why;
    bool cut = false;
    const std::size_t most = format == ExportFormat::Wav ? kMostRendered : kMostExported;
    const std::optional<std::vector<NamedRow>> rows = RowsFor(what, most, &why, &cut);
    if (rows) {
        const SoundSettings sound = shown_.Sound();
        ExportSettings options = SoundingExport(sound);
        // A list of rows has no one name; the row and its forms carry the row's.
        if (what == ExportWhat::AllForms)
            options.Title = tr("Forms of %1").arg(shown_.Name()).toStdString();
        else if (what != ExportWhat::Listed && what != ExportWhat::Marked)
            options.Title = shown_.Name().toStdString();
        const std::optional<std::string> fault =
            WriteExport(format, *rows, shown_.Size(), options, SoundFontPath(sound),
                        QFile::encodeName(path).toStdString());
        // From here on an empty `why` means success; otherwise it holds the reason from RowsFor or
        // the fault from the writer.
        why = fault ? FromStd(*fault) : QString();
    }
    if (!why.isEmpty()) {
        *said = tr("Could not export: %1").arg(why);
        return false;
    }
    *said = cut ? tr("Exported the first %1 %2 rows to %3")
                      .arg(most)
                      .arg(what == ExportWhat::Marked ? tr("marked") : tr("listed"))
                      .arg(path)
                : tr("Exported %1").arg(path);
    return true;
}

QString PlayExportController::ExportChosenRows() {
    if (ExportDialog_->exec() != QDialog::Accepted) return {};
    // The wait cursor covers the writing, not the dialog. The result of Export is dropped, as
    // `said` tells success and failure alike.
    QApplication::setOverrideCursor(Qt::WaitCursor);
    QString said;
    Export(ExportDialog_->What(), ExportDialog_->Format(), ExportDialog_->Path(), &said);
    QApplication::restoreOverrideCursor();
    return said;
}

}  // namespace dodeko
