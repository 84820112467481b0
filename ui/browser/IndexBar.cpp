// The index's bar and Go to line.
#include "ui/browser/IndexBar.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QSpinBox>
#include <QVBoxLayout>
#include <climits>

#include "engine/files/RowFile.h"
#include "ui/widgets/Named.h"
#include "ui/widgets/Texts.h"

namespace dodeko {

// Shows how far a file's index has got and lets the user stop it or go to a line. The bar keeps no
// file: the owner passes one to ShowIndex whenever the state may have moved, and Say puts another
// sentence in the same label until the next ShowIndex. Both buttons only emit signals, so stopping
// and jumping are left to the owner.
IndexBar::IndexBar(QWidget* parent) : QWidget(parent) {
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    auto* indexRow = new QHBoxLayout;
    LblIndex_ = Named(new QLabel(this), "LblIndex", QString());
    LblIndex_->setAccessibleDescription(tr("Lines indexed"));
    ButStopIndex_ =
        Named(new QPushButton(tr("Stop indexing"), this), "ButStopIndex", tr("Stop indexing"));
    ButStopIndex_->setEnabled(false);
    connect(ButStopIndex_, &QPushButton::clicked, this, &IndexBar::StopPressed);
    indexRow->addWidget(LblIndex_, 1);
    indexRow->addWidget(ButStopIndex_);
    column->addLayout(indexRow);

    auto* gotoRow = new QHBoxLayout;
    SpinGotoLine_ = Named(new QSpinBox(this), "SpinGotoLine", tr("Go to line"));
    SpinGotoLine_->setRange(1, INT_MAX);
    // Ten digits are what INT_MAX, 2147483647, takes; the extra 30 pixels are for the box's frame
    // and arrows.
    SpinGotoLine_->setMinimumWidth(
        SpinGotoLine_->fontMetrics().horizontalAdvance(QStringLiteral("0000000000")) + 30);
    ButGoto_ = Named(new QPushButton(tr("Go"), this), "ButGoto", tr("Go"));
    connect(ButGoto_, &QPushButton::clicked, this,
            [this] { emit GoToLinePressed(SpinGotoLine_->value()); });
    // editingFinished comes on Return and also when the box loses the focus. Only on Return does
    // the box still have it, so tabbing away does not jump.
    connect(SpinGotoLine_, &QSpinBox::editingFinished, this, [this] {
        if (SpinGotoLine_->hasFocus()) emit GoToLinePressed(SpinGotoLine_->value());
    });
    gotoRow->addWidget(BuddyLabel(this, "LblGotoLine", tr("Go to line:"), SpinGotoLine_));
    gotoRow->addWidget(SpinGotoLine_);
    gotoRow->addWidget(ButGoto_);
    gotoRow->addStretch(1);
    column->addLayout(gotoRow);
}

void IndexBar::ShowIndex(const RowFile& file) {
    const std::int64_t lines = file.LineCount();
    QString text;
    // A stopped index reaches its own text only if Indexed() is true for it as well, hence the
    // order of the tests. The share is cut, not rounded: 0.999 shows as 99%.
    if (!file.Indexed())
        text = tr("Indexing: %1 lines, %2%")
                   .arg(CountText(lines))
                   .arg(static_cast<int>(file.IndexShare() * 100));
    else if (file.IndexStopped())
        text = tr("Indexing stopped: %1 lines").arg(CountText(lines));
    else
        text = lines == 1 ? tr("1 line") : tr("%1 lines").arg(CountText(lines));
    // Repeated calls with an unchanged state leave the label alone.
    if (LblIndex_->text() != text) SetShownText(LblIndex_, text);
    ButStopIndex_->setEnabled(!file.Indexed());
}

void IndexBar::Say(const QString& text) {
    SetShownText(LblIndex_, text);
    ButStopIndex_->setEnabled(false);
}

QString IndexBar::Text() const {
    return LblIndex_->text();
}

}  // namespace dodeko
