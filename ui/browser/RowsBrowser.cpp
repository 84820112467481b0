// The rows browser: its bars composed around the list and the pane, and the file's life.
#include "ui/browser/RowsBrowser.h"

#include <QCloseEvent>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QSplitter>
#include <QStatusBar>
#include <QTimer>
#include <QVBoxLayout>
#include <algorithm>

#include "engine/files/RowFile.h"
#include "ui/browser/ChangeBar.h"
#include "ui/browser/FindBar.h"
#include "ui/browser/IndexBar.h"
#include "ui/browser/LayoutBar.h"
#include "ui/browser/LookAtBar.h"
#include "ui/browser/MarkBar.h"
#include "ui/browser/RowListModel.h"
#include "ui/browser/RowPage.h"
#include "ui/browser/RowPane.h"
#include "ui/widgets/DroppedFiles.h"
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
    changeBar_ = new ChangeBar(this);
    connect(changeBar_, &ChangeBar::ReloadPressed, this, &RowsBrowser::Reload);
    connect(changeBar_, &ChangeBar::ChangeSeen, this, [this] {
        // The lines in view and the row shown are read again: those the file lost show as
        // missing.
        model_->Reread();
        ShowRow(currentLine_);
    });
    column->addWidget(changeBar_);
    auto* splitter = splitter_ = new QSplitter(Qt::Horizontal, central);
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
    statusBar()->setObjectName(QStringLiteral("BrowserStatus"));
    connect(pane_, &RowPane::Said, this, &RowsBrowser::Say);
    splitter->setStretchFactor(0, 1);
    splitter->setStretchFactor(1, 1);
    column->addWidget(splitter, 1);
    setCentralWidget(central);

    // Index and find run on threads of their own; the window looks at them ten times a second.
    timer_ = new QTimer(this);
    timer_->setInterval(100);
    connect(timer_, &QTimer::timeout, this, &RowsBrowser::Tick);
    resize(1000, 680);
    setAcceptDrops(true);
}

RowsBrowser::~RowsBrowser() {
    // The controls are deleted after this window has stopped being one: a focused field that
    // reports the end of its editing then must reach nothing here.
    for (QObject* child : findChildren<QObject*>()) child->disconnect(this);
    // The find and the list read the file: they go first.
    findBar_->Cancel();
    // file_ is destroyed right after this body, while the child objects live on until the base
    // class deletes them. A model still holding the pointer would outlive its file.
    model_->SetFile(nullptr, layout_);
}

void RowsBrowser::Say(const QString& text) {
    statusBar()->showMessage(text);
}

QString RowsBrowser::Said() const {
    return statusBar()->currentMessage();
}

void RowsBrowser::closeEvent(QCloseEvent* event) {
    emit Closing();
    QMainWindow::closeEvent(event);
}

void RowsBrowser::dragEnterEvent(QDragEnterEvent* event) {
    AcceptFileDrag(event);
}

void RowsBrowser::dropEvent(QDropEvent* event) {
    if (const QStringList files = TakeDroppedFiles(event); !files.isEmpty())
        emit FilesDropped(files);
}

QWidget* RowsBrowser::BuildListPane() {
    auto* pane = new QWidget(this);
    auto* column = new QVBoxLayout(pane);
    column->setContentsMargins(0, 0, 0, 0);
    lookAtBar_ = new LookAtBar(pane);
    connect(lookAtBar_, &LookAtBar::LookPressed, this, &RowsBrowser::LookAtRow);
    indexBar_ = new IndexBar(pane);
    connect(indexBar_, &IndexBar::StopPressed, this, [this] {
        if (file_) file_->StopIndexing();
    });
    connect(indexBar_, &IndexBar::GoToLinePressed, this, &RowsBrowser::GoToLine);
    page_ = new RowPage(model_, pane);
    connect(page_, &RowPage::CurrentChanged, this, &RowsBrowser::ShowRow);
    markBar_ = new MarkBar(pane);
    connect(markBar_, &MarkBar::OnlyToggled, this, &RowsBrowser::ShowMarkedOnly);
    connect(markBar_, &MarkBar::SavePressed, this, &RowsBrowser::SaveMarkedRowsAs);
    saveMarkedDialog_ = NewResultFileDialog("SaveMarkedDialog", tr("Save marked rows as"));
    findBar_ = new FindBar(pane);
    saveListedDialog_ = NewResultFileDialog("SaveListedDialog", tr("Save listed rows as"));
    connect(findBar_, &FindBar::StartAsked, this, &RowsBrowser::Find);
    connect(findBar_, &FindBar::ShowAllAsked, this, &RowsBrowser::ShowAllRows);
    connect(findBar_, &FindBar::SaveListedAsked, this, &RowsBrowser::SaveListedRowsAs);
    for (QWidget* w : {static_cast<QWidget*>(lookAtBar_), static_cast<QWidget*>(indexBar_)})
        column->addWidget(w);
    column->addWidget(page_, 1);
    column->addWidget(markBar_);
    column->addWidget(findBar_);
    column->addStretch(0);  // below the look-at bar when the list is hidden
    return pane;
}

bool RowsBrowser::OpenFile(const QString& path, const LineLayout& layout) {
    return Open(path, layout, -1);
}

void RowsBrowser::ShowListArea(bool shown) {
    if (shown == page_->isVisibleTo(this)) return;
    const QList<int> sizes = splitter_->sizes();
    for (QWidget* part : {static_cast<QWidget*>(indexBar_), static_cast<QWidget*>(page_),
                          static_cast<QWidget*>(markBar_), static_cast<QWidget*>(findBar_)})
        part->setVisible(shown);
    // The row takes the room the list leaves, and gives it back.
    if (!shown) {
        listSizes_ = sizes;
        const int left = std::max(splitter_->widget(0)->minimumSizeHint().width(), 300);
        splitter_->setSizes({left, sizes[0] + sizes[1] - left});
    } else if (!listSizes_.isEmpty()) {
        splitter_->setSizes(listSizes_);
    }
}

bool RowsBrowser::Open(const QString& path, const LineLayout& layout, std::int64_t line) {
    CancelFind();
    ShowListArea(true);
    model_->SetFile(nullptr, layout_);
    file_.reset();
    typedShown_ = false;
    ShowRow(-1);
    SetLayout(layout);
    markBar_->SetOnly(false);
    setWindowTitle(tr("Rows - %1").arg(QFileInfo(path).fileName()));
    changeBar_->StopWatching();
    path_ = path;
    pendingLine_ = line;
    std::string why;
    file_ = RowFile::Open(QFile::encodeName(path).toStdString(), &why);
    if (!file_) {
        indexBar_->Say(tr("Cannot open %1: %2").arg(path, FromStd(why)));
        return false;
    }
    sizeChecked_ = false;
    model_->SetFile(file_.get(), layout_);
    page_->Rewind();
    pane_->SetSaveFolder(QFileInfo(path).absolutePath());
    findBar_->Say(QString());
    findBar_->SetShowAllEnabled(false);
    findBar_->SetSaveListedEnabled(true);
    changeBar_->Watch(path, [this] { return file_ && file_->CheckChanged(); });
    // The arrows move in the list, not in a layout field they would change.
    page_->setFocus(Qt::OtherFocusReason);
    timer_->start();
    Tick();
    return true;
}

void RowsBrowser::CloseFile(const QString& why) {
    changeBar_->StopWatching();
    pendingLine_ = -1;
    CancelFind();
    model_->SetFile(nullptr, layout_);
    file_.reset();
    ShowRow(-1);
    page_->Update();
    timer_->stop();
    findBar_->SetShowAllEnabled(false);
    findBar_->SetSaveListedEnabled(false);
    indexBar_->Say(why);
}

// The layout read from the file's first line, in force and said: what it changed.
void RowsBrowser::TakeLayout(const LineLayout& read) {
    QStringList changed;
    if (read.RowSize != layout_.RowSize) changed << tr("%1 notes").arg(read.RowSize);
    if (read.ListSeparator != layout_.ListSeparator)
        changed << tr("the list separator \"%1\"").arg(QLatin1Char(read.ListSeparator));
    if (read.SeparateFields != layout_.SeparateFields ||
        (read.SeparateFields && read.FieldSeparator != layout_.FieldSeparator))
        changed << (read.SeparateFields
                        ? tr("fields separated by \"%1\"").arg(QLatin1Char(read.FieldSeparator))
                        : tr("no fields separated"));
    SetLayout(read);
    Say(tr("Read with %1, as the file's first line has them.").arg(changed.join(tr(", "))));
}

void RowsBrowser::SetLayout(const LineLayout& layout) {
    layoutBar_->SetLayout(layout);
    // What the bar gives back is applied, not the argument, so the bar and the list hold the same
    // layout.
    ApplyLayout(layoutBar_->Layout());
}

void RowsBrowser::Reload() {
    // The line is passed by value and so survives Open, which sets currentLine_ to -1 before it
    // stores the line as pending.
    if (!path_.isEmpty()) Open(path_, layout_, currentLine_);
}

bool RowsBrowser::ShowsChange() const {
    return changeBar_->Shown();
}

// Any change of the layout: the list, the row shown and a find's results follow it.
void RowsBrowser::ApplyLayout(const LineLayout& layout) {
    // Setting the bar may come back here through its Changed signal with the same layout. Without
    // this test, that would read the row again and could drop a filter.
    if (layout == layout_) return;
    layout_ = layout;
    // Found rows were found with the old layout.
    if (model_->Filtered() || Finding()) {
        // The marked rows alone are a filter as well, so a new layout also ends that view.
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
    if (file_ && file_->Changed()) changeBar_->ShowChange();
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
        if (!ReadRowLine(first, layout_, row))
            if (const std::optional<LineLayout> read = GuessLayout(first.Text, layout_))
                TakeLayout(*read);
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
    indexBar_->ShowIndex(*file_);
}

QFileDialog* RowsBrowser::NewResultFileDialog(const char* name, const QString& title) {
    auto* dialog = Named(new QFileDialog(this), name, title);
    dialog->setAcceptMode(QFileDialog::AcceptSave);
    // A name typed without an ending gets this one: "found" becomes "found.txt".
    dialog->setDefaultSuffix(QStringLiteral("txt"));
    dialog->setNameFilters({tr("Text files (*.txt)"), tr("All files (*)")});
    dialog->setOption(QFileDialog::DontUseNativeDialog);
    return dialog;
}

std::optional<QString> RowsBrowser::AskNewResultFile(QFileDialog& dialog) {
    dialog.setDirectory(QFileInfo(path_).absolutePath());
    // exec runs an event loop of its own, so the ticks and the looks for a change go on while the
    // chooser is open.
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) return std::nullopt;
    // The test below compares files and not strings, so another spelling of the same path, such as
    // one through "..", is caught as well.
    const QString path = dialog.selectedFiles().first();
    // Over the file shown, it would be read while it is written.
    if (QFileInfo(path) == QFileInfo(path_)) {
        findBar_->Say(tr("Choose another file than the one shown."));
        return std::nullopt;
    }
    return path;
}

}  // namespace dodeko
