// The colours of a drawing on a page.
#include "engine/music/Drawing.h"

namespace dodeko {

// Gives each hue its fixed colour on a page, and opaque black, the default of Rgb, for a value
// outside the enum.
Rgb PageHue(Hue hue) {
    switch (hue) {
        case Hue::Back:
            return {255, 255, 255};
        case Hue::Ink:
            return {0, 0, 0};
        case Hue::Rim:
            return {140, 140, 140};
        case Hue::Path:
            return {40, 90, 160};
        case Hue::Duplicate:
            return {200, 40, 40};
        case Hue::Missing:
            return {20, 125, 55};
        case Hue::Sounding:
            return {200, 80, 0};
        case Hue::SoundingBack:
            return {255, 226, 200};
        case Hue::LabelBack:
            // Not quite opaque, 215 of 255 or about 84 percent, so a chord beneath a label still
            // shows faintly.
            return {255, 255, 255, 215};
    }
    return {};
}

}  // namespace dodeko
