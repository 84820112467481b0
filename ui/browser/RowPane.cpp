// The pane of the selected row: circle, intervals, matrix, properties, staff, sound and export.
#include "ui/browser/RowPane.h"

#include <QApplication>
#include <QClipboard>
#include <QComboBox>
#include <QCursor>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QFontDatabase>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPrintDialog>
#include <QPrinter>
#include <QPushButton>
#include <QSplitter>
#include <QTabWidget>
#include <QTableWidget>
#include <QVBoxLayout>

#include "engine/rows/RowMatrix.h"
#include "ui/views/ExportDialog.h"
#include "ui/views/RowCircle.h"
#include "ui/views/RowPlayerBar.h"
#include "ui/views/RowPropertiesView.h"
#include "ui/views/RowSheet.h"
#include "ui/views/RowStaff.h"
#include "ui/views/RowStaffView.h"
#include "ui/widgets/Named.h"
#include "ui/widgets/PictureFile.h"
#include "ui/widgets/Texts.h"

namespace dodeko {
namespace {

// Enough to hear and to hand on; a file of millions is the result file's job. A WAV file holds
// 10 MB a minute: 100 rows of 12 at 60 a minute already fill 230 MB.
constexpr std::size_t kMostPlayed = 1000;
constexpr std::size_t kMostExported = 10000;
constexpr std::size_t kMostRendered = 100;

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
    Views->addTab(BuildStaffTab(), tr("Staff"));
    split->addWidget(Views);
    split->setStretchFactor(0, 2);
    split->setStretchFactor(1, 3);

    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->addWidget(LblLine);
    column->addLayout(BuildNameRow());
    column->addWidget(split, 1);
    column->addLayout(BuildCopyButtons());

    saveDialog_ = PictureDialog(this, "SaveCircleDialog", tr("Save circle as"));
    pdfDialog_ = Named(new QFileDialog(this), "SaveSheetDialog", tr("Save row sheet as"));
    pdfDialog_->setAcceptMode(QFileDialog::AcceptSave);
    pdfDialog_->setDefaultSuffix(QStringLiteral("pdf"));
    pdfDialog_->setNameFilters({tr("PDF files (*.pdf)")});
    pdfDialog_->setOption(QFileDialog::DontUseNativeDialog);
    exportDialog_ = new ExportDialog(this);
}

// The staff, and the sound of what it shows.
QWidget* RowPane::BuildStaffTab() {
    auto* tab = new QWidget(this);
    auto* column = new QVBoxLayout(tab);
    StaffTab = Named(new RowStaffView(tab), "RowStaffView", tr("Staff"));
    PlayerBar = Named(new RowPlayerBar(tab), "RowPlayerBar", tr("Sound"));
    column->addWidget(StaffTab, 1);
    column->addWidget(PlayerBar);
    connect(StaffTab, &RowStaffView::Message, this, &RowPane::SetHeading);
    PlayerBar->SetSource([this](PlayWhat what, QString* why) { return PlayRequestFor(what, why); });
    connect(PlayerBar, &RowPlayerBar::NoteSounding, this, &RowPane::NoteSounding);
    // The range chosen there moves the notes on the staff too.
    connect(PlayerBar, &RowPlayerBar::SoundChosen, this, [this] { StaffTab->SetSound(Sound()); });
    return tab;
}

// The row's name, and its sheet to print or to save.
QLayout* RowPane::BuildNameRow() {
    auto* row = new QHBoxLayout;
    EdtRowName = Named(new QLineEdit(this), "EdtRowName", tr("Name"));
    EdtRowName->setToolTip(
        tr("A name for the row: its heading, the staff, and the title of its exports and sheet"));
    EdtRowName->setEnabled(false);
    connect(EdtRowName, &QLineEdit::textEdited, this, &RowPane::NameEdited);
    CBSheetMatrix = Named(new QComboBox(this), "CBSheetMatrix", tr("Sheet matrix"));
    CBSheetMatrix->addItems({tr("Numbers"), tr("Numbers, t and e"), tr("Pitch names")});
    CBSheetMatrix->setToolTip(
        tr("How the row sheet writes the matrix; t and e stand for 10 "
           "and 11 in twelve notes"));
    ButPrint = Named(new QPushButton(tr("Print..."), this), "ButPrint", tr("Print..."));
    ButSavePdf =
        Named(new QPushButton(tr("Save as PDF..."), this), "ButSavePdf", tr("Save as PDF..."));
    connect(ButPrint, &QPushButton::clicked, this, &RowPane::PrintSheet);
    connect(ButSavePdf, &QPushButton::clicked, this, &RowPane::SaveSheetAs);
    for (QPushButton* b : {ButPrint, ButSavePdf}) b->setEnabled(false);
    row->addWidget(BuddyLabel(this, "LblRowName", tr("N&ame:"), EdtRowName));
    row->addWidget(EdtRowName, 1);
    row->addWidget(BuddyLabel(this, "LblSheetMatrix", tr("S&heet matrix:"), CBSheetMatrix));
    row->addWidget(CBSheetMatrix);
    row->addWidget(ButPrint);
    row->addWidget(ButSavePdf);
    return row;
}

QString RowPane::RowName() const {
    if (!row_) return {};
    const QString given = EdtRowName->text().trimmed();
    return given.isEmpty() ? FormName() : given;
}

// The row as the matrix names it: P on its first note.
QString RowPane::FormName() const {
    return row_ ? QStringLiteral("P%1").arg(ShownNote(layout_, row_->Row.Notes[1])) : QString();
}

void RowPane::SetRowName(const QString& name) {
    EdtRowName->setText(name);
    NameEdited();
}

void RowPane::NameEdited() {
    if (!row_) return;
    const QString given = EdtRowName->text().trimmed();
    if (given.isEmpty())
        names_.remove(RowText());
    else
        names_.insert(RowText(), given);
    StaffTab->SetRowName(given);
    ShowHeading();
}

void RowPane::ShowHeading() {
    const QString given = EdtRowName->text().trimmed();
    SetShownText(LblLine,
                 given.isEmpty() ? heading_ : heading_ + QStringLiteral(" \u2014 ") + given);
}

RowSheet RowPane::Sheet() const {
    SheetOptions options;
    options.Pitch = StaffTab->Pitch();
    options.Matrix = static_cast<SheetMatrix>(CBSheetMatrix->currentIndex());
    options.Group = Properties->Group();
    options.SegmentSize = Properties->SegmentSize();
    options.Layout = layout_;
    std::vector<SheetRow> rows;
    if (row_) rows.push_back({RowName(), row_->Row});
    return RowSheet(std::move(rows), options);
}

bool RowPane::SaveSheet(const QString& path) const {
    return row_ && Sheet().SavePdf(path);
}

void RowPane::SaveSheetAs() {
    if (pdfDialog_->exec() != QDialog::Accepted || pdfDialog_->selectedFiles().isEmpty()) return;
    const QString path = pdfDialog_->selectedFiles().first();
    SetHeading(SaveSheet(path) ? tr("Saved %1").arg(path) : tr("Could not save %1").arg(path));
}

void RowPane::PrintSheet() {
    QPrinter printer;
    printer.setDocName(RowName());
    QPrintDialog dialog(&printer, this);
    dialog.setObjectName(QStringLiteral("PrintSheetDialog"));
    if (dialog.exec() != QDialog::Accepted) return;
    SetHeading(Sheet().Print(printer) ? tr("Printed %1").arg(RowName())
                                      : tr("Could not print %1").arg(RowName()));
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
    connect(ButSaveCircle, &QPushButton::clicked, this, &RowPane::SaveCircleAs);
    ButExport = Named(new QPushButton(tr("Export..."), this), "ButExport", tr("Export..."));
    connect(ButExport, &QPushButton::clicked, this, &RowPane::ExportChosenRows);
    for (QPushButton* b : {ButCopyRow, ButCopyMatrix, ButSaveCircle, ButExport}) {
        b->setEnabled(false);
        buttons->addWidget(b);
    }
    buttons->addStretch(1);
    return buttons;
}

void RowPane::ShowRow(const ReadRow& row, const LineLayout& layout, const QString& heading) {
    row_ = row;
    layout_ = layout;
    heading_ = heading;
    for (QPushButton* b :
         {ButCopyRow, ButCopyMatrix, ButSaveCircle, ButExport, ButPrint, ButSavePdf})
        b->setEnabled(true);
    // The row's name, if it was given one; the form it is by default shows in grey.
    const QString name = names_.value(RowText());
    EdtRowName->setEnabled(true);
    EdtRowName->setText(name);
    EdtRowName->setPlaceholderText(FormName());
    ShowHeading();
    Circle->SetRow(row, layout_);
    ShowIntervals(row);
    ShowMatrix(row.Row);
    Properties->ShowRow(row.Row);
    // The name after the row: the staff redraws for a name only when it changed.
    StaffTab->ShowRow(row.Row, layout_);
    StaffTab->SetRowName(name);
}

void RowPane::Clear(const QString& heading) {
    row_.reset();
    heading_ = heading;
    SetShownText(LblLine, heading);
    for (QPushButton* b :
         {ButCopyRow, ButCopyMatrix, ButSaveCircle, ButExport, ButPrint, ButSavePdf})
        b->setEnabled(false);
    EdtRowName->clear();
    EdtRowName->setPlaceholderText(QString());
    EdtRowName->setEnabled(false);
    Circle->Clear();
    StaffTab->Clear();
    SetShownText(LblIntervals, QString());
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
    StaffTab->SaveDialog()->setDirectory(folder);
    exportDialog_->SetFolder(folder);
}

void RowPane::ShowIntervals(const ReadRow& row) {
    QString intervals = tr("Intervals: %1").arg(FromStd(RowIntervalsText(row.Row, layout_)));
    const IntervalProfile profile = ProfileIntervals(row.Row);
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
    MatrixTable->setUpdatesEnabled(false);
    MatrixTable->clear();
    MatrixTable->setRowCount(n + 2);
    MatrixTable->setColumnCount(n + 2);
    QFont bold = MatrixTable->font();
    bold.setBold(true);
    const QBrush labelBack = MatrixTable->palette().brush(QPalette::AlternateBase);
    auto put = [&](int r, int c, const std::string& text, bool label) {
        auto* item = new QTableWidgetItem(FromStd(text));
        item->setTextAlignment(Qt::AlignCenter);
        if (label) {
            item->setFont(bold);
            item->setBackground(labelBack);
        }
        MatrixTable->setItem(r, c, item);
    };
    for (int k = 0; k < n; ++k) {
        put(0, k + 1, matrix.ColumnLabel(k, false, layout_.NotesBase), true);
        put(n + 1, k + 1, matrix.ColumnLabel(k, true, layout_.NotesBase), true);
        put(k + 1, 0, matrix.LineLabel(k, false, layout_.NotesBase), true);
        put(k + 1, n + 1, matrix.LineLabel(k, true, layout_.NotesBase), true);
        for (int j = 0; j < n; ++j)
            put(k + 1, j + 1, std::to_string(ShownNote(layout_, matrix.At(k, j))), false);
    }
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
    return row_ ? FromStd(RowMatrix(row_->Row).Text(layout_.NotesBase)) : QString();
}

bool RowPane::SaveCircle(const QString& path) const {
    if (!Circle->HasRow()) return false;
    return IsSvgPath(path) ? Circle->SaveSvg(path) : Circle->SavePng(path);
}

void RowPane::SaveCircleAs() {
    if (const std::optional<QString> path = AskPicturePath(*saveDialog_))
        SetHeading(SaveCircle(*path) ? tr("Saved %1").arg(*path)
                                     : tr("Could not save %1").arg(*path));
}

void RowPane::SetSound(const SoundSettings& sound) {
    StaffTab->SetSound(sound);
    PlayerBar->SetSound(sound);
}

SoundSettings RowPane::Sound() const {
    SoundSettings sound = PlayerBar->Sound();
    StaffTab->ReadSound(sound);
    return sound;
}

// --- Sound and export -----------------------------------------------------------------------

std::optional<std::vector<NamedRow>> RowPane::RowsFor(ExportWhat what, std::size_t most,
                                                      QString* why, bool* cut) {
    if (!row_) {
        *why = tr("No row is selected.");
        return std::nullopt;
    }
    const std::int32_t n = row_->Row.RowSize;
    const Row& row = StaffTab->ShownRowNotes();
    switch (what) {
        case ExportWhat::Row:
            return std::vector<NamedRow>{{RowName().toStdString(), row}};
        case ExportWhat::Form:
            return std::vector<NamedRow>{StaffTab->Form()};
        case ExportWhat::AllForms:
            return AllForms(row, n);
        case ExportWhat::Listed:
        case ExportWhat::Marked:
            break;
    }
    const bool marked = what == ExportWhat::Marked;
    std::vector<ListedRow> chosen;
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

std::optional<PlayRequest> RowPane::PlayRequestFor(PlayWhat what, QString* why) {
    PlayRequest request;
    playingLines_.clear();
    if (what == PlayWhat::Listed && row_ && listedRows_) {
        for (ListedRow& listed : listedRows_(kMostPlayed, true))
            if (static_cast<std::int32_t>(listed.Notes.size()) == row_->Row.RowSize) {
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
    request.Size = row_->Row.RowSize;
    request.Options = SoundingExport(Sound());
    playing_ = request.Rows;
    return request;
}

// The note sounding, on the circle and, where the staff shows what plays, on the staff.
void RowPane::NoteSounding(int row, int note) {
    if (row < 0 || row >= static_cast<int>(playing_.size())) {
        Circle->SetHighlightNote(-1);
        StaffTab->Staff().SetHighlight(-1);
        return;
    }
    if (row < static_cast<int>(playingLines_.size()) && note == 0)
        emit ListedRowSounding(playingLines_[static_cast<std::size_t>(row)]);
    const Row& notes = playing_[static_cast<std::size_t>(row)].Notes;
    Circle->SetHighlightNote(notes[static_cast<std::size_t>(note)]);
    StaffTab->Staff().SetHighlight(StaffTab->Form().Notes == notes ? note : -1);
}

bool RowPane::Export(ExportWhat what, ExportFormat format, const QString& path, QString* said) {
    QString why;
    bool cut = false;
    const std::size_t most = format == ExportFormat::Wav ? kMostRendered : kMostExported;
    const std::optional<std::vector<NamedRow>> rows = RowsFor(what, most, &why, &cut);
    if (rows) {
        const SoundSettings sound = Sound();
        ExportSettings options = SoundingExport(sound);
        // A list of rows has no one name; the row and its forms carry the row's.
        if (what != ExportWhat::Listed && what != ExportWhat::Marked)
            options.Title = RowName().toStdString();
        const std::optional<std::string> fault =
            WriteExport(format, *rows, row_->Row.RowSize, options, SoundFontPath(sound),
                        QFile::encodeName(path).toStdString());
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

void RowPane::ExportChosenRows() {
    if (exportDialog_->exec() != QDialog::Accepted) return;
    QApplication::setOverrideCursor(Qt::WaitCursor);
    QString said;
    Export(exportDialog_->What(), exportDialog_->Format(), exportDialog_->Path(), &said);
    QApplication::restoreOverrideCursor();
    SetHeading(said);
}

}  // namespace dodeko
