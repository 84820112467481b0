// The marks of the list: how many rows are marked, the marked rows alone, and their file.
#pragma once

#include <QWidget>
#include <cstddef>

class QCheckBox;
class QLabel;
class QPushButton;

namespace dodeko {

class MarkBar : public QWidget {
    Q_OBJECT

public:
    explicit MarkBar(QWidget* parent = nullptr);

    void ShowCount(std::size_t marked);
    // "Marked only" set from code, with no OnlyToggled.
    void SetOnly(bool only);
    bool Only() const;

signals:
    void OnlyToggled(bool only);
    void SavePressed();

private:
    QLabel* LblMarked_ = nullptr;
    QCheckBox* ChkMarkedOnly_ = nullptr;
    QPushButton* ButSaveMarked_ = nullptr;
};

}  // namespace dodeko
