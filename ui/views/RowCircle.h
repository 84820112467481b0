// A row drawn on the circle of the scale's notes.
#pragma once

#include <QLineF>
#include <QRectF>
#include <QString>
#include <QWidget>
#include <optional>
#include <vector>

#include "engine/files/RowLine.h"
#include "engine/music/CircleLayout.h"
#include "ui/views/ViewColours.h"

class QFontMetricsF;
class QPainter;

namespace dodeko {

// The row drawn on a circle, as the engine's circle layout places it; a chord left without a
// label is named on hover instead.
class RowCircle : public QWidget {
    Q_OBJECT

public:
    explicit RowCircle(QWidget* parent = nullptr);

    void SetRow(const ReadRow& row, const LineLayout& layout);
    void Clear();
    bool HasRow() const { return circle_.has_value(); }
    // The note sounding, ringed in colour; -1 for none.
    void SetHighlightNote(int note);
    int HighlightNote() const { return highlight_; }

    // Draws into any paint device, in the colours given: the widget, an image or an SVG file.
    void Paint(QPainter& painter, const QRectF& area, const ViewColours& colours) const;
    bool SavePng(const QString& path, int side = 800) const;
    bool SaveSvg(const QString& path, int side = 800) const;

    // Where each step of the row is drawn in an area, with its label's box (empty when the
    // label shows only on hover).
    struct StepLabel {
        int Step = 0;  // 1-based: from note Step to note Step + 1 of the row
        QString Text;
        QLineF Chord;
        QRectF Box;
    };
    std::vector<StepLabel> StepLabels(const QRectF& area, const QFontMetricsF& metrics) const;
    // The step whose chord passes within a few pixels of a point of the widget; 0 for none.
    int StepAt(const QPointF& point) const;
    // What hovering over a step says.
    QString StepText(int step) const;

    QSize sizeHint() const override { return {360, 360}; }
    QSize minimumSizeHint() const override { return {200, 200}; }

protected:
    void paintEvent(QPaintEvent* event) override;
    bool event(QEvent* event) override;

private:
    std::optional<CircleLayout> circle_;
    int highlight_ = -1;
};

}  // namespace dodeko
