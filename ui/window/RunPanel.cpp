// The run's panel: its buttons, its status bar and the run it starts and ends.
#include "ui/window/RunPanel.h"

#include <QApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QStatusBar>
#include <QToolButton>

#include "engine/search/StatusText.h"
#include "ui/widgets/Named.h"
#include "ui/window/RunController.h"

namespace dodeko {

RunPanel::RunPanel(QWidget* parent) : QWidget(parent) {
    // Announced by its caption, which changes to "Stop" during a run.
    ButRunStop_ = Named(new QPushButton(tr("Run"), this), "ButRunStop", QString());
    ButRunStop_->setDefault(true);
    ButExit_ = Named(new QPushButton(tr("Exit"), this), "ButExit", tr("Exit"));
    auto* buttons = new QHBoxLayout(this);
    buttons->addStretch(1);
    buttons->addWidget(ButRunStop_);
    buttons->addWidget(ButExit_);
    buttons->setContentsMargins(8, 0, 8, 8);
    connect(ButRunStop_, &QPushButton::clicked, this, &RunPanel::RunStopPressed);
    connect(ButExit_, &QPushButton::clicked, this, &RunPanel::ExitPressed);
    BuildStatusBar();

    // The run's reports come as signals, on this window's thread.
    run_ = new RunController(this);
    connect(run_, &RunController::Progress, this,
            [this](RowCounter count) { SetStatusText(QString::number(count)); });
    connect(run_, &RunController::ShareDone, this, &RunPanel::ShowShare);
    connect(run_, &RunController::Ended, this, [this](const RunOutcome& end) {
        SetRunning(false);
        emit Ended(end);
    });
}

void RunPanel::BuildStatusBar() {
    StatusBar_ = Named(new QStatusBar(this), "StatusBar", tr("Status"));
    StatusBar_->setSizeGripEnabled(false);
    // Its text is its accessible name, so each change is announced (the label raises the
    // name-changed event only while it has no name of its own).
    StatusText_ = Named(new QLabel(StatusBar_), "StatusText", QString());
    StatusText_->setAccessibleDescription(tr("Status"));
    StatusBar_->addWidget(StatusText_, 1);
    // During a run: how far the search has got, and the time left, beside the status text.
    ProgressBar_ =
        Named(new QProgressBar(StatusBar_), "ProgressBar", tr("Share of the search done"));
    ProgressBar_->setRange(0, 1000);
    ProgressBar_->setTextVisible(false);
    // As tall as the status text, so that the bar does not make the window taller.
    ProgressBar_->setFixedSize(120, StatusText_->sizeHint().height());
    TimeLeft_ = Named(new QLabel(StatusBar_), "TimeLeft", QString());
    TimeLeft_->setAccessibleDescription(tr("Time left"));
    FilterNote_ = Named(new QLabel(StatusBar_), "FilterNote", QString());
    FilterNote_->setMaximumWidth(260);
    StatusBar_->addPermanentWidget(FilterNote_);
    FilterNote_->hide();
    StatusBar_->addPermanentWidget(TimeLeft_);
    StatusBar_->addPermanentWidget(ProgressBar_);
    ProgressBar_->hide();
    TimeLeft_->hide();
    // After a run: its file in the rows browser.
    ButShowRows_ = Named(new QToolButton(StatusBar_), "ButShowRows", tr("Show rows"));
    ButShowRows_->setText(tr("&Show rows"));
    ButShowRows_->setAutoRaise(true);
    ButShowRows_->setFixedHeight(StatusText_->sizeHint().height());
    StatusBar_->addPermanentWidget(ButShowRows_);
    ButShowRows_->hide();
    connect(ButShowRows_, &QToolButton::clicked, this, &RunPanel::ShowRowsPressed);
}

QString RunPanel::StatusText() const {
    return StatusText_->text();
}

void RunPanel::SetStatusText(const QString& text) {
    StatusText_->setText(text);
}

void RunPanel::ShowFilter(const FilterChoice& choice) {
    const QString note = tr("Filter: %1").arg(QString::fromStdString(ChoiceText(choice)));
    FilterNote_->setText(
        FilterNote_->fontMetrics().elidedText(note, Qt::ElideRight, FilterNote_->maximumWidth()));
    FilterNote_->setAccessibleName(note);
    FilterNote_->setToolTip(note);
    FilterNote_->setVisible(!choice.Empty());
}

bool RunPanel::IsRunning() const {
    return run_->IsRunning();
}

bool RunPanel::Start(RunRequest request, const SharedOutputSettings& options) {
    // Running, before the worker can report anything.
    SetRunning(true);
    SetStatusText(tr("Running..."));
    if (run_->Start(std::move(request), options)) return true;
    SetRunning(false);
    SetStatusText(QString());
    return false;
}

void RunPanel::Stop() {
    run_->Stop();
}

RunOutcome RunPanel::StopAndWait() {
    const RunOutcome end = run_->StopAndWait();
    SetRunning(false);
    return end;
}

// The window's state during a run, set at both of its ends.
void RunPanel::SetRunning(bool running) {
    if (running == shownRunning_) return;
    shownRunning_ = running;
    if (running) {
        QApplication::setOverrideCursor(Qt::WaitCursor);
        ButShowRows_->hide();
    } else {
        QApplication::restoreOverrideCursor();
        ProgressBar_->hide();
        ProgressBar_->reset();
        TimeLeft_->hide();
        TimeLeft_->clear();
    }
    ButExit_->setEnabled(!running);
    ButRunStop_->setText(running ? tr("Stop") : tr("Run"));
    emit RunningChanged(running);
}

void RunPanel::ShowShare(double share, double secondsLeft) {
    if (!IsRunning()) return;
    ProgressBar_->setValue(static_cast<int>(share * 1000));
    ProgressBar_->show();
    if (secondsLeft >= 0) {
        TimeLeft_->setText(tr("%1 left").arg(QString::fromStdString(TimeText(secondsLeft))));
        TimeLeft_->show();
    }
}

void RunPanel::ShowEnd(const RunOutcome& end, bool fileShown) {
    QString text = QString::fromStdString(FinalStatusText(end.Result, end.RowCount));
    if (end.Error) text += tr(" Writing the file failed.");
    SetStatusText(text);
    ButShowRows_->setVisible(!end.Error && fileShown);
}

}  // namespace dodeko
