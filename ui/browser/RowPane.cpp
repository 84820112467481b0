// The pane of the selected row: its views composed, its heading, its copies.
#include "ui/browser/RowPane.h"

#include <QApplication>
#include <QClipboard>
#include <QFileDialog>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QSplitter>
#include <QTabWidget>
#include <QVBoxLayout>

#include "engine/rows/RowMatrix.h"
#include "ui/browser/RowNameBar.h"
#include "ui/views/ExportDialog.h"
#include "ui/views/MatrixView.h"
#include "ui/views/RowCircle.h"
#include "ui/views/RowPlayerBar.h"
#include "ui/views/RowPropertiesView.h"
#include "ui/views/RowSheet.h"
#include "ui/views/RowStaffView.h"
#include "ui/widgets/Named.h"
#include "ui/widgets/PictureFile.h"
#include "ui/widgets/Texts.h"

namespace dodeko {

// Puts the views of one selected row together and keeps them on the same row. ShowRow stores the
// row, its layout and its heading and passes them to the views; Clear empties the views, after
// which RowText and MatrixText return empty text. A name edited in the name bar comes back by
// signal and goes on to the staff and the heading. The sound settings are shared between the
// player bar and the staff view, and Sound joins them. Playing and exporting are left to a
// controller, which reads the row through callbacks at the time of use.
RowPane::RowPane(QWidget* parent) : QWidget(parent) {
    LblLine_ = Named(new QLabel(this), "LblLine", QString());
    LblLine_->setAccessibleDescription(tr("Selected row"));
    LblLine_->setWordWrap(true);
    nameBar_ = new RowNameBar(this);
    // The sheet is built when the name bar asks for it, not here: the views it reads are made
    // further down.
    nameBar_->SetSheetSource([this] { return Sheet(); });
    connect(nameBar_, &RowNameBar::Said, this, &RowPane::SetHeading);
    connect(nameBar_, &RowNameBar::NameChanged, this, [this](const QString& given) {
        RowStaffView_->SetRowName(given);
        ShowHeading();
    });
    RowCircle_ = Named(new RowCircle(this), "RowCircle", tr("Row on the circle"));
    LblIntervals_ = Named(new QLabel(this), "LblIntervals", QString());
    LblIntervals_->setAccessibleDescription(tr("Interval sequence"));
    LblIntervals_->setWordWrap(true);
    LblIntervals_->setTextInteractionFlags(Qt::TextSelectableByMouse);
    MatrixTable_ = Named(new MatrixView(this), "MatrixTable", tr("Matrix"));

    auto* split = new QSplitter(Qt::Vertical, this);
    split->setObjectName(QStringLiteral("RowSplitter"));
    split->setChildrenCollapsible(false);
    auto* top = new QWidget(split);
    auto* topColumn = new QVBoxLayout(top);
    topColumn->setContentsMargins(0, 0, 0, 0);
    topColumn->addWidget(RowCircle_, 1);
    topColumn->addWidget(LblIntervals_);
    split->addWidget(top);
    // Below the circle, one view at a time: the matrix, the row's properties, or its staff.
    RowViews_ = Named(new QTabWidget(split), "RowViews", tr("Views of the row"));
    RowViews_->addTab(MatrixTable_, tr("Matrix"));
    RowProperties_ = Named(new RowPropertiesView(RowViews_), "RowProperties", tr("Properties"));
    RowViews_->addTab(RowProperties_, tr("Properties"));
    // This makes RowStaffView_ and RowPlayerBar_, which the controller below takes by reference,
    // so it has to come first.
    RowViews_->addTab(BuildStaffTab(), tr("Staff"));
    split->addWidget(RowViews_);
    // The views take two thirds: a matrix of twelve with both lines of labels fits the
    // browser's first size.
    split->setStretchFactor(0, 1);
    split->setStretchFactor(1, 2);

    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->addWidget(LblLine_);
    column->addWidget(nameBar_);
    column->addWidget(split, 1);
    column->addLayout(BuildCopyButtons());
    SaveCircleDialog_ = PictureDialog(this, "SaveCircleDialog", tr("Save circle as"));

    // The callbacks read the pane's present state, so a new row needs no call to the controller.
    // With no row the size is 0, and the controller then refuses to play or export.
    playExport_ = new PlayExportController(
        *RowStaffView_, *RowCircle_, *RowPlayerBar_,
        {[this] { return row_ ? row_->Row.RowSize : 0; }, [this] { return RowName(); },
         [this] { return ShownNote(layout_, 0); }, [this] { return Sound(); }},
        this);
    connect(playExport_, &PlayExportController::ListedRowSounding, this,
            &RowPane::ListedRowSounding);
}

// The staff, and the sound of what it shows.
QWidget* RowPane::BuildStaffTab() {
    auto* tab = new QWidget(this);
    auto* column = new QVBoxLayout(tab);
    RowStaffView_ = Named(new RowStaffView(tab), "RowStaffView", tr("Staff"));
    RowPlayerBar_ = Named(new RowPlayerBar(tab), "RowPlayerBar", tr("Sound"));
    column->addWidget(RowStaffView_, 1);
    column->addWidget(RowPlayerBar_);
    connect(RowStaffView_, &RowStaffView::Message, this, &RowPane::Said);
    // The range chosen there moves the notes on the staff too.
    connect(RowPlayerBar_, &RowPlayerBar::SoundChosen, this,
            [this] { RowStaffView_->SetSound(Sound()); });
    return tab;
}

QLayout* RowPane::BuildCopyButtons() {
    auto* buttons = new QHBoxLayout;
    ButCopyRow_ = Named(new QPushButton(tr("Copy row"), this), "ButCopyRow", tr("Copy row"));
    ButCopyMatrix_ =
        Named(new QPushButton(tr("Copy matrix"), this), "ButCopyMatrix", tr("Copy matrix"));
    ButSaveCircle_ =
        Named(new QPushButton(tr("Save circle..."), this), "ButSaveCircle", tr("Save circle..."));
    ButExport_ = Named(new QPushButton(tr("Export..."), this), "ButExport", tr("Export..."));
    connect(ButCopyRow_, &QPushButton::clicked, this,
            [this] { QApplication::clipboard()->setText(RowText()); });
    connect(ButCopyMatrix_, &QPushButton::clicked, this,
            [this] { QApplication::clipboard()->setText(MatrixText()); });
    connect(ButSaveCircle_, &QPushButton::clicked, this, &RowPane::SaveCircleAs);
    connect(ButExport_, &QPushButton::clicked, this, [this] {
        const QString said = playExport_->ExportChosenRows();
        // The text is empty after a cancelled dialog, and then nothing is said.
        if (!said.isEmpty()) emit Said(said);
    });
    // The buttons start disabled, as there is nothing to copy or save until ShowRow enables them.
    for (QPushButton* b : {ButCopyRow_, ButCopyMatrix_, ButSaveCircle_, ButExport_}) {
        b->setEnabled(false);
        buttons->addWidget(b);
    }
    buttons->addStretch(1);
    return buttons;
}

void RowPane::EnableRowButtons(bool on) {
    for (QPushButton* b : {ButCopyRow_, ButCopyMatrix_, ButSaveCircle_, ButExport_})
        b->setEnabled(on);
}

void RowPane::ShowRow(const ReadRow& row, const LineLayout& layout, const QString& heading) {
    // row_ and layout_ are set first because RowText and FormName read them below. With the old
    // values the name bar would look up the name of the previous row.
    row_ = row;
    layout_ = layout;
    heading_ = heading;
    EnableRowButtons(true);
    // The name bar has to know the row before ShowHeading and the staff ask it for the name given.
    nameBar_->ShowRow(RowText(), FormName());
    ShowHeading();
    RowCircle_->SetRow(row, layout_);
    ShowIntervals(row);
    MatrixTable_->ShowRow(row.Row, layout_);
    RowProperties_->ShowRow(row.Row, layout_.NotesBase);
    // The name after the row: the staff redraws for a name only when it changed.
    RowStaffView_->ShowRow(row.Row, layout_);
    RowStaffView_->SetRowName(nameBar_->Given());
}

void RowPane::Clear(const QString& heading) {
    row_.reset();
    heading_ = heading;
    // Set directly and not through ShowHeading, which would add the name that the name bar still
    // holds at this point.
    SetShownText(LblLine_, heading);
    EnableRowButtons(false);
    nameBar_->Clear();
    RowCircle_->Clear();
    RowStaffView_->Clear();
    SetShownText(LblIntervals_, QString());
    MatrixTable_->Clear();
    RowProperties_->Clear();
}

// For a passing message: heading_ is left alone, so the next ShowHeading puts the row's own
// heading back.
void RowPane::SetHeading(const QString& text) {
    SetShownText(LblLine_, text);
}

void RowPane::ShowHeading() {
    const QString given = nameBar_->Given();
    SetShownText(LblLine_,
                 given.isEmpty() ? heading_ : heading_ + QStringLiteral(" \u2014 ") + given);
}

void RowPane::SetSaveFolder(const QString& folder) {
    // The circle, staff and export dialogs are all moved to the one folder.
    SaveCircleDialog_->setDirectory(folder);
    RowStaffView_->SaveDialog()->setDirectory(folder);
    playExport_->Dialog()->SetFolder(folder);
}

void RowPane::ShowIntervals(const ReadRow& row) {
    QString intervals = tr("Intervals: %1").arg(FromStd(RowIntervalsText(row.Row, layout_)));
    const IntervalProfile profile = ProfileIntervals(row.Row);
    // The remark about the interval that comes twice and the one missing is added only when
    // Duplicated is above 0; otherwise the line holds the sequence alone.
    if (profile.Duplicated > 0)
        intervals += tr(" (%1 twice, %2 missing)")
                         .arg(ShownInterval(layout_, profile.Duplicated))
                         .arg(ShownInterval(layout_, profile.Missing));
    SetShownText(LblIntervals_, intervals);
}

QString RowPane::RowName() const {
    return row_ ? nameBar_->Name() : QString();
}

// The row as the matrix names it: P on its first note.
QString RowPane::FormName() const {
    // The first note of this row is at index 1, not 0. A first note shown as 0 gives "P0".
    return row_ ? QStringLiteral("P%1").arg(ShownNote(layout_, row_->Row.Notes[1])) : QString();
}

void RowPane::SetRowName(const QString& name) {
    // The name bar answers with NameChanged, and the handler connected in the constructor updates
    // the staff and the heading, so neither is touched here.
    nameBar_->SetName(name);
}

RowSheet RowPane::Sheet() const {
    // The options are read from the views at this moment, so the sheet follows the pitch, matrix
    // style, group and segment size now chosen. With no row selected the sheet gets an empty list
    // of rows.
    SheetOptions options;
    options.Pitch = RowStaffView_->Pitch();
    options.Matrix = nameBar_->Matrix();
    options.Group = RowProperties_->Group();
    options.SegmentSize = RowProperties_->SegmentSize();
    options.Layout = layout_;
    std::vector<SheetRow> rows;
    if (row_) rows.push_back({RowName(), row_->Row});
    return RowSheet(std::move(rows), options);
}

bool RowPane::SaveSheet(const QString& path) const {
    return row_ && nameBar_->SaveSheet(path);
}

QString RowPane::RowText() const {
    // This text is also the key under which the name bar keeps the row's name: a change in how the
    // notes are written would part a row from its name.
    return row_ ? FromStd(RowNotesText(row_->Row, layout_)) : QString();
}

QString RowPane::PropertiesText() const {
    return RowProperties_->Text();
}

QString RowPane::MatrixText() const {
    return row_ ? FromStd(RowMatrix(row_->Row).Text(layout_.NotesBase)) : QString();
}

bool RowPane::SaveCircle(const QString& path) const {
    if (!RowCircle_->HasRow()) return false;
    // The path alone picks the format: what IsSvgPath does not accept is saved as PNG.
    return IsSvgPath(path) ? RowCircle_->SaveSvg(path) : RowCircle_->SavePng(path);
}

void RowPane::SaveCircleAs() {
    // Without a path from the dialog nothing is saved or said.
    if (const std::optional<QString> path = AskPicturePath(*SaveCircleDialog_))
        emit Said(SaveCircle(*path) ? tr("Saved %1").arg(*path)
                                    : tr("Could not save %1").arg(*path));
}

void RowPane::SetSound(const SoundSettings& sound) {
    RowStaffView_->SetSound(sound);
    RowPlayerBar_->SetSound(sound);
}

SoundSettings RowPane::Sound() const {
    // The player bar's settings are the base, and the staff view then puts its own part into them.
    // The order matters, as the first line replaces the whole of `sound`.
    SoundSettings sound = RowPlayerBar_->Sound();
    RowStaffView_->ReadSound(sound);
    return sound;
}

void RowPane::SetListedRows(PlayExportController::ListedRows rows) {
    // Until a source is set, exporting the listed rows fails with a reason, and playing them falls
    // back to the row shown.
    playExport_->SetListedRows(std::move(rows));
}

void RowPane::SetMarkedRows(PlayExportController::MarkedRows rows) {
    playExport_->SetMarkedRows(std::move(rows));
}

bool RowPane::Export(ExportWhat what, ExportFormat format, const QString& path, QString* said) {
    // No dialog is opened and Said is not emitted: the caller gets the outcome from `said` and the
    // returned value.
    return playExport_->Export(what, format, path, said);
}

ExportDialog* RowPane::ExportWindow() const {
    return playExport_->Dialog();
}

}  // namespace dodeko
