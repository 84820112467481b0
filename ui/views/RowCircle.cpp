// Drawing a row on the circle of its scale.
#include "ui/views/RowCircle.h"

#include <QFile>
#include <QImage>
#include <QPainter>
#include <QPainterPath>
#include <QSvgGenerator>
#include <cmath>
#include <numbers>
#include <utility>
#include <vector>

#include "engine/files/RowMatrix.h"

namespace dodeko {

namespace {

const QColor kPathColour(40, 90, 160);
const QColor kDuplicateColour(200, 40, 40);
const QColor kMissingColour(20, 130, 60);
const QColor kSoundingColour(214, 90, 0);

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
    Paint(painter, QRectF(rect()));
}

void RowCircle::Paint(QPainter& painter, const QRectF& area) const {
    painter.setRenderHint(QPainter::Antialiasing);
    if (!row_) return;
    const RowState& row = row_->Row;
    const std::int32_t n = row.RowSize;
    const IntervalProfile& profile = profile_;

    // 1. The circle, leaving room for the note numbers and, below, the caption.
    const QFontMetricsF metrics(painter.font());
    const double caption = metrics.height() * 1.6;
    const double side = std::min(area.width(), area.height() - caption);
    const double radius = side / 2 - metrics.height() * 1.8;
    if (radius <= 4) return;
    const QPointF centre(area.center().x(), area.top() + side / 2);
    auto at = [&](std::int32_t note, double r) {
        const double angle = 2 * std::numbers::pi * note / n;
        return QPointF(centre.x() + r * std::sin(angle), centre.y() - r * std::cos(angle));
    };
    painter.setPen(QPen(palette().color(QPalette::Mid), 1));
    painter.setBrush(Qt::NoBrush);
    painter.drawEllipse(centre, radius, radius);

    // 2. The path, one chord per step; a label beside the middle of each chord.
    const double dot = std::max(2.5, std::min(6.0, radius * 2.5 / n));
    for (std::int32_t k = 1; k < n; ++k) {
        const bool duplicated = profile.Duplicated > 0 && row.Intervals[k] == profile.Duplicated;
        const QColor colour = duplicated ? kDuplicateColour : kPathColour;
        const QPointF from = at(row.Notes[k], radius);
        const QPointF to = at(row.Notes[k + 1], radius);
        painter.setPen(QPen(colour, duplicated ? 2.5 : 1.5));
        painter.drawLine(from, to);
        // Off the chord's middle, on the side away from the step before, so that labels of
        // chords crossing at the centre stand apart.
        const QPointF middle = from + (to - from) * (0.35 + 0.3 * (k % 2));
        QPointF normal(-(to - from).y(), (to - from).x());
        const double length = std::hypot(normal.x(), normal.y());
        if (length > 0) normal /= length;
        const QPointF label = middle + normal * metrics.height() * 0.55;
        const QString text = QString::number(ShownInterval(layout_, row.Intervals[k]));
        const QRectF box(label.x() - metrics.horizontalAdvance(text) / 2 - 2,
                         label.y() - metrics.height() / 2, metrics.horizontalAdvance(text) + 4,
                         metrics.height());
        painter.setPen(Qt::NoPen);
        painter.setBrush(QColor(255, 255, 255, 210));
        painter.drawRoundedRect(box, 3, 3);
        painter.setPen(colour);
        painter.drawText(box, Qt::AlignCenter, text);
    }

    // 3. The notes around the circle: the first filled larger, the last ringed.
    for (std::int32_t note = 0; note < n; ++note) {
        const bool first = note == row.Notes[1];
        const bool last = note == row.Notes[n];
        painter.setPen(QPen(kPathColour, last ? 2 : 1));
        painter.setBrush(first ? kPathColour : palette().color(QPalette::Base));
        painter.drawEllipse(at(note, radius), first || last ? dot * 1.6 : dot,
                            first || last ? dot * 1.6 : dot);
        if (n <= 48 || note % 2 == 0) {
            painter.setPen(palette().color(QPalette::Text));
            const QString text = QString::number(ShownNote(layout_, note));
            const QPointF p = at(note, radius + metrics.height() * 1.1);
            painter.drawText(QRectF(p.x() - 20, p.y() - metrics.height() / 2, 40, metrics.height()),
                             Qt::AlignCenter, text);
        }
    }

    if (highlight_ >= 0 && highlight_ < n) {
        painter.setPen(QPen(kSoundingColour, 3));
        painter.setBrush(kSoundingColour);
        painter.drawEllipse(at(highlight_, radius), dot * 1.8, dot * 1.8);
    }

    // 4. The caption, centred: first and last note, and the marked intervals in their colours.
    std::vector<std::pair<QString, QColor>> parts{{tr("from %1 to %2")
                                                       .arg(ShownNote(layout_, row.Notes[1]))
                                                       .arg(ShownNote(layout_, row.Notes[n])),
                                                   palette().color(QPalette::Text)}};
    if (profile.Duplicated > 0) {
        parts.push_back(
            {tr("   twice: %1").arg(ShownInterval(layout_, profile.Duplicated)), kDuplicateColour});
        parts.push_back(
            {tr("   missing: %1").arg(ShownInterval(layout_, profile.Missing)), kMissingColour});
    }
    double width = 0;
    for (const auto& part : parts) width += metrics.horizontalAdvance(part.first);
    QRectF line(area.center().x() - width / 2, area.top() + side, width + 1, caption);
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
    Paint(painter, QRectF(0, 0, side, side));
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
    Paint(painter, QRectF(0, 0, side, side));
    return painter.end() && QFile::exists(path);
}

}  // namespace dodeko
