// What the desktop program was started with: result files to open, or a question that the
// terminal answers before any window (or display) is needed.
#pragma once

#include <QString>
#include <QStringList>
#include <optional>

namespace dodeko {

struct ProgramArguments {
    QStringList Files;               // absolute paths, in the order given
    std::optional<QString> Answer;   // the text of --help or --version, for standard output
    std::optional<QString> Refusal;  // an option it does not know, for standard error
};

// The arguments after the program's name, as the system gave them (Qt's own options, such as
// -platform, are taken out by QApplication before the files are read). "--" ends the options;
// "-" alone is no file it can open.
ProgramArguments ReadProgramArguments(const QStringList& arguments);

// Answers --help and --version on the terminal, before QApplication connects to a display;
// the exit code when it answered (0, or 1 when standard output could not take it).
std::optional<int> AnswerOnTerminal(int argc, char** argv);

}  // namespace dodeko
