// The main window's filter of the runs, and its part of the settings.
#include <QCheckBox>
#include <QComboBox>
#include <QDialog>
#include <QLabel>
#include <QLineEdit>
#include <QSpinBox>

#include "settings/ProgramSettings.h"
#include "ui/browser/RowsBrowser.h"
#include "ui/window/FilterDialog.h"
#include "ui/window/MainWindow.h"

namespace dodeko {

// --- Filter --------------------------------------------------------------------------------

std::optional<RowFilter> MainWindow::FilterFor(RowType type, std::string& refusal) const {
    // An empty choice returns no filter and leaves refusal as the caller passed it, so Make runs
    // only when there is something to check.
    if (filter_.Empty()) return std::nullopt;
    return RowFilter::Make(filter_, type, row_.RowSize, row_.DuplicateInterval, refusal);
}

void MainWindow::SetFilter(const FilterChoice& choice) {
    filter_ = choice;
    const QString text = QString::fromStdString(ChoiceText(choice));
    const QString note = tr("Filter: %1").arg(text);
    // Shortened to the label's maximum width, not its current one, which means little while the
    // label is hidden. The accessible name and tooltip keep the full text.
    filterNote_->setText(
        filterNote_->fontMetrics().elidedText(note, Qt::ElideRight, filterNote_->maximumWidth()));
    filterNote_->setAccessibleName(note);
    filterNote_->setToolTip(note);
    filterNote_->setVisible(!choice.Empty());
}

FilterDialog* MainWindow::FilterWindow() {
    // Built on first use and owned by the window, so the check below can capture this.
    if (!filterDialog_) {
        filterDialog_ = new FilterDialog(this);
        // Checked against the row type and size of the window when OK is pressed.
        filterDialog_->SetCheck([this](const FilterChoice& choice) {
            const std::optional<RowType> type = SelectedRowType();
            std::string refusal;
            // Only the refusal text matters here; the filter made is dropped. An empty choice, or
            // no selected row type, returns an empty refusal.
            if (!choice.Empty() && type)
                RowFilter::Make(choice, *type, row_.RowSize, row_.DuplicateInterval, refusal);
            return refusal;
        });
    }
    return filterDialog_;
}

void MainWindow::ChooseFilter() {
    FilterDialog* dialog = FilterWindow();
    // The dialog is reused, so this replaces whatever a cancelled visit left in it.
    dialog->SetChoice(filter_);
    if (dialog->exec() == QDialog::Accepted) SetFilter(dialog->Choice());
}

// --- Settings ------------------------------------------------------------------------------

void MainWindow::LoadInputs(const ProgramSettings& s) {
    resultsPath_ = QString::fromStdString(s.ResultsPath);
    ChBAutoTranspose->setChecked(s.AutoTranspose);
    // The size first, since the fields are read in it.
    row_.RowSize = s.RowSize;
    // setCurrentIndex does not emit activated, so ApplyListedRowType waits for ApplyInputs. The
    // cast relies on RowType's values following the list's order; no type gives -1, an empty
    // selection.
    CBRowType->setCurrentIndex(s.Type ? static_cast<int>(*s.Type) : -1);
    // Each changed text runs its handler: the notes rebuild the intervals, then differing
    // intervals rebuild the notes, so the intervals have the last word.
    EdtNotes->setText(QString::fromStdString(s.Notes));
    EdtIntervals->setText(QString::fromStdString(s.Intervals));
    EdtDInt->setText(QString::fromStdString(s.DuplicateInterval));
    SetFilter(s.Filter);
    sound_ = s.Sound;
    if (browser_) browser_->Pane().SetSound(sound_);
}

void MainWindow::ApplyInputs() {
    // Emits valueChanged only if the spin box held another size. The row type handler is called
    // directly because loading did not trigger it.
    SENum->setValue(row_.RowSize);
    ApplyListedRowType();
}

void MainWindow::SaveInputs(ProgramSettings& s) const {
    s.ResultsPath = resultsPath_.toStdString();
    s.AutoTranspose = ChBAutoTranspose->isChecked();
    s.RowSize = row_.RowSize;
    s.Type = SelectedRowType();
    s.Notes = FieldBytes(EdtNotes->text());
    s.Intervals = FieldBytes(EdtIntervals->text());
    s.DuplicateInterval = FieldBytes(EdtDInt->text());
    s.Filter = filter_;
    // Once the browser exists, its pane holds the current sound choice; before that, the loaded
    // value is passed through.
    s.Sound = browser_ ? browser_->Pane().Sound() : sound_;
}

}  // namespace dodeko
