// dodeko: the desktop program.
#include <QApplication>
#include <cstdio>

#include "ui/widgets/ProgramIcon.h"
#include "ui/window/MainWindow.h"
#include "ui/window/Program.h"
#include "ui/window/ProgramArguments.h"
#include "ui/window/StopSignals.h"

int main(int argc, char** argv) {
    // --help and --version are the terminal's: answered before a display is needed.
    if (const std::optional<int> answered = dodeko::AnswerOnTerminal(argc, argv)) return *answered;
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Dodeko"));
    QApplication::setApplicationVersion(QStringLiteral(DODEKO_VERSION));
    QApplication::setWindowIcon(dodeko::ProgramIcon());
    // Qt has taken its own options out; the rest are ours.
    const dodeko::ProgramArguments arguments =
        dodeko::ReadProgramArguments(QApplication::arguments().mid(1));
    if (arguments.Refusal) {
        std::fputs(arguments.Refusal->toLocal8Bit().constData(), stderr);
        return 2;
    }

    // The windows, whose settings are loaded at the first show and written when the loop ends.
    dodeko::Program program;
    // The end of the desktop session (SIGTERM) or of the terminal (SIGHUP) is Exit: a run
    // stops after a whole row, and the settings are written when the loop has ended.
    dodeko::StopSignals stopSignals;
    QObject::connect(&stopSignals, &dodeko::StopSignals::Received, &program.Main(),
                     &dodeko::MainWindow::EndOnSignal);

    program.Main().show();
    // Each file given (the desktop's "Open With") in a browser, once the settings are in force.
    for (const QString& file : arguments.Files) program.Main().OpenRows(file);
    return QApplication::exec();
}
