// The list of the files opened last and its menu.
#include "ui/window/RecentFiles.h"

#include <QAction>
#include <QFileInfo>
#include <QMenu>

namespace dodeko {

RecentFiles::RecentFiles(QMenu* menu, QObject* parent) : QObject(parent), menu_(menu) {
    Rebuild();
}

// Removing the path before prepending it moves a known file to the front instead of listing it
// twice, and lets the list grow only for a new one.
void RecentFiles::Add(const QString& path) {
    files_.removeAll(path);
    files_.prepend(path);
    while (files_.size() > kMost) files_.removeLast();
    Rebuild();
}

void RecentFiles::Clear() {
    files_.clear();
    Rebuild();
}

void RecentFiles::Load(const std::vector<std::string>& files) {
    files_.clear();
    for (const std::string& file : files)
        if (files_.size() < kMost && !file.empty()) files_ << QString::fromStdString(file);
    // The first of two equal paths stays, which is the newer place. Repeats have already counted
    // towards kMost by then, so the list can end up shorter.
    files_.removeDuplicates();
    Rebuild();
}

std::vector<std::string> RecentFiles::Saved() const {
    std::vector<std::string> out;
    for (const QString& file : files_) out.push_back(file.toStdString());
    return out;
}

// "&1 rows.txt", the whole path as its tip, a file that has gone greyed out.
void RecentFiles::Rebuild() {
    menu_->clear();
    for (int k = 0; k < files_.size(); ++k) {
        const QString& file = files_[k];
        // The tenth item, k = 9, reads "10" with its mnemonic on the 0, since 1 already belongs to
        // the first.
        const QString number = k < 9 ? QStringLiteral("&%1").arg(k + 1) : QStringLiteral("1&0");
        // An ampersand in a file name is doubled so that the menu shows it instead of taking it as
        // a mnemonic: "a&b.txt" goes in as "a&&b.txt".
        QAction* item = menu_->addAction(
            QStringLiteral("%1 %2").arg(number, QFileInfo(file).fileName().replace('&', "&&")));
        item->setObjectName(QStringLiteral("ItmRecent%1").arg(k + 1));
        item->setToolTip(file);
        item->setStatusTip(file);
        item->setEnabled(QFileInfo::exists(file));
        // The path is captured by value, because the reference points into files_, which changes
        // after this loop.
        connect(item, &QAction::triggered, this, [this, file] { emit OpenAsked(file); });
    }
    if (!files_.isEmpty()) {
        menu_->addSeparator();
        QAction* clear = menu_->addAction(tr("&Clear Menu"));
        clear->setObjectName(QStringLiteral("ItmClearRecent"));
        connect(clear, &QAction::triggered, this, &RecentFiles::Clear);
    }
    menu_->setEnabled(!files_.isEmpty());
}

}  // namespace dodeko
