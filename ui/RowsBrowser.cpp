/*
 * Browses a result file: a list of its lines with a find box on the left, the selected row's
 * circle, intervals and matrix on the right. Open hands the file to the model and starts a timer;
 * each Tick takes in newly indexed lines, follows a running find and notices changes on disk.
 * Selections end in ShowRow, which sets currentLine_ and currentRow_, the state that copying and
 * saving use. The finder and the model both read file_, so they must let go of it before it is
 * reset. Lines count from 0 inside and from 1 in GoToLine and on screen.
 */
#include "ui/RowsBrowser.h"

#include <QApplication>
#include <QClipboard>
#include <QComboBox>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QFileSystemWatcher>
#include <QFontDatabase>
#include <QFrame>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QItemSelectionModel>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QProgressBar>
#include <QPushButton>
#include <QScrollBar>
#include <QSpinBox>
#include <QSplitter>
#include <QTableView>
#include <QTableWidget>
#include <QTimer>
#include <QVBoxLayout>
#include <QWheelEvent>
#include <algorithm>
#include <climits>

#include "engine/RowMatrix.h"
#include "ui/LayoutBar.h"
#include "ui/Named.h"
#include "ui/RowCircle.h"
#include "ui/RowListModel.h"
#include "ui/RowPage.h"

namespace dodeko {
namespace {

QString Count(std::int64_t value) {
    return QLocale().toString(static_cast<qlonglong>(value));
}

QString FromStd(const std::string& text) {
    return QString::fromStdString(text);
}

}  // namespace

RowsBrowser::RowsBrowser(QWidget* parent) : QMainWindow(parent) {
    setObjectName(QStringLiteral("FrmRows"));
    setWindowTitle(tr("Rows"));
    // Closing only hides the window: the object, its open file and its selection live on, and it
    // can be shown again.
    setAttribute(Qt::WA_DeleteOnClose, false);
    // Created before the panes, because BuildListPane passes the model to the page.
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
    splitter->addWidget(BuildRowPane());
    splitter->setStretchFactor(0, 1);
    splitter->setStretchFactor(1, 1);
    column->addWidget(splitter, 1);
    setCentralWidget(central);

    saveDialog_ = Named(new QFileDialog(this), "SaveCircleDialog", tr("Save circle as"));
    saveDialog_->setAcceptMode(QFileDialog::AcceptSave);
    saveDialog_->setNameFilters({tr("PNG image (*.png)"), tr("SVG image (*.svg)")});
    saveDialog_->setDefaultSuffix(QStringLiteral("png"));
    saveDialog_->setOption(QFileDialog::DontUseNativeDialog);

    // Index and find run on threads of their own; the window looks at them ten times a second.
    timer_ = new QTimer(this);
    // This is the resting pace. Tick shortens it to 10 ms while the list is empty and returns to
    // 100 ms once it has rows.
    timer_->setInterval(100);
    connect(timer_, &QTimer::timeout, this, &RowsBrowser::Tick);
    // Another program may rewrite, cut or replace the file: the watcher says so at once where
    // the system tells it, the look once a second everywhere else.
    watcher_ = new QFileSystemWatcher(this);
    // The watcher and the one-second timer lead to the same slot. ShowChange ignores repeats, so
    // it does no harm when both report one change.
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
    // The finder and the list read the file: they go first.
    finder_.reset();
    // file_ is a member and is destroyed before the base class deletes the child objects, the
    // model among them. Without this call the model would hold a pointer to a freed file in
    // between.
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
    // Hidden is more than a look here: ShowsChange reads this flag to tell whether a change has
    // been reported.
    bar->hide();
    BarChanged = bar;
    return bar;
}

QWidget* RowsBrowser::BuildListPane() {
    auto* pane = new QWidget(this);
    auto* column = new QVBoxLayout(pane);
    column->setContentsMargins(0, 0, 0, 0);

    auto* indexRow = new QHBoxLayout;
    LblIndex = Named(new QLabel(pane), "LblIndex", QString());
    LblIndex->setAccessibleDescription(tr("Lines indexed"));
    ButStopIndex =
        Named(new QPushButton(tr("Stop indexing"), pane), "ButStopIndex", tr("Stop indexing"));
    ButStopIndex->setEnabled(false);
    // The button is connected once, while file_ is replaced with each opening. The lambda
    // therefore looks the file up at the click and allows for there being none.
    connect(ButStopIndex, &QPushButton::clicked, this, [this] {
        if (file_) file_->StopIndexing();
    });
    indexRow->addWidget(LblIndex, 1);
    indexRow->addWidget(ButStopIndex);
    column->addLayout(indexRow);

    auto* gotoRow = new QHBoxLayout;
    SpinGotoLine = Named(new QSpinBox(pane), "SpinGotoLine", tr("Go to line"));
    // The field counts lines from 1, and its upper end is the limit of the spin box's int.
    // GoToLine itself takes 64-bit numbers.
    SpinGotoLine->setRange(1, INT_MAX);
    // Room for ten digits, the length of INT_MAX (2147483647), plus 30 pixels for the frame and
    // the arrows.
    SpinGotoLine->setMinimumWidth(
        SpinGotoLine->fontMetrics().horizontalAdvance(QStringLiteral("0000000000")) + 30);
    ButGoto = Named(new QPushButton(tr("Go"), pane), "ButGoto", tr("Go"));
    connect(ButGoto, &QPushButton::clicked, this, [this] { GoToLine(SpinGotoLine->value()); });
    // editingFinished comes on Enter and also when the field loses the focus. The focus test lets
    // only Enter jump; otherwise tabbing away would move the selection, and a click on Go could
    // jump twice.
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
    column->addWidget(BuildFindBox());
    return pane;
}

QWidget* RowsBrowser::BuildFindBox() {
    auto* box = Named(new QGroupBox(tr("Find"), this), "GrpFind", tr("Find"));
    auto* grid = new QGridLayout(box);
    CBFindKind = Named(new QComboBox(box), "CBFindKind", tr("Find"));
    CBFindKind->addItems({tr("Notes"), tr("Intervals")});
    EdtFind = Named(new QLineEdit(box), "EdtFind", tr("Segment"));
    EdtFind->setPlaceholderText(tr("e.g. 1 2"));
    SpinFindPosition = Named(new QSpinBox(box), "SpinFindPosition", tr("At position"));
    // 0 is the lowest value, and a spin box shows its special text there. The field thus reads
    // "anywhere" for 0, and real positions start at 1.
    SpinFindPosition->setRange(0, kMaxRowSize);
    SpinFindPosition->setSpecialValueText(tr("anywhere"));
    ButFind = Named(new QPushButton(tr("Find"), box), "ButFind", tr("Find"));
    ButShowAll =
        Named(new QPushButton(tr("Show all rows"), box), "ButShowAll", tr("Show all rows"));
    ButShowAll->setEnabled(false);
    FindProgress = Named(new QProgressBar(box), "FindProgress", tr("Share of the file searched"));
    // The bar counts in thousandths, so a share of 0.25 stands at 250.
    FindProgress->setRange(0, 1000);
    FindProgress->setTextVisible(false);
    FindProgress->hide();
    LblFind = Named(new QLabel(box), "LblFind", QString());
    LblFind->setAccessibleDescription(tr("Find result"));
    LblFind->setWordWrap(true);

    grid->addWidget(CBFindKind, 0, 0);
    grid->addWidget(EdtFind, 0, 1, 1, 3);
    grid->addWidget(BuddyLabel(box, "LblFindPosition", tr("At position:"), SpinFindPosition), 1, 0);
    grid->addWidget(SpinFindPosition, 1, 1);
    grid->addWidget(ButFind, 1, 2);
    grid->addWidget(ButShowAll, 1, 3);
    grid->addWidget(FindProgress, 2, 0, 1, 4);
    grid->addWidget(LblFind, 3, 0, 1, 4);
    grid->setColumnStretch(1, 1);

    // One button both starts and stops. Find changes its text to Stop, and FindEnded or CancelFind
    // changes it back.
    connect(ButFind, &QPushButton::clicked, this, [this] {
        if (Finding())
            StopFind();
        else
            Find();
    });
    // Enter only starts a find. While one runs it does nothing, so a second press cannot stop it
    // by accident.
    connect(EdtFind, &QLineEdit::returnPressed, this, [this] {
        if (!Finding()) Find();
    });
    connect(ButShowAll, &QPushButton::clicked, this, &RowsBrowser::ShowAllRows);
    return box;
}

QWidget* RowsBrowser::BuildRowPane() {
    auto* pane = new QWidget(this);
    auto* column = new QVBoxLayout(pane);
    column->setContentsMargins(0, 0, 0, 0);
    LblLine = Named(new QLabel(pane), "LblLine", QString());
    LblLine->setAccessibleDescription(tr("Selected row"));
    LblLine->setWordWrap(true);
    Circle = Named(new RowCircle(pane), "RowCircle", tr("Row on the circle"));
    LblIntervals = Named(new QLabel(pane), "LblIntervals", QString());
    LblIntervals->setAccessibleDescription(tr("Interval sequence"));
    LblIntervals->setWordWrap(true);
    LblIntervals->setTextInteractionFlags(Qt::TextSelectableByMouse);
    MatrixTable = Named(new QTableWidget(pane), "MatrixTable", tr("Matrix"));
    MatrixTable->setEditTriggers(QAbstractItemView::NoEditTriggers);
    MatrixTable->horizontalHeader()->hide();
    MatrixTable->verticalHeader()->hide();
    MatrixTable->setFont(QFontDatabase::systemFont(QFontDatabase::FixedFont));
    MatrixTable->setShowGrid(false);

    auto* buttons = new QHBoxLayout;
    ButCopyRow = Named(new QPushButton(tr("Copy row"), pane), "ButCopyRow", tr("Copy row"));
    ButCopyMatrix =
        Named(new QPushButton(tr("Copy matrix"), pane), "ButCopyMatrix", tr("Copy matrix"));
    ButSaveCircle =
        Named(new QPushButton(tr("Save circle..."), pane), "ButSaveCircle", tr("Save circle..."));
    connect(ButCopyRow, &QPushButton::clicked, this, &RowsBrowser::CopyRow);
    connect(ButCopyMatrix, &QPushButton::clicked, this, &RowsBrowser::CopyMatrix);
    connect(ButSaveCircle, &QPushButton::clicked, this, &RowsBrowser::SaveCircleClick);
    // The buttons follow currentRow_: ShowRow sets them again on each selection, and stays the one
    // place that enables them.
    for (QPushButton* b : {ButCopyRow, ButCopyMatrix, ButSaveCircle}) {
        b->setEnabled(false);
        buttons->addWidget(b);
    }
    buttons->addStretch(1);

    auto* split = new QSplitter(Qt::Vertical, pane);
    split->setChildrenCollapsible(false);
    auto* top = new QWidget(split);
    auto* topColumn = new QVBoxLayout(top);
    topColumn->setContentsMargins(0, 0, 0, 0);
    topColumn->addWidget(Circle, 1);
    topColumn->addWidget(LblIntervals);
    split->addWidget(top);
    split->addWidget(MatrixTable);
    split->setStretchFactor(0, 1);
    split->setStretchFactor(1, 1);

    column->addWidget(LblLine);
    column->addWidget(split, 1);
    column->addLayout(buttons);
    return pane;
}

bool RowsBrowser::OpenFile(const QString& path, const LineLayout& layout) {
    // -1 means that no line is waited for, so ShowIndexState selects the first row as soon as
    // there is one.
    return Open(path, layout, -1);
}

// Replaces the file shown; line is the 0-based line to select once it is indexed, or -1. The order
// matters: the finder and the model release the old file before it is freed, and ShowRow(-1) then
// clears the right side with no file to read. On failure the window stays without a file, the
// reason stands in the index label and the result is false.
bool RowsBrowser::Open(const QString& path, const LineLayout& layout, std::int64_t line) {
    CancelFind();
    model_->SetFile(nullptr, layout_);
    file_.reset();
    ShowRow(-1);
    SetLayout(layout);
    setWindowTitle(tr("Rows - %1").arg(QFileInfo(path).fileName()));
    StopWatching();
    path_ = path;
    // Set after StopWatching, which resets pendingLine_ to -1 and would otherwise lose the line to
    // return to.
    pendingLine_ = line;
    std::string why;
    // encodeName gives the path in the bytes the file system uses; SaveCircleClick turns it back
    // with decodeName.
    file_ = RowFile::Open(QFile::encodeName(path).toStdString(), &why);
    if (!file_) {
        LblIndex->setText(tr("Cannot open %1: %2").arg(path, FromStd(why)));
        LblIndex->setAccessibleName(LblIndex->text());
        ButStopIndex->setEnabled(false);
        return false;
    }
    // Allows one new guess of the scale size, made by ShowIndexState when this file's first line
    // is in.
    sizeChecked_ = false;
    model_->SetFile(file_.get(), layout_);
    page_->Rewind();
    LblFind->clear();
    ButShowAll->setEnabled(false);
    watcher_->addPath(path);
    changeTimer_->start();
    timer_->start();
    // A first pass at once: lines that are already indexed show without waiting for the timer.
    Tick();
    return true;
}

// Lets go of the file in the same order as Open and shows why in place of the line count. path_ is
// kept, so Reload can still open the file again.
void RowsBrowser::CloseFile(const QString& why) {
    StopWatching();
    CancelFind();
    model_->SetFile(nullptr, layout_);
    file_.reset();
    ShowRow(-1);
    page_->Update();
    timer_->stop();
    ButStopIndex->setEnabled(false);
    ButShowAll->setEnabled(false);
    LblIndex->setText(why);
    LblIndex->setAccessibleName(why);
}

void RowsBrowser::SetLayout(const LineLayout& layout) {
    layoutBar_->SetLayout(layout);
    // The layout is read back from the bar, so that the window follows what the bar really holds.
    // If the bar has already reported the change, ApplyLayout finds an equal layout and returns.
    ApplyLayout(layoutBar_->Layout());
}

void RowsBrowser::Reload() {
    // The line is passed by value. Open calls ShowRow(-1) early, which overwrites currentLine_,
    // yet the copy still leads back to the row that was shown.
    if (!path_.isEmpty()) Open(path_, layout_, currentLine_);
}

bool RowsBrowser::ShowsChange() const {
    // isHidden tells whether the bar itself was hidden. isVisible would also be false while the
    // whole window is closed, and a reported change would then look like none.
    return !BarChanged->isHidden();
}

void RowsBrowser::StopWatching() {
    // removePaths warns about an empty list, hence the test.
    if (!watcher_->files().isEmpty()) watcher_->removePaths(watcher_->files());
    changeTimer_->stop();
    BarChanged->hide();
    pendingLine_ = -1;
}

void RowsBrowser::LookForChange() {
    // Without a file there is nothing to compare, as after CloseFile or a failed Open.
    if (file_ && file_->CheckChanged()) ShowChange();
}

// Once is enough: the file stays changed until it is opened again.
void RowsBrowser::ShowChange() {
    if (ShowsChange()) return;
    // The state is known now, so the look once a second ends; Open starts it again.
    changeTimer_->stop();
    BarChanged->show();
    // The lines in view and the row shown are read again: those the file lost show as missing.
    model_->Reread();
    ShowRow(currentLine_);
}

// Any change of the layout: the list, the row shown and a find's results follow it.
void RowsBrowser::ApplyLayout(const LineLayout& layout) {
    // An equal layout ends here. This spares the list and the row a second reading when SetLayout
    // and the bar's signal bring the same change.
    if (layout == layout_) return;
    layout_ = layout;
    // Found rows were found with the old layout.
    if (model_->Filtered() || Finding()) {
        // A running find is dropped without its results, then the filter goes. ShowAllRows also
        // brings back the selected line, which ShowRow below reads again with the new layout.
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
    ShowFindState();
    if (file_ && file_->Changed()) ShowChange();
    // The timer stops itself when nothing more can arrive: no find runs, the index had ended
    // before this pass and no line is waited for. Open and Find start it again. Setting the
    // interval below does not restart a stopped timer.
    if (!Finding() && indexEnded && pendingLine_ < 0) timer_->stop();
    // Quick looks until the first rows are in, so that they show at once.
    timer_->setInterval(model_->Total() > 0 ? 100 : 10);
}

void RowsBrowser::ShowIndexState() {
    if (!file_) return;
    // The page is updated only when the model took in new lines, so idle passes cost little.
    if (model_->Refresh()) page_->Update();
    const std::int64_t lines = file_->LineCount();
    // 1. Once the first line is in: a layout that does not read it may have the wrong scale
    //    size; one that reads it wins.
    if (!sizeChecked_ && lines > 0) {
        // Set whatever the outcome, so the guess is made once for each opening and does not
        // override a layout the user picks later.
        sizeChecked_ = true;
        ReadRow row;
        const FileLine first = file_->Line(0);
        if (!ReadRowLine(first, layout_, row)) {
            // A result of 0 or less leaves the scale size as it is.
            const std::int32_t size = GuessRowSize(first.Text, layout_);
            if (size > 0) layoutBar_->SetRowSize(size);
        }
    }
    // 2. The first row shows at once; after a reload, the row that was shown once the file
    //    has it again, or the last there is.
    if (pendingLine_ >= 0 && (lines > pendingLine_ || file_->Indexed())) {
        const std::int64_t line = std::min(pendingLine_, lines - 1);
        // Cleared before the jump, so the wait is over even if GoToLine finds no such line; a
        // value left here would keep the timer running.
        pendingLine_ = -1;
        if (line >= 0) GoToLine(line + 1);
    } else if (pendingLine_ < 0 && currentLine_ < 0 && model_->Total() > 0 && !model_->Filtered()) {
        GoToLine(1);
    }
    // 3. How far the index has got.
    QString text;
    if (!file_->Indexed())
        text = tr("Indexing: %1 lines, %2%")
                   .arg(Count(lines))
                   .arg(static_cast<int>(file_->IndexShare() * 100));
    else if (file_->IndexStopped())
        text = tr("Indexing stopped: %1 lines").arg(Count(lines));
    else
        text = lines == 1 ? tr("1 line") : tr("%1 lines").arg(Count(lines));
    // Passes that bring no new text leave the label and its accessible name alone, instead of
    // setting them again with each tick.
    if (LblIndex->text() != text) {
        LblIndex->setText(text);
        LblIndex->setAccessibleName(text);
    }
    ButStopIndex->setEnabled(!file_->Indexed());
}

// Selects a line given as on screen, counted from 1. If the list does not hold it, the selection
// stays, the heading says why and the result is false. The filter is asked about first, since a
// line it hides may well be indexed.
bool RowsBrowser::GoToLine(std::int64_t line) {
    const std::int64_t place = model_->PlaceOf(line - 1);
    if (place < 0) {
        QString why;
        if (model_->Filtered())
            why = tr("Line %1 is not among the rows found.").arg(Count(line));
        else if (file_ && !file_->Indexed())
            why = tr("Line %1 is not indexed yet.").arg(Count(line));
        else
            why = tr("There is no line %1.").arg(Count(line));
        LblLine->setText(why);
        LblLine->setAccessibleName(why);
        return false;
    }
    ShowRow(line - 1);
    page_->SetCurrent(line - 1, true);
    return true;
}

// Makes a 0-based line the selected one and fills the right side from it; -1 selects nothing.
// currentLine_ is kept even if the line is missing or does not read, so that a change of layout
// can try the same line again. currentRow_ is set only when the line parses.
void RowsBrowser::ShowRow(std::int64_t line) {
    currentLine_ = line;
    page_->SetCurrent(line, false);
    currentRow_.reset();
    ReadRow row;
    std::string why;
    QString head;
    // Without a file or a line an empty FileLine stands in, and the first branch below handles
    // that case before its content is looked at.
    const FileLine text = file_ && line >= 0 ? file_->Line(line) : FileLine();
    if (!file_ || line < 0) {
        head.clear();
    } else if (text.Kind == FileLine::State::Missing) {
        head = tr("Line %1 is missing: the file changed on disk.").arg(Count(line + 1));
    } else if (ReadRowLine(text, layout_, row, &why)) {
        currentRow_ = row;
        head = tr("Line %1: %2").arg(Count(line + 1)).arg(FromStd(RowNotesText(row.Row, layout_)));
        if (row.NotesRebuilt) head += tr(" (notes from 0: the file holds only intervals)");
    } else {
        head = tr("Line %1 does not read: %2").arg(Count(line + 1)).arg(FromStd(why));
    }
    LblLine->setText(head);
    LblLine->setAccessibleName(head);
    for (QPushButton* b : {ButCopyRow, ButCopyMatrix, ButSaveCircle})
        b->setEnabled(currentRow_.has_value());
    // No row to draw: each view is emptied, so that nothing of the previous row remains beside the
    // new heading. The table needs its counts set to 0 too, because clear() keeps its dimensions.
    if (!currentRow_) {
        Circle->Clear();
        LblIntervals->clear();
        LblIntervals->setAccessibleName(QString());
        MatrixTable->clear();
        MatrixTable->setRowCount(0);
        MatrixTable->setColumnCount(0);
        return;
    }
    Circle->SetRow(row, layout_);
    QString intervals = tr("Intervals: %1").arg(FromStd(RowIntervalsText(row.Row, layout_)));
    const IntervalProfile profile = ProfileIntervals(row.Row);
    // The pair is added only if the profile reports a repeated interval, that is, a Duplicated
    // above 0.
    if (profile.Duplicated > 0)
        intervals += tr(" (%1 twice, %2 missing)")
                         .arg(ShownInterval(layout_, profile.Duplicated))
                         .arg(ShownInterval(layout_, profile.Missing));
    LblIntervals->setText(intervals);
    LblIntervals->setAccessibleName(intervals);
    ShowMatrix(row.Row);
}

// The textbook layout: I above and RI below the columns, P left and R right of the lines.
void RowsBrowser::ShowMatrix(const RowState& row) {
    const RowMatrix matrix(row);
    const int n = matrix.Size();
    // The table repaints once, at the end, instead of during the filling. A row of n notes needs n
    // + 2 lines and columns, the outer ones for labels; the four corner cells stay empty.
    MatrixTable->setUpdatesEnabled(false);
    MatrixTable->clear();
    MatrixTable->setRowCount(n + 2);
    MatrixTable->setColumnCount(n + 2);
    QFont bold = MatrixTable->font();
    bold.setBold(true);
    const QBrush labelBack = MatrixTable->palette().brush(QPalette::AlternateBase);
    auto put = [&](int r, int c, const std::string& text, bool label) {
        // Created without an owner; setItem passes it to the table, which deletes it when cleared.
        auto* item = new QTableWidgetItem(FromStd(text));
        item->setTextAlignment(Qt::AlignCenter);
        if (label) {
            item->setFont(bold);
            item->setBackground(labelBack);
        }
        MatrixTable->setItem(r, c, item);
    };
    for (int k = 0; k < n; ++k) {
        put(0, k + 1, matrix.ColumnLabel(k, false, layout_), true);
        put(n + 1, k + 1, matrix.ColumnLabel(k, true, layout_), true);
        put(k + 1, 0, matrix.LineLabel(k, false, layout_), true);
        put(k + 1, n + 1, matrix.LineLabel(k, true, layout_), true);
        // Line k of the matrix goes to table row k + 1 and column j to j + 1, past the top and
        // left labels.
        for (int j = 0; j < n; ++j)
            put(k + 1, j + 1, std::to_string(ShownNote(layout_, matrix.At(k, j))), false);
    }
    // The RI prefix with the number shown for note n - 1 sets the width for all columns. It is
    // measured in bold, as the labels are drawn, with 10 pixels to spare.
    const QString widest = QStringLiteral("RI") + QString::number(ShownNote(layout_, n - 1));
    const int width = QFontMetrics(bold).horizontalAdvance(widest) + 10;
    for (int c = 0; c < n + 2; ++c) MatrixTable->setColumnWidth(c, width);
    for (int r = 0; r < n + 2; ++r)
        MatrixTable->setRowHeight(r, MatrixTable->fontMetrics().height() + 4);
    MatrixTable->setUpdatesEnabled(true);
}

QString RowsBrowser::RowText() const {
    // An empty string stands for no row. The copy buttons are disabled then, so a click does not
    // replace the clipboard with nothing.
    return currentRow_ ? FromStd(RowNotesText(currentRow_->Row, layout_)) : QString();
}

QString RowsBrowser::MatrixText() const {
    return currentRow_ ? FromStd(RowMatrix(currentRow_->Row).Text(layout_)) : QString();
}

void RowsBrowser::CopyRow() {
    QApplication::clipboard()->setText(RowText());
}

void RowsBrowser::CopyMatrix() {
    QApplication::clipboard()->setText(MatrixText());
}

bool RowsBrowser::SaveCircle(const QString& path) const {
    if (!Circle->HasRow()) return false;
    // The path's ending decides: .svg in any case of letters writes SVG, anything else PNG.
    return path.endsWith(QStringLiteral(".svg"), Qt::CaseInsensitive) ? Circle->SaveSvg(path)
                                                                      : Circle->SavePng(path);
}

void RowsBrowser::SaveCircleClick() {
    // Each save starts in the folder of the open file; with no file the dialog keeps the folder it
    // has.
    if (file_)
        saveDialog_->setDirectory(QFileInfo(QFile::decodeName(file_->Path().c_str())).path());
    if (saveDialog_->exec() != QDialog::Accepted || saveDialog_->selectedFiles().isEmpty()) return;
    QString path = saveDialog_->selectedFiles().first();
    if (saveDialog_->selectedNameFilter().contains(QStringLiteral("svg")) &&
        !path.endsWith(QStringLiteral(".svg"), Qt::CaseInsensitive) &&
        !path.endsWith(QStringLiteral(".png"), Qt::CaseInsensitive))
        path += QStringLiteral(".svg");
    const QString text =
        SaveCircle(path) ? tr("Saved %1").arg(path) : tr("Could not save %1").arg(path);
    // The outcome takes the place of the row's heading until the next selection writes it again.
    LblLine->setText(text);
    LblLine->setAccessibleName(text);
}

// Starts a find with the segment typed in. If the segment does not read, the reason is shown, the
// result is false and the list keeps what it showed. The finder gets the file and not the list, so
// a find made while found rows are listed is not limited to them.
bool RowsBrowser::Find() {
    if (!file_) return false;
    std::string why;
    // Index 1 is Intervals, by the order in which BuildFindBox adds the two entries.
    const bool intervals = CBFindKind->currentIndex() == 1;
    auto query = ReadSegment(EdtFind->text().toLatin1().toStdString(), intervals,
                             SpinFindPosition->value(), layout_, &why);
    if (!query) {
        LblFind->setText(FromStd(why));
        LblFind->setAccessibleName(LblFind->text());
        return false;
    }
    finder_ = std::make_unique<RowFinder>(*file_, layout_, std::move(*query));
    ButFind->setText(tr("Stop"));
    ButFind->setAccessibleName(tr("Stop"));
    FindProgress->setValue(0);
    FindProgress->show();
    // The timer may have stopped when the index ended; without it nothing would notice the end of
    // the find.
    timer_->start();
    // If the find is already done, this call takes its results, and finder_ is empty again before
    // Find returns.
    ShowFindState();
    return true;
}

void RowsBrowser::StopFind() {
    // Only asks the finder to stop. A later pass sees it done and lists the rows found so far,
    // whereas CancelFind throws them away.
    if (finder_) finder_->Stop();
}

// Ends a find without taking its results.
void RowsBrowser::CancelFind() {
    if (!finder_) return;
    finder_.reset();
    FindProgress->hide();
    ButFind->setText(tr("Find"));
    ButFind->setAccessibleName(tr("Find"));
    LblFind->clear();
    LblFind->setAccessibleName(QString());
}

void RowsBrowser::ShowFindState() {
    if (!finder_) return;
    // The end is looked at first, because FindEnded resets finder_ and nothing after it may use
    // the finder.
    if (finder_->Done()) {
        FindEnded();
        return;
    }
    FindProgress->setValue(static_cast<int>(finder_->Share() * 1000));
    const QString text = tr("Finding: %1 rows so far").arg(Count(finder_->MatchCount()));
    LblFind->setText(text);
    LblFind->setAccessibleName(text);
}

void RowsBrowser::FindEnded() {
    // All figures are read before TakeMatches hands the list over and before the finder is reset.
    const std::int64_t count = finder_->MatchCount();
    const bool stopped = finder_->Stopped();
    const bool changed = finder_->FileChanged();
    const std::size_t kept = finder_->Matches().size();
    model_->SetFilter(finder_->TakeMatches());
    finder_.reset();
    page_->Rewind();
    QString text = count == 1 ? tr("1 row found") : tr("%1 rows found").arg(Count(count));
    if (stopped) text += tr(" before the find was stopped");
    if (changed) text += tr(" before the file changed on disk");
    // The finder may count more matches than it keeps: with 1500 counted and 1000 kept, the text
    // adds that the first 1000 are listed.
    if (static_cast<std::int64_t>(kept) < count)
        text += tr("; the first %1 are listed").arg(Count(static_cast<std::int64_t>(kept)));
    LblFind->setText(text);
    LblFind->setAccessibleName(text);
    FindProgress->hide();
    ButFind->setText(tr("Find"));
    ButFind->setAccessibleName(tr("Find"));
    ButShowAll->setEnabled(true);
    // Comes before the jump below, since ShowChange shows the old currentLine_ again, which may
    // not be among the rows found.
    if (changed) ShowChange();
    // LineAtPlace gives a 0-based line, and GoToLine expects it counted from 1. With no match the
    // right side is cleared.
    if (model_->Total() > 0)
        GoToLine(model_->LineAtPlace(0) + 1);
    else
        ShowRow(-1);
}

void RowsBrowser::ShowAllRows() {
    // Held in a local, so that the line is still known after the list has been rebuilt and
    // rewound.
    const std::int64_t line = currentLine_;
    model_->ClearFilter();
    page_->Rewind();
    ButShowAll->setEnabled(false);
    // The row picked among the results stays selected in the full list. If the list does not hold
    // it, the selection is cleared, which also replaces the reason GoToLine wrote in the heading.
    if (line >= 0 && !GoToLine(line + 1)) ShowRow(-1);
}

}  // namespace dodeko
