// The command line's options, as --help lists them, and the parse that reads them.
#include <CLI/CLI.hpp>
#include <cstdio>
#include <iostream>
#include <memory>
#include <utility>

#include "cli/Arguments.h"
#include "cli/HelpFormat.h"
#include "cli/Terminal.h"

namespace dodeko::cli {
namespace {

// Refuses an empty value, which would otherwise pass for the option not given.
CLI::Validator NotEmpty(const std::string& what) {
    // The lambda keeps its own copy of the wording, because it runs during the parse, long after
    // the caller's temporary string is gone. CLI11 takes an empty result as acceptance and any
    // other text as the reason for refusal. The empty description adds nothing to the help.
    return CLI::Validator(
        [what](std::string& value) {
            return value.empty() ? "takes " + what + ", not an empty text" : std::string();
        },
        "");
}

// What is read into a temporary and handed on only when given: the intervals, and every number,
// read as text here and checked by one parser later.
struct Given {
    // The parse writes into this string, and ParseArguments moves it to the run's settings only
    // after the parse has succeeded.
    std::string Intervals;
    CLI::Option* IntervalsOption = nullptr;
    // Numbers and Texts run in parallel: entry k of Texts is what was typed for the option in
    // entry k of Numbers, whose second pointer is where it goes.
    std::vector<std::pair<CLI::Option*, std::optional<std::string>*>> Numbers;
    // Each string has its own allocation because CLI11 keeps a reference to it. With plain strings
    // in the vector, the next push_back could move them and leave the options already added
    // writing to freed memory.
    std::vector<std::unique_ptr<std::string>> Texts;
    // Registers an option that the parse reads as plain text, so a value such as abc gets through
    // CLI11 unrefused. The target must outlive the call to HandOn, as only its address is kept.
    CLI::Option* Number(CLI::App& app, const char* name, std::optional<std::string>& to,
                        const std::string& help) {
        Texts.push_back(std::make_unique<std::string>());
        // Bound to a string, the option would be shown in the help as taking text; the type name
        // says NUMBER instead.
        CLI::Option* option = app.add_option(name, *Texts.back(), help)->type_name("NUMBER");
        Numbers.push_back({option, &to});
        return option;
    }
    // To be called after the parse. With --size 12 the text "12" lands in a.Numbers.Size; without
    // the option the target keeps the value it had, so "not given" stays distinct from every typed
    // value.
    void HandOn() {
        for (std::size_t k = 0; k < Numbers.size(); ++k)
            if (Numbers[k].first->count() > 0) *Numbers[k].second = *Texts[k];
    }
};

// The options of the fixed beginning.
void AddRowOptions(CLI::App& app, Arguments& a, Given& given) {
    // The range in the help is not enforced here: the typed text goes on unchecked through HandOn.
    given.Number(app, "--size", a.Numbers.Size, "scale size, 2 to 100 notes");
    app.add_option("--type", a.Run.Kind, "row type: all, allint (All Int), allint1 (All Int - 1)");
    app.add_option("--notes", a.Run.Notes, "fixed notes, shown values in the notes base");
    given.IntervalsOption = app.add_option("--intervals", given.Intervals,
                                           "fixed intervals, shown values in the intervals base");
    // Read as text so that the word any is allowed beside numbers; ParseArguments passes on
    // whatever is not that word, including 0.
    app.add_option("--dup", a.Dup,
                   "the interval an All Int - 1 row may repeat, in steps; any or 0: any");
    // For example, the fixed notes 3, 5, 4 become 0, 2, 1.
    app.add_flag("--transpose", a.Run.Transpose,
                 "move the fixed notes down so that the first is 0");
}

// The options of the line layout.
void AddLineOptions(CLI::App& app, Arguments& a, Given& given) {
    // Still allowed with --analyze, unlike --intervals-base, because the report and the names of
    // the forms are written in the notes base.
    given.Number(app, "--notes-base", a.Numbers.NotesBase, "number written for note 0: 0 or 1");
    given.Number(app, "--intervals-base", a.Numbers.IntervalsBase,
                 "number written for the one-step interval: 0, 1 or 2");
    // The value is split at the commas before the check, so notes,missing is tested as two words,
    // each of which must be in the set.
    app.add_option("--save", a.Save,
                   "comma list of notes, intervals, missing, force-missing, or none")
        ->delimiter(',')
        ->check(CLI::IsMember({"notes", "intervals", "missing", "force-missing", "none"}));
    app.add_flag("--separate-fields", a.SeparateFields, "write the field separator between fields");
    app.add_option("--list-sep", a.ListSep, "list separator, one character");
    app.add_option("--field-sep", a.FieldSep, "field separator, one character");
}

// The options that say what is run: a file, a count, a split, threads, parts.
struct RunOptions {
    // These handles are kept because ParseArguments has to ask later whether the options were
    // given, and to set rules between them.
    CLI::Option* Output = nullptr;
    CLI::Option* Count = nullptr;
    CLI::Option* Prefixes = nullptr;
};
// Only registers the options and returns the handles; the rules that reach across groups wait
// until every option exists.
RunOptions AddRunOptions(CLI::App& app, Arguments& a, Given& given) {
    RunOptions o;
    o.Output = app.add_option("-o,--output", a.Output, "the result file; - for standard output")
                   ->check(NotEmpty("a file name, or - for standard output"));
    o.Count = app.add_flag("--count", a.CountOnly, "count the rows only, write no file");
    o.Prefixes = given.Number(
        app, "--prefixes", a.Numbers.Prefixes,
        "list the beginnings D notes longer that split the run, one per line, each ready for "
        "--notes, and run nothing");
    // The default is worked out while the help text is built, so the help shows the figure for the
    // present process and not a fixed number.
    given.Number(app, "--threads", a.Numbers.Threads,
                 "worker threads for a count or a file, 1 to 1024 (default: the processors this "
                 "process may run on, here " +
                     std::to_string(DefaultThreads()) +
                     "); 1: one search, as the desktop program runs it");
    app.add_flag("--no-symmetry", a.NoSymmetry,
                 "count by visiting every row, not by the symmetries of the rows (nor, for All, "
                 "by the formula)");
    // With N = 4, the part 1/4 takes the units 1, 5, 9 and so on. The parts 0/4 to 3/4 together
    // take each unit exactly once, which is why their counts can simply be added.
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
    // This is Burnside's lemma: the number of classes is the average number of rows an element
    // fixes, and the identity fixes them all. With 10 rows, a group of order 2 and 2 rows fixed by
    // its other element, there are (10 + 2) / 2 = 6 classes: 4 pairs and 2 rows alone.
    app.add_flag("--fixed-rows", a.FixedRows,
                 "with --count and --classes from note 0: print the rows that the group's "
                 "elements but the identity fix, then the group's order, and count nothing "
                 "else; with the rows from note 0 counted elsewhere (a split count's total), "
                 "the classes are (rows + fixed) / order");
    app.add_flag("--no-retrograde", a.NoRetrograde,
                 "count by joining half-rows with one set of each orbit of the units alone, "
                 "not of the units and the retrograde: the same count from other "
                 "representatives, for cross-checks");
    // Only the spelling is checked here, not whether the processor can run the instructions named.
    app.add_option("--isa", a.Isa,
                   "scalar, avx2 or avx512: the processor's instructions a count by joining "
                   "half-rows uses (default: avx2 where the processor has it), to compare them")
        ->check(CLI::IsMember({"scalar", "avx2", "avx512"}));
    return o;
}

// The options of the filter: classes and conditions.
void AddFilterOptions(CLI::App& app, Arguments& a) {
    // Also allowed with --analyze, where it names the group of the class reported, while --where
    // is excluded there.
    app.add_option("--classes", a.Run.Filter.Classes,
                   "GROUP: only the least row of each class under transposition and the "
                   "operations named (I inversion, R retrograde, M multiplication by every unit, Q "
                   "the rotation at the middle interval, All Int only), such as I, IR, IRMQ; the "
                   "least rows start on note 0, so a run from another first note keeps none")
        ->check(NotEmpty("a group such as I, IR or IRMQ"));
    // By default a list option in CLI11 goes on taking the words after it. Turning that off makes
    // each --where take one condition, and repeated ones add up. No delimiter is set, so the
    // commas in segment=0:3:0,1,4 stay inside one condition.
    app.add_option(
           "--where", a.Run.Filter.Where,
           "NAME=VALUE, repeatable, all must hold: combinatorial=P|I|RI|R|all (hexachordal), "
           "invariant=R|I|RI|M5|QR... (M: any operation that multiplies by a unit other than 1 "
           "and I, such as M5, RM5 or QM5), derived=K (K divides the size) or "
           "derived=SETCLASS, segment=POS:K:SETCLASS (K notes from position POS); "
           "SETCLASS: a Forte name at 12 notes (6-Z44) or notes such as 0,1,4")
        ->allow_extra_args(false);
}

// --analyze, and the options of its report and files, which need it.
struct AnalyzeOptions {
    CLI::Option* Analyze = nullptr;
    // Holds the files and their settings alike; ParseArguments makes each of them need --analyze.
    std::vector<CLI::Option*> Exports;
    std::vector<CLI::Option*> Settings;  // of the files: an export must be asked for
};
// The rules against the options of a run are not set here but in ParseArguments, from the handles
// returned.
AnalyzeOptions AddAnalyzeOptions(CLI::App& app, Arguments& a, Given& given) {
    CLI::Option* analyze = app.add_option(
        "--analyze", a.Analyze,
        "ROW: print the properties of one whole row (notes as for --notes): its class under "
        "--classes (default IRMQ; Q for All Int rows only), invariances, hexachordal "
        "combinatoriality, set classes of its segments and matrix; the options below write its "
        "files, - for standard output (the report is then left out). --analyze - reads rows "
        "from standard input, one a line (a result file's lines too), and reports on each");
    app.add_flag("--json", a.Json,
                 "with --analyze: the properties as JSON (notes from 0); one line a row with "
                 "--analyze -");
    // Kept out of the exports because it shapes the report and not a file, so its need for
    // --analyze is set by name in ParseArguments.
    given.Number(app, "--segment-size", a.Numbers.SegmentSize,
                 "with --analyze: the size of the segments whose set classes are shown "
                 "(default 3)");
    // A reference, since the options bound through it must write into the caller's Arguments and
    // not into a copy.
    ExportChoice& e = a.Export;
    // Registered ahead of the list below, so the help shows it before --midi, although its handle
    // is placed among the settings.
    CLI::Option* note0 = given.Number(app, "--note0-hz", a.Numbers.Note0Hz,
                                      "with --analyze: the frequency of note 0, 8 to 12000 Hz "
                                      "(default: middle C, 261.63)");
    // A braced list is evaluated from left to right, so the options are registered, and listed in
    // the help, in the order written here.
    std::vector<CLI::Option*> exports{
        app.add_option("--midi", a.Midi, "with --analyze: write a Standard MIDI File")
            ->check(NotEmpty("a file name")),
        app.add_option("--musicxml", a.MusicXml, "with --analyze: write MusicXML 4.0")
            ->check(NotEmpty("a file name")),
        app.add_option("--ly", a.Ly, "with --analyze: write LilyPond")
            ->check(NotEmpty("a file name")),
        app.add_option("--svg", a.Svg,
                       "with --analyze: draw the staff as an SVG picture, which needs no font "
                       "installed")
            ->check(NotEmpty("a file name")),
        app.add_option("--circle-svg", a.CircleSvg,
                       "with --analyze: draw the row on the circle of its scale as an SVG "
                       "picture")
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
        given.Number(app, "--tempo", a.Numbers.Tempo,
                     "with --analyze: quarter notes a minute, 1 to 1000 (default 60)"),
        given.Number(app, "--program", a.Numbers.Program,
                     "with --analyze: the General MIDI program, 0..127 (0: piano)"),
        note0,
        app.add_option("--spelling", e.Spelling,
                       "with --analyze: mixed, sharps, flats, or meantone (19 and 31 notes: "
                       "the tuning's own names, C# apart from Db, no cents)"),
        app.add_option("--register", e.Register,
                       "with --analyze: octave (one octave up from note 0) or closest (each "
                       "note near the one before)"),
        app.add_option("--key-range", a.KeyRange,
                       "with --analyze: LOW,HIGH, the MIDI keys every note is folded into by "
                       "octaves (default: the piano's, 21,108)")
            ->check(NotEmpty("two keys LOW,HIGH")),
        app.add_option("--title", e.Title,
                       "with --analyze: the score's title and the MIDI track's name; default: "
                       "none, the track named by the form, all forms titled Forms of P0")};
    // Only a WAV file is rendered with these.
    exports.push_back(given
                          .Number(app, "--wav-peak", a.Numbers.WavPeak,
                                  "with --wav: the level of its loudest sample, in dBFS, -60 "
                                  "to 0 (the WAV is scaled to it; default -1)")
                          ->needs("--wav"));
    // needs() looks the name up at once and throws if it is unknown, so this must come after --wav
    // has been added.
    exports.push_back(app.add_option("--soundfont", e.SoundFont,
                                     "with --wav: the SoundFont (.sf2, .sf3); default: the "
                                     "General MIDI one of /usr/share/sounds")
                          ->check(NotEmpty("a file name"))
                          ->needs("--wav"));
    // Everything after the four files sets how they are written.
    return {analyze, exports, std::vector<CLI::Option*>(exports.begin() + 4, exports.end())};
}

}  // namespace

// Returns nothing when the program should go on, otherwise the exit status to end with. In the
// second case the arguments may be half filled and must not be used. Numbers are still unchecked
// text on return.
std::optional<int> ParseArguments(int argc, char** argv, Arguments& a) {
    CLI::App app{"Enumerates tone rows: every completion of a fixed beginning, in ascending order.",
                 "dodeko-cli"};
    app.set_version_flag("--version", "dodeko-cli " DODEKO_VERSION);
    // Must come before the first option is added, as options take these defaults when created. The
    // values already in the caller's Arguments are then captured as the defaults to show.
    app.option_defaults()->always_capture_default();
    app.formatter(std::make_shared<HelpFormat>());

    // 1. The options, in the order --help lists them.
    Given given;
    // Given must outlive the parse, because the options registered from here on hold references
    // into it.
    AddRowOptions(app, a, given);
    AddLineOptions(app, a, given);
    const RunOptions run = AddRunOptions(app, a, given);
    AddFilterOptions(app, a);
    const AnalyzeOptions analyze = AddAnalyzeOptions(app, a, given);
    // Two flags of their own: as one negated flag, the help would read "{false}".
    app.add_flag_callback(
        "--progress", [&a] { a.Progress = true; },
        "a live progress line on standard error (default: when it is a terminal)");
    // CLI11 runs these callbacks in the order the options were added, not the order typed, so this
    // one has the last word when both flags are given.
    app.add_flag_callback(
        "--no-progress", [&a] { a.Progress = false; }, "no progress line, even with --progress");

    // 2. What goes together and what does not: an option that would do nothing is refused.
    run.Output->excludes(run.Count);
    // Asking for a file or a setting without a row to analyze is thus refused by the parse itself.
    for (CLI::Option* option : analyze.Exports) option->needs(analyze.Analyze);
    // get_option throws on a name it does not know, and this runs outside the try block below, so
    // renaming an option means changing these name lists as well.
    for (const char* name : {"--json", "--segment-size"}) app.get_option(name)->needs("--analyze");
    // --analyze reports on the one row it is given: the options of a run have no say there.
    for (const char* name :
         {"--type",           "--notes",      "--intervals",       "--dup",         "--transpose",
          "--intervals-base", "--save",       "--separate-fields", "--field-sep",   "--output",
          "--count",          "--prefixes",   "--threads",         "--no-symmetry", "--part",
          "--units",          "--fixed-rows", "--no-retrograde",   "--isa",         "--where"})
        analyze.Analyze->excludes(app.get_option(name));
    // Written by hand, so a change to the exit codes must be repeated here.
    app.footer(
        "Exit status: 0 done; 1 a file could not be written (the result file, standard output, "
        "an export); 2 refused input, with nothing run and no file touched; 130, 143 and 129 "
        "stopped after a whole row by SIGINT (Ctrl-C), SIGTERM and SIGHUP, however many come.");

    // 3. The command line itself.
    try {
        // Help and version requests also leave the parse as exceptions, so they never meet the
        // check below. Success derives from ParseError, which is why its handler must stand first.
        // The check throws inside the try block so that its message takes the same one-line path
        // as other refusals; --units alone, for instance, is refused here.
        app.parse(argc, argv);
        if (!a.CountOnly && run.Output->count() == 0 && run.Prefixes->count() == 0 &&
            analyze.Analyze->count() == 0)
            throw CLI::RequiredError("-o,--output (or --count, --prefixes or --analyze)");
    } catch (const CLI::Success& e) {
        // The help or the version, which a full disk or a closed pipe may refuse.
        const int code = app.exit(e);
        // CLI11 prints through std::cout, so that stream is emptied first and standard output is
        // checked after it. The state of std::cout is asked last, to catch a failure it met
        // itself.
        std::cout.flush();
        if (const int failed = FlushStandardOutput()) return failed;
        return std::cout ? code : kExitFileError;
    } catch (const CLI::ParseError& e) {
        // One line, as every refusal has.
        std::fprintf(stderr, "dodeko-cli: %s\n", OneLine(e.what()).c_str());
        return kExitRefused;
    }
    // From here on the parse has succeeded, so values from the temporaries are handed on only for
    // an accepted command line.
    if (given.IntervalsOption->count() > 0) a.Run.Intervals = given.Intervals;
    given.HandOn();
    // The word any leaves the run's setting untouched; anything else is passed on as typed.
    if (a.Dup != "any") a.Run.Dup = a.Dup;
    // Taken from the count, so the caller need not infer it from whether the row's text is empty.
    a.HasAnalyze = analyze.Analyze->count() > 0;
    for (CLI::Option* setting : analyze.Settings)
        if (setting->count() > 0) a.ExportSettingsGiven.push_back(setting->get_name());
    return std::nullopt;
}

}  // namespace dodeko::cli
