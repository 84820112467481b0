// Checking the command line's arguments into a request, through the front door.
#include "cli/Arguments.h"

#include <algorithm>
#include <charconv>
#include <cstdint>

#include "engine/count/AllIntJoin.h"
#include "engine/music/RowExport.h"
#include "engine/rows/RowInput.h"
#include "engine/rows/RowTheory.h"
#include "engine/search/Search.h"

namespace dodeko::cli {
namespace {

bool OneCharacter(const std::string& s, char& c) {
    if (s.size() != 1) return false;
    c = s[0];
    return true;
}

// Whether the request is a count made by joining half-rows, as `option` needs.
bool Joined(const Request& r, const char* option, std::string& refusal) {
    if (r.CountOnly && r.Symmetry && !r.Run.Filter && CountsByJoin(r.Run.Type, r.Run.Row))
        return true;
    refusal = std::string(option) +
              " applies only to a count (--count) of All Int rows of an even size from " +
              std::to_string(kJoinFromSize) + " to " + std::to_string(kJoinMaxSize) +
              " notes, with at most one fixed note and no filter";
    return false;
}

// Two whole numbers around a separator: "3/7", "21,108".
bool ReadPair(std::string_view text, char separator, std::int64_t& first, std::int64_t& second) {
    const std::size_t at = text.find(separator);
    if (at == std::string_view::npos) return false;
    const std::optional<std::int64_t> a = ReadWholeNumber(text.substr(0, at));
    const std::optional<std::int64_t> b = ReadWholeNumber(text.substr(at + 1));
    if (!a || !b) return false;
    first = *a;
    second = *b;
    return true;
}

// --part K/N, for a count that joins half-rows only: a part of any other count would not add up.
bool ReadPart(const std::string& text, Request& r, std::string& refusal) {
    std::int64_t part = -1, parts = 0;
    if (!ReadPair(text, '/', part, parts) || parts < 1 || part < 0 || part >= parts ||
        parts > INT32_MAX) {
        refusal = "--part takes K/N with 0 <= K < N, not " + text;
        return false;
    }
    if (!Joined(r, "--part", refusal)) return false;
    r.Part = static_cast<int>(part);
    r.Parts = static_cast<int>(parts);
    return true;
}

// --isa NAME, for a count that joins half-rows, on a processor that has those instructions.
bool ReadIsa(const std::string& name, Request& r, std::string& refusal) {
    if (!Joined(r, "--isa", refusal)) return false;
    r.Isa = JoinIsaNamed(name);
    if (!JoinIsaRuns(*r.Isa)) {
        refusal = "--isa " + name + ": this processor does not run those instructions (it runs " +
                  std::string(JoinIsaName(FastestJoinIsa())) + ")";
        return false;
    }
    return true;
}

// --analyze: one whole row, read as --notes would be, and the settings of its files.
std::optional<Request> CheckAnalyze(const Arguments& a, Request& r, std::string& refusal) {
    RowText in;
    in.RowSize = r.Run.Row.RowSize;
    in.Type = RowType::All;  // any row may be analyzed, whatever its intervals
    in.Notes = a.Analyze;
    in.NotesBase = a.NotesBase;
    in.ListSeparator = r.Run.Output.ListSeparator;
    const RowBuild build = BuildRow(in);
    if (build.Refusal) {
        refusal = RefusalText(*build.Refusal, "--analyze");
        return std::nullopt;
    }
    if (build.Row.NoteCount != build.Row.RowSize) {
        refusal = "--analyze takes a whole row of " + std::to_string(build.Row.RowSize) +
                  " notes (--size), not " + std::to_string(build.Row.NoteCount);
        return std::nullopt;
    }
    if (!a.Run.Filter.Classes.empty()) {
        if (!ParseRowGroup(a.Run.Filter.Classes)) {
            refusal =
                "--classes takes a group of the letters I, R, M and Q, not " + a.Run.Filter.Classes;
            return std::nullopt;
        }
        r.AnalyzeGroup = a.Run.Filter.Classes;
    }
    if (!a.Form.empty() && a.Form != "all" &&
        !RowForm({0}, build.Row.RowSize, a.Form, a.NotesBase)) {
        refusal = "--form takes P, I, R or RI and a note of the scale (P" +
                  std::to_string(a.NotesBase) + ", RI7), or all; not " + a.Form;
        return std::nullopt;
    }
    ExportChoice e = a.Export;
    if (!a.KeyRange.empty() && !ReadPair(a.KeyRange, ',', e.LowKey, e.HighKey)) {
        refusal =
            "--key-range takes two MIDI keys LOW,HIGH from 12 to 127, at least an octave apart "
            "(the piano's: 21,108); not " +
            a.KeyRange;
        return std::nullopt;
    }
    std::optional<ExportRequest> settings =
        ReadExportRequest(e, build.Row.RowSize, !a.Wav.empty(), Front::CommandLine, refusal);
    if (!settings) return std::nullopt;
    r.Export = std::move(*settings);
    r.Midi = a.Midi;
    r.MusicXml = a.MusicXml;
    r.Ly = a.Ly;
    r.Wav = a.Wav;
    r.Form = a.Form;
    r.Run.Row = build.Row;
    r.Run.Filter.reset();
    r.Analyze = true;
    r.Json = a.Json;
    r.SegmentSize = a.SegmentSize;
    return r;
}

}  // namespace

std::optional<std::int64_t> ReadWholeNumber(std::string_view text) {
    while (!text.empty() && text.front() == ' ') text.remove_prefix(1);
    while (!text.empty() && text.back() == ' ') text.remove_suffix(1);
    if (!text.empty() && text.front() == '+') text.remove_prefix(1);
    std::int64_t value = 0;
    const char* end = text.data() + text.size();
    const auto [ptr, ec] = std::from_chars(text.data(), end, value);
    if (text.empty() || ec != std::errc() || ptr != end) return std::nullopt;
    return value;
}

std::optional<Request> CheckArguments(const Arguments& a, std::string& refusal) {
    Request r;
    RunChoice run = a.Run;
    OutputSettings s;
    if (!OneCharacter(a.ListSep, s.ListSeparator)) {
        refusal = "--list-sep takes one character";
        return std::nullopt;
    }
    if (!OneCharacter(a.FieldSep, s.FieldSeparator)) {
        refusal = "--field-sep takes one character";
        return std::nullopt;
    }
    run.NotesBase = a.NotesBase;
    run.IntervalsOffset = a.IntervalsBase - 1;
    run.ListSeparator = s.ListSeparator;
    // The filter of --analyze is a group for the report, not a run's.
    if (a.HasAnalyze) run.Filter = {};
    std::optional<RunRequest> checked = ReadRunRequest(run, Front::CommandLine, refusal);
    if (!checked) return std::nullopt;
    r.Run = std::move(*checked);
    s.NotesBase = r.Run.Output.NotesBase;
    s.IntervalsOffset = r.Run.Output.IntervalsOffset;
    r.Run.Output = s;
    if (a.HasAnalyze) return CheckAnalyze(a, r, refusal);

    auto saved = [&a](const char* what) {
        return std::find(a.Save.begin(), a.Save.end(), what) != a.Save.end();
    };
    OutputSettings& out = r.Run.Output;
    out.SaveNotes = !a.CountOnly && saved("notes");
    out.SaveIntervals = !a.CountOnly && saved("intervals");
    out.SaveMissingInterval = saved("missing");
    out.SaveForceMissingInterval = saved("force-missing");
    out.SeparateFields = a.SeparateFields;
    r.Run.ResultFile = a.Output;
    r.CountOnly = a.CountOnly;
    r.Progress = a.Progress;
    r.Prefixes = a.Prefixes;
    // A depth past the last position but one would list the same beginnings as that one.
    if (const std::int32_t most = MostPrefixDepth(r.Run.Row); r.Prefixes > most) {
        refusal = most == 0 ? "--prefixes: the fixed beginning leaves nothing to split"
                            : "--prefixes takes 1 to " + std::to_string(most) +
                                  " for this beginning (its free positions but the last), not " +
                                  std::to_string(r.Prefixes);
        return std::nullopt;
    }
    r.Symmetry = !a.NoSymmetry;
    if (!a.Part.empty() && !ReadPart(a.Part, r, refusal)) return std::nullopt;
    r.Units = a.Units;
    if (r.Units && !Joined(r, "--units", refusal)) return std::nullopt;
    r.Retrograde = !a.NoRetrograde;
    if (!r.Retrograde && !Joined(r, "--no-retrograde", refusal)) return std::nullopt;
    if (!a.Isa.empty() && !ReadIsa(a.Isa, r, refusal)) return std::nullopt;
    return r;
}

}  // namespace dodeko::cli
