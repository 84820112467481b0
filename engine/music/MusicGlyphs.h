// The glyphs of the music font (Bravura, SMuFL) that the drawings use, with their outlines,
// taken from the font when the program is built.
#pragma once

#include <cstddef>

namespace dodeko {

namespace glyph {
constexpr char32_t kGClef = 0xE050;
constexpr char32_t kFClef = 0xE062;
constexpr char32_t kWholeHead = 0xE0A2;
constexpr char32_t kFlat = 0xE260;
constexpr char32_t kNatural = 0xE261;
constexpr char32_t kSharp = 0xE262;
constexpr char32_t kQuarterFlat = 0xE280;   // Stein-Zimmermann
constexpr char32_t kQuarterSharp = 0xE282;  // Stein-Zimmermann
constexpr char32_t kOttavaAlta = 0xE511;
constexpr char32_t kQuindicesimaAlta = 0xE515;
constexpr char32_t kOttavaBassa = 0xE51C;
constexpr char32_t kQuindicesimaBassa = 0xE51D;
}  // namespace glyph

// One step of an outline, in ems with y up: M (to X, Y), L, Q (control X1, Y1), C (controls
// X1, Y1 and X2, Y2), Z (close).
struct PathStep {
    char Op = 'Z';
    double A = 0, B = 0, C = 0, D = 0, E = 0, F = 0;  // the points' coordinates in order
};
struct GlyphOutline {
    char32_t Code = 0;
    double Advance = 0;  // in ems
    const PathStep* Steps = nullptr;
    std::size_t Count = 0;
};

// The glyph's outline; null for a code the drawings do not use.
const GlyphOutline* FindGlyph(char32_t code);
// Its advance in ems, 0 for none.
double GlyphAdvance(char32_t code);

}  // namespace dodeko
