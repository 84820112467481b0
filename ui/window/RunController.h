// One run of the desktop program: its worker thread, its clock and the look at its progress.
#pragma once

#include <QElapsedTimer>
#include <QObject>
#include <memory>

#include "engine/request/SearchThread.h"
#include "engine/search/RunListener.h"
#include "engine/search/StatusText.h"
#include "engine/search/TimeLeft.h"

class QTimer;

namespace dodeko {

// The worker's listener: its reports, posted from the worker's thread, come to the window's
// thread as signals, as do the share done and the time left, looked at four times a second.
class RunController : public QObject, private RunListener {
    Q_OBJECT

public:
    explicit RunController(QObject* parent = nullptr);
    ~RunController() override;  // stops a run and waits for it

    bool IsRunning() const { return worker_ != nullptr; }
    // Starts a run on its own copy of the row; false when the system has no thread for it.
    bool Start(RunRequest request, const SharedOutputSettings& options);
    // Asks the run to stop after its next whole row; returns at once.
    void Stop();
    // Stops the run, waits for it and says how it ended; no Ended signal follows. For an end
    // that cannot wait for the event loop (closing, exiting).
    RunOutcome StopAndWait();

signals:
    void Progress(RowCounter rowCount);
    // The share done, 0..1, and the seconds left (negative while nothing can be said).
    void ShareDone(double share, double secondsLeft);
    void Ended(const RunOutcome& outcome);

private:
    void PostProgress() override;
    void PostRunEnded() override;
    void ShowProgress();
    void LookAtShare();
    void EndOfRun();
    RunOutcome Finish();

    std::unique_ptr<SearchThread> worker_;
    QTimer* shareTimer_ = nullptr;
    QElapsedTimer clock_;
    TimeLeft timeLeft_;
};

}  // namespace dodeko
