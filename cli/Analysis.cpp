// The report on one row and its files, for --analyze.
#include "cli/Analysis.h"

#include <cstdio>
#include <string>
#include <utility>
#include <vector>

#include "cli/Terminal.h"
#include "engine/music/ExportFile.h"
#include "engine/music/RowExport.h"
#include "engine/rows/RowMatrix.h"
#include "engine/rows/RowReport.h"
#include "engine/rows/RowReportJson.h"

namespace dodeko::cli {
namespace {

// The forms to write: all of them, the one named, or the row as typed (the P form on its first
// note), named as the matrix in the notes base names them.
std::vector<NamedRow> FormsToWrite(const Request& request, const Row& row) {
    const std::int32_t n = request.Run.Row.RowSize;
    const std::int32_t base = request.Run.Output.NotesBase;
    if (request.Form == "all") return AllForms(row, n, base);
    const std::string name =
        request.Form.empty() ? "P" + std::to_string(row.front() + base) : request.Form;
    return {{name, *RowForm(row, n, name, base)}};
}

// The files of --midi, --musicxml, --ly and --wav; false, with the reason said, when one fails
// or a stop came before it.
bool WriteExports(const Request& request, const Row& row) {
    const std::vector<NamedRow> rows = FormsToWrite(request, row);
    const std::pair<const std::string*, ExportFormat> files[] = {
        {&request.Midi, ExportFormat::Midi},
        {&request.MusicXml, ExportFormat::MusicXml},
        {&request.Ly, ExportFormat::LilyPond},
        {&request.Wav, ExportFormat::Wav}};
    for (const auto& [path, format] : files) {
        if (path->empty()) continue;
        if (StopRequested()) return false;
        if (const std::optional<std::string> fault =
                WriteExport(format, rows, request.Run.Row.RowSize, request.Export.Settings,
                            request.Export.SoundFont, *path, StopRequested)) {
            // A stop is said by the status line.
            if (!StopRequested()) std::fprintf(stderr, "dodeko-cli: %s\n", fault->c_str());
            return false;
        }
    }
    return true;
}

}  // namespace

int Analyze(const Request& request) {
    const std::int32_t n = request.Run.Row.RowSize;
    const Row row(request.Run.Row.Notes.begin() + 1, request.Run.Row.Notes.begin() + 1 + n);
    if (!WriteExports(request, row)) return StopRequested() ? SayStopped() : kExitFileError;
    const RowProperties p =
        AnalyzeRow(row, n, *ParseRowGroup(request.AnalyzeGroup), request.SegmentSize);
    const RowMatrix matrix(request.Run.Row);
    if (!request.Json) {
        for (const std::string& line : PropertiesLines(p, request.Run.Output.NotesBase))
            std::printf("%s\n", line.c_str());
        std::printf("Matrix:\n%s", matrix.Text(request.Run.Output.NotesBase).c_str());
        return FlushStandardOutput();
    }
    std::printf("%s\n", PropertiesJson(p, matrix).c_str());
    return FlushStandardOutput();
}

}  // namespace dodeko::cli
