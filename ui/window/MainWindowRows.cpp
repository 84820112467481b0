// The main window's way to the rows browser: a result file opened, a row typed in.
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>

#include "ui/browser/RowsBrowser.h"
#include "ui/window/MainWindow.h"
#include "ui/window/ProgramPaths.h"
#include "ui/window/RowBeginningPanel.h"

namespace dodeko {

void MainWindow::OpenRows(const QString& path) {
    ShowBrowser();
    browser_->OpenFile(path, LineLayout::From(output_.Get(), beginning_->Row().RowSize));
}

void MainWindow::LookAtRow() {
    ShowBrowser();
    // A file open keeps its layout; without one, the bases are the options'.
    if (browser_->ShownPath().isEmpty())
        browser_->SetLayout(LineLayout::From(output_.Get(), beginning_->Row().RowSize));
    browser_->AskForRow(beginning_->NotesText());
}

void MainWindow::ShowBrowser() {
    if (!browser_) {
        browser_ = std::make_unique<RowsBrowser>();
        browser_->setWindowIcon(windowIcon());
        browser_->Pane().SetSound(sound_);
    }
    browser_->show();
    browser_->raise();
    browser_->activateWindow();
}

// The run is about to empty its file: the browser must not read it meanwhile.
void MainWindow::ReleaseBrowsedFile() {
    if (!browser_ || browser_->ShownPath().isEmpty()) return;
    const QFileInfo browsed(browser_->ShownPath());
    if (browsed.canonicalFilePath() == QFileInfo(resultFileName_).canonicalFilePath())
        browser_->CloseFile(tr("The file is being written again; open it when the run has ended."));
}

void MainWindow::ChooseRowsToOpen() {
    const QString folder =
        resultFileName_.isEmpty() ? resultsPath_ : QFileInfo(resultFileName_).absolutePath();
    openDialog_->setDirectory(IsResultsFolder(folder) ? folder : QDir::homePath());
    if (openDialog_->exec() != QDialog::Accepted || openDialog_->selectedFiles().isEmpty()) return;
    OpenRows(openDialog_->selectedFiles().first());
}

void MainWindow::ShowRunRows() {
    if (!resultFileName_.isEmpty()) OpenRows(resultFileName_);
}

}  // namespace dodeko
