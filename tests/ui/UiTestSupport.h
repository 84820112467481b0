#pragma once

#include <QFileDialog>
#include <QLineEdit>
#include <QTimer>

#include "ui/DodekoMain.h"

namespace dodeko::test {

// The named child of a window; a missing one ends the test run, naming it.
template <class T>
T* Child(QObject* window, const char* name) {
    T* c = window->findChild<T*>(QString::fromLatin1(name));
    if (!c) qFatal("no control %s", name);
    return c;
}

// One edit that replaces the whole text of a field, as a paste over a selection does.
inline void Paste(QLineEdit* field, const QString& text) {
    field->setFocus();
    field->selectAll();
    if (text.isEmpty())
        field->del();
    else
        field->insert(text);
}

// Counts the events of one type that the objects it watches receive.
class EventCounter : public QObject {
public:
    EventCounter(QEvent::Type type, int* count) : type_(type), count_(count) {}
    bool eventFilter(QObject*, QEvent* event) override {
        if (event->type() == type_) ++*count_;
        return false;
    }

private:
    QEvent::Type type_;
    int* count_;
};

// What the save dialog showed when it was answered.
struct SaveDialogSeen {
    QString proposedFile;
    QString folder;
};

// Answers the window's next save dialog as a user does: the path typed into its file name
// field and Save pressed, or Cancel when the path is empty.
inline void AnswerSaveDialog(TFrmMain& window, const QString& path, SaveDialogSeen* seen = nullptr) {
    auto* timer = new QTimer(&window);
    QObject::connect(timer, &QTimer::timeout, &window, [&window, timer, path, seen] {
        QFileDialog* dialog = window.SaveDialog();
        if (!dialog->isVisible()) return;
        timer->stop();
        timer->deleteLater();
        if (seen) *seen = {dialog->selectedFiles().value(0), dialog->directory().absolutePath()};
        if (path.isEmpty()) return dialog->reject();
        dialog->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"))->setText(path);
        static_cast<QDialog*>(dialog)->accept();  // as the Save button does
    });
    timer->start(10);
}

}  // namespace dodeko::test
