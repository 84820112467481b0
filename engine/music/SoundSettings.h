// How rows are written on the staff and how they sound: the one state that the staff, the
// player, the exports and the settings file share.
#pragma once

#include <cstdint>
#include <string>

#include "engine/music/RowExport.h"

namespace dodeko {

struct SoundSettings {
    std::string SoundFont;        // empty: the standard folder's General MIDI one
    std::int32_t Program = 0;     // General MIDI, 0..127
    std::int32_t Tempo = 60;      // quarter notes a minute
    double Note0Hz = 0;           // 0: where the staff writes note 0
    std::int32_t Note0Pitch = 0;  // the pitch note 0 is written on: 0 C .. 11 B
    std::int32_t Spelling = 0;    // 0 mixed, 1 sharps, 2 flats, 3 meantone
    std::int32_t Register = 0;    // 0 one octave up, 1 closest
    // The keys every note is folded into, at least an octave apart: the piano's by default.
    std::int32_t LowKey = 21;
    std::int32_t HighKey = 108;
    std::int32_t WavPeakDb = -1;  // a WAV file's loudest sample, in dBFS, -60..0

    friend bool operator==(const SoundSettings&, const SoundSettings&) = default;
};

// Where the staff writes the notes: note 0 on its pitch above middle C, spelled and placed as
// chosen.
PitchSettings WrittenPitch(const SoundSettings& sound);
// What plays and what is exported: the written pitches, sounding at Note0Hz when it is set,
// at the tempo and on the instrument chosen.
ExportSettings SoundingExport(const SoundSettings& sound);
// The SoundFont to load: the one chosen, or the standard one.
std::string SoundFontPath(const SoundSettings& sound);

}  // namespace dodeko
