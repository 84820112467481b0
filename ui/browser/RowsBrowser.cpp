// The rows browser: a result file opened, indexed, watched and shown.
#include "ui/browser/RowsBrowser.h"

#include <QCheckBox>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QFileSystemWatcher>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QSplitter>
#include <QTimer>
#include <QVBoxLayout>
#include <algorithm>
#include <climits>

#include "engine/files/RowFile.h"
#include "engine/files/RowFind.h"
#include "engine/files/SaveLines.h"
#include "engine/rows/RowInput.h"
#include "engine/rows/RowMatrix.h"
#include "ui/browser/FindBar.h"
#include "ui/browser/LayoutBar.h"
#include "ui/browser/RowListModel.h"
#include "ui/browser/RowPage.h"
#include "ui/browser/RowPane.h"
#include "ui/widgets/Named.h"
#include "ui/widgets/Texts.h"

namespace dodeko {

RowsBrowser::RowsBrowser(QWidget* parent) : QMainWindow(parent) {
    setObjectName(QStringLiteral("FrmRows"));
    setWindowTitle(tr("Rows"));
    setAttribute(Qt::WA_DeleteOnClose, false);
    model_ = new RowListModel(this);

    auto* central = new QWidget(this);
    auto* column = new QVBoxLayout(central);
    layoutBar_ = new LayoutBar(this);
    connect(layoutBar_, &LayoutBar::Changed, this, &RowsBrowser::ApplyLayout);
    column->addWidget(layoutBar_);
    column->addWidget(BuildChangeBar());
    auto* splitter = new QSplitter(Qt::Horizontal, central);
    splitter->setObjectName(QStringLiteral("Splitter"));
    splitter->setChildrenCollapsible(false);
    splitter->addWidget(BuildListPane());
    pane_ = new RowPane(splitter);
    pane_->SetListedRows(
        [this](std::size_t most, bool fromSelected) { return ListedRows(most, fromSelected); });
    pane_->SetMarkedRows([this](std::size_t most) { return MarkedRows(most); });
    connect(model_, &RowListModel::MarksChanged, this, &RowsBrowser::ShowMarkState);
    // Playing the listed rows, the list follows the row that sounds.
    connect(pane_, &RowPane::ListedRowSounding, this, [this](std::int64_t line) {
        if (line != currentLine_) GoToLine(line + 1);
    });
    splitter->addWidget(pane_);
    splitter->setStretchFactor(0, 1);
    splitter->setStretchFactor(1, 1);
    column->addWidget(splitter, 1);
    setCentralWidget(central);

    // Index and find run on threads of their own; the window looks at them ten times a second.
    timer_ = new QTimer(this);
    timer_->setInterval(100);
    connect(timer_, &QTimer::timeout, this, &RowsBrowser::Tick);
    // Another program may rewrite, cut or replace the file: the watcher says so at once where
    // the system tells it, the look once a second everywhere else.
    watcher_ = new QFileSystemWatcher(this);
    connect(watcher_, &QFileSystemWatcher::fileChanged, this, &RowsBrowser::LookForChange);
    changeTimer_ = new QTimer(this);
    changeTimer_->setInterval(1000);
    connect(changeTimer_, &QTimer::timeout, this, &RowsBrowser::LookForChange);
    resize(1000, 680);
}

RowsBrowser::~RowsBrowser() {
    // The controls are deleted after this window has stopped being one: a focused field that
    // reports the end of its editing then must reach nothing here.
    for (QObject* child : findChildren<QObject*>()) child->disconnect(this);
    // The find and the list read the file: they go first.
    findBar_->Cancel();
    model_->SetFile(nullptr, layout_);
}

QWidget* RowsBrowser::BuildChangeBar() {
    auto* bar = new QFrame(this);
    bar->setObjectName(QStringLiteral("BarChanged"));
    bar->setFrameShape(QFrame::StyledPanel);
    bar->setAutoFillBackground(true);
    QPalette palette = bar->palette();
    palette.setColor(QPalette::Window, QColor(255, 243, 205));
    palette.setColor(QPalette::WindowText, QColor(60, 45, 0));
    bar->setPalette(palette);
    auto* row = new QHBoxLayout(bar);
    const QString text = tr("The file changed on disk.");
    LblChanged = Named(new QLabel(text, bar), "LblChanged", text);
    ButReload = Named(new QPushButton(tr("Reload"), bar), "ButReload", tr("Reload"));
    connect(ButReload, &QPushButton::clicked, this, &RowsBrowser::Reload);
    row->addWidget(LblChanged, 1);
    row->addWidget(ButReload);
    bar->hide();
    BarChanged = bar;
    return bar;
}

QWidget* RowsBrowser::BuildListPane() {
    auto* pane = new QWidget(this);
    auto* column = new QVBoxLayout(pane);
    column->setContentsMargins(0, 0, 0, 0);
    column->addLayout(BuildLookAtRow(pane));

    auto* indexRow = new QHBoxLayout;
    LblIndex = Named(new QLabel(pane), "LblIndex", QString());
    LblIndex->setAccessibleDescription(tr("Lines indexed"));
    ButStopIndex =
        Named(new QPushButton(tr("Stop indexing"), pane), "ButStopIndex", tr("Stop indexing"));
    ButStopIndex->setEnabled(false);
    connect(ButStopIndex, &QPushButton::clicked, this, [this] {
        if (file_) file_->StopIndexing();
    });
    indexRow->addWidget(LblIndex, 1);
    indexRow->addWidget(ButStopIndex);
    column->addLayout(indexRow);

    auto* gotoRow = new QHBoxLayout;
    SpinGotoLine = Named(new QSpinBox(pane), "SpinGotoLine", tr("Go to line"));
    SpinGotoLine->setRange(1, INT_MAX);
    SpinGotoLine->setMinimumWidth(
        SpinGotoLine->fontMetrics().horizontalAdvance(QStringLiteral("0000000000")) + 30);
    ButGoto = Named(new QPushButton(tr("Go"), pane), "ButGoto", tr("Go"));
    connect(ButGoto, &QPushButton::clicked, this, [this] { GoToLine(SpinGotoLine->value()); });
    connect(SpinGotoLine, &QSpinBox::editingFinished, this, [this] {
        if (SpinGotoLine->hasFocus()) GoToLine(SpinGotoLine->value());
    });
    gotoRow->addWidget(BuddyLabel(pane, "LblGotoLine", tr("Go to line:"), SpinGotoLine));
    gotoRow->addWidget(SpinGotoLine);
    gotoRow->addWidget(ButGoto);
    gotoRow->addStretch(1);
    column->addLayout(gotoRow);

    page_ = new RowPage(model_, pane);
    connect(page_, &RowPage::CurrentChanged, this, &RowsBrowser::ShowRow);
    column->addWidget(page_, 1);
    column->addLayout(BuildMarkRow(pane));
    column->addWidget(BuildFindBar());
    return pane;
}

// A row typed in, looked at without a file or a run.
QLayout* RowsBrowser::BuildLookAtRow(QWidget* parent) {
    auto* row = new QHBoxLayout;
    EdtLookAt = Named(new QLineEdit(parent), "EdtLookAt", tr("Look at a row"));
    EdtLookAt->setPlaceholderText(tr("a whole row: 0 11 7 8 3 1 2 10 6 5 4 9"));
    EdtLookAt->setToolTip(
        tr("Type every note of a row, in the notes base of the layout, separated by blanks or "
           "commas; its size is the count of its notes"));
    ButLookAt = Named(new QPushButton(tr("Look"), parent), "ButLookAt", tr("Look"));
    connect(ButLookAt, &QPushButton::clicked, this, [this] { LookAtRow(EdtLookAt->text()); });
    connect(EdtLookAt, &QLineEdit::returnPressed, this, [this] { LookAtRow(EdtLookAt->text()); });
    row->addWidget(BuddyLabel(parent, "LblLookAt", tr("&Look at a row:"), EdtLookAt));
    row->addWidget(EdtLookAt, 1);
    row->addWidget(ButLookAt);
    return row;
}

// The marks of the list: their count, the marked rows alone, and their file.
QLayout* RowsBrowser::BuildMarkRow(QWidget* parent) {
    auto* row = new QHBoxLayout;
    LblMarked = Named(new QLabel(parent), "LblMarked", QString());
    LblMarked->setAccessibleDescription(tr("Rows marked"));
    ChkMarkedOnly =
        Named(new QCheckBox(tr("Marked only"), parent), "ChkMarkedOnly", tr("Marked only"));
    ButSaveMarked = Named(new QPushButton(tr("Save marked rows..."), parent), "ButSaveMarked",
                          tr("Save marked rows..."));
    connect(ChkMarkedOnly, &QCheckBox::toggled, this, &RowsBrowser::ShowMarkedOnly);
    connect(ButSaveMarked, &QPushButton::clicked, this, &RowsBrowser::SaveMarkedRowsAs);
    saveMarkedDialog_ = NewResultFileDialog("SaveMarkedDialog", tr("Save marked rows as"));
    row->addWidget(LblMarked, 1);
    row->addWidget(ChkMarkedOnly);
    row->addWidget(ButSaveMarked);
    ShowMarkState();
    return row;
}

void RowsBrowser::ShowMarkState() {
    const std::size_t marked = model_->Marked().size();
    SetShownText(LblMarked,
                 marked == 0 ? tr("Check rows to mark them")
                 : marked == 1
                     ? tr("1 row marked")
                     : tr("%1 rows marked").arg(CountText(static_cast<std::int64_t>(marked))));
    ButSaveMarked->setEnabled(marked > 0);
    ChkMarkedOnly->setEnabled(marked > 0 || ChkMarkedOnly->isChecked());
}

bool RowsBrowser::LookAtRow(const QString& text) {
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
    typedShown_ = true;
    currentLine_ = -1;
    page_->SetCurrent(-1, false);
    LineLayout typed = layout_;
    typed.RowSize = build.Row.RowSize;
    ReadRow row;
    row.Row = build.Row;
    // The notes stand in the field and below the circle; the heading stays one line.
    pane_->ShowRow(row, typed, tr("Typed row of %1 notes").arg(typed.RowSize));
    return true;
}

void RowsBrowser::AskForRow(const QString& text) {
    if (!text.isEmpty()) EdtLookAt->setText(text);
    EdtLookAt->setFocus();
    EdtLookAt->selectAll();
}

void RowsBrowser::SetMarked(std::int64_t line, bool marked) {
    model_->SetMarked(line, marked);
}

std::vector<std::int64_t> RowsBrowser::MarkedLines() const {
    return {model_->Marked().begin(), model_->Marked().end()};
}

void RowsBrowser::ShowMarkedOnly(bool only) {
    {
        const QSignalBlocker block(ChkMarkedOnly);
        ChkMarkedOnly->setChecked(only);
    }
    if (!only) return ShowAllRows();
    CancelFind();
    model_->SetFilter(MarkedLines());
    page_->Rewind();
    findBar_->SetShowAllEnabled(true);
    if (model_->Total() > 0)
        GoToLine(model_->LineAtPlace(0) + 1);
    else
        ShowRow(-1);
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

QFileDialog* RowsBrowser::NewResultFileDialog(const char* name, const QString& title) {
    auto* dialog = Named(new QFileDialog(this), name, title);
    dialog->setAcceptMode(QFileDialog::AcceptSave);
    dialog->setDefaultSuffix(QStringLiteral("txt"));
    dialog->setNameFilters({tr("Text files (*.txt)"), tr("All files (*)")});
    dialog->setOption(QFileDialog::DontUseNativeDialog);
    return dialog;
}

std::optional<QString> RowsBrowser::AskNewResultFile(QFileDialog& dialog) {
    dialog.setDirectory(QFileInfo(path_).absolutePath());
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) return std::nullopt;
    const QString path = dialog.selectedFiles().first();
    // Over the file shown, it would be read while it is written.
    if (QFileInfo(path) == QFileInfo(path_)) {
        findBar_->Say(tr("Choose another file than the one shown."));
        return std::nullopt;
    }
    return path;
}

QWidget* RowsBrowser::BuildFindBar() {
    findBar_ = new FindBar(this);
    saveListedDialog_ = NewResultFileDialog("SaveListedDialog", tr("Save listed rows as"));
    connect(findBar_, &FindBar::StartAsked, this, &RowsBrowser::Find);
    connect(findBar_, &FindBar::ShowAllAsked, this, &RowsBrowser::ShowAllRows);
    connect(findBar_, &FindBar::SaveListedAsked, this, &RowsBrowser::SaveListedRowsAs);
    return findBar_;
}

bool RowsBrowser::OpenFile(const QString& path, const LineLayout& layout) {
    return Open(path, layout, -1);
}

bool RowsBrowser::Open(const QString& path, const LineLayout& layout, std::int64_t line) {
    CancelFind();
    model_->SetFile(nullptr, layout_);
    file_.reset();
    typedShown_ = false;
    ShowRow(-1);
    SetLayout(layout);
    {
        const QSignalBlocker block(ChkMarkedOnly);
        ChkMarkedOnly->setChecked(false);
    }
    setWindowTitle(tr("Rows - %1").arg(QFileInfo(path).fileName()));
    StopWatching();
    path_ = path;
    pendingLine_ = line;
    std::string why;
    file_ = RowFile::Open(QFile::encodeName(path).toStdString(), &why);
    if (!file_) {
        SetShownText(LblIndex, tr("Cannot open %1: %2").arg(path, FromStd(why)));
        ButStopIndex->setEnabled(false);
        return false;
    }
    sizeChecked_ = false;
    model_->SetFile(file_.get(), layout_);
    page_->Rewind();
    pane_->SetSaveFolder(QFileInfo(path).absolutePath());
    findBar_->Say(QString());
    findBar_->SetShowAllEnabled(false);
    findBar_->SetSaveListedEnabled(true);
    watcher_->addPath(path);
    changeTimer_->start();
    timer_->start();
    Tick();
    return true;
}

void RowsBrowser::CloseFile(const QString& why) {
    StopWatching();
    CancelFind();
    model_->SetFile(nullptr, layout_);
    file_.reset();
    ShowRow(-1);
    page_->Update();
    timer_->stop();
    ButStopIndex->setEnabled(false);
    findBar_->SetShowAllEnabled(false);
    findBar_->SetSaveListedEnabled(false);
    SetShownText(LblIndex, why);
}

void RowsBrowser::SetLayout(const LineLayout& layout) {
    layoutBar_->SetLayout(layout);
    ApplyLayout(layoutBar_->Layout());
}

void RowsBrowser::Reload() {
    if (!path_.isEmpty()) Open(path_, layout_, currentLine_);
}

bool RowsBrowser::ShowsChange() const {
    return !BarChanged->isHidden();
}

void RowsBrowser::StopWatching() {
    if (!watcher_->files().isEmpty()) watcher_->removePaths(watcher_->files());
    changeTimer_->stop();
    BarChanged->hide();
    pendingLine_ = -1;
}

void RowsBrowser::LookForChange() {
    if (file_ && file_->CheckChanged()) ShowChange();
}

// Once is enough: the file stays changed until it is opened again.
void RowsBrowser::ShowChange() {
    if (ShowsChange()) return;
    changeTimer_->stop();
    BarChanged->show();
    // The lines in view and the row shown are read again: those the file lost show as missing.
    model_->Reread();
    ShowRow(currentLine_);
}

// Any change of the layout: the list, the row shown and a find's results follow it.
void RowsBrowser::ApplyLayout(const LineLayout& layout) {
    if (layout == layout_) return;
    layout_ = layout;
    // Found rows were found with the old layout.
    if (model_->Filtered() || Finding()) {
        CancelFind();
        ShowAllRows();
    }
    model_->SetLayout(layout_);
    ShowRow(currentLine_);
}

void RowsBrowser::Tick() {
    // Whether the index had ended is taken before its count, so that the last count is shown.
    const bool indexEnded = !file_ || file_->Indexed();
    ShowIndexState();
    FollowFind();
    if (file_ && file_->Changed()) ShowChange();
    if (!Finding() && indexEnded && pendingLine_ < 0) timer_->stop();
    // Quick looks until the first rows are in, so that they show at once.
    timer_->setInterval(model_->Total() > 0 ? 100 : 10);
}

void RowsBrowser::ShowIndexState() {
    if (!file_) return;
    if (model_->Refresh()) page_->Update();
    const std::int64_t lines = file_->LineCount();
    // 1. Once the first line is in: a layout that does not read it may have the wrong scale
    //    size; one that reads it wins.
    if (!sizeChecked_ && lines > 0) {
        sizeChecked_ = true;
        ReadRow row;
        const FileLine first = file_->Line(0);
        if (!ReadRowLine(first, layout_, row)) {
            const std::int32_t size = GuessRowSize(first.Text, layout_);
            if (size > 0) layoutBar_->SetRowSize(size);
        }
    }
    // 2. The first row shows at once; after a reload, the row that was shown once the file
    //    has it again, or the last there is.
    if (pendingLine_ >= 0 && (lines > pendingLine_ || file_->Indexed())) {
        const std::int64_t line = std::min(pendingLine_, lines - 1);
        pendingLine_ = -1;
        if (line >= 0) GoToLine(line + 1);
    } else if (pendingLine_ < 0 && currentLine_ < 0 && !typedShown_ && model_->Total() > 0 &&
               !model_->Filtered()) {
        GoToLine(1);
    }
    // 3. How far the index has got.
    QString text;
    if (!file_->Indexed())
        text = tr("Indexing: %1 lines, %2%")
                   .arg(CountText(lines))
                   .arg(static_cast<int>(file_->IndexShare() * 100));
    else if (file_->IndexStopped())
        text = tr("Indexing stopped: %1 lines").arg(CountText(lines));
    else
        text = lines == 1 ? tr("1 line") : tr("%1 lines").arg(CountText(lines));
    if (LblIndex->text() != text) {
        SetShownText(LblIndex, text);
    }
    ButStopIndex->setEnabled(!file_->Indexed());
}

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
        pane_->SetHeading(why);
        return false;
    }
    ShowRow(line - 1);
    page_->SetCurrent(line - 1, true);
    return true;
}

std::vector<ListedRow> RowsBrowser::ListedRows(std::size_t most, bool fromSelected) const {
    std::vector<ListedRow> rows;
    if (!file_) return rows;
    std::int64_t place = fromSelected && currentLine_ >= 0 ? model_->PlaceOf(currentLine_) : 0;
    for (place = std::max<std::int64_t>(place, 0); place < model_->Total() && rows.size() < most;
         ++place) {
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
    const auto first = row.Row.Notes.begin() + 1;
    return ListedRow{line, Row(first, first + row.Row.RowSize)};
}

void RowsBrowser::ShowRow(std::int64_t line) {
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

bool RowsBrowser::Find() {
    if (!file_ || !findBar_->Start(*file_, layout_)) return false;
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
    if (!found) return;
    model_->SetFilter(std::move(found->Lines));
    {
        const QSignalBlocker block(ChkMarkedOnly);
        ChkMarkedOnly->setChecked(false);
    }
    ShowMarkState();
    page_->Rewind();
    if (found->FileChanged) ShowChange();
    if (model_->Total() > 0)
        GoToLine(model_->LineAtPlace(0) + 1);
    else
        ShowRow(-1);
}

bool RowsBrowser::SaveListed(const QString& path) {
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
    return written.has_value();
}

void RowsBrowser::SaveListedRowsAs() {
    if (const std::optional<QString> path = AskNewResultFile(*saveListedDialog_)) SaveListed(*path);
}

void RowsBrowser::ShowAllRows() {
    {
        const QSignalBlocker block(ChkMarkedOnly);
        ChkMarkedOnly->setChecked(false);
    }
    ShowMarkState();
    const std::int64_t line = currentLine_;
    model_->ClearFilter();
    page_->Rewind();
    findBar_->SetShowAllEnabled(false);
    if (line >= 0 && !GoToLine(line + 1)) ShowRow(-1);
}

}  // namespace dodeko
