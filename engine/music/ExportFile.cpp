// Writing a row's MIDI, MusicXML, LilyPond, WAV or SVG file, with the reason when it fails.
#include "engine/music/ExportFile.h"

#include <cerrno>
#include <cstdio>
#include <cstring>

#include "engine/music/RowPictures.h"
#include "engine/music/RowSound.h"

namespace dodeko {

// Makes an export's bytes in memory and writes them to a file, or to standard output for the path
// "-". The target is opened only once the bytes are ready, since opening with "wb" empties an
// existing file. WAV goes its own way, with RenderWav given the path and the stop. ExportTarget
// holds the stream from its constructor until Close, and its destructor closes a file that never
// got that far.
ExportTarget::ExportTarget(const std::string& path)
    : Name(path == "-" ? "standard output" : path),
      File(path == "-" ? stdout : std::fopen(path.c_str(), "wb")) {
    if (!File) error_ = errno;
}

std::string ExportTarget::Fault() const {
    return "cannot write " + Name + ": " + std::strerror(error_);
}

std::optional<std::string> ExportTarget::Close(bool written) {
    // Kept before flushing or closing can change errno, so that a failed write is reported with
    // its own reason.
    const int error = errno;
    const bool closed =
        File == stdout ? std::fflush(stdout) == 0 && !std::ferror(stdout) : std::fclose(File) == 0;
    // Cleared even when closing failed: after fclose the stream is gone, and the destructor must
    // not close it again.
    File = nullptr;
    if (closed && written) return std::nullopt;
    return "cannot write " + Name + ": " + std::strerror(written ? errno : error);
}

ExportTarget::~ExportTarget() {
    if (File && File != stdout) std::fclose(File);
}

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
        case ExportFormat::StaffSvg:
            bytes = StaffSvg(rows, n, options);
            break;
    }
    ExportTarget target(path);
    if (!target.File) return target.Fault();
    const bool written = std::fwrite(bytes.data(), 1, bytes.size(), target.File) == bytes.size();
    return target.Close(written);
}

}  // namespace dodeko
