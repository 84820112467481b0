// Checking the command line's arguments into a request, through the front door.
#include "cli/Arguments.h"

#include <algorithm>
#include <charconv>
#include <cstdint>
#include <cstdio>
#include <cstdlib>

#include "cli/CountArguments.h"
#include "engine/music/RowExport.h"
#include "engine/rows/FieldSyntax.h"
#include "engine/rows/RowInput.h"
#include "engine/rows/RowTheory.h"
#include "engine/search/Search.h"

namespace dodeko::cli {
namespace {

// A separator that a line can be read back by: one character, no digit, sign, "$" (the
// fields' numbers) nor control character (a line break would split a row).
bool ReadSeparator(const char* option, const std::string& s, char& c, std::string& refusal) {
    // The size is tested first, so s[0] is read only from a text of exactly one byte. On refusal c
    // keeps its earlier value.
    if (s.size() == 1 && UsableSeparator(s[0])) {
        c = s[0];
        return true;
    }
    refusal = std::string(option) +
              " takes one character that is no digit, sign, $ nor control character, not \"" +
              OneLine(s) + "\"";
    return false;
}

// Numbers as the user typed them, read by one parser: a whole number or a real one, each
// refused in one set of words when it is none, or too large to hold.
std::optional<std::int64_t> WholeOption(const char* option, const std::string& text,
                                        std::string& refusal) {
    // ReadWholeNumber gives the same nullopt for a malformed text and for one too large, so the
    // lines below look at the text again only to choose the wording of the refusal.
    if (const std::optional<std::int64_t> value = ReadWholeNumber(text)) return value;
    std::string_view digits = text;
    while (!digits.empty() && digits.front() == ' ') digits.remove_prefix(1);
    if (!digits.empty() && (digits.front() == '+' || digits.front() == '-'))
        digits.remove_prefix(1);
    // all_of is true for an empty range, so the emptiness test is what makes "" or a lone "-" "not
    // a whole number". For example, "99999999999999999999" is all digits and is told it is out of
    // range, while "12x" is not.
    const bool number = !digits.empty() && std::all_of(digits.begin(), digits.end(),
                                                       [](char c) { return c >= '0' && c <= '9'; });
    // The first wording can quote the text without OneLine: by then it holds nothing but leading
    // spaces, one sign and digits.
    refusal = number ? std::string(option) + " is out of range: " + text
                     : std::string(option) + " takes a whole number, not \"" + OneLine(text) + "\"";
    return std::nullopt;
}
std::optional<double> RealOption(const char* option, const std::string& text,
                                 std::string& refusal) {
    char* end = nullptr;
    const double value = std::strtod(text.c_str(), &end);
    // strtod stops at the first character it cannot use, so end must reach the end of the text:
    // "1.5x" stops at the x and is refused. An empty text would pass that comparison, hence the
    // separate test.
    if (!text.empty() && end == text.c_str() + text.size()) return value;
    refusal = std::string(option) + " takes a number, not \"" + OneLine(text) + "\"";
    return std::nullopt;
}

// Every number of the command line into the choices, or the refusal of the first that is none.
bool ReadNumbers(Arguments& a, std::int64_t& notesBase, std::int64_t& intervalsBase,
                 std::int64_t& prefixes, std::optional<std::int64_t>& segmentSize,
                 std::string& refusal) {
    const NumberTexts& t = a.Numbers;
    // An option that was not given counts as success and leaves its target alone, so the default
    // already held there stands. A refused text does not touch the target either.
    const auto whole = [&](const char* option, const std::optional<std::string>& text,
                           std::int64_t& to) {
        if (!text) return true;
        const std::optional<std::int64_t> value = WholeOption(option, *text, refusal);
        if (value) to = *value;
        return value.has_value();
    };
    const auto real = [&](const char* option, const std::optional<std::string>& text, auto& to) {
        if (!text) return true;
        const std::optional<double> value = RealOption(option, *text, refusal);
        if (value) to = *value;
        return value.has_value();
    };
    // These two go through locals because their targets must change only when the option was
    // given.
    std::int64_t threads = 0, segment = 0;
    // The chain stops at the first option that fails, so refusal describes that one. Numbers read
    // before it have already been written into a, which is why CheckArguments passes its own copy.
    if (!whole("--size", t.Size, a.Run.Size) || !whole("--notes-base", t.NotesBase, notesBase) ||
        !whole("--intervals-base", t.IntervalsBase, intervalsBase) ||
        !whole("--prefixes", t.Prefixes, prefixes) || !whole("--threads", t.Threads, threads) ||
        !whole("--segment-size", t.SegmentSize, segment) ||
        !whole("--tempo", t.Tempo, a.Export.Tempo) ||
        !whole("--program", t.Program, a.Export.Program) ||
        !real("--note0-hz", t.Note0Hz, a.Export.Note0Hz) ||
        !real("--wav-peak", t.WavPeak, a.Export.PeakDb))
        return false;
    if (t.Threads) a.Run.Threads = threads;
    // Kept optional so that CheckAnalyze can tell a size that was asked for, which it may refuse,
    // from the default, which it shortens to fit.
    if (t.SegmentSize) segmentSize = segment;
    // The bases are checked while still 64 bits wide; CheckArguments narrows them to 32 bits
    // afterwards and relies on these ranges.
    if (notesBase != 0 && notesBase != 1) {
        refusal = "--notes-base takes 0 or 1, not " + std::to_string(notesBase);
        return false;
    }
    if (intervalsBase < 0 || intervalsBase > 2) {
        refusal = "--intervals-base takes 0, 1 or 2, not " + std::to_string(intervalsBase);
        return false;
    }
    // Tested only when given: 0 is the value for no split at all, so typing 0 is refused while
    // leaving the option out is not.
    if (t.Prefixes && prefixes < 1) {
        refusal = "--prefixes takes a depth of 1 or more, not " + std::to_string(prefixes);
        return false;
    }
    return true;
}

// --analyze: one whole row, read as --notes would be (or the rows of standard input, each
// read so later), and the settings of its files.
std::optional<Request> CheckAnalyze(const Arguments& a, Request& r,
                                    std::optional<std::int64_t> segmentSize, std::string& refusal) {
    const std::int32_t notesBase = r.Run.Output.NotesBase;
    const std::string files[] = {a.Midi, a.MusicXml, a.Ly, a.Wav, a.Svg, a.CircleSvg};
    const bool exports = std::any_of(std::begin(files), std::end(files),
                                     [](const std::string& f) { return !f.empty(); });
    // How files are written, with none to write, would do nothing.
    if (!exports && !a.ExportSettingsGiven.empty()) {
        refusal = a.ExportSettingsGiven.front() +
                  " sets how a file is written: give --midi, --musicxml, --ly, --wav or --svg";
        return std::nullopt;
    }
    // Two files written to the same stream would run into each other, so at most one may be "-".
    if (std::count(std::begin(files), std::end(files), "-") > 1) {
        refusal =
            "only one of --midi, --musicxml, --ly, --wav, --svg and --circle-svg can go to "
            "standard output";
        return std::nullopt;
    }
    r.AnalyzeInput = a.Analyze == "-";
    if (r.AnalyzeInput && exports) {
        refusal = "--analyze - reports on many rows: its files take one row (--analyze ROW)";
        return std::nullopt;
    }
    // With "-" there is no row to read yet, so the row of the checked run takes its place and its
    // RowSize serves the checks of the form and the segments below.
    const RowBuild build = r.AnalyzeInput ? RowBuild{r.Run.Row, std::nullopt}
                                          : ReadAnalyzedRow(a.Analyze, r.Run.Row.RowSize, notesBase,
                                                            r.Run.Output.ListSeparator, refusal);
    // The text of refusal decides here, not build.Refusal, because a row with too few notes sets
    // only the text. This needs refusal to be empty when the checks begin.
    if (!r.AnalyzeInput && !refusal.empty()) return std::nullopt;
    // Read from a, not from r: CheckArguments empties the run's filter before the request is
    // checked, so the letters survive only in the arguments. Without them AnalyzeGroup keeps its
    // default.
    if (!a.Run.Filter.Classes.empty()) {
        if (!ParseRowGroup(a.Run.Filter.Classes)) {
            refusal =
                "--classes takes a group of the letters I, R, M and Q, not " + a.Run.Filter.Classes;
            return std::nullopt;
        }
        r.AnalyzeGroup = a.Run.Filter.Classes;
    }
    // The form made here is dropped; only whether RowForm yields one for this name, size and base
    // matters. "all" is let through beforehand as it names no single form.
    if (!a.Form.empty() && a.Form != "all" && !RowForm({0}, build.Row.RowSize, a.Form, notesBase)) {
        refusal = "--form takes P, I, R or RI and a note of the scale (P" +
                  std::to_string(notesBase) + ", RI7), or all; not " + OneLine(a.Form);
        return std::nullopt;
    }
    // Segments longer than the row would be the row itself, said as if they were asked.
    const std::int32_t n = build.Row.RowSize;
    // Narrowed before the range is checked, but the check below compares the 64-bit value and
    // returns, so a wrapped size is never used.
    r.SegmentSize = static_cast<int>(segmentSize.value_or(3));
    if (segmentSize && (*segmentSize < 1 || *segmentSize > n)) {
        refusal = "--segment-size takes 1 to " + std::to_string(n) +
                  " (the notes of the row), not " + std::to_string(*segmentSize);
        return std::nullopt;
    }
    // Only the default can still be too long here: for a row of 2 notes, the 3 becomes 2.
    r.SegmentSize = std::min(r.SegmentSize, static_cast<int>(n));
    ExportChoice e = a.Export;
    // The comma is fixed, whatever --list-sep says. ReadPair looks only at the shape of the text,
    // so "21,108" gives LowKey 21 and HighKey 108, which go on to ReadExportRequest with the other
    // settings.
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
    r.Svg = a.Svg;
    r.CircleSvg = a.CircleSvg;
    r.Form = a.Form;
    r.Run.Row = build.Row;
    r.Run.Filter.reset();
    r.Analyze = true;
    r.Json = a.Json;
    return r;
}

}  // namespace

std::string OneLine(std::string_view text) {
    std::string line;
    for (const char c : text) {
        if (c == '\n') {
            line += "\\n";
        } else if (c == '\r') {
            line += "\\r";
        } else if (c == '\t') {
            line += "\\t";
        } else if (static_cast<unsigned char>(c) < 0x20 || c == 0x7f) {
            // The cast to unsigned char in the test above keeps bytes from 0x80 up, as in UTF-8
            // text, out of this branch; as a signed char they would be negative and count as below
            // 0x20. Four characters such as \x1b and the closing null fit in the buffer.
            char hex[8];
            std::snprintf(hex, sizeof hex, "\\x%02x", static_cast<unsigned char>(c));
            line += hex;
        } else {
            line += c;
        }
    }
    return line;
}

// Fails in two ways: BuildRow refuses the text, or it reads well but holds fewer notes than the
// row needs. The second leaves build.Refusal empty, so callers must look at the refusal text. On
// success that text is not touched, not even cleared.
RowBuild ReadAnalyzedRow(std::string_view text, std::int32_t size, std::int32_t notesBase,
                         char listSeparator, std::string& refusal) {
    RowText in;
    in.RowSize = size;
    in.Type = RowType::All;  // any row may be analyzed, whatever its intervals
    in.Notes.assign(text);
    in.NotesBase = notesBase;
    in.ListSeparator = listSeparator;
    RowBuild build = BuildRow(in);
    if (build.Refusal) {
        refusal = RefusalText(*build.Refusal, "--analyze");
    } else if (build.Row.NoteCount != build.Row.RowSize) {
        refusal = "--analyze takes a whole row of " + std::to_string(build.Row.RowSize) +
                  " notes (--size), not " + std::to_string(build.Row.NoteCount);
    }
    return build;
}

// Splits at the first separator, so "3/7" gives 3 and 7, while "1/2/3" fails because "2/3" is no
// whole number. Both sides are read before either output is written: a failure leaves first and
// second as they were.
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

std::optional<std::int64_t> ReadWholeNumber(std::string_view text) {
    while (!text.empty() && text.front() == ' ') text.remove_prefix(1);
    while (!text.empty() && text.back() == ' ') text.remove_suffix(1);
    // from_chars accepts a minus sign but neither a plus sign nor spaces, so those are taken off
    // beforehand.
    if (!text.empty() && text.front() == '+') text.remove_prefix(1);
    std::int64_t value = 0;
    const char* end = text.data() + text.size();
    const auto [ptr, ec] = std::from_chars(text.data(), end, value);
    // Each way to fail shows differently: a number beyond 64 bits sets ec, and trailing
    // characters, as in "12x", leave ptr short of end.
    if (text.empty() || ec != std::errc() || ptr != end) return std::nullopt;
    return value;
}

// Runs in a fixed order: numbers, separators, the run itself, then either the analysis or the
// options of a search or count. Each step uses values that the earlier ones have checked, and the
// first failure ends it with its refusal.
std::optional<Request> CheckArguments(const Arguments& given, std::string& refusal) {
    Request r;
    Arguments a = given;
    std::int64_t notesBase = 0, intervalsBase = 1, prefixes = 0;
    std::optional<std::int64_t> segmentSize;
    if (!ReadNumbers(a, notesBase, intervalsBase, prefixes, segmentSize, refusal))
        return std::nullopt;
    RunChoice run = a.Run;
    OutputSettings s;
    if (!ReadSeparator("--list-sep", a.ListSep, s.ListSeparator, refusal) ||
        !ReadSeparator("--field-sep", a.FieldSep, s.FieldSeparator, refusal))
        return std::nullopt;
    if (a.SeparateFields && s.ListSeparator == s.FieldSeparator) {
        refusal = "--field-sep must differ from --list-sep, which separate fields surround";
        return std::nullopt;
    }
    run.NotesBase = static_cast<std::int32_t>(notesBase);
    // The base becomes a shift from intervals counted from 1: bases 0, 1 and 2 give offsets -1, 0
    // and 1.
    run.IntervalsOffset = static_cast<std::int32_t>(intervalsBase) - 1;
    run.ListSeparator = s.ListSeparator;
    // The filter of --analyze is a group for the report, not a run's.
    if (a.HasAnalyze) run.Filter = {};
    std::optional<RunRequest> checked = ReadRunRequest(run, Front::CommandLine, refusal);
    if (!checked) return std::nullopt;
    r.Run = std::move(*checked);
    // So far s holds only the separators. The checked bases must be copied in before s replaces
    // the whole Output, or they would be lost, and CheckAnalyze reads both the base and the list
    // separator from there.
    s.NotesBase = r.Run.Output.NotesBase;
    s.IntervalsOffset = r.Run.Output.IntervalsOffset;
    r.Run.Output = s;
    // Returning here skips everything below, so CountOnly, Progress, Prefixes and the options of a
    // count keep their defaults in an analysis.
    if (a.HasAnalyze) return CheckAnalyze(a, r, segmentSize, refusal);

    auto saved = [&a](const char* what) {
        return std::find(a.Save.begin(), a.Save.end(), what) != a.Save.end();
    };
    // A file of lines that hold nothing is no result: a count says the same.
    if (!a.CountOnly && saved("none") && !saved("notes") && !saved("intervals") &&
        !saved("missing") && !saved("force-missing")) {
        refusal = "--save none writes lines that hold nothing: --count counts the rows";
        return std::nullopt;
    }
    OutputSettings& out = r.Run.Output;
    // A count drops the notes and intervals, "notes" being saved by default, but the two settings
    // for missing intervals are passed on either way.
    out.SaveNotes = !a.CountOnly && saved("notes");
    out.SaveIntervals = !a.CountOnly && saved("intervals");
    out.SaveMissingInterval = saved("missing");
    out.SaveForceMissingInterval = saved("force-missing");
    out.SeparateFields = a.SeparateFields;
    r.Run.ResultFile = a.Output;
    r.CountOnly = a.CountOnly;
    r.Progress = a.Progress;
    // Capped so that a huge depth cannot wrap when narrowed to int. The check below uses the
    // uncapped number, so its refusal quotes what was typed.
    r.Prefixes = static_cast<int>(std::min<std::int64_t>(prefixes, INT32_MAX));
    // A depth past the last position but one would list the same beginnings as that one.
    if (const std::int32_t most = MostPrefixDepth(r.Run.Row); prefixes > most) {
        // With no free position to split on, a range of "1 to 0" would make no sense, so that case
        // has its own words.
        refusal = most == 0 ? "--prefixes: the fixed beginning leaves nothing to split"
                            : "--prefixes takes 1 to " + std::to_string(most) +
                                  " for this beginning (its free positions but the last), not " +
                                  std::to_string(prefixes);
        return std::nullopt;
    }
    r.Symmetry = !a.NoSymmetry;
    // Comes last because it reads CountOnly, Symmetry and the run's filter, type and row from r to
    // decide whether options such as --part apply.
    if (!CheckCountArguments(a, r, refusal)) return std::nullopt;
    return r;
}

}  // namespace dodeko::cli
