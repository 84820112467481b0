// Result files opened from anywhere: the program's arguments, a drop on either window, the
// recent files across a restart; each file in a browser of its own.
#include <QAction>
#include <QMenu>
#include <QMimeData>
#include <QSplitter>
#include <QTemporaryDir>
#include <QUrl>
#include <QtTest>

#include "engine/files/RowFile.h"
#include "tests/ui/UiTestSupport.h"
#include "ui/browser/RowPane.h"
#include "ui/browser/RowsBrowser.h"
#include "ui/window/ProgramArguments.h"
#include "ui/window/RecentFiles.h"

using namespace dodeko;

namespace {

// A file dragged in and let go over a window, as the desktop delivers it.
bool Drop(QWidget* window, const QStringList& files) {
    QMimeData data;
    QList<QUrl> urls;
    for (const QString& file : files) urls << QUrl::fromLocalFile(file);
    data.setUrls(urls);
    const QPoint at = window->rect().center();
    QDragEnterEvent enter(at, Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(window, &enter);
    if (!enter.isAccepted() || !window->acceptDrops()) return false;
    QDropEvent drop(QPointF(at), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(window, &drop);
    return drop.isAccepted();
}

}  // namespace

class OpeningFilesTest : public QObject {
    Q_OBJECT

    QTemporaryDir dir;
    QString File(const char* name) const { return dir.filePath(QLatin1String(name)); }
    QString Ini() const { return File("Dodeko.ini"); }

    // The browser showing a file, once its rows are in.
    static RowsBrowser* ShowingRows(MainWindow& main, const QString& path, qint64 rows) {
        for (RowsBrowser* browser : main.Browsers())
            if (browser->ShownPath() == path && browser->isVisible()) {
                if (!QTest::qWaitFor([&] { return browser->File()->Indexed(); }, 20000))
                    return nullptr;
                return browser->File()->LineCount() == rows ? browser : nullptr;
            }
        return nullptr;
    }

private slots:
    void initTestCase() {
        QVERIFY(test::WriteRowsFile(File("six.txt"), RowType::All, 6, "0"));        // 120 rows
        QVERIFY(test::WriteRowsFile(File("five.txt"), RowType::All, 5, "0"));       // 24
        QVERIFY(test::WriteRowsFile(File("allint.txt"), RowType::AllInt, 8, "0"));  // 24
    }

    void argumentsAreReadAsTheTerminalGivesThem() {
        struct Case {
            QStringList arguments;
            QStringList files;
            const char* answer;   // the start of --help's or --version's text
            const char* refusal;  // part of the refusal
        } cases[] = {
            {{QStringLiteral("a.txt"), QStringLiteral("/b/c.txt")},
             {QDir::current().absoluteFilePath(QStringLiteral("a.txt")),
              QStringLiteral("/b/c.txt")},
             nullptr,
             nullptr},
            {{QStringLiteral("--version")}, {}, "dodeko 2.0.0\n", nullptr},
            {{QStringLiteral("a.txt"), QStringLiteral("-h")}, {}, "Usage: dodeko", nullptr},
            {{QStringLiteral("--"), QStringLiteral("--help")},
             {QDir::current().absoluteFilePath(QStringLiteral("--help"))},
             nullptr,
             nullptr},
            {{QStringLiteral("-x")}, {}, nullptr, "unknown option -x"},
        };
        for (const Case& c : cases) {
            const ProgramArguments a = ReadProgramArguments(c.arguments);
            QCOMPARE(a.Files, c.files);
            QCOMPARE(a.Answer.has_value(), c.answer != nullptr);
            if (c.answer) QVERIFY(a.Answer->startsWith(QLatin1String(c.answer)));
            QCOMPARE(a.Refusal.has_value(), c.refusal != nullptr);
            if (c.refusal) QVERIFY(a.Refusal->contains(QLatin1String(c.refusal)));
        }
    }

    // As main() opens what it was given; then drops onto the main window and onto a browser.
    void givenAndDroppedFilesOpenInBrowsers() {
        test::ProgramUnderTest p(Ini());
        for (const QString& file : ReadProgramArguments({File("six.txt"), File("five.txt")}).Files)
            p.main->OpenRows(file);
        QCOMPARE(p.main->Browsers().size(), std::size_t{2});
        RowsBrowser* six = ShowingRows(*p.main, File("six.txt"), 120);
        QVERIFY(six);
        QVERIFY(ShowingRows(*p.main, File("five.txt"), 24));
        QTRY_COMPARE(six->Pane().RowText(), QStringLiteral("0 1 2 3 4 5"));
        // Given again, a file shown is raised, not opened twice.
        p.main->OpenRows(File("six.txt"));
        QCOMPARE(p.main->Browsers().size(), std::size_t{2});
        QCOMPARE(p.main->Browser(), six);

        // Dropped on the main window: a browser of its own. Dropped on a browser: there.
        QVERIFY(Drop(p.main, {File("allint.txt")}));
        QCOMPARE(p.main->Browsers().size(), std::size_t{3});
        QVERIFY(ShowingRows(*p.main, File("allint.txt"), 24));
        QVERIFY(Drop(six, {File("five.txt")}));  // shown elsewhere: that browser is raised
        QCOMPARE(p.main->Browser()->ShownPath(), File("five.txt"));
        QVERIFY(!Drop(six, {}));
        QCOMPARE(p.main->Recent().Files(),
                 (QStringList{File("allint.txt"), File("five.txt"), File("six.txt")}));

        // A closed browser takes the next file.
        six->close();
        p.main->OpenRows(File("six.txt"));
        QCOMPARE(p.main->Browsers().size(), std::size_t{3});
        QVERIFY(ShowingRows(*p.main, File("six.txt"), 120));
    }

    // Ten at most, the newest first, in the settings file across a restart; a recent file
    // opens from the menu.
    void recentFilesSurviveARestart() {
        QFile::remove(Ini());
        QList<int> chosen;
        {
            test::ProgramUnderTest p(Ini());
            for (int k = 0; k < 12; ++k)
                p.main->Recent().Add(QStringLiteral("/gone/%1.txt").arg(k));
            p.main->OpenRows(File("five.txt"));
            // A size and splitters of the user's, which the next session's browser takes.
            RowsBrowser* browser = p.main->Browser();
            browser->resize(1400, 760);
            auto* splitter = test::Child<QSplitter>(browser, "Splitter");
            QTRY_VERIFY(splitter->width() > 1300);
            const QList<int> before = splitter->sizes();
            splitter->setSizes({before[0] + 60, before[1] - 60});
            chosen = splitter->sizes();
            QVERIFY(chosen != before);
        }
        test::ProgramUnderTest p(Ini());
        p.main->OpenRows(File("six.txt"));
        QCOMPARE(p.main->Browser()->size(), QSize(1400, 760));
        QCOMPARE(test::Child<QSplitter>(p.main->Browser(), "Splitter")->sizes(), chosen);
        const QStringList files = p.main->Recent().Files();
        QCOMPARE(files.size(), RecentFiles::kMost);
        QCOMPARE(files.first(), File("six.txt"));
        QCOMPARE(files[1], File("five.txt"));
        QCOMPARE(files.last(), QStringLiteral("/gone/4.txt"));
        auto* item = test::Child<QAction>(p.main, "ItmRecent2");
        QVERIFY(item->isEnabled());
        QVERIFY(!test::Child<QAction>(p.main, "ItmRecent3")->isEnabled());  // no such file
        item->trigger();
        QVERIFY(ShowingRows(*p.main, File("five.txt"), 24));
        test::Child<QAction>(p.main, "ItmClearRecent")->trigger();
        QVERIFY(p.main->Recent().Files().isEmpty());
        QVERIFY(!test::Child<QMenu>(p.main, "MItmRecent")->isEnabled());
    }
};

QTEST_MAIN(OpeningFilesTest)
#include "OpeningFiles_test.moc"
