// A row, its forms or a list of rows written as one file in a format other programs read.
#pragma once

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "engine/music/RowExport.h"

namespace dodeko {

enum class ExportFormat { Midi, MusicXml, LilyPond, Wav };

// Whether the user asked the work to end (Ctrl-C, SIGTERM): looked at as a sound renders.
using ExportStop = std::function<bool()>;

// Writes the file; nullopt when done, else the reason ("cannot write x.mid: Permission
// denied"). The SoundFont is read for WAV only. A WAV file of minutes renders for long: a stop
// ends it, and the part written is removed.
std::optional<std::string> WriteExport(ExportFormat format, const std::vector<NamedRow>& rows,
                                       std::int32_t n, const ExportSettings& options,
                                       const std::string& soundFont, const std::string& path,
                                       const ExportStop& stop = {});

}  // namespace dodeko
