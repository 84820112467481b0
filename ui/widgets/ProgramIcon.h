// The program's icon, drawn in code.
#pragma once

#include <QIcon>

class QPainter;

namespace dodeko {

// The program's icon: an all-interval row drawn on the twelve notes of a circle.
QIcon ProgramIcon();

// Draws the icon into a square of `size` pixels, on any paint device (a picture, an SVG).
void PaintProgramIcon(QPainter& painter, double size);

}  // namespace dodeko
