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

// A text as a screen reader should say it: without the mnemonic's "&" ("&&" is an "&").
inline QString WithoutMnemonic(const QString& text) {
    QString spoken;
    spoken.reserve(text.size());
    for (qsizetype i = 0; i < text.size(); ++i) {
        if (text[i] != QLatin1Char('&')) {
            spoken += text[i];
        } else if (i + 1 < text.size() && text[i + 1] == QLatin1Char('&')) {
            spoken += QLatin1Char('&');
            ++i;
        }
    }
    return spoken;
}

// A label is its control's buddy, so that a screen reader announces the control by it, as the
// label reads.
inline QLabel* BuddyLabel(QWidget* parent, const char* name, const QString& text, QWidget* buddy) {
    auto* label = Named(new QLabel(text, parent), name, WithoutMnemonic(text));
    label->setBuddy(buddy);
    return label;
}

// The keyboard's tab order, in the order given.
inline void SetTabOrder(std::initializer_list<QWidget*> order) {
    QWidget* const* w = order.begin();
    for (std::size_t i = 0; i + 1 < order.size(); ++i) QWidget::setTabOrder(w[i], w[i + 1]);
}

}  // namespace dodeko
