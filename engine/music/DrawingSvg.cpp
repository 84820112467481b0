// Writing a drawing as SVG: each glyph's outline once, then used where the glyph is drawn.
#include "engine/music/DrawingSvg.h"

#include <cstdio>
#include <set>
#include <type_traits>

#include "engine/music/MusicGlyphs.h"
#include "engine/music/XmlText.h"

namespace dodeko {
namespace {

// Turns a drawing into the text of one SVG document, appended piece by piece to a single string. A
// first pass over the items collects the glyph codes and puts their outlines in the defs. A second
// pass writes the items in order, where a glyph only refers to its outline by id, so both passes
// must take the id from GlyphId. Colours come from PageHue as attributes that begin with a space,
// ready to be appended inside an open tag.
std::string Colour(Hue hue, const char* attribute) {
    const Rgb c = PageHue(hue);
    char text[64];
    std::snprintf(text, sizeof text, " %s=\"#%02x%02x%02x\"", attribute, c.R, c.G, c.B);
    std::string s = text;
    // The six hex digits have no room for alpha, so it becomes an attribute of its own: 215 gives
    // an opacity of about 0.84.
    if (c.A != 255) s += " " + std::string(attribute) + "-opacity=\"" + Decimal(c.A / 255.0) + "\"";
    return s;
}

std::string GlyphId(char32_t code) {
    char text[16];
    // The letter in front is needed because an XML id can't begin with a digit; code 0xE050 gives
    // "gE050".
    std::snprintf(text, sizeof text, "g%X", static_cast<unsigned>(code));
    return text;
}

// The glyph's outline in ems, y up, as path data.
std::string PathData(const GlyphOutline& g) {
    std::string d;
    for (std::size_t k = 0; k < g.Count; ++k) {
        const PathStep& s = g.Steps[k];
        d += s.Op;
        // Any letter but C, Q and Z counts as one point, as M and L have, and the fields beyond a
        // step's points are left out.
        const int points = s.Op == 'C' ? 3 : s.Op == 'Q' ? 2 : s.Op == 'Z' ? 0 : 1;
        const double xy[] = {s.A, s.B, s.C, s.D, s.E, s.F};
        for (int i = 0; i < 2 * points; ++i) {
            char text[32];
            // The command letter already separates the first number from what precedes it: M with
            // 0.5 and 0.25 gives "M0.5 0.25".
            std::snprintf(text, sizeof text, "%s%.4g", i == 0 ? "" : " ", xy[i]);
            d += text;
        }
    }
    return d;
}

}  // namespace

std::string DrawingSvg(const Drawing& drawing, const std::string& title,
                       const std::string& description) {
    const std::string w = Decimal(drawing.Width), h = Decimal(drawing.Height);
    std::string svg =
        "<svg xmlns=\"http://www.w3.org/2000/svg\" "
        "xmlns:xlink=\"http://www.w3.org/1999/xlink\" width=\"" +
        w + "\" height=\"" + h + "\" viewBox=\"0 0 " + w + " " + h + "\">\n";
    svg += "<title>" + XmlText(title) + "</title>\n<desc>" + XmlText(description) + "</desc>\n";
    // 1. The outlines of the glyphs drawn, once each.
    std::set<char32_t> used;
    for (const Drawing::Item& item : drawing.Items)
        if (const auto* g = std::get_if<GlyphItem>(&item)) used.insert(g->Code);
    svg += "<defs>\n";
    // The set yields its codes in ascending order, whatever order the items have. A code without
    // an outline gets no path.
    for (const char32_t code : used)
        if (const GlyphOutline* g = FindGlyph(code))
            svg += "<path id=\"" + GlyphId(code) + "\" d=\"" + PathData(*g) + "\"/>\n";
    // The background comes before the items because SVG paints in document order; later it would
    // cover them.
    svg += "</defs>\n<rect width=\"100%\" height=\"100%\"" + Colour(Hue::Back, "fill") + "/>\n";
    // 2. The items in order, each later one over the earlier.
    for (const Drawing::Item& item : drawing.Items) {
        std::visit(
            [&](const auto& i) {
                using T = std::decay_t<decltype(i)>;
                if constexpr (std::is_same_v<T, GlyphItem>) {
                    const std::string id = GlyphId(i.Code);
                    // Outlines have y up and SVG has y down, hence the negative scale: size 40
                    // gives "scale(40 -40)". Scaling applies before the translation, so the
                    // glyph's origin lands on X, Y. The xlink form serves readers that don't know
                    // the plain href.
                    svg += "<use href=\"#" + id + "\" xlink:href=\"#" + id +
                           "\" transform=\"translate(" + Decimal(i.X) + " " + Decimal(i.Y) +
                           ") scale(" + Decimal(i.Size) + " " + Decimal(-i.Size) + ")\"" +
                           Colour(i.Colour, "fill") + "/>\n";
                } else if constexpr (std::is_same_v<T, LineItem>) {
                    // Dashes grow with the line: a width of 1.5 gives dashes of 6 and gaps of 3.
                    svg += "<line x1=\"" + Decimal(i.X1) + "\" y1=\"" + Decimal(i.Y1) + "\" x2=\"" +
                           Decimal(i.X2) + "\" y2=\"" + Decimal(i.Y2) + "\" stroke-width=\"" +
                           Decimal(i.Width) + "\"" + Colour(i.Colour, "stroke") +
                           (i.Dashed ? " stroke-dasharray=\"" + Decimal(4 * i.Width) + " " +
                                           Decimal(2 * i.Width) + "\""
                                     : "") +
                           "/>\n";
                } else if constexpr (std::is_same_v<T, CircleItem>) {
                    // A hollow circle must say "none", since SVG fills a shape without a fill in
                    // black.
                    svg += "<circle cx=\"" + Decimal(i.X) + "\" cy=\"" + Decimal(i.Y) + "\" r=\"" +
                           Decimal(i.Radius) + "\" stroke-width=\"" + Decimal(i.Width) + "\"" +
                           Colour(i.Rim, "stroke") +
                           (i.Hollow ? std::string(" fill=\"none\"") : Colour(i.Fill, "fill")) +
                           "/>\n";
                } else if constexpr (std::is_same_v<T, BoxItem>) {
                    svg += "<rect x=\"" + Decimal(i.X) + "\" y=\"" + Decimal(i.Y) + "\" width=\"" +
                           Decimal(i.Width) + "\" height=\"" + Decimal(i.Height) + "\" rx=\"" +
                           Decimal(i.Radius) + "\"" + Colour(i.Colour, "fill") + "/>\n";
                } else {
                    svg += "<text x=\"" + Decimal(i.X) + "\" y=\"" + Decimal(i.Y) +
                           "\" font-family=\"sans-serif\" font-size=\"" + Decimal(i.Size) + "\"" +
                           Colour(i.Colour, "fill") +
                           (i.Align == TextItem::Anchor::Middle ? " text-anchor=\"middle\"" : "") +
                           ">" + XmlText(i.Text) + "</text>\n";
                }
            },
            item);
    }
    return svg + "</svg>\n";
}

}  // namespace dodeko
