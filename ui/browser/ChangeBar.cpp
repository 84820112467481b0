// The bar of a file changed on disk, and its watch.
#include "ui/browser/ChangeBar.h"

#include <QFileSystemWatcher>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QTimer>

#include "ui/widgets/Named.h"

namespace dodeko {

// Pairs a hidden warning bar with the watch that brings it up. Watch arms two triggers, the
// system's file notice and a one-second timer, and both run Look, which asks the caller's callback
// whether the file really changed. The first yes shows the bar, stops the timer and emits
// ChangeSeen; Reload is only passed on as a signal. StopWatching, which Watch calls first, resets
// all of this for the next file.
ChangeBar::ChangeBar(QWidget* parent) : QFrame(parent) {
    setObjectName(QStringLiteral("BarChanged"));
    setFrameShape(QFrame::StyledPanel);
    setAutoFillBackground(true);
    QPalette colours = palette();
    colours.setColor(QPalette::Window, QColor(255, 243, 205));
    colours.setColor(QPalette::WindowText, QColor(60, 45, 0));
    setPalette(colours);
    auto* row = new QHBoxLayout(this);
    const QString text = tr("The file changed on disk.");
    LblChanged_ = Named(new QLabel(text, this), "LblChanged", text);
    ButReload_ = Named(new QPushButton(tr("Reload"), this), "ButReload", tr("Reload"));
    connect(ButReload_, &QPushButton::clicked, this, &ChangeBar::ReloadPressed);
    row->addWidget(LblChanged_, 1);
    row->addWidget(ButReload_);
    hide();

    // Another program may rewrite, cut or replace the file.
    watcher_ = new QFileSystemWatcher(this);
    connect(watcher_, &QFileSystemWatcher::fileChanged, this, &ChangeBar::Look);
    timer_ = new QTimer(this);
    timer_->setInterval(1000);
    connect(timer_, &QTimer::timeout, this, &ChangeBar::Look);
}

void ChangeBar::Watch(const QString& path, std::function<bool()> changed) {
    StopWatching();
    changed_ = std::move(changed);
    watcher_->addPath(path);
    timer_->start();
}

void ChangeBar::StopWatching() {
    // removePaths warns about an empty list, so it is called only while something is watched.
    if (!watcher_->files().isEmpty()) watcher_->removePaths(watcher_->files());
    timer_->stop();
    changed_ = nullptr;
    hide();
}

void ChangeBar::Look() {
    if (changed_ && changed_()) ShowChange();
}

void ChangeBar::ShowChange() {
    // The system's notices go on after the timer has stopped; this check keeps them from emitting
    // ChangeSeen again.
    if (Shown()) return;
    timer_->stop();
    show();
    emit ChangeSeen();
}

}  // namespace dodeko
