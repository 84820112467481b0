// The line layout a result file is read with, as controls: scale size, fields, bases, separators.
#pragma once

#include <QGroupBox>

#include "engine/files/RowLine.h"

class QCheckBox;
class QComboBox;
class QLineEdit;
class QSpinBox;

namespace dodeko {

// Says when the user changes the layout; a layout set from code says nothing.
class LayoutBar : public QGroupBox {
    Q_OBJECT

public:
    explicit LayoutBar(QWidget* parent = nullptr);

    LineLayout Layout() const { return layout_; }
    void SetLayout(const LineLayout& layout);
    // As the user would set it: Changed follows when it is another size.
    void SetRowSize(std::int32_t size);

signals:
    void Changed(const LineLayout& layout);

private:
    void ControlsChanged();

    LineLayout layout_;
    bool updating_ = false;
    QSpinBox* SpinRowSize_ = nullptr;
    QCheckBox* ChBNotes_ = nullptr;
    QComboBox* CBNotesBase_ = nullptr;
    QCheckBox* ChBIntervals_ = nullptr;
    QComboBox* CBIntervalsBase_ = nullptr;
    QCheckBox* ChBSepFields_ = nullptr;
    QLineEdit* EdtListSep_ = nullptr;
    QLineEdit* EdtFieldSep_ = nullptr;
};

}  // namespace dodeko
