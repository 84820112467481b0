// File > Open Recent: the result files opened last, the newest first, as the settings keep them.
#pragma once

#include <QObject>
#include <QStringList>
#include <string>
#include <vector>

class QMenu;

namespace dodeko {

class RecentFiles : public QObject {
    Q_OBJECT

public:
    static constexpr int kMost = 10;

    // Fills `menu`, which it keeps up to date; the menu is off while the list is empty.
    RecentFiles(QMenu* menu, QObject* parent);

    // A file opened: first in the list, once.
    void Add(const QString& path);
    void Clear();
    const QStringList& Files() const { return files_; }
    void Load(const std::vector<std::string>& files);
    std::vector<std::string> Saved() const;

signals:
    void OpenAsked(const QString& path);

private:
    void Rebuild();

    QMenu* menu_;
    QStringList files_;
};

}  // namespace dodeko
