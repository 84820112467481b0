// Where the notes of a row sound and how they are spelled: note k of an n-note equal
// temperament lies 1200·k/n cents above note 0; on a staff it is written at the nearest
// pitch of the twelve, with its deviation in cents, or, on a quarter tone, as the natural
// beside it with a quarter-tone sign. The staff and every export take the spelling from here.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "engine/rows/RowTheory.h"

namespace dodeko {

// Mixed: C# Eb F# Ab Bb. Meantone: the tuning's own names where its fifth is a meantone one
// (19 and 31 notes: C# and Db differ), with no cents; at other sizes, mixed.
enum class Spelling { Mixed, Sharps, Flats, Meantone };

// Whether an n-note scale has a meantone spelling of its own.
bool HasMeantoneSpelling(std::int32_t n);
enum class Register { Octave, Closest };  // one octave up from note 0, or each note near

// The piano's keys, A0 to C8: the register every note is kept in by default.
constexpr double kLowestKey = 21, kHighestKey = 108;

struct PitchSettings {
    double Note0Key = 60;  // where note 0 sounds, in MIDI keys: 60 is middle C, 261.63 Hz
    Spelling Spell = Spelling::Mixed;
    Register Place = Register::Octave;
    // Every note is folded by octaves into LowKey..HighKey, at least an octave apart: no
    // export ever has a key it must clamp, nor a staff a note out of sight.
    double LowKey = kLowestKey, HighKey = kHighestKey;
};

// Whether keys low..high can hold every note: an octave apart at least, from C0 (12, the
// lowest octave MusicXML writes) to 127.
bool KeyRangeFits(double low, double high);

// MIDI keys and frequencies, with A4 (key 69) at 440 Hz.
double KeyOfHz(double hz);
double HzOfKey(double key);

struct NotePitch {
    double Key = 60;            // exact, in MIDI keys (semitones), fractional between the twelve
    std::int32_t Nearest = 60;  // the nearest of the twelve
    double Cents = 0;           // Key - Nearest, in cents, -50 < c <= 50
    char Step = 'C';            // the spelling of Nearest
    std::int32_t Alter = 0;     // -1 flat, +1 sharp
    // +1 quarter-sharp, -1 quarter-flat: a note on a quarter tone (Cents +-50), written from
    // the natural beside it (C quarter-sharp, D quarter-flat), so that Nearest, the key
    // written, is never more than a quarter tone away. Alter is then 0.
    std::int32_t Quarter = 0;
    std::int32_t Octave = 4;  // scientific: middle C is C4
    double Hz = 261.63;
    // Spelled in its own tuning (meantone): the sign says the pitch, no cents are written;
    // Quarter is then a half-sharp or half-flat, a step of 31.
    bool Tuned = false;
};

// The pitches of a row's notes, in order.
std::vector<NotePitch> RowPitches(const Row& row, std::int32_t n, const PitchSettings& options);

// "C#4", "Eb5"; with its cents when they are not 0 ("C#4 +33"); a tuned pitch by its name
// alone, a half-sharp or half-flat as "C half-sharp 4".
std::string PitchName(const NotePitch& pitch);

// "+33", "-17" (rounded cents), empty for 0.
std::string CentsText(double cents);

}  // namespace dodeko
