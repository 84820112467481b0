#include <QApplication>

#include "DodekoAbout.h"
#include "DodekoMain.h"

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Dodeko"));
    QApplication::setApplicationVersion(QStringLiteral("2.0"));

    // Created in this order and destroyed in the reverse one.
    dodeko::TFrmMain main;
    dodeko::TFrmAbout about(&main);
    main.SetAboutBox(&about);

    main.show();
    return QApplication::exec();
}
