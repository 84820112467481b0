// The circle: every interval label placed where it overlaps no other, or said on hover.
#include <QtTest>

#include "engine/files/RowLine.h"
#include "ui/views/RowCircle.h"

class RowCircleTest : public QObject {
    Q_OBJECT

private slots:
    // Rows whose chords cross near the middle: the chain of fifths of 19 and 31, and a row of
    // 12. No two labels overlap; a step left unlabelled is found under the pointer and named.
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
                for (std::size_t j = i + 1; j < labels.size(); ++j)
                    QVERIFY2(!labels[i].Box.intersects(labels[j].Box),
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
            QVERIFY(placed * 2 >= c.Size);  // most steps keep a visible label
        }
    }
};

QTEST_MAIN(RowCircleTest)
#include "RowCircle_test.moc"
