// Texts between the engine and the windows: its strings as Qt's, and counts as the locale
// writes them.
#pragma once

#include <QLocale>
#include <QString>
#include <cstdint>
#include <string>

namespace dodeko {

inline QString FromStd(const std::string& text) {
    return QString::fromStdString(text);
}

// 1234567 as "1,234,567" (or as the locale groups its digits).
inline QString CountText(std::int64_t value) {
    return QLocale().toString(static_cast<qlonglong>(value));
}

}  // namespace dodeko
