// The bar of the list's marks.
#include "ui/browser/MarkBar.h"

#include <QCheckBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QSignalBlocker>

#include "ui/widgets/Named.h"
#include "ui/widgets/Texts.h"

namespace dodeko {

// Shows how many rows are marked and offers to list only those or to save them. The marks are kept
// elsewhere: the owner reports their number through ShowCount, which also decides which controls
// are enabled.
MarkBar::MarkBar(QWidget* parent) : QWidget(parent) {
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    LblMarked_ = Named(new QLabel(this), "LblMarked", QString());
    LblMarked_->setAccessibleDescription(tr("Rows marked"));
    ChkMarkedOnly_ =
        Named(new QCheckBox(tr("Marked only"), this), "ChkMarkedOnly", tr("Marked only"));
    ButSaveMarked_ = Named(new QPushButton(tr("Save marked rows..."), this), "ButSaveMarked",
                           tr("Save marked rows..."));
    connect(ChkMarkedOnly_, &QCheckBox::toggled, this, &MarkBar::OnlyToggled);
    connect(ButSaveMarked_, &QPushButton::clicked, this, &MarkBar::SavePressed);
    row->addWidget(LblMarked_, 1);
    row->addWidget(ChkMarkedOnly_);
    row->addWidget(ButSaveMarked_);
    ShowCount(0);
}

void MarkBar::ShowCount(std::size_t marked) {
    SetShownText(LblMarked_,
                 marked == 0 ? tr("Check rows to mark them")
                 : marked == 1
                     ? tr("1 row marked")
                     : tr("%1 rows marked").arg(CountText(static_cast<std::int64_t>(marked))));
    ButSaveMarked_->setEnabled(marked > 0);
    // A checked box stays enabled with no marks left, or the user could not uncheck it. After
    // SetOnly(false) it takes another ShowCount to disable it.
    ChkMarkedOnly_->setEnabled(marked > 0 || ChkMarkedOnly_->isChecked());
}

void MarkBar::SetOnly(bool only) {
    // Blocks OnlyToggled, so the signal tells of the user's clicks and not of changes made through
    // this method.
    const QSignalBlocker block(ChkMarkedOnly_);
    ChkMarkedOnly_->setChecked(only);
}

bool MarkBar::Only() const {
    return ChkMarkedOnly_->isChecked();
}

}  // namespace dodeko
