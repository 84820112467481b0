// Test code that the window tests share: named children, answered dialogs, runs and the
// program as main() makes it.
#pragma once

#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QLineEdit>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <memory>

#include "engine/files/ResultWriter.h"
#include "engine/rows/RowInput.h"
#include "engine/search/RunContext.h"
#include "engine/search/Search.h"
#include "ui/window/MainWindow.h"
#include "ui/window/OptionsDialog.h"
#include "ui/window/Program.h"

namespace dodeko::test {

// The named child of a window; a missing one ends the test run, naming it.
template <class T>
T* Child(QObject* window, const char* name) {
    T* c = window->findChild<T*>(QString::fromLatin1(name));
    if (!c) qFatal("no control %s", name);
    return c;
}

// What a window test holds: the window, made afresh by each test's init(), a folder for its
// files, and its controls by name.
template <class W>
class WindowFixture {
protected:
    std::unique_ptr<W> w;
    QTemporaryDir dir;

    template <class T>
    T* Get(const char* name) {
        return Child<T>(w.get(), name);
    }
    QString File(const QString& name) const { return dir.filePath(name); }
};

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
    QString ProposedFile;
    QString Folder;
};

// Answers the window's next save dialog as a user does: the path typed into its file name
// field and Save pressed, or Cancel when the path is empty.
inline void AnswerSaveDialog(MainWindow& window, const QString& path,
                             SaveDialogSeen* seen = nullptr) {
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

// The CR LF ended lines of a file; -1 when it cannot be read.
inline long long CountLines(const QString& path) {
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly)) return -1;
    return f.readAll().count("\r\n");
}

// Stops the window's run and waits for its end: the count of its final status text
// ("Terminated. N rows generated."), or -1 when the run does not end so.
inline long long StopAndTakeCount(MainWindow& window) {
    window.Stop();
    if (!QTest::qWaitFor([&window] { return !window.IsRunning(); }, 10000)) return -1;
    static const QRegularExpression terminated(
        QStringLiteral("^Terminated\\. (\\d+) rows generated\\.$"));
    const QRegularExpressionMatch m = terminated.match(window.StatusText());
    return m.hasMatch() ? m.captured(1).toLongLong() : -1;
}

// The result file of a whole run, written by the engine as a run from the window writes it.
inline bool WriteRowsFile(const QString& path, RowType type, int rowSize, const char* notes,
                          const OutputSettings& settings = {}) {
    RowText text;
    text.RowSize = rowSize;
    text.Type = type;
    text.Notes = notes;
    RowBuild build = BuildRow(text);
    if (build.Refusal) return false;
    RunContext run;
    ResultWriter file(path.toStdString());
    SharedOutputSettings options(settings);
    return Generate(SearchJob{run, build.Row, file, options}, type).Result ==
               SearchResult::Finished &&
           QFileInfo(path).isFile();
}

// The program as main() puts it together, with its settings file in a folder of the test's.
struct ProgramUnderTest {
    std::unique_ptr<Program> program;
    MainWindow* main = nullptr;
    OptionsDialog* options = nullptr;
    QStringList errors;

    explicit ProgramUnderTest(const QString& settings)
        : program(std::make_unique<Program>(settings)),
          main(&program->Main()),
          options(&program->Options()) {
        main->SetErrorReporter([this](const QString& e) { errors << e; });
        main->show();
        if (!QTest::qWaitForWindowExposed(main)) qFatal("window not shown");
    }
    // Shutdown, as after the event loop: the settings are written, then the windows go.
    ~ProgramUnderTest() { program.reset(); }

    template <class T>
    T* Main(const char* name) {
        return test::Child<T>(main, name);
    }
    template <class T>
    T* Opt(const char* name) {
        return test::Child<T>(options, name);
    }
    void Paste(QLineEdit* field, const QString& text) { test::Paste(field, text); }
};

}  // namespace dodeko::test
