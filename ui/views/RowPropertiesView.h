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

    void ShowRow(const RowState& row);
    void Clear();
    QString Text() const;
    // The group the class is under and the segment size, as chosen.
    RowGroup Group() const;
    std::int32_t SegmentSize() const;

private:
    void Refresh();

    std::optional<RowState> row_;
    QComboBox* CBPropGroup_ = nullptr;
    QSpinBox* SpinSegmentSize_ = nullptr;
    QPlainTextEdit* PropertiesText_ = nullptr;
};

}  // namespace dodeko
