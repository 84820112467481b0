// The local files a drag carries, for the windows that open what is dropped on them.
#pragma once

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

}  // namespace dodeko
