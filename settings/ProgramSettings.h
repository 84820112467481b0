// The program's settings as one value, read from and written to the settings file.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "engine/music/SoundSettings.h"
#include "engine/rows/RowFilter.h"
#include "engine/rows/RowModel.h"
#include "settings/ProfileFile.h"

namespace dodeko {

// Everything the program keeps between two sessions, as the settings file holds it: the
// options of the result lines in [Settings], the last inputs in [Data], the filter of the runs
// in [Filter], the staff and sound of the rows browser in [Sound] and the files opened last in
// [Recent]; the filter, the recent files and a large run's question are written only once
// chosen. The names are the keys.
struct ProgramSettings {
    // [Settings]
    std::string ResultsPath;
    char ListSeparator = ',';
    char FieldSeparator = '*';
    bool SeparateFields = false;
    bool SaveNotes = true;
    std::int32_t NotesBase = 0;  // 0 or 1
    bool SaveIntervals = false;
    std::int32_t IntervalsBase = 1;  // 0, 1 or 2
    bool SaveMissingInterval = false;
    bool SaveForceMissingInterval = false;
    bool AutoTranspose = true;
    // [Data]
    std::int32_t RowSize = 12;
    std::optional<RowType> Type = RowType::All;  // key RowType; none chosen is stored as -1
    std::string Notes;
    std::string Intervals;
    std::string DuplicateInterval = "Any";
    // [Filter]: Classes, the group; Where, the conditions separated by ';'.
    FilterChoice Filter;
    // [Sound]: the names of SoundSettings.
    SoundSettings Sound;
    // [Recent]: File1..File10, the result files opened last, the newest first.
    std::vector<std::string> RecentFiles;
    // [Settings] AskBeforeLargeRuns: a run of very many rows into a file asks first.
    bool AskBeforeLargeRuns = true;

    friend bool operator==(const ProgramSettings&, const ProgramSettings&) = default;
};

// Reads the settings; a missing key gives its default, the locale's separator for the list
// separator. Values out of their range fall back: a base that names no item to its default,
// a row type to none, a size into 2..100.
ProgramSettings ReadProgramSettings(const ProfileFile& file, char localeListSeparator);

// Writes every key, in the order a new file lists them. Throws ProfileWriteError.
void WriteProgramSettings(ProfileFile& file, const ProgramSettings& settings);

}  // namespace dodeko
