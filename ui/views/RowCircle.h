// A row drawn on the circle of the scale's notes.
#pragma once

#include <QString>
#include <QWidget>
#include <optional>

#include "engine/files/RowLine.h"

class QPainter;

namespace dodeko {

// The row drawn on a circle: the notes of the scale around it, note 0 at the top, and the row
// as a path from its first to its last note, each step labelled with its interval. The
// interval an All Int - 1 row uses twice is drawn in its own colour, and the one it misses is
// named below the circle.
class RowCircle : public QWidget {
    Q_OBJECT

public:
    explicit RowCircle(QWidget* parent = nullptr);

    void SetRow(const ReadRow& row, const LineLayout& layout);
    void Clear();
    bool HasRow() const { return row_.has_value(); }
    // The note sounding, ringed in colour; -1 for none.
    void SetHighlightNote(int note);
    int HighlightNote() const { return highlight_; }

    // Draws into any paint device: the widget, an image or an SVG file.
    void Paint(QPainter& painter, const QRectF& area) const;
    bool SavePng(const QString& path, int side = 800) const;
    bool SaveSvg(const QString& path, int side = 800) const;

    QSize sizeHint() const override { return {360, 360}; }
    QSize minimumSizeHint() const override { return {200, 200}; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    std::optional<ReadRow> row_;
    IntervalProfile profile_;
    LineLayout layout_;
    int highlight_ = -1;
};

}  // namespace dodeko
