// A printable sheet of a row: its name, staff, matrix and properties, one page per row.
#pragma once

#include <QString>
#include <vector>

#include "engine/files/RowLine.h"
#include "engine/music/RowPitch.h"
#include "engine/rows/RowTheory.h"

class QPagedPaintDevice;
class QPainter;

namespace dodeko {

// How the matrix is written: numbers, numbers with t and e for 10 and 11 (12 notes), or the
// pitch names of the staff.
enum class SheetMatrix { Numbers, TenEleven, PitchNames };

struct SheetRow {
    QString Name;
    RowState Row;
};

struct SheetOptions {
    PitchSettings Pitch;
    SheetMatrix Matrix = SheetMatrix::Numbers;
    RowGroup Group{true, true, true, true};  // the class is under these operations
    std::int32_t SegmentSize = 3;
    LineLayout Layout;  // the bases the row and its matrix are numbered in
};

// Each row on a page of its own: its name, the row and its intervals, the staff with the
// pitch names, the matrix, and its properties as tables: class, invariances,
// combinatoriality, segments with their set classes and interval vectors, derivation. A page
// that holds more than fits is drawn smaller, never cut.
class RowSheet {
public:
    RowSheet(std::vector<SheetRow> rows, SheetOptions options);

    // Draws every page on a printer or a PDF writer; false when the device cannot be painted.
    bool Print(QPagedPaintDevice& device) const;
    bool SavePdf(const QString& path) const;

    // One matrix cell as the sheet writes it.
    static QString Cell(std::int32_t note, std::int32_t n, SheetMatrix matrix,
                        const LineLayout& layout, const PitchSettings& pitch);

private:
    double PaintPage(QPainter& painter, const SheetRow& row, double width) const;

    std::vector<SheetRow> rows_;
    SheetOptions options_;
};

}  // namespace dodeko
