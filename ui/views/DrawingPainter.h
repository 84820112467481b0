// Paints an engine drawing with QPainter, in a view's colours.
#pragma once

#include "engine/music/Drawing.h"
#include "ui/views/ViewColours.h"

class QPainter;

namespace dodeko {

// The items in order at the painter's origin; glyphs as the outlines the SVG writer uses.
void PaintDrawing(QPainter& painter, const Drawing& drawing, const ViewColours& colours);

}  // namespace dodeko
