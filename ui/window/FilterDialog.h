// Row > Filter...: which rows a run keeps, by class and by property.
#pragma once

#include <QDialog>
#include <functional>
#include <string>

#include "engine/rows/RowFilter.h"

class QCheckBox;
class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;

namespace dodeko {

class FilterDialog : public QDialog {
    Q_OBJECT

public:
    explicit FilterDialog(QWidget* parent);

    void SetChoice(const FilterChoice& choice);
    FilterChoice Choice() const;
    // Why a choice cannot be used for the window's row type and size; empty when it can.
    void SetCheck(std::function<std::string(const FilterChoice&)> check) {
        check_ = std::move(check);
    }

public slots:
    // OK keeps the dialog open, with the reason, while the choice cannot be used.
    void accept() override;

private:
    void Clear();
    // Takes a refusal shown away, and the room it took.
    void HideRefusal();

    QGroupBox* GBClasses_ = nullptr;
    QCheckBox* ChBInversion_ = nullptr;
    QCheckBox* ChBRetrograde_ = nullptr;
    QCheckBox* ChBMultiplication_ = nullptr;
    QCheckBox* ChBRotation_ = nullptr;
    QComboBox* CBCombinatorial_ = nullptr;
    QLineEdit* EdtInvariant_ = nullptr;
    QLineEdit* EdtDerived_ = nullptr;
    QLineEdit* EdtSegment_ = nullptr;
    QLabel* LblRefusal_ = nullptr;
    std::function<std::string(const FilterChoice&)> check_;
};

}  // namespace dodeko
