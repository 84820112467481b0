// The radio group and its item index.
#include "ui/widgets/RadioGroup.h"

#include <QButtonGroup>
#include <QRadioButton>
#include <QVBoxLayout>

namespace dodeko {

// Makes one radio button for each item and gives it the item's position as its id in the button
// group, so the group itself turns an index into a button and back.
RadioGroup::RadioGroup(const QString& title, const QStringList& items, QWidget* parent)
    : QGroupBox(title, parent), group_(new QButtonGroup(this)) {
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(8, 4, 8, 4);
    layout->setSpacing(2);
    for (int i = 0; i < items.size(); ++i) {
        auto* item = new QRadioButton(items[i], this);
        item->setAccessibleName(items[i]);
        group_->addButton(item, i);
        layout->addWidget(item);
    }
    // A change of selection toggles one button off and another on; passing on just the second
    // gives one Clicked, also when SetItemIndex() made the change.
    connect(group_, &QButtonGroup::idToggled, this, [this](int id, bool on) {
        if (on) emit Clicked(id);
    });
}

int RadioGroup::ItemIndex() const {
    return group_->checkedId();
}

void RadioGroup::SetItemIndex(int index) {
    if (QAbstractButton* b = group_->button(index)) {
        b->setChecked(true);
        return;
    }
    // No item: the group allows none checked only while it is not exclusive.
    group_->setExclusive(false);
    for (QAbstractButton* b : group_->buttons()) b->setChecked(false);
    // Exclusive again, or later clicks could leave several items checked.
    group_->setExclusive(true);
}

QRadioButton* RadioGroup::Item(int index) const {
    return qobject_cast<QRadioButton*>(group_->button(index));
}

}  // namespace dodeko
