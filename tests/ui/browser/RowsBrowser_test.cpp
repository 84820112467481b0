// The rows browser driven as a user would: lines, find, views, playing and export.
#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QFileInfo>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QProcess>
#include <QPushButton>
#include <QRegularExpression>
#include <QSpinBox>
#include <QSvgRenderer>
#include <QTabWidget>
#include <QTableView>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QtTest>

#include <sys/stat.h>
#include <unistd.h>

#include "engine/files/RowFile.h"
#include "engine/rows/RowTheory.h"
#include "tests/ui/UiTestSupport.h"
#include "ui/browser/RowListModel.h"
#include "ui/browser/RowPane.h"
#include "ui/browser/RowsBrowser.h"
#include "ui/views/ExportDialog.h"
#include "ui/views/RowCircle.h"
#include "ui/views/RowPlayerBar.h"
#include "ui/views/RowStaff.h"
#include "ui/views/RowStaffView.h"

using dodeko::LineLayout;
using dodeko::OutputSettings;
using dodeko::RowsBrowser;
using dodeko::RowType;

// The small General MIDI SoundFont the set-up installs for the tests.
const char* const kSoundFont = "/usr/share/sounds/sf2/TimGM6mb.sf2";

class RowsBrowserTest : public QObject, private dodeko::test::WindowFixture<RowsBrowser> {
    Q_OBJECT

private:
    QString Write(const QString& name, const QByteArray& text) {
        QFile f(File(name));
        if (!f.open(QIODevice::WriteOnly) || f.write(text) != text.size()) return {};
        return f.fileName();
    }
    void Open(const QString& path, const LineLayout& layout) {
        QVERIFY(w->OpenFile(path, layout));
        QTRY_VERIFY(w->File()->Indexed());
        QTRY_VERIFY(w->CurrentLine() >= 0);
        QTRY_COMPARE(List()->Total(), w->File()->LineCount());  // the list has every line
    }
    QString LineText() { return Get<QLabel>("LblLine")->text(); }
    dodeko::RowListModel* List() {
        return static_cast<dodeko::RowListModel*>(Get<QTableView>("RowTable")->model());
    }
    // The notes of a line of the notes-only layout, blank-separated as the row is copied.
    static QString NotesOf(const QByteArray& line) {
        return QString::fromLatin1(line).trimmed().replace(QLatin1Char(','), QLatin1Char(' '));
    }

private slots:
    void init() {
        w = std::make_unique<RowsBrowser>();
        w->show();
    }
    void cleanup() { w.reset(); }

    // The layout controls follow the layout handed in; a layout that does not fit makes every
    // line unreadable, and the right one makes them read again.
    void readsTheLayoutItIsGiven() {
        OutputSettings s;
        s.NotesBase = 1;
        s.SaveIntervals = true;
        s.IntervalsOffset = -1;
        s.SeparateFields = true;
        s.SaveMissingInterval = true;
        s.ListSeparator = ';';
        s.FieldSeparator = '|';
        const QString path = File(QStringLiteral("six.txt"));
        QVERIFY(dodeko::test::WriteRowsFile(path, RowType::AllInt1, 6, "0", s));
        Open(path, LineLayout::From(s, 6));
        QCOMPARE(Get<QLineEdit>("EdtListSep")->text(), QStringLiteral(";"));
        QCOMPARE(Get<QComboBox>("CBIntervalsBase")->currentIndex(), 0);

        QFile f(path);
        QVERIFY(f.open(QIODevice::ReadOnly));
        const QList<QByteArray> lines = f.readAll().split('\n');
        QCOMPARE(w->File()->LineCount(), lines.size() - 1);
        auto* model = List();
        QCOMPARE(model->Total(), lines.size() - 1);
        QVERIFY(model->rowCount() > 3);  // the page in view
        for (int row = 0; row < model->rowCount(); ++row)
            QVERIFY2(!model->index(row, 1).data(Qt::ToolTipRole).isValid(),
                     qPrintable(model->index(row, 1).data().toString()));
        QVERIFY(w->GoToLine(3));
        QByteArray notes = lines[2].left(lines[2].indexOf('|') - 1);
        QCOMPARE(w->Pane().RowText(), NotesOf(notes.replace(';', ',')));

        Get<QCheckBox>("ChBSepFields")->setChecked(false);
        QVERIFY(LineText().startsWith(QStringLiteral("Line 3 does not read: expected")));
        QVERIFY(model->index(0, 1)
                    .data(Qt::ToolTipRole)
                    .toString()
                    .startsWith(QStringLiteral("Line 1 does not read")));
        QVERIFY(!Get<QPushButton>("ButCopyRow")->isEnabled());
        Get<QCheckBox>("ChBSepFields")->setChecked(true);
        QVERIFY(LineText().startsWith(QStringLiteral("Line 3: ")));
        QVERIFY(Get<QPushButton>("ButCopyRow")->isEnabled());
    }

    // A file of dodeko-cli's (",") opened under a locale whose list separator is ";": read with
    // the file's own separators, and said so; every line reads.
    void readsTheSeparatorsOfTheFile() {
        const QString path =
            Write(QStringLiteral("cli.txt"), "0,1,3,2,*,1,2,3\r\n0,3,1,2,*,3,2,1\r\n");
        LineLayout layout;
        layout.ListSeparator = ';';
        layout.SaveIntervals = true;
        layout.IntervalsOffset = 0;
        layout.SeparateFields = false;
        Open(path, layout);
        QCOMPARE(w->Layout().ListSeparator, ',');
        QVERIFY(w->Layout().SeparateFields);
        QCOMPARE(Get<QLineEdit>("EdtListSep")->text(), QStringLiteral(","));
        QCOMPARE(w->Said(),
                 QStringLiteral("Read with 4 notes, the list separator \",\", fields "
                                "separated by \"*\", as the file's first line has them."));
        QCOMPARE(w->Pane().RowText(), QStringLiteral("0 1 3 2"));
        QVERIFY(w->GoToLine(2));
        QCOMPARE(w->Pane().RowText(), QStringLiteral("0 3 1 2"));
    }

    // A scale size that does not read the first line is corrected from it; a line that does
    // not read is listed with its number and said to be so.
    void guessesTheSizeAndShowsBadLines() {
        const QString path =
            Write(QStringLiteral("bad.txt"), "0,1,3,2\r\n0,3,1,2\r\n0,3,3,2\r\n0,2,1,3\r\n");
        LineLayout layout;
        layout.RowSize = 12;
        Open(path, layout);
        QCOMPARE(Get<QSpinBox>("SpinRowSize")->value(), 4);
        QCOMPARE(w->Layout().RowSize, 4);
        QCOMPARE(w->Pane().RowText(), QStringLiteral("0 1 3 2"));
        QCOMPARE(w->Said(),
                 QStringLiteral("Read with 4 notes, as the file's first line has them."));
        QVERIFY(w->GoToLine(3));
        QCOMPARE(LineText(), QStringLiteral("Line 3 does not read: note 3 occurs twice"));
        QVERIFY(!Get<QTableWidget>("MatrixTable")->rowCount());
        QVERIFY(w->GoToLine(4));
        QCOMPARE(w->Pane().RowText(), QStringLiteral("0 2 1 3"));
        QVERIFY(!w->GoToLine(5));
        QCOMPARE(w->Said(), QStringLiteral("There is no line 5."));
        QVERIFY(LineText().startsWith(QLatin1String("Line 4: ")));  // still the row shown
        QCOMPARE(w->CurrentLine(), 3);
    }

    // The textbook layout of the matrix, the copies, and the circle saved in both formats.
    void matrixCopiesAndPictures() {
        const QString path = Write(QStringLiteral("one.txt"), "1,2,0,3\r\n");
        LineLayout layout;
        layout.RowSize = 4;
        Open(path, layout);
        auto* matrix = Get<QTableWidget>("MatrixTable");
        QCOMPARE(matrix->rowCount(), 6);
        QCOMPARE(matrix->item(0, 1)->text(), QStringLiteral("I1"));
        QCOMPARE(matrix->item(1, 0)->text(), QStringLiteral("P1"));
        QCOMPARE(matrix->item(2, 0)->text(), QStringLiteral("P0"));
        QCOMPARE(matrix->item(2, 5)->text(), QStringLiteral("R0"));
        QCOMPARE(matrix->item(5, 3)->text(), QStringLiteral("RI0"));
        QCOMPARE(matrix->item(2, 3)->text(), QStringLiteral("3"));
        QCOMPARE(Get<QLabel>("LblIntervals")->text(), QStringLiteral("Intervals: 1 2 3"));

        QTest::mouseClick(Get<QPushButton>("ButCopyRow"), Qt::LeftButton);
        QCOMPARE(QApplication::clipboard()->text(), QStringLiteral("1 2 0 3"));
        QTest::mouseClick(Get<QPushButton>("ButCopyMatrix"), Qt::LeftButton);
        QVERIFY(QApplication::clipboard()->text().contains(
            QStringLiteral("  P0   0   1   3   2  R0\n")));

        QVERIFY(w->Pane().SaveCircle(File(QStringLiteral("circle.png"))));
        QImage png(File(QStringLiteral("circle.png")));
        QCOMPARE(png.size(), QSize(800, 800));
        QVERIFY(png.pixelColor(400, 400) != png.pixelColor(2, 2) ||
                png.pixelColor(400, 60) != png.pixelColor(2, 2));  // something is drawn
        QVERIFY(w->Pane().SaveCircle(File(QStringLiteral("circle.svg"))));
        QSvgRenderer svg(File(QStringLiteral("circle.svg")));
        QVERIFY(svg.isValid());
        QCOMPARE(svg.viewBox(), QRect(0, 0, 800, 800));
    }

    // Rows holding a segment, found over the whole file and listed alone with their line
    // numbers; a segment no row can hold is refused with the reason.
    void findsSegments() {
        const QString path = File(QStringLiteral("allint.txt"));
        QVERIFY(dodeko::test::WriteRowsFile(path, RowType::AllInt, 12, "0"));
        Open(path, LineLayout{});
        QCOMPARE(w->File()->LineCount(), 3856);

        // The rows whose notes begin 0, 1, 3 (intervals 1, 2), counted from the text.
        QFile f(path);
        QVERIFY(f.open(QIODevice::ReadOnly));
        QList<int> expected;
        int number = 0;
        for (const QByteArray& line : f.readAll().split('\n'))
            if (++number && line.startsWith("0,1,3,")) expected << number;

        Get<QComboBox>("CBFindKind")->setCurrentIndex(1);
        Get<QLineEdit>("EdtFind")->setText(QStringLiteral("1, 2"));
        Get<QSpinBox>("SpinFindPosition")->setValue(1);
        QTest::mouseClick(Get<QPushButton>("ButFind"), Qt::LeftButton);
        QTRY_VERIFY(!w->Finding());
        QCOMPARE(Get<QLabel>("LblFind")->text(),
                 QStringLiteral("%1 rows found").arg(expected.size()));
        auto* model = List();
        QCOMPARE(model->Total(), expected.size());
        for (int place = 0; place < expected.size(); ++place)
            QCOMPARE(model->LineAtPlace(place) + 1, expected[place]);
        QCOMPARE(model->index(0, 0).data().toInt(), expected[0]);
        QCOMPARE(w->CurrentLine(), expected[0] - 1);
        QVERIFY(!w->GoToLine(expected.last() + 1));
        QVERIFY(w->Said().contains(QStringLiteral("not among the rows found")));

        // Anywhere: more rows than at the start.
        Get<QSpinBox>("SpinFindPosition")->setValue(0);
        QVERIFY(w->Find());
        // The button stops the find while it runs (a small file may be searched at once).
        QCOMPARE(Get<QPushButton>("ButFind")->text(),
                 w->Finding() ? QStringLiteral("Stop") : QStringLiteral("Find"));
        QTRY_VERIFY(!w->Finding());
        QVERIFY(model->Total() > expected.size());

        QTest::mouseClick(Get<QPushButton>("ButShowAll"), Qt::LeftButton);
        QCOMPARE(model->Total(), 3856);

        // The keyboard walks the whole list, the page following the current row.
        auto* table = Get<QTableView>("RowTable");
        table->setFocus();
        QTest::keyClick(table, Qt::Key_End);
        QCOMPARE(w->CurrentLine(), 3855);
        QCOMPARE(table->currentIndex().row(), 3855 - model->First());
        QCOMPARE(table->currentIndex().siblingAtColumn(0).data().toInt(), 3856);
        QTest::keyClick(table, Qt::Key_Home);
        QTest::keyClick(table, Qt::Key_Down);
        QCOMPARE(w->CurrentLine(), 1);
        QTest::keyClick(table, Qt::Key_PageDown);
        QTest::keyClick(table, Qt::Key_PageDown);
        QVERIFY(w->CurrentLine() > model->PageRows());
        QCOMPARE(table->currentIndex().siblingAtColumn(0).data().toInt(), w->CurrentLine() + 1);
        QVERIFY(w->GoToLine(2000));
        QCOMPARE(table->currentIndex().siblingAtColumn(0).data().toInt(), 2000);

        Get<QLineEdit>("EdtFind")->setText(QStringLiteral("1 11"));
        QVERIFY(!w->Find());
        QCOMPARE(Get<QLabel>("LblFind")->text(),
                 QStringLiteral("no row holds these intervals: they come back to a note"));
    }

    // The find by properties, alone and with a segment; the rows listed saved to a new file
    // that reads back as the same rows; the selected row's properties.
    void findsByPropertiesAndSavesTheListedRows() {
        const QString path = File(QStringLiteral("allint.txt"));
        QVERIFY(dodeko::test::WriteRowsFile(path, RowType::AllInt, 12, "0"));
        Open(path, LineLayout{});
        auto* where = Get<QLineEdit>("EdtFindWhere");

        // The 267 classes under T, I, R, M and the rotation at the middle interval.
        where->setText(QStringLiteral("classes=IRMQ"));
        QVERIFY(w->Find());
        QTRY_VERIFY(!w->Finding());
        QCOMPARE(List()->Total(), 267);

        // With a segment: the representatives under T and I that begin 0, 1, 3.
        QFile f(path);
        QVERIFY(f.open(QIODevice::ReadOnly));
        const QList<QByteArray> lines = f.readAll().split('\n');
        int expected = 0;
        for (const QByteArray& line : lines) {
            if (!line.startsWith("0,1,3,")) continue;
            dodeko::Row row;
            for (const QByteArray& note : line.trimmed().split(',')) row.push_back(note.toInt());
            expected += dodeko::ClassOf(row, 12, *dodeko::ParseRowGroup("I")).IsRepresentative;
        }
        QVERIFY(expected > 0);
        where->setText(QStringLiteral("classes=I"));
        Get<QLineEdit>("EdtFind")->setText(QStringLiteral("0 1 3"));
        Get<QSpinBox>("SpinFindPosition")->setValue(1);
        QVERIFY(w->Find());
        QTRY_VERIFY(!w->Finding());
        QCOMPARE(List()->Total(), expected);

        // Saved, the listed lines as they stand; read back, the same rows.
        const QString saved = File(QStringLiteral("saved.txt"));
        QVERIFY(w->SaveListed(saved));
        QCOMPARE(Get<QLabel>("LblFind")->text(),
                 QStringLiteral("%1 rows saved to %2").arg(expected).arg(saved));
        QFile back(saved);
        QVERIFY(back.open(QIODevice::ReadOnly));
        const QList<QByteArray> savedLines = back.readAll().split('\n');
        QCOMPARE(savedLines.size(), expected + 1);  // and nothing after the last line end
        for (int place = 0; place < expected; ++place)
            QCOMPARE(savedLines[place], lines[List()->LineAtPlace(place)]);

        // The selected row's properties, under the group chosen.
        auto* text = Get<QPlainTextEdit>("PropertiesText");
        QVERIFY(text->toPlainText().contains(QStringLiteral("Class under TIRMQ: ")));
        // Every partner by a name the matrix beside it shows.
        const QString combinatoriality =
            text->toPlainText()
                .section(QStringLiteral("Hexachordal combinatoriality: "), 1)
                .section('\n', 0, 0);
        QVERIFY(!combinatoriality.isEmpty());
        const QStringList labels =
            w->Pane().MatrixText().split(QRegularExpression(QStringLiteral("\\s+")));
        QCOMPARE(combinatoriality.count(QLatin1String(" with ")), 4);  // P, I, RI and R
        for (const QString& part : combinatoriality.split(QStringLiteral("; "))) {
            if (!part.contains(QLatin1String(" with "))) continue;  // all-combinatorial
            for (const QString& form :
                 part.section(QStringLiteral(" with "), 1).split(QStringLiteral(", ")))
                QVERIFY2(form == QLatin1String("none") || labels.contains(form),
                         qPrintable(combinatoriality));
        }
        Get<QComboBox>("CBPropGroup")->setCurrentText(QStringLiteral("TI"));
        QVERIFY(text->toPlainText().contains(QStringLiteral("Class under TI: ")));
        QVERIFY(text->toPlainText().contains(QStringLiteral("(this row)")));  // found as one
        QCOMPARE(w->Pane().PropertiesText(), text->toPlainText());

        where->setText(QStringLiteral("colour=red"));
        QVERIFY(!w->Find());
        QVERIFY(Get<QLabel>("LblFind")->text().contains(QStringLiteral("unknown condition")));
    }

    // Play sounds the row through FluidSynth (its file driver, for want of a sound card): each
    // note lights up on the circle and the staff as it sounds, Stop ends a loop, and the listed
    // rows play one after another with the list following them.
    void playsTheRowAndLightsEachNote() {
        const QString path = File(QStringLiteral("three.txt"));
        QVERIFY(dodeko::test::WriteRowsFile(path, RowType::AllInt, 12, "0,11,1,10"));
        Open(path, LineLayout{});
        QCOMPARE(List()->Total(), 3);
        Get<QTabWidget>("RowViews")->setCurrentIndex(2);
        dodeko::RowPane& pane = w->Pane();
        dodeko::RowPlayerBar& player = pane.Player();
        player.SetAudioDriver(QStringLiteral("file"), File(QStringLiteral("sound.wav")));
        player.SetSound({kSoundFont, 0, 1200, 0});

        struct Lit {
            int Row, Note, OnCircle, OnStaff;
            std::int64_t Line;
        };
        std::vector<Lit> lit;
        connect(&player, &dodeko::RowPlayerBar::NoteSounding, this, [&](int row, int note) {
            lit.push_back({row, note, pane.CircleView().HighlightNote(),
                           pane.StaffView().Staff().Highlight(), w->CurrentLine()});
        });
        QTest::mouseClick(Get<QPushButton>("ButPlay"), Qt::LeftButton);
        QVERIFY(player.Playing());
        QTRY_VERIFY_WITH_TIMEOUT(!player.Playing(), 20000);
        const dodeko::Row row = pane.StaffView().ShownRowNotes();
        QCOMPARE(lit.size(), row.size() + 1);
        for (std::size_t i = 0; i < row.size(); ++i) {
            QCOMPARE(lit[i].Note, static_cast<int>(i));
            QCOMPARE(lit[i].OnCircle, row[i]);
            QCOMPARE(lit[i].OnStaff, static_cast<int>(i));
        }
        QCOMPARE(lit.back().OnCircle, -1);  // and nothing lit once it has ended
        QCOMPARE(lit.back().OnStaff, -1);

        // Loop, stopped after two notes.
        lit.clear();
        Get<QCheckBox>("ChkLoop")->setChecked(true);
        player.SetSound({kSoundFont, 0, 120, 0});
        QTest::mouseClick(Get<QPushButton>("ButPlay"), Qt::LeftButton);
        QTRY_VERIFY_WITH_TIMEOUT(lit.size() >= 2, 10000);
        QVERIFY(Get<QPushButton>("ButStopSound")->isEnabled());
        QTest::mouseClick(Get<QPushButton>("ButStopSound"), Qt::LeftButton);
        QTRY_VERIFY(!player.Playing());
        QVERIFY(lit.size() < 12);
        QCOMPARE(pane.StaffView().Staff().Highlight(), -1);
        QVERIFY(!Get<QPushButton>("ButStopSound")->isEnabled());

        // The listed rows, from the selected one: the list moves with them.
        lit.clear();
        Get<QCheckBox>("ChkLoop")->setChecked(false);
        player.SetSound({kSoundFont, 0, 1200, 0});
        Get<QComboBox>("CBPlayWhat")->setCurrentIndex(2);
        QTest::mouseClick(Get<QPushButton>("ButPlay"), Qt::LeftButton);
        QTRY_VERIFY_WITH_TIMEOUT(!player.Playing(), 20000);
        QCOMPARE(lit.size(), 3u * 12 + 1);
        for (const Lit& l : std::vector<Lit>(lit.begin(), lit.end() - 1)) {
            QCOMPARE(l.Line, l.Row);  // lines 1, 2, 3 are shown as they sound
            QCOMPARE(l.OnStaff, l.Note);
        }
    }

    // A missing SoundFont or device is said once, beside Play; the rest of the window goes on.
    void saysWhySoundCannotPlay() {
        const QString path = File(QStringLiteral("three.txt"));
        QVERIFY(dodeko::test::WriteRowsFile(path, RowType::AllInt, 12, "0,11,1,10"));
        Open(path, LineLayout{});
        dodeko::RowPlayerBar& player = w->Pane().Player();
        player.SetAudioDriver(QStringLiteral("file"), File(QStringLiteral("sound.wav")));
        const QString missing = File(QStringLiteral("missing.sf2"));
        player.SetSound({missing.toStdString(), 0, 1200, 0});
        QVERIFY(player.Play());
        QTRY_COMPARE(Get<QLabel>("LblSound")->text(),
                     QStringLiteral("There is no SoundFont at %1.").arg(missing));
        QVERIFY(!player.Playing());

        player.SetAudioDriver(QStringLiteral("no-such-driver"), QString());
        player.SetSound({kSoundFont, 0, 1200, 0});
        QVERIFY(player.Play());
        QTRY_VERIFY(Get<QLabel>("LblSound")
                        ->text()
                        .startsWith(QLatin1String("No audio device could be opened")));
        QCOMPARE(Get<QLabel>("LblSound")->accessibleName(), Get<QLabel>("LblSound")->text());
        QVERIFY(w->GoToLine(3));
        QVERIFY(LineText().startsWith(QLatin1String("Line 3:")));
    }

    // Export... writes what was chosen: all 48 forms as MIDI, read back by midicsv; the listed
    // rows as MusicXML, a measure each; and a folder that does not exist is refused.
    void exportsTheRowsChosen() {
        const QString path = File(QStringLiteral("three.txt"));
        QVERIFY(dodeko::test::WriteRowsFile(path, RowType::AllInt, 12, "0,11,1,10"));
        Open(path, LineLayout{});
        dodeko::ExportDialog* dialog = w->Pane().ExportWindow();
        const QString midi = File(QStringLiteral("forms.mid"));
        // The dialog is answered as a user would; what it showed is checked once it has closed.
        bool okAtFirst = true, okWithAName = false;
        dodeko::ExportFormat chosenByEnding{};
        QString followed;
        QTimer::singleShot(0, dialog, [&] {
            auto* ok = dialog->findChild<QDialogButtonBox*>()->button(QDialogButtonBox::Ok);
            okAtFirst = ok->isEnabled();
            QTest::keyClicks(Get<QLineEdit>("EdtExportFile"), File(QStringLiteral("forms.ly")));
            okWithAName = ok->isEnabled();
            chosenByEnding = dialog->Format();
            Get<QComboBox>("CBExportFormat")->setCurrentIndex(0);
            followed = Get<QLineEdit>("EdtExportFile")->text();
            Get<QComboBox>("CBExportWhat")->setCurrentIndex(2);
            dialog->accept();
        });
        QTest::mouseClick(Get<QPushButton>("ButExport"), Qt::LeftButton);
        QVERIFY(!okAtFirst);  // until there is a file to write
        QVERIFY(okWithAName);
        QCOMPARE(chosenByEnding, dodeko::ExportFormat::LilyPond);
        QCOMPARE(followed, midi);  // the ending follows the format
        QCOMPARE(w->Said(), QStringLiteral("Exported %1").arg(midi));
        QVERIFY(LineText().startsWith(QLatin1String("Line 1: ")));  // the heading keeps the row
        QProcess csv;
        csv.start(QStringLiteral("midicsv"), {midi});
        QVERIFY(csv.waitForFinished(20000));
        QCOMPARE(csv.exitCode(), 0);
        int notes = 0;
        QStringList markers;
        const QByteArray events = csv.readAllStandardOutput();
        for (const QByteArray& line : events.split('\n')) {
            notes += line.contains("Note_on_c") && !line.trimmed().endsWith(", 0");
            if (line.contains(", Marker_t, ")) markers << QString::fromUtf8(line.split('"')[1]);
        }
        QCOMPARE(notes, 48 * 12);
        // Titled by the row's name, each form marked as the matrix names it.
        QVERIFY(events.contains(", Title_t, \"Forms of P0\""));
        QCOMPARE(markers.size(), 48);
        QCOMPARE(markers.first(), QStringLiteral("P0"));
        QCOMPARE(markers.last(), QStringLiteral("RI11"));

        const QString xml = File(QStringLiteral("listed.musicxml"));
        QString said;
        QVERIFY(w->Pane().Export(dodeko::ExportWhat::Listed, dodeko::ExportFormat::MusicXml, xml,
                                 &said));
        QCOMPARE(said, QStringLiteral("Exported %1").arg(xml));
        QFile back(xml);
        QVERIFY(back.open(QIODevice::ReadOnly));
        QCOMPARE(back.readAll().count("<measure "), 3);

        QVERIFY(!w->Pane().Export(dodeko::ExportWhat::Row, dodeko::ExportFormat::LilyPond,
                                  File(QStringLiteral("no/x.ly")), &said));
        QVERIFY2(said.startsWith(QLatin1String("Could not export: cannot write")),
                 qPrintable(said));

        // A list too long for one file is cut, and the heading says so.
        const QString many = File(QStringLiteral("all-9.txt"));
        QVERIFY(dodeko::test::WriteRowsFile(many, RowType::All, 9, "0"));
        LineLayout nine;
        nine.RowSize = 9;
        Open(many, nine);
        QCOMPARE(List()->Total(), 40320);
        const QString ly = File(QStringLiteral("many.ly"));
        QVERIFY(w->Pane().Export(dodeko::ExportWhat::Listed, dodeko::ExportFormat::LilyPond, ly,
                                 &said));
        QCOMPARE(said, QStringLiteral("Exported the first 10000 listed rows to %1").arg(ly));
    }

    // The range chosen in the sound options: one narrower than an octave is refused in the
    // dialog; an octave from C5 holds every note on the staff and in the exported keys, which
    // midicsv reads back.
    void keepsEveryNoteInTheRangeChosen() {
        const QString path = File(QStringLiteral("range.txt"));
        QVERIFY(dodeko::test::WriteRowsFile(path, RowType::AllInt, 12, "0,11,1,10"));
        Open(path, LineLayout{});
        Get<QTabWidget>("RowViews")->setCurrentIndex(2);
        Get<QComboBox>("CBRegister")->setCurrentIndex(1);  // closest: the row would climb
        bool refusedFirst = false;
        QTimer::singleShot(0, this, [&] {
            auto* dialog = qobject_cast<QDialog*>(QApplication::activeModalWidget());
            QVERIFY(dialog);
            auto* low = dialog->findChild<QComboBox*>(QStringLiteral("CBLowKey"));
            auto* high = dialog->findChild<QComboBox*>(QStringLiteral("CBHighKey"));
            low->setCurrentIndex(low->findData(72));
            high->setCurrentIndex(high->findData(80));
            dialog->accept();
            refusedFirst =
                dialog->isVisible() &&
                dialog->findChild<QLabel*>(QStringLiteral("LblRangeRefused"))->isVisible();
            high->setCurrentIndex(high->findData(84));
            dialog->findChild<QSpinBox*>(QStringLiteral("SpinWavPeak"))->setValue(-6);
            dialog->accept();
        });
        QTest::mouseClick(Get<QPushButton>("ButSoundOptions"), Qt::LeftButton);
        QVERIFY(refusedFirst);
        const dodeko::SoundSettings sound = w->Pane().Sound();
        QCOMPARE(sound.LowKey, 72);
        QCOMPARE(sound.HighKey, 84);
        QCOMPARE(sound.WavPeakDb, -6);
        for (const dodeko::StaffNote& note : w->Pane().StaffView().Staff().Notes())
            QVERIFY(note.Pitch.Key >= 72 && note.Pitch.Key <= 84);

        const QString midi = File(QStringLiteral("range.mid"));
        QString said;
        QVERIFY(
            w->Pane().Export(dodeko::ExportWhat::Listed, dodeko::ExportFormat::Midi, midi, &said));
        QProcess csv;
        csv.start(QStringLiteral("midicsv"), {midi});
        QVERIFY(csv.waitForFinished(20000));
        int notes = 0;
        for (const QByteArray& line : csv.readAllStandardOutput().split('\n')) {
            const QList<QByteArray> fields = line.split(',');
            if (fields.size() < 6 || fields[2].trimmed() != "Note_on_c") continue;
            const int key = fields[4].trimmed().toInt();
            QVERIFY2(key >= 72 && key <= 84, line.constData());
            ++notes;
        }
        QCOMPARE(notes, 3 * 12);
    }

    // A row typed in shows with no file and no run, whatever its size; one that is no row is
    // refused with the reason, and the row shown stays.
    void looksAtATypedRow() {
        QVERIFY(w->LookAtRow(QStringLiteral("0 11 7 8 3 1 2 10 6 5 4 9")));
        QCOMPARE(LineText(), QStringLiteral("Typed row of 12 notes"));
        QCOMPARE(w->Pane().RowText(), QStringLiteral("0 11 7 8 3 1 2 10 6 5 4 9"));
        QVERIFY(w->Pane().PropertiesText().contains(QStringLiteral("Class under TIRM")));
        QCOMPARE(w->Pane().StaffView().Staff().Notes().size(), std::size_t{12});

        Get<QLineEdit>("EdtLookAt")
            ->setText(QStringLiteral("0,7,14,2,9,16,4,11,18,6,13,1,8,15,3,10,17,5,12"));
        QTest::keyClick(Get<QLineEdit>("EdtLookAt"), Qt::Key_Return);
        QCOMPARE(w->Pane().StaffView().Size(), 19);
        QVERIFY(w->Pane().CircleView().HasRow());
        // No file: the layout bar has the typed row's size, and no empty list takes room.
        QCOMPARE(Get<QSpinBox>("SpinRowSize")->value(), 19);
        QVERIFY(!Get<QTableView>("RowTable")->isVisible());

        QVERIFY(!w->LookAtRow(QStringLiteral("0 1 2 1")));
        QVERIFY2(LineText().contains(QStringLiteral("Duplicated note!")), qPrintable(LineText()));
        QCOMPARE(w->Pane().StaffView().Size(), 19);
        QVERIFY(!w->LookAtRow(QStringLiteral("5")));
        QVERIFY2(LineText().contains(QStringLiteral("from 2 to 100 notes")),
                 qPrintable(LineText()));

        // With a file open, the row typed stays until a line is chosen.
        const QString path = File(QStringLiteral("typed.txt"));
        QVERIFY(dodeko::test::WriteRowsFile(path, RowType::AllInt, 12, "0,11,1,10"));
        Open(path, LineLayout{});
        QVERIFY(Get<QTableView>("RowTable")->isVisible());
        QVERIFY(w->LookAtRow(QStringLiteral("0 1 2 3 4 5 6 7 8 9 10 11")));
        QVERIFY(Get<QTableView>("RowTable")->isVisible());  // the file's list stays
        QCOMPARE(w->CurrentLine(), -1);
        QVERIFY(w->GoToLine(2));
        QVERIFY(LineText().startsWith(QStringLiteral("Line 2: ")));
    }

    // The name given a row heads the pane and the staff, titles the MusicXML and LilyPond
    // exports (which LilyPond prints, quotes and all), and stays with the row.
    void namesTheRowEverywhere() {
        const QString path = File(QStringLiteral("named.txt"));
        QVERIFY(dodeko::test::WriteRowsFile(path, RowType::AllInt, 12, "0,11,1,10"));
        Open(path, LineLayout{});
        dodeko::RowPane& pane = w->Pane();
        QCOMPARE(pane.RowName(), QStringLiteral("P0"));  // the form, until named
        const QString name = QStringLiteral("Row \"A\" \\ Berg");
        pane.SetRowName(name);
        QVERIFY(LineText().endsWith(name));
        QVERIFY(pane.StaffView().Staff().Description().startsWith(name));
        Get<QComboBox>("CBForm")->setCurrentIndex(1);  // I: the form is named beside it
        QVERIFY(pane.StaffView().Staff().Description().startsWith(name + QStringLiteral(", I0")));
        Get<QComboBox>("CBForm")->setCurrentIndex(0);

        QString said;
        const QString xml = File(QStringLiteral("named.musicxml"));
        QVERIFY(pane.Export(dodeko::ExportWhat::Row, dodeko::ExportFormat::MusicXml, xml, &said));
        QFile xmlFile(xml);
        QVERIFY(xmlFile.open(QIODevice::ReadOnly));
        const QByteArray xmlText = xmlFile.readAll();
        QVERIFY(xmlText.contains("<work-title>Row &quot;A&quot; \\ Berg</work-title>") ||
                xmlText.contains("<work-title>Row \"A\" \\ Berg</work-title>"));
        QVERIFY(xmlText.contains("<part-name>Row"));
        const QString ly = File(QStringLiteral("named.ly"));
        QVERIFY(pane.Export(dodeko::ExportWhat::Row, dodeko::ExportFormat::LilyPond, ly, &said));
        QProcess lilypond;
        lilypond.setWorkingDirectory(QFileInfo(ly).absolutePath());
        lilypond.start(QStringLiteral("lilypond"), {QStringLiteral("-s"), ly});
        QVERIFY(lilypond.waitForFinished(120000));
        QCOMPARE(lilypond.exitCode(), 0);
        QProcess text;
        text.start(QStringLiteral("pdftotext"),
                   {File(QStringLiteral("named.pdf")), QStringLiteral("-")});
        QVERIFY(text.waitForFinished(20000));
        QVERIFY(QString::fromUtf8(text.readAllStandardOutput()).contains(name));

        QVERIFY(w->GoToLine(2));
        QCOMPARE(pane.RowName(), QStringLiteral("P0"));
        QVERIFY(w->GoToLine(1));
        QCOMPARE(pane.RowName(), name);
    }

    // Rows checked in the list are marked: shown alone, saved as a result file with their
    // lines as they stand, and exported.
    void marksRowsAndKeepsThem() {
        const QString path = File(QStringLiteral("marks.txt"));
        QVERIFY(dodeko::test::WriteRowsFile(path, RowType::AllInt, 12, "0,11"));
        Open(path, LineLayout{});
        QVERIFY(List()->Total() > 5);
        QVERIFY(!Get<QPushButton>("ButSaveMarked")->isEnabled());
        // As a click on the check boxes beside lines 2 and 5 would.
        for (const int line : {1, 4})
            QVERIFY(List()->setData(List()->index(line, 0), Qt::Checked, Qt::CheckStateRole));
        QCOMPARE(List()->data(List()->index(4, 0), Qt::CheckStateRole).toInt(), int(Qt::Checked));
        // Space marks the current line, and again unmarks it.
        QVERIFY(w->GoToLine(3));
        auto* table = Get<QTableView>("RowTable");
        table->setFocus();
        QTest::keyClick(table, Qt::Key_Space);
        QCOMPARE(Get<QLabel>("LblMarked")->text(), QStringLiteral("3 rows marked"));
        QTest::keyClick(table, Qt::Key_Space);
        QCOMPARE(Get<QLabel>("LblMarked")->text(), QStringLiteral("2 rows marked"));
        Get<QCheckBox>("ChkMarkedOnly")->setChecked(true);
        QCOMPARE(List()->Total(), 2);
        QCOMPARE(w->CurrentLine(), 1);

        const QString saved = File(QStringLiteral("marked.txt"));
        QVERIFY(w->SaveMarked(saved));
        QFile original(path), back(saved);
        QVERIFY(original.open(QIODevice::ReadOnly) && back.open(QIODevice::ReadOnly));
        const QList<QByteArray> lines = original.readAll().split('\n');
        QCOMPARE(back.readAll(), lines[1] + '\n' + lines[4] + '\n');

        QString said;
        const QString midi = File(QStringLiteral("marked.mid"));
        QVERIFY(
            w->Pane().Export(dodeko::ExportWhat::Marked, dodeko::ExportFormat::Midi, midi, &said));
        QProcess csv;
        csv.start(QStringLiteral("midicsv"), {midi});
        QVERIFY(csv.waitForFinished(20000));
        QCOMPARE(csv.readAllStandardOutput().count("Note_on_c"), 24);

        Get<QCheckBox>("ChkMarkedOnly")->setChecked(false);
        QCOMPARE(List()->Total(), w->File()->LineCount());
        w->SetMarked(1, false);
        w->SetMarked(4, false);
        QCOMPARE(Get<QLabel>("LblMarked")->text(), QStringLiteral("Check rows to mark them"));
        QVERIFY(
            !w->Pane().Export(dodeko::ExportWhat::Marked, dodeko::ExportFormat::Midi, midi, &said));
        QCOMPARE(said, QStringLiteral("Could not export: No rows are marked."));
    }

    // The row sheet, read back by pdftotext: the name, the pitch names, the matrix with t and
    // e, and the set classes with their interval vectors as Forte's table gives them.
    void printsARowSheet() {
        QVERIFY(w->LookAtRow(QStringLiteral("0 1 3 2 7 10 8 4 11 5 9 6")));
        w->Pane().SetRowName(QStringLiteral("Sheet test"));
        Get<QComboBox>("CBSheetMatrix")->setCurrentIndex(1);
        const QString pdf = File(QStringLiteral("sheet.pdf"));
        QVERIFY(w->Pane().SaveSheet(pdf));
        QProcess text;
        text.start(QStringLiteral("pdftotext"),
                   {QStringLiteral("-layout"), pdf, QStringLiteral("-")});
        QVERIFY(text.waitForFinished(20000));
        const QString page = QString::fromUtf8(text.readAllStandardOutput());
        const QStringList words = page.split(QRegularExpression(QStringLiteral("[\\s,]+")));
        for (const char* want :
             {"Sheet", "C4",  "C#4", "Eb4",  "D4",  "G4", "Bb4", "Ab4", "E4",     "B4",        "F4",
              "A4",    "F#4", "3-2", "3-11", "3-3", "t",  "e",   "<1",  "Matrix", "Properties"})
            QVERIFY2(words.contains(QLatin1String(want)), want);
        // Forte's vectors of 3-2 [013], 3-11 [037] and 3-3 [014].
        for (const char* vector : {"<1,1,1,0,0,0>", "<0,0,1,1,1,0>", "<1,0,1,1,0,0>"})
            QVERIFY2(page.contains(QLatin1String(vector)), vector);
        // Each line of the matrix as the definition gives it: line k begins on the inversion's
        // k-th note, 2·r0 − r_k, and transposes the row there; P on its left, R on its right,
        // 10 and 11 as t and e.
        const int row[12] = {0, 1, 3, 2, 7, 10, 8, 4, 11, 5, 9, 6};
        const auto cell = [](int note) {
            return note == 10   ? QStringLiteral("t")
                   : note == 11 ? QStringLiteral("e")
                                : QString::number(note);
        };
        QStringList wanted;
        for (int k = 0; k < 12; ++k) {
            const int start = ((2 * row[0] - row[k]) % 12 + 12) % 12;
            QStringList line{QStringLiteral("P%1").arg(start)};
            for (int j = 0; j < 12; ++j) line << cell(((start + row[j] - row[0]) % 12 + 12) % 12);
            line << QStringLiteral("R%1").arg(start);
            wanted << line.join(QLatin1Char(' '));
        }
        QStringList lines;
        for (const QString& line : page.split(QLatin1Char('\n')))
            if (line.trimmed().contains(QRegularExpression(QStringLiteral("^P\\d+ "))))
                lines << line.simplified();
        QCOMPARE(lines, wanted);
        QProcess info;
        info.start(QStringLiteral("pdfinfo"), {pdf});
        QVERIFY(info.waitForFinished(20000));
        QVERIFY(QString::fromUtf8(info.readAllStandardOutput())
                    .contains(QRegularExpression(QStringLiteral("Pages: +1\n"))));
    }

    // A screen reader announces every control by its label, and buttons by their caption.
    void everyControlIsNamed() {
        Get<QTabWidget>("RowViews")->setCurrentIndex(2);  // the staff and the sound
        int checked = 0;
        for (QWidget* c : w->findChildren<QWidget*>()) {
            if (c->objectName().startsWith(QLatin1String("qt_")) || !c->isVisibleTo(w.get()))
                continue;
            if (!(c->inherits("QAbstractButton") || c->inherits("QLineEdit") ||
                  c->inherits("QComboBox") || c->inherits("QAbstractSpinBox") ||
                  c->inherits("QAbstractItemView") || c->inherits("QScrollBar") ||
                  c->inherits("dodeko::RowCircle")))
                continue;
            if (c->parentWidget() &&
                (c->parentWidget()->inherits("QAbstractSpinBox") ||
                 c->parentWidget()->inherits("QComboBox") ||
                 c->parentWidget()->inherits("QAbstractScrollArea") ||
                 c->parentWidget()->inherits("QTabBar") ||
                 c->parentWidget()->objectName().startsWith(QLatin1String("qt_scrollarea"))))
                continue;  // parts of a control
            QVERIFY2(!c->accessibleName().isEmpty(), qPrintable(c->objectName()));
            ++checked;
            if (auto* button = qobject_cast<QAbstractButton*>(c))
                QCOMPARE(c->accessibleName(), button->text().remove(QLatin1Char('&')));
        }
        QVERIFY(checked >= 20);
    }

    void refusesAFileItCannotRead() {
        QVERIFY(!w->OpenFile(File(QStringLiteral("none.txt")), LineLayout{}));
        QVERIFY(Get<QLabel>("LblIndex")->text().startsWith(QStringLiteral("Cannot open")));
        QVERIFY(!w->File());
        // A FIFO would keep the window waiting for a writer.
        const QString fifo = File(QStringLiteral("fifo"));
        QCOMPARE(::mkfifo(QFile::encodeName(fifo).constData(), 0600), 0);
        QVERIFY(!w->OpenFile(fifo, LineLayout{}));
        QVERIFY(Get<QLabel>("LblIndex")->text().endsWith(QStringLiteral(": not a regular file")));
    }

    // Another program cuts the file shown, then writes it anew: the lines it lost show as
    // missing, the window says the file changed, and Reload shows the file as it is now.
    void survivesTheFileChangingOnDisk() {
        const QByteArray line = "0,11,10,9,8,7,6,5,4,3,2,1\r\n";
        const QString path = Write(QStringLiteral("big.txt"), line.repeated(200'000));
        Open(path, LineLayout{});
        QVERIFY(w->GoToLine(150'000));
        QVERIFY(!w->ShowsChange());
        // A find running when the file is cut ends, early or not.
        Get<QLineEdit>("EdtFind")->setText(QStringLiteral("11 10"));
        QVERIFY(w->Find());
        QCOMPARE(::truncate(QFile::encodeName(path).constData(), 0), 0);
        QTRY_VERIFY(!w->Finding());

        auto* table = Get<QTableView>("RowTable");
        QTest::mouseClick(Get<QPushButton>("ButShowAll"), Qt::LeftButton);
        table->setFocus();
        QTest::keyClick(table, Qt::Key_End);
        QCOMPARE(w->CurrentLine(), 199'999);
        QTRY_VERIFY(w->ShowsChange());
        QCOMPARE(Get<QLabel>("LblChanged")->text(), QStringLiteral("The file changed on disk."));
        QVERIFY2(LineText().endsWith(QStringLiteral(" is missing: the file changed on disk.")),
                 qPrintable(LineText()));
        QCOMPARE(table->currentIndex().siblingAtColumn(1).data().toString(),
                 QStringLiteral("(missing)"));
        QVERIFY(!Get<QPushButton>("ButCopyRow")->isEnabled());
        QVERIFY(w->Pane().RowText().isEmpty());

        QVERIFY(!Write(QStringLiteral("big.txt"), "0,2,1,3\r\n0,1,3,2\r\n0,3,1,2\r\n").isEmpty());
        QTest::mouseClick(Get<QPushButton>("ButReload"), Qt::LeftButton);
        QTRY_COMPARE(List()->Total(), 3);
        QVERIFY(!w->ShowsChange());
        QTRY_COMPARE(w->CurrentLine(), 2);  // the line shown is gone: the last there is
        QCOMPARE(w->Layout().RowSize, 4);   // read from the first line, as at any opening
        QCOMPARE(w->Pane().RowText(), QStringLiteral("0 3 1 2"));
    }

    // A line of megabytes (a binary file, or rows written with an odd separator) is shown cut,
    // and does not read.
    void cutsALongLine() {
        const QString path =
            Write(QStringLiteral("long.txt"), QByteArray(20 << 20, 'x') + "\n0,2,1,3\n");
        LineLayout four;
        four.RowSize = 4;
        Open(path, four);
        QCOMPARE(List()->Total(), 2);
        const QString shown = Get<QTableView>("RowTable")->model()->index(0, 1).data().toString();
        QCOMPARE(shown.size(), static_cast<qsizetype>(dodeko::RowFile::kLineLimit + 1));
        QVERIFY(shown.endsWith(QChar(0x2026)));
        QCOMPARE(LineText(),
                 QStringLiteral("Line 1 does not read: the line is longer than 4096 characters"));
        QVERIFY(w->GoToLine(2));
        QCOMPARE(w->Pane().RowText(), QStringLiteral("0 2 1 3"));
    }
};

QTEST_MAIN(RowsBrowserTest)
#include "RowsBrowser_test.moc"
