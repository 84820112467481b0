// The circle's layout: the rim, the chords of the row, their labels, the notes and the caption.
#include "engine/music/CircleLayout.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <numbers>

namespace dodeko {
namespace {

struct Box {
    double X = 0, Y = 0, W = 0, H = 0;
    bool Meets(const Box& o) const {
        return X < o.X + o.W && o.X < X + W && Y < o.Y + o.H && o.Y < Y + H;
    }
    Box Grown(double by) const { return {X - by, Y - by, W + 2 * by, H + 2 * by}; }
};

}  // namespace

double TextWidth(const std::string& text, double line) {
    return 0.55 * line * static_cast<double>(text.size());
}

CircleLayout::CircleLayout(const RowState& row, const LineLayout& layout)
    : row_(row), layout_(layout) {
    // The steps from the notes, whoever filled the row in.
    for (std::int32_t k = 1; k < row_.RowSize; ++k)
        row_.Intervals[k] = WrapToRow(row_.Notes[k + 1] - row_.Notes[k], row_.RowSize);
    profile_ = ProfileIntervals(row_);
}

bool CircleLayout::Fits(double width, double height, double line, Geometry& g) const {
    // The circle leaves room for the note numbers around it and the caption below.
    g.Caption = line * 1.6;
    g.Side = std::min(width, height - g.Caption);
    g.Radius = g.Side / 2 - line * 1.8;
    g.X = width / 2;
    g.Y = g.Side / 2;
    return g.Radius > 4;
}

double CircleLayout::Dot(const Geometry& g) const {
    return std::max(2.5, std::min(6.0, g.Radius * 2.5 / row_.RowSize));
}

void CircleLayout::At(const Geometry& g, std::int32_t note, double radius, double& x,
                      double& y) const {
    const double angle = 2 * std::numbers::pi * note / row_.RowSize;
    x = g.X + radius * std::sin(angle);
    y = g.Y - radius * std::cos(angle);
}

std::vector<CircleLayout::Step> CircleLayout::Steps(double width, double height,
                                                    double line) const {
    Geometry g;
    if (!Fits(width, height, line, g)) return {};
    // Places along a chord, on either side of it. Of those that overlap no label placed
    // before, the one farthest from them is taken, so that labels spread out instead of
    // crowding into a ring where equal chords have their middles.
    constexpr double kAlong[] = {0.5, 0.38, 0.62, 0.28, 0.72, 0.2, 0.8, 0.13, 0.87};
    std::vector<Step> steps;
    std::vector<Box> placed;
    // The notes' dots are in the way too.
    std::vector<Box> dots;
    const double dot = Dot(g) * 1.6 + 1;
    const double gap = line / 2;
    for (std::int32_t note = 0; note < row_.RowSize; ++note) {
        double x, y;
        At(g, note, g.Radius, x, y);
        dots.push_back({x - dot, y - dot, 2 * dot, 2 * dot});
    }
    for (std::int32_t k = 1; k < row_.RowSize; ++k) {
        Step s;
        s.Index = k;
        s.Text = std::to_string(ShownInterval(layout_, row_.Intervals[k]));
        s.Duplicated = profile_.Duplicated > 0 && row_.Intervals[k] == profile_.Duplicated;
        At(g, row_.Notes[k], g.Radius, s.X1, s.Y1);
        At(g, row_.Notes[k + 1], g.Radius, s.X2, s.Y2);
        const double ax = s.X2 - s.X1, ay = s.Y2 - s.Y1;
        const double length = std::hypot(ax, ay);
        const double nx = length > 0 ? -ay / length : 0, ny = length > 0 ? ax / length : 0;
        const double w = TextWidth(s.Text, line) + 4;
        double roomiest = -1;
        Box best;
        for (const double t : kAlong) {
            for (const double side : {1.0, -1.0}) {
                const double cx = s.X1 + ax * t + nx * side * line * 0.55;
                const double cy = s.Y1 + ay * t + ny * side * line * 0.55;
                const Box box{cx - w / 2, cy - line / 2, w, line};
                double room = std::numeric_limits<double>::max();
                if (std::any_of(dots.begin(), dots.end(),
                                [&](const Box& d) { return d.Meets(box); }))
                    room = -1;
                for (const Box& other : placed) {
                    // Half a line apart at least: labels that touch read as one number.
                    if (room < 0 || other.Grown(gap).Meets(box)) {
                        room = -1;
                        break;
                    }
                    room = std::min(
                        room, std::hypot(other.X + other.W / 2 - cx, other.Y + other.H / 2 - cy));
                }
                // Near the middle is best while the room is ample.
                room = std::min(room, 3 * line * (1.0 - std::abs(t - 0.5)));
                if (room > roomiest) {
                    roomiest = room;
                    best = box;
                }
            }
        }
        if (roomiest >= 0) {
            s.Labelled = true;
            s.BoxX = best.X;
            s.BoxY = best.Y;
            s.BoxWidth = best.W;
            s.BoxHeight = best.H;
            placed.push_back(best);
        }
        steps.push_back(s);
    }
    return steps;
}

Drawing CircleLayout::Draw(double width, double height, double line, int highlight) const {
    Drawing d;
    d.Width = width;
    d.Height = height;
    Geometry g;
    if (!Fits(width, height, line, g)) return d;
    const std::int32_t n = row_.RowSize;
    const double text = line / 1.2;  // the font's size, its line a fifth more
    const double baseline = 0.35 * line;
    // 1. The circle.
    d.Items.push_back(CircleItem{g.X, g.Y, g.Radius, 1, Hue::Rim, Hue::Back, true});
    // 2. The path, one chord per step, then the labels over every chord.
    const std::vector<Step> steps = Steps(width, height, line);
    for (const Step& s : steps)
        d.Items.push_back(LineItem{s.X1, s.Y1, s.X2, s.Y2, s.Duplicated ? 2.5 : 1.5,
                                   s.Duplicated ? Hue::Duplicate : Hue::Path});
    for (const Step& s : steps) {
        if (!s.Labelled) continue;
        d.Items.push_back(BoxItem{s.BoxX, s.BoxY, s.BoxWidth, s.BoxHeight, 3, Hue::LabelBack});
        d.Items.push_back(
            TextItem{s.Text, s.BoxX + s.BoxWidth / 2, s.BoxY + s.BoxHeight / 2 + baseline, text,
                     s.Duplicated ? Hue::Duplicate : Hue::Path, TextItem::Anchor::Middle});
    }
    // 3. The notes around the circle: the first filled larger, the last ringed.
    const double dot = Dot(g);
    for (std::int32_t note = 0; note < n; ++note) {
        const bool first = note == row_.Notes[1];
        const bool last = note == row_.Notes[n];
        double x, y;
        At(g, note, g.Radius, x, y);
        d.Items.push_back(CircleItem{x, y, first || last ? dot * 1.6 : dot, last ? 2.0 : 1.0,
                                     Hue::Path, first ? Hue::Path : Hue::Back});
        if (n <= 48 || note % 2 == 0) {
            At(g, note, g.Radius + line * 1.1, x, y);
            d.Items.push_back(TextItem{std::to_string(ShownNote(layout_, note)), x, y + baseline,
                                       text, Hue::Ink, TextItem::Anchor::Middle});
        }
    }
    if (highlight >= 0 && highlight < n) {
        double x, y;
        At(g, highlight, g.Radius, x, y);
        d.Items.push_back(CircleItem{x, y, dot * 1.8, 3, Hue::Sounding, Hue::Sounding});
    }
    // 4. The caption, centred: first and last note, and the marked intervals in their colours.
    std::vector<std::pair<std::string, Hue>> parts{
        {"from " + std::to_string(ShownNote(layout_, row_.Notes[1])) + " to " +
             std::to_string(ShownNote(layout_, row_.Notes[n])),
         Hue::Ink}};
    if (profile_.Duplicated > 0) {
        parts.push_back({"   twice: " + std::to_string(ShownInterval(layout_, profile_.Duplicated)),
                         Hue::Duplicate});
        parts.push_back({"   missing: " + std::to_string(ShownInterval(layout_, profile_.Missing)),
                         Hue::Missing});
    }
    double all = 0;
    for (const auto& part : parts) all += TextWidth(part.first, line);
    double x = width / 2 - all / 2;
    for (const auto& [words, hue] : parts) {
        d.Items.push_back(TextItem{words, x, g.Side + g.Caption / 2 + baseline, text, hue});
        x += TextWidth(words, line);
    }
    return d;
}

std::string CircleLayout::Description() const {
    std::string text = "Row " + RowNotesText(row_, layout_) + " on a circle of " +
                       std::to_string(row_.RowSize) + " notes";
    if (profile_.Duplicated > 0)
        text += "; interval " + std::to_string(ShownInterval(layout_, profile_.Duplicated)) +
                " occurs twice, " + std::to_string(ShownInterval(layout_, profile_.Missing)) +
                " is missing";
    return text;
}

std::string CircleLayout::StepText(int step) const {
    if (step < 1 || step >= row_.RowSize) return {};
    return "Interval " + std::to_string(ShownInterval(layout_, row_.Intervals[step])) +
           ", from note " + std::to_string(ShownNote(layout_, row_.Notes[step])) + " to note " +
           std::to_string(ShownNote(layout_, row_.Notes[step + 1]));
}

}  // namespace dodeko
