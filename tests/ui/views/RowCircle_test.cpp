// The circle: every interval label placed where it overlaps no other, or said on hover.
#include <QPalette>
#include <QStyle>
#include <QStyleFactory>
#include <QtTest>
#include <memory>

#include "engine/files/RowLine.h"
#include "tests/ui/DarkPalette.h"
#include "ui/views/RowCircle.h"
#include "ui/views/ViewColours.h"

class RowCircleTest : public QObject {
    Q_OBJECT

private slots:
    // Rows whose chords cross near the middle: the chains of fifths of 19, 31 and 53, and a row
    // of 12. No two labels touch; a step left unlabelled is found under the pointer and named.
    void labelsNeverOverlap() {
        const struct Case {
            int Size;
            const char* Line;
        } cases[] = {
            {12, "0,11,1,10,2,9,3,8,4,7,5,6"},
            {19, "0,11,3,14,6,17,9,1,12,4,15,7,18,10,2,13,5,16,8"},
            {31,
             "0,18,5,23,10,28,15,2,20,7,25,12,30,17,4,22,9,27,14,1,19,6,24,11,29,16,3,21,8,"
             "26,13"},
            {53,
             "0,31,9,40,18,49,27,5,36,14,45,23,1,32,10,41,19,50,28,6,37,15,46,24,2,33,11,42,20,"
             "51,29,7,38,16,47,25,3,34,12,43,21,52,30,8,39,17,48,26,4,35,13,44,22"},
        };
        for (const Case& c : cases) {
            dodeko::OutputSettings settings;
            const dodeko::LineLayout layout = dodeko::LineLayout::From(settings, c.Size);
            dodeko::ReadRow row;
            std::string why;
            QVERIFY2(dodeko::ReadRowLine(c.Line, layout, row, &why), why.c_str());
            dodeko::RowCircle circle;
            circle.resize(420, 420);
            circle.SetRow(row, layout);
            const auto labels =
                circle.StepLabels(QRectF(circle.rect()), QFontMetricsF(circle.font()));
            QCOMPARE(static_cast<int>(labels.size()), c.Size - 1);
            int placed = 0;
            for (std::size_t i = 0; i < labels.size(); ++i) {
                QCOMPARE(labels[i].Text.toInt(), row.Row.Intervals[labels[i].Step]);
                // Apart by half a line, so that each reads as a number of its own.
                const double gap = QFontMetricsF(circle.font()).height() / 2 - 0.5;
                for (std::size_t j = i + 1; j < labels.size(); ++j)
                    QVERIFY2(
                        labels[i].Box.isEmpty() || labels[j].Box.isEmpty() ||
                            !labels[i].Box.adjusted(-gap, -gap, gap, gap).intersects(labels[j].Box),
                        qPrintable(QStringLiteral("%1 and %2").arg(i).arg(j)));
                if (labels[i].Box.isEmpty()) {
                    // Hovering anywhere on the chord away from its ends names that step.
                    const QPointF middle = labels[i].Chord.pointAt(0.5);
                    const int step = circle.StepAt(middle);
                    QVERIFY(step > 0);
                    QVERIFY(circle.StepText(step).startsWith(QStringLiteral("Interval ")));
                } else {
                    ++placed;
                    QCOMPARE(circle.StepAt(labels[i].Box.center()), labels[i].Step);
                }
            }
            if (c.Size == 12) QCOMPARE(placed, 11);
            QVERIFY(placed * 4 >= c.Size);  // many keep a label; the rest are said on hover
        }
    }

    // Text at 4.5:1 at least against its ground, lines and dots at 3:1 (WCAG), on a light
    // palette, a dark one and the page of a saved picture; the label boxes take the ground.
    void coloursKeepTheirContrastOnEveryGround() {
        using dodeko::ContrastRatio;
        const std::unique_ptr<QStyle> fusion(QStyleFactory::create(QStringLiteral("Fusion")));
        const QPalette light = fusion->standardPalette();
        for (const dodeko::ViewColours& c :
             {dodeko::ColoursOf(light), dodeko::ColoursOf(dodeko::test::DarkPalette()),
              dodeko::PageColours()}) {
            for (const QColor& text : {c.Ink, c.Path, c.Duplicate, c.Missing})
                QVERIFY2(ContrastRatio(text, c.Back) >= 4.5,
                         qPrintable(text.name() + " on " + c.Back.name()));
            for (const QColor& line : {c.Rim, c.Sounding})
                QVERIFY2(ContrastRatio(line, c.Back) >= 3,
                         qPrintable(line.name() + " on " + c.Back.name()));
            QVERIFY(ContrastRatio(c.Ink, c.SoundingBack) >= 4.5);
        }
        // Painted on the dark palette: nothing as light as the old white label boxes.
        dodeko::RowCircle circle;
        circle.setPalette(dodeko::test::DarkPalette());
        circle.resize(420, 420);
        const dodeko::LineLayout layout = dodeko::LineLayout::From({}, 12);
        dodeko::ReadRow row;
        QVERIFY(dodeko::ReadRowLine("0,11,1,10,2,9,3,8,4,7,5,6", layout, row));
        circle.SetRow(row, layout);
        QImage shot(circle.size(), QImage::Format_ARGB32);
        shot.fill(dodeko::test::DarkPalette().color(QPalette::Base));
        circle.render(&shot);
        for (const auto& label :
             circle.StepLabels(QRectF(circle.rect()), QFontMetricsF(circle.font()))) {
            if (label.Box.isEmpty()) continue;
            const QColor corner = shot.pixelColor(label.Box.topLeft().toPoint() + QPoint(2, 2));
            QVERIFY2(corner.lightness() < 170, qPrintable(corner.name()));  // white was 220
        }
    }
};

QTEST_MAIN(RowCircleTest)
#include "RowCircle_test.moc"
