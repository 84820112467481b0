// The options dialog and the settings file across restarts of the program.
#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QFileDialog>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QScopeGuard>
#include <QSpinBox>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QtTest>
#include <functional>

#include "settings/ProfileFile.h"
#include "tests/ui/UiTestSupport.h"
#include "ui/browser/RowPane.h"
#include "ui/browser/RowsBrowser.h"
#include "ui/views/RowPlayerBar.h"
#include "ui/widgets/RadioGroup.h"
#include "ui/window/AboutBox.h"
#include "ui/window/HelpWindow.h"
#include "ui/window/MainWindow.h"
#include "ui/window/OptionsDialog.h"
#include "ui/window/Program.h"
#include "ui/window/ProgramPaths.h"
#include "ui/window/RowBeginningPanel.h"
#include "ui/window/StopSignals.h"

#include <signal.h>
#include <sys/resource.h>

// A bound for the states a run reaches, far above what they take even under a sanitizer on
// busy cores: the tests wait for the state, the bound only ends a test that would hang.
constexpr int kRunWait = 120000;

using namespace dodeko;

using test::ProgramUnderTest;

// Checks what the program reads from its settings file at start and what it writes there at its
// end. A test puts a file in place or leaves it absent, builds a ProgramUnderTest over that path,
// works its widgets, and lets it go out of scope, which is when the settings reach the disk. It
// then compares the raw bytes, or builds a second program on the same path to stand for a restart.
// The tests share one temporary folder and one settings path, so each must leave no settings file
// behind for the next.
class OptionsTest : public QObject {
    Q_OBJECT

    QTemporaryDir dir;
    QString Ini() const { return dir.filePath(QStringLiteral("Dodeko.ini")); }
    // Writes the bytes exactly as given, with no text mode, so a test chooses the line ends
    // itself. The file is closed on return, before a program is built to read it. A failed QVERIFY
    // here returns from Put only; the calling test goes on.
    void Put(const QByteArray& text) {
        QFile f(Ini());
        QVERIFY(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write(text);
    }
    // A file that cannot be opened reads as empty, so a test that expects a line in it fails at
    // its own check.
    QByteArray Text() {
        QFile f(Ini());
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }

private slots:
    // Qt Test calls this after each test function, also after a failed one. It removes a plain
    // file only: a test that puts a folder at this path has to remove it itself.
    void cleanup() { QFile::remove(Ini()); }

    // The settings go to the user's configuration folder, unless the program is portable: a
    // "portable" file or an earlier Dodeko.ini beside it, which is kept in use.
    void settingsFileBesideTheProgramOnlyWhenPortable() {
        // Test mode moves the standard locations away from the user's own folders. It must be on
        // before the expected path is asked for below, and the guard turns it off again because
        // the switch holds for the whole process.
        QStandardPaths::setTestModeEnabled(true);
        const auto restore = qScopeGuard([] { QStandardPaths::setTestModeEnabled(false); });
        const QString config =
            QStandardPaths::writableLocation(QStandardPaths::AppConfigLocation) + "/Dodeko.ini";
        QTemporaryDir program;
        const QString appDir = program.path() + QLatin1Char('/');
        auto put = [&](const QString& name, const QByteArray& text) {
            QFile f(appDir + name);
            QVERIFY(f.open(QIODevice::WriteOnly));
            f.write(text);
        };
        QCOMPARE(SettingsFileFor(appDir), config);  // a writable folder alone is not portable
        // An empty file will do: it is the presence of "portable" that counts, not its content.
        put(QStringLiteral("portable"), "");
        QCOMPARE(SettingsFileFor(appDir), appDir + "Dodeko.ini");
        // The marker goes before Dodeko.ini is put there, so that the last check shows the earlier
        // settings file to be enough alone.
        QVERIFY(QFile::remove(appDir + "portable"));
        put(QStringLiteral("Dodeko.ini"), "[Options]\n");
        QCOMPARE(SettingsFileFor(appDir), appDir + "Dodeko.ini");
    }

    void settingsFileCases() {
        // The expected separator is taken from the running locale, and the other is chosen to
        // differ from it: ';' where the locale has ',', and ',' otherwise. The custom separator
        // cases so test a real difference in either kind of locale.
        const char locale = LocaleListSeparator();
        const char other = locale == ',' ? ';' : ',';
        struct Case {
            const char* name;
            QByteArray ini;
            std::function<void(ProgramUnderTest&)> check;
        };
        const Case cases[] = {
            {"no file", "",
             [&](ProgramUnderTest& p) {
                 // With no file every value below is a default, and the cases that follow fall
                 // back to the same ones when a key is missing or unusable.
                 const OutputSettings s = p.main->Output().Get();
                 QCOMPARE(p.main->ResultsPath(), QString());
                 QCOMPARE(s.ListSeparator, locale);
                 QCOMPARE(s.FieldSeparator, '*');
                 QVERIFY(!p.Opt<QCheckBox>("ChBSepFields")->isChecked());
                 QVERIFY(!p.Opt<QLineEdit>("EFSep")->isEnabled());
                 QVERIFY(p.Opt<QCheckBox>("ChBNotes")->isChecked());
                 QCOMPARE(p.Opt<RadioGroup>("RGNotes")->ItemIndex(), 0);
                 QVERIFY(!p.Opt<QCheckBox>("ChBIntervals")->isChecked());
                 QCOMPARE(p.Opt<RadioGroup>("RGIntervals")->ItemIndex(), 1);
                 QVERIFY(!p.Opt<QCheckBox>("ChBMInterval")->isChecked());
                 QVERIFY(!p.Opt<QCheckBox>("ChBForceMissing")->isEnabled());
                 QVERIFY(p.Main<QCheckBox>("ChBAutoTranspose")->isChecked());
                 QCOMPARE(p.Main<QSpinBox>("SENum")->value(), 12);
                 QCOMPARE(p.Main<QComboBox>("CBRowType")->currentIndex(), 0);
                 QCOMPARE(p.Main<QLineEdit>("EdtNotes")->text(), QString());
                 QCOMPARE(p.Main<QLineEdit>("EdtIntervals")->text(), QString());
                 QCOMPARE(p.Main<QLineEdit>("EdtDInt")->text(), QStringLiteral("Any"));
                 QCOMPARE(p.Opt<RadioGroup>("RGListSep")->ItemIndex(), 0);
                 QCOMPARE(p.main->Beginning().Row().NoteCount, 0);
             }},
            {"missing keys, hex and junk",
             "[Settings]\nSaveNotes=x\nSaveIntervals=5\n[data]\nROWSIZE=0x10\nNotes=3,5\nIntervals="
             "2\n",
             [&](ProgramUnderTest& p) {
                 // "x" is no number, so SaveNotes keeps its default, which is on. SaveIntervals=5
                 // shows that a number other than 1 also counts as on.
                 QVERIFY(p.Opt<QCheckBox>("ChBNotes")->isChecked());
                 QVERIFY(p.Opt<QCheckBox>("ChBIntervals")->isChecked());
                 // The file says [data] and ROWSIZE, so sections and keys are found whatever their
                 // case, and 0x10 is read as hexadecimal: 16.
                 QCOMPARE(p.Main<QSpinBox>("SENum")->value(), 16);
                 QCOMPARE(p.main->Beginning().Row().RowSize, 16);
                 QCOMPARE(p.Main<QLineEdit>("EdtNotes")->text(), QStringLiteral("3,5"));
                 QCOMPARE(p.main->Beginning().Row().NoteCount, 2);
             }},
            {"size too large", "[Data]\nRowSize=500\n",
             [](ProgramUnderTest& p) { QCOMPARE(p.Main<QSpinBox>("SENum")->value(), 100); }},
            {"size too small, notes reduced into it", "[Data]\nRowSize=1\nNotes=0,3\nIntervals=3\n",
             [](ProgramUnderTest& p) {
                 // The size 1 is raised to 2, and the notes are then taken modulo that size: 0,3
                 // becomes 0,1. The interval between them is 1, which is also what the stored 3
                 // gives modulo 2.
                 QCOMPARE(p.Main<QSpinBox>("SENum")->value(), 2);
                 QCOMPARE(p.Main<QLineEdit>("EdtNotes")->text(), QStringLiteral("0,1"));
                 QCOMPARE(p.Main<QLineEdit>("EdtIntervals")->text(), QStringLiteral("1"));
             }},
            {"row type out of range", "[Data]\nRowType=7\n",
             [](ProgramUnderTest& p) {
                 // Unlike the row size, a row type out of range is not moved to the nearest valid
                 // one: the box is left with no selection, and the run is refused with a message
                 // in the status.
                 QCOMPARE(p.Main<QComboBox>("CBRowType")->currentIndex(), -1);
                 p.main->Run();  // refused: no worker, no dialog
                 QVERIFY(!p.main->IsRunning());
                 QVERIFY(!p.main->StatusText().isEmpty());
             }},
            {"All Int - 1 with its field", "[Data]\nRowType=2\nRowSize=9\nDuplicateInterval=4\n",
             [](ProgramUnderTest& p) {
                 QVERIFY(p.Main<QLineEdit>("EdtDInt")->isVisible());
                 QCOMPARE(p.main->Beginning().Row().DuplicateInterval, 4);
                 QCOMPARE(p.Main<QSpinBox>("SENum")->value(), 9);
             }},
            {"custom separator equal to the locale's",
             QByteArray("[Settings]\nListSeparator=") + locale + "\n",
             [&](ProgramUnderTest& p) {
                 // A stored separator that equals the locale's is shown as the locale choice, item
                 // 0, and not as a custom one, so the custom field stays disabled.
                 QCOMPARE(p.Opt<RadioGroup>("RGListSep")->ItemIndex(), 0);
                 QVERIFY(!p.Opt<QLineEdit>("ESep")->isEnabled());
             }},
            {"custom separator",
             QByteArray("[Settings]\nListSeparator=") + other + "x\n[Data]\nNotes=0" + other +
                 "4\nIntervals=4\n",
             [&](ProgramUnderTest& p) {
                 // Only the first character of the stored separator is used; the "x" after it is
                 // dropped. The notes in the same file are already split by it, so 0 and 4 count
                 // as two notes and give the interval 4.
                 QCOMPARE(p.Opt<RadioGroup>("RGListSep")->ItemIndex(), 1);
                 QCOMPARE(p.Opt<QLineEdit>("ESep")->text(), QString(QChar::fromLatin1(other)));
                 QCOMPARE(p.main->Beginning().Row().NoteCount, 2);
                 QCOMPARE(p.Main<QLineEdit>("EdtIntervals")->text(), QStringLiteral("4"));
             }},
            {"bases", "[Settings]\nNotesBase=1\nIntervalsBase=0\n[Data]\nNotes=1,5\nIntervals=3\n",
             [](ProgramUnderTest& p) {
                 // With notes counted from 1, the text 1,5 means the notes 0 and 4. Their distance
                 // is 4, which is written as 3 when intervals count from 0. The Notes array itself
                 // is indexed from 1, so Notes[1] is the first note, 0.
                 QCOMPARE(p.Main<QLineEdit>("EdtNotes")->text(), QStringLiteral("1,5"));
                 QCOMPARE(p.Main<QLineEdit>("EdtIntervals")->text(), QStringLiteral("3"));
                 QCOMPARE(p.main->Beginning().Row().Notes[1], 0);
             }},
            {"bases that name no item", "[Settings]\nNotesBase=4\nIntervalsBase=-1\n",
             [](ProgramUnderTest& p) {
                 QCOMPARE(p.Opt<RadioGroup>("RGNotes")->ItemIndex(), 0);
                 QCOMPARE(p.Opt<RadioGroup>("RGIntervals")->ItemIndex(), 1);
             }},
        };
        for (const Case& c : cases) {
            Put(c.ini);
            // An empty text in the table stands for no file at all, so the empty file that Put has
            // just made is removed again.
            if (c.ini.isEmpty()) QFile::remove(Ini());
            // The program reads the file as it is built, so the file must be ready by now. It is
            // destroyed at the end of each turn and writes its settings then; the next Put
            // replaces what it wrote.
            ProgramUnderTest p(Ini());
            qInfo("case: %s", c.name);
            c.check(p);
            // A failed check inside the lambda returns from the lambda only. Stopping here keeps
            // the name printed last as that of the failing case.
            if (QTest::currentTestFailed()) return;
        }
    }

    void foreignLinesSurviveASave() {
        Put("; my notes\r\n[Tools]\r\nEditor=vi\r\n\r\n[Data]\r\n; keep me\r\nRowSize=10\r\n");
        { ProgramUnderTest p(Ini()); }
        const QByteArray text = Text();
        // The known key RowSize keeps its place among the foreign lines and comments; nothing is
        // reordered or rewritten.
        QVERIFY(text.startsWith(
            "; my notes\r\n[Tools]\r\nEditor=vi\r\n\r\n[Data]\r\n; keep me\r\nRowSize=10\r\n"));
        // Lines the program adds take the CRLF line ends that the file already has. A file it
        // makes itself has plain line feeds, as the filter test shows.
        QVERIFY(text.contains("[Settings]\r\nResultsPath=\r\n"));
    }

    void everyKeySurvivesARestart() {
        {
            // The inner block is the first run of the program: its end destroys p and so writes
            // the file that is read below.
            ProgramUnderTest p(Ini());
            p.main->SetResultsPath(dir.path() + QStringLiteral("/"));
            p.Opt<RadioGroup>("RGListSep")->SetItemIndex(1);
            p.Paste(p.Opt<QLineEdit>("ESep"), QStringLiteral(";"));
            p.Opt<QCheckBox>("ChBSepFields")->setChecked(true);
            p.Paste(p.Opt<QLineEdit>("EFSep"), QStringLiteral("|"));
            p.Opt<QCheckBox>("ChBNotes")->setChecked(false);
            p.Opt<RadioGroup>("RGNotes")->SetItemIndex(1);
            p.Opt<QCheckBox>("ChBIntervals")->setChecked(true);
            p.Opt<RadioGroup>("RGIntervals")->SetItemIndex(0);
            p.Opt<QCheckBox>("ChBMInterval")->setChecked(true);
            // This box is enabled only while the one set just before it is checked, hence the
            // order.
            p.Opt<QCheckBox>("ChBForceMissing")->setChecked(true);
            p.Main<QCheckBox>("ChBAutoTranspose")->setChecked(false);
            p.Main<QSpinBox>("SENum")->setValue(10);
            p.main->findChild<QAction*>(QStringLiteral("ItmAllInt1"))->trigger();
            p.Paste(p.Main<QLineEdit>("EdtNotes"), QStringLiteral("1,5"));
            p.Paste(p.Main<QLineEdit>("EdtDInt"), QStringLiteral("3"));
            // The notes now count from 1 and the intervals from 0: the entry 1,5 is the notes 0
            // and 4, at a distance of 4, which is shown as 3.
            QCOMPARE(p.Main<QLineEdit>("EdtIntervals")->text(), QStringLiteral("3"));
            // The separators take effect at the next start only.
            QCOMPARE(p.main->Output().Get().ListSeparator, LocaleListSeparator());
        }
        const QByteArray text = Text();
        for (const char* line :
             {"ResultsPath=", "ListSeparator=;", "FieldSeparator=|", "SeparateFields=1",
              "SaveNotes=0", "NotesBase=1", "SaveIntervals=1", "IntervalsBase=0",
              "SaveMissingInterval=1", "SaveForceMissingInterval=1", "AutoTranspose=0",
              "RowSize=10", "RowType=2", "Notes=1,5", "Intervals=3", "DuplicateInterval=3"})
            QVERIFY2(text.contains(line), line);

        ProgramUnderTest p(Ini());
        const OutputSettings s = p.main->Output().Get();
        QCOMPARE(s.ListSeparator, ';');
        QCOMPARE(s.FieldSeparator, '|');
        QVERIFY(s.SeparateFields && !s.SaveNotes && s.SaveIntervals && s.SaveMissingInterval &&
                s.SaveForceMissingInterval);
        QCOMPARE(s.NotesBase, 1);
        // IntervalsBase=0 is held as an offset of -1, added to the distance when it is written: 4
        // becomes 3.
        QCOMPARE(s.IntervalsOffset, -1);
        QCOMPARE(p.main->ResultsPath(), dir.path() + QStringLiteral("/"));
        QCOMPARE(p.Opt<RadioGroup>("RGListSep")->ItemIndex(), 1);
        QVERIFY(p.Opt<QCheckBox>("ChBForceMissing")->isEnabled());
        QVERIFY(!p.Main<QCheckBox>("ChBAutoTranspose")->isChecked());
        QCOMPARE(p.Main<QSpinBox>("SENum")->value(), 10);
        QCOMPARE(p.Main<QComboBox>("CBRowType")->currentIndex(), 2);
        QVERIFY(p.Main<QLineEdit>("EdtDInt")->isVisible());
        // The stored notes still use commas, which the new separator does not split; the
        // intervals, read after them, rebuild the notes with it.
        QCOMPARE(p.Main<QLineEdit>("EdtNotes")->text(), QStringLiteral("1;5"));
        QCOMPARE(p.Main<QLineEdit>("EdtIntervals")->text(), QStringLiteral("3"));
        QCOMPARE(p.Main<QLineEdit>("EdtDInt")->text(), QStringLiteral("3"));
        // The second note is shown as 5 because the display counts from 1, and is held as 4.
        QCOMPARE(p.main->Beginning().Row().Notes[2], 4);
        QCOMPARE(p.main->Beginning().Row().DuplicateInterval, 3);
    }

    // A filter survives a restart in its own section; without one the file has no such section.
    void filterSurvivesARestart() {
        { ProgramUnderTest p(Ini()); }
        QVERIFY(!Text().contains("[Filter]"));
        {
            ProgramUnderTest p(Ini());
            p.main->SetFilter({"IR", {"combinatorial=I", "segment=1:3:3-1"}});
        }
        // The conditions are joined by semicolons on one line, and the section stands at the end
        // of the file. The restart below must split them into the same list, in the same order.
        QVERIFY(Text().endsWith("[Filter]\nClasses=IR\nWhere=combinatorial=I;segment=1:3:3-1\n"));
        ProgramUnderTest p(Ini());
        QCOMPARE(p.main->Filter(), (FilterChoice{"IR", {"combinatorial=I", "segment=1:3:3-1"}}));
        auto* note = p.Main<QLabel>("FilterNote");
        QVERIFY(note->isVisible());
        QCOMPARE(note->accessibleName(),
                 QStringLiteral("Filter: classes under TIR, combinatorial=I, segment=1:3:3-1"));
    }

    // The browser's staff and sound choices are kept in [Sound] once the browser was open, and
    // come back in the browser opened after a restart.
    void soundSurvivesARestart() {
        const QString rows = dir.filePath(QStringLiteral("rows.txt"));
        {
            QFile f(rows);
            QVERIFY(f.open(QIODevice::WriteOnly));
            f.write("0,11,1,10,2,7,3,9,4,5,8,6\n");
        }
        const SoundSettings chosen{"/home/ann/piano.sf3", 71, 90, 256.5, 9, 2, 1};
        {
            ProgramUnderTest p(Ini());
            p.main->OpenRows(rows);
            // The pane belongs to the browser, so a file of rows has to be opened before a sound
            // can be set, and again after the restart before it can be read back.
            p.main->Browser()->Pane().SetSound(chosen);
        }
        QVERIFY(Text().contains("[Sound]\nSoundFont=/home/ann/piano.sf3\nProgram=71\n"));
        ProgramUnderTest p(Ini());
        p.main->OpenRows(rows);
        RowPane& pane = p.main->Browser()->Pane();
        // This compares the whole structure, so each field has to survive, also those that no line
        // of this test looks up by name.
        QCOMPARE(pane.Sound(), chosen);
        QCOMPARE(test::Child<QComboBox>(&pane, "CBSpelling")->currentText(),
                 QStringLiteral("Flats"));
        // The player must have received the restored tempo too, not only the pane that shows it.
        QCOMPARE(pane.Player().Sound().Tempo, 90);
    }

    void refusedWriteIsReportedAndShutdownGoesOn() {
        // A folder can be neither read nor written as a file, even by a user whom file permissions
        // do not stop.
        QDir().mkpath(Ini());  // a folder where the file should be
        // cleanup() cannot remove a folder, and one left here would keep the later tests from
        // writing their settings.
        const auto removeFolder = qScopeGuard([this] { QDir(Ini()).removeRecursively(); });
        auto p = std::make_unique<ProgramUnderTest>(Ini());
        QStringList seen;
        p->main->SetErrorReporter(
            [&seen](const QString& e) { seen << e; });  // outlives the program
        // The start says the file was not read, so that no one expects it kept.
        QVERIFY(p->main->StatusText().contains(QStringLiteral("was not read")));
        p.reset();
        // Once: the settings and the window's placement are written together.
        QCOMPARE(seen, QStringList({QStringLiteral("Unable to write to ") + Ini()}));
    }

    // The disk fills before the settings are written (here: a file size limit): the failure
    // is reported, the file as it was stays whole, and the program still ends.
    void settingsOnAFullDisk() {
        // A run of 13! rows, asked about no more.
        const QByteArray before = "[Settings]\nAskBeforeLargeRuns=0\n[Data]\nRowSize=9\n";
        Put(before);
        auto p = std::make_unique<ProgramUnderTest>(Ini());
        QStringList seen;
        p->main->SetErrorReporter([&seen](const QString& e) { seen << e; });
        // The size differs from the stored 9, so there is a change to write at the end, and a
        // partly written file would not equal the text compared below.
        p->Main<QSpinBox>("SENum")->setValue(14);
        struct rlimit saved {};
        QCOMPARE(::getrlimit(RLIMIT_FSIZE, &saved), 0);
        struct rlimit tiny = saved;
        // The limit is in bytes, far less than the settings need. Only the soft limit is lowered:
        // the hard one stays, so the guard may raise the soft one again.
        tiny.rlim_cur = 8;
        const auto restore = qScopeGuard([&saved] {
            ::setrlimit(RLIMIT_FSIZE, &saved);
            ::signal(SIGXFSZ, SIG_DFL);
        });
        ::signal(SIGXFSZ, SIG_IGN);  // a write past the limit fails instead of ending the test
        // Set only after the program has started, and undone by the guard, since the limit holds
        // for every file this process writes.
        QCOMPARE(::setrlimit(RLIMIT_FSIZE, &tiny), 0);
        // Destroying the program writes the settings, now under the limit.
        p.reset();
        QVERIFY(!seen.isEmpty());
        QCOMPARE(seen.first(), QStringLiteral("Unable to write to ") + Ini());
        QCOMPARE(Text(), before);
    }

    void dialogHandlers() {
        ProgramUnderTest p(Ini());
        auto* esep = p.Opt<QLineEdit>("ESep");
        p.Opt<RadioGroup>("RGListSep")->SetItemIndex(1);
        p.Paste(esep, QString());
        // An emptied separator field does not stay empty: it falls back to a comma here, and the
        // field separator below to an asterisk.
        QCOMPARE(esep->text(), QStringLiteral(","));
        esep->setFocus();
        esep->end(false);
        QTest::keyClicks(esep, QStringLiteral("x"));  // behind: undone
        QCOMPARE(esep->text(), QStringLiteral(","));
        // The field keeps the first character of what it holds. With the cursor in front, typing
        // ";" makes ";," and leaves ";", while the "x" typed behind made ",x" and left ",".
        esep->home(false);
        QTest::keyClicks(esep, QStringLiteral(";"));  // in front: replaces
        QCOMPARE(esep->text(), QStringLiteral(";"));
        auto* efsep = p.Opt<QLineEdit>("EFSep");
        p.Paste(efsep, QString());
        QCOMPARE(efsep->text(), QStringLiteral("*"));

        auto* sepFields = p.Opt<QCheckBox>("ChBSepFields");
        // The click lands near the left edge, where the box is drawn. The middle of a widget wider
        // than its text may lie outside the part that reacts.
        QTest::mouseClick(sepFields, Qt::LeftButton, {}, QPoint(5, sepFields->height() / 2));
        QVERIFY(efsep->isEnabled());
        QVERIFY(p.Opt<QLabel>("Label1")->isEnabled());  // "Separator:" looks as its field does
        // The choice reaches the output settings at once, while the dialog has not even been
        // opened.
        QVERIFY(p.main->Output().Get().SeparateFields);
        auto* missing = p.Opt<QCheckBox>("ChBMInterval");
        missing->setChecked(true);
        QVERIFY(p.Opt<QCheckBox>("ChBForceMissing")->isEnabled());
        missing->setChecked(false);
        QVERIFY(!p.Opt<QCheckBox>("ChBForceMissing")->isEnabled());

        // Bases rewrite the entry fields at once.
        p.Paste(p.Main<QLineEdit>("EdtNotes"), QStringLiteral("0,4,7"));
        auto* notesBase = p.Opt<RadioGroup>("RGNotes");
        QTest::mouseClick(notesBase->Item(1), Qt::LeftButton, {},
                          QPoint(5, notesBase->Item(1)->height() / 2));
        // Each note is raised by one for the display, 0,4,7 to 1,5,8; the row itself is the same,
        // as the way back shows.
        QCOMPARE(p.Main<QLineEdit>("EdtNotes")->text(), QStringLiteral("1,5,8"));
        notesBase->SetItemIndex(0);
        QCOMPARE(p.Main<QLineEdit>("EdtNotes")->text(), QStringLiteral("0,4,7"));
        p.Opt<RadioGroup>("RGIntervals")->SetItemIndex(0);
        // The distances 4 and 3 are each lowered by one when intervals count from 0.
        QCOMPARE(p.Main<QLineEdit>("EdtIntervals")->text(), QStringLiteral("3,2"));
        QCOMPARE(p.main->Output().Get().IntervalsOffset, -1);

        // Opened from the menu, modally; "Custom:" then puts the focus in its field.
        QTimer::singleShot(0, this, [&] {
            // This runs inside the dialog's own event loop, started by the trigger() further down.
            // A failed check returns from the lambda early; without the guard the dialog would
            // stay open and trigger() would not return.
            const auto close = qScopeGuard([&] { p.options->close(); });
            QTRY_VERIFY(p.options->isVisible());
            auto* listSep = p.Opt<RadioGroup>("RGListSep");
            // The custom item was already chosen above, so the other is set first; the click is
            // then a real change that enables the field and moves the focus.
            listSep->SetItemIndex(0);
            QVERIFY(!esep->isEnabled());
            esep->setText(QStringLiteral(","));
            QTest::mouseClick(listSep->Item(1), Qt::LeftButton, {},
                              QPoint(5, listSep->Item(1)->height() / 2));
            QVERIFY(esep->isEnabled());
            QTRY_VERIFY(esep->hasFocus());
            QTest::keyClicks(esep, QStringLiteral("|"));  // the whole text was selected: replaced
            QCOMPARE(esep->text(), QStringLiteral("|"));
            // F1 opens the help page of the focused control's group.
            struct Case {
                QWidget* widget;
                const char* page;
            };
            for (const Case& c :
                 {Case{esep, "options.html#listsep"}, Case{efsep, "options.html#fieldsep"},
                  Case{p.Opt<QCheckBox>("ChBNotes"), "options.html#save"}}) {
                // A disabled widget takes no focus. The field separator can be visited here
                // because its check box was clicked earlier in the test.
                c.widget->setFocus();
                QTest::keyClick(c.widget, Qt::Key_F1);
                QCOMPARE(p.main->Help()->CurrentPage(), QString::fromLatin1(c.page));
            }
            // The help window is not blocked by the dialog: a key sent through the window
            // system reaches it, and Escape closes it.
            QWindow* help = p.main->Help()->windowHandle();
            QVERIFY(help && p.main->Help()->isVisible());
            QTest::keyClick(help, Qt::Key_Escape);
            QTRY_VERIFY(!p.main->Help()->isVisible());
            // The Escape must close the help window alone, not the dialog beneath it.
            QVERIFY(p.options->isVisible());
        });
        // This opens the dialog and returns only once the timer's lambda has closed it, so the
        // timer has to be set first.
        p.main->findChild<QAction*>(QStringLiteral("MItmOptions"))->trigger();
        QVERIFY(!p.options->isVisible());
        // Its placement, kept at closing and written with the rest at the end.
        QVERIFY(p.main->SettingsFile()->Read("OptionsWindow", "NormPos").has_value());
        // The placement is held in memory by now; the file gets it only when p is destroyed.
        QVERIFY(!Text().contains("[OptionsWindow]"));
    }

    // The desktop session ending sends SIGTERM: the run stops after a whole row, the event loop
    // ends as Exit ends it, and the settings are written.
    void terminationIsExit() {
        const QString path = dir.filePath(QStringLiteral("terminated.txt"));
        long long count = -1;
        {
            ProgramUnderTest p(Ini());
            p.main->SetAskBeforeLargeRuns(false);  // 12! rows
            // It must exist before the signal is raised, since the default action of SIGTERM ends
            // the whole process. Declared after p, it is also gone before the window it is
            // connected to.
            StopSignals stopSignals;
            connect(&stopSignals, &StopSignals::Received, p.main, &MainWindow::ExitProgram);
            p.Main<QSpinBox>("SENum")->setValue(13);
            p.Paste(p.Main<QLineEdit>("EdtNotes"), QStringLiteral("0"));
            // The answer has to be arranged before Run, which would otherwise wait at the save
            // dialog.
            test::AnswerSaveDialog(*p.main, path);
            p.main->Run();
            // While a run goes on the status is a bare number, the rows so far. A hundred of them
            // show that it is well under way, with far more still to come.
            QTRY_VERIFY_WITH_TIMEOUT(p.main->StatusText().toLongLong() >= 100, kRunWait);
            // The signal is raised from a timer so that exec() is already running: a request to
            // exit made before that would have no effect on the loop.
            QTimer::singleShot(0, [] { ::raise(SIGTERM); });
            // A loop that SIGTERM does not end is ended by this, and fails.
            QTimer::singleShot(20000, [] { QCoreApplication::exit(1); });
            QCOMPARE(QCoreApplication::exec(), 0);
            QVERIFY(!p.main->IsRunning());
            const QString status = p.main->StatusText();
            QVERIFY2(status.startsWith(QStringLiteral("Terminated. ")), qPrintable(status));
            // The second word of the status is the number of rows. It is taken while the program
            // lives and compared once its end has closed the file.
            count = status.section(QLatin1Char(' '), 1, 1).toLongLong();
        }
        QFile f(path);
        QVERIFY(f.open(QIODevice::ReadOnly));
        const QByteArray text = f.readAll();
        // One line end for each counted row, and one at the very end of the text, show that the
        // last row was not cut short.
        QCOMPARE(text.count('\n'), count);
        QVERIFY(text.endsWith("\r\n"));
        QVERIFY(Text().contains("RowSize=13"));
    }

    void notesSwitchedOffDuringARun() {
        ProgramUnderTest p(Ini());
        p.Opt<QCheckBox>("ChBIntervals")->setChecked(true);
        p.Paste(p.Main<QLineEdit>("EdtNotes"), QStringLiteral("0"));
        const QString path = dir.filePath(QStringLiteral("mixed.txt"));
        test::AnswerSaveDialog(*p.main, path);
        p.main->Run();
        QTRY_VERIFY_WITH_TIMEOUT(p.main->StatusText().toLongLong() >= 100, kRunWait);
        QTimer::singleShot(0, this, [&] {
            const auto close = qScopeGuard([&] { p.options->close(); });
            QTRY_VERIFY(p.options->isVisible());
            p.Opt<QCheckBox>("ChBNotes")->setChecked(false);
            // Waiting for the count to grow past its value after the switch makes sure that the
            // last lines of the file were written without notes.
            const qint64 at = p.main->StatusText().toLongLong();
            QTRY_VERIFY_WITH_TIMEOUT(p.main->StatusText().toLongLong() > at, kRunWait);
        });
        p.main->findChild<QAction*>(QStringLiteral("MItmOptions"))->trigger();
        const long long count = test::StopAndTakeCount(*p.main);
        QVERIFY(count >= 0);
        QFile f(path);
        QVERIFY(f.open(QIODevice::ReadOnly));
        const QList<QByteArray> lines = f.readAll().split('\n');
        QCOMPARE(lines.size() - 1, count);       // the last split is after the final line end
        QCOMPARE(lines.first().count(','), 22);  // 12 notes and 11 intervals
        QCOMPARE(lines[lines.size() - 2].count(','), 10);  // 11 intervals only
    }

    void placementSurvivesARestart() {
        QPoint where;
        {
            ProgramUnderTest p(Ini());
            p.main->move(10, 20);
            where = p.main->pos();
            p.main->close();  // the close box saves the placement
        }
        const QByteArray text = Text();
        QVERIFY(text.contains("[MainWindow]\nFormVersion=0\nFlags=0\nShowCmd=1\nPixelsPerInch="));
        // The window was closed before the program ended, so it is stored as not visible. Exit
        // leaves it open, and the last test expects Visible=1.
        QVERIFY(text.contains("Visible=0"));
        QVERIFY(text.contains("NormPos("));
        {
            ProgramUnderTest p(Ini());
            QCOMPARE(p.main->pos(), where);
        }
        // Another pixel density: the stored position is ignored.
        QByteArray changed = Text();
        // A digit put in front changes the density whatever it was: 96, for example, becomes 196.
        changed.replace("PixelsPerInch=", "PixelsPerInch=1");
        Put(changed);
        ProgramUnderTest p(Ini());
        QVERIFY(p.main->pos() != where);
    }

    // Exit ends the program without closing its windows: the settings are written first, then
    // the main window's placement as it is destroyed, as visible. Last of the tests: once the
    // application has been told to exit, no modal dialog opens any more in this process.
    void exitWritesTheSettingsThenThePlacement() {
        {
            ProgramUnderTest p(Ini());
            p.main->findChild<QAction*>(QStringLiteral("ItmExit"))->trigger();
            // No event loop runs in this test, so the events that Exit leaves waiting are handled
            // here, before the program is destroyed.
            QCoreApplication::processEvents();
        }
        const QByteArray text = Text();
        const qsizetype settings = text.indexOf("[Settings]"), data = text.indexOf("[Data]"),
                        placement = text.indexOf("[MainWindow]");
        // A section that is missing has the index -1. As [Settings] must be at 0 and the others
        // must follow in rising order, this also proves that all three are there.
        QVERIFY2(settings == 0 && settings < data && data < placement, text.constData());
        QVERIFY(text.mid(placement).contains("Visible=1"));
        QVERIFY(!text.contains("Visible=0"));
    }
};

// Runs the private slots in the order of their declaration, on which the place of the last test
// depends.
QTEST_MAIN(OptionsTest)
#include "OptionsDialog_test.moc"
