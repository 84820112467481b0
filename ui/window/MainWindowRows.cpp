// The main window's way to the rows browsers: result files opened (from the menu, the command
// line, a drop or the recent files), a row typed in.
#include <QDir>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QFileDialog>
#include <QFileInfo>
#include <QScreen>

#include "ui/browser/RowsBrowser.h"
#include "ui/widgets/DroppedFiles.h"
#include "ui/window/MainWindow.h"
#include "ui/window/ProgramPaths.h"
#include "ui/window/RecentFiles.h"
#include "ui/window/RowBeginningPanel.h"
#include "ui/window/WindowPlacement.h"

namespace dodeko {
namespace {

const QString kBrowserSection = QStringLiteral("RowsWindow");

bool SameFile(const QString& a, const QString& b) {
    const QString canonical = QFileInfo(a).canonicalFilePath();
    return a == b || (!canonical.isEmpty() && canonical == QFileInfo(b).canonicalFilePath());
}

}  // namespace

std::vector<RowsBrowser*> MainWindow::Browsers() const {
    std::vector<RowsBrowser*> out;
    for (const auto& browser : browsers_) out.push_back(browser.get());
    return out;
}

void MainWindow::OpenRows(const QString& path) {
    OpenRows(path, nullptr);
}

void MainWindow::OpenRows(const QString& path, RowsBrowser* here) {
    RowsBrowser& browser = BrowserFor(path, here);
    Show(browser);
    if (!SameFile(browser.ShownPath(), path)) OpenIn(browser, path);
}

void MainWindow::OpenIn(RowsBrowser& browser, const QString& path) {
    if (browser.OpenFile(path, LineLayout::From(output_.Get(), beginning_->Row().RowSize)))
        recent_->Add(QFileInfo(path).absoluteFilePath());
}

void MainWindow::LookAtRow() {
    if (!browser_) NewBrowser();
    Show(*browser_);
    // A file open keeps its layout; without one, the bases are the options'.
    if (browser_->ShownPath().isEmpty())
        browser_->SetLayout(LineLayout::From(output_.Get(), beginning_->Row().RowSize));
    browser_->AskForRow(beginning_->NotesText());
}

// A file shown stays where it is; else `here`, where it was dropped; else a browser closed or
// showing no file takes it.
RowsBrowser& MainWindow::BrowserFor(const QString& path, RowsBrowser* here) {
    for (const auto& browser : browsers_)
        if (!browser->ShownPath().isEmpty() && SameFile(browser->ShownPath(), path))
            return *browser;
    if (here) return *here;
    if (browser_ && (browser_->ShownPath().isEmpty() || !browser_->isVisible())) return *browser_;
    for (const auto& browser : browsers_)
        if (!browser->isVisible()) return *browser;
    return NewBrowser();
}

// The first takes the placement the settings keep; each further one opens a step down and to
// the right of the last, as a desktop cascades its windows.
RowsBrowser& MainWindow::NewBrowser() {
    auto browser = std::make_unique<RowsBrowser>();
    browser->setWindowIcon(windowIcon());
    browser->Pane().SetSound(sound_);
    if (settings_) RestoreGeometry(*settings_, kBrowserSection, browser.get());
    if (browser_) browser->move(browser_->pos() + QPoint(32, 32));
    connect(browser.get(), &RowsBrowser::FilesDropped, this,
            [this, b = browser.get()](const QStringList& files) {
                for (qsizetype k = 0; k < files.size(); ++k)
                    OpenRows(files[k], k == 0 ? b : nullptr);
            });
    connect(browser.get(), &RowsBrowser::Closing, this, [this] { SaveBrowserPlacement(); });
    browsers_.push_back(std::move(browser));
    browser_ = browsers_.back().get();
    return *browser_;
}

void MainWindow::Show(RowsBrowser& browser) {
    browser_ = &browser;
    const bool first = !browser.isVisible() && !browser.property("shownOnce").toBool();
    browser.show();
    if (first) {
        browser.setProperty("shownOnce", true);
        if (settings_) RestoreSplitters(*settings_, kBrowserSection, &browser);
    }
    browser.raise();
    browser.activateWindow();
}

// The placement of the browser used last, for the next session's first.
void MainWindow::SaveBrowserPlacement() {
    if (settings_ && browser_) SaveLayout(*settings_, kBrowserSection, browser_);
}

// A run is about to empty its file: no browser may read it meanwhile.
void MainWindow::ReleaseBrowsedFile() {
    for (const auto& browser : browsers_)
        if (!browser->ShownPath().isEmpty() && SameFile(browser->ShownPath(), resultFileName_))
            browser->CloseFile(
                tr("The file is being written again; open it when the run has ended."));
}

void MainWindow::ChooseRowsToOpen() {
    const QString folder =
        resultFileName_.isEmpty() ? resultsPath_ : QFileInfo(resultFileName_).absolutePath();
    openDialog_->setDirectory(IsResultsFolder(folder) ? folder : QDir::homePath());
    if (openDialog_->exec() != QDialog::Accepted) return;
    for (const QString& file : openDialog_->selectedFiles()) OpenRows(file);
}

void MainWindow::ShowRunRows() {
    if (!resultFileName_.isEmpty()) OpenRows(resultFileName_);
}

void MainWindow::dragEnterEvent(QDragEnterEvent* event) {
    AcceptFileDrag(event);
}

void MainWindow::dropEvent(QDropEvent* event) {
    for (const QString& file : TakeDroppedFiles(event)) OpenRows(file);
}

}  // namespace dodeko
