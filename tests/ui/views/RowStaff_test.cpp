// The staff: where each note is written, its sign and its cents, the forms the staff view
// draws, and the staff's copies.
#include <QApplication>
#include <QClipboard>
#include <QComboBox>
#include <QImage>
#include <QPainter>
#include <QProcess>
#include <QPushButton>
#include <QSpinBox>
#include <QStandardPaths>
#include <QSvgRenderer>
#include <QTemporaryDir>
#include <QtTest>

#include "engine/music/MusicGlyphs.h"
#include "tests/ui/UiTestSupport.h"
#include "ui/views/RowStaff.h"
#include "ui/views/RowStaffView.h"

using dodeko::PitchSettings;
using dodeko::Register;
using dodeko::RowStaff;
using dodeko::Spelling;

namespace {

// Signs as the music font codes them.
constexpr char32_t kNone = 0;
using dodeko::glyph::kFlat;
using dodeko::glyph::kNatural;
using dodeko::glyph::kQuarterFlat;
using dodeko::glyph::kQuarterSharp;
using dodeko::glyph::kSharp;

struct Written {
    int Position;  // half staff spaces above the bottom line
    char32_t Sign;
    std::string Cents;
};

}  // namespace

class RowStaffTest : public QObject {
    Q_OBJECT

private:
    static void Check(const RowStaff& staff, const std::vector<Written>& expected) {
        QCOMPARE(staff.Notes().size(), expected.size());
        for (std::size_t i = 0; i < expected.size(); ++i) {
            const dodeko::StaffNote& note = staff.Notes()[i];
            QVERIFY2(note.Position == expected[i].Position && note.Accidental == expected[i].Sign &&
                         note.Cents == expected[i].Cents,
                     qPrintable(QStringLiteral("note %1: position %2, cents '%3'")
                                    .arg(i)
                                    .arg(note.Position)
                                    .arg(QString::fromStdString(note.Cents))));
        }
    }

private slots:
    // Written by hand from a treble staff (bottom line E4, B4 the middle line, middle C on the
    // first ledger line below) and the usual spellings.
    void writesEachNoteWhereAMusicianWould() {
        RowStaff staff;
        // Mixed spelling, one octave up from C4: C4 B4 C#4 Bb4 D4 Eb4 E4 (natural after Eb).
        staff.SetRow({0, 11, 1, 10, 2, 3, 4}, 12, {}, QStringLiteral("P0"));
        QVERIFY(staff.Treble());
        Check(staff, {{-2, kNone, {}},
                      {4, kNone, {}},
                      {-2, kSharp, {}},
                      {4, kFlat, {}},
                      {-1, kNone, {}},
                      {0, kFlat, {}},
                      {0, kNatural, {}}});
        QCOMPARE(staff.Description(),
                 QStringLiteral("P0 on the staff, treble clef: C4, B4, C#4, Bb4, D4, Eb4, E4"));

        // Flats, each note closest to the one before: C4 B3 Db4 Bb3.
        staff.SetRow({0, 11, 1, 10}, 12, {60, Spelling::Flats, Register::Closest},
                     QStringLiteral("P0"));
        Check(staff, {{-2, kNone, {}}, {-3, kNone, {}}, {-1, kFlat, {}}, {-3, kFlat, {}}});

        // Note 0 on C3 goes to the bass clef (bottom line G2): C3 is its second space.
        staff.SetRow({0, 4, 7}, 12, {48, Spelling::Mixed, Register::Octave}, QStringLiteral("P0"));
        QVERIFY(!staff.Treble());
        Check(staff, {{3, kNone, {}}, {5, kNone, {}}, {7, kNone, {}}});
    }

    // 19 notes: the nearest of the twelve and the cents (note 1 is 63.2 cents, C#4 -37; note 10
    // is 631.6, F#4 +32). 24 notes: quarter-tone signs instead of cents.
    void writesOtherTemperaments() {
        RowStaff staff;
        staff.SetRow({0, 1, 10, 18}, 19, {}, QStringLiteral("P0"));
        Check(staff, {{-2, kNone, {}}, {-2, kSharp, "-37"}, {1, kSharp, "+32"}, {4, kNone, "+37"}});
        QVERIFY(staff.Description().contains(QStringLiteral("C#4 -37")));

        // A quarter tone is written from the natural beside it: C4+50 is C quarter-sharp,
        // C#4+50 D quarter-flat, Eb4+50 E quarter-flat; E4+50 is E quarter-sharp, and F
        // quarter-flat with flats.
        staff.SetRow({0, 1, 3, 7, 9}, 24, {}, QStringLiteral("P0"));
        Check(staff, {{-2, kNone, {}},
                      {-2, kQuarterSharp, {}},
                      {-1, kQuarterFlat, {}},
                      {0, kQuarterFlat, {}},
                      {0, kQuarterSharp, {}}});
        staff.SetRow({9}, 24, {60, Spelling::Flats, Register::Octave}, QStringLiteral("P0"));
        Check(staff, {{1, kQuarterFlat, {}}});
        // Meantone names say the pitch in their tuning, with no cents: 19 has C# and Db on
        // two lines, 31 a half-sharp for its first step.
        staff.SetRow({1, 2}, 19, {60, Spelling::Meantone, Register::Octave}, QStringLiteral("P1"));
        Check(staff, {{-2, kSharp, {}}, {-1, kFlat, {}}});
        staff.SetRow({1, 4}, 31, {60, Spelling::Meantone, Register::Octave}, QStringLiteral("P1"));
        Check(staff, {{-2, kQuarterSharp, {}}, {-1, kQuarterFlat, {}}});
        // Off the quarter-tone grid, the cents come back.
        staff.SetRow({0, 1}, 24, {60.3, Spelling::Mixed, Register::Octave}, QStringLiteral("P0"));
        Check(staff, {{-2, kNone, "+30"}, {-2, kSharp, "-20"}});
    }

    // A row climbing by fifths in 19 notes spans the piano: no note needs more than four
    // ledger lines, and each one marked 8va/15ma/8vb/15mb is written that many octaves from
    // where it sounds.
    void keepsFarNotesNearTheStaff() {
        RowStaff staff;
        const dodeko::Row climbing = {0,  7, 14, 2,  9, 16, 4,  11, 18, 6,
                                      13, 1, 8,  15, 3, 10, 17, 5,  12};
        for (const double note0 : {60.0, 21.0, 100.0}) {
            PitchSettings options;
            options.Note0Key = note0;
            options.Place = Register::Closest;
            staff.SetRow(climbing, 19, options, QStringLiteral("P0"));
            const int bottom = staff.Treble() ? 30 : 18;  // E4 or G2, in steps from C0
            int marked = 0;
            for (const dodeko::StaffNote& note : staff.Notes()) {
                const int sounding =
                    note.Pitch.Octave * 7 +
                    static_cast<int>(std::string_view("CDEFGAB").find(note.Pitch.Step)) - bottom;
                QVERIFY(note.Position >= -9 && note.Position <= 17);
                QCOMPARE(note.Position + 7 * note.Ottava, sounding);
                marked += note.Ottava != 0;
            }
            QVERIFY2(marked > 0, "the climb should reach past four ledger lines");
        }
    }

    // The form drawn follows the choice, named as the matrix names it; a new row starts from
    // its own first note.
    void drawsTheChosenForm() {
        dodeko::RowStaffView view;
        dodeko::RowState row;
        row.RowSize = 4;
        const int given[] = {1, 2, 0, 3};  // 1-based in the row
        std::copy(std::begin(given), std::end(given), row.Notes.begin() + 1);
        dodeko::LineLayout layout;
        layout.RowSize = 4;
        view.ShowRow(row, layout);
        auto* form = dodeko::test::Child<QComboBox>(&view, "CBForm");
        auto* on = dodeko::test::Child<QSpinBox>(&view, "SpinFormNote");
        struct Case {
            int Kind, Note;
            const char* Name;
            dodeko::Row Notes;
        } cases[] = {{0, 1, "P1", {1, 2, 0, 3}}, {1, 1, "I1", {1, 0, 2, 3}},
                     {2, 1, "R1", {3, 0, 2, 1}}, {3, 1, "RI1", {3, 2, 0, 1}},
                     {0, 2, "P2", {2, 3, 1, 0}}, {3, 0, "RI0", {2, 1, 3, 0}}};
        for (const Case& c : cases) {
            form->setCurrentIndex(c.Kind);
            on->setValue(c.Note);
            QCOMPARE(QString::fromStdString(view.Form().Name), QLatin1String(c.Name));
            QCOMPARE(view.Form().Notes, c.Notes);
            QVERIFY(view.Staff().Description().startsWith(QLatin1String(c.Name)));
        }
        view.ShowRow(row, layout);
        QCOMPARE(on->value(), 1);
    }

    // The staff on screen and its SVG file, drawn by headless Chromium, are one drawing: their
    // ink falls on the same pixels, but for the edges that each smooths its own way.
    void drawsTheSameStaffAsChromiumDrawsItsSvg() {
        const QString chromium = QStandardPaths::findExecutable(QStringLiteral("chromium"));
        if (chromium.isEmpty()) QSKIP("Chromium is installed by the set-up script");
        QTemporaryDir dir;
        RowStaff staff;
        staff.SetRow({0, 1, 3, 2, 7, 10, 8, 4, 11, 5, 9, 6}, 12, {}, QString());
        const int width = 1000;
        const int height = static_cast<int>(std::ceil(staff.PaintHeight(width)));
        QImage ours(width, height, QImage::Format_ARGB32);
        ours.fill(Qt::white);
        {
            QPainter painter(&ours);
            staff.Paint(painter, QRectF(0, 0, width, height), dodeko::PageColours());
        }
        QVERIFY(staff.SaveSvg(dir.filePath(QStringLiteral("staff.svg"))));
        QProcess run;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("HOME"), dir.path());
        run.setProcessEnvironment(env);
        run.start(chromium,
                  {QStringLiteral("--headless"), QStringLiteral("--no-sandbox"),
                   QStringLiteral("--disable-gpu"), QStringLiteral("--hide-scrollbars"),
                   QStringLiteral("--window-size=%1,%2").arg(width).arg(height),
                   QStringLiteral("--screenshot=") + dir.filePath(QStringLiteral("c.png")),
                   QUrl::fromLocalFile(dir.filePath(QStringLiteral("staff.svg"))).toString()});
        QVERIFY(run.waitForFinished(180000));
        const QImage theirs(dir.filePath(QStringLiteral("c.png")));
        QCOMPARE(theirs.size(), ours.size());
        int inked = 0, apart = 0;
        for (int y = 0; y < height; ++y)
            for (int x = 0; x < width; ++x) {
                const int a = qGray(ours.pixel(x, y)), b = qGray(theirs.pixel(x, y));
                inked += a < 128 || b < 128;
                apart += (a < 100 && b > 200) || (b < 100 && a > 200);
            }
        QVERIFY(inked > 3000);
        QVERIFY2(apart * 50 < inked, qPrintable(QStringLiteral("%1 of %2").arg(apart).arg(inked)));
    }

    void copiesAndSavesTheStaff() {
        QTemporaryDir dir;
        dodeko::RowStaffView view;
        view.resize(600, 300);
        view.show();
        dodeko::RowState row;
        row.RowSize = 12;
        const dodeko::Row notes{0, 11, 7, 8, 3, 1, 2, 10, 6, 5, 4, 9};
        std::copy(notes.begin(), notes.end(), row.Notes.begin() + 1);
        dodeko::LineLayout layout;
        view.ShowRow(row, layout);

        QTest::mouseClick(dodeko::test::Child<QPushButton>(&view, "ButCopyStaff"), Qt::LeftButton);
        const QImage copied = QApplication::clipboard()->image();
        QVERIFY(!copied.isNull());
        // Ink on white: the lines and the notes are drawn.
        int dark = 0;
        for (int y = 0; y < copied.height(); ++y)
            for (int x = 0; x < copied.width(); ++x) dark += qGray(copied.pixel(x, y)) < 128;
        QVERIFY(dark > 2000);

        QVERIFY(view.SaveStaff(dir.filePath(QStringLiteral("staff.png"))));
        QCOMPARE(QImage(dir.filePath(QStringLiteral("staff.png"))).size(), copied.size());
        QVERIFY(view.SaveStaff(dir.filePath(QStringLiteral("staff.svg"))));
        QSvgRenderer svg(dir.filePath(QStringLiteral("staff.svg")));
        QVERIFY(svg.isValid());
        QFile file(dir.filePath(QStringLiteral("staff.svg")));
        QVERIFY(file.open(QIODevice::ReadOnly));
        const QByteArray text = file.readAll();
        // The glyphs are outlines, so that the file shows without the music font.
        QVERIFY(text.contains("<path"));
        QVERIFY(text.contains("C4, B4, G4, Ab4"));
    }
};

QTEST_MAIN(RowStaffTest)
#include "RowStaff_test.moc"
