// How controls are named: for the tests and the settings, and for a screen reader.
#pragma once

#include <QLabel>
#include <QString>
#include <QWidget>
#include <initializer_list>

namespace dodeko {

// Gives a control its name (the name tests and the settings know it by) and the name a screen
// reader announces.
template <class W>
W* Named(W* widget, const char* name, const QString& accessible) {
    widget->setObjectName(QString::fromLatin1(name));
    widget->setAccessibleName(accessible);
    return widget;
}

// A text that changes is announced as it reads: the text and the accessible name go together.
template <class W>
void SetShownText(W* widget, const QString& text) {
    widget->setText(text);
    widget->setAccessibleName(text);
}

// A label is its control's buddy, so that a screen reader announces the control by it.
inline QLabel* BuddyLabel(QWidget* parent, const char* name, const QString& text, QWidget* buddy) {
    auto* label = Named(new QLabel(text, parent), name, text);
    label->setBuddy(buddy);
    return label;
}

// The keyboard's tab order, in the order given.
inline void SetTabOrder(std::initializer_list<QWidget*> order) {
    QWidget* const* w = order.begin();
    for (std::size_t i = 0; i + 1 < order.size(); ++i) QWidget::setTabOrder(w[i], w[i + 1]);
}

}  // namespace dodeko
