// Rows as sound through FluidSynth and a General MIDI SoundFont, in the row's own equal
// temperament: each pitch of the row gets a key of its own, tuned to it exactly (MIDI Tuning
// Standard key tunings), so that a 19-note row is not rounded to the piano.
#pragma once

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "engine/music/RowExport.h"

namespace dodeko {

// The SoundFont Debian installs for General MIDI, where the standard folder has one.
std::string DefaultSoundFont();

// Why the file at `path` is no SoundFont FluidSynth can load (missing, a folder, empty, not
// one, damaged); nullopt when it is one. Cheap: the samples are not read.
std::optional<std::string> SoundFontFault(const std::string& path);

// Renders the rows to a WAV file (16 bits, stereo, 44.1 kHz), offline: each note a quarter note
// at the tempo, a quarter's rest after each row. Nullopt when done, else the reason. `stop` is
// looked at every block of samples: a stop ends the render and removes the file begun.
std::optional<std::string> RenderWav(const std::vector<NamedRow>& rows, std::int32_t n,
                                     const ExportSettings& options, const std::string& soundFont,
                                     const std::string& path,
                                     const std::function<bool()>& stop = {});

}  // namespace dodeko
