// The paged list on its own: a file's lines, the keys and the wheel over the whole list.
#include <QApplication>
#include <QSignalSpy>
#include <QTableView>
#include <QTemporaryDir>
#include <QWheelEvent>
#include <QtTest>

#include "engine/files/RowFile.h"
#include "ui/browser/RowListModel.h"
#include "ui/browser/RowPage.h"

using namespace dodeko;

// Drives a page widget over a list far longer than the page, with real key and wheel events. A
// temporary file is indexed and handed to a model, and the page shows that model. Each line's text
// is its own zero-based index, so the text of the selected cell proves which line is shown. A
// signal spy checks that moves are reported.
class RowPageTest : public QObject {
    Q_OBJECT

private slots:
    void keysAndWheelWalkTheWholeList() {
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("rows.txt"));
        QFile f(path);
        QVERIFY(f.open(QIODevice::WriteOnly));
        for (int i = 0; i < 5000; ++i) f.write(QByteArray::number(i) + "\r\n");
        f.close();
        auto file = RowFile::Open(QFile::encodeName(path).toStdString(), nullptr);
        QVERIFY(file);
        file->WaitIndexed();
        RowListModel model;
        // The model takes a bare pointer and the page the model's address, so file, model and page
        // are declared in this order: locals are destroyed in reverse.
        model.SetFile(file.get(), LineLayout{});
        RowPage page(&model);
        page.resize(400, 300);
        page.show();
        QVERIFY(QTest::qWaitForWindowExposed(&page));
        page.Update();
        QSignalSpy moved(&page, &RowPage::CurrentChanged);
        auto* table = page.findChild<QTableView*>(QStringLiteral("RowTable"));
        const int rows = page.FullRows();
        // With a single row, Page Down would move no further than Down.
        QVERIFY(rows > 1 && rows < 100);

        page.SetCurrent(0, false);
        table->setFocus();
        // Each key starts where the one before it ended: with 11 full rows, 0, 4999, 4998, 0, 1,
        // 12, 1.
        const struct {
            Qt::Key key;
            std::int64_t line;
        } keys[] = {{Qt::Key_End, 4999}, {Qt::Key_Up, 4998},           {Qt::Key_Home, 0},
                    {Qt::Key_Down, 1},   {Qt::Key_PageDown, 1 + rows}, {Qt::Key_PageUp, 1}};
        for (const auto& k : keys) {
            QTest::keyClick(table, k.key);
            QCOMPARE(page.Current(), k.line);
            QCOMPARE(moved.takeLast().at(0).value<std::int64_t>(), k.line);
            // The page follows: the current line is in view and selected.
            QCOMPARE(table->currentIndex().siblingAtColumn(1).data().toString(),
                     QString::number(k.line));
        }
        // A jump lands in the middle of the page; the wheel moves the page, not the line.
        page.SetCurrent(2500, true);
        QCOMPARE(model.First(), 2500 - rows / 2);
        // An angle delta of -120 is one wheel notch towards the user, here three lines: with 11
        // rows the first line goes from 2495 to 2498.
        QWheelEvent down(QPointF(10, 10), QPointF(10, 10), QPoint(), QPoint(0, -120), Qt::NoButton,
                         Qt::NoModifier, Qt::NoScrollPhase, false);
        QApplication::sendEvent(table->viewport(), &down);
        QCOMPARE(model.First(), 2500 - rows / 2 + 3);
        QCOMPARE(page.Current(), 2500);
        // The loop took one signal per key, so an empty spy also shows that no key reported twice
        // and neither SetCurrent call reported at all.
        QVERIFY(moved.isEmpty());
    }
};

QTEST_MAIN(RowPageTest)
#include "RowPage_test.moc"
