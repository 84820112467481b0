// A picture as a list of items (glyphs of the music font, lines, boxes, texts), which any
// painter draws the same: the desktop's QPainter, the SVG writer.
#pragma once

#include <cstdint>
#include <string>
#include <variant>
#include <vector>

namespace dodeko {

// The colours an item is drawn in, by their job; each painter has its palette.
enum class Hue { Back, Ink, Rim, Path, Duplicate, Missing, Sounding, SoundingBack, LabelBack };

// A glyph of the music font (SMuFL code point), its origin on the baseline, `Size` pixels to
// the em.
struct GlyphItem {
    char32_t Code = 0;
    double X = 0, Y = 0, Size = 0;
    Hue Colour = Hue::Ink;
};
struct LineItem {
    double X1 = 0, Y1 = 0, X2 = 0, Y2 = 0, Width = 1;
    Hue Colour = Hue::Ink;
    bool Dashed = false;
};
// A filled box with round corners.
struct BoxItem {
    double X = 0, Y = 0, Width = 0, Height = 0, Radius = 0;
    Hue Colour = Hue::Back;
};
// A circle: its rim in one colour, and filled in another unless hollow.
struct CircleItem {
    double X = 0, Y = 0, Radius = 0, Width = 1;
    Hue Rim = Hue::Ink;
    Hue Fill = Hue::Back;
    bool Hollow = false;
};
// A line of text in the painter's sans-serif font, `Size` pixels high, its baseline at Y.
struct TextItem {
    enum class Anchor { Start, Middle };
    std::string Text;
    double X = 0, Y = 0, Size = 0;
    Hue Colour = Hue::Ink;
    Anchor Align = Anchor::Start;
};

struct Drawing {
    using Item = std::variant<GlyphItem, LineItem, BoxItem, CircleItem, TextItem>;
    double Width = 0, Height = 0;
    std::vector<Item> Items;
};

// The colours of a page: black on white, as a printed sheet or a saved picture shows them.
struct Rgb {
    std::uint8_t R = 0, G = 0, B = 0, A = 255;
};
Rgb PageHue(Hue hue);

}  // namespace dodeko
