// Saving lines of a result file into a new one.
#include "engine/files/SaveLines.h"

#include <string_view>

#include "engine/files/ResultWriter.h"

namespace dodeko {

// Gathers the chosen lines in one buffer, which goes to the writer whenever it reaches kBufferSize
// and once more at the end. The loop doesn't look at write errors: they are read after the file is
// closed, and then the count is dropped for the reason.
std::optional<std::int64_t> SaveLines(const RowFile& file, const LineLayout& layout,
                                      const std::vector<std::int64_t>& lines,
                                      const std::string& path, std::string* why) {
    ResultWriter out(path);
    out.OpenResultFile();
    std::string buffer;
    std::int64_t written = 0;
    std::uint64_t buffered = 0;
    ReadRow row;
    for (const std::int64_t i : lines) {
        const FileLine line = file.Line(i);
        if (!ReadRowLine(line, layout, row)) continue;
        std::string_view text = line.Text;
        // A line from a CR LF file may still carry its CR, and would end in CR CR LF without this
        // cut.
        if (!text.empty() && text.back() == '\r') text.remove_suffix(1);
        buffer.append(text).append("\r\n");
        ++written;
        ++buffered;
        if (buffer.size() >= ResultWriter::kBufferSize) {
            out.WriteBytes(buffer.data(), buffer.size(), buffered);
            buffer.clear();
            buffered = 0;
        }
    }
    out.WriteBytes(buffer.data(), buffer.size(), buffered);
    out.CloseResultFile();
    if (out.Error()) {
        if (why) *why = out.Error()->Reason;
        return std::nullopt;
    }
    return written;
}

}  // namespace dodeko
