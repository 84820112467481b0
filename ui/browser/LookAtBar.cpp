// The field of a row typed in.
#include "ui/browser/LookAtBar.h"

#include <QHBoxLayout>
#include <QLineEdit>
#include <QPushButton>

#include "ui/widgets/Named.h"

namespace dodeko {

// Offers a field for typing a row and passes its text on. The button and Return both emit
// LookPressed with the text exactly as typed, even when it is empty; reading and checking it is
// left to the receiver. Ask fills the field from code without emitting anything.
LookAtBar::LookAtBar(QWidget* parent) : QWidget(parent) {
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    EdtLookAt_ = Named(new QLineEdit(this), "EdtLookAt", tr("Look at a row"));
    EdtLookAt_->setPlaceholderText(tr("a whole row: 0 11 7 8 3 1 2 10 6 5 4 9"));
    EdtLookAt_->setToolTip(
        tr("Type every note of a row, in the notes base of the layout, separated by blanks or "
           "commas; its size is the count of its notes"));
    ButLookAt_ = Named(new QPushButton(tr("Look"), this), "ButLookAt", tr("Look"));
    connect(ButLookAt_, &QPushButton::clicked, this,
            [this] { emit LookPressed(EdtLookAt_->text()); });
    connect(EdtLookAt_, &QLineEdit::returnPressed, this,
            [this] { emit LookPressed(EdtLookAt_->text()); });
    row->addWidget(BuddyLabel(this, "LblLookAt", tr("&Look at a row:"), EdtLookAt_));
    row->addWidget(EdtLookAt_, 1);
    row->addWidget(ButLookAt_);
}

void LookAtBar::Ask(const QString& text) {
    // An empty text keeps what the user typed before; it is still selected below, so typing
    // replaces it.
    if (!text.isEmpty()) EdtLookAt_->setText(text);
    EdtLookAt_->setFocus();
    EdtLookAt_->selectAll();
}

}  // namespace dodeko
