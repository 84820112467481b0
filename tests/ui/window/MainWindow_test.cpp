// The main window driven as a user would: fields, row types, runs and their status.
#include <QAbstractButton>
#include <QAccessible>
#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QFile>
#include <QFileDialog>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QMessageBox>
#include <QProgressBar>
#include <QPushButton>
#include <QRegularExpression>
#include <QScopeGuard>
#include <QSpinBox>
#include <QTemporaryDir>
#include <QToolButton>
#include <QtTest>

#include "engine/files/RowFile.h"
#include "engine/search/StatusText.h"
#include "tests/ui/UiTestSupport.h"
#include "ui/browser/RowPane.h"
#include "ui/browser/RowsBrowser.h"
#include "ui/views/ExportDialog.h"
#include "ui/views/SoundOptionsDialog.h"
#include "ui/widgets/Named.h"
#include "ui/window/AboutBox.h"
#include "ui/window/FilterDialog.h"
#include "ui/window/HelpWindow.h"
#include "ui/window/MainWindow.h"
#include "ui/window/OptionsDialog.h"
#include "ui/window/ProgramPaths.h"
#include "ui/window/RowBeginningPanel.h"

using dodeko::test::CountLines;
using dodeko::test::Paste;
using dodeko::test::StopAndTakeCount;

using dodeko::MainWindow;
using dodeko::TimeText;

// A bound for the states a run reaches, far above what they take even under a sanitizer on
// busy cores: the tests wait for the state, the bound only ends a test that would hang.
constexpr int kRunWait = 120000;
namespace {}  // namespace

class MainWindowTest : public QObject, private dodeko::test::WindowFixture<MainWindow> {
    Q_OBJECT

private:
    QLineEdit* Notes() { return Get<QLineEdit>("EdtNotes"); }
    QLineEdit* Intervals() { return Get<QLineEdit>("EdtIntervals"); }
    QLineEdit* DInt() { return Get<QLineEdit>("EdtDInt"); }
    QSpinBox* Scale() { return Get<QSpinBox>("SENum"); }
    QPushButton* RunStop() { return Get<QPushButton>("ButRunStop"); }
    QAction* Action(const char* name) { return Get<QAction>(name); }

    void Type(QLineEdit* field, const QString& text) {
        field->setFocus();
        field->selectAll();
        field->del();
        QTest::keyClicks(field, text);
    }
    void AnswerSaveDialog(const QString& path) { dodeko::test::AnswerSaveDialog(*w, path, &seen); }
    dodeko::test::SaveDialogSeen seen;

private slots:
    void init() {
        w = std::make_unique<MainWindow>();
        w->show();
        QVERIFY(QTest::qWaitForWindowExposed(w.get()));
    }
    void cleanup() { w.reset(); }

    void startsIdleWithEveryControlNamed() {
        QCOMPARE(w->windowTitle(), QStringLiteral("Dodeko 2.0"));
        for (const char* name :
             {"SENum", "CBRowType", "EdtNotes", "SpinButton1", "ChBAutoTranspose", "EdtIntervals",
              "Label4", "EdtDInt", "ButRunStop", "ButExit", "StatusBar"}) {
            auto* c = w->findChild<QWidget*>(QString::fromLatin1(name));
            QVERIFY2(c, name);
            QVERIFY2(!QAccessible::queryAccessibleInterface(c)->text(QAccessible::Name).isEmpty(),
                     name);
        }
        QCOMPARE(w->focusWidget(), RunStop());  // the first control of the tab order
        QCOMPARE(Scale()->value(), 12);
        QCOMPARE(Get<QComboBox>("CBRowType")->currentText(), QStringLiteral("All"));
        QCOMPARE(Notes()->text(), QStringLiteral("0"));
        QCOMPARE(Intervals()->text(), QString());
        QVERIFY(!DInt()->isVisible());
        QCOMPARE(DInt()->text(), QStringLiteral("Any"));
        QVERIFY(Get<QCheckBox>("ChBAutoTranspose")->isChecked());
        QCOMPARE(RunStop()->text(), QStringLiteral("Run"));
        QVERIFY(Action("ItmAll")->isChecked());
        QCOMPARE(w->Beginning().Row().NoteCount, 1);
    }

    void notesField_data() {
        QTest::addColumn<QString>("edit");
        QTest::addColumn<QString>("notes");
        QTest::addColumn<QString>("intervals");
        QTest::addColumn<int>("noteCount");
        QTest::addColumn<int>("cursor");  // -1: not checked
        QTest::addColumn<QString>("selected");
        QTest::newRow("three notes") << "0,4,7"
                                     << "0,4,7"
                                     << "4,3" << 3 << -1 << "";
        QTest::newRow("stray separators") << ",0,,4,"
                                          << ",0,,4,"
                                          << "4" << 2 << -1 << "";
        QTest::newRow("reduced and rewritten") << "0,14"
                                               << "0,2"
                                               << "2" << 2 << 3 << "";
        QTest::newRow("negative") << "-1"
                                  << "11"
                                  << "" << 1 << 2 << "";
        QTest::newRow("leading blank") << " 5"
                                       << " 5"
                                       << "" << 1 << -1 << "";
        QTest::newRow("hex") << "$A,+3,007"
                             << "$A,+3,007"
                             << "5,4" << 3 << -1 << "";
        QTest::newRow("trailing blank refused") << "0,5 "
                                                << "0,5 "
                                                << "" << 1 << -1 << "5 ";
        QTest::newRow("repeated note") << "3,3"
                                       << "3,3"
                                       << "0" << 2 << -1 << "";
        QTest::newRow("emptied") << ""
                                 << ""
                                 << "" << 0 << -1 << "";
        QTest::newRow("several rewrites") << "13,14,-2"
                                          << "1,2,10"
                                          << "1,8" << 3 << 1 << "";
    }
    void notesField() {
        QFETCH(QString, edit);
        QFETCH(QString, notes);
        QFETCH(QString, intervals);
        QFETCH(int, noteCount);
        QFETCH(int, cursor);
        QFETCH(QString, selected);
        Paste(Notes(), edit);
        QCOMPARE(Notes()->text(), notes);
        QCOMPARE(Intervals()->text(), intervals);
        QCOMPARE(w->Beginning().Row().NoteCount, noteCount);
        if (cursor >= 0) QCOMPARE(Notes()->cursorPosition(), cursor);
        QCOMPARE(Notes()->selectedText(), selected);
        QCOMPARE(w->StatusText(), QString());
    }

    void unreadableTokenWhileTyping() {
        Type(Notes(), QStringLiteral("0,4,x"));
        QCOMPARE(Notes()->selectedText(), QStringLiteral("x"));
        QCOMPARE(w->Beginning().Row().NoteCount, 2);
        QCOMPARE(Intervals()->text(), QStringLiteral("4"));
        QTest::keyClicks(Notes(), QStringLiteral("7"));  // replaces the selected x
        QCOMPARE(Notes()->text(), QStringLiteral("0,4,7"));
        QCOMPARE(Intervals()->text(), QStringLiteral("4,3"));

        // Leaving a field that does not read gives it the focus back.
        Paste(Notes(), QStringLiteral("0,x,7"));
        QCOMPARE(w->Beginning().Row().NoteCount, 3);
        QCOMPARE(Intervals()->text(), QStringLiteral("4,3"));
        Intervals()->setFocus(Qt::TabFocusReason);
        QTRY_VERIFY(Notes()->hasFocus());
        QTRY_COMPARE(Notes()->selectedText(), QStringLiteral("0,x,7"));
        // A transposition rewrites the field from the notes last read.
        Get<QToolButton>("SpinButton1Up")->click();
        QCOMPARE(Notes()->text(), QStringLiteral("1,5,8"));
    }

    void intervalsField() {
        Paste(Notes(), QStringLiteral("5"));
        Paste(Notes(), QString());
        QCOMPARE(w->Beginning().Row().NoteCount, 0);
        Paste(Intervals(), QStringLiteral("4"));
        QCOMPARE(Notes()->text(), QStringLiteral("5,9"));
        QCOMPARE(w->Beginning().Row().NoteCount, 2);

        Paste(Intervals(), QStringLiteral("4,0"));
        QCOMPARE(Intervals()->selectedText(), QStringLiteral("0"));
        QCOMPARE(w->Beginning().Row().NoteCount, 2);

        Paste(Intervals(), QString());
        QCOMPARE(w->Beginning().Row().NoteCount, 1);
        QCOMPARE(Notes()->text(), QStringLiteral("5"));

        // 12 steps are no interval only after the reduction: the notes repeat.
        Paste(Notes(), QStringLiteral("0"));
        Paste(Intervals(), QStringLiteral("12"));
        QCOMPARE(Intervals()->text(), QStringLiteral("0"));
        QCOMPARE(Notes()->text(), QStringLiteral("0,0"));
        QVERIFY(!w->Beginning().CheckInput());
        QCOMPARE(w->StatusText(), QStringLiteral("Duplicated note!"));
    }

    void transposition() {
        Paste(Notes(), QStringLiteral("11,0"));
        Get<QToolButton>("SpinButton1Up")->click();
        QCOMPARE(Notes()->text(), QStringLiteral("0,1"));
        QCOMPARE(Intervals()->text(), QStringLiteral("1"));
        Paste(Notes(), QStringLiteral("0,4"));
        Get<QToolButton>("SpinButton1Down")->click();
        QCOMPARE(Notes()->text(), QStringLiteral("11,3"));
    }

    void scaleChange() {
        Paste(Notes(), QStringLiteral("0,10"));
        Scale()->setFocus();
        Scale()->selectAll();
        QTest::keyClicks(Scale(), QStringLiteral("10"));
        QCOMPARE(Notes()->text(), QStringLiteral("0,10"));  // not applied while being typed
        QTest::keyClick(Scale(), Qt::Key_Tab);
        QCOMPARE(Scale()->value(), 10);
        QCOMPARE(Notes()->text(), QStringLiteral("0,0"));
        QCOMPARE(Intervals()->text(), QStringLiteral("0"));
        QCOMPARE(w->StatusText(), QStringLiteral("Duplicated note!"));
        QVERIFY(Notes()->hasFocus());
        QCOMPARE(Notes()->selectionStart(), 2);
        QCOMPARE(Notes()->selectedText(), QStringLiteral("0"));

        Scale()->setValue(12);
        Paste(Notes(), QStringLiteral("11,0"));
        QCOMPARE(Intervals()->text(), QStringLiteral("1"));
        // Typed over 12, "13" never passes through a 2-note scale at its "1".
        Scale()->setFocus();
        Scale()->selectAll();
        QTest::keyClicks(Scale(), QStringLiteral("13"));
        QCOMPARE(Notes()->text(), QStringLiteral("11,0"));
        QTest::keyClick(Scale(), Qt::Key_Tab);
        QCOMPARE(Scale()->value(), 13);
        QCOMPARE(Notes()->text(), QStringLiteral("11,0"));
        QCOMPARE(Intervals()->text(), QStringLiteral("2"));
        QCOMPARE(w->StatusText(), QString());
    }

    void intervalRuleOfTheRowType() {
        Paste(Notes(), QStringLiteral("0,4,8"));
        QVERIFY(w->Beginning().CheckInput());  // All
        Action("ItmAllInt")->trigger();
        QVERIFY(!w->Beginning().CheckInput());
        QCOMPARE(w->StatusText(), QStringLiteral("Duplicated interval !"));
        QVERIFY(Intervals()->hasFocus());
        QCOMPARE(Intervals()->selectionStart(), 2);
        QCOMPARE(Intervals()->selectedText(), QStringLiteral("4"));

        Action("ItmAllInt1")->trigger();
        QVERIFY(w->Beginning().CheckInput());  // Any
        Paste(DInt(), QStringLiteral("3"));
        QVERIFY(!w->Beginning().CheckInput());
        Paste(DInt(), QStringLiteral("4"));
        QVERIFY(w->Beginning().CheckInput());

        Paste(Notes(), QStringLiteral("0,4,7,4,0"));
        QVERIFY(!w->Beginning().CheckInput());
        QCOMPARE(w->StatusText(), QStringLiteral("Duplicated note!"));
        QCOMPARE(Notes()->selectionStart(), 8);
    }

    void duplicatedIntervalField() {
        Action("ItmAllInt1")->trigger();
        QVERIFY(DInt()->isVisible());
        QVERIFY(Get<QLabel>("Label4")->isVisible());
        for (const char* text : {" 7", "+7", "$7"}) {
            Paste(DInt(), QString::fromLatin1(text));
            QCOMPARE(w->Beginning().Row().DuplicateInterval, 7);
        }
        for (const char* text : {"0", "-2"}) {
            Paste(DInt(), QString::fromLatin1(text));
            QCOMPARE(DInt()->text(), QStringLiteral("Any"));
            QCOMPARE(DInt()->selectedText(), QStringLiteral("Any"));
            QCOMPARE(w->Beginning().Row().DuplicateInterval, 0);
        }
        Type(DInt(), QStringLiteral("5x"));
        QCOMPARE(DInt()->selectedText(), QStringLiteral("5x"));
        QCOMPARE(w->Beginning().Row().DuplicateInterval, 5);
        Notes()->setFocus(Qt::TabFocusReason);
        QCOMPARE(DInt()->text(), QStringLiteral("Any"));
        QCOMPARE(w->Beginning().Row().DuplicateInterval, 0);
    }

    void rowTypeCommands() {
        Scale()->setValue(13);
        Action("ItmAllInt")->trigger();
        QCOMPARE(Scale()->value(), 12);
        QCOMPARE(Scale()->singleStep(), 2);
        QCOMPARE(Get<QComboBox>("CBRowType")->currentIndex(), 1);
        QVERIFY(Action("ItmAllInt")->isChecked());
        QVERIFY(!Action("ItmAll")->isChecked());
        QVERIFY(!DInt()->isVisible());

        // The list, chosen from the keyboard, runs the same command.
        auto* list = Get<QComboBox>("CBRowType");
        list->setFocus();
        QTest::keyClick(list, Qt::Key_Down);
        QCOMPARE(list->currentIndex(), 2);
        QVERIFY(Action("ItmAllInt1")->isChecked());
        QCOMPARE(Scale()->singleStep(), 1);
        QCOMPARE(Scale()->value(), 12);
        QVERIFY(DInt()->isVisible());
        Action("ItmAll")->trigger();
        QVERIFY(!DInt()->isVisible());
    }

    void wholeRunFromTheWindow() {
        Scale()->setValue(6);
        Paste(Notes(), QStringLiteral("3"));
        const QString path = File(QStringLiteral("six.txt"));
        AnswerSaveDialog(path);
        QTest::mouseClick(RunStop(), Qt::LeftButton);
        QCOMPARE(QFileInfo(seen.ProposedFile).fileName(), QStringLiteral("6.txt"));
        QCOMPARE(Notes()->text(), QStringLiteral("0"));  // transposed before the dialog
        QTRY_COMPARE_WITH_TIMEOUT(w->StatusText(), QStringLiteral("120 rows generated."), kRunWait);
        QCOMPARE(RunStop()->text(), QStringLiteral("Run"));
        QVERIFY(Get<QPushButton>("ButExit")->isEnabled());
        QVERIFY(!w->IsRunning());
        QCOMPARE(w->ResultFileName(), path);
        QCOMPARE(CountLines(path), 120);

        // The next dialog opens in this file's folder; cancelling it changes nothing.
        Paste(Notes(), QStringLiteral("3,5"));
        AnswerSaveDialog(QString());
        w->Run();
        QCOMPARE(QDir(seen.Folder), QDir(dir.path()));
        QCOMPARE(Notes()->text(), QStringLiteral("0,2"));
        QCOMPARE(w->StatusText(), QString());
        QVERIFY(!w->IsRunning());
    }

    // The file of a run opens in the rows browser from the status bar, and any file from
    // File > Open Rows..., which comes before Exit.
    void showRowsAfterARun() {
        const QList<QAction*> file = Get<QMenu>("MItmFile")->actions();
        QCOMPARE(file.first()->objectName(), QStringLiteral("ItmOpenRows"));
        QCOMPARE(file.first()->text(), QStringLiteral("&Open Rows..."));
        QCOMPARE(file.last()->objectName(), QStringLiteral("ItmExit"));
        QCOMPARE(file.last()->text(), QStringLiteral("&Quit"));
        QCOMPARE(file.last()->shortcut(), QKeySequence(QKeySequence::Quit));
        auto* showRows = Get<QToolButton>("ButShowRows");
        QVERIFY(!showRows->isVisible());

        Scale()->setValue(6);
        Paste(Notes(), QStringLiteral("0"));
        const QString path = File(QStringLiteral("browsed.txt"));
        AnswerSaveDialog(path);
        w->Run();
        QTRY_COMPARE_WITH_TIMEOUT(w->StatusText(), QStringLiteral("120 rows generated."), kRunWait);
        QVERIFY(showRows->isVisible());
        QCOMPARE(showRows->accessibleName(), QStringLiteral("Show rows"));
        QTest::mouseClick(showRows, Qt::LeftButton);
        dodeko::RowsBrowser* browser = w->Browser();
        QVERIFY(browser && browser->isVisible());
        QCOMPARE(QString::fromStdString(browser->File()->Path()), path);
        QCOMPARE(browser->Layout().RowSize, 6);
        QTRY_COMPARE(browser->File()->LineCount(), 120);
        QTRY_COMPARE(browser->CurrentLine(), 0);
        QCOMPARE(browser->Pane().RowText(), QStringLiteral("0 1 2 3 4 5"));

        // A new run hides the button until it ends.
        Paste(Notes(), QStringLiteral("0,1,2,3"));
        AnswerSaveDialog(File(QStringLiteral("browsed-two.txt")));
        w->Run();
        QVERIFY(!showRows->isVisible());
        QTRY_COMPARE_WITH_TIMEOUT(w->StatusText(), QStringLiteral("2 rows generated."), kRunWait);
        QVERIFY(browser->File());  // another file

        // A run into the file being browsed takes it from the browser first.
        w->OpenRows(path);
        QTRY_COMPARE(browser->File()->LineCount(), 120);
        Paste(Notes(), QStringLiteral("0,1,2"));
        w->SaveDialog()->setOption(QFileDialog::DontConfirmOverwrite);
        AnswerSaveDialog(path);
        w->Run();
        QVERIFY(!browser->File());
        QTRY_COMPARE_WITH_TIMEOUT(w->StatusText(), QStringLiteral("6 rows generated."), kRunWait);

        auto* timer = new QTimer(w.get());
        connect(timer, &QTimer::timeout, w.get(), [this, timer] {
            QFileDialog* dialog = w->OpenDialog();
            if (!dialog->isVisible()) return;
            timer->stop();
            dialog->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"))
                ->setText(File(QStringLiteral("browsed-two.txt")));
            static_cast<QDialog*>(dialog)->accept();  // as the Open button does
        });
        timer->start(10);
        Action("ItmOpenRows")->trigger();
        QCOMPARE(QFileInfo(QString::fromStdString(w->Browser()->File()->Path())).fileName(),
                 QStringLiteral("browsed-two.txt"));
        QTRY_COMPARE(w->Browser()->File()->LineCount(), 2);
    }

    // Row > Look at a row... opens the browser with the notes typed, ready to be looked at.
    void looksAtTheRowTyped() {
        Scale()->setValue(12);
        Paste(Notes(), QStringLiteral("0,11,7,8,3,1,2,10,6,5,4,9"));
        Action("ItmLookAtRow")->trigger();
        dodeko::RowsBrowser* browser = w->Browser();
        QVERIFY(browser && browser->isVisible());
        auto* field = browser->findChild<QLineEdit*>(QStringLiteral("EdtLookAt"));
        QCOMPARE(field->text(), Notes()->text());
        QTest::keyClick(field, Qt::Key_Return);
        QCOMPARE(browser->Pane().RowText(), QStringLiteral("0 11 7 8 3 1 2 10 6 5 4 9"));
        QVERIFY(browser->ShownPath().isEmpty());
    }

    void enterPressesRun() {
        AnswerSaveDialog(QString());
        Notes()->setFocus();
        QTest::keyClick(Notes(), Qt::Key_Return);
        QVERIFY(!seen.ProposedFile.isEmpty());
    }

    // All 12 from no note: 12! rows of about 27 bytes, asked about first; cancelled, nothing is
    // made; "Do not ask again" runs it and asks no more. A run of 11! rows is not asked about.
    void asksBeforeALargeRun() {
        QCOMPARE(w->AskBeforeLargeRuns(), true);
        Scale()->setValue(12);
        Paste(Notes(), QString());
        QString asked;
        // Answered as a user would, once it is up (after the file chooser).
        auto answer = [&](bool run, bool again) {
            auto* timer = new QTimer(w.get());
            connect(timer, &QTimer::timeout, w.get(), [&, timer, run, again] {
                auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
                if (!box) return;
                timer->deleteLater();
                timer->stop();
                asked = box->text();
                box->checkBox()->setChecked(!again);
                if (run)
                    box->findChild<QPushButton*>(QStringLiteral("ButRunLarge"))->click();
                else
                    box->button(QMessageBox::Cancel)->click();
            });
            timer->start(10);
        };
        const QString path = File(QStringLiteral("all-12.txt"));
        AnswerSaveDialog(path);
        answer(false, true);
        w->Run();
        QVERIFY2(asked.startsWith(QStringLiteral("This run writes 479,001,600 rows, about 1")),
                 qPrintable(asked));
        QVERIFY2(asked.contains(QStringLiteral(" GB, into all-12.txt.")), qPrintable(asked));
        QVERIFY(!w->IsRunning());
        QVERIFY(!QFileInfo::exists(path));

        AnswerSaveDialog(path);
        answer(true, false);
        w->Run();
        QVERIFY(w->IsRunning());
        QVERIFY(!w->AskBeforeLargeRuns());
        QVERIFY(StopAndTakeCount(*w) >= 0);

        w->SetAskBeforeLargeRuns(true);
        asked.clear();
        Paste(Notes(), QStringLiteral("0"));
        AnswerSaveDialog(File(QStringLiteral("all-12-from-0.txt")));
        w->Run();  // 11! rows: no question
        QVERIFY(asked.isEmpty());
        QVERIFY(w->IsRunning());
        QVERIFY(StopAndTakeCount(*w) >= 0);
    }

    void stopDuringARun() {
        const QString path = File(QStringLiteral("stopped.txt"));
        AnswerSaveDialog(path);
        QTest::mouseClick(RunStop(), Qt::LeftButton);
        QVERIFY(w->IsRunning());
        QCOMPARE(RunStop()->text(), QStringLiteral("Stop"));
        QVERIFY(!Get<QPushButton>("ButExit")->isEnabled());
        QVERIFY(!Action("ItmRun")->isEnabled());
        QTRY_VERIFY_WITH_TIMEOUT(w->StatusText().toLongLong() >= 100, kRunWait);
        Action("ItmRun")->trigger();  // never a second worker
        // Enter in a field of the window presses Stop. The field is focused here: without a
        // window manager the focus may stay with the closed file dialog.
        Notes()->setFocus();
        QTest::keyClick(Notes(), Qt::Key_Return);
        QTRY_VERIFY_WITH_TIMEOUT(w->StatusText().startsWith(QStringLiteral("Terminated. ")),
                                 kRunWait);
        const QString count = w->StatusText().section(QLatin1Char(' '), 1, 1);
        QCOMPARE(w->StatusText(), QStringLiteral("Terminated. %1 rows generated.").arg(count));
        QCOMPARE(CountLines(path), count.toLongLong());
        QCOMPARE(RunStop()->text(), QStringLiteral("Run"));
    }

    void shareDoneAndTimeLeftDuringARun() {
        auto* bar = Get<QProgressBar>("ProgressBar");
        auto* left = Get<QLabel>("TimeLeft");
        QVERIFY(!bar->isVisible());
        Scale()->setValue(14);
        w->Output().SetSaveNotes(false);  // counted only: a long run with an empty file
        AnswerSaveDialog(File(QStringLiteral("share.txt")));
        w->Run();
        QTRY_VERIFY_WITH_TIMEOUT(bar->isVisible() && bar->value() > 0, kRunWait);
        QTRY_VERIFY_WITH_TIMEOUT(left->isVisible(), kRunWait);
        QVERIFY2(left->text().endsWith(QStringLiteral(" left")), qPrintable(left->text()));
        const int before = bar->value();
        QTRY_VERIFY_WITH_TIMEOUT(bar->value() > before, kRunWait);
        // A picture of the running window, in the test's working folder, to look at.
        QVERIFY(w->grab().save(QStringLiteral("dodeko-running.png")));
        QVERIFY(StopAndTakeCount(*w) >= 0);
        QVERIFY(!bar->isVisible());
        QVERIFY(!left->isVisible());
        QCOMPARE(QString::fromStdString(TimeText(42)), QStringLiteral("42 s"));
        QCOMPARE(QString::fromStdString(TimeText(7500)), QStringLiteral("2 h 5 min"));
    }

    void progressWhileTheAboutBoxIsOpen() {
        dodeko::AboutBox about(w.get());
        w->SetAboutBox(&about);
        Scale()->setValue(14);
        w->Output().SetSaveNotes(false);  // counted only: a long run with an empty file
        AnswerSaveDialog(File(QStringLiteral("about.txt")));
        w->Run();
        QStringList seen;
        QTimer::singleShot(0, this, [&] {
            // Whatever happens here, the box is closed so that the modal call returns.
            const auto close = qScopeGuard([&] { about.accept(); });
            QTRY_VERIFY_WITH_TIMEOUT(about.isVisible(), 5000);
            for (int i = 0; i < 3; ++i) {
                const QString before = w->StatusText();
                QTRY_VERIFY_WITH_TIMEOUT(w->StatusText() != before, kRunWait);
                seen << w->StatusText();
            }
        });
        Action("ItmAbout")->trigger();  // modal: returns when the box is closed
        QCOMPARE(seen.size(), 3);
        for (const QString& s : seen)
            QVERIFY2(s.toLongLong() % 100 == 0 && s.toLongLong() > 0, qPrintable(s));
        QVERIFY(StopAndTakeCount(*w) >= 0);
    }

    void editsDuringARunDoNotReachIt() {
        Scale()->setValue(10);
        AnswerSaveDialog(File(QStringLiteral("ten.txt")));
        w->Run();
        Paste(Notes(), QStringLiteral("0,1,2"));
        Scale()->setValue(8);
        Action("ItmAllInt")->trigger();
        QTRY_COMPARE_WITH_TIMEOUT(w->StatusText(), QStringLiteral("362880 rows generated."),
                                  kRunWait);
        QCOMPARE(CountLines(File(QStringLiteral("ten.txt"))), 362880);
    }

    void unwritableFileIsReported() {
        QStringList reported;
        w->SetErrorReporter([&](const QString& text) { reported << text; });
        Scale()->setValue(5);
        AnswerSaveDialog(QStringLiteral("/proc/dodeko-cannot-be-here.txt"));
        w->Run();
        QTRY_VERIFY_WITH_TIMEOUT(!w->IsRunning(), kRunWait);
        // A short status text; the path and the reason in a message the user closes.
        QCOMPARE(w->StatusText(), QStringLiteral("24 rows generated. Writing the file failed."));
        QCOMPARE(reported.size(), 1);
        QVERIFY2(reported[0].startsWith(
                     QStringLiteral("The file /proc/dodeko-cannot-be-here.txt could not be "
                                    "written: ")),
                 qPrintable(reported[0]));
        // A pseudo file system is neither remembered nor proposed for the next file.
        QVERIFY(w->ResultsPath().isEmpty());
        w->SetResultsPath(QStringLiteral("/proc/self/"));
        AnswerSaveDialog(QString());
        w->Run();
        QCOMPARE(QDir(seen.Folder), QDir::home());
        QVERIFY(!dodeko::IsResultsFolder(QStringLiteral("/proc/")));
        QVERIFY(!dodeko::IsResultsFolder(QStringLiteral("/sys/")));
        QVERIFY(dodeko::IsResultsFolder(dir.path()));
    }

    // A disk that fills during the run: the rows are still counted, the failure is said.
    void fullDiskIsReported() {
        QStringList reported;
        w->SetErrorReporter([&](const QString& text) { reported << text; });
        Scale()->setValue(6);
        // A name with the dialog's suffix, standing for the full disk.
        const QString full = dir.filePath(QStringLiteral("full.txt"));
        QVERIFY(QFile::link(QStringLiteral("/dev/full"), full));
        AnswerSaveDialog(full);
        // It exists: the dialog asks whether to replace it, and is told yes.
        QTimer replace;
        connect(&replace, &QTimer::timeout, [] {
            for (QWidget* top : QApplication::topLevelWidgets())
                if (auto* box = qobject_cast<QMessageBox*>(top); box && box->isVisible())
                    box->button(QMessageBox::Yes)->click();
        });
        replace.start(10);
        w->Run();
        QTRY_VERIFY_WITH_TIMEOUT(!w->IsRunning(), kRunWait);
        QCOMPARE(w->StatusText(), QStringLiteral("120 rows generated. Writing the file failed."));
        QCOMPARE(reported.size(), 1);
        QVERIFY2(reported[0].contains(QStringLiteral("No space left on device")),
                 qPrintable(reported[0]));
    }

    // Two fields that do not read: leaving one must not start a fight for the focus.
    void unreadableFieldKeepsTheFocus() {
        Type(Notes(), QStringLiteral("3,3"));
        QCOMPARE(Intervals()->text(), QStringLiteral("0"));  // does not read as an interval
        QTest::keyClicks(Notes(), QStringLiteral(",x"));
        int focusChanges = 0;
        dodeko::test::EventCounter counter(QEvent::FocusIn, &focusChanges);
        for (QLineEdit* field : {Notes(), Intervals()}) field->installEventFilter(&counter);
        QTest::keyClick(Notes(), Qt::Key_Tab);
        QTRY_VERIFY(Notes()->hasFocus());  // taken back from the field the Tab moved it to
        // A fight would go on through queued calls: let every queued one run.
        for (int i = 0; i < 10; ++i) QCoreApplication::processEvents();
        QVERIFY(Notes()->hasFocus());
        QCOMPARE(Notes()->selectedText(), QStringLiteral("3,3,x"));  // as any focus given from code
        QVERIFY2(focusChanges <= 4, qPrintable(QString::number(focusChanges)));
        QCOMPARE(Intervals()->text(), QStringLiteral("0"));
    }

    // A click on Run while an unreadable field holds the focus: the button is pressed while the
    // field takes the focus back, and the click still runs.
    void clickOnRunFromAnUnreadableField() {
        Paste(Notes(), QStringLiteral("0,4"));
        Intervals()->setFocus();
        Intervals()->end(false);
        QTest::keyClicks(Intervals(), QStringLiteral(",x"));
        AnswerSaveDialog(QString());
        QTest::mousePress(RunStop(), Qt::LeftButton);
        // The field's first try to take the focus back runs while the button is held.
        QCoreApplication::processEvents();
        QTest::mouseRelease(RunStop(), Qt::LeftButton);
        QTRY_VERIFY(!seen.ProposedFile.isEmpty());           // Run was pressed: the notes read
        QCOMPARE(Intervals()->text(), QStringLiteral("4"));  // the check rebuilt it from the notes
    }

    void typingANegativeOrAHexNumber() {
        Type(Notes(), QStringLiteral("0,-"));
        QCOMPARE(Notes()->selectedText(), QString());  // left alone while typed
        QCOMPARE(w->Beginning().Row().NoteCount, 1);
        QTest::keyClicks(Notes(), QStringLiteral("1"));
        QCOMPARE(Notes()->text(), QStringLiteral("0,11"));
        Type(Notes(), QStringLiteral("0,$A"));
        QCOMPARE(Notes()->text(), QStringLiteral("0,$A"));
        QCOMPARE(Intervals()->text(), QStringLiteral("10"));
        Type(Intervals(), QStringLiteral("+"));
        QCOMPARE(Intervals()->text(), QStringLiteral("+"));
        QTest::keyClicks(Intervals(), QStringLiteral("3"));
        QCOMPARE(Notes()->text(), QStringLiteral("0,3"));
        // Left unfinished, it is refused as any token that does not read.
        Type(Notes(), QStringLiteral("0,-"));
        QVERIFY(!w->Beginning().CheckInput());
        QCOMPARE(Notes()->selectedText(), QStringLiteral("-"));
        // A token that cannot become readable is refused at once.
        Type(Notes(), QStringLiteral("0,-$"));
        QCOMPARE(Notes()->selectedText(), QStringLiteral("-$"));
    }

    void pastedLineBreaksEndTheField() {
        Paste(Notes(), QStringLiteral("0,4\n7"));
        QCOMPARE(Notes()->text(), QStringLiteral("0,4"));
        QCOMPARE(Intervals()->text(), QStringLiteral("4"));
        Paste(Intervals(), QStringLiteral("3\r\n5"));
        QCOMPARE(Intervals()->text(), QStringLiteral("3"));
        QCOMPARE(Notes()->text(), QStringLiteral("0,3"));
    }

    // Every control a label names, in every window: the label is announced as it reads,
    // without its mnemonic's "&", and the control carries it as its label.
    void everyLabelledControlAnnouncedWithoutTheMnemonic() {
        dodeko::FilterDialog filter(w.get());
        dodeko::RowsBrowser browser;
        dodeko::ExportDialog exporter;
        dodeko::SoundOptionsDialog sound;
        const std::pair<const char*, QWidget*> windows[] = {{"main window", w.get()},
                                                            {"filter", &filter},
                                                            {"rows browser", &browser},
                                                            {"export", &exporter},
                                                            {"sound options", &sound}};
        int labelled = 0;
        for (const auto& [window, top] : windows) {
            for (QLabel* label : top->findChildren<QLabel*>()) {
                QWidget* control = label->buddy();
                if (!control) continue;
                const QString where = QStringLiteral("%1: %2").arg(window, label->objectName());
                const QString name =
                    QAccessible::queryAccessibleInterface(label)->text(QAccessible::Name);
                QVERIFY2(!name.contains(QRegularExpression(QStringLiteral("&(?!&)"))),
                         qPrintable(where + " says " + name));
                QVERIFY2(name == dodeko::WithoutMnemonic(label->text()), qPrintable(where));
                bool byLabel = false;
                for (const auto& r :
                     QAccessible::queryAccessibleInterface(control)->relations(QAccessible::Label))
                    byLabel = byLabel || r.first->object() == label;
                // A button says its own name ("Transpose up"); any other control the label's.
                QVERIFY2(byLabel || qobject_cast<QAbstractButton*>(control), qPrintable(where));
                ++labelled;
            }
        }
        QVERIFY(labelled >= 20);  // every window's fields, not an empty walk
        QCOMPARE(dodeko::WithoutMnemonic(QStringLiteral("Class &under: R&&B")),
                 QStringLiteral("Class under: R&B"));
    }

    void announcedByTheirLabels() {
        const struct {
            const char* control;
            const char* label;
        } pairs[] = {{"SENum", "Label1"},
                     {"CBRowType", "Label6"},
                     {"EdtNotes", "Label2"},
                     {"EdtIntervals", "Label3"},
                     {"EdtDInt", "Label4"}};
        for (const auto& p : pairs) {
            auto* control = Get<QWidget>(p.control);
            auto* label = Get<QLabel>(p.label);
            QAccessibleInterface* a = QAccessible::queryAccessibleInterface(control);
            // On this platform a list's name is its current item; the label comes by relation.
            if (!qobject_cast<QComboBox*>(control))
                QCOMPARE(a->text(QAccessible::Name), label->text());
            bool labelled = false;
            for (const auto& r : a->relations(QAccessible::Label))
                labelled = labelled || r.first->object() == label;
            QVERIFY2(labelled, p.control);
        }

        // Run/Stop is announced by its caption.
        QAccessibleInterface* button = QAccessible::queryAccessibleInterface(RunStop());
        QCOMPARE(button->text(QAccessible::Name), QStringLiteral("Run"));
        AnswerSaveDialog(File(QStringLiteral("named.txt")));
        w->Run();
        QCOMPARE(button->text(QAccessible::Name), QStringLiteral("Stop"));
        QVERIFY(StopAndTakeCount(*w) >= 0);

        // The status text is on the bus: the label's name is its text, which it announces
        // (as a name change) whenever it changes.
        Paste(Notes(), QStringLiteral("0,4,0"));
        QVERIFY(!w->Beginning().CheckInput());
        auto* status = Get<QLabel>("StatusText");
        QVERIFY(status->accessibleName().isEmpty());
        QCOMPARE(QAccessible::queryAccessibleInterface(status)->text(QAccessible::Name),
                 QStringLiteral("Duplicated note!"));
    }

    // Row > Filter...: the dialog's choice is kept, said in the status bar and applied to the
    // run; a choice that does not fit the row type is refused in the dialog and by Run.
    void filterFromTheRowMenu() {
        const QList<QAction*> row = Get<QMenu>("MItmRow")->actions();
        QCOMPARE(row.last()->objectName(), QStringLiteral("ItmLookAtRow"));
        QCOMPARE(row[row.size() - 2]->objectName(), QStringLiteral("ItmFilter"));
        QCOMPARE(row[row.size() - 2]->text(), QStringLiteral("&Filter..."));
        QVERIFY(row[row.size() - 3]->isSeparator());
        auto* note = Get<QLabel>("FilterNote");
        QVERIFY(!note->isVisible());

        // Classes under I of the All Int rows of ten notes: 144 (A067601).
        Action("ItmAllInt")->trigger();
        Scale()->setValue(10);
        Paste(Notes(), QStringLiteral("0"));
        dodeko::FilterDialog* dialog = w->FilterWindow();
        QTimer::singleShot(0, dialog, [&] {
            dialog->findChild<QGroupBox*>(QStringLiteral("GBClasses"))->setChecked(true);
            dialog->findChild<QCheckBox*>(QStringLiteral("ChBInversion"))->setChecked(true);
            QTest::mouseClick(dialog->findChild<QPushButton*>(QStringLiteral("ButOK")),
                              Qt::LeftButton);
        });
        Action("ItmFilter")->trigger();
        QCOMPARE(w->Filter().Classes, std::string("TI"));
        QVERIFY(note->isVisible());
        QCOMPARE(note->accessibleName(), QStringLiteral("Filter: classes under TI"));

        const int classes = 144;
        const QString path = File(QStringLiteral("classes.txt"));
        AnswerSaveDialog(path);
        w->Run();
        QTRY_COMPARE_WITH_TIMEOUT(w->StatusText(),
                                  QStringLiteral("%1 rows generated.").arg(classes), kRunWait);
        QCOMPARE(CountLines(path), classes);

        // The rotation is for All Int rows: refused for All, in the dialog and by Run.
        Action("ItmAll")->trigger();
        QTimer::singleShot(0, dialog, [&] {
            dialog->findChild<QCheckBox*>(QStringLiteral("ChBRotation"))->setChecked(true);
            QTest::mouseClick(dialog->findChild<QPushButton*>(QStringLiteral("ButOK")),
                              Qt::LeftButton);
            auto* refusal = dialog->findChild<QLabel*>(QStringLiteral("LblRefusal"));
            QVERIFY(dialog->isVisible() && refusal->isVisible());
            QVERIFY(refusal->accessibleName().contains(QStringLiteral("All Int rows only")));
            dialog->reject();
        });
        Action("ItmFilter")->trigger();
        QCOMPARE(w->Filter().Classes, std::string("TI"));  // unchanged by Cancel

        w->SetFilter({"IQ", {}});
        w->Run();
        QVERIFY(!w->IsRunning());
        QVERIFY(w->StatusText().startsWith(QStringLiteral("Filter: the rotation")));

        // A name that is no Forte name is said plainly; the dialog grows for it, squeezing no
        // text above it, and the refusal goes once the field changes.
        Scale()->setValue(12);
        QTimer::singleShot(0, dialog, [&] {
            const auto close = qScopeGuard([&] { dialog->reject(); });  // also on a failure
            dialog->findChild<QGroupBox*>(QStringLiteral("GBClasses"))->setChecked(false);
            auto* segment = dialog->findChild<QLineEdit*>(QStringLiteral("EdtSegment"));
            segment->setText(QStringLiteral("1:6:6-Z99"));
            QTest::mouseClick(dialog->findChild<QPushButton*>(QStringLiteral("ButOK")),
                              Qt::LeftButton);
            auto* refusal = dialog->findChild<QLabel*>(QStringLiteral("LblRefusal"));
            QVERIFY(dialog->isVisible() && refusal->isVisible());
            QCOMPARE(refusal->text(), QStringLiteral("6-Z99 is not a Forte name"));
            for (QLabel* label : dialog->findChildren<QLabel*>())
                if (label->isVisible() && label->wordWrap())
                    QVERIFY2(label->height() >= label->heightForWidth(label->width()),
                             qPrintable(label->text()));
            segment->clear();
            QVERIFY(!refusal->isVisible());
        });
        Action("ItmFilter")->trigger();

        // Clear: no filter, no note, every row again.
        QTimer::singleShot(0, dialog, [&] {
            QTest::mouseClick(dialog->findChild<QPushButton*>(QStringLiteral("ButClear")),
                              Qt::LeftButton);
            QTest::mouseClick(dialog->findChild<QPushButton*>(QStringLiteral("ButOK")),
                              Qt::LeftButton);
        });
        Action("ItmFilter")->trigger();
        QVERIFY(w->Filter().Empty());
        QVERIFY(!note->isVisible());
    }

    void exitDuringARun() {
        const QString path = File(QStringLiteral("exit.txt"));
        AnswerSaveDialog(path);
        w->Run();
        QTRY_VERIFY_WITH_TIMEOUT(w->StatusText().toLongLong() >= 100, kRunWait);
        Action("ItmExit")->trigger();
        QVERIFY(!w->IsRunning());
        const QString status = w->StatusText();
        QVERIFY2(status.startsWith(QStringLiteral("Terminated. ")), qPrintable(status));
        QCOMPARE(CountLines(path), status.section(QLatin1Char(' '), 1, 1).toLongLong());
    }

    void help() {
        QTest::keyClick(Notes(), Qt::Key_F1);
        dodeko::HelpWindow* help = w->Help();
        QTRY_VERIFY(help->isVisible());
        QCOMPARE(help->CurrentPage(), QStringLiteral("index.html"));
        Action("HelpContent1")->trigger();
        auto* search = help->findChild<QLineEdit*>(QStringLiteral("HelpSearch"));
        QTest::keyClicks(search, QStringLiteral("missing"));
        QTest::keyClick(search, Qt::Key_Return);
        QCOMPARE(help->CurrentPage(), QStringLiteral("options.html#save"));
        auto* index = help->findChild<QListWidget*>(QStringLiteral("HelpIndex"));
        int shown = 0;
        for (int i = 0; i < index->count(); ++i) shown += index->item(i)->isHidden() ? 0 : 1;
        QCOMPARE(shown, 2);  // "Force missing" and "Missing interval"
        help->ShowContext(dodeko::kHelpFieldSeparator);
        QCOMPARE(help->CurrentPage(), QStringLiteral("options.html#fieldsep"));

        // Every entry of both lists opens a page that has its anchor.
        auto* contents = help->findChild<QListWidget*>(QStringLiteral("HelpContents"));
        QStringList titles;
        for (QListWidget* list : {contents, index}) {
            for (int i = 0; i < list->count(); ++i) {
                const QString target = list->item(i)->data(Qt::UserRole).toString();
                titles << list->item(i)->text();
                QFile page(QStringLiteral(":/help/") + target.section(QLatin1Char('#'), 0, 0));
                QVERIFY2(page.open(QIODevice::ReadOnly), qPrintable(target));
                const QString anchor = target.section(QLatin1Char('#'), 1);
                if (!anchor.isEmpty())
                    QVERIFY2(page.readAll().contains("name=\"" + anchor.toLatin1() + "\""),
                             qPrintable(target));
            }
        }
        QVERIFY(titles.contains(QStringLiteral("Choosing rows")));
        // The words a user would look for each find at least one entry.
        for (const char* word :
             {"staff", "play", "export", "filter", "combinatoriality", "Forte", "print"}) {
            search->clear();
            QTest::keyClicks(search, QString::fromLatin1(word));
            int found = 0;
            for (int i = 0; i < index->count(); ++i) found += index->item(i)->isHidden() ? 0 : 1;
            QVERIFY2(found > 0, word);
        }
        // Every option of the dialogs, by its label's words, finds an entry.
        dodeko::OptionsDialog options(*w);
        dodeko::SoundOptionsDialog sound;
        dodeko::ExportDialog exporter;
        QStringList missing;
        for (QWidget* dialog :
             std::initializer_list<QWidget*>{&options, &sound, &exporter, w->FilterWindow()})
            for (QLabel* label : dialog->findChildren<QLabel*>()) {
                if (!label->buddy()) continue;
                const QString words = dodeko::WithoutMnemonic(label->text()).remove(':').trimmed();
                search->clear();
                QTest::keyClicks(search, words);
                int found = 0;
                for (int i = 0; i < index->count(); ++i)
                    found += index->item(i)->isHidden() ? 0 : 1;
                if (found == 0) missing << words;
            }
        QVERIFY2(missing.isEmpty(), qPrintable(missing.join(QStringLiteral(", "))));
    }
};

QTEST_MAIN(MainWindowTest)
#include "MainWindow_test.moc"
