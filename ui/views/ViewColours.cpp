// The views' colours for a palette.
#include "ui/views/ViewColours.h"

#include <QPalette>
#include <cmath>

#include "engine/music/Drawing.h"

namespace dodeko {
namespace {

// The share is the weight of a, from 0 (all b) to 1 (all a). The result is opaque, as alpha is not
// carried over.
QColor Blend(const QColor& a, const QColor& b, double share) {
    return QColor::fromRgbF(static_cast<float>(a.redF() * share + b.redF() * (1 - share)),
                            static_cast<float>(a.greenF() * share + b.greenF() * (1 - share)),
                            static_cast<float>(a.blueF() * share + b.blueF() * (1 - share)));
}

// A page's colour, as the SVG pictures have it.
QColor Page(Hue hue) {
    const Rgb c = PageHue(hue);
    return QColor(c.R, c.G, c.B, c.A);
}

// WCAG's relative luminance, 0 for black to 1 for white: each sRGB channel is made linear before
// the three are weighted.
double Luminance(const QColor& c) {
    auto channel = [](double v) {
        return v <= 0.03928 ? v / 12.92 : std::pow((v + 0.055) / 1.055, 2.4);
    };
    return 0.2126 * channel(c.redF()) + 0.7152 * channel(c.greenF()) + 0.0722 * channel(c.blueF());
}

ViewColours Colours(const QColor& back, const QColor& ink) {
    // The ground alone decides, not the ink. A mid grey of 128 has a luminance of about 0.216 and
    // still counts as light.
    const bool dark = Luminance(back) < 0.2;
    ViewColours c;
    c.Back = back;
    c.Ink = ink;
    // Black ink on white gives a grey of 0.55, about 140 of 255.
    c.Rim = Blend(ink, back, 0.45);
    c.Path = dark ? QColor(125, 175, 245) : Page(Hue::Path);
    c.Duplicate = dark ? QColor(255, 125, 115) : Page(Hue::Duplicate);
    c.Missing = dark ? QColor(95, 215, 130) : Page(Hue::Missing);
    c.Sounding = dark ? QColor(255, 160, 70) : Page(Hue::Sounding);
    c.SoundingBack = dark ? QColor(105, 60, 25) : Page(Hue::SoundingBack);
    c.LabelBack = back;
    // About 84% opaque, so the chords under a label show through faintly.
    c.LabelBack.setAlpha(215);
    return c;
}

}  // namespace

ViewColours ColoursOf(const QPalette& palette) {
    return Colours(palette.color(QPalette::Base), palette.color(QPalette::Text));
}

ViewColours PageColours() {
    return Colours(Qt::white, Qt::black);
}

double ContrastRatio(const QColor& a, const QColor& b) {
    const double la = Luminance(a), lb = Luminance(b);
    // The lighter colour goes on top, so the order of the arguments does not matter.
    return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

}  // namespace dodeko
