// Text and numbers as XML files write them: MusicXML and SVG alike.
#include "engine/music/XmlText.h"

#include <cstdio>

namespace dodeko {
namespace {

// The length of the well-formed UTF-8 sequence at text[at], or 0.
std::size_t Utf8Length(const std::string& text, std::size_t at) {
    // Reads relative to `at` with no bounds check of its own, so `at` must be inside the text and
    // a `k` above 0 may be asked for only after the size test below.
    const auto byte = [&](std::size_t k) { return static_cast<unsigned char>(text[at + k]); };
    const unsigned char lead = byte(0);
    // Lead bytes 0x80 to 0xbf are continuation bytes, and 0xc0 and 0xc1 could only begin overlong
    // two-byte forms, so both groups give 0.
    const std::size_t length = lead < 0x80   ? 1
                               : lead < 0xc2 ? 0
                               : lead < 0xe0 ? 2
                               : lead < 0xf0 ? 3
                               : lead < 0xf5 ? 4
                                             : 0;
    if (length == 0 || at + length > text.size()) return 0;
    for (std::size_t k = 1; k < length; ++k)
        if ((byte(k) & 0xc0) != 0x80) return 0;
    // Overlong forms, surrogates and code points past U+10FFFF.
    if (length == 3 && ((lead == 0xe0 && byte(1) < 0xa0) || (lead == 0xed && byte(1) >= 0xa0)))
        return 0;
    if (length == 4 && ((lead == 0xf0 && byte(1) < 0x90) || (lead == 0xf4 && byte(1) >= 0x90)))
        return 0;
    return length;
}

}  // namespace

std::string XmlText(const std::string& text) {
    std::string out;
    for (std::size_t at = 0; at < text.size();) {
        // A bad byte is replaced alone and reading resumes at the next one, so a sequence cut
        // short as e2 82 at the end of the text becomes two U+FFFD.
        const std::size_t length = Utf8Length(text, at);
        const char c = text[at];
        if (length == 0) {
            out += "\xef\xbf\xbd";
            ++at;
            continue;
        }
        // U+FFFE and U+FFFF are ef bf be and ef bf bf: well-formed UTF-8, yet outside XML 1.0's
        // characters, so they are dropped, not replaced.
        const bool noncharacter = length == 3 && text.compare(at, 2, "\xef\xbf") == 0 &&
                                  static_cast<unsigned char>(text[at + 2]) >= 0xbe;
        if (c == '&')
            out += "&amp;";
        else if (c == '<')
            out += "&lt;";
        else if (c == '>')
            out += "&gt;";
        else if (c == '"')
            out += "&quot;";
        else if (c == '\t' || c == '\n' || c == '\r')
            out += ' ';
        else if (!noncharacter && (length > 1 || static_cast<unsigned char>(c) >= 0x20))
            out.append(text, at, length);  // else nothing XML can hold
        at += length;
    }
    return out;
}

std::string Decimal(double value) {
    char text[32];
    std::snprintf(text, sizeof text, "%.2f", value);
    std::string s = text;
    while (s.back() == '0') s.pop_back();
    // The loop above stops at the point, so 100.00 keeps its whole zeros and becomes "100." and
    // then "100"; -0.001 is printed as "-0.00", shrinks to "-0" and is returned as "0".
    if (s.back() == '.') s.pop_back();
    return s == "-0" ? "0" : s;
}

}  // namespace dodeko
