// Text and numbers as XML files write them: MusicXML and SVG alike.
#pragma once

#include <string>

namespace dodeko {

// Text as XML character data: markup escaped, a control character (which XML 1.0 cannot hold
// at all) dropped and a blank of tab or line end made a space, a byte that is no UTF-8 made
// U+FFFD, so that any title or name gives a valid file.
std::string XmlText(const std::string& text);

// A number with at most two decimals and no trailing zeros: "7", "-0.5", "12.25".
std::string Decimal(double value);

}  // namespace dodeko
