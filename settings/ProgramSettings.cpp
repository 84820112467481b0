// The program's settings read from and written to their sections.
#include "settings/ProgramSettings.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>

namespace dodeko {
namespace {

// Turns the sections of a ProfileFile into one ProgramSettings value and back. Reading starts from
// a default-made value, hands its fields to the file as fallbacks and then checks many of the
// numbers. Writing only fills the ProfileFile's memory, so the caller must call its Save
// afterwards. The two directions have to agree on key names, on ';' between filter conditions and
// on -1 for no row type. Optional parts ask the file with Read first, so that they are written
// when chosen or when already stored.
const std::string kSettings = "Settings";
const std::string kData = "Data";
const std::string kFilter = "Filter";
const std::string kSound = "Sound";
const std::string kRecent = "Recent";
// Bounds both the reading and the writing of the list: an eleventh file is not stored. With a
// smaller number, higher slots in existing files would no longer be overwritten.
constexpr std::size_t kMostRecent = 10;

// Callers read with "" as the file's fallback, so a missing key and an empty value both end here
// as the given character.
char FirstOr(const std::string& text, char fallback) {
    return text.empty() ? fallback : text[0];
}

// Both ends count as inside. A value outside gives the fallback, not the nearest end: Program 128
// becomes the default program, not 127.
std::int32_t InRangeOr(std::int32_t value, std::int32_t low, std::int32_t high,
                       std::int32_t fallback) {
    return value >= low && value <= high ? value : fallback;
}

SoundSettings ReadSound(const ProfileFile& ini) {
    const SoundSettings d;
    SoundSettings s;
    s.SoundFont = ini.ReadString(kSound, "SoundFont", d.SoundFont);
    s.Program = InRangeOr(ini.ReadInteger(kSound, "Program", d.Program), 0, 127, d.Program);
    s.Tempo = InRangeOr(ini.ReadInteger(kSound, "Tempo", d.Tempo), 20, 400, d.Tempo);
    const std::string hz = ini.ReadString(kSound, "Note0Hz", "");
    char* end = nullptr;
    const double value = std::strtod(hz.c_str(), &end);
    // The end pointer must stand at the closing zero, so "440x" is refused although strtod reads
    // 440 from it. The empty text needs its own test because it would pass that one as 0. NaN
    // fails both comparisons and gives the default.
    s.Note0Hz = !hz.empty() && *end == 0 && value >= 0 && value <= 2000 ? value : d.Note0Hz;
    // Two fallbacks differ here: a missing key gives the default, a stored 12 gives 0.
    s.Note0Pitch = InRangeOr(ini.ReadInteger(kSound, "Note0Pitch", d.Note0Pitch), 0, 11, 0);
    s.Spelling = InRangeOr(ini.ReadInteger(kSound, "Spelling", d.Spelling), 0, 3, 0);
    s.Register = InRangeOr(ini.ReadInteger(kSound, "Register", d.Register), 0, 1, 0);
    s.LowKey = ini.ReadInteger(kSound, "LowKey", d.LowKey);
    s.HighKey = ini.ReadInteger(kSound, "HighKey", d.HighKey);
    // The keys are judged as a pair and replaced as a pair, since one stored end beside one
    // default end might not fit either.
    if (!KeyRangeFits(s.LowKey, s.HighKey)) {
        s.LowKey = d.LowKey;
        s.HighKey = d.HighKey;
    }
    s.WavPeakDb = InRangeOr(ini.ReadInteger(kSound, "WavPeak", d.WavPeakDb), -60, 0, d.WavPeakDb);
    return s;
}

// Tempo stands for the whole section, because it is written together with the other keys. Once it
// is there, defaults are written too; otherwise going back to them would leave the old values in
// force.
void WriteSound(ProfileFile& ini, const SoundSettings& s) {
    // Left alone until chosen, as the filter is.
    if (s == SoundSettings{} && !ini.Read(kSound, "Tempo")) return;
    ini.WriteString(kSound, "SoundFont", s.SoundFont);
    ini.WriteInteger(kSound, "Program", s.Program);
    ini.WriteInteger(kSound, "Tempo", s.Tempo);
    char hz[32];
    // Two decimals are kept: 261.626 is stored, and read back, as 261.63.
    std::snprintf(hz, sizeof hz, "%.2f", s.Note0Hz);
    ini.WriteString(kSound, "Note0Hz", hz);
    ini.WriteInteger(kSound, "Note0Pitch", s.Note0Pitch);
    ini.WriteInteger(kSound, "Spelling", s.Spelling);
    ini.WriteInteger(kSound, "Register", s.Register);
    ini.WriteInteger(kSound, "LowKey", s.LowKey);
    ini.WriteInteger(kSound, "HighKey", s.HighKey);
    ini.WriteInteger(kSound, "WavPeak", s.WavPeakDb);
}

}  // namespace

ProgramSettings ReadProgramSettings(const ProfileFile& ini, char localeListSeparator) {
    const ProgramSettings d;
    ProgramSettings s;
    s.ResultsPath = ini.ReadString(kSettings, "ResultsPath", d.ResultsPath);
    s.ListSeparator = FirstOr(ini.ReadString(kSettings, "ListSeparator", ""), localeListSeparator);
    s.FieldSeparator = FirstOr(ini.ReadString(kSettings, "FieldSeparator", ""), d.FieldSeparator);
    s.SeparateFields = ini.ReadBool(kSettings, "SeparateFields", d.SeparateFields);
    s.SaveNotes = ini.ReadBool(kSettings, "SaveNotes", d.SaveNotes);
    s.NotesBase =
        InRangeOr(ini.ReadInteger(kSettings, "NotesBase", d.NotesBase), 0, 1, d.NotesBase);
    s.SaveIntervals = ini.ReadBool(kSettings, "SaveIntervals", d.SaveIntervals);
    s.IntervalsBase = InRangeOr(ini.ReadInteger(kSettings, "IntervalsBase", d.IntervalsBase), 0, 2,
                                d.IntervalsBase);
    s.SaveMissingInterval = ini.ReadBool(kSettings, "SaveMissingInterval", d.SaveMissingInterval);
    s.SaveForceMissingInterval =
        ini.ReadBool(kSettings, "SaveForceMissingInterval", d.SaveForceMissingInterval);
    s.AutoTranspose = ini.ReadBool(kSettings, "AutoTranspose", d.AutoTranspose);

    // Unlike the other ranges, this one moves to the nearest end: 500 becomes 100.
    s.RowSize = std::clamp(ini.ReadInteger(kData, "RowSize", d.RowSize), kMinRowSize, kMaxRowSize);
    const std::int32_t type =
        ini.ReadInteger(kData, "RowType", static_cast<std::int32_t>(RowType::All));
    // The number is checked before the cast, so 7 or the stored -1 gives no type, while a missing
    // key gives All.
    s.Type =
        InRangeOr(type, 0, 2, -1) < 0 ? std::nullopt : std::optional(static_cast<RowType>(type));
    s.Notes = ini.ReadString(kData, "Notes", d.Notes);
    s.Intervals = ini.ReadString(kData, "Intervals", d.Intervals);
    s.DuplicateInterval = ini.ReadString(kData, "DuplicateInterval", d.DuplicateInterval);
    s.Filter.Classes = ini.ReadString(kFilter, "Classes", "");
    const std::string where = ini.ReadString(kFilter, "Where", "");
    for (std::size_t from = 0; from < where.size();) {
        // The min matters for the last item: find gives npos there, and npos + 1 would wrap to 0
        // and start the loop over. "a;;b" gives "a" and "b", the empty piece being skipped.
        const std::size_t end = std::min(where.find(';', from), where.size());
        if (end > from) s.Filter.Where.push_back(where.substr(from, end - from));
        from = end + 1;
    }
    s.Sound = ReadSound(ini);
    for (std::size_t k = 1; k <= kMostRecent; ++k) {
        std::string file = ini.ReadString(kRecent, "File" + std::to_string(k), "");
        // Empty slots are skipped, so with File1 empty, File2 comes first in the list.
        if (!file.empty()) s.RecentFiles.push_back(std::move(file));
    }
    s.AskBeforeLargeRuns = ini.ReadBool(kSettings, "AskBeforeLargeRuns", d.AskBeforeLargeRuns);
    return s;
}

void WriteProgramSettings(ProfileFile& ini, const ProgramSettings& s) {
    ini.WriteString(kSettings, "ResultsPath", s.ResultsPath);
    // This also stores a separator that came from the locale, so later reads take it from the
    // file.
    ini.WriteString(kSettings, "ListSeparator", std::string(1, s.ListSeparator));
    ini.WriteString(kSettings, "FieldSeparator", std::string(1, s.FieldSeparator));
    ini.WriteBool(kSettings, "SeparateFields", s.SeparateFields);
    ini.WriteBool(kSettings, "SaveNotes", s.SaveNotes);
    ini.WriteInteger(kSettings, "NotesBase", s.NotesBase);
    ini.WriteBool(kSettings, "SaveIntervals", s.SaveIntervals);
    ini.WriteInteger(kSettings, "IntervalsBase", s.IntervalsBase);
    ini.WriteBool(kSettings, "SaveMissingInterval", s.SaveMissingInterval);
    ini.WriteBool(kSettings, "SaveForceMissingInterval", s.SaveForceMissingInterval);
    ini.WriteBool(kSettings, "AutoTranspose", s.AutoTranspose);

    ini.WriteInteger(kData, "RowSize", s.RowSize);
    // The key is written even without a type, since leaving it out would read back as All.
    ini.WriteInteger(kData, "RowType", s.Type ? static_cast<std::int32_t>(*s.Type) : -1);
    ini.WriteString(kData, "Notes", s.Notes);
    ini.WriteString(kData, "Intervals", s.Intervals);
    ini.WriteString(kData, "DuplicateInterval", s.DuplicateInterval);
    WriteSound(ini, s.Sound);
    // Once the key exists, true is written as well, to replace an earlier false.
    if (!s.AskBeforeLargeRuns || ini.Read(kSettings, "AskBeforeLargeRuns"))
        ini.WriteBool(kSettings, "AskBeforeLargeRuns", s.AskBeforeLargeRuns);
    // Every slot, so that a list grown shorter leaves no file of the longer one behind.
    if (!s.RecentFiles.empty() || ini.Read(kRecent, "File1"))
        for (std::size_t k = 1; k <= kMostRecent; ++k)
            ini.WriteString(kRecent, "File" + std::to_string(k),
                            k <= s.RecentFiles.size() ? s.RecentFiles[k - 1] : "");
    // Without a filter, a file that never had one is left as it was.
    const bool hadFilter = ini.Read(kFilter, "Classes") || ini.Read(kFilter, "Where");
    // A cleared filter goes on and overwrites the old one with empty texts. This return ends the
    // function, so a setting written below it would be skipped when there is no filter.
    if (s.Filter.Empty() && !hadFilter) return;
    std::string where;
    // "a" and "b" become "a;b". A condition must not itself contain ';', because reading splits
    // there.
    for (const std::string& item : s.Filter.Where) where += (where.empty() ? "" : ";") + item;
    ini.WriteString(kFilter, "Classes", s.Filter.Classes);
    ini.WriteString(kFilter, "Where", where);
}

}  // namespace dodeko
