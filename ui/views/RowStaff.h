// A row written on a staff in the Bravura music font.
#pragma once

#include <QString>
#include <QWidget>
#include <vector>

#include "engine/music/RowPitch.h"
#include "engine/music/StaffLayout.h"
#include "ui/views/ViewColours.h"

class QPainter;

namespace dodeko {

// The row on a five-line staff in the SMuFL music font (Bravura), as the engine's staff layout
// places it, wrapped at the widget's width.
class RowStaff : public QWidget {
    Q_OBJECT

public:
    explicit RowStaff(QWidget* parent = nullptr);

    void SetRow(const Row& notes, std::int32_t n, const PitchSettings& options,
                const QString& name);
    void Clear();
    bool HasRow() const { return !layout_.Empty(); }
    // The note sounding, drawn in colour; -1 for none.
    void SetHighlight(int index);
    int Highlight() const { return highlight_; }
    const std::vector<StaffNote>& Notes() const { return layout_.Notes(); }
    bool Treble() const { return layout_.Treble(); }
    const StaffLayout& Layout() const { return layout_; }
    // The pitches in order, as a screen reader reads them.
    QString Description() const;

    // Draws into any paint device, in the colours given; the height the staves take at a width.
    void Paint(QPainter& painter, const QRectF& area, const ViewColours& colours) const;
    double PaintHeight(double width) const;
    QImage Image(int width = 1600) const;
    bool SavePng(const QString& path) const;
    bool SaveSvg(const QString& path) const;  // the engine's SVG, as dodeko-cli writes it

    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override;
    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    StaffLayout layout_;
    QString name_;
    int highlight_ = -1;
};

}  // namespace dodeko
