// The music font's glyphs that the drawings use, from the table made at build time.
#include "engine/music/MusicGlyphs.h"

namespace dodeko {
namespace {
// Made from the font by dodeko-glyph-outlines, in the build folder.
#include <BravuraOutlines.inc>
}  // namespace

const GlyphOutline* FindGlyph(char32_t code) {
    for (const GlyphOutline& g : kOutlines)
        if (g.Code == code) return &g;
    return nullptr;
}

double GlyphAdvance(char32_t code) {
    const GlyphOutline* g = FindGlyph(code);
    return g ? g->Advance : 0;
}

}  // namespace dodeko
