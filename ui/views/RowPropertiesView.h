// The theory of the selected row: its class under a chosen group, invariances,
// combinatoriality and the set classes of its segments of a chosen size.
#pragma once

#include <QWidget>
#include <optional>

#include "engine/rows/RowModel.h"
#include "engine/rows/RowTheory.h"

class QComboBox;
class QPlainTextEdit;
class QSpinBox;

namespace dodeko {

class RowPropertiesView : public QWidget {
    Q_OBJECT

public:
    explicit RowPropertiesView(QWidget* parent = nullptr);

    // The notes in the base the matrix beside it shows them in, 0 or 1.
    void ShowRow(const RowState& row, std::int32_t notesBase);
    void Clear();
    QString Text() const;
    // The group the class is under and the segment size, as chosen.
    RowGroup Group() const;
    std::int32_t SegmentSize() const;

private:
    void Refresh();

    std::optional<RowState> row_;
    std::int32_t notesBase_ = 0;
    QComboBox* CBPropGroup_ = nullptr;
    QSpinBox* SpinSegmentSize_ = nullptr;
    QPlainTextEdit* PropertiesText_ = nullptr;
};

}  // namespace dodeko
