// Checking the settings of a row's music files.
#include "engine/request/ExportRequest.h"

#include <cmath>
#include <sstream>

#include "engine/music/RowPitch.h"
#include "engine/music/RowSound.h"

namespace dodeko {
namespace {

// Turns the export settings as typed into checked ones, or into one refusal worded for the front
// end that asked. ReadExportRequest tests tempo and program, hands the pitch settings to
// ReadPitch, then tests the peak level and last the SoundFont. The first fault ends the reading,
// so this order decides which of several faults is reported. Spelling and register names are
// looked up in small tables that pair each accepted word with its enum value.
constexpr double kMinNote0Hz = 8, kMaxNote0Hz = 12000;

// The value is held as an int so that one lookup serves both enums; the caller casts it back to
// the enum its table was built from.
struct Named {
    const char* Name;
    int Value;
};
constexpr Named kSpellings[] = {{"mixed", static_cast<int>(Spelling::Mixed)},
                                {"sharps", static_cast<int>(Spelling::Sharps)},
                                {"flats", static_cast<int>(Spelling::Flats)},
                                {"meantone", static_cast<int>(Spelling::Meantone)}};
constexpr Named kRegisters[] = {{"octave", static_cast<int>(Register::Octave)},
                                {"closest", static_cast<int>(Register::Closest)}};

// The match is exact and case-sensitive: "Sharps" or an empty name gives nullopt, and the caller
// words the refusal. The array's size is deduced, so a table can grow without a change here.
template <std::size_t N>
std::optional<int> ValueNamed(const Named (&names)[N], const std::string& name) {
    for (const Named& n : names)
        if (name == n.Name) return n.Value;
    return std::nullopt;
}

// The refusal of `option`, kept, and false.
bool Refuse(Option option, Front front, const std::string& rest, std::string& refusal) {
    refusal = Refusal(option, front, rest);
    return false;
}

// Fills `pitch` field by field as the checks pass, so after false it may be half changed and must
// be dropped, as ReadExportRequest does by returning nullopt.
bool ReadPitch(const ExportChoice& c, std::int32_t rowSize, Front front, PitchSettings& pitch,
               std::string& refusal) {
    // With no frequency given, Note0Key keeps the value PitchSettings starts with.
    if (c.Note0Hz) {
        const double hz = *c.Note0Hz;
        // NaN passes any range check, and would become a file of gigabytes.
        if (!std::isfinite(hz) || hz < kMinNote0Hz || hz > kMaxNote0Hz)
            return Refuse(Option::Note0Hz, front,
                          "takes a frequency from 8 to 12000 Hz, not " + NumberText(hz), refusal);
        // A frequency that is a key within a millionth of a cent is that key, so that the
        // staff and the files round the cents alike.
        const double key = KeyOfHz(hz);
        // One key is 100 cents, so 1e-8 of a key is the millionth of a cent: 69.000000004 becomes
        // 69, while 69.00000002 stays as it is.
        pitch.Note0Key = std::abs(key - std::round(key)) < 1e-8 ? std::round(key) : key;
    }
    const std::optional<int> spell = ValueNamed(kSpellings, c.Spelling);
    if (!spell)
        return Refuse(Option::Spelling, front,
                      "takes mixed, sharps, flats or meantone, not " + c.Spelling, refusal);
    pitch.Spell = static_cast<Spelling>(*spell);
    // The word alone is not enough for meantone: the row size must have such a spelling too, so
    // "meantone" with 12 notes is refused here although the table knows it.
    if (pitch.Spell == Spelling::Meantone && !HasMeantoneSpelling(rowSize))
        return Refuse(Option::Spelling, front,
                      "meantone takes a scale of 19 or 31 notes, not " + std::to_string(rowSize),
                      refusal);
    const std::optional<int> place = ValueNamed(kRegisters, c.Register);
    if (!place)
        return Refuse(Option::Register, front, "takes octave or closest, not " + c.Register,
                      refusal);
    pitch.Place = static_cast<Register>(*place);
    if (!KeyRangeFits(static_cast<double>(c.LowKey), static_cast<double>(c.HighKey)))
        return Refuse(Option::KeyRange, front,
                      "takes two MIDI keys LOW,HIGH from 12 to 127, at least an octave apart "
                      "(the piano's: 21,108); not " +
                          std::to_string(c.LowKey) + "," + std::to_string(c.HighKey),
                      refusal);
    // Stored only once the pair has passed together, since the octave between the two keys cannot
    // be judged from either one alone.
    pitch.LowKey = static_cast<double>(c.LowKey);
    pitch.HighKey = static_cast<double>(c.HighKey);
    return true;
}

}  // namespace

// A stream's default format keeps six significant digits and drops trailing zeros: 7.90 is quoted
// as "7.9" and 1234567 as "1.23457e+06".
std::string NumberText(double value) {
    std::ostringstream text;
    text << value;
    return text.str();
}

std::optional<ExportRequest> ReadExportRequest(const ExportChoice& c, std::int32_t rowSize,
                                               bool rendersSound, Front front,
                                               std::string& refusal) {
    ExportRequest r;
    ExportSettings& e = r.Settings;
    if (c.Tempo < 1 || c.Tempo > 1000) {
        Refuse(Option::Tempo, front,
               "takes 1 to 1000 quarter notes a minute, not " + std::to_string(c.Tempo), refusal);
        return std::nullopt;
    }
    if (c.Program < 0 || c.Program > 127) {
        Refuse(Option::Program, front,
               "takes a General MIDI program from 0 to 127, not " + std::to_string(c.Program),
               refusal);
        return std::nullopt;
    }
    // Narrowing is harmless only after the two range checks above; cast earlier, a huge 64-bit
    // value could wrap into the accepted range.
    e.Tempo = static_cast<std::int32_t>(c.Tempo);
    e.Program = static_cast<std::int32_t>(c.Program);
    if (!ReadPitch(c, rowSize, front, e.Pitch, refusal)) return std::nullopt;
    // NaN compares false with both bounds, so it needs the finiteness test to be refused.
    if (!std::isfinite(c.PeakDb) || c.PeakDb < -60 || c.PeakDb > 0) {
        Refuse(Option::WavPeak, front,
               "takes a level from -60 to 0 dBFS, not " + NumberText(c.PeakDb), refusal);
        return std::nullopt;
    }
    e.PeakDb = c.PeakDb;
    e.Title = c.Title;
    // The path is filled in even when no sound is rendered, but it is tested only when one is. A
    // bad SoundFont therefore does not stop an export of notation alone.
    r.SoundFont = c.SoundFont.empty() ? DefaultSoundFont() : c.SoundFont;
    if (rendersSound)
        if (const std::optional<std::string> fault = SoundFontFault(r.SoundFont)) {
            // The standard one missing is the system's fault, not an option's.
            refusal = c.SoundFont.empty()
                          ? *fault
                          : std::string(OptionName(Option::SoundFont, front)) + ": " + *fault;
            return std::nullopt;
        }
    return r;
}

}  // namespace dodeko
