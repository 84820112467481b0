// The question before a run of very many rows into a file: its rows and the file's size, and
// whether to ask again.
#pragma once

#include <QString>

#include "engine/request/RunSize.h"

class QWidget;

namespace dodeko {

// "About 479,001,600 rows, about 12.9 GB": the size as the question says it.
QString LargeRunText(const RunSize& size, const QString& file);

// True to run. `askAgain` is cleared when the user ticks "Do not ask again" and runs.
bool AskLargeRun(QWidget* parent, const RunSize& size, const QString& file, bool* askAgain);

}  // namespace dodeko
