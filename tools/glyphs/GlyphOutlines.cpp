// Writes the outlines of chosen glyphs of a font as a C++ table, at build time.
// Usage: dodeko-glyph-outlines FONT OUTPUT CODE...   (codes in hexadecimal, such as E050)
// The table holds each glyph's advance and its outline as steps (M, L, Q, C, Z) in ems, y up:
// what a drawing needs to show the glyphs with no font installed, on any painter.
#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_OUTLINE_H

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

namespace {

struct Writer {
    std::string text;
    double em = 1000;
    void Step(char op, std::initializer_list<double> xy) {
        text += "{'";
        text += op;
        text += "'";
        for (const double v : xy) {
            char number[32];
            std::snprintf(number, sizeof number, ", %.5f", v / em);
            text += number;
        }
        text += "},";
    }
};

int MoveTo(const FT_Vector* to, void* user) {
    auto& w = *static_cast<Writer*>(user);
    if (!w.text.empty()) w.text += "{'Z'},";
    w.Step('M', {double(to->x), double(to->y)});
    return 0;
}
int LineTo(const FT_Vector* to, void* user) {
    static_cast<Writer*>(user)->Step('L', {double(to->x), double(to->y)});
    return 0;
}
int ConicTo(const FT_Vector* c, const FT_Vector* to, void* user) {
    static_cast<Writer*>(user)->Step('Q',
                                     {double(c->x), double(c->y), double(to->x), double(to->y)});
    return 0;
}
int CubicTo(const FT_Vector* c1, const FT_Vector* c2, const FT_Vector* to, void* user) {
    static_cast<Writer*>(user)->Step('C', {double(c1->x), double(c1->y), double(c2->x),
                                           double(c2->y), double(to->x), double(to->y)});
    return 0;
}

int Fail(const char* what) {
    std::fprintf(stderr, "dodeko-glyph-outlines: %s\n", what);
    return 1;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 4) return Fail("usage: dodeko-glyph-outlines FONT OUTPUT CODE...");
    FT_Library library;
    FT_Face face;
    if (FT_Init_FreeType(&library) != 0) return Fail("FreeType does not start");
    if (FT_New_Face(library, argv[1], 0, &face) != 0) return Fail("the font cannot be read");
    std::string table;
    std::string entries;
    for (int i = 3; i < argc; ++i) {
        const unsigned long code = std::strtoul(argv[i], nullptr, 16);
        const FT_UInt index = FT_Get_Char_Index(face, code);
        if (index == 0 || FT_Load_Glyph(face, index, FT_LOAD_NO_SCALE) != 0)
            return Fail(("the font has no glyph " + std::string(argv[i])).c_str());
        Writer w;
        w.em = face->units_per_EM;
        const FT_Outline_Funcs funcs{MoveTo, LineTo, ConicTo, CubicTo, 0, 0};
        if (FT_Outline_Decompose(&face->glyph->outline, &funcs, &w) != 0)
            return Fail("an outline cannot be read");
        if (!w.text.empty()) w.text += "{'Z'},";
        const std::string name = "kSteps" + std::string(argv[i]);
        table += "inline constexpr PathStep " + name + "[] = {" + w.text + "};\n";
        char entry[160];
        std::snprintf(entry, sizeof entry, "    {0x%lX, %.5f, %s, sizeof %s / sizeof %s[0]},\n",
                      code, face->glyph->metrics.horiAdvance / w.em, name.c_str(), name.c_str(),
                      name.c_str());
        entries += entry;
    }
    FILE* out = std::fopen(argv[2], "w");
    if (!out) return Fail("the output cannot be written");
    std::fprintf(out, "// Made at build time from %s: do not edit.\n%s", argv[1], table.c_str());
    std::fprintf(out, "inline constexpr GlyphOutline kOutlines[] = {\n%s};\n", entries.c_str());
    FT_Done_Face(face);
    FT_Done_FreeType(library);
    return std::fclose(out) == 0 ? 0 : Fail("the output cannot be written");
}
