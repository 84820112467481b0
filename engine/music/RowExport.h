// A row, its forms or a list of rows as files that other music programs read: a Standard MIDI
// File, MusicXML 4.0 (partwise) and LilyPond. Each note lasts a quarter note at the tempo,
// each row is followed by a quarter note's rest.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "engine/music/RowPitch.h"

namespace dodeko {

struct ExportSettings {
    PitchSettings Pitch;
    std::int32_t Tempo = 60;   // quarter notes a minute
    std::int32_t Program = 0;  // General MIDI program, 0..127 (0: piano)
    double PeakDb = -1;        // a WAV file's loudest sample, in dBFS (0 at most)
    // The score's title and the part's name: the name the user gave the row. Without one the
    // score has no title and the part is "Row".
    std::string Title;
};

// A row to export, with its name ("P0", "RI5", "line 12").
struct NamedRow {
    std::string Name;
    Row Notes;
};

// A form of the row as the matrix names it ("P0", "RI7"): P and I by the note they begin on, R
// and RI by the P or I they read backwards, the note shown in the notes base (0 or 1) as the
// matrix shows it; nullopt for any other name.
std::optional<Row> RowForm(const Row& row, std::int32_t n, const std::string& name,
                           std::int32_t notesBase = 0);
// All the forms of the matrix: P, then I, R and RI, each on every note, named in the base.
std::vector<NamedRow> AllForms(const Row& row, std::int32_t n, std::int32_t notesBase = 0);

// Format 0, one channel, 480 ticks a quarter note. Notes off the twelve keys carry their tuning as
// a pitch bend before each note, with the bend range set to 2 semitones by RPN 0: every General
// MIDI player follows both, while the tuning messages of MIDI Tuning Standard are ignored by
// many.
std::string MidiFileBytes(const std::vector<NamedRow>& rows, std::int32_t n,
                          const ExportSettings& options);
std::string MusicXmlText(const std::vector<NamedRow>& rows, std::int32_t n,
                         const ExportSettings& options);
std::string LilyPondText(const std::vector<NamedRow>& rows, std::int32_t n,
                         const ExportSettings& options);

}  // namespace dodeko
