// Where the settings file and the results go.
#include "ui/window/ProgramPaths.h"

#include <QByteArray>
#include <QDir>
#include <QFileInfo>
#include <QList>
#include <QLocale>
#include <QStandardPaths>
#include <QStorageInfo>

namespace dodeko {

QString SettingsFileFor(const QString& appDir) {
    // A build folder or a prefix in the home folder is writable too: that alone does not make
    // the program portable. A settings file already there is kept in use, so none is lost.
    const QString beside = appDir + QStringLiteral("Dodeko.ini");
    const bool portable =
        QFileInfo::exists(appDir + QStringLiteral("portable")) || QFileInfo::exists(beside);
    if (portable && QFileInfo(appDir).isWritable()) return beside;
    const QString folder = QStandardPaths::writableLocation(QStandardPaths::AppConfigLocation);
    QDir().mkpath(folder);
    return folder + QStringLiteral("/Dodeko.ini");
}

// A folder worth proposing for results: a real, writable folder. Pseudo file systems (/proc,
// /sys) are left out: a file dialog that looks at their files can block on them.
bool IsResultsFolder(const QString& folder) {
    if (folder.isEmpty()) return false;
    const QFileInfo info(folder);
    if (!info.isDir() || !info.isWritable()) return false;
    const QStorageInfo storage(folder);
    static const QList<QByteArray> pseudo = {"proc",       "sysfs",    "devtmpfs", "devpts",
                                             "cgroup",     "cgroup2",  "debugfs",  "tracefs",
                                             "securityfs", "configfs", "pstore",   "bpf",
                                             "efivarfs",   "fusectl",  "mqueue",   "hugetlbfs"};
    return storage.isValid() && storage.bytesTotal() > 0 &&
           !pseudo.contains(storage.fileSystemType());
}

char LocaleListSeparator() {
    return QLocale().decimalPoint() == QStringLiteral(",") ? ';' : ',';
}

}  // namespace dodeko
