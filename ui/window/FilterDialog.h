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

    QGroupBox* GBClasses = nullptr;
    QCheckBox* ChBInversion = nullptr;
    QCheckBox* ChBRetrograde = nullptr;
    QCheckBox* ChBMultiplication = nullptr;
    QCheckBox* ChBRotation = nullptr;
    QComboBox* CBCombinatorial = nullptr;
    QLineEdit* EdtInvariant = nullptr;
    QLineEdit* EdtDerived = nullptr;
    QLineEdit* EdtSegment = nullptr;
    QLabel* LblRefusal = nullptr;
    std::function<std::string(const FilterChoice&)> check_;
};

}  // namespace dodeko
