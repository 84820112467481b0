// A titled group of radio buttons with an item index.
#pragma once

#include <QGroupBox>
#include <QStringList>

class QButtonGroup;
class QRadioButton;

namespace dodeko {

// A titled group of radio items with an item index (-1: none), whose selection from code
// raises the same signal as a click.
class RadioGroup : public QGroupBox {
    Q_OBJECT

public:
    RadioGroup(const QString& title, const QStringList& items, QWidget* parent = nullptr);

    int ItemIndex() const;
    void SetItemIndex(int index);
    QRadioButton* Item(int index) const;

signals:
    void Clicked(int index);

private:
    QButtonGroup* group_;
};

}  // namespace dodeko
