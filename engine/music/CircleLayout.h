// A row drawn on the circle of its scale's notes, laid out as a drawing: one layout for the
// desktop's circle and the SVG pictures.
#pragma once

#include <string>
#include <vector>

#include "engine/files/RowLine.h"
#include "engine/music/Drawing.h"
#include "engine/rows/RowModel.h"

namespace dodeko {

// The notes of the scale around a circle, note 0 at the top, and the row as a path from its
// first to its last note, each step labelled with its interval. The interval an All Int - 1
// row uses twice is drawn in its own colour, and the one it misses is named below the circle.
// Labels are placed along their chords where they overlap no other; a chord with no such place
// has none (the desktop names it on hover). Texts are `line` pixels high.
class CircleLayout {
public:
    CircleLayout(const RowState& row, const LineLayout& layout);

    struct Step {
        int Index = 0;  // 1-based: from note Index to note Index + 1 of the row
        std::string Text;
        double X1 = 0, Y1 = 0, X2 = 0, Y2 = 0;  // the chord
        bool Labelled = false;
        double BoxX = 0, BoxY = 0, BoxWidth = 0, BoxHeight = 0;  // the label's, when labelled
        bool Duplicated = false;
    };
    // The steps in an area from its top left; none when it is too small to draw in.
    std::vector<Step> Steps(double width, double height, double line) const;
    // The picture; the note `highlight` (or none, -1) ringed in the sounding colour.
    Drawing Draw(double width, double height, double line, int highlight = -1) const;
    // What a screen reader says of it.
    std::string Description() const;
    // What a step says when pointed at: "Interval 5, from note 0 to note 5".
    std::string StepText(int step) const;

private:
    struct Geometry {
        double X = 0, Y = 0;  // the centre
        double Radius = 0, Side = 0, Caption = 0;
    };
    bool Fits(double width, double height, double line, Geometry& g) const;
    void At(const Geometry& g, std::int32_t note, double radius, double& x, double& y) const;
    double Dot(const Geometry& g) const;  // the radius of a note's dot

    RowState row_;
    LineLayout layout_;
    IntervalProfile profile_;
};

// A width of text as the layout reckons it before a painter measures: digits and most letters
// of a sans-serif font are about half as wide as the line is high.
double TextWidth(const std::string& text, double line);

}  // namespace dodeko
