// Parsing and checking the command line's arguments.
#include "cli/Arguments.h"

#include <unistd.h>

#include <CLI/CLI.hpp>
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <sstream>
#include <thread>

#include "cli/Terminal.h"
#include "engine/count/AllIntJoin.h"
#include "engine/music/RowPitch.h"
#include "engine/music/RowSound.h"
#include "engine/rows/RowTheory.h"

namespace dodeko::cli {
namespace {

// A refused beginning in the terms of the command line: the option typed and the token. The
// notes are those of `notesOption`: --notes, or --analyze.
constexpr double kMinNote0Hz = 8, kMaxNote0Hz = 12000;

// Refuses an empty value, which would otherwise pass for the option not given.
CLI::Validator NotEmpty(const std::string& what) {
    // CLI11 takes a non-empty returned text as the error and an empty one as a pass. The validator
    // outlives this call, so it keeps its own copy of `what`.
    return CLI::Validator(
        [what](std::string& value) {
            // With `what` as "a file name", --midi "" is refused with "takes a file name, not an
            // empty text".
            return value.empty() ? "takes " + what + ", not an empty text" : std::string();
        },
        "");
}

// Counts bytes, so an accented letter of two UTF-8 bytes is refused like a longer text. On failure
// `c` keeps the value it had.
bool OneCharacter(const std::string& s, char& c) {
    if (s.size() != 1) return false;
    c = s[0];
    return true;
}

// Whether the request is a count made by joining half-rows, as `option` needs.
bool Joined(const Request& r, const char* option, std::string& refusal) {
    // Reads fields of the request, not the typed options, so CheckArguments must have filled
    // CountOnly, Symmetry, Filter, Type and Row before the first call.
    if (r.CountOnly && r.Symmetry && !r.Filter && CountsByJoin(r.Type, r.Row)) return true;
    // The sizes come from the engine's constants, so the message follows the limits when they
    // change.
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
    // The fourth conversion catches trailing text: "2/8" converts three items and passes, "2/8x"
    // converts four and is refused. Spaces around the slash are skipped. K counts from 0, so 0/1
    // is the whole count and 8/8 is refused.
    if (std::sscanf(text.c_str(), "%d %c %d %c", &part, &slash, &parts, &extra) != 3 ||
        slash != '/' || parts < 1 || part < 0 || part >= parts) {
        refusal = "--part takes K/N with 0 <= K < N, not " + text;
        return false;
    }
    // The form of the text is checked before its use, so a malformed K/N is reported as such even
    // where --part would not apply. The request is changed after both checks have passed.
    if (!Joined(r, "--part", refusal)) return false;
    r.Part = part;
    r.Parts = parts;
    return true;
}

// --isa NAME, for a count that joins half-rows, on a processor that has those instructions.
bool ReadIsa(const std::string& name, Request& r, std::string& refusal) {
    if (!Joined(r, "--isa", refusal)) return false;
    // The --isa option accepts three names at parsing, and the next line dereferences the result
    // on the strength of that. A new name must be added to both the option's list and
    // JoinIsaNamed.
    r.Isa = JoinIsaNamed(name);
    if (!JoinIsaRuns(*r.Isa)) {
        refusal = "--isa " + name + ": this processor does not run those instructions (it runs " +
                  std::string(JoinIsaName(FastestJoinIsa())) + ")";
        return false;
    }
    return true;
}

// --key-range LOW,HIGH: MIDI keys an octave apart at least, so that every note folds into
// them, from C0 (12, MusicXML's lowest octave) to 127.
bool ReadKeyRange(const std::string& text, PitchSettings& pitch, std::string& refusal) {
    int low = -1, high = -1;
    char comma = 0, extra = 0;
    // As in ReadPart, a fourth converted item means trailing text: "21,108" passes this test and
    // "21,108,5" does not. The numeric limits are left to KeyRangeFits, and `pitch` stays
    // unchanged on a refusal.
    if (std::sscanf(text.c_str(), "%d %c %d %c", &low, &comma, &high, &extra) != 3 ||
        comma != ',' || !KeyRangeFits(low, high)) {
        refusal =
            "--key-range takes two MIDI keys LOW,HIGH from 12 to 127, at least an octave "
            "apart (the piano's: 21,108); not " +
            text;
        return false;
    }
    pitch.LowKey = low;
    pitch.HighKey = high;
    return true;
}

// --analyze: one whole row, read as --notes would be.
std::optional<Request> CheckAnalyze(const Arguments& a, RowText in, Request& r,
                                    std::string& refusal) {
    // `in` is a copy, changed here to describe the analyzed row. The size, the notes base and the
    // list separator carry over from the caller.
    in.Type = RowType::All;  // any row may be analyzed, whatever its intervals
    in.Notes = a.Analyze;
    in.Intervals.reset();
    const RowBuild build = BuildRow(in);
    if (build.Refusal) {
        refusal = RefusalText(*build.Refusal, "--analyze");
        return std::nullopt;
    }
    // BuildRow also accepts a beginning, so wholeness is checked here: eleven notes at size 12 are
    // refused. Analyze relies on it when it copies RowSize notes out of the row.
    if (build.Row.NoteCount != build.Row.RowSize) {
        refusal = "--analyze takes a whole row of " + std::to_string(build.Row.RowSize) +
                  " notes (--size), not " + std::to_string(build.Row.NoteCount);
        return std::nullopt;
    }
    // NotEmpty refuses an empty --classes, so an empty text here means the option was not typed
    // and AnalyzeGroup keeps its default.
    if (!a.Filter.Classes.empty()) {
        // The parsed group is dropped and the text kept. Analyze parses that text again and
        // dereferences the result without a test, so a bad group has to be stopped here.
        if (!ParseRowGroup(a.Filter.Classes)) {
            refusal =
                "--classes takes a group of the letters I, R, M and Q, not " + a.Filter.Classes;
            return std::nullopt;
        }
        r.AnalyzeGroup = a.Filter.Classes;
    }
    if (!a.Form.empty() && a.Form != "all" &&
        !RowForm({0}, build.Row.RowSize, a.Form, a.NotesBase)) {
        // The example follows the notes base, P0 or P1, so that it is a name the user could type.
        refusal = "--form takes P, I, R or RI and a note of the scale (P" +
                  std::to_string(a.NotesBase) + ", RI7), or all; not " + a.Form;
        return std::nullopt;
    }
    // NaN passes any range check, and would become a file of gigabytes.
    if (!std::isfinite(a.Note0Hz) || a.Note0Hz < kMinNote0Hz || a.Note0Hz > kMaxNote0Hz) {
        // A stream writes 7.5 as "7.5", where std::to_string would give "7.500000".
        std::ostringstream given;
        given << a.Note0Hz;
        refusal = "--note0-hz takes a frequency from 8 to 12000 Hz, not " + given.str();
        return std::nullopt;
    }
    r.Midi = a.Midi;
    r.MusicXml = a.MusicXml;
    r.Ly = a.Ly;
    r.Wav = a.Wav;
    // Resolved even without --wav, but tested below just for a WAV, so a machine with no SoundFont
    // can still write the other formats.
    r.SoundFont = a.SoundFont.empty() ? DefaultSoundFont() : a.SoundFont;
    // Before any file is written: a SoundFont that fails would leave the other files behind.
    if (!r.Wav.empty())
        if (const std::optional<std::string> fault = SoundFontFault(r.SoundFont)) {
            // The option is named in the message when the user typed it; a fault in the default
            // SoundFont is reported without it.
            refusal = (a.SoundFont.empty() ? "" : "--soundfont: ") + *fault;
            return std::nullopt;
        }
    r.Form = a.Form;
    r.Export.Tempo = a.Tempo;
    r.Export.Program = a.Program;
    // A frequency that is a key within a millionth of a cent is that key: the default is
    // middle C exactly, as the staff has it, so both round the cents alike.
    const double key = KeyOfHz(a.Note0Hz);
    // One key is 100 cents, so 1e-8 of a key is the millionth of a cent. 440 Hz lands on key 69
    // and is rounded to it, while 442 Hz, about 69.08, keeps its fraction.
    r.Export.Pitch.Note0Key = std::abs(key - std::round(key)) < 1e-8 ? std::round(key) : key;
    // The option's own check admits four words, so the last branch stands for "mixed". A word
    // added there and not here would silently become Mixed.
    r.Export.Pitch.Spell = a.Spelling == "sharps"     ? Spelling::Sharps
                           : a.Spelling == "flats"    ? Spelling::Flats
                           : a.Spelling == "meantone" ? Spelling::Meantone
                                                      : Spelling::Mixed;
    // The option's check knows the word but not the scale, so the pairing with the size can be
    // judged only once the row is built.
    if (r.Export.Pitch.Spell == Spelling::Meantone && !HasMeantoneSpelling(build.Row.RowSize)) {
        refusal = "--spelling meantone takes a scale of 19 or 31 notes, not " +
                  std::to_string(build.Row.RowSize);
        return std::nullopt;
    }
    r.Export.Pitch.Place = a.Register == "closest" ? Register::Closest : Register::Octave;
    // Without the option, the range already in Pitch stays.
    if (!a.KeyRange.empty() && !ReadKeyRange(a.KeyRange, r.Export.Pitch, refusal))
        return std::nullopt;
    // NaN is neither below -60 nor above 0, so the finite test has to be there. On this scale 0 is
    // full level, -6 about half the amplitude and -60 a thousandth of it.
    if (!std::isfinite(a.WavPeak) || a.WavPeak < -60 || a.WavPeak > 0) {
        std::ostringstream given;
        given << a.WavPeak;
        refusal = "--wav-peak takes a level from -60 to 0 dBFS, not " + given.str();
        return std::nullopt;
    }
    r.Export.PeakDb = a.WavPeak;
    // Replaces the row that CheckArguments had built from the --notes text.
    r.Row = build.Row;
    r.Analyze = true;
    r.Json = a.Json;
    r.SegmentSize = a.SegmentSize;
    // NotesBase is the one output setting Analyze reads, so the others need no values on this
    // path.
    r.Output.NotesBase = a.NotesBase;
    return r;
}
// The options of the fixed beginning; the --intervals option, whose use decides how they read.
CLI::Option* AddRowOptions(CLI::App& app, Arguments& a) {
    // CLI11 keeps references to the fields of `a` and writes them during parsing, so `a` must
    // outlive the app's parse. Size and Transpose go straight into the RowText that CheckArguments
    // later copies.
    app.add_option("--size", a.Row.RowSize, "scale size")
        ->check(CLI::Range(kMinRowSize, kMaxRowSize));
    app.add_option("--type", a.Type, "row type: all, allint (All Int), allint1 (All Int - 1)")
        ->check(CLI::IsMember({"all", "allint", "allint1"}));
    // Kept as raw text: its meaning depends on the size, the base and the separator, which may
    // come later on the command line. BuildRow reads it once all are known.
    app.add_option("--notes", a.Notes, "fixed notes, shown values in the notes base");
    CLI::Option* intervals = app.add_option("--intervals", a.Intervals,
                                            "fixed intervals, shown values in the intervals base");
    app.add_option("--dup", a.Dup,
                   "the interval an All Int - 1 row may repeat, in steps; any or 0: any");
    app.add_flag("--transpose", a.Row.Transpose,
                 "move the fixed notes down so that the first is 0");
    return intervals;
}

// The options of the line layout.
void AddLineOptions(CLI::App& app, Arguments& a) {
    app.add_option("--notes-base", a.NotesBase, "number written for note 0")
        ->check(CLI::IsMember({0, 1}));
    app.add_option("--intervals-base", a.IntervalsBase, "number written for the one-step interval")
        ->check(CLI::IsMember({0, 1, 2}));
    // The delimiter splits the value first, so each word of "notes,missing" is checked against the
    // list by itself.
    app.add_option("--save", a.Save,
                   "comma list of notes, intervals, missing, force-missing, or none")
        ->delimiter(',')
        ->check(CLI::IsMember({"notes", "intervals", "missing", "force-missing", "none"}));
    app.add_flag("--separate-fields", a.SeparateFields, "write the field separator between fields");
    // Taken as text of any length here; CheckArguments enforces the single character.
    app.add_option("--list-sep", a.ListSep, "list separator, one character");
    app.add_option("--field-sep", a.FieldSep, "field separator, one character");
}

// The options that say what is run: a file, a count, a split, threads, parts.
struct RunOptions {
    // The app owns the options. These three are kept because ParseArguments asks whether they were
    // typed or ties them to each other; it finds others by name.
    CLI::Option* Output = nullptr;
    CLI::Option* Count = nullptr;
    CLI::Option* Prefixes = nullptr;
};
RunOptions AddRunOptions(CLI::App& app, Arguments& a) {
    RunOptions o;
    o.Output = app.add_option("-o,--output", a.Output, "the result file; - for standard output")
                   ->check(NotEmpty("a file name, or - for standard output"));
    o.Count = app.add_flag("--count", a.CountOnly, "count the rows only, write no file");
    o.Prefixes = app.add_option(
        "--prefixes", a.Prefixes,
        "list the beginnings D notes longer that split the run, one per line, each ready for "
        "--notes, and run nothing");
    // The empty default text keeps the help from showing the field's initial value as a default,
    // which always_capture_default would otherwise do.
    o.Prefixes->check(CLI::Range(1, kMaxRowSize))->default_str("");
    app.add_option("--threads", a.Threads,
                   "worker threads for a count or a file (default: the machine's cores); 1: one "
                   "search, as the desktop program runs it")
        ->check(CLI::Range(1, 1024));
    app.add_flag("--no-symmetry", a.NoSymmetry,
                 "count by visiting every row, not by the symmetries of the rows (nor, for All, "
                 "by the formula)");
    app.add_option("--part", a.Part,
                   "K/N: count only the units of work K, K + N, K + 2N... (0 <= K < N) of a "
                   "count by joining half-rows (--count of All Int rows of an even size from " +
                       std::to_string(kJoinFromSize) + " to " + std::to_string(kJoinMaxSize) +
                       ", from note 0 or none, no filter); the parts of 0..N-1 add up to the "
                       "count");
    app.add_flag("--units", a.Units,
                 "print the number of units of work of a count by joining half-rows (as for "
                 "--part; the largest N for --part K/N that gives every part work), and count "
                 "nothing");
    app.add_flag("--no-retrograde", a.NoRetrograde,
                 "count by joining half-rows with one set of each orbit of the units alone, "
                 "not of the units and the retrograde: the same count from other "
                 "representatives, for cross-checks");
    // This checks the name alone. Whether the processor has the instructions, and whether the run
    // is a join at all, is decided in ReadIsa.
    app.add_option("--isa", a.Isa,
                   "scalar, avx2 or avx512: the processor's instructions a count by joining "
                   "half-rows uses (default: the fastest this processor has), to compare them")
        ->check(CLI::IsMember({"scalar", "avx2", "avx512"}));
    return o;
}

// The options of the filter: classes and conditions.
void AddFilterOptions(CLI::App& app, Arguments& a) {
    // Shared with --analyze, where it names the group of the report, so --analyze does not exclude
    // it as it does --where.
    app.add_option("--classes", a.Filter.Classes,
                   "GROUP: only the least row of each class under transposition and the "
                   "operations named (I inversion, R retrograde, M multiplication by every unit, Q "
                   "the rotation at the middle interval, All Int only), such as I, IR, IRMQ; the "
                   "least rows start on note 0, so a run from another first note keeps none")
        ->check(NotEmpty("a group such as I, IR or IRMQ"));
    app.add_option(
           "--where", a.Filter.Where,
           "NAME=VALUE, repeatable, all must hold: combinatorial=P|I|RI|R|all (hexachordal), "
           "invariant=R|I|RI|M5|QR... (M: any operation that multiplies by a unit other than 1 "
           "and I, such as M5, RM5 or QM5), derived=K (K divides the size) or "
           "derived=SETCLASS, segment=POS:K:SETCLASS (K notes from position POS); "
           "SETCLASS: a Forte name at 12 notes (6-Z44) or notes such as 0,1,4")
        ->allow_extra_args(false);
}

// --analyze, and the options of its report and files, which need it.
struct AnalyzeOptions {
    // Exports gathers the options that make no sense without --analyze, so that one loop in
    // ParseArguments can tie them to it.
    CLI::Option* Analyze = nullptr;
    std::vector<CLI::Option*> Exports;
};
AnalyzeOptions AddAnalyzeOptions(CLI::App& app, Arguments& a) {
    CLI::Option* analyze = app.add_option(
        "--analyze", a.Analyze,
        "ROW: print the properties of one whole row (notes as for --notes): its class under "
        "--classes (default IRMQ; Q for All Int rows only), invariances, hexachordal "
        "combinatoriality, set classes of its segments and matrix; the options below write its "
        "files");
    app.add_flag("--json", a.Json, "with --analyze: the properties as JSON (notes from 0)");
    app.add_option("--segment-size", a.SegmentSize,
                   "with --analyze: the size of the segments whose set classes are shown")
        ->check(CLI::Range(1, kMaxRowSize));
    // An option added to this list gets its dependence on --analyze from that loop, with no
    // further line.
    std::vector<CLI::Option*> exports{
        app.add_option("--midi", a.Midi, "with --analyze: write a Standard MIDI File")
            ->check(NotEmpty("a file name")),
        app.add_option("--musicxml", a.MusicXml, "with --analyze: write MusicXML 4.0")
            ->check(NotEmpty("a file name")),
        app.add_option("--ly", a.Ly, "with --analyze: write LilyPond")
            ->check(NotEmpty("a file name")),
        app.add_option("--wav", a.Wav,
                       "with --analyze: render a WAV file through FluidSynth, in the row's "
                       "equal temperament")
            ->check(NotEmpty("a file name")),
        app.add_option("--form", a.Form,
                       "with --analyze: the form written, as the matrix names it: P, I, R or RI "
                       "and a note in the notes base (P0, RI7), or all for the 4n forms; "
                       "default: the row as typed")
            ->check(NotEmpty("a form such as P0, or all")),
        app.add_option("--tempo", a.Tempo, "with --analyze: quarter notes a minute")
            ->check(CLI::Range(1, 1000)),
        app.add_option("--program", a.Program,
                       "with --analyze: the General MIDI program, 0..127 (0: piano)")
            ->check(CLI::Range(0, 127)),
        app.add_option("--note0-hz", a.Note0Hz,
                       "with --analyze: the frequency of note 0, 8 to 12000 Hz"),
        app.add_option("--spelling", a.Spelling,
                       "with --analyze: mixed, sharps, flats, or meantone (19 and 31 notes: "
                       "the tuning's own names, C# apart from Db, no cents)")
            ->check(CLI::IsMember({"mixed", "sharps", "flats", "meantone"})),
        app.add_option("--register", a.Register,
                       "with --analyze: octave (one octave up from note 0) or closest (each "
                       "note near the one before)")
            ->check(CLI::IsMember({"octave", "closest"})),
        app.add_option("--key-range", a.KeyRange,
                       "with --analyze: LOW,HIGH, the MIDI keys every note is folded into by "
                       "octaves (default: the piano's, 21,108)")
            ->check(NotEmpty("two keys LOW,HIGH"))};
    // Only a WAV file is rendered with these.
    exports.push_back(app.add_option("--wav-peak", a.WavPeak,
                                     "with --wav: the level of its loudest sample, in dBFS, -60 "
                                     "to 0 (the WAV is scaled to it)")
                          ->needs("--wav"));
    // needs("--wav") looks the option up by name, so --wav must be registered first. Being in the
    // list too, this option requires both --wav and --analyze.
    exports.push_back(app.add_option("--soundfont", a.SoundFont,
                                     "with --wav: the SoundFont (.sf2, .sf3); default: the "
                                     "General MIDI one of /usr/share/sounds")
                          ->check(NotEmpty("a file name"))
                          ->needs("--wav"));
    return {analyze, exports};
}

}  // namespace

// Parses the command line; an exit code when the program ends here (help, version, a fault).
std::optional<int> ParseArguments(int argc, char** argv, Arguments& a) {
    CLI::App app{"Enumerates tone rows: every completion of a fixed beginning, in ascending order.",
                 "dodeko-cli"};
    app.set_version_flag("--version", "dodeko-cli 2.0.0");
    // Options copy these defaults when they are created, so this has to come before the first
    // add_option for the help to show default values.
    app.option_defaults()->always_capture_default();

    // 1. The options, in the order --help lists them.
    CLI::Option* intervalsOpt = AddRowOptions(app, a);
    AddLineOptions(app, a);
    const RunOptions run = AddRunOptions(app, a);
    AddFilterOptions(app, a);
    const AnalyzeOptions analyze = AddAnalyzeOptions(app, a);
    // Two flags of their own: as one negated flag, the help would read "{false}".
    app.add_flag_callback(
        "--progress", [&a] { a.Progress = true; },
        "a live progress line on standard error (default: when it is a terminal)");
    // CLI11 runs the callbacks in the order the options were added, not the order typed, so this
    // one must be registered after --progress to win when both are given.
    app.add_flag_callback(
        "--no-progress", [&a] { a.Progress = false; }, "no progress line, even with --progress");

    // 2. What goes together and what does not: an option that would do nothing is refused.
    run.Output->excludes(run.Count);
    // --midi a.mid without --analyze therefore fails in parsing, before any value is examined.
    for (CLI::Option* option : analyze.Exports) option->needs(analyze.Analyze);
    // get_option throws on an unknown name, so these lookups must follow the registration of the
    // options, and a renamed option must be renamed here too.
    for (const char* name : {"--json", "--segment-size"}) app.get_option(name)->needs("--analyze");
    // --analyze reports on the one row it is given: the options of a run have no say there.
    for (const char* name :
         {"--type", "--notes", "--intervals", "--dup", "--transpose", "--intervals-base", "--save",
          "--separate-fields", "--field-sep", "--output", "--count", "--prefixes", "--threads",
          "--no-symmetry", "--part", "--units", "--no-retrograde", "--isa", "--where"})
        analyze.Analyze->excludes(app.get_option(name));
    app.footer(
        "Exit status: 0 done; 1 a file could not be written (the result file, standard output, "
        "an export); 2 refused input, with nothing run and no file touched; 130, 143 and 129 "
        "stopped after a whole row by SIGINT (Ctrl-C), SIGTERM and SIGHUP, however many come.");

    // 3. The command line itself.
    try {
        app.parse(argc, argv);
        // At least one action is required. It is thrown inside the try so that it is reported like
        // a parsing fault; --units alone, for example, ends here because it also needs --count.
        if (!a.CountOnly && run.Output->count() == 0 && run.Prefixes->count() == 0 &&
            analyze.Analyze->count() == 0)
            throw CLI::RequiredError("-o,--output (or --count, --prefixes or --analyze)");
    } catch (const CLI::Success& e) {
        // Help and version arrive as exceptions. CLI::Success derives from CLI::ParseError, so its
        // handler has to come first or the help would be treated as a refusal.
        return app.exit(e);
    } catch (const CLI::ParseError& e) {
        // One line, as every refusal has.
        std::fprintf(stderr, "dodeko-cli: %s\n", e.what());
        return kExitRefused;
    }
    // The app and its options end with this function, so their presence is copied out. The text
    // alone could not tell an option typed with an empty value from one not typed.
    a.HasIntervals = intervalsOpt->count() > 0;
    a.HasAnalyze = analyze.Analyze->count() > 0;
    return std::nullopt;
}

// Checks everything before any file is touched: the request, or why it is refused.
std::optional<Request> CheckArguments(const Arguments& a, std::string& refusal) {
    Request r;
    // An alias: what is written to `s` lands in the request that is returned.
    OutputSettings& s = r.Output;
    // The separators come first because BuildRow splits the typed notes with the list separator.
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
    // Left unset when the option was not typed, which BuildRow can tell from an empty list.
    if (a.HasIntervals) in.Intervals = a.Intervals;
    in.NotesBase = a.NotesBase;
    // The base is the number shown for one step, so the offset is one less: bases 0, 1 and 2 give
    // -1, 0 and 1, and five steps show as 4, 5 and 6.
    in.IntervalsOffset = a.IntervalsBase - 1;
    in.ListSeparator = s.ListSeparator;
    // "any" leaves DuplicateInterval at its initial value; other texts, "0" included, must be
    // readable as an interval.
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
    // Type and Row are set before the filter and the join checks below, which read them.
    r.Type = in.Type;
    r.Row = build.Row;
    // Leaves before the filter is made: with --analyze, --classes names a group for the report and
    // must not turn into a filter on a search.
    if (a.HasAnalyze) return CheckAnalyze(a, in, r, refusal);
    if (!a.Filter.Empty()) {
        // Made after the row, since the conditions are checked against its size and duplicate
        // interval.
        r.Filter =
            RowFilter::Make(a.Filter, r.Type, r.Row.RowSize, r.Row.DuplicateInterval, refusal);
        if (!r.Filter) return std::nullopt;
    }

    // "none" matches none of the four names asked for below, so alone it leaves all four fields
    // off.
    auto saved = [&a](const char* what) {
        return std::find(a.Save.begin(), a.Save.end(), what) != a.Save.end();
    };
    // A count writes no rows, so notes and intervals are switched off whatever --save says.
    s.SaveNotes = !a.CountOnly && saved("notes");
    s.SaveIntervals = !a.CountOnly && saved("intervals");
    s.SaveMissingInterval = saved("missing");
    s.SaveForceMissingInterval = saved("force-missing");
    s.SeparateFields = a.SeparateFields;
    s.NotesBase = a.NotesBase;
    // The same offset as for reading, so intervals written by a run can be typed back with the
    // same base.
    s.IntervalsOffset = a.IntervalsBase - 1;
    r.CountOnly = a.CountOnly;
    r.ResultFile = a.Output;
    r.Progress = a.Progress;
    r.Prefixes = a.Prefixes;
    r.Threads = a.Threads;
    // Set before the join options below, because Joined reads it: --part 1/4 with --no-symmetry is
    // refused.
    r.Symmetry = !a.NoSymmetry;
    if (!a.Part.empty() && !ReadPart(a.Part, r, refusal)) return std::nullopt;
    r.Units = a.Units;
    if (r.Units && !Joined(r, "--units", refusal)) return std::nullopt;
    r.Retrograde = !a.NoRetrograde;
    // Asked for only when the option was typed, since the default suits every kind of run.
    if (!r.Retrograde && !Joined(r, "--no-retrograde", refusal)) return std::nullopt;
    // Without the option Isa stays as it was, which leaves the choice of instructions to the join.
    if (!a.Isa.empty() && !ReadIsa(a.Isa, r, refusal)) return std::nullopt;
    return r;
}

}  // namespace dodeko::cli
