// The bar that says the file shown changed on disk, with Reload, and the watch that finds out.
#pragma once

#include <QFrame>
#include <functional>

class QFileSystemWatcher;
class QLabel;
class QPushButton;
class QTimer;

namespace dodeko {

class ChangeBar : public QFrame {
    Q_OBJECT

public:
    explicit ChangeBar(QWidget* parent = nullptr);

    // Watches a file: `changed` says whether it changed since it was opened. The system tells
    // at once where it can, a look once a second finds it everywhere else.
    void Watch(const QString& path, std::function<bool()> changed);
    // The watch ends and the bar hides.
    void StopWatching();
    // Shows the bar and says so once: the file stays changed until it is opened again.
    void ShowChange();
    bool Shown() const { return !isHidden(); }

signals:
    void ReloadPressed();
    // The bar has just come: what the window shows of the file must be read again.
    void ChangeSeen();

private:
    void Look();

    std::function<bool()> changed_;
    QFileSystemWatcher* watcher_ = nullptr;
    QTimer* timer_ = nullptr;
    QLabel* LblChanged_ = nullptr;
    QPushButton* ButReload_ = nullptr;
};

}  // namespace dodeko
