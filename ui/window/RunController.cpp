// A run of the main window: its thread, its reports and its end.
#include "ui/window/RunController.h"

#include <QTimer>

namespace dodeko {

RunController::RunController(QObject* parent) : QObject(parent) {
    shareTimer_ = new QTimer(this);
    shareTimer_->setInterval(250);
    connect(shareTimer_, &QTimer::timeout, this, &RunController::LookAtShare);
}

RunController::~RunController() {
    if (worker_) StopAndWait();
}

bool RunController::Start(RunRequest request, const SharedOutputSettings& options) {
    if (worker_) return false;  // never a second worker
    RunListener& listener = *this;
    worker_ = std::make_unique<SearchThread>(std::move(request), options, listener);
    if (!worker_->Start()) {
        worker_.reset();
        return false;
    }
    clock_.start();
    timeLeft_ = TimeLeft();
    shareTimer_->start();
    return true;
}

void RunController::Stop() {
    if (worker_) worker_->Stop();
}

RunOutcome RunController::StopAndWait() {
    if (!worker_) return {};
    worker_->Stop();
    return Finish();
}

RunOutcome RunController::Finish() {
    worker_->Join();
    const RunOutcome end = worker_->Outcome();
    worker_.reset();
    shareTimer_->stop();
    return end;
}

void RunController::PostProgress() {
    // On the worker's thread: hand over to the window's thread and return at once.
    QMetaObject::invokeMethod(this, &RunController::ShowProgress, Qt::QueuedConnection);
}

void RunController::PostRunEnded() {
    QMetaObject::invokeMethod(this, &RunController::EndOfRun, Qt::QueuedConnection);
}

void RunController::ShowProgress() {
    if (worker_) emit Progress(worker_->TakeProgress());
}

// The share of the search done is asked for at every look and shown at the next: the worker
// works it out when it next reports or looks at the stop request.
void RunController::LookAtShare() {
    if (!worker_) return;
    const double share = worker_->Share();
    worker_->AskShare();
    if (share < 0) return;
    const double seconds = static_cast<double>(clock_.elapsed()) / 1000;
    emit ShareDone(share, timeLeft_.Update(seconds, share));
}

void RunController::EndOfRun() {
    if (!worker_) return;  // already ended by StopAndWait
    const RunOutcome end = Finish();
    emit Ended(end);
}

}  // namespace dodeko
