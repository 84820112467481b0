// A row written on a five-line staff, laid out as a drawing: one layout for the desktop's staff,
// the row sheet and the SVG pictures.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "engine/music/Drawing.h"
#include "engine/music/RowPitch.h"
#include "engine/rows/RowModel.h"

namespace dodeko {

// One note as the staff writes it: its pitch, its place on the staff and its sign.
struct StaffNote {
    NotePitch Pitch;
    int Position = 0;         // in half staff spaces above the bottom line
    char32_t Accidental = 0;  // the music font's glyph, 0 for none
    std::string Cents;        // "+33" above the note; empty where the accidental says it all
    // Octaves the note sounds above (+) or below (-) where it is written: "8va", "15mb"...
    int Ottava = 0;
};

// The row in a clef and whole notes in row order, wrapped onto as many staves as the width
// needs. Sizes other than 12 write each note at its nearest pitch with its cents above; 24 uses
// quarter-tone accidentals instead. A note that would need more than four ledger lines is
// written an octave or two nearer the staff, marked 8va, 15ma, 8vb or 15mb. A natural is
// written where the same line or space had an accidental earlier in the row.
class StaffLayout {
public:
    StaffLayout() = default;
    StaffLayout(const Row& row, std::int32_t n, const PitchSettings& options, std::string name);

    bool Empty() const { return notes_.empty(); }
    const std::vector<StaffNote>& Notes() const { return notes_; }
    bool Treble() const { return treble_; }
    const std::string& Name() const { return name_; }
    // The pitches in order, as a screen reader reads them: "P0 on the staff, treble clef: C4,
    // C#4, ..."; empty for no row.
    std::string Description() const;

    // The height the staves take at a width, and their drawing from the top left; the note
    // `highlight` (or none, -1) in the sounding colours.
    double Height(double width) const;
    Drawing Draw(double width, int highlight = -1) const;

private:
    struct System {
        int First = 0;  // the notes [First, First + Count) on this staff
        int Count = 0;
        double Above = 0;  // room above the top line and below the bottom line
        double Below = 0;
        double Marks = 0;  // of Above: the line of octave signs
        double Name = 0;   // of Above: the line of the name
    };
    std::vector<System> Systems(double width) const;
    bool HasCents() const;
    double Slot() const;  // the room of a note, in staff spaces
    double Space(double width) const;
    void DrawSystem(Drawing& d, const System& s, double top, double width, int highlight) const;
    void DrawOttavas(Drawing& d, const System& s, double top, double width) const;

    std::vector<StaffNote> notes_;
    std::string name_;
    bool treble_ = true;
};

}  // namespace dodeko
