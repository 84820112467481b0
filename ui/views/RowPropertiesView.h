// The theory of the selected row: its class under a chosen group, invariances,
// combinatoriality and the set classes of its segments of a chosen size.
#pragma once

#include <QWidget>
#include <optional>

#include "engine/rows/RowModel.h"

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

private:
    void Refresh();

    std::optional<RowState> row_;
    QComboBox* CBPropGroup = nullptr;
    QSpinBox* SpinSegmentSize = nullptr;
    QPlainTextEdit* PropertiesText = nullptr;
};

}  // namespace dodeko
