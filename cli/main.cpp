// dodeko-cli: the row search from a terminal or a script.
#include <signal.h>
#include <unistd.h>

#include <CLI/CLI.hpp>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <mutex>
#include <nlohmann/json.hpp>
#include <string>
#include <thread>
#include <vector>

#include "engine/count/AllIntJoin.h"
#include "engine/count/ClassCount.h"
#include "engine/files/RowMatrix.h"
#include "engine/music/ExportFile.h"
#include "engine/music/RowExport.h"
#include "engine/music/RowSound.h"
#include "engine/rows/RowFilter.h"
#include "engine/rows/RowInput.h"
#include "engine/rows/RowReport.h"
#include "engine/search/ParallelRun.h"
#include "engine/search/RowCount.h"
#include "engine/search/Search.h"
#include "engine/search/StatusText.h"

namespace {

using namespace dodeko;

constexpr int kExitFileError = 1;
constexpr int kExitRefused = 2;

// Ctrl-C is the Stop button, and so are SIGTERM (timeout, systemd, a batch system's time limit)
// and SIGHUP (the terminal gone): the handler only raises the run's stop flag and notes the
// signal, so that the exit status says which one by the shell's convention, 128 + its number.
std::atomic<RunContext*> g_activeRun{nullptr};
std::atomic<int> g_stopSignal{SIGINT};

extern "C" void OnStopSignal(int signal) {
    g_stopSignal.store(signal);
    if (RunContext* run = g_activeRun.load()) run->RequestStop();
}

int StoppedExitCode() {
    return 128 + g_stopSignal.load();
}

// Publishes the count at every 100th row; a separate thread shows it about ten times a second.
class CliRun : public RunContext {
public:
    std::atomic<RowCounter> shown{0};
    void ShowProgress(RowCounter count) override { shown.store(count, std::memory_order_relaxed); }
};

class ProgressLine {
public:
    explicit ProgressLine(CliRun& run) : run_(run), thread_([this] { Loop(); }) {}
    ~ProgressLine() {
        {
            std::lock_guard lock(mutex_);
            done_ = true;
        }
        wake_.notify_one();
        thread_.join();
        std::fputs("\n", stderr);
    }

private:
    void Loop() {
        const auto start = std::chrono::steady_clock::now();
        std::unique_lock lock(mutex_);
        while (!wake_.wait_for(lock, std::chrono::milliseconds(100), [this] { return done_; })) {
            const double s =
                std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
            const auto rows = run_.shown.load(std::memory_order_relaxed);
            std::fprintf(stderr, "\r%lld rows, %.0f rows/s", static_cast<long long>(rows),
                         s > 0 ? static_cast<double>(rows) / s : 0.0);
            const double share = run_.Share();
            const double left = timeLeft_.Update(s, share);
            if (share > 0) std::fprintf(stderr, ", %.1f%% done", 100 * share);
            if (left >= 0) std::fprintf(stderr, ", %s left", TimeText(left).c_str());
            std::fputs("   ", stderr);
            std::fflush(stderr);
            run_.AskShare();
        }
    }

    CliRun& run_;
    TimeLeft timeLeft_;
    std::mutex mutex_;
    std::condition_variable wake_;
    bool done_ = false;
    std::thread thread_;
};

// A refused beginning in the terms of the command line: the option and the token.
std::string RefusalText(const InputRefusal& r) {
    using Kind = InputRefusal::Kind;
    const bool notes = r.Field == FieldKind::Notes;
    const std::string quoted = "\"" + r.Text + "\"";
    const std::string where =
        " (token " + std::to_string(r.Token) + " of " + (notes ? "--notes" : "--intervals") + ")";
    switch (r.Reason) {
        case Kind::Unreadable:
            return "unreadable token " + quoted + where;
        case Kind::NoInterval:
            return "interval token " + quoted + " is no interval" + where;
        case Kind::TooMany:
            return std::string("too many ") +
                   (notes ? "notes in --notes (at most " : "intervals in --intervals (at most ") +
                   std::to_string(MaxTokens(r.Field)) + ")";
        case Kind::NotesAndIntervals:
            return "--intervals takes at most one note from --notes, not " + r.Text;
        case Kind::DuplicatedNote:
        case Kind::DuplicatedInterval:
            return r.Message + " (" + (notes ? "note " : "interval ") + std::to_string(r.Token) +
                   " of the row, " + r.Text + ")";
    }
    return r.Message;
}

bool OneCharacter(const std::string& s, char& c) {
    if (s.size() != 1) return false;
    c = s[0];
    return true;
}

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
    FilterChoice Filter;
    std::string Analyze;  // --analyze ROW
    bool Json = false;
    int SegmentSize = 3;
    std::string Midi, MusicXml, Ly, Wav, SoundFont, Form = "P0", Spelling = "mixed",
                                                    Register = "octave";
    int Tempo = 60, Program = 0;
    double Note0Hz = 261.63;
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
    int Part = 0, Parts = 0;  // Parts > 0: only part Part of a count by joining
    bool Units = false;       // list the units of work of a count by joining
    bool Retrograde = true;   // a count by joining takes the retrograde among its symmetries
    std::optional<RowFilter> Filter;  // only the rows it keeps
    bool Analyze = false;             // report on the one row in Row
    bool Json = false;
    int SegmentSize = 3;
    std::string AnalyzeGroup = "IRMQ";
    std::string Midi, MusicXml, Ly, Form = "P0";  // --analyze: files of the row or its forms
    std::string Wav, SoundFont;
    ExportOptions Export;
};

// Parses the command line; an exit code when the program ends here (help, version, a fault).
std::optional<int> ParseArguments(int argc, char** argv, Arguments& a) {
    CLI::App app{"Enumerates tone rows: every completion of a fixed beginning, in ascending order.",
                 "dodeko-cli"};
    app.set_version_flag("--version", "dodeko-cli 2.0.0");
    app.option_defaults()->always_capture_default();

    app.add_option("--size", a.Row.RowSize, "scale size")
        ->check(CLI::Range(kMinRowSize, kMaxRowSize));
    app.add_option("--type", a.Type, "row type: all, allint (All Int), allint1 (All Int - 1)")
        ->check(CLI::IsMember({"all", "allint", "allint1"}));
    app.add_option("--notes", a.Notes, "fixed notes, shown values in the notes base");
    auto* intervalsOpt = app.add_option("--intervals", a.Intervals,
                                        "fixed intervals, shown values in the intervals base");
    app.add_option("--dup", a.Dup,
                   "the interval an All Int - 1 row may repeat, in steps; any or 0: any");
    app.add_flag("--transpose", a.Row.Transpose,
                 "move the fixed notes down so that the first is 0");
    app.add_option("--notes-base", a.NotesBase, "number written for note 0")
        ->check(CLI::IsMember({0, 1}));
    app.add_option("--intervals-base", a.IntervalsBase, "number written for the one-step interval")
        ->check(CLI::IsMember({0, 1, 2}));
    app.add_option("--save", a.Save,
                   "comma list of notes, intervals, missing, force-missing, or none")
        ->delimiter(',')
        ->check(CLI::IsMember({"notes", "intervals", "missing", "force-missing", "none"}));
    app.add_flag("--separate-fields", a.SeparateFields, "write the field separator between fields");
    app.add_option("--list-sep", a.ListSep, "list separator, one character");
    app.add_option("--field-sep", a.FieldSep, "field separator, one character");
    auto* outputOpt =
        app.add_option("-o,--output", a.Output, "the result file; - for standard output");
    auto* countOpt = app.add_flag("--count", a.CountOnly, "count the rows only, write no file");
    auto* prefixesOpt = app.add_option(
        "--prefixes", a.Prefixes,
        "list the beginnings D notes longer that split the run, one per line, each ready for "
        "--notes, and run nothing");
    prefixesOpt->check(CLI::Range(1, kMaxRowSize));
    app.add_option("--threads", a.Threads,
                   "worker threads for a count or a file (default: the machine's cores); 1: one "
                   "search, as the desktop program runs it")
        ->check(CLI::Range(1, 1024));
    app.add_flag("--no-symmetry", a.NoSymmetry,
                 "count by visiting every row, not by the symmetries of the rows (nor, for All, "
                 "by the formula)");
    app.add_option("--part", a.Part,
                   "K/N: count only the units of work K, K + N, K + 2N... (0 <= K < N) of a "
                   "count of All Int rows by joining half-rows; the parts of 0..N-1 add up to "
                   "the count");
    app.add_flag("--units", a.Units,
                 "print the number of units of work of a count by joining half-rows (the "
                 "largest N for --part K/N that gives every part work), and count nothing");
    app.add_flag("--no-retrograde", a.NoRetrograde,
                 "count by joining half-rows with one set of each orbit of the units alone, "
                 "not of the units and the retrograde: the same count from other "
                 "representatives, for cross-checks");
    app.add_option(
        "--classes", a.Filter.Classes,
        "GROUP: only the least row of each class under transposition and the "
        "operations named (I inversion, R retrograde, M multiplication by every unit, Q "
        "the rotation at the middle interval, All Int only), such as I, IR, IRMQ; the least rows "
        "start on note 0, so a run from another first note keeps none");
    app.add_option(
           "--where", a.Filter.Where,
           "NAME=VALUE, repeatable, all must hold: combinatorial=P|I|RI|R|all (hexachordal), "
           "invariant=R|I|RI|M5|QR... (M: any multiplication), derived=K or "
           "derived=SETCLASS, segment=POS:K:SETCLASS (K notes from position POS); "
           "SETCLASS: a Forte name at 12 notes (6-Z44) or notes such as 0,1,4")
        ->allow_extra_args(false);
    auto* analyzeOpt = app.add_option(
        "--analyze", a.Analyze,
        "ROW: print the properties of one whole row (notes as for --notes): its class under "
        "--classes (default IRMQ), invariances, hexachordal combinatoriality, set classes of its "
        "segments and matrix; writes no file");
    app.add_flag("--json", a.Json, "with --analyze: the properties as JSON");
    app.add_option("--segment-size", a.SegmentSize,
                   "with --analyze: the size of the segments whose set classes are shown")
        ->check(CLI::Range(1, kMaxRowSize));
    std::vector<CLI::Option*> exports{
        app.add_option("--midi", a.Midi, "with --analyze: write a Standard MIDI File"),
        app.add_option("--musicxml", a.MusicXml, "with --analyze: write MusicXML 4.0"),
        app.add_option("--ly", a.Ly, "with --analyze: write LilyPond"),
        app.add_option("--wav", a.Wav,
                       "with --analyze: render a WAV file through FluidSynth, in the row's "
                       "equal temperament"),
        app.add_option("--soundfont", a.SoundFont,
                       "with --wav: the SoundFont (.sf2, .sf3); default: the General MIDI one "
                       "of /usr/share/sounds"),
        app.add_option("--form", a.Form,
                       "with --analyze: the form written, as the matrix names it: P, I, R or RI "
                       "and a note (P0, RI7), or all for the 4n forms"),
        app.add_option("--tempo", a.Tempo, "with --analyze: quarter notes a minute")
            ->check(CLI::Range(1, 1000)),
        app.add_option("--program", a.Program,
                       "with --analyze: the General MIDI program, 0..127 (0: piano)")
            ->check(CLI::Range(0, 127)),
        app.add_option("--note0-hz", a.Note0Hz, "with --analyze: the frequency of note 0")
            ->check(CLI::Range(8.0, 12000.0)),
        app.add_option("--spelling", a.Spelling, "with --analyze: mixed, sharps or flats")
            ->check(CLI::IsMember({"mixed", "sharps", "flats"})),
        app.add_option("--register", a.Register,
                       "with --analyze: octave (one octave up from note 0) or closest (each "
                       "note near the one before)")
            ->check(CLI::IsMember({"octave", "closest"}))};
    app.add_flag("--progress,!--no-progress", a.Progress, "a live progress line on standard error");
    outputOpt->excludes(countOpt);
    for (CLI::Option* option : exports) option->needs(analyzeOpt);
    analyzeOpt->excludes(outputOpt)->excludes(countOpt);
    app.footer(
        "Exit status: 0 done; 1 a file could not be written; 2 refused input; 130, 143 and 129 "
        "stopped after a whole row by SIGINT (Ctrl-C), SIGTERM and SIGHUP.");

    try {
        app.parse(argc, argv);
        if (!a.CountOnly && outputOpt->count() == 0 && prefixesOpt->count() == 0 &&
            analyzeOpt->count() == 0)
            throw CLI::RequiredError("-o,--output (or --count, --prefixes or --analyze)");
    } catch (const CLI::Success& e) {
        return app.exit(e);
    } catch (const CLI::ParseError& e) {
        app.exit(e);
        return kExitRefused;
    }
    a.HasIntervals = intervalsOpt->count() > 0;
    return std::nullopt;
}

// Whether the request is a count made by joining half-rows, as `option` needs.
bool Joined(const Request& r, const char* option, std::string& refusal) {
    if (r.CountOnly && r.Symmetry && !r.Filter && CountsByJoin(r.Type, r.Row)) return true;
    refusal = std::string(option) +
              " applies only to a count (--count) of All Int rows of an even size from " +
              std::to_string(kJoinFromSize) + " to " + std::to_string(kJoinMaxSize) +
              " notes, with at most one fixed note and no filter";
    return false;
}

// --part K/N, for a count that joins half-rows only: a part of any other count would not add up.
bool ReadPart(const std::string& text, Request& r, std::string& refusal) {
    int part = -1, parts = 0;
    char slash = 0, extra = 0;
    if (std::sscanf(text.c_str(), "%d %c %d %c", &part, &slash, &parts, &extra) != 3 ||
        slash != '/' || parts < 1 || part < 0 || part >= parts) {
        refusal = "--part takes K/N with 0 <= K < N, not " + text;
        return false;
    }
    if (!Joined(r, "--part", refusal)) return false;
    r.Part = part;
    r.Parts = parts;
    return true;
}

// --analyze: one whole row, read as --notes would be.
std::optional<Request> CheckAnalyze(const Arguments& a, RowText in, Request& r,
                                    std::string& refusal) {
    in.Type = RowType::All;  // any row may be analyzed, whatever its intervals
    in.Notes = a.Analyze;
    in.Intervals.reset();
    const RowBuild build = BuildRow(in);
    if (build.Refusal) {
        refusal = "--analyze: " + RefusalText(*build.Refusal);
        return std::nullopt;
    }
    if (build.Row.NoteCount != build.Row.RowSize) {
        refusal = "--analyze takes a whole row of " + std::to_string(build.Row.RowSize) +
                  " notes (--size), not " + std::to_string(build.Row.NoteCount);
        return std::nullopt;
    }
    if (!a.Filter.Classes.empty()) {
        if (!ParseRowGroup(a.Filter.Classes)) {
            refusal =
                "--classes takes a group of the letters I, R, M and Q, not " + a.Filter.Classes;
            return std::nullopt;
        }
        r.AnalyzeGroup = a.Filter.Classes;
    }
    if (a.Form != "all" && !RowForm({0}, build.Row.RowSize, a.Form)) {
        refusal =
            "--form takes P, I, R or RI and a note of the scale (P0, RI7), or all; not " + a.Form;
        return std::nullopt;
    }
    r.Midi = a.Midi;
    r.MusicXml = a.MusicXml;
    r.Ly = a.Ly;
    r.Wav = a.Wav;
    r.SoundFont = a.SoundFont.empty() ? DefaultSoundFont() : a.SoundFont;
    r.Form = a.Form;
    r.Export.Tempo = a.Tempo;
    r.Export.Program = a.Program;
    r.Export.Pitch.Note0Key = KeyOfHz(a.Note0Hz);
    r.Export.Pitch.Spell = a.Spelling == "sharps"  ? Spelling::Sharps
                           : a.Spelling == "flats" ? Spelling::Flats
                                                   : Spelling::Mixed;
    r.Export.Pitch.Place = a.Register == "closest" ? Register::Closest : Register::Octave;
    r.Row = build.Row;
    r.Analyze = true;
    r.Json = a.Json;
    r.SegmentSize = a.SegmentSize;
    r.Output.NotesBase = a.NotesBase;
    return r;
}

// Checks everything before any file is touched: the request, or why it is refused.
std::optional<Request> CheckArguments(const Arguments& a, std::string& refusal) {
    Request r;
    OutputSettings& s = r.Output;
    if (!OneCharacter(a.ListSep, s.ListSeparator)) {
        refusal = "--list-sep takes one character";
        return std::nullopt;
    }
    if (!OneCharacter(a.FieldSep, s.FieldSeparator)) {
        refusal = "--field-sep takes one character";
        return std::nullopt;
    }
    RowText in = a.Row;
    in.Type = a.Type == "allint"    ? RowType::AllInt
              : a.Type == "allint1" ? RowType::AllInt1
                                    : RowType::All;
    in.Notes = a.Notes;
    if (a.HasIntervals) in.Intervals = a.Intervals;
    in.NotesBase = a.NotesBase;
    in.IntervalsOffset = a.IntervalsBase - 1;
    in.ListSeparator = s.ListSeparator;
    if (a.Dup != "any") {
        const auto value = ReadDuplicateInterval(a.Dup);
        if (!value) {
            refusal = "unreadable token \"" + a.Dup + "\" (--dup)";
            return std::nullopt;
        }
        in.DuplicateInterval = *value;
    }
    const RowBuild build = BuildRow(in);
    if (build.Refusal) {
        refusal = RefusalText(*build.Refusal);
        return std::nullopt;
    }
    r.Type = in.Type;
    r.Row = build.Row;
    if (!a.Analyze.empty()) return CheckAnalyze(a, in, r, refusal);
    if (!a.Filter.Empty()) {
        r.Filter =
            RowFilter::Make(a.Filter, r.Type, r.Row.RowSize, r.Row.DuplicateInterval, refusal);
        if (!r.Filter) return std::nullopt;
    }

    auto saved = [&a](const char* what) {
        return std::find(a.Save.begin(), a.Save.end(), what) != a.Save.end();
    };
    s.SaveNotes = !a.CountOnly && saved("notes");
    s.SaveIntervals = !a.CountOnly && saved("intervals");
    s.SaveMissingInterval = saved("missing");
    s.SaveForceMissingInterval = saved("force-missing");
    s.SeparateFields = a.SeparateFields;
    s.NotesBase = a.NotesBase;
    s.IntervalsOffset = a.IntervalsBase - 1;
    r.CountOnly = a.CountOnly;
    r.ResultFile = a.Output;
    r.Progress = a.Progress;
    r.Prefixes = a.Prefixes;
    r.Threads = a.Threads;
    r.Symmetry = !a.NoSymmetry;
    if (!a.Part.empty() && !ReadPart(a.Part, r, refusal)) return std::nullopt;
    r.Units = a.Units;
    if (r.Units && !Joined(r, "--units", refusal)) return std::nullopt;
    r.Retrograde = !a.NoRetrograde;
    if (!r.Retrograde && !Joined(r, "--no-retrograde", refusal)) return std::nullopt;
    return r;
}

// The beginnings of the split, one per line in the notes field's syntax.
int ListPrefixes(const Request& request) {
    const OutputSettings& s = request.Output;
    for (const RowState& prefix : SplitPrefixes(request.Row, request.Type, request.Prefixes)) {
        const std::string text =
            FieldText(prefix, FieldKind::Notes, prefix.NoteCount, s.NotesBase, s.ListSeparator);
        std::printf("%s\n", text.c_str());
    }
    return std::fflush(stdout) == 0 ? 0 : kExitFileError;
}

// Ctrl-C, SIGTERM and SIGHUP are the Stop button from here on.
void StopOnInterrupt(CliRun& run) {
    g_activeRun.store(&run);
    struct sigaction action {};
    action.sa_handler = OnStopSignal;
    action.sa_flags = SA_RESTART | SA_RESETHAND;  // a second one ends the program at once
    sigemptyset(&action.sa_mask);
    for (const int signal : {SIGINT, SIGTERM, SIGHUP}) sigaddset(&action.sa_mask, signal);
    for (const int signal : {SIGINT, SIGTERM, SIGHUP}) sigaction(signal, &action, nullptr);
}

// All Int rows of an even size by joining half-rows, all of them or one part.
int CountByJoin(const Request& request) {
    CliRun run;
    StopOnInterrupt(run);
    JoinCountOutcome end;
    {
        std::optional<ProgressLine> line;
        if (request.Progress) line.emplace(run);
        end = CountAllIntByJoin(
            {request.Row.RowSize, request.Threads, request.Part, std::max(request.Parts, 1),
             request.Retrograde, request.Row.NoteCount == 0},
            run);
    }
    g_activeRun.store(nullptr);
    std::string status = FinalStatusText(end.Result, DecimalText(end.Count));
    if (request.Parts > 0) {
        status.pop_back();  // the full stop
        status += " in part " + std::to_string(request.Part) + "/" + std::to_string(request.Parts) +
                  " (" + std::to_string(end.Orbits) + " units of work).";
    }
    std::fprintf(stderr, "%s\n", status.c_str());
    return end.Result == SearchResult::Stopped ? StoppedExitCode() : 0;
}

// Classes alone, from note 0: by Burnside's lemma, the rows each element of the group fixes,
// the identity's being the count of the rows.
int CountClasses(const Request& request) {
    CliRun run;
    StopOnInterrupt(run);
    std::optional<std::string> classes;
    {
        std::optional<ProgressLine> line;
        if (request.Progress) line.emplace(run);
        classes =
            dodeko::CountClasses(request.Type, request.Row, request.Threads, *request.Filter, run);
    }
    g_activeRun.store(nullptr);
    if (!classes) {
        std::fprintf(stderr, "%s\n", FinalStatusText(SearchResult::Stopped, "0").c_str());
        return StoppedExitCode();
    }
    if (classes->empty()) {  // the group's terms do not add up: a fault, never a count
        std::fprintf(stderr, "dodeko-cli: the classes do not divide evenly\n");
        return kExitFileError;
    }
    std::fprintf(stderr, "%s\n", FinalStatusText(SearchResult::Finished, *classes).c_str());
    return 0;
}

// A count: "All" by its formula, "All Int" of an even size by joining half-rows, the others on
// the threads, by symmetry where it is exact. Classes alone by the group's symmetries; other
// filters by visiting every row.
int Count(const Request& request) {
    // From another first note no row is the least of its class: that count is the walk's 0.
    const bool fromZero =
        request.Row.NoteCount == 0 || (request.Row.NoteCount == 1 && request.Row.Notes[1] == 0);
    if (request.Filter && request.Filter->ClassesOnly() && request.Symmetry && fromZero)
        return CountClasses(request);
    const RowFilter* filter = request.Filter ? &*request.Filter : nullptr;
    if (request.Symmetry && !filter && CountsByJoin(request.Type, request.Row))
        return CountByJoin(request);
    if (request.Type == RowType::All && request.Symmetry && !filter) {
        std::fprintf(stderr, "%s\n",
                     FinalStatusText(SearchResult::Finished, AllRowCount(request.Row)).c_str());
        return 0;
    }
    CliRun run;
    StopOnInterrupt(run);
    SearchOutcome end;
    {
        std::optional<ProgressLine> line;
        if (request.Progress) line.emplace(run);
        end = CountRows(
            {request.Type, request.Row, request.Threads, request.Symmetry, true, filter}, run);
    }
    g_activeRun.store(nullptr);
    std::fprintf(stderr, "%s\n", FinalStatusText(end.Result, end.RowCount).c_str());
    return end.Result == SearchResult::Stopped ? StoppedExitCode() : 0;
}

// The files of --midi, --musicxml, --ly and --wav; false, with the reason said, when one fails.
bool WriteExports(const Request& request, const Row& row) {
    const std::int32_t n = request.Row.RowSize;
    const std::vector<NamedRow> rows =
        request.Form == "all"
            ? AllForms(row, n)
            : std::vector<NamedRow>{{request.Form, *RowForm(row, n, request.Form)}};
    const std::pair<const std::string*, ExportFormat> files[] = {
        {&request.Midi, ExportFormat::Midi},
        {&request.MusicXml, ExportFormat::MusicXml},
        {&request.Ly, ExportFormat::LilyPond},
        {&request.Wav, ExportFormat::Wav}};
    for (const auto& [path, format] : files) {
        if (path->empty()) continue;
        if (const std::optional<std::string> fault =
                WriteExport(format, rows, n, request.Export, request.SoundFont, *path)) {
            std::fprintf(stderr, "dodeko-cli: %s\n", fault->c_str());
            return false;
        }
    }
    return true;
}

// The report on one row, as text or JSON, on standard output, and its files.
int Analyze(const Request& request) {
    const std::int32_t n = request.Row.RowSize;
    const Row row(request.Row.Notes.begin() + 1, request.Row.Notes.begin() + 1 + n);
    if (!WriteExports(request, row)) return kExitFileError;
    const RowProperties p =
        AnalyzeRow(row, n, *ParseRowGroup(request.AnalyzeGroup), request.SegmentSize);
    const RowMatrix matrix(request.Row);
    if (!request.Json) {
        for (const std::string& line : PropertiesLines(p)) std::printf("%s\n", line.c_str());
        LineLayout layout;
        layout.RowSize = n;
        layout.NotesBase = request.Output.NotesBase;
        std::printf("Matrix:\n%s", matrix.Text(layout).c_str());
        return std::fflush(stdout) == 0 ? 0 : kExitFileError;
    }
    using nlohmann::json;
    auto segments = [&](const std::vector<SegmentClass>& list) {
        json out = json::array();
        for (const SegmentClass& s : list)
            out.push_back({{"position", s.From},
                           {"notes", s.Notes},
                           {"prime_form", s.Prime},
                           {"forte", s.Forte.empty() ? json() : json(s.Forte)},
                           {"interval_vector", s.Vector}});
        return out;
    };
    json out{{"size", n},
             {"notes", p.Notes},
             {"intervals", p.Intervals},
             {"all_interval", p.AllInterval},
             {"class",
              {{"group", GroupText(p.Group)},
               {"representative", p.Class.Representative},
               {"orbit_size", p.Class.OrbitSize},
               {"is_representative", p.Class.IsRepresentative}}},
             {"invariances", p.Invariances},
             {"segment_size", p.SegmentSize},
             {"discrete_segments", segments(p.Discrete)},
             {"contiguous_segments", segments(p.Contiguous)},
             {"derived", p.Derived ? json(*p.Derived) : json()}};
    if (p.Hexachords) {
        const Combinatoriality& c = *p.Hexachords;
        out["combinatoriality"] = {
            {"P", c.P}, {"I", c.I}, {"RI", c.RI}, {"R", c.R}, {"all", c.All()}};
    }
    json cells = json::array();
    for (std::int32_t i = 0; i < n; ++i) {
        json line = json::array();
        for (std::int32_t j = 0; j < n; ++j) line.push_back(matrix.At(i, j));
        cells.push_back(line);
    }
    out["matrix"] = cells;
    std::printf("%s\n", out.dump(2).c_str());
    return std::fflush(stdout) == 0 ? 0 : kExitFileError;
}

// Runs the search, stoppable by Ctrl-C after any complete row; the exit code.
int Execute(const Request& request) {
    if (request.Analyze) return Analyze(request);
    if (request.Prefixes > 0) return ListPrefixes(request);
    if (request.Units) {
        std::printf("%zu\n", HalfSetOrbits(request.Row.RowSize, request.Retrograde).size());
        return std::fflush(stdout) == 0 ? 0 : kExitFileError;
    }
    if (request.CountOnly && (request.Threads > 1 || request.Symmetry)) return Count(request);
    SharedOutputSettings options(request.Output);
    ResultWriter file = request.CountOnly ? ResultWriter()
                        : request.ResultFile == "-"
                            ? ResultWriter::ToDescriptor(STDOUT_FILENO, "standard output")
                            : ResultWriter(request.ResultFile);
    RowState row = request.Row;
    CliRun run;
    StopOnInterrupt(run);

    SearchOutcome end;
    {
        std::optional<ProgressLine> line;
        if (request.Progress) line.emplace(run);
        const RowFilter* filter = request.Filter ? &*request.Filter : nullptr;
        end = request.Threads > 1 ? WriteInParallel(request.Type, row, request.Threads, options,
                                                    file, run, kParallelWindow, filter)
                                  : Generate({run, row, file, options, filter}, request.Type);
    }
    g_activeRun.store(nullptr);

    // The file's failure, then the final status as the last line.
    int code = end.Result == SearchResult::Stopped ? StoppedExitCode() : 0;
    if (file.Error()) {
        std::fprintf(stderr, "dodeko-cli: cannot write %s: %s\n", file.Error()->Path.c_str(),
                     file.Error()->Reason.c_str());
        code = kExitFileError;
    }
    std::fprintf(stderr, "%s\n", FinalStatusText(end.Result, end.RowCount).c_str());
    return code;
}

}  // namespace

int main(int argc, char** argv) {
    // 1. The command line.
    Arguments arguments;
    if (const std::optional<int> exitCode = ParseArguments(argc, argv, arguments)) return *exitCode;

    // 2. Everything is checked before any file is touched.
    std::string refusal;
    const std::optional<Request> request = CheckArguments(arguments, refusal);
    if (!request) {
        std::fprintf(stderr, "dodeko-cli: %s\n", refusal.c_str());
        return kExitRefused;
    }

    // 3. The run.
    return Execute(*request);
}
