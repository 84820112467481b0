// The pitches, spellings and cents of a row's notes.
#include "engine/music/RowPitch.h"

#include <cmath>

#include "engine/rows/RowModel.h"

namespace dodeko {
namespace {

struct Spelled {
    char Step;
    std::int32_t Alter;
};

// The twelve pitch classes in each spelling.
constexpr Spelled kSharps[12] = {{'C', 0}, {'C', 1}, {'D', 0}, {'D', 1}, {'E', 0}, {'F', 0},
                                 {'F', 1}, {'G', 0}, {'G', 1}, {'A', 0}, {'A', 1}, {'B', 0}};
constexpr Spelled kFlats[12] = {{'C', 0},  {'D', -1}, {'D', 0},  {'E', -1}, {'E', 0},  {'F', 0},
                                {'G', -1}, {'G', 0},  {'A', -1}, {'A', 0},  {'B', -1}, {'B', 0}};
constexpr Spelled kMixed[12] = {{'C', 0}, {'C', 1}, {'D', 0},  {'E', -1}, {'E', 0},  {'F', 0},
                                {'F', 1}, {'G', 0}, {'A', -1}, {'A', 0},  {'B', -1}, {'B', 0}};

bool Natural(std::int32_t key) {
    return kSharps[((key % 12) + 12) % 12].Alter == 0;
}

// The written pitch of a key: the nearest of the twelve in the spelling, or on a quarter tone
// (within half a cent) the natural below with a quarter-sharp or the one above with a
// quarter-flat; where both are naturals (E-F, B-C), flats take the one above.
NotePitch Spell(double key, Spelling spelling) {
    NotePitch p;
    p.Key = key;
    p.Hz = HzOfKey(key);
    const double below = std::floor(key);
    if (std::abs(key - below - 0.5) < 0.005) {
        const auto low = static_cast<std::int32_t>(below);
        const bool up = !Natural(low) || (Natural(low + 1) && spelling == Spelling::Flats);
        p.Nearest = up ? low + 1 : low;
        p.Quarter = up ? -1 : 1;
    } else {
        p.Nearest = static_cast<std::int32_t>(std::floor(key + 0.5 - 1e-9));
    }
    p.Cents = (key - p.Nearest) * 100.0;
    // The table by pointer and the index apart: GCC 12's bounds check misreads a conditional
    // of arrays indexed in one expression.
    const Spelled* table = spelling == Spelling::Sharps  ? kSharps
                           : spelling == Spelling::Flats ? kFlats
                                                         : kMixed;
    const std::int32_t pitchClass = ((p.Nearest % 12) + 12) % 12;
    const Spelled s = table[pitchClass];
    p.Step = s.Step;
    p.Alter = s.Alter;
    p.Octave = static_cast<std::int32_t>(std::floor((p.Nearest - s.Alter) / 12.0)) - 1;
    return p;
}

}  // namespace

std::vector<NotePitch> RowPitches(const Row& row, std::int32_t n, const PitchSettings& o) {
    std::vector<NotePitch> pitches;
    double previous = 0;
    for (std::size_t i = 0; i < row.size(); ++i) {
        const double step = 12.0 * static_cast<double>(WrapToRow(row[i], n)) / n;
        double key = o.Note0Key + step;
        // Each note within half an octave of the one before (upward on a tie).
        if (o.Place == Register::Closest && i > 0) {
            while (key - previous > 6.0 + 1e-9) key -= 12.0;
            while (previous - key >= 6.0 - 1e-9) key += 12.0;
        }
        // Then inside the register, by octaves; the next note follows from there.
        while (key > o.HighKey + 1e-9 && key - 12.0 >= o.LowKey - 1e-9) key -= 12.0;
        while (key < o.LowKey - 1e-9 && key + 12.0 <= o.HighKey + 1e-9) key += 12.0;
        previous = key;
        pitches.push_back(Spell(key, o.Spell));
    }
    return pitches;
}

bool KeyRangeFits(double low, double high) {
    return low >= 12 && high <= 127 && high - low >= 12;
}

double KeyOfHz(double hz) {
    return 69.0 + 12.0 * std::log2(hz / 440.0);
}

double HzOfKey(double key) {
    return 440.0 * std::pow(2.0, (key - 69.0) / 12.0);
}

std::string CentsText(double cents) {
    const long rounded = std::lround(cents);
    if (rounded == 0) return {};
    return (rounded > 0 ? "+" : "") + std::to_string(rounded);
}

std::string PitchName(const NotePitch& p) {
    std::string name(1, p.Step);
    if (p.Alter > 0) name += '#';
    if (p.Alter < 0) name += 'b';
    name += std::to_string(p.Octave);
    const std::string cents = CentsText(p.Cents);
    return cents.empty() ? name : name + " " + cents;
}

}  // namespace dodeko
