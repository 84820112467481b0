// Drawing the program's icon.
#include "ui/widgets/ProgramIcon.h"

#include <QPainter>
#include <QPainterPath>
#include <QPixmap>
#include <QtMath>

namespace dodeko {

// Draws a ring, the line of a twelve-note row across it and a dot for each note, all scaled from
// size, and renders that at three sizes for the icon.
void PaintProgramIcon(QPainter& p, double size) {
    p.setRenderHint(QPainter::Antialiasing);
    const QPointF centre(size / 2.0, size / 2.0);
    const double radius = size * 0.40;
    auto at = [&](int note) {
        // The y axis points down, so -90 degrees puts note 0 at the top and the notes run
        // clockwise: note 3 is at 0 degrees, on the right.
        const double angle = qDegreesToRadians(note * 30.0 - 90.0);
        return centre + QPointF(radius * std::cos(angle), radius * std::sin(angle));
    };
    p.setPen(QPen(QColor(0x8a, 0x8f, 0x98), size / 32.0));
    p.setBrush(QColor(0xf4, 0xf1, 0xe8));
    p.drawEllipse(centre, size * 0.47, size * 0.47);
    const int row[] = {0, 11, 1, 10, 2, 9, 3, 8, 4, 7, 5, 6};  // intervals 11, 2, 9, 4, ...
    QPainterPath path(at(row[0]));
    for (int note : row) path.lineTo(at(note));
    p.setBrush(Qt::NoBrush);
    p.setPen(QPen(QColor(0x2d, 0x5b, 0x9a), size / 24.0));
    p.drawPath(path);
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(0xb0, 0x3a, 0x2e));
    // The added 0.5 keeps the dots visible when small: at 16 pixels the radius is about 1.2, not
    // 0.7.
    for (int note = 0; note < 12; ++note)
        p.drawEllipse(at(note), size / 22.0 + 0.5, size / 22.0 + 0.5);
}

QIcon ProgramIcon() {
    QIcon icon;
    for (int size : {16, 32, 64}) {
        QPixmap pixmap(size, size);
        pixmap.fill(Qt::transparent);
        QPainter p(&pixmap);
        PaintProgramIcon(p, size);
        icon.addPixmap(pixmap);
    }
    return icon;
}

}  // namespace dodeko
