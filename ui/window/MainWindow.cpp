// The main window: its panels composed, the run's commands, its life.
#include "ui/window/MainWindow.h"

#include <QApplication>
#include <QCloseEvent>
#include <QCoreApplication>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QKeyEvent>
#include <QMessageBox>
#include <QPushButton>
#include <QScreen>
#include <QVBoxLayout>
#include <cstdio>

#include "engine/request/RunSize.h"
#include "engine/rows/FieldSyntax.h"
#include "ui/browser/RowsBrowser.h"
#include "ui/widgets/Named.h"
#include "ui/window/HelpWindow.h"
#include "ui/window/LargeRunQuestion.h"
#include "ui/window/ProgramPaths.h"
#include "ui/window/RowBeginningPanel.h"
#include "ui/window/RunPanel.h"
#include "ui/window/WindowPlacement.h"

namespace dodeko {

MainWindow::MainWindow(QWidget* parent) : QMainWindow(parent) {
    setObjectName(QStringLiteral("FrmMain"));
    setWindowTitle(QStringLiteral("Dodeko 2.0"));

    // 1. Program-wide values, before anything reads them.
    appDir_ = QCoreApplication::applicationDirPath() + QDir::separator();
    windowsListSeparator_ = LocaleListSeparator();
    // Parentless: it may be called as the program ends, after this window has gone.
    reportError_ = [](const QString& text) { QMessageBox::critical(nullptr, tr("Dodeko"), text); };
    OutputSettings s = output_.Get();
    s.ListSeparator = windowsListSeparator_;
    output_.Set(s);

    // 2. The beginning's panel above the run's, and the run's status bar at the foot.
    auto* central = new QWidget(this);
    setCentralWidget(central);
    beginning_ = new RowBeginningPanel(output_, central);
    runs_ = new RunPanel(central);
    auto* column = new QVBoxLayout(central);
    column->setContentsMargins(0, 0, 0, 0);
    column->addWidget(beginning_);
    column->addWidget(runs_);
    setStatusBar(runs_->StatusBar());
    std::vector<QWidget*> order{runs_->RunStopButton(), runs_->ExitButton()};
    for (QWidget* w : beginning_->TabOrder()) order.push_back(w);
    for (std::size_t i = 0; i + 1 < order.size(); ++i) setTabOrder(order[i], order[i + 1]);
    connect(beginning_, &RowBeginningPanel::Said, this, &MainWindow::SetStatusText);
    connect(beginning_, &RowBeginningPanel::RowTypeChosen, this, &MainWindow::ShowRowType);
    connect(runs_, &RunPanel::RunStopPressed, this, &MainWindow::RunOrStop);
    connect(runs_, &RunPanel::ExitPressed, this, &MainWindow::ExitProgram);
    connect(runs_, &RunPanel::ShowRowsPressed, this, &MainWindow::ShowRunRows);
    connect(runs_, &RunPanel::Ended, this, [this](const RunOutcome& end) { EndRun(end, true); });

    BuildDialogs();
    BuildMenu();
    connect(runs_, &RunPanel::RunningChanged, this,
            [this](bool running) { ItmRun_->setEnabled(!running); });
    setFixedSize(sizeHint().expandedTo(QSize(625, 168)));
    setAcceptDrops(true);  // a result file dropped here opens in a browser
}

MainWindow::~MainWindow() {
    EndRunForShutdown(false);
    if (shown_ && !placementSaved_) SaveMainPlacement(true);
    if (browser_ && browser_->isVisible()) SaveBrowserPlacement();
}

void MainWindow::SaveMainPlacement(bool visible) {
    placementSaved_ = true;
    if (settings_) SavePlacement(*settings_, QStringLiteral("MainWindow"), this, visible);
}

QString MainWindow::StatusText() const {
    return runs_->StatusText();
}

void MainWindow::SetStatusText(const QString& text) {
    runs_->SetStatusText(text);
}

// The Row menu's marks follow the row type.
void MainWindow::ShowRowType(RowType type) {
    ItmAll_->setChecked(type == RowType::All);
    ItmAllInt_->setChecked(type == RowType::AllInt);
    ItmAllInt1_->setChecked(type == RowType::AllInt1);
}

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
        (focused && focused->isEnabled() ? focused : runs_->RunStopButton())->click();
        return;
    }
    QMainWindow::keyPressEvent(event);
}

bool MainWindow::IsRunning() const {
    return runs_->IsRunning();
}

void MainWindow::Run() {
    if (IsRunning()) return;  // never a second worker
    const std::optional<RowType> type = beginning_->SelectedRowType();
    if (!type) {
        SetStatusText(tr("Choose a row type first."));
        return;
    }

    // 1. The input check reports its own faults.
    if (!beginning_->CheckInput()) return;

    // 2. A filter that does not fit the row type or size is refused before any file is made.
    std::string refusal;
    std::optional<RowFilter> filter = FilterFor(*type, refusal);
    if (!refusal.empty()) {
        SetStatusText(tr("Filter: %1.").arg(QString::fromStdString(refusal)));
        return;
    }

    // 3. Move the first fixed note to 0.
    beginning_->TransposeIfAsked();

    // 4. The result file, proposed as the scale size plus ".txt" in the last results folder.
    const RowState& row = beginning_->Row();
    saveDialog_->setDirectory(IsResultsFolder(resultsPath_) ? resultsPath_ : QDir::homePath());
    saveDialog_->selectFile(QString::number(row.RowSize) + QStringLiteral(".txt"));
    if (saveDialog_->exec() != QDialog::Accepted || saveDialog_->selectedFiles().isEmpty()) return;
    const QString chosen = saveDialog_->selectedFiles().first();
    const QString folder = QFileInfo(chosen).absolutePath() + QDir::separator();
    if (IsResultsFolder(folder)) resultsPath_ = folder;

    // 5. A run too large to have been meant is asked about first.
    if (askBeforeLargeRuns_)
        if (const std::optional<RunSize> size =
                EstimateRunSize(*type, row, output_.Get(), filter.has_value());
            size && size->Rows > kLargeRunRows &&
            !AskLargeRun(this, *size, QFileInfo(chosen).fileName(), &askBeforeLargeRuns_))
            return;
    resultFileName_ = chosen;
    ReleaseBrowsedFile();

    // 6. The worker gets its own copy of the row state.
    RunRequest request;
    request.Type = *type;
    request.Row = row;
    request.ResultFile = QFile::encodeName(resultFileName_).toStdString();
    request.Filter = std::move(filter);
    if (!runs_->Start(std::move(request), output_))
        QMessageBox::critical(this, windowTitle(),
                              tr("The search could not be started: no thread."));
}

void MainWindow::Stop() {
    runs_->Stop();
}

// The end-of-run actions. A file that failed is told in the status text, and its path and
// reason in a message box, which is left out only while the window is being destroyed.
void MainWindow::EndRun(const RunOutcome& end, bool reportFileError) {
    runs_->ShowEnd(end, QFileInfo(resultFileName_).isFile());
    if (end.Error && reportFileError)
        ReportError(tr("The file %1 could not be written: %2.")
                        .arg(QString::fromStdString(end.Error->Path),
                             QString::fromStdString(end.Error->Reason)));
}

// A run in progress is stopped as Stop does, and its file closed, before the program ends.
void MainWindow::EndRunForShutdown(bool reportFileError) {
    if (IsRunning()) EndRun(runs_->StopAndWait(), reportFileError);
}

void MainWindow::showEvent(QShowEvent* event) {
    placementSaved_ = false;
    // Centred on the screen unless a stored position applies.
    if (!shown_ &&
        !(settings_ && RestorePlacement(*settings_, QStringLiteral("MainWindow"), this, true)))
        if (QScreen* screen = this->screen())
            move(screen->availableGeometry().center() - QPoint(width() / 2, height() / 2));
    QMainWindow::showEvent(event);
    if (shown_) return;
    shown_ = true;
    // The focus starts on the first control of the tab order; a fault found while the
    // settings are loaded then moves it to its field.
    runs_->RunStopButton()->setFocus(Qt::OtherFocusReason);
    if (onFirstShow_) onFirstShow_();
}

void MainWindow::closeEvent(QCloseEvent* event) {
    EndRunForShutdown(true);
    SaveMainPlacement(false);
    // Windows of their own would keep the program running.
    if (help_) help_->close();
    if (browser_ && browser_->isVisible()) SaveBrowserPlacement();
    for (RowsBrowser* browser : Browsers()) browser->hide();
    event->accept();
}

// Ends the event loop without closing the windows (which quit() would do, saving the placement
// as closed): the window saves its placement when it is destroyed, after the settings.
void MainWindow::ExitProgram() {
    EndRunForShutdown(true);
    QCoreApplication::exit(0);
}

void MainWindow::EndOnSignal() {
    reportError_ = [](const QString& text) {
        std::fprintf(stderr, "dodeko: %s\n", text.toLocal8Bit().constData());
    };
    ExitProgram();
}

// A window of its own, with no parent: a modal dialog (the options) does not block it, so
// help opened with F1 there can be read, scrolled and closed beside it.
HelpWindow* MainWindow::Help() {
    if (!help_) help_ = std::make_unique<HelpWindow>();
    return help_.get();
}

}  // namespace dodeko
