// Painting a drawing's items: glyph outlines, lines, boxes and texts.
#include "ui/views/DrawingPainter.h"

#include <QFont>
#include <QFontMetricsF>
#include <QPainter>
#include <QPainterPath>
#include <map>
#include <type_traits>

#include "engine/music/MusicGlyphs.h"

namespace dodeko {
namespace {

// Turns a Drawing's items into QPainter calls. PaintDrawing visits the items in order, so later
// ones cover earlier ones, and each item type has its own branch. Colours are named by Hue in the
// drawing and resolved by ColourOf only while painting, so one drawing can be painted with
// different ViewColours. GlyphPath builds a glyph's outline at its first use and keeps it in a
// static map shared by all calls, so painting belongs on one thread.
QColor ColourOf(Hue hue, const ViewColours& c) {
    switch (hue) {
        case Hue::Back:
            return c.Back;
        case Hue::Ink:
            return c.Ink;
        case Hue::Rim:
            return c.Rim;
        case Hue::Path:
            return c.Path;
        case Hue::Duplicate:
            return c.Duplicate;
        case Hue::Missing:
            return c.Missing;
        case Hue::Sounding:
            return c.Sounding;
        case Hue::SoundingBack:
            return c.SoundingBack;
        case Hue::LabelBack:
            return c.LabelBack;
    }
    // Reached only by a value outside the cases above. The switch has no default label, so a
    // compiler can warn when a new Hue lacks a case.
    return c.Ink;
}

// A glyph's outline in ems, y up, made once.
const QPainterPath& GlyphPath(char32_t code) {
    // A std::map does not move its elements when others are inserted, so the references handed out
    // stay valid as the map grows.
    static std::map<char32_t, QPainterPath> made;
    const auto found = made.find(code);
    if (found != made.end()) return found->second;
    QPainterPath path;
    // A code without an outline leaves the path empty. The empty path is stored too, so the glyph
    // paints nothing and is not looked up again.
    if (const GlyphOutline* g = FindGlyph(code)) {
        for (std::size_t k = 0; k < g->Count; ++k) {
            const PathStep& s = g->Steps[k];
            switch (s.Op) {
                case 'M':
                    path.moveTo(s.A, s.B);
                    break;
                case 'L':
                    path.lineTo(s.A, s.B);
                    break;
                case 'Q':
                    path.quadTo(s.A, s.B, s.C, s.D);
                    break;
                case 'C':
                    path.cubicTo(s.A, s.B, s.C, s.D, s.E, s.F);
                    break;
                default:
                    path.closeSubpath();
            }
        }
    }
    return made.emplace(code, path).first->second;
}

}  // namespace

void PaintDrawing(QPainter& painter, const Drawing& drawing, const ViewColours& colours) {
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    for (const Drawing::Item& item : drawing.Items) {
        std::visit(
            [&](const auto& i) {
                using T = std::decay_t<decltype(i)>;
                if constexpr (std::is_same_v<T, GlyphItem>) {
                    // The outline has y up and the painter has y down, hence the negative scale. A
                    // point is scaled first and moved second: with X 100, Y 50 and Size 40, the
                    // outline point (0.5, 0.25) lands at (120, 40).
                    QTransform place;
                    place.translate(i.X, i.Y);
                    place.scale(i.Size, -i.Size);
                    painter.fillPath(place.map(GlyphPath(i.Code)), ColourOf(i.Colour, colours));
                } else if constexpr (std::is_same_v<T, LineItem>) {
                    QPen pen(ColourOf(i.Colour, colours), i.Width);
                    // The pattern counts in pen widths, so dashes grow with the line: at width 1.5
                    // the 4 and 2 mean 6 and 3 units.
                    if (i.Dashed) pen.setDashPattern({4, 2});
                    painter.setPen(pen);
                    painter.drawLine(QPointF(i.X1, i.Y1), QPointF(i.X2, i.Y2));
                } else if constexpr (std::is_same_v<T, CircleItem>) {
                    painter.setPen(QPen(ColourOf(i.Rim, colours), i.Width));
                    // The brush stays set from item to item, so a hollow circle must clear it or
                    // it would be filled with the colour of an earlier box or circle.
                    if (i.Hollow)
                        painter.setBrush(Qt::NoBrush);
                    else
                        painter.setBrush(ColourOf(i.Fill, colours));
                    painter.drawEllipse(QPointF(i.X, i.Y), i.Radius, i.Radius);
                } else if constexpr (std::is_same_v<T, BoxItem>) {
                    // The pen also carries over; without this the box would be outlined in the
                    // previous item's pen.
                    painter.setPen(Qt::NoPen);
                    painter.setBrush(ColourOf(i.Colour, colours));
                    painter.drawRoundedRect(QRectF(i.X, i.Y, i.Width, i.Height), i.Radius,
                                            i.Radius);
                } else {
                    QFont font = painter.font();
                    // setPixelSize needs a value above 0. The fraction is cut off, so 11.8 becomes
                    // 11, and 0.6 becomes 0 and is raised to 1.
                    font.setPixelSize(std::max(1, static_cast<int>(i.Size)));
                    painter.setFont(font);
                    painter.setPen(ColourOf(i.Colour, colours));
                    const QString text = QString::fromStdString(i.Text);
                    // drawText takes the left end of the baseline, so a centred text moves left by
                    // half its width: 30 wide at X 100 starts at 85. Other anchors start at X.
                    const double shift = i.Align == TextItem::Anchor::Middle
                                             ? QFontMetricsF(font).horizontalAdvance(text) / 2
                                             : 0;
                    painter.drawText(QPointF(i.X - shift, i.Y), text);
                }
            },
            item);
    }
    painter.restore();
}

}  // namespace dodeko
