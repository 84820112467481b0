// dodeko-icons FOLDER: writes the program's icon as dodeko.svg and as dodeko-N.png for the
// sizes of the icon theme, from the same drawing as the window's icon.
#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <QSvgGenerator>

#include "ui/widgets/ProgramIcon.h"

int main(int argc, char** argv) {
    QGuiApplication app(argc, argv);
    if (argc != 2) return 2;
    const QString folder = QString::fromLocal8Bit(argv[1]);
    for (int size : {16, 24, 32, 48, 64, 128, 256}) {
        QImage image(size, size, QImage::Format_ARGB32_Premultiplied);
        image.fill(Qt::transparent);
        QPainter painter(&image);
        dodeko::PaintProgramIcon(painter, size);
        painter.end();
        if (!image.save(folder + QStringLiteral("/dodeko-%1.png").arg(size))) return 1;
    }
    QSvgGenerator svg;
    svg.setFileName(folder + QStringLiteral("/dodeko.svg"));
    svg.setSize(QSize(256, 256));
    svg.setViewBox(QRect(0, 0, 256, 256));
    svg.setTitle(QStringLiteral("Dodeko"));
    QPainter painter(&svg);
    dodeko::PaintProgramIcon(painter, 256);
    return painter.end() ? 0 : 1;
}
