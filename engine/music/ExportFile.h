// A row, its forms or a list of rows written as one file in a format other programs read.
#pragma once

#include <cstdio>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "engine/music/RowExport.h"

namespace dodeko {

enum class ExportFormat { Midi, MusicXml, LilyPond, Wav, StaffSvg };

// Whether the user asked the work to end (Ctrl-C, SIGTERM): looked at as a sound renders.
using ExportStop = std::function<bool()>;

// Where an export goes: the file at a path, or standard output for "-", as the shell has it.
struct ExportTarget {
    explicit ExportTarget(const std::string& path);
    ~ExportTarget();
    ExportTarget(const ExportTarget&) = delete;
    ExportTarget& operator=(const ExportTarget&) = delete;
    // Why it could not be opened.
    std::string Fault() const;
    // Closes it (flushes standard output); the reason when what was written did not all go.
    std::optional<std::string> Close(bool written);

    std::string Name;  // as a message names it
    std::FILE* File = nullptr;

private:
    int error_ = 0;
};

// Writes the file ("-": standard output); nullopt when done, else the reason ("cannot write
// x.mid: Permission denied"). The SoundFont is read for WAV only. A WAV file of minutes renders for
// long: a stop ends it, and the part written is removed.
std::optional<std::string> WriteExport(ExportFormat format, const std::vector<NamedRow>& rows,
                                       std::int32_t n, const ExportSettings& options,
                                       const std::string& soundFont, const std::string& path,
                                       const ExportStop& stop = {});

}  // namespace dodeko
