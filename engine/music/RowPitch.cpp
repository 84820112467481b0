// The pitches, spellings and cents of a row's notes.
#include "engine/music/RowPitch.h"

#include <array>
#include <cmath>
#include <cstdlib>
#include <string_view>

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

// Meantone: each natural's place in the n-note scale from C along the chain of the scale's
// fifths, and the size of its sharp in steps (19: 1; 31: 2, so that a step is a half-sharp).
struct Meantone {
    std::int32_t Fifth = 0;
    std::int32_t Sharp = 0;
    std::array<std::int32_t, 7> Naturals{};  // C D E F G A B
};

Meantone MeantoneOf(std::int32_t n) {
    Meantone m;
    m.Fifth = static_cast<std::int32_t>(std::lround(n * std::log2(1.5)));
    m.Sharp = 7 * m.Fifth - 4 * n;
    constexpr std::int32_t kFifthsFromC[7] = {0, 2, 4, -1, 1, 3, 5};
    for (int i = 0; i < 7; ++i) m.Naturals[i] = ((kFifthsFromC[i] * m.Fifth) % n + n) % n;
    return m;
}

constexpr std::int32_t kNaturalKey[7] = {0, 2, 4, 5, 7, 9, 11};
constexpr char kSteps[] = "CDEFGAB";

// The note at `place` steps of the scale from C, sounding at `key`: of the naturals with a
// sign of at most a sharp, the least sign; between two alike, the written pitch nearer the key.
NotePitch SpellMeantone(double key, std::int32_t place, std::int32_t n, const Meantone& m) {
    NotePitch best;
    double bestDistance = 1e9;
    std::int32_t bestSign = n;
    for (int i = 0; i < 7; ++i) {
        std::int32_t sign = ((place - m.Naturals[i]) % n + n) % n;
        if (sign > n / 2) sign -= n;
        if (std::abs(sign) > m.Sharp) continue;
        const double semitones = static_cast<double>(sign) / m.Sharp;
        const double octave = std::round((key - kNaturalKey[i] - semitones) / 12.0);
        const double written = 12.0 * octave + kNaturalKey[i] + semitones;
        const double distance = std::abs(written - key);
        if (std::abs(sign) > std::abs(bestSign) ||
            (std::abs(sign) == std::abs(bestSign) && distance >= bestDistance))
            continue;
        bestSign = sign;
        bestDistance = distance;
        best.Step = kSteps[i];
        const bool half = std::abs(sign) * 2 == m.Sharp;
        best.Quarter = half ? sign : 0;
        best.Alter = half ? 0 : sign / std::max(1, m.Sharp);
        best.Octave = static_cast<std::int32_t>(octave) - 1;
        best.Nearest = static_cast<std::int32_t>(octave) * 12 + kNaturalKey[i] + best.Alter;
    }
    best.Key = key;
    best.Hz = HzOfKey(key);
    best.Cents = (key - best.Nearest) * 100.0;
    best.Tuned = true;
    return best;
}

}  // namespace

bool HasMeantoneSpelling(std::int32_t n) {
    return n == 19 || n == 31;
}

std::vector<NotePitch> RowPitches(const Row& row, std::int32_t n, const PitchSettings& o) {
    std::vector<NotePitch> pitches;
    // Meantone names count the scale's steps from C: note 0 is written as the mixed spelling
    // of its key, when that is one of the twelve.
    const bool meantone = o.Spell == Spelling::Meantone && HasMeantoneSpelling(n) &&
                          std::abs(o.Note0Key - std::round(o.Note0Key)) < 1e-6;
    const Meantone m = meantone ? MeantoneOf(n) : Meantone{};
    std::int32_t place0 = 0;
    if (meantone) {
        const NotePitch note0 = Spell(std::round(o.Note0Key), Spelling::Mixed);
        place0 = m.Naturals[std::string_view(kSteps).find(note0.Step)] + note0.Alter * m.Sharp;
    }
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
        if (meantone)
            pitches.push_back(SpellMeantone(key, place0 + WrapToRow(row[i], n), n, m));
        else
            pitches.push_back(
                Spell(key, o.Spell == Spelling::Meantone ? Spelling::Mixed : o.Spell));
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
    if (p.Tuned && p.Quarter != 0) name += p.Quarter > 0 ? " half-sharp " : " half-flat ";
    name += std::to_string(p.Octave);
    if (p.Tuned) return name;
    const std::string cents = CentsText(p.Cents);
    return cents.empty() ? name : name + " " + cents;
}

}  // namespace dodeko
