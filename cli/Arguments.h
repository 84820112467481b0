// The command line's arguments: parsed as given, then checked into a request before any work.
#pragma once

#include <unistd.h>

#include <algorithm>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "engine/count/AllIntJoin.h"
#include "engine/files/OutputSettings.h"
#include "engine/music/RowExport.h"
#include "engine/rows/RowFilter.h"
#include "engine/rows/RowInput.h"
#include "engine/rows/RowModel.h"

namespace dodeko::cli {

// The command line as given, before it is checked.
struct Arguments {
    RowText Row;
    std::string Type = "all", Notes, Intervals, Dup = "any", Output, ListSep = ",", FieldSep = "*";
    bool HasIntervals = false;
    std::vector<std::string> Save{"notes"};
    int NotesBase = 0, IntervalsBase = 1;
    bool SeparateFields = false, CountOnly = false;
    bool Progress = ::isatty(STDERR_FILENO) != 0;
    int Prefixes = 0;  // --prefixes D: list the split, run nothing
    int Threads = static_cast<int>(std::max(1u, std::thread::hardware_concurrency()));
    bool NoSymmetry = false;
    std::string Part;  // --part K/N
    bool Units = false;
    bool NoRetrograde = false;
    std::string Isa;  // --isa scalar|avx2|avx512
    FilterChoice Filter;
    std::string Analyze;      // --analyze ROW
    bool HasAnalyze = false;  // given, even as an empty text
    bool Json = false;
    int SegmentSize = 3;
    std::string Midi, MusicXml, Ly, Wav, SoundFont, Form, Spelling = "mixed", Register = "octave";
    std::string KeyRange;  // --key-range LOW,HIGH
    double WavPeak = -1;   // dBFS
    int Tempo = 60, Program = 0;
    double Note0Hz = 261.6255653005986;  // middle C, as the staff writes note 0
};

// A checked run: its fixed beginning, the layout of its lines and where they go.
struct Request {
    RowType Type = RowType::All;
    RowState Row;
    OutputSettings Output;
    bool CountOnly = false;
    std::string ResultFile;  // "-": standard output
    bool Progress = false;
    int Prefixes = 0;
    int Threads = 1;
    bool Symmetry = true;
    int Part = 0, Parts = 0;     // Parts > 0: only part Part of a count by joining
    bool Units = false;          // list the units of work of a count by joining
    bool Retrograde = true;      // a count by joining takes the retrograde among its symmetries
    std::optional<JoinIsa> Isa;  // a count by joining: none, the fastest
    std::optional<RowFilter> Filter;  // only the rows it keeps
    bool Analyze = false;             // report on the one row in Row
    bool Json = false;
    int SegmentSize = 3;
    std::string AnalyzeGroup = "IRMQ";
    // --analyze: files of the row or its forms; Form "" for the row as typed.
    std::string Midi, MusicXml, Ly, Form;
    std::string Wav, SoundFont;
    ExportSettings Export;
};

// Parses the command line; an exit code when the program ends here (help, version, a fault).
std::optional<int> ParseArguments(int argc, char** argv, Arguments& a);

// Checks everything before any file is touched: the request, or why it is refused.
std::optional<Request> CheckArguments(const Arguments& a, std::string& refusal);

}  // namespace dodeko::cli
