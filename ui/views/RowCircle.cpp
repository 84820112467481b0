// Drawing a row on the circle of its scale.
#include "ui/views/RowCircle.h"

#include <QFile>
#include <QHelpEvent>
#include <QImage>
#include <QPainter>
#include <QPainterPath>
#include <QSvgGenerator>
#include <QToolTip>
#include <algorithm>
#include <cmath>
#include <limits>
#include <numbers>
#include <utility>
#include <vector>

#include "engine/rows/RowMatrix.h"

namespace dodeko {

namespace {

// The distance from a point to a segment.
double Distance(const QPointF& p, const QLineF& line) {
    const QPointF d = line.p2() - line.p1();
    const double length2 = QPointF::dotProduct(d, d);
    const double t =
        length2 > 0 ? std::clamp(QPointF::dotProduct(p - line.p1(), d) / length2, 0.0, 1.0) : 0;
    const QPointF nearest = line.p1() + d * t;
    return std::hypot(p.x() - nearest.x(), p.y() - nearest.y());
}

}  // namespace

RowCircle::RowCircle(QWidget* parent) : QWidget(parent) {
    setBackgroundRole(QPalette::Base);
    setAutoFillBackground(true);
}

void RowCircle::SetRow(const ReadRow& row, const LineLayout& layout) {
    row_ = row;
    layout_ = layout;
    const RowState& r = row.Row;
    profile_ = ProfileIntervals(r);
    const IntervalProfile& profile = profile_;
    QString text = tr("Row %1 on a circle of %2 notes")
                       .arg(QString::fromStdString(RowNotesText(r, layout)))
                       .arg(r.RowSize);
    if (profile.Duplicated > 0)
        text += tr("; interval %1 occurs twice, %2 is missing")
                    .arg(ShownInterval(layout, profile.Duplicated))
                    .arg(ShownInterval(layout, profile.Missing));
    setAccessibleDescription(text);
    update();
}

void RowCircle::SetHighlightNote(int note) {
    if (note == highlight_) return;
    highlight_ = note;
    update();
}

void RowCircle::Clear() {
    row_.reset();
    highlight_ = -1;
    setAccessibleDescription(QString());
    update();
}

void RowCircle::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    Paint(painter, QRectF(rect()), ColoursOf(palette()));
}

std::optional<RowCircle::Geometry> RowCircle::Layout(const QRectF& area,
                                                     const QFontMetricsF& metrics) const {
    // The circle leaves room for the note numbers around it and the caption below.
    Geometry g;
    g.Caption = metrics.height() * 1.6;
    g.Side = std::min(area.width(), area.height() - g.Caption);
    g.Radius = g.Side / 2 - metrics.height() * 1.8;
    if (!row_ || g.Radius <= 4) return std::nullopt;
    g.Centre = QPointF(area.center().x(), area.top() + g.Side / 2);
    return g;
}

double RowCircle::Dot(const Geometry& g) const {
    return std::max(2.5, std::min(6.0, g.Radius * 2.5 / row_->Row.RowSize));
}

QPointF RowCircle::At(const Geometry& g, std::int32_t note, double radius) const {
    const double angle = 2 * std::numbers::pi * note / row_->Row.RowSize;
    return {g.Centre.x() + radius * std::sin(angle), g.Centre.y() - radius * std::cos(angle)};
}

std::vector<RowCircle::StepLabel> RowCircle::StepLabels(const QRectF& area,
                                                        const QFontMetricsF& metrics) const {
    const std::optional<Geometry> g = Layout(area, metrics);
    if (!g) return {};
    const RowState& row = row_->Row;
    // Places along a chord, on either side of it. Of those that overlap no label placed
    // before, the one farthest from them is taken, so that labels spread out instead of
    // crowding into a ring where equal chords have their middles.
    constexpr double kAlong[] = {0.5, 0.38, 0.62, 0.28, 0.72, 0.2, 0.8, 0.13, 0.87};
    std::vector<StepLabel> labels;
    // The notes' dots are in the way too.
    std::vector<QRectF> dots;
    const double dot = Dot(*g) * 1.6 + 1;
    const double gap = metrics.height() / 2;
    for (std::int32_t note = 0; note < row.RowSize; ++note) {
        const QPointF p = At(*g, note, g->Radius);
        dots.emplace_back(p.x() - dot, p.y() - dot, 2 * dot, 2 * dot);
    }
    for (std::int32_t k = 1; k < row.RowSize; ++k) {
        StepLabel label;
        label.Step = k;
        label.Text = QString::number(ShownInterval(layout_, row.Intervals[k]));
        label.Chord = QLineF(At(*g, row.Notes[k], g->Radius), At(*g, row.Notes[k + 1], g->Radius));
        const QPointF from = label.Chord.p1();
        const QPointF along = label.Chord.p2() - from;
        QPointF normal(-along.y(), along.x());
        const double length = std::hypot(normal.x(), normal.y());
        if (length > 0) normal /= length;
        const double width = metrics.horizontalAdvance(label.Text) + 4;
        double roomiest = -1;
        for (const double t : kAlong) {
            for (const double side : {1.0, -1.0}) {
                const QPointF centre = from + along * t + normal * side * metrics.height() * 0.55;
                const QRectF box(centre.x() - width / 2, centre.y() - metrics.height() / 2, width,
                                 metrics.height());
                double room = std::numeric_limits<double>::max();
                if (std::any_of(dots.begin(), dots.end(),
                                [&](const QRectF& d) { return d.intersects(box); }))
                    room = -1;
                for (const StepLabel& other : labels) {
                    if (other.Box.isEmpty()) continue;
                    // Half a line apart at least: labels that touch read as one number.
                    if (room < 0 || other.Box.adjusted(-gap, -gap, gap, gap).intersects(box)) {
                        room = -1;
                        break;
                    }
                    const QPointF d = other.Box.center() - centre;
                    room = std::min(room, std::hypot(d.x(), d.y()));
                }
                // Near the middle is best while the room is ample.
                room = std::min(room, 3 * metrics.height() * (1.0 - std::abs(t - 0.5)));
                if (room > roomiest) {
                    roomiest = room;
                    label.Box = box;
                }
            }
        }
        labels.push_back(label);
    }
    return labels;
}

int RowCircle::StepAt(const QPointF& point) const {
    const QFontMetricsF metrics(font());
    int best = 0;
    double nearest = 5;
    for (const StepLabel& label : StepLabels(QRectF(rect()), metrics)) {
        const double d = label.Box.contains(point) ? 0 : Distance(point, label.Chord);
        if (d <= nearest) {
            nearest = d;
            best = label.Step;
        }
    }
    return best;
}

QString RowCircle::StepText(int step) const {
    if (!row_ || step < 1 || step >= row_->Row.RowSize) return {};
    const RowState& row = row_->Row;
    return tr("Interval %1, from note %2 to note %3")
        .arg(ShownInterval(layout_, row.Intervals[step]))
        .arg(ShownNote(layout_, row.Notes[step]))
        .arg(ShownNote(layout_, row.Notes[step + 1]));
}

bool RowCircle::event(QEvent* event) {
    if (event->type() == QEvent::ToolTip) {
        auto* help = static_cast<QHelpEvent*>(event);
        const QString text = StepText(StepAt(help->pos()));
        if (text.isEmpty())
            QToolTip::hideText();
        else
            QToolTip::showText(help->globalPos(), text, this);
        return true;
    }
    return QWidget::event(event);
}

void RowCircle::Paint(QPainter& painter, const QRectF& area, const ViewColours& colours) const {
    painter.setRenderHint(QPainter::Antialiasing);
    const QFontMetricsF metrics(painter.font());
    const std::optional<Geometry> g = Layout(area, metrics);
    if (!g) return;
    const RowState& row = row_->Row;
    const std::int32_t n = row.RowSize;
    const IntervalProfile& profile = profile_;
    const double radius = g->Radius;
    auto at = [&](std::int32_t note, double r) { return At(*g, note, r); };

    // 1. The circle.
    painter.setPen(QPen(colours.Rim, 1));
    painter.setBrush(Qt::NoBrush);
    painter.drawEllipse(g->Centre, radius, radius);

    // 2. The path, one chord per step, then the labels over every chord.
    const double dot = Dot(*g);
    const std::vector<StepLabel> labels = StepLabels(area, metrics);
    auto colourOf = [&](const StepLabel& label) {
        const bool duplicated =
            profile.Duplicated > 0 && row.Intervals[label.Step] == profile.Duplicated;
        return duplicated ? colours.Duplicate : colours.Path;
    };
    for (const StepLabel& label : labels) {
        const bool duplicated = colourOf(label) == colours.Duplicate;
        painter.setPen(QPen(colourOf(label), duplicated ? 2.5 : 1.5));
        painter.drawLine(label.Chord);
    }
    for (const StepLabel& label : labels) {
        if (label.Box.isEmpty()) continue;
        painter.setPen(Qt::NoPen);
        painter.setBrush(colours.LabelBack);
        painter.drawRoundedRect(label.Box, 3, 3);
        painter.setPen(colourOf(label));
        painter.drawText(label.Box, Qt::AlignCenter, label.Text);
    }

    // 3. The notes around the circle: the first filled larger, the last ringed.
    for (std::int32_t note = 0; note < n; ++note) {
        const bool first = note == row.Notes[1];
        const bool last = note == row.Notes[n];
        painter.setPen(QPen(colours.Path, last ? 2 : 1));
        painter.setBrush(first ? colours.Path : colours.Back);
        painter.drawEllipse(at(note, radius), first || last ? dot * 1.6 : dot,
                            first || last ? dot * 1.6 : dot);
        if (n <= 48 || note % 2 == 0) {
            painter.setPen(colours.Ink);
            const QString text = QString::number(ShownNote(layout_, note));
            const QPointF p = at(note, radius + metrics.height() * 1.1);
            painter.drawText(QRectF(p.x() - 20, p.y() - metrics.height() / 2, 40, metrics.height()),
                             Qt::AlignCenter, text);
        }
    }

    if (highlight_ >= 0 && highlight_ < n) {
        painter.setPen(QPen(colours.Sounding, 3));
        painter.setBrush(colours.Sounding);
        painter.drawEllipse(at(highlight_, radius), dot * 1.8, dot * 1.8);
    }

    // 4. The caption, centred: first and last note, and the marked intervals in their colours.
    std::vector<std::pair<QString, QColor>> parts{{tr("from %1 to %2")
                                                       .arg(ShownNote(layout_, row.Notes[1]))
                                                       .arg(ShownNote(layout_, row.Notes[n])),
                                                   colours.Ink}};
    if (profile.Duplicated > 0) {
        parts.push_back({tr("   twice: %1").arg(ShownInterval(layout_, profile.Duplicated)),
                         colours.Duplicate});
        parts.push_back(
            {tr("   missing: %1").arg(ShownInterval(layout_, profile.Missing)), colours.Missing});
    }
    double width = 0;
    for (const auto& part : parts) width += metrics.horizontalAdvance(part.first);
    QRectF line(area.center().x() - width / 2, area.top() + g->Side, width + 1, g->Caption);
    for (const auto& [text, colour] : parts) {
        painter.setPen(colour);
        painter.drawText(line, Qt::AlignLeft | Qt::AlignVCenter, text);
        line.setLeft(line.left() + metrics.horizontalAdvance(text));
    }
}

bool RowCircle::SavePng(const QString& path, int side) const {
    QImage image(side, side, QImage::Format_ARGB32);
    image.fill(Qt::white);
    QPainter painter(&image);
    QFont font = painter.font();
    font.setPixelSize(std::max(10, side / 40));
    painter.setFont(font);
    Paint(painter, QRectF(0, 0, side, side), PageColours());
    painter.end();
    return image.save(path, "PNG");
}

bool RowCircle::SaveSvg(const QString& path, int side) const {
    QSvgGenerator svg;
    svg.setFileName(path);
    svg.setSize(QSize(side, side));
    svg.setViewBox(QRect(0, 0, side, side));
    svg.setTitle(tr("Tone row"));
    svg.setDescription(accessibleDescription());
    QPainter painter;
    if (!painter.begin(&svg)) return false;
    QFont font = painter.font();
    font.setPixelSize(std::max(10, side / 40));
    painter.setFont(font);
    Paint(painter, QRectF(0, 0, side, side), PageColours());
    return painter.end() && QFile::exists(path);
}

}  // namespace dodeko
