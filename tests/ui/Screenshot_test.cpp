// Shows the real windows on a display (run under Xvfb), checks their layout as a user sees it,
// and saves their pictures in the build folder.
#include <QAbstractButton>
#include <QApplication>
#include <QComboBox>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QPalette>
#include <QProcess>
#include <QScopeGuard>
#include <QScreen>
#include <QSpinBox>
#include <QStyle>
#include <QTabWidget>
#include <QTableView>
#include <QtTest>
#include <cmath>

#include "engine/files/RowFile.h"
#include "tests/ui/DarkPalette.h"
#include "tests/ui/UiTestSupport.h"
#include "ui/browser/RowsBrowser.h"
#include "ui/views/ExportDialog.h"
#include "ui/views/MatrixView.h"
#include "ui/views/RowCircle.h"
#include "ui/views/RowStaff.h"
#include "ui/views/RowStaffView.h"
#include "ui/views/SoundOptionsDialog.h"
#include "ui/window/AboutBox.h"
#include "ui/window/FilterDialog.h"
#include "ui/window/HelpWindow.h"
#include "ui/window/MainWindow.h"
#include "ui/window/OptionsDialog.h"
#include "ui/window/RowBeginningPanel.h"

namespace {

// The controls a user reads or operates: labels, buttons, fields, lists, spin boxes.
QList<QWidget*> VisibleControls(QWidget* window) {
    QList<QWidget*> out;
    for (QWidget* w : window->findChildren<QWidget*>()) {
        if (!w->isVisible() || w->objectName().isEmpty() ||
            w->objectName().startsWith(QLatin1String("qt_")))
            continue;
        if (w->inherits("QLabel") || w->inherits("QAbstractButton") || w->inherits("QLineEdit") ||
            w->inherits("QComboBox") || w->inherits("QAbstractSpinBox"))
            out << w;
    }
    return out;
}

// As the user sees it: with the layouts the last change asked for, and those they asked for
// in turn (a staff made wider needs another height).
void Settle() {
    for (int round = 0; round < 4; ++round)
        QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
}

QRect InWindow(QWidget* w, QWidget* window) {
    return QRect(w->mapTo(window, QPoint(0, 0)), w->size());
}

// Every control lies inside the window, no two overlap, and none is cut: each is at least as
// large as the size its text needs.
void CheckLayout(QWidget* window) {
    Settle();
    const QRect area = window->rect();
    const QList<QWidget*> controls = VisibleControls(window);
    QVERIFY(!controls.isEmpty());
    for (QWidget* c : controls) {
        const QRect r = InWindow(c, window);
        QVERIFY2(area.contains(r),
                 qPrintable(c->objectName() + QStringLiteral(" leaves the window")));
        QSize need =
            c->minimumSizeHint().expandedTo(c->inherits("QLabel") ? c->sizeHint() : QSize());
        // A label that wraps needs the height of its lines at the width it has.
        if (c->hasHeightForWidth()) need = QSize(0, c->heightForWidth(r.width()));
        QVERIFY2(r.width() >= need.width() && r.height() >= need.height(),
                 qPrintable(QStringLiteral("%1 is cut: %2x%3 for %4x%5")
                                .arg(c->objectName())
                                .arg(r.width())
                                .arg(r.height())
                                .arg(need.width())
                                .arg(need.height())));
    }
    // Every field and list is announced by what it is, not only by the value it holds: by a
    // label that is its buddy, or by a name of its own.
    for (QWidget* c : controls) {
        if (!c->inherits("QComboBox") && !c->inherits("QLineEdit") &&
            !c->inherits("QAbstractSpinBox"))
            continue;
        if (c->parentWidget() && c->parentWidget()->inherits("QAbstractSpinBox")) continue;
        bool labelled = false;
        for (QLabel* label : window->findChildren<QLabel*>())
            labelled = labelled || (label->buddy() == c && label->isVisible());
        QString shown;
        if (auto* box = qobject_cast<QComboBox*>(c)) shown = box->currentText();
        QVERIFY2(labelled || (!c->accessibleName().isEmpty() && c->accessibleName() != shown),
                 qPrintable(c->objectName() + QStringLiteral(" is announced by no label")));
    }
    for (QWidget* a : controls)
        for (QWidget* b : controls) {
            if (a >= b || a->isAncestorOf(b) || b->isAncestorOf(a)) continue;
            QVERIFY2(!InWindow(a, window).intersects(InWindow(b, window)),
                     qPrintable(a->objectName() + QStringLiteral(" overlaps ") + b->objectName()));
        }
}

QString Folder() {
    return qEnvironmentVariable("DODEKO_SCREENSHOT_DIR", QStringLiteral("."));
}

// The window as it paints itself once shown: rendered at once, not read back from the screen
// some time later. A picture of one colour is a window that painted nothing.
void Save(QWidget* window, const char* name) {
    QVERIFY(QTest::qWaitForWindowExposed(window));
    Settle();
    const QImage shot = window->grab().toImage();
    QCOMPARE(shot.size(), window->size() * window->devicePixelRatio());
    const QRgb first = shot.pixel(0, 0);
    bool painted = false;
    for (int y = 0; y < shot.height() && !painted; y += 3)
        for (int x = 0; x < shot.width() && !painted; x += 3) painted = shot.pixel(x, y) != first;
    QVERIFY2(painted, name);
    QVERIFY(shot.save(Folder() + QLatin1Char('/') + QLatin1String(name)));
}

// A PDF's first page as a PNG picture beside it ("x.pdf" gives "x.png"), by poppler's pdftoppm.
bool RenderFirstPage(const QString& pdf) {
    QProcess render;
    render.start(QStringLiteral("pdftoppm"),
                 {QStringLiteral("-r"), QStringLiteral("80"), QStringLiteral("-png"),
                  QStringLiteral("-singlefile"), pdf,
                  QString(pdf).replace(QStringLiteral(".pdf"), QString())});
    return render.waitForFinished(30000) && render.exitCode() == 0;
}

}  // namespace

class Screenshot : public QObject {
    Q_OBJECT

private slots:
    void mainWindowOptionsAboutAndHelp() {
        dodeko::MainWindow main;
        main.show();
        QVERIFY(QTest::qWaitForWindowExposed(&main));
        QTest::keyClicks(main.findChild<QLineEdit*>(QStringLiteral("EdtNotes")),
                         QStringLiteral(",4,7"));
        main.Beginning().SetRowType(
            dodeko::RowType::AllInt1);  // the duplicated interval field is shown too
        CheckLayout(&main);
        Save(&main, "dodeko-main.png");
        QCOMPARE(main.StatusText(), QString());

        dodeko::OptionsDialog options(main);
        options.show();
        QVERIFY(QTest::qWaitForWindowExposed(&options));
        CheckLayout(&options);
        Save(&options, "dodeko-options.png");
        options.hide();

        dodeko::AboutBox about(&main);
        about.show();
        QVERIFY(QTest::qWaitForWindowExposed(&about));
        CheckLayout(&about);
        Save(&about, "dodeko-about.png");

        main.Help()->ShowContext(dodeko::kHelpSaveFields);
        QVERIFY(QTest::qWaitForWindowExposed(main.Help()));
        Save(main.Help(), "dodeko-help.png");
    }

    // The 3856 All Int rows of 12 notes, those beginning with the intervals 1, 2 found, and
    // one of them on the circle and in its matrix.
    void rowsBrowser() {
        const QString path = Folder() + QStringLiteral("/allint-12.txt");
        dodeko::OutputSettings settings;
        settings.SaveIntervals = true;
        settings.SeparateFields = true;
        QVERIFY(dodeko::test::WriteRowsFile(path, dodeko::RowType::AllInt, 12, "0", settings));
        dodeko::RowsBrowser browser;
        QVERIFY(browser.OpenFile(path, dodeko::LineLayout::From(settings, 12)));
        browser.resize(1100, 740);
        browser.show();
        QVERIFY(QTest::qWaitForWindowExposed(&browser));
        QTRY_VERIFY(browser.File()->Indexed());
        QTRY_COMPARE(browser.CurrentLine(), 0);
        browser.findChild<QComboBox*>(QStringLiteral("CBFindKind"))->setCurrentIndex(1);
        browser.findChild<QLineEdit*>(QStringLiteral("EdtFind"))->setText(QStringLiteral("1 2"));
        browser.findChild<QSpinBox*>(QStringLiteral("SpinFindPosition"))->setValue(1);
        QVERIFY(browser.Find());
        QTRY_VERIFY(!browser.Finding());
        QVERIFY(browser.CurrentLine() >= 0);
        CheckLayout(&browser);
        Save(&browser, "dodeko-rows.png");

        // The classes of the rows that begin so, and the properties of the first.
        browser.findChild<QLineEdit*>(QStringLiteral("EdtFindWhere"))
            ->setText(QStringLiteral("classes=IR"));
        QVERIFY(browser.Find());
        QTRY_VERIFY(!browser.Finding());
        browser.findChild<QTabWidget*>(QStringLiteral("RowViews"))->setCurrentIndex(1);
        CheckLayout(&browser);
        Save(&browser, "dodeko-rows-properties.png");
    }

    // The staff tab: a row of 12 in the mixed spelling with its third note sounding, and a row
    // of 19 with each note's cents above it.
    void rowsBrowserStaff() {
        struct Case {
            const char* File;
            dodeko::RowType Type;
            int Size;
            const char* Beginning;
            const char* Picture;
        } cases[] = {{"/allint-12-staff.txt", dodeko::RowType::AllInt, 12, "0,11,1,10",
                      "dodeko-rows-staff.png"},
                     {"/all-19-staff.txt", dodeko::RowType::All, 19,
                      "0,5,10,15,1,6,11,16,2,7,12,17,3,8,13", "dodeko-rows-staff-19.png"}};
        for (const Case& c : cases) {
            const QString path = Folder() + QLatin1String(c.File);
            QVERIFY(dodeko::test::WriteRowsFile(path, c.Type, c.Size, c.Beginning, {}));
            dodeko::RowsBrowser browser;
            QVERIFY(browser.OpenFile(path, dodeko::LineLayout::From({}, c.Size)));
            browser.resize(1100, 860);
            browser.show();
            QVERIFY(QTest::qWaitForWindowExposed(&browser));
            QTRY_COMPARE(browser.CurrentLine(), 0);
            browser.findChild<QTabWidget*>(QStringLiteral("RowViews"))->setCurrentIndex(2);
            dodeko::RowPane& pane = browser.Pane();
            QVERIFY(pane.StaffView().Staff().HasRow());
            pane.StaffView().Staff().SetHighlight(2);
            pane.CircleView().SetHighlightNote(pane.StaffView().Form().Notes[2]);
            CheckLayout(&browser);
            Save(&browser, c.Picture);
        }
    }

    // The browser as "Show rows" opens it, at its own size: the focus in the list, the whole
    // staff in sight; then the same under a dark Fusion palette.
    void rowsBrowserJustOpened() {
        const QString path = Folder() + QStringLiteral("/allint-12-opened.txt");
        QVERIFY(dodeko::test::WriteRowsFile(path, dodeko::RowType::AllInt, 12, "0,11,1,10"));
        for (const bool dark : {false, true}) {
            const QPalette before = QApplication::palette();
            const QString style = QApplication::style()->name();
            if (dark) {
                QApplication::setStyle(QStringLiteral("Fusion"));
                QApplication::setPalette(dodeko::test::DarkPalette());
            }
            const auto restore = qScopeGuard([&] {
                QApplication::setPalette(before);
                if (dark) QApplication::setStyle(style);
            });
            dodeko::MainWindow main;
            main.show();
            main.OpenRows(path);
            dodeko::RowsBrowser* browser = main.Browser();
            QVERIFY(QTest::qWaitForWindowExposed(browser));
            QTRY_COMPARE(browser->CurrentLine(), 0);
            QTRY_VERIFY(browser->findChild<QTableView*>(QStringLiteral("RowTable"))->hasFocus());
            browser->findChild<QTabWidget*>(QStringLiteral("RowViews"))->setCurrentIndex(2);
            dodeko::RowStaff& staff = browser->Pane().StaffView().Staff();
            QVERIFY(staff.HasRow());
            QTRY_VERIFY(staff.isVisible());
            // Nothing of the staff is cut: the widget holds all it paints, and all of it shows.
            QVERIFY(staff.height() >= std::ceil(staff.PaintHeight(staff.width())));
            QTRY_COMPARE(staff.visibleRegion().boundingRect(), staff.rect());
            CheckLayout(browser);
            Save(browser, dark ? "dodeko-rows-dark.png" : "dodeko-rows-opened.png");
        }
    }

    // The sound options and Export...: laid out whole, every control readable.
    void soundAndExportDialogs() {
        dodeko::SoundOptionsDialog sound;
        sound.SetSound({"/usr/share/sounds/sf2/FluidR3_GM.sf2", 71, 90, 0});
        sound.show();
        QVERIFY(QTest::qWaitForWindowExposed(&sound));
        CheckLayout(&sound);
        Save(&sound, "dodeko-sound-options.png");
        // A range too narrow: the refusal is shown whole.
        auto* high = sound.findChild<QComboBox*>(QStringLiteral("CBHighKey"));
        const int low =
            sound.findChild<QComboBox*>(QStringLiteral("CBLowKey"))->currentData().toInt();
        high->setCurrentIndex(high->findData(low + 5));
        sound.accept();
        auto* refused = sound.findChild<QLabel*>(QStringLiteral("LblRangeRefused"));
        QTRY_VERIFY(refused->isVisible());
        QTRY_VERIFY(refused->height() >= refused->heightForWidth(refused->width()));
        CheckLayout(&sound);
        Save(&sound, "dodeko-sound-refused.png");
        dodeko::ExportDialog exporter;
        exporter.SetPath(QStringLiteral("/home/ann/rows/forms.musicxml"));
        exporter.show();
        QVERIFY(QTest::qWaitForWindowExposed(&exporter));
        CheckLayout(&exporter);
        Save(&exporter, "dodeko-export.png");
    }

    // Row > Filter...: the dialog with classes and a property chosen.
    void filterDialog() {
        dodeko::MainWindow main;
        main.show();
        QVERIFY(QTest::qWaitForWindowExposed(&main));
        main.Beginning().SetRowType(dodeko::RowType::AllInt);
        dodeko::FilterDialog* dialog = main.FilterWindow();
        dialog->SetChoice({"IR", {"combinatorial=I", "derived=3"}});
        dialog->show();
        QVERIFY(QTest::qWaitForWindowExposed(dialog));
        CheckLayout(dialog);
        Save(dialog, "dodeko-filter.png");
        dialog->accept();
        main.SetFilter(dialog->Choice());
        CheckLayout(&main);
        Save(&main, "dodeko-main-filter.png");
    }

    // Rows typed in, named, with no file: the chain of fifths of 31 in its meantone names, and
    // that of 19 climbing by "closest" past the staff, under octave signs, its interval labels
    // spread around the circle.
    void rowsTyped() {
        struct Case {
            const char* Row;
            const char* Name;
            int Spelling, Register;
            const char* Picture;
        } cases[] = {{"0 18 5 23 10 28 15 2 20 7 25 12 30 17 4 22 9 27 14 1 19 6 24 11 29 16 3 "
                      "21 8 26 13",
                      "Fifths of 31, meantone names", 3, 0, "dodeko-rows-typed-31.png"},
                     {"0 7 14 2 9 16 4 11 18 6 13 1 8 15 3 10 17 5 12", "Fifths of 19, closest", 0,
                      1, "dodeko-rows-typed-19.png"}};
        for (const Case& c : cases) {
            dodeko::RowsBrowser browser;
            browser.resize(1100, 740);
            browser.show();
            QVERIFY(QTest::qWaitForWindowExposed(&browser));
            browser.findChild<QTabWidget*>(QStringLiteral("RowViews"))->setCurrentIndex(2);
            browser.AskForRow(QLatin1String(c.Row));
            QVERIFY(browser.LookAtRow(QLatin1String(c.Row)));
            browser.Pane().SetRowName(QLatin1String(c.Name));
            browser.findChild<QComboBox*>(QStringLiteral("CBSpelling"))
                ->setCurrentIndex(c.Spelling);
            browser.findChild<QComboBox*>(QStringLiteral("CBRegister"))
                ->setCurrentIndex(c.Register);
            CheckLayout(&browser);
            Save(&browser, c.Picture);
            // Its sheet, the matrix in the pitch names of the staff.
            browser.findChild<QComboBox*>(QStringLiteral("CBSheetMatrix"))->setCurrentIndex(2);
            const QString sheet =
                Folder() + QLatin1Char('/') +
                QString::fromLatin1(c.Picture)
                    .replace(QLatin1String("rows-typed"), QLatin1String("row-sheet"))
                    .replace(QLatin1String(".png"), QString());
            QVERIFY(browser.Pane().SaveSheet(sheet + QStringLiteral(".pdf")));
            QVERIFY(RenderFirstPage(sheet + QStringLiteral(".pdf")));
            QVERIFY(browser.Pane().StaffView().Staff().SavePng(
                Folder() + QLatin1Char('/') +
                QString::fromLatin1(c.Picture).replace(QLatin1String("rows-typed"),
                                                       QLatin1String("staff"))));
        }
        // A typed row of twelve at the browser's size shows its whole matrix, the RI labels of
        // its last line included.
        {
            dodeko::RowsBrowser browser;
            browser.resize(1100, 740);
            browser.show();
            QVERIFY(QTest::qWaitForWindowExposed(&browser));
            QVERIFY(browser.LookAtRow(QStringLiteral("0 11 7 8 3 1 2 10 6 5 4 9")));
            browser.findChild<QTabWidget*>(QStringLiteral("RowViews"))->setCurrentIndex(0);
            Settle();
            const auto* matrix = browser.findChild<dodeko::MatrixView*>();
            QVERIFY(matrix != nullptr && matrix->isVisible());
            QCOMPARE(matrix->rowCount(), 14);
            const QRect last = matrix->visualRect(matrix->model()->index(13, 1));
            QVERIFY2(last.bottom() < matrix->viewport()->height(),
                     qPrintable(QStringLiteral("the RI labels end at %1 in a view %2 high")
                                    .arg(last.bottom())
                                    .arg(matrix->viewport()->height())));
        }
        // The staves to set beside other programs' readings of the same rows' files.
        const std::pair<const char*, dodeko::Row> scores[] = {
            {"row19-dodeko.png",
             {0, 7, 14, 2, 9, 16, 4, 11, 18, 6, 13, 1, 8, 15, 3, 10, 17, 5, 12}},
            {"row24-dodeko.png", {0,  7,  14, 21, 4,  11, 18, 1,  8,  15, 22, 5,
                                  12, 19, 2,  9,  16, 23, 6,  13, 20, 3,  10, 17}}};
        for (const auto& [picture, row] : scores) {
            dodeko::RowStaff staff;
            staff.SetRow(row, static_cast<std::int32_t>(row.size()), {}, QStringLiteral("P0"));
            QVERIFY(staff.SavePng(Folder() + QLatin1Char('/') + QLatin1String(picture)));
        }
    }

    // Three rows marked and listed alone.
    void rowsMarked() {
        const QString path = Folder() + QStringLiteral("/allint-12-marked.txt");
        QVERIFY(dodeko::test::WriteRowsFile(path, dodeko::RowType::AllInt, 12, "0", {}));
        dodeko::RowsBrowser browser;
        QVERIFY(browser.OpenFile(path, dodeko::LineLayout::From({}, 12)));
        browser.resize(1100, 740);
        browser.show();
        QVERIFY(QTest::qWaitForWindowExposed(&browser));
        QTRY_VERIFY(browser.File()->Indexed());
        for (const int line : {4, 17, 1200}) browser.SetMarked(line, true);
        browser.ShowMarkedOnly(true);
        QTRY_COMPARE(browser.CurrentLine(), 4);
        CheckLayout(&browser);
        Save(&browser, "dodeko-rows-marked.png");
        browser.ShowMarkedOnly(false);
        QVERIFY(browser.GoToLine(18));
        Save(&browser, "dodeko-rows-marks.png");

        // The sheet of the row shown, as its PDF's first page looks.
        browser.Pane().SetRowName(QStringLiteral("All Int row, line 18"));
        const QString pdf = Folder() + QStringLiteral("/dodeko-row-sheet.pdf");
        QVERIFY(browser.Pane().SaveSheet(pdf));
        QVERIFY(RenderFirstPage(pdf));
    }

    // The file cut short by another program while it is shown: the bar that says so, and the
    // lines it lost listed as missing.
    void rowsBrowserFileChanged() {
        const QString path = Folder() + QStringLiteral("/allint-12-cut.txt");
        QVERIFY(dodeko::test::WriteRowsFile(path, dodeko::RowType::AllInt, 12, "0", {}));
        dodeko::RowsBrowser browser;
        QVERIFY(browser.OpenFile(path, dodeko::LineLayout::From({}, 12)));
        browser.resize(1000, 700);
        browser.show();
        QVERIFY(QTest::qWaitForWindowExposed(&browser));
        QTRY_VERIFY(browser.File()->Indexed());
        QVERIFY(QFile::resize(path, QFileInfo(path).size() - 300));
        QTRY_VERIFY(browser.GoToLine(3850));  // once the list has taken in the index
        QTRY_VERIFY(browser.ShowsChange());
        CheckLayout(&browser);
        Save(&browser, "dodeko-rows-changed.png");
    }
};

QTEST_MAIN(Screenshot)
#include "Screenshot_test.moc"
