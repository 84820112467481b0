// The panel of the run: Run/Stop and Exit, and the status bar with the count, the share done,
// the time left, the filter in force and the way to the rows of the last run.
#pragma once

#include <QString>
#include <QWidget>

#include "engine/request/SearchThread.h"
#include "engine/rows/RowFilter.h"

class QLabel;
class QProgressBar;
class QPushButton;
class QStatusBar;
class QToolButton;

namespace dodeko {

class RunController;

class RunPanel : public QWidget {
    Q_OBJECT

public:
    explicit RunPanel(QWidget* parent = nullptr);

    // The bar the window shows at its foot; it is the panel's.
    QStatusBar* StatusBar() const { return StatusBar_; }
    QPushButton* RunStopButton() const { return ButRunStop_; }
    QPushButton* ExitButton() const { return ButExit_; }

    QString StatusText() const;
    void SetStatusText(const QString& text);
    // While a filter is on, the bar says which, so that a short file is not taken for a fault.
    void ShowFilter(const FilterChoice& choice);

    bool IsRunning() const;
    // Starts the run on its own copy of the request; false, with the panel as it was, when the
    // system has no thread for it.
    bool Start(RunRequest request, const SharedOutputSettings& options);
    // Asks the run to stop after its next whole row; returns at once.
    void Stop();
    // Stops the run, waits for it and shows its end, for an end that cannot wait for the event
    // loop (closing, exiting); no Ended signal follows.
    RunOutcome StopAndWait();
    // The end as the status bar says it; "Show rows" when the file is there to show.
    void ShowEnd(const RunOutcome& end, bool fileShown);

signals:
    void RunStopPressed();
    void ExitPressed();
    void ShowRowsPressed();
    void Ended(const RunOutcome& end);
    void RunningChanged(bool running);

private:
    void BuildStatusBar();
    void SetRunning(bool running);
    void ShowShare(double share, double secondsLeft);

    RunController* run_ = nullptr;
    bool shownRunning_ = false;
    QPushButton* ButRunStop_ = nullptr;
    QPushButton* ButExit_ = nullptr;
    QStatusBar* StatusBar_ = nullptr;
    QLabel* StatusText_ = nullptr;
    QProgressBar* ProgressBar_ = nullptr;
    QLabel* TimeLeft_ = nullptr;
    QLabel* FilterNote_ = nullptr;
    QToolButton* ButShowRows_ = nullptr;
};

}  // namespace dodeko
