// The report on one row and its files, for --analyze.
#include "cli/Analysis.h"

#include <cstdio>
#include <string>
#include <utility>
#include <vector>

#include "cli/Arguments.h"
#include "cli/Terminal.h"
#include "engine/music/ExportFile.h"
#include "engine/music/RowExport.h"
#include "engine/music/RowPictures.h"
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

// The files of --midi, --musicxml, --ly, --wav and --svg; false, with the reason said, when one
// fails or a stop came before it.
bool WriteExports(const Request& request, const Row& row) {
    const std::vector<NamedRow> rows = FormsToWrite(request, row);
    ExportSettings settings = request.Export.Settings;
    if (settings.Title.empty() && request.Form == "all")
        settings.Title = "Forms of P" + std::to_string(row.front() + request.Run.Output.NotesBase);
    const std::pair<const std::string*, ExportFormat> files[] = {
        {&request.Midi, ExportFormat::Midi},
        {&request.MusicXml, ExportFormat::MusicXml},
        {&request.Ly, ExportFormat::LilyPond},
        {&request.Wav, ExportFormat::Wav},
        {&request.Svg, ExportFormat::StaffSvg}};
    for (const auto& [path, format] : files) {
        if (path->empty()) continue;
        if (StopRequested()) return false;
        if (const std::optional<std::string> fault =
                WriteExport(format, rows, request.Run.Row.RowSize, settings,
                            request.Export.SoundFont, *path, StopRequested)) {
            // A stop is said by the status line.
            if (!StopRequested()) std::fprintf(stderr, "dodeko-cli: %s\n", fault->c_str());
            return false;
        }
    }
    if (!request.CircleSvg.empty()) {
        const std::int32_t n = request.Run.Row.RowSize;
        const std::string svg =
            CircleSvg(row, n, LineLayout::From(request.Run.Output, n),
                      settings.Title.empty() ? rows.front().Name : settings.Title);
        ExportTarget target(request.CircleSvg);
        if (!target.File)
            return std::fprintf(stderr, "dodeko-cli: %s\n", target.Fault().c_str()), false;
        const bool written = std::fwrite(svg.data(), 1, svg.size(), target.File) == svg.size();
        if (const std::optional<std::string> fault = target.Close(written)) {
            std::fprintf(stderr, "dodeko-cli: %s\n", fault->c_str());
            return false;
        }
    }
    return true;
}

}  // namespace

namespace {

// The report on one row, as text or as JSON (on one line for a row of many).
void Report(const Request& request, const RowState& state, int indent) {
    const std::int32_t n = state.RowSize;
    const Row row(state.Notes.begin() + 1, state.Notes.begin() + 1 + n);
    const RowProperties p =
        AnalyzeRow(row, n, *ParseRowGroup(request.AnalyzeGroup), request.SegmentSize);
    const RowMatrix matrix(state);
    if (request.Json) {
        std::printf("%s\n", PropertiesJson(p, matrix, indent).c_str());
        return;
    }
    for (const std::string& line : PropertiesLines(p, request.Run.Output.NotesBase))
        std::printf("%s\n", line.c_str());
    std::printf("Matrix:\n%s", matrix.Text(request.Run.Output.NotesBase).c_str());
}

// --analyze -: each line of standard input a row (a result file's line: its notes field), a
// report for each, text ones a blank line apart. A line that does not read is said, and the
// others are reported; the exit status then says that some input was refused.
int ReportOnInput(const Request& request) {
    const OutputSettings& s = request.Run.Output;
    const std::string fields{s.ListSeparator, s.FieldSeparator, s.ListSeparator};
    std::string line;
    int refused = 0;
    std::int64_t number = 0, reported = 0;
    for (int c = 0; c != EOF;) {
        line.clear();
        while ((c = std::getchar()) != EOF && c != '\n') line += static_cast<char>(c);
        ++number;
        if (!line.empty() && line.back() == '\r') line.pop_back();
        if (line.find_first_not_of(" \t") == std::string::npos) continue;
        if (const std::size_t at = line.find(fields); at != std::string::npos) line.resize(at);
        std::string refusal;
        const RowBuild build =
            ReadAnalyzedRow(line, request.Run.Row.RowSize, s.NotesBase, s.ListSeparator, refusal);
        if (!refusal.empty()) {
            std::fprintf(stderr, "dodeko-cli: line %lld of standard input: %s\n",
                         static_cast<long long>(number), OneLine(refusal).c_str());
            refused = kExitRefused;
            continue;
        }
        if (reported++ > 0 && !request.Json) std::printf("\n");
        Report(request, build.Row, -1);
        if (StopRequested()) return SayStopped();
    }
    if (const int failed = FlushStandardOutput()) return failed;
    return refused;
}

}  // namespace

int Analyze(const Request& request) {
    if (request.AnalyzeInput) return ReportOnInput(request);
    const std::int32_t n = request.Run.Row.RowSize;
    const Row row(request.Run.Row.Notes.begin() + 1, request.Run.Row.Notes.begin() + 1 + n);
    if (!WriteExports(request, row)) return StopRequested() ? SayStopped() : kExitFileError;
    // A file written to standard output has it to itself.
    for (const std::string* path : {&request.Midi, &request.MusicXml, &request.Ly, &request.Wav,
                                    &request.Svg, &request.CircleSvg})
        if (*path == "-") return 0;
    Report(request, request.Run.Row, 2);
    return FlushStandardOutput();
}

}  // namespace dodeko::cli
