// The local files a drag carries, for the windows that open what is dropped on them.
#pragma once

#include <QDragEnterEvent>
#include <QDropEvent>
#include <QMimeData>
#include <QStringList>
#include <QUrl>

namespace dodeko {

// None when the drag carries anything but local files (text, a web address).
inline QStringList DroppedFiles(const QMimeData* data) {
    QStringList files;
    if (!data || !data->hasUrls()) return files;
    for (const QUrl& url : data->urls()) {
        if (!url.isLocalFile()) return {};
        files << url.toLocalFile();
    }
    return files;
}

// A window's drag and drop: a drag of files is accepted, and a drop of them gives them to open.
inline void AcceptFileDrag(QDragEnterEvent* event) {
    if (!DroppedFiles(event->mimeData()).isEmpty()) event->acceptProposedAction();
}
inline QStringList TakeDroppedFiles(QDropEvent* event) {
    const QStringList files = DroppedFiles(event->mimeData());
    if (!files.isEmpty()) event->acceptProposedAction();
    return files;
}

}  // namespace dodeko
