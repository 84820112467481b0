// A drawing as an SVG picture that needs no font installed: the music font's glyphs are paths.
#pragma once

#include <string>

#include "engine/music/Drawing.h"

namespace dodeko {

// The picture in the page's colours, with its title and description for screen readers.
std::string DrawingSvg(const Drawing& drawing, const std::string& title,
                       const std::string& description);

}  // namespace dodeko
