// The main window: its commands, the run and the rows browser.
#include "ui/window/MainWindow.h"

#include <algorithm>

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QCoreApplication>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QProgressBar>
#include <QPushButton>
#include <QScreen>
#include <QSpinBox>
#include <QToolButton>

#include "engine/rows/FieldSyntax.h"
#include "engine/rows/RowInput.h"
#include "settings/ProfileFile.h"
#include "ui/browser/RowsBrowser.h"
#include "ui/widgets/Named.h"
#include "ui/window/HelpWindow.h"
#include "ui/window/ProgramPaths.h"
#include "ui/window/RunController.h"
#include "ui/window/WindowPlacement.h"

namespace dodeko {
MainWindow::MainWindow(QWidget* parent) : QMainWindow(parent) {
    setObjectName(QStringLiteral("FrmMain"));
    setWindowTitle(QStringLiteral("Dodeko 2.0"));

    // 1. Program-wide values, before anything reads them.
    appDir_ = QCoreApplication::applicationDirPath() + QDir::separator();
    windowsListSeparator_ = LocaleListSeparator();
    settingsPath_ = SettingsFileFor(appDir_);
    reportError_ = [this](const QString& text) { QMessageBox::critical(this, tr("Dodeko"), text); };
    OutputSettings s = output_.Get();
    s.ListSeparator = windowsListSeparator_;
    output_.Set(s);

    BuildControls();
    BuildMenu();

    // The run's reports come as signals, on this window's thread.
    run_ = new RunController(this);
    connect(run_, &RunController::Progress, this,
            [this](RowCounter count) { SetStatusText(QString::number(count)); });
    connect(run_, &RunController::ShareDone, this, &MainWindow::ShowShare);
    connect(run_, &RunController::Ended, this,
            [this](const RunOutcome& end) { EndRun(end, true); });

    // 2. The row model's start values.
    row_ = RowState{};
    row_.NoteCount = 1;
    row_.StartPosition = 1;
    row_.RowSize = SENum->value();
}

MainWindow::~MainWindow() {
    EndRunForShutdown(false);
    if (shown_ && !placementSaved_) SaveMainPlacement(true);
}

void MainWindow::SaveMainPlacement(bool visible) {
    placementSaved_ = true;
    try {
        SavePlacement(settingsPath_, QStringLiteral("MainWindow"), this, visible);
    } catch (const ProfileWriteError& e) {
        ReportError(QString::fromStdString(e.what()));
    }
}

// --- Status text ---------------------------------------------------------------------------

QString MainWindow::StatusText() const {
    return statusLabel_->text();
}
void MainWindow::SetStatusText(const QString& text) {
    statusLabel_->setText(text);
}

// --- Input check ---------------------------------------------------------------------------

std::int32_t MainWindow::ScaleValue() const {
    return std::clamp(SENum->value(), kMinRowSize, kMaxRowSize);
}

// The notes are read in the current scale; a fault selects its token in its field.
bool MainWindow::CheckInput() {
    row_.RowSize = ScaleValue();
    if (!ParseNotes()) return false;
    const std::optional<InputFault> fault =
        CheckFixedBeginning(row_, SelectedRowType().value_or(RowType::All));
    if (!fault || fault->Field == FieldKind::Intervals) ShowIntervals(row_.NoteCount - 1);
    if (!fault) return true;
    SetStatusText(QString::fromLatin1(fault->Message));
    QLineEdit* field = fault->Field == FieldKind::Notes ? EdtNotes : EdtIntervals;
    FocusAndSelect(field, field->text(), fault->Token);
    return false;
}

void MainWindow::ChangeScaleSize() {
    SetStatusText(QString());
    row_.RowSize = ScaleValue();
    CheckInput();
}

void MainWindow::ReadTypedRepeat() {
    if (CutAtLineBreak(EdtDInt)) return;
    SetStatusText(QString());
    const auto value = ReadDuplicateInterval(FieldBytes(EdtDInt->text()));
    if (!value) {
        EdtDInt->setSelection(0, static_cast<int>(EdtDInt->text().size()));
        return;
    }
    row_.DuplicateInterval = *value;
    if (*value == 0)
        EdtDInt->setText(QStringLiteral("Any"));  // runs this handler again, which selects it
}

void MainWindow::CheckRepeatOnLeave() {
    SetStatusText(QString());
    row_.DuplicateInterval = ReadDuplicateInterval(FieldBytes(EdtDInt->text())).value_or(0);
    if (row_.DuplicateInterval == 0) EdtDInt->setText(QStringLiteral("Any"));
}

// --- Row type ------------------------------------------------------------------------------

void MainWindow::SetRowType(RowType type) {
    SetStatusText(QString());
    ItmAll->setChecked(type == RowType::All);
    ItmAllInt->setChecked(type == RowType::AllInt);
    ItmAllInt1->setChecked(type == RowType::AllInt1);
    CBRowType->setCurrentIndex(static_cast<int>(type));  // from code: no change handler
    if (type == RowType::AllInt && SENum->value() % 2 == 1) SENum->setValue(SENum->value() - 1);
    SENum->setSingleStep(type == RowType::AllInt ? 2 : 1);
    Label4->setVisible(type == RowType::AllInt1);
    EdtDInt->setVisible(type == RowType::AllInt1);
}

void MainWindow::ChooseAll() {
    SetRowType(RowType::All);
}
void MainWindow::ChooseAllInt() {
    SetRowType(RowType::AllInt);
}
void MainWindow::ChooseAllInt1() {
    SetRowType(RowType::AllInt1);
}

void MainWindow::ApplyListedRowType() {
    SetStatusText(QString());
    if (const std::optional<RowType> type = SelectedRowType()) SetRowType(*type);
}

// The list's items are numbered as the row types; no item chosen is no row type.
std::optional<RowType> MainWindow::SelectedRowType() const {
    const int index = CBRowType->currentIndex();
    if (index < static_cast<int>(RowType::All) || index > static_cast<int>(RowType::AllInt1))
        return std::nullopt;
    return static_cast<RowType>(index);
}

// --- Run and Stop --------------------------------------------------------------------------

void MainWindow::RunOrStop() {
    if (IsRunning())
        Stop();
    else
        Run();
}

// Enter anywhere in the window presses Run/Stop, as a dialog's default button does: the fields
// pass the key on to their window.
void MainWindow::keyPressEvent(QKeyEvent* event) {
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
        auto* focused = qobject_cast<QPushButton*>(focusWidget());
        (focused && focused->isEnabled() ? focused : ButRunStop)->click();
        return;
    }
    QMainWindow::keyPressEvent(event);
}

// The window's state during a run, set at both of its ends.
void MainWindow::SetRunning(bool running) {
    if (running) {
        QApplication::setOverrideCursor(Qt::WaitCursor);
    } else {
        QApplication::restoreOverrideCursor();
        progressBar_->hide();
        progressBar_->reset();
        timeLeft_->hide();
        timeLeft_->clear();
    }
    ButExit->setEnabled(!running);
    if (running) ButShowRows->hide();
    ButRunStop->setText(running ? tr("Stop") : tr("Run"));
    ItmRun->setEnabled(!running);
}

void MainWindow::ShowShare(double share, double secondsLeft) {
    if (!IsRunning()) return;
    progressBar_->setValue(static_cast<int>(share * 1000));
    progressBar_->show();
    if (secondsLeft >= 0) {
        timeLeft_->setText(tr("%1 left").arg(QString::fromStdString(TimeText(secondsLeft))));
        timeLeft_->show();
    }
}

bool MainWindow::IsRunning() const {
    return run_->IsRunning();
}

void MainWindow::Run() {
    if (IsRunning()) return;  // never a second worker
    const std::optional<RowType> type = SelectedRowType();
    if (!type) {
        SetStatusText(tr("Choose a row type first."));
        return;
    }

    // 1. The input check reports its own faults.
    if (!CheckInput()) return;

    // 2. A filter that does not fit the row type or size is refused before any file is made.
    std::string refusal;
    std::optional<RowFilter> filter = FilterFor(*type, refusal);
    if (!refusal.empty()) {
        SetStatusText(tr("Filter: %1.").arg(QString::fromStdString(refusal)));
        return;
    }

    // 3. Move the first fixed note to 0.
    if (ChBAutoTranspose->isChecked() && row_.NoteCount > 0) Transpose(-row_.Notes[1]);

    // 4. The result file, proposed as the scale size plus ".txt" in the last results folder.
    saveDialog_->setDirectory(IsResultsFolder(resultsPath_) ? resultsPath_ : QDir::homePath());
    saveDialog_->selectFile(QString::number(row_.RowSize) + QStringLiteral(".txt"));
    if (saveDialog_->exec() != QDialog::Accepted || saveDialog_->selectedFiles().isEmpty()) return;
    resultFileName_ = saveDialog_->selectedFiles().first();
    const QString folder = QFileInfo(resultFileName_).absolutePath() + QDir::separator();
    if (IsResultsFolder(folder)) resultsPath_ = folder;
    ReleaseBrowsedFile();

    // 5. Running, before the worker can report anything.
    SetRunning(true);
    SetStatusText(tr("Running..."));

    // 6. The worker gets its own copy of the row state.
    RunRequest request;
    request.Type = *type;
    request.Row = row_;
    request.ResultFile = QFile::encodeName(resultFileName_).toStdString();
    request.Filter = std::move(filter);
    if (!run_->Start(std::move(request), output_)) {
        SetRunning(false);
        SetStatusText(QString());
        QMessageBox::critical(this, windowTitle(),
                              tr("The search could not be started: no thread."));
    }
}

void MainWindow::Stop() {
    run_->Stop();
}

// The end-of-run actions. A file that failed is told in the status text, and its path and
// reason in a message box, which is left out only while the window is being destroyed.
void MainWindow::EndRun(const RunOutcome& end, bool reportFileError) {
    SetRunning(false);
    QString text = QString::fromStdString(FinalStatusText(end.Result, end.RowCount));
    if (end.Error) text += tr(" Writing the file failed.");
    SetStatusText(text);
    ButShowRows->setVisible(!end.Error && QFileInfo(resultFileName_).isFile());
    if (end.Error && reportFileError)
        ReportError(tr("The file %1 could not be written: %2.")
                        .arg(QString::fromStdString(end.Error->Path),
                             QString::fromStdString(end.Error->Reason)));
}

// --- Rows browser --------------------------------------------------------------------------

void MainWindow::OpenRows(const QString& path) {
    ShowBrowser();
    browser_->OpenFile(path, LineLayout::From(output_.Get(), row_.RowSize));
}

void MainWindow::LookAtRow() {
    ShowBrowser();
    // A file open keeps its layout; without one, the bases are the options'.
    if (browser_->ShownPath().isEmpty())
        browser_->SetLayout(LineLayout::From(output_.Get(), row_.RowSize));
    browser_->AskForRow(EdtNotes->text());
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

// --- Other commands ------------------------------------------------------------------------

void MainWindow::ShowOptions() {
    SetStatusText(QString());
    if (optionsDialog_) optionsDialog_->exec();
}

void MainWindow::ShowAbout() {
    SetStatusText(QString());
    if (aboutBox_) aboutBox_->exec();
}

// A window of its own, with no parent: a modal dialog (the options) does not block it, so
// help opened with F1 there can be read, scrolled and closed beside it.
HelpWindow* MainWindow::Help() {
    if (!help_) help_ = std::make_unique<HelpWindow>();
    return help_.get();
}

void MainWindow::ShowHelpContents() {
    Help()->ShowContents();
}
void MainWindow::ShowHelpIndex() {
    Help()->ShowIndex();
}

void MainWindow::showEvent(QShowEvent* event) {
    placementSaved_ = false;
    // Centred on the screen unless a stored position applies.
    if (!shown_ && !RestorePlacement(settingsPath_, QStringLiteral("MainWindow"), this, true))
        if (QScreen* screen = this->screen())
            move(screen->availableGeometry().center() - QPoint(width() / 2, height() / 2));
    QMainWindow::showEvent(event);
    if (shown_) return;
    shown_ = true;
    // The focus starts on the first control of the tab order; a fault found while the
    // settings are loaded then moves it to its field.
    ButRunStop->setFocus(Qt::OtherFocusReason);
    if (onFirstShow_) onFirstShow_();
}

// A run in progress is stopped as Stop does, and its file closed, before the program ends.
void MainWindow::EndRunForShutdown(bool reportFileError) {
    if (IsRunning()) EndRun(run_->StopAndWait(), reportFileError);
}

void MainWindow::closeEvent(QCloseEvent* event) {
    EndRunForShutdown(true);
    SaveMainPlacement(false);
    if (help_) help_->close();  // a window of its own would keep the program running
    event->accept();
}

// Ends the event loop without closing the windows (which quit() would do, saving the placement
// as closed): the window saves its placement when it is destroyed, after the settings.
void MainWindow::ExitProgram() {
    EndRunForShutdown(true);
    QCoreApplication::exit(0);
}

}  // namespace dodeko
