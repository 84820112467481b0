// Drawing a row on the circle of its scale: the engine's layout, painted at the widget's size.
#include "ui/views/RowCircle.h"

#include <QFile>
#include <QHelpEvent>
#include <QImage>
#include <QPainter>
#include <QToolTip>
#include <algorithm>
#include <cmath>

#include "engine/music/DrawingSvg.h"
#include "ui/views/DrawingPainter.h"

namespace dodeko {

namespace {

// The distance from a point to a segment.
double Distance(const QPointF& p, const QLineF& line) {
    const QPointF d = line.p2() - line.p1();
    const double length2 = QPointF::dotProduct(d, d);
    // How far along the segment the nearest point lies, held between its ends. For (0, 0) to (10,
    // 0) and the point (13, 4), 130 / 100 is cut to 1, so the distance is taken to (10, 0) and is
    // 5. A segment of no length uses its start, which avoids dividing by zero.
    const double t =
        length2 > 0 ? std::clamp(QPointF::dotProduct(p - line.p1(), d) / length2, 0.0, 1.0) : 0;
    const QPointF nearest = line.p1() + d * t;
    return std::hypot(p.x() - nearest.x(), p.y() - nearest.y());
}

}  // namespace

RowCircle::RowCircle(QWidget* parent) : QWidget(parent) {
    // Qt fills the background before paintEvent, so Paint draws only the row, and a widget without
    // a row shows the plain background.
    setBackgroundRole(QPalette::Base);
    setAutoFillBackground(true);
}

void RowCircle::SetRow(const ReadRow& row, const LineLayout& layout) {
    // Replaces the layout of the previous row. The highlighted note is not reset here, unlike in
    // Clear.
    circle_.emplace(row.Row, layout);
    setAccessibleDescription(QString::fromStdString(circle_->Description()));
    update();
}

void RowCircle::SetHighlightNote(int note) {
    if (note == highlight_) return;
    highlight_ = note;
    update();
}

void RowCircle::Clear() {
    circle_.reset();
    highlight_ = -1;
    setAccessibleDescription(QString());
    update();
}

void RowCircle::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    Paint(painter, QRectF(rect()), ColoursOf(palette()));
}

// The metrics must be those of the font the row is painted with: Paint passes the same line height
// to the layout, and only then do these boxes match what is drawn.
std::vector<RowCircle::StepLabel> RowCircle::StepLabels(const QRectF& area,
                                                        const QFontMetricsF& metrics) const {
    std::vector<StepLabel> labels;
    if (!circle_) return labels;
    for (const CircleLayout::Step& s :
         circle_->Steps(area.width(), area.height(), metrics.height())) {
        StepLabel label;
        label.Step = s.Index;
        label.Text = QString::fromStdString(s.Text);
        // The layout counts from (0, 0), so chord and box are moved to the area's corner.
        label.Chord = QLineF(s.X1, s.Y1, s.X2, s.Y2).translated(area.topLeft());
        if (s.Labelled)
            label.Box = QRectF(s.BoxX, s.BoxY, s.BoxWidth, s.BoxHeight).translated(area.topLeft());
        labels.push_back(label);
    }
    return labels;
}

int RowCircle::StepAt(const QPointF& point) const {
    const QFontMetricsF metrics(font());
    int best = 0;
    // The reach in pixels; it shrinks to the best distance found so far.
    double nearest = 5;
    for (const StepLabel& label : StepLabels(QRectF(rect()), metrics)) {
        // Inside a label's box the distance is 0, so a label beats a chord passing nearby. An
        // unlabelled step has a null box, which contains no point. On a tie the later step wins.
        const double d = label.Box.contains(point) ? 0 : Distance(point, label.Chord);
        if (d <= nearest) {
            nearest = d;
            best = label.Step;
        }
    }
    return best;
}

QString RowCircle::StepText(int step) const {
    return circle_ ? QString::fromStdString(circle_->StepText(step)) : QString();
}

bool RowCircle::event(QEvent* event) {
    if (event->type() == QEvent::ToolTip) {
        auto* help = static_cast<QHelpEvent*>(event);
        const QString text = StepText(StepAt(help->pos()));
        if (text.isEmpty())
            QToolTip::hideText();
        else
            QToolTip::showText(help->globalPos(), text, this);
        // Handled here, so QWidget does not show its own tool tip as well.
        return true;
    }
    return QWidget::event(event);
}

void RowCircle::Paint(QPainter& painter, const QRectF& area, const ViewColours& colours) const {
    if (!circle_) return;
    // The painter's font decides the size of the lettering, so a caller chooses it by setting the
    // font first, as SavePng does.
    const double line = QFontMetricsF(painter.font()).height();
    painter.save();
    painter.translate(area.topLeft());
    PaintDrawing(painter, circle_->Draw(area.width(), area.height(), line, highlight_), colours);
    painter.restore();
}

bool RowCircle::SavePng(const QString& path, int side) const {
    QImage image(side, side, QImage::Format_ARGB32);
    // A new QImage holds undefined pixels until it is filled.
    image.fill(Qt::white);
    QPainter painter(&image);
    QFont font = painter.font();
    // The lettering grows with the image: side 800 gives 20 pixels, and sides below 440 stay at
    // 10.
    font.setPixelSize(std::max(10, side / 40));
    painter.setFont(font);
    // Page colours rather than the widget's palette, so the file does not depend on the desktop's
    // theme.
    Paint(painter, QRectF(0, 0, side, side), PageColours());
    painter.end();
    return image.save(path, "PNG");
}

bool RowCircle::SaveSvg(const QString& path, int side) const {
    // There is no layout to draw from. SavePng in the same state writes a blank white page.
    if (!circle_) return false;
    // No font is at hand to measure, so the line height is taken as 1.2 times the pixel size
    // SavePng would use: 24 for side 800.
    const std::string svg =
        DrawingSvg(circle_->Draw(side, side, 1.2 * std::max(10, side / 40), highlight_), "Tone row",
                   circle_->Description());
    QFile file(path);
    // QFile buffers what is written, so an error such as a full disk may show only at the flush;
    // its result is therefore part of the answer.
    return file.open(QIODevice::WriteOnly | QIODevice::Truncate) &&
           file.write(svg.data(), static_cast<qint64>(svg.size())) ==
               static_cast<qint64>(svg.size()) &&
           file.flush();
}

}  // namespace dodeko
