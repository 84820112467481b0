// Where the program keeps its files: the settings file, the folders proposed for results, and
// the list separator of the user's locale.
#pragma once

#include <QString>

namespace dodeko {

// Where the settings file lives: in the user's configuration folder, unless the program is
// portable, with a file "portable" or an earlier "Dodeko.ini" beside it in a writable folder
// (appDir ends with a separator).
QString SettingsFileFor(const QString& appDir);

// Whether a folder is a real, writable folder to propose for result files.
bool IsResultsFolder(const QString& folder);

// The list separator of the user's locale: ";" where decimals are written with a comma.
char LocaleListSeparator();

}  // namespace dodeko
