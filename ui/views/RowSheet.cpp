// Drawing the row sheet: heading, staff, matrix and the properties' tables.
#include "ui/views/RowSheet.h"

#include <QFontMetricsF>
#include <QPagedPaintDevice>
#include <QPainter>
#include <QPdfWriter>
#include <QPicture>
#include <algorithm>
#include <utility>

#include "engine/rows/RowMatrix.h"
#include "engine/rows/RowReport.h"
#include "ui/views/RowStaff.h"

namespace dodeko {
namespace {

// The page is laid out this many units wide and scaled to the paper.
constexpr double kWidth = 700;
// The space between sections, in page units, so it shrinks with a page that is scaled down.
constexpr double kGap = 14;

// Sizes are in pixels, not points, so text follows the painter's scale instead of a device's dots
// per inch. The fraction is dropped, 13.8 giving 13, and the floor of 1 is there because Qt
// rejects a pixel size of 0.
QFont SheetFont(double pixels, bool bold = false) {
    QFont font;
    font.setPixelSize(std::max(1, static_cast<int>(pixels)));
    font.setBold(bold);
    return font;
}

// Text wrapped within a width from the top left; the height it took.
double DrawWrapped(QPainter& painter, const QFont& font, double x, double y, double width,
                   const QString& text) {
    painter.setFont(font);
    painter.setPen(Qt::black);
    // The measuring box is practically endless in height, so only the width makes the text wrap.
    const QRectF box = QFontMetricsF(font).boundingRect(
        QRectF(x, y, width, 1e6), Qt::TextWordWrap | Qt::AlignLeft | Qt::AlignTop, text);
    // The extra unit is slack, so that rounding cannot clip the last line; the height returned
    // leaves it out.
    painter.drawText(QRectF(x, y, width, box.height() + 1),
                     Qt::TextWordWrap | Qt::AlignLeft | Qt::AlignTop, text);
    return box.height();
}

// A table of rows of cells, the columns' shares of the width given; its height.
double DrawTable(QPainter& painter, double y, const std::vector<double>& shares,
                 const std::vector<QStringList>& rows, bool header) {
    const QFont plain = SheetFont(11);
    const QFont bold = SheetFont(11, true);
    const double pad = 3;
    double top = y;
    for (std::size_t r = 0; r < rows.size(); ++r) {
        const bool head = header && r == 0;
        const QFont& font = head ? bold : plain;
        double height = 0;
        double x = 0;
        // Cells are measured and kept before any is drawn: the row is as high as its tallest cell,
        // and its background has to be painted under the text.
        std::vector<std::pair<QRectF, QString>> cells;
        // Stops at the shorter of the two lists: cells beyond the shares are dropped, and missing
        // cells leave their column blank.
        for (std::size_t c = 0; c < shares.size() && c < static_cast<std::size_t>(rows[r].size());
             ++c) {
            // Shares are fractions of kWidth, not of the width PaintPage is given: 0.34 makes a
            // column of 238 units. The two agree because Print passes kWidth.
            const double w = shares[c] * kWidth;
            const QRectF box = QFontMetricsF(font).boundingRect(
                QRectF(x + pad, top + pad, w - 2 * pad, 1e6), Qt::TextWordWrap, rows[r][c]);
            height = std::max(height, box.height() + 2 * pad);
            cells.emplace_back(QRectF(x + pad, top + pad, w - 2 * pad, box.height() + 1),
                               rows[r][c]);
            x += w;
        }
        if (head || r % 2 == 1)
            painter.fillRect(QRectF(0, top, kWidth, height), QColor(236, 240, 246));
        painter.setFont(font);
        painter.setPen(Qt::black);
        for (const auto& [box, text] : cells)
            painter.drawText(box, Qt::TextWordWrap | Qt::AlignLeft | Qt::AlignTop, text);
        top += height;
    }
    painter.setPen(QPen(QColor(160, 170, 185), 0.8));
    painter.drawLine(QPointF(0, y), QPointF(kWidth, y));
    painter.drawLine(QPointF(0, top), QPointF(kWidth, top));
    return top - y;
}

// Joins the counts with commas in angle brackets: 0, 0, 1, 1, 1, 0 becomes <0,0,1,1,1,0>, and an
// empty vector becomes <>.
QString VectorText(const std::vector<std::int32_t>& vector) {
    QStringList parts;
    for (const std::int32_t v : vector) parts << QString::number(v);
    return QLatin1Char('<') + parts.join(QLatin1Char(',')) + QLatin1Char('>');
}

}  // namespace

RowSheet::RowSheet(std::vector<SheetRow> rows, SheetOptions options)
    : rows_(std::move(rows)), options_(std::move(options)) {}

QString RowSheet::Cell(std::int32_t note, std::int32_t n, SheetMatrix matrix,
                       const LineLayout& layout, const PitchSettings& pitch) {
    switch (matrix) {
        case SheetMatrix::TenEleven:
            // The test is on the note itself, not on the number ShownNote gives, so the layout's
            // numbering does not move the letters. In rows of other sizes, 10 and 11 stay numbers.
            if (n == 12 && note >= 10)
                return note == 10 ? QStringLiteral("t") : QStringLiteral("e");
            break;
        case SheetMatrix::PitchNames: {
            // The cell is spelled as a row of one note. The copy fixes the register and keeps the
            // caller's other settings, such as the spelling.
            PitchSettings plain = pitch;
            plain.Place = Register::Octave;
            const NotePitch p = RowPitches({note}, n, plain).front();
            QString name(QLatin1Char(p.Step));
            if (p.Alter > 0) name += QLatin1Char('#');
            if (p.Alter < 0) name += QLatin1Char('b');
            // Half signs in their own tuning, quarter tones otherwise: the staff's glyphs.
            if (p.Quarter != 0) name += p.Quarter > 0 ? QStringLiteral("+") : QStringLiteral("-");
            return name;
        }
        case SheetMatrix::Numbers:
            break;
    }
    return QString::number(ShownNote(layout, note));
}

// Draws one page from the top down and returns the height used. y is the top of the next section,
// so each block must add just what it drew. The result depends on the arguments and options_
// alone, which lets Print run it once to measure and again to draw.
double RowSheet::PaintPage(QPainter& painter, const SheetRow& sheet, double width) const {
    const RowState& state = sheet.Row;
    const std::int32_t n = state.RowSize;
    const Row notes(state.Notes.begin() + 1, state.Notes.begin() + 1 + n);
    // The options are shared by all rows of the sheet, which can differ in size, so the size is
    // set on a copy.
    LineLayout layout = options_.Layout;
    layout.RowSize = n;
    painter.setPen(Qt::black);
    double y = 0;

    // 1. The name, the row and its intervals.
    y += DrawWrapped(painter, SheetFont(24, true), 0, y, width, sheet.Name) + 4;
    y += DrawWrapped(painter, SheetFont(12), 0, y, width,
                     QObject::tr("%1 notes. Row: %2. Intervals: %3.")
                         .arg(n)
                         .arg(QString::fromStdString(RowNotesText(state, layout)),
                              QString::fromStdString(RowIntervalsText(state, layout)))) +
         kGap;

    // 2. The staff, and the pitches it writes by name.
    RowStaff staff;
    // The staff is a widget that is never shown, used here for its layout and painting; being a
    // QWidget, it needs a running QApplication. The name stays empty because the heading already
    // gives it.
    staff.SetRow(notes, n, options_.Pitch, QString());
    const double staffHeight = staff.PaintHeight(width);
    // Paint draws at the origin of the area it gets, so the painter is moved down to y; restore
    // brings back page coordinates for what follows.
    painter.save();
    painter.translate(0, y);
    staff.Paint(painter, QRectF(0, 0, width, staffHeight), PageColours());
    painter.restore();
    y += staffHeight + 4;
    QStringList names;
    for (const StaffNote& note : staff.Notes())
        names << QString::fromStdString(PitchName(note.Pitch));
    y += DrawWrapped(painter, SheetFont(11), 0, y, width,
                     QObject::tr("Pitches: %1").arg(names.join(QStringLiteral(", ")))) +
         kGap;

    // 3. The matrix in the textbook layout: P left, R right, I above, RI below.
    y += DrawWrapped(painter, SheetFont(14, true), 0, y, width, QObject::tr("Matrix")) + 4;
    const RowMatrix matrix(state);
    // The two extra cells hold the labels on either side. 12 notes would allow 700 / 14 = 50 and
    // are capped at 30; 31 notes get 700 / 33, about 21.
    const double cell = std::min(30.0, width / (n + 2));
    const QFont labelFont = SheetFont(cell * 0.36, true);
    const QFont cellFont =
        SheetFont(cell * (options_.Matrix == SheetMatrix::PitchNames ? 0.4 : 0.46));
    // r and c count the label border: 0 and n + 1 are labels, 1 to n are notes. y is captured by
    // reference, so it must not move until the grid is drawn.
    auto put = [&](int r, int c, const QString& text, bool label) {
        painter.setFont(label ? labelFont : cellFont);
        painter.setPen(label ? QColor(40, 90, 160) : Qt::black);
        painter.drawText(QRectF(c * cell, y + r * cell, cell, cell), Qt::AlignCenter, text);
    };
    // One pass of k writes the four labels of column k and line k, then the notes of line k.
    for (int k = 0; k < n; ++k) {
        put(0, k + 1, QString::fromStdString(matrix.ColumnLabel(k, false, layout.NotesBase)), true);
        put(n + 1, k + 1, QString::fromStdString(matrix.ColumnLabel(k, true, layout.NotesBase)),
            true);
        put(k + 1, 0, QString::fromStdString(matrix.LineLabel(k, false, layout.NotesBase)), true);
        put(k + 1, n + 1, QString::fromStdString(matrix.LineLabel(k, true, layout.NotesBase)),
            true);
        for (int j = 0; j < n; ++j)
            put(k + 1, j + 1, Cell(matrix.At(k, j), n, options_.Matrix, layout, options_.Pitch),
                false);
    }
    painter.setPen(QPen(QColor(160, 170, 185), 0.8));
    painter.drawRect(QRectF(cell, y + cell, n * cell, n * cell));
    y += (n + 2) * cell + kGap;

    // 4. The properties: one line each, then the segments with their set classes.
    const RowProperties p = AnalyzeRow(notes, n, options_.Group, options_.SegmentSize);
    y += DrawWrapped(painter, SheetFont(14, true), 0, y, width, QObject::tr("Properties")) + 4;
    std::vector<QStringList> lines;
    for (const std::string& line : PropertiesLines(p, layout.NotesBase)) {
        const QString text = QString::fromStdString(line);
        // These lines are left out because the heading or the segment table below already gives
        // their content. The match is on the wording PropertiesLines produces, so a change of
        // wording there must be followed here.
        if (text.startsWith(QLatin1String("Row:")) ||
            text.startsWith(QLatin1String("Intervals:")) ||
            text.contains(QLatin1String("segments of")))
            continue;
        // Splits at the first colon and space only, so "A: b: c" becomes "A" and "b: c". A line
        // without one fills the first column and leaves the second blank.
        const qsizetype colon = text.indexOf(QLatin1String(": "));
        lines.push_back(colon < 0 ? QStringList{text, QString()}
                                  : QStringList{text.left(colon), text.mid(colon + 2)});
    }
    y += DrawTable(painter, y, {0.34, 0.66}, lines, false) + kGap;

    // Discrete segments are shown when the analysis has them, and the contiguous ones otherwise,
    // never both.
    const bool discrete = !p.Discrete.empty();
    const std::vector<SegmentClass>& segments = discrete ? p.Discrete : p.Contiguous;
    y += DrawWrapped(painter, SheetFont(14, true), 0, y, width,
                     (discrete ? QObject::tr("Discrete segments of %1")
                               : QObject::tr("Contiguous segments of %1"))
                         .arg(p.SegmentSize)) +
         4;
    std::vector<QStringList> table{{QObject::tr("From"), QObject::tr("Notes"),
                                    QObject::tr("Set class"), QObject::tr("Interval vector")}};
    for (const SegmentClass& s : segments)
        table.push_back({QString::number(s.From),
                         QString::fromStdString(NotesText(s.Notes, layout.NotesBase)),
                         QString::fromStdString(SetClassText(s, n)), VectorText(s.Vector)});
    y += DrawTable(painter, y, {0.1, 0.3, 0.3, 0.3}, table, true);
    return y;
}

bool RowSheet::Print(QPagedPaintDevice& device) const {
    QPainter painter;
    // An empty sheet returns before begin, so nothing is started on the device.
    if (rows_.empty() || !painter.begin(&device)) return false;
    painter.setRenderHint(QPainter::Antialiasing);
    // The width alone sets the scale, and the page height is then expressed in the same units.
    // SavePdf's A4 page with 15 mm margins is 180 by 267 mm, which gives about 1038 units of
    // height.
    const double scale = device.width() / kWidth;
    const double pageHeight = device.height() / scale;
    for (std::size_t i = 0; i < rows_.size(); ++i) {
        // begin has already opened the first page, so a new one is asked for only from the second
        // row on.
        if (i > 0 && !device.newPage()) return false;
        // Measured first: a page that runs long is drawn smaller to fit.
        QPicture measure;
        // The dry run records into a picture that is thrown away; only the height PaintPage
        // returns is used.
        QPainter dry(&measure);
        const double height = PaintPage(dry, rows_[i], kWidth);
        dry.end();
        // A page is never enlarged. With 1000 units available, a height of 1250 gives 0.8, applied
        // to both directions so proportions hold. The inner maximum prevents a division by zero.
        const double fit = std::min(1.0, pageHeight / std::max(1.0, height));
        painter.save();
        painter.scale(scale * fit, scale * fit);
        PaintPage(painter, rows_[i], kWidth);
        painter.restore();
    }
    return painter.end();
}

bool RowSheet::SavePdf(const QString& path) const {
    QPdfWriter pdf(path);
    // The page size, margins and resolution must be set before Print, which takes its scale from
    // the device's width and height.
    pdf.setPageSize(QPageSize(QPageSize::A4));
    pdf.setPageMargins(QMarginsF(15, 15, 15, 15), QPageLayout::Millimeter);
    pdf.setResolution(300);
    pdf.setTitle(rows_.empty() ? QString() : rows_.front().Name);
    pdf.setCreator(QStringLiteral("Dodeko"));
    return Print(pdf);
}

}  // namespace dodeko
