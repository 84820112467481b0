// Writing a row on a staff: the engine's layout, painted at the widget's width.
#include "ui/views/RowStaff.h"

#include <QFile>
#include <QImage>
#include <QPainter>
#include <QResizeEvent>
#include <algorithm>
#include <cmath>

#include "engine/music/DrawingSvg.h"
#include "ui/views/DrawingPainter.h"

namespace dodeko {

// Paints the engine's staff layout as a widget and exports it as an image, PNG or SVG. SetRow
// builds layout_, from which the description, the height and the drawing are all taken. The height
// depends on the width, so the size policy, heightForWidth and resizeEvent together let the parent
// layout grant what the staves need. Paint serves the screen, Image and the printed sheet, which
// differ only in area and colours.
RowStaff::RowStaff(QWidget* parent) : QWidget(parent) {
    setBackgroundRole(QPalette::Base);
    setAutoFillBackground(true);
    QSizePolicy policy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    policy.setHeightForWidth(true);
    setSizePolicy(policy);
}

void RowStaff::SetRow(const Row& row, std::int32_t n, const PitchSettings& options,
                      const QString& name) {
    layout_ = StaffLayout(row, n, options, name.toStdString());
    name_ = name;
    // An index into the previous row means nothing in the new one.
    highlight_ = -1;
    setAccessibleDescription(Description());
    updateGeometry();
    update();
}

void RowStaff::Clear() {
    layout_ = StaffLayout();
    name_.clear();
    highlight_ = -1;
    setAccessibleDescription(QString());
    updateGeometry();
    update();
}

void RowStaff::SetHighlight(int index) {
    if (index == highlight_) return;
    highlight_ = index;
    update();
}

QString RowStaff::Description() const {
    return QString::fromStdString(layout_.Description());
}

double RowStaff::PaintHeight(double width) const {
    return layout_.Height(width);
}

int RowStaff::heightForWidth(int width) const {
    // Rounded up so the last fraction of a pixel is not cut; 80 keeps some room when the staff is
    // empty or low.
    return std::max(static_cast<int>(std::ceil(PaintHeight(width))), 80);
}

QSize RowStaff::sizeHint() const {
    return {480, heightForWidth(480)};
}

void RowStaff::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    // The staves wrap at the width: a scroll area holding the staff must learn its new height.
    if (heightForWidth(event->size().width()) != event->size().height()) updateGeometry();
}

void RowStaff::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    Paint(painter, QRectF(rect()), ColoursOf(palette()));
}

void RowStaff::Paint(QPainter& painter, const QRectF& area, const ViewColours& colours) const {
    if (layout_.Empty()) return;
    painter.save();
    painter.translate(area.topLeft());
    // Only the area's width shapes the drawing; its height is not checked, so callers size the
    // area with PaintHeight.
    PaintDrawing(painter, layout_.Draw(area.width(), highlight_), colours);
    painter.restore();
}

// Drawn larger than on screen, for print and slides.
QImage RowStaff::Image(int width) const {
    constexpr double scale = 2;
    // The default 1600 pixels are laid out as 800 units and drawn at twice the size. The height is
    // at least 1, since an image without height would be null.
    const double logical = width / scale;
    const int height = std::max(1, static_cast<int>(std::ceil(PaintHeight(logical) * scale)));
    QImage image(width, height, QImage::Format_ARGB32);
    image.fill(Qt::white);
    QPainter painter(&image);
    painter.scale(scale, scale);
    Paint(painter, QRectF(0, 0, logical, height / scale), PageColours());
    painter.end();
    return image;
}

bool RowStaff::SavePng(const QString& path) const {
    return HasRow() && Image().save(path, "PNG");
}

bool RowStaff::SaveSvg(const QString& path) const {
    if (!HasRow()) return false;
    // Laid out 1000 units wide, against 800 for the default PNG, so the staves can wrap at
    // different notes in the two files.
    const std::string svg =
        DrawingSvg(layout_.Draw(1000), name_.toStdString(), Description().toStdString());
    QFile file(path);
    // A short write counts as failure, and flush brings out errors that buffering would hide.
    return file.open(QIODevice::WriteOnly | QIODevice::Truncate) &&
           file.write(svg.data(), static_cast<qint64>(svg.size())) ==
               static_cast<qint64>(svg.size()) &&
           file.flush();
}

}  // namespace dodeko
