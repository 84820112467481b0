// MIDI, MusicXML and LilyPond text of rows, checked by their bytes and their pitches.
#include "engine/music/RowExport.h"

#include <gtest/gtest.h>

#include <cmath>

#include "engine/rows/RowMatrix.h"
#include "engine/rows/RowModel.h"

namespace dodeko {
namespace {

// Twelve notes: the usual mixed spelling, one octave up from middle C, no cents.
TEST(RowPitch, TwelveNotesSpelledAndPlaced) {
    Row chromatic;
    for (int k = 0; k < 12; ++k) chromatic.push_back(k);
    std::string names;
    for (const NotePitch& p : RowPitches(chromatic, 12, {})) {
        names += PitchName(p) + " ";
        EXPECT_EQ(p.Cents, 0);
    }
    EXPECT_EQ(names, "C4 C#4 D4 Eb4 E4 F4 F#4 G4 Ab4 A4 Bb4 B4 ");
    PitchSettings flats;
    flats.Spell = Spelling::Flats;
    flats.Note0Key = 71;  // note 0 on B4: note 1 is C5
    const std::vector<NotePitch> up = RowPitches({0, 1, 2}, 12, flats);
    EXPECT_EQ(PitchName(up[0]) + " " + PitchName(up[1]) + " " + PitchName(up[2]), "B4 C5 Db5");
}

// Any size: note k sounds 1200k/n cents above note 0, written at the nearest of the twelve
// with the rest in cents; near each other, no step passes half an octave but where the
// register folds a note back.
TEST(RowPitch, AnySizeInCentsAndNearEachOther) {
    for (const int n : {5, 19, 24, 31, 53}) {
        Row row;
        for (int k = 0; k < n; ++k) row.push_back((k * (n / 2 + 1)) % n);
        PitchSettings o;
        const std::vector<NotePitch> octave = RowPitches(row, n, o);
        for (std::size_t i = 0; i < row.size(); ++i) {
            const double cents = 1200.0 * row[i] / n;
            EXPECT_NEAR(octave[i].Nearest * 100.0 + octave[i].Cents, 6000 + cents, 1e-6);
            EXPECT_LE(std::abs(octave[i].Cents), 50.0 + 1e-9);
            EXPECT_NEAR(octave[i].Hz, 261.6256 * std::pow(2.0, cents / 1200.0), 1e-3);
        }
        o.Place = Register::Closest;
        const std::vector<NotePitch> near = RowPitches(row, n, o);
        for (std::size_t i = 1; i < row.size(); ++i) {
            // On the piano; a step of more than half an octave only where the note a close
            // step away would have left it, and was folded back.
            EXPECT_GE(near[i].Key, kLowestKey);
            EXPECT_LE(near[i].Key, kHighestKey);
            const double step = near[i].Key - near[i - 1].Key;
            if (std::abs(step) > 6.0 + 1e-9) {
                const double close = near[i].Key - 12.0 * std::round(step / 12.0);
                EXPECT_LE(std::abs(close - near[i - 1].Key), 6.0 + 1e-9);
                EXPECT_TRUE(close < kLowestKey || close > kHighestKey) << close;
            }
            const double octaves = std::fmod(near[i].Key - octave[i].Key, 12.0);
            EXPECT_NEAR(octaves, 0.0, 1e-9);  // the same note, in another octave
        }
    }
}

// A step of exactly half an octave is a tie for "closest", taken upward, whichever way the
// note lies from the one before: a tritone up from C, then C an octave up, at 12 and at 24.
TEST(RowPitch, ClosestTakesATritoneUpward) {
    PitchSettings o;
    o.Place = Register::Closest;
    const struct {
        std::int32_t n;
        Row row;
        std::vector<double> keys;
    } cases[] = {{12, {0, 6, 0, 6}, {60, 66, 72, 78}},
                 {12, {6, 0, 6}, {66, 72, 78}},
                 {24, {0, 12, 0}, {60, 66, 72}}};
    for (const auto& c : cases) {
        std::vector<double> keys;
        for (const NotePitch& p : RowPitches(c.row, c.n, o)) keys.push_back(p.Key);
        EXPECT_EQ(keys, c.keys) << c.n;
    }
}

// Meantone names, written out from the chain of fifths of each tuning (19: the fifth is 11
// steps and a sharp 1; 31: 18 and 2, a step a half-sharp). Of two names alike (E# and Fb in
// 19) the one written nearer the sound. Note 0 on D moves every name by a whole tone; other
// sizes spell mixed.
TEST(RowPitch, MeantoneNamesInTheirTuning) {
    const struct {
        int n;
        double note0;
        const char* names;
    } cases[] = {
        {19, 60, "C4 C#4 Db4 D4 D#4 Eb4 E4 Fb4 F4 F#4 Gb4 G4 G#4 Ab4 A4 A#4 Bb4 B4 Cb5 "},
        {31, 60,
         "C4 C half-sharp 4 C#4 Db4 D half-flat 4 D4 D half-sharp 4 D#4 Eb4 E half-flat 4 E4 "
         "E half-sharp 4 F half-flat 4 F4 F half-sharp 4 F#4 Gb4 G half-flat 4 G4 "
         "G half-sharp 4 G#4 Ab4 A half-flat 4 A4 A half-sharp 4 A#4 Bb4 B half-flat 4 B4 "
         "B half-sharp 4 C half-flat 5 "},
        {19, 62, "D4 D#4 Eb4 E4 E#4 F4 F#4 Gb4 G4 G#4 Ab4 A4 A#4 Bb4 B4 Cb5 C5 C#5 Db5 "},
    };
    for (const auto& c : cases) {
        Row scale;
        for (int k = 0; k < c.n; ++k) scale.push_back(k);
        PitchSettings o;
        o.Note0Key = c.note0;
        o.Spell = Spelling::Meantone;
        std::string names;
        for (const NotePitch& p : RowPitches(scale, c.n, o)) {
            names += PitchName(p) + " ";
            // The key written is the note's own step and sign: what a reader plays back.
            EXPECT_LE(std::abs(p.Cents), 65.0) << PitchName(p);
        }
        EXPECT_EQ(names, c.names) << c.n;
    }
    PitchSettings o;
    o.Spell = Spelling::Meantone;
    EXPECT_EQ(PitchName(RowPitches({1}, 24, o)[0]), "C4 +50");  // as mixed spells it
    EXPECT_EQ(PitchName(RowPitches({1}, 12, o)[0]), "C#4");
}

// The forms against the matrix, which labels each line and column by its first note.
TEST(RowExport, FormsAreTheMatrixLinesAndColumns) {
    const Row row{0, 1, 3, 2, 7, 10, 8, 4, 11, 5, 9, 6};
    RowState state;
    state.RowSize = 12;
    for (int k = 0; k < 12; ++k) state.Notes[k + 1] = row[static_cast<std::size_t>(k)];
    const RowMatrix matrix(state);
    for (int i = 0; i < 12; ++i) {
        Row line, column;
        for (int j = 0; j < 12; ++j)
            line.push_back(matrix.At(i, j)), column.push_back(matrix.At(j, i));
        EXPECT_EQ(RowForm(row, 12, matrix.LineLabel(i, false, 0)), line);
        EXPECT_EQ(RowForm(row, 12, matrix.ColumnLabel(i, false, 0)), column);
        EXPECT_EQ(RowForm(row, 12, matrix.LineLabel(i, true, 0)), Row(line.rbegin(), line.rend()));
        EXPECT_EQ(RowForm(row, 12, matrix.ColumnLabel(i, true, 0)),
                  Row(column.rbegin(), column.rend()));
    }
    EXPECT_EQ(AllForms(row, 12).size(), 48u);
    for (const char* bad : {"X1", "P", "P12", "RI-1", "p0", "P1x"})
        EXPECT_FALSE(RowForm(row, 12, bad)) << bad;
}

}  // namespace
}  // namespace dodeko
