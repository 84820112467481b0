// The settings of a row's music files as a user gives them, checked once for every front end:
// the same values are refused with the same words, the option named as the front end spells it.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "engine/music/RowExport.h"
#include "engine/request/Options.h"

namespace dodeko {

// Wide integers, so that a value far out of range is refused for what it is, not wrapped.
struct ExportChoice {
    std::int64_t Tempo = 60;
    std::int64_t Program = 0;
    std::optional<double> Note0Hz;  // none: middle C exactly, where the staff writes note 0
    std::string Spelling = "mixed";
    std::string Register = "octave";
    std::int64_t LowKey = 21, HighKey = 108;
    double PeakDb = -1;
    std::string Title;
    std::string SoundFont;  // empty: the standard General MIDI one
};

struct ExportRequest {
    ExportSettings Settings;
    std::string SoundFont;  // the file to load, the standard one when none was chosen
};

// The settings for rows of `rowSize` notes, or nullopt with one refusal in `refusal`. When a
// sound is rendered, the SoundFont is loaded first: a file that fails must fail before any
// other file is written.
std::optional<ExportRequest> ReadExportRequest(const ExportChoice& choice, std::int32_t rowSize,
                                               bool rendersSound, Front front,
                                               std::string& refusal);

// A number as a refusal quotes it: "nan", "7.9", "-inf".
std::string NumberText(double value);

}  // namespace dodeko
