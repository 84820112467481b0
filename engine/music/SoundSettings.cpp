// From the sound chosen to the pitches written and the sound exported.
#include "engine/music/SoundSettings.h"

#include <algorithm>

#include "engine/music/RowSound.h"

namespace dodeko {

// Turns the shared sound state into pitch and export settings. WrittenPitch clamps numbers before
// they pick a key or a Spelling, and SoundingExport builds on its result.
PitchSettings WrittenPitch(const SoundSettings& sound) {
    PitchSettings p;
    p.Note0Key = 60 + std::clamp(sound.Note0Pitch, 0, 11);
    p.Spell = static_cast<Spelling>(std::clamp(sound.Spelling, 0, 3));
    p.Place = sound.Register == 1 ? Register::Closest : Register::Octave;
    // A range that does not fit is dropped whole, leaving the defaults of PitchSettings.
    if (KeyRangeFits(sound.LowKey, sound.HighKey)) {
        p.LowKey = sound.LowKey;
        p.HighKey = sound.HighKey;
    }
    return p;
}

ExportSettings SoundingExport(const SoundSettings& sound) {
    ExportSettings e;
    e.Pitch = WrittenPitch(sound);
    // Must follow WrittenPitch, whose key it replaces.
    if (sound.Note0Hz > 0) e.Pitch.Note0Key = KeyOfHz(sound.Note0Hz);
    e.Tempo = sound.Tempo;
    e.Program = sound.Program;
    e.PeakDb = std::clamp(sound.WavPeakDb, -60, 0);
    return e;
}

std::string SoundFontPath(const SoundSettings& sound) {
    return sound.SoundFont.empty() ? DefaultSoundFont() : sound.SoundFont;
}

}  // namespace dodeko
