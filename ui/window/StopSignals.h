// SIGTERM and SIGHUP brought into the event loop of the desktop program.
#pragma once

#include <QObject>

class QSocketNotifier;

namespace dodeko {

// SIGTERM (the desktop session ending, systemd, kill) and SIGHUP, brought into the event loop:
// a signal handler may do almost nothing, so it only writes the signal's number into a pipe
// that the loop watches. One object at a time; the default actions come back with its end.
class StopSignals : public QObject {
    Q_OBJECT

public:
    explicit StopSignals(QObject* parent = nullptr);
    ~StopSignals() override;

signals:
    void Received(int signal);

private:
    void Read();

    int pipe_[2] = {-1, -1};
    QSocketNotifier* notifier_ = nullptr;
};

}  // namespace dodeko
