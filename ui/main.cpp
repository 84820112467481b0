// dodeko: the desktop program.
#include <QApplication>

#include "ui/widgets/ProgramIcon.h"
#include "ui/window/MainWindow.h"
#include "ui/window/Program.h"
#include "ui/window/StopSignals.h"

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Dodeko"));
    QApplication::setApplicationVersion(QStringLiteral("2.0"));
    QApplication::setWindowIcon(dodeko::ProgramIcon());

    // The windows, whose settings are loaded at the first show and written when the loop ends.
    dodeko::Program program;
    // The end of the desktop session (SIGTERM) or of the terminal (SIGHUP) is Exit: a run
    // stops after a whole row, and the settings are written when the loop has ended.
    dodeko::StopSignals stopSignals;
    QObject::connect(&stopSignals, &dodeko::StopSignals::Received, &program.Main(),
                     &dodeko::MainWindow::EndOnSignal);

    program.Main().show();
    return QApplication::exec();
}
