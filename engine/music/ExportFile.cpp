// Writing a row's MIDI, MusicXML, LilyPond or WAV file, with the reason when it fails.
#include "engine/music/ExportFile.h"

#include <cerrno>
#include <cstdio>
#include <cstring>

#include "engine/music/RowSound.h"

namespace dodeko {

std::optional<std::string> WriteExport(ExportFormat format, const std::vector<NamedRow>& rows,
                                       std::int32_t n, const ExportSettings& options,
                                       const std::string& soundFont, const std::string& path,
                                       const ExportStop& stop) {
    std::string bytes;
    switch (format) {
        case ExportFormat::Wav:
            return RenderWav(rows, n, options, soundFont, path, stop);
        case ExportFormat::Midi:
            bytes = MidiFileBytes(rows, n, options);
            break;
        case ExportFormat::MusicXml:
            bytes = MusicXmlText(rows, n, options);
            break;
        case ExportFormat::LilyPond:
            bytes = LilyPondText(rows, n, options);
            break;
    }
    std::FILE* f = std::fopen(path.c_str(), "wb");
    if (!f) return "cannot write " + path + ": " + std::strerror(errno);
    const bool written = std::fwrite(bytes.data(), 1, bytes.size(), f) == bytes.size();
    const int error = errno;
    if (std::fclose(f) != 0 || !written)
        return "cannot write " + path + ": " + std::strerror(written ? errno : error);
    return std::nullopt;
}

}  // namespace dodeko
