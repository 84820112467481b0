// The rows browser's list: the line selected, the rows listed (all, found or marked), the
// marks, the find, the rows saved, and a row typed in.
#include <QFile>
#include <QTimer>
#include <algorithm>

#include "engine/files/RowFile.h"
#include "engine/files/SaveLines.h"
#include "engine/rows/RowInput.h"
#include "ui/browser/ChangeBar.h"
#include "ui/browser/FindBar.h"
#include "ui/browser/LayoutBar.h"
#include "ui/browser/LookAtBar.h"
#include "ui/browser/MarkBar.h"
#include "ui/browser/RowListModel.h"
#include "ui/browser/RowPage.h"
#include "ui/browser/RowPane.h"
#include "ui/browser/RowsBrowser.h"
#include "ui/widgets/Texts.h"

namespace dodeko {

bool RowsBrowser::GoToLine(std::int64_t line) {
    const std::int64_t place = model_->PlaceOf(line - 1);
    if (place < 0) {
        QString why;
        if (model_->Filtered())
            why = tr("Line %1 is not among the rows found.").arg(CountText(line));
        else if (file_ && !file_->Indexed())
            why = tr("Line %1 is not indexed yet.").arg(CountText(line));
        else
            why = tr("There is no line %1.").arg(CountText(line));
        Say(why);
        return false;
    }
    ShowRow(line - 1);
    page_->SetCurrent(line - 1, true);
    return true;
}

// Takes a line counted from 0, or -1 for none. The line becomes current before it is read, so one
// that is missing or does not read stays selected, and a new layout or a reread tries it again.
void RowsBrowser::ShowRow(std::int64_t line) {
    // Clearing with -1 leaves the flag alone: ShowIndexState selects the first line when none is
    // current, unless a typed row is shown.
    if (line >= 0) typedShown_ = false;
    currentLine_ = line;
    page_->SetCurrent(line, false);
    if (!file_ || line < 0) return pane_->Clear();
    const FileLine text = file_->Line(line);
    if (text.Kind == FileLine::State::Missing)
        return pane_->Clear(
            tr("Line %1 is missing: the file changed on disk.").arg(CountText(line + 1)));
    ReadRow row;
    std::string why;
    if (!ReadRowLine(text, layout_, row, &why))
        return pane_->Clear(
            tr("Line %1 does not read: %2").arg(CountText(line + 1)).arg(FromStd(why)));
    QString head =
        tr("Line %1: %2").arg(CountText(line + 1)).arg(FromStd(RowNotesText(row.Row, layout_)));
    if (row.NotesRebuilt) head += tr(" (notes from 0: the file holds only intervals)");
    pane_->ShowRow(row, layout_, head);
}

// An empty vector is still a filter and lists nothing; only nullopt brings every line back. The
// marked-only switch is turned off here, so a caller that wants it on has to set it afterwards.
void RowsBrowser::ShowListed(std::optional<std::vector<std::int64_t>> lines) {
    const std::int64_t line = currentLine_;
    markBar_->SetOnly(false);
    ShowMarkState();
    if (lines)
        model_->SetFilter(std::move(*lines));
    else
        model_->ClearFilter();
    page_->Rewind();
    findBar_->SetShowAllEnabled(model_->Filtered());
    if (!model_->Filtered()) {
        if (line >= 0 && !GoToLine(line + 1)) ShowRow(-1);
    } else if (model_->Total() > 0) {
        GoToLine(model_->LineAtPlace(0) + 1);
    } else {
        ShowRow(-1);
    }
}

void RowsBrowser::ShowAllRows() {
    ShowListed(std::nullopt);
}

std::vector<ListedRow> RowsBrowser::ListedRows(std::size_t most, bool fromSelected) const {
    std::vector<ListedRow> rows;
    if (!file_) return rows;
    // A selected line that the filter leaves out has a negative place, which the loop raises to 0,
    // so the rows then start from the first one listed.
    std::int64_t place = fromSelected && currentLine_ >= 0 ? model_->PlaceOf(currentLine_) : 0;
    for (place = std::max<std::int64_t>(place, 0); place < model_->Total() && rows.size() < most;
         ++place) {
        // Only lines that read count towards `most`, so the loop may pass over more lines than it
        // returns rows.
        if (std::optional<ListedRow> row = RowAt(model_->LineAtPlace(place)))
            rows.push_back(std::move(*row));
    }
    return rows;
}

// Lines that do not read as rows are left out.
std::vector<ListedRow> RowsBrowser::RowsAt(const std::vector<std::int64_t>& lines,
                                           std::size_t most) const {
    std::vector<ListedRow> rows;
    for (const std::int64_t line : lines) {
        if (rows.size() >= most) break;
        if (std::optional<ListedRow> row = RowAt(line)) rows.push_back(std::move(*row));
    }
    return rows;
}

std::optional<ListedRow> RowsBrowser::RowAt(std::int64_t line) const {
    ReadRow row;
    if (!file_ || !ReadRowLine(file_->Line(line), layout_, row)) return std::nullopt;
    // The notes of the row start at index 1 of Notes: for a row of 12, indexes 1 to 12 are copied
    // and index 0 is left out.
    const auto first = row.Row.Notes.begin() + 1;
    return ListedRow{line, Row(first, first + row.Row.RowSize)};
}

// --- Marks ----------------------------------------------------------------------------------

void RowsBrowser::ShowMarkState() {
    markBar_->ShowCount(model_->Marked().size());
}

void RowsBrowser::SetMarked(std::int64_t line, bool marked) {
    model_->SetMarked(line, marked);
}

std::vector<std::int64_t> RowsBrowser::MarkedLines() const {
    return {model_->Marked().begin(), model_->Marked().end()};
}

void RowsBrowser::ShowMarkedOnly(bool only) {
    if (!only) return ShowAllRows();
    // A find still running would put its own rows in the list when it ended, in place of the
    // marked ones.
    CancelFind();
    ShowListed(MarkedLines());
    // Comes after ShowListed, which turns the switch off.
    markBar_->SetOnly(true);
    ShowMarkState();
}

std::vector<ListedRow> RowsBrowser::MarkedRows(std::size_t most) const {
    return RowsAt(MarkedLines(), most);
}

bool RowsBrowser::SaveMarked(const QString& path) {
    return SaveLinesTo(MarkedLines(), path);
}

void RowsBrowser::SaveMarkedRowsAs() {
    if (const std::optional<QString> path = AskNewResultFile(*saveMarkedDialog_)) SaveMarked(*path);
}

// --- Find and save --------------------------------------------------------------------------

bool RowsBrowser::Find() {
    if (!file_ || !findBar_->Start(*file_, layout_)) return false;
    // Tick stops the timer once the index and the find have ended, so a find in a fully indexed
    // file needs it started again to be followed.
    timer_->start();
    FollowFind();
    return true;
}

void RowsBrowser::StopFind() {
    findBar_->Stop();
}

bool RowsBrowser::Finding() const {
    return findBar_->Finding();
}

void RowsBrowser::CancelFind() {
    findBar_->Cancel();
}

// Once the find has ended, the list shows the rows found.
void RowsBrowser::FollowFind() {
    std::optional<FoundLines> found = findBar_->Follow();
    // Nothing to take yet; the next Tick asks again.
    if (!found) return;
    const bool changed = found->FileChanged;
    ShowListed(std::move(found->Lines));
    if (changed) changeBar_->ShowChange();
}

bool RowsBrowser::SaveListed(const QString& path) {
    // Collects line numbers in list order without reading the lines, so those that ListedRows
    // would skip are passed on as well.
    std::vector<std::int64_t> lines(static_cast<std::size_t>(model_->Total()));
    for (std::int64_t place = 0; place < model_->Total(); ++place)
        lines[static_cast<std::size_t>(place)] = model_->LineAtPlace(place);
    return SaveLinesTo(lines, path);
}

// The lines as they stand, into a new result file that reads as the one shown.
bool RowsBrowser::SaveLinesTo(const std::vector<std::int64_t>& lines, const QString& path) {
    if (!file_) return false;
    std::string why;
    const std::optional<std::int64_t> written =
        SaveLines(*file_, layout_, lines, QFile::encodeName(path).toStdString(), &why);
    findBar_->Say(written ? tr("%1 rows saved to %2").arg(CountText(*written), path)
                          : tr("Could not save %1: %2").arg(path, FromStd(why)));
    // Success is having a count at all, so a count of zero is not a failure.
    return written.has_value();
}

void RowsBrowser::SaveListedRowsAs() {
    // AskNewResultFile has already turned down the file shown, which SaveLinesTo reads from while
    // it writes.
    if (const std::optional<QString> path = AskNewResultFile(*saveListedDialog_)) SaveListed(*path);
}

// --- A row typed in -------------------------------------------------------------------------

bool RowsBrowser::LookAtRow(const QString& text) {
    // The text is read in full before anything changes: a refusal replaces only the heading, and
    // the row shown, the selection and the layout stay.
    const RowBuild build = ReadWholeRow(text.toStdString(), layout_.NotesBase);
    if (build.Refusal) {
        const InputRefusal& r = *build.Refusal;
        pane_->SetHeading(r.Reason == InputRefusal::Kind::DuplicatedNote
                              ? tr("Cannot look at that row: %1 (%2 again at place %3)")
                                    .arg(FromStd(r.Message), FromStd(r.Text))
                                    .arg(r.Token)
                              : tr("Cannot look at that row: %1 (\"%2\")")
                                    .arg(FromStd(r.Message), FromStd(r.Text)));
        return false;
    }
    // Set while no line is current, so that the next Tick does not select the first line over the
    // typed row.
    typedShown_ = true;
    currentLine_ = -1;
    page_->SetCurrent(-1, false);
    // The size of the typed row goes into a copy, because layout_ still has to read the lines of
    // an open file: 7 notes can be typed while the file holds rows of 12.
    LineLayout typed = layout_;
    typed.RowSize = build.Row.RowSize;
    // With no file, the layout is the typed row's, and the empty list gives the row its room.
    if (!file_) {
        // A layout change that reaches ApplyLayout shows the current line again, and with none
        // current that clears the pane. The typed row is therefore put in the pane last.
        layoutBar_->SetRowSize(typed.RowSize);
        ShowListArea(false);
    }
    ReadRow row;
    row.Row = build.Row;
    // The notes stand in the field and below the circle; the heading stays one line.
    pane_->ShowRow(row, typed, tr("Typed row of %1 notes").arg(typed.RowSize));
    return true;
}

void RowsBrowser::AskForRow(const QString& text) {
    lookAtBar_->Ask(text);
}

}  // namespace dodeko
