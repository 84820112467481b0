#include <QApplication>

#include "ui/DodekoAbout.h"
#include "ui/DodekoMain.h"
#include "ui/DodekoOptions.h"
#include "ui/ProgramIcon.h"
#include "ui/StopSignals.h"

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Dodeko"));
    QApplication::setApplicationVersion(QStringLiteral("2.0"));
    QApplication::setWindowIcon(dodeko::ProgramIcon());

    // Created in this order and destroyed in the reverse one.
    dodeko::TFrmMain main;
    dodeko::TFrmOptions options(main);
    dodeko::TFrmAbout about(&main);
    main.SetOptionsDialog(&options);
    main.SetAboutBox(&about);
    // Shown once: the settings are loaded, then the dialog and the window follow them.
    main.SetOnFirstShow([&options] {
        options.LoadSettings();
        options.ApplySettings();
    });

    // The end of the desktop session (SIGTERM) or of the terminal (SIGHUP) is Exit: a run
    // stops after a whole row, and the settings are written when the loop has ended.
    dodeko::StopSignals stopSignals;
    QObject::connect(&stopSignals, &dodeko::StopSignals::Received, &main,
                     &dodeko::TFrmMain::ExitProgram);

    main.show();
    return QApplication::exec();
}
