// The main window's filter of the runs, and its part of the settings.
#include <QDialog>

#include "settings/ProgramSettings.h"
#include "ui/browser/RowsBrowser.h"
#include "ui/window/FilterDialog.h"
#include "ui/window/MainWindow.h"
#include "ui/window/RecentFiles.h"
#include "ui/window/RowBeginningPanel.h"
#include "ui/window/RunPanel.h"

namespace dodeko {

// --- Filter --------------------------------------------------------------------------------

std::optional<RowFilter> MainWindow::FilterFor(RowType type, std::string& refusal) const {
    // An empty filter gives no value and leaves the refusal text untouched, so a missing value
    // alone does not mean that the filter was refused.
    if (filter_.Empty()) return std::nullopt;
    const RowState& row = beginning_->Row();
    return RowFilter::Make(filter_, type, row.RowSize, row.DuplicateInterval, refusal);
}

void MainWindow::SetFilter(const FilterChoice& choice) {
    // The dialog and the loaded settings both come through here, which keeps the filter in force
    // and the one shown by the run panel the same.
    filter_ = choice;
    runs_->ShowFilter(choice);
}

FilterDialog* MainWindow::FilterWindow() {
    // Made at the first use and then kept; the window, as its parent, deletes it.
    if (!filterDialog_) {
        filterDialog_ = new FilterDialog(this);
        // Checked against the row type and size of the window when OK is pressed.
        filterDialog_->SetCheck([this](const FilterChoice& choice) {
            // With no row type selected, or with an empty choice, Make is not called and the
            // refusal stays empty. Otherwise only the text it leaves counts here; its result is
            // dropped.
            const std::optional<RowType> type = beginning_->SelectedRowType();
            const RowState& row = beginning_->Row();
            std::string refusal;
            if (!choice.Empty() && type)
                RowFilter::Make(choice, *type, row.RowSize, row.DuplicateInterval, refusal);
            return refusal;
        });
    }
    return filterDialog_;
}

void MainWindow::ChooseFilter() {
    FilterDialog* dialog = FilterWindow();
    // Filled from the filter in force each time, so edits cancelled earlier do not come back.
    dialog->SetChoice(filter_);
    if (dialog->exec() == QDialog::Accepted) SetFilter(dialog->Choice());
}

// --- Settings ------------------------------------------------------------------------------

void MainWindow::LoadInputs(const ProgramSettings& s) {
    resultsPath_ = QString::fromStdString(s.ResultsPath);
    beginning_->LoadInputs(s);
    SetFilter(s.Filter);
    sound_ = s.Sound;
    // Browsers already open get the setting here; later ones take it from sound_ in NewBrowser.
    for (RowsBrowser* browser : Browsers()) browser->Pane().SetSound(sound_);
    recent_->Load(s.RecentFiles);
    askBeforeLargeRuns_ = s.AskBeforeLargeRuns;
}

void MainWindow::ApplyInputs() {
    beginning_->ApplyInputs();
}

void MainWindow::SaveInputs(ProgramSettings& s) const {
    s.ResultsPath = resultsPath_.toStdString();
    beginning_->SaveInputs(s);
    s.Filter = filter_;
    // The browser used last has the say on the sound; sound_ stands in while no browser has been
    // made.
    s.Sound = browser_ ? browser_->Pane().Sound() : sound_;
    s.RecentFiles = recent_->Saved();
    s.AskBeforeLargeRuns = askBeforeLargeRuns_;
}

}  // namespace dodeko
