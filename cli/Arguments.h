// The command line's arguments: parsed as given, then checked into a request before any work.
#pragma once

#include <unistd.h>

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "engine/count/AllIntJoin.h"
#include "engine/request/ExportRequest.h"
#include "engine/request/RunRequest.h"
#include "engine/rows/RowFilter.h"
#include "engine/rows/RowInput.h"

namespace dodeko::cli {

// The numbers of the command line as typed: each read by one checked parser, never wrapped.
struct NumberTexts {
    std::optional<std::string> Size, NotesBase, IntervalsBase, Prefixes, Threads, SegmentSize,
        Tempo, Program, Note0Hz, WavPeak;
};

// The command line as given, before it is checked.
struct Arguments {
    RunChoice Run;
    NumberTexts Numbers;
    std::string Dup = "any", Output, ListSep = ",", FieldSep = "*";
    std::vector<std::string> Save{"notes"};
    bool SeparateFields = false, CountOnly = false;
    bool Progress = ::isatty(STDERR_FILENO) != 0;
    bool NoSymmetry = false;
    std::string Part;  // --part K/N
    bool Units = false;
    bool FixedRows = false;
    bool NoRetrograde = false;
    std::string Isa;          // --isa scalar|avx2|avx512
    std::string Analyze;      // --analyze ROW
    bool HasAnalyze = false;  // given, even as an empty text
    bool Json = false;
    std::string Midi, MusicXml, Ly, Wav, Svg, CircleSvg, Form;
    std::string KeyRange;  // --key-range LOW,HIGH
    ExportChoice Export;
    std::vector<std::string> ExportSettingsGiven;  // --tempo, --form...: files must be asked for
};

// A checked request: the run, and what the command line does with it.
struct Request {
    RunRequest Run;
    bool CountOnly = false;
    bool Progress = false;
    int Prefixes = 0;
    bool Symmetry = true;
    int Part = 0, Parts = 0;     // Parts > 0: only part Part of a count by joining
    bool Units = false;          // list the units of work of a count by joining
    bool FixedRows = false;      // the terms of Burnside's lemma but the identity's
    bool Retrograde = true;      // a count by joining takes the retrograde among its symmetries
    std::optional<JoinIsa> Isa;  // a count by joining: none, the default
    bool Analyze = false;        // report on the one row in Run.Row
    bool AnalyzeInput = false;   // --analyze -: a report on each row of standard input
    bool Json = false;
    int SegmentSize = 3;
    std::string AnalyzeGroup = "IRMQ";
    // --analyze: files of the row or its forms; Form "" for the row as typed.
    std::string Midi, MusicXml, Ly, Wav, Svg, CircleSvg, Form;
    ExportRequest Export;
};

// Parses the command line; an exit code when the program ends here (help, version, a fault).
std::optional<int> ParseArguments(int argc, char** argv, Arguments& a);

// Checks everything before any file is touched: the request, or why it is refused.
std::optional<Request> CheckArguments(const Arguments& a, std::string& refusal);

// A whole number in decimal, with no wrap-around: nullopt for anything else.
std::optional<std::int64_t> ReadWholeNumber(std::string_view text);
// Two whole numbers around a separator: "3/7", "21,108".
bool ReadPair(std::string_view text, char separator, std::int64_t& first, std::int64_t& second);

// A whole row as --analyze reads it: `refusal` says why it does not read, empty when it does.
RowBuild ReadAnalyzedRow(std::string_view text, std::int32_t size, std::int32_t notesBase,
                         char listSeparator, std::string& refusal);

// A value as one line of a refusal: a control character (a line break) written as an escape.
std::string OneLine(std::string_view text);

}  // namespace dodeko::cli
