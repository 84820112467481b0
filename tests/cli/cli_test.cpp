// dodeko-cli run as a program: its refusals, files, counts, signals and exit codes.
#include <gtest/gtest.h>
#include <climits>

#include <fcntl.h>
#include <sched.h>
#include <signal.h>
#include <spawn.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <sys/wait.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <sstream>
#include <string>
#include <thread>

#include <functional>
#include <future>
#include <map>
#include <nlohmann/json.hpp>
#include <set>
#include <tuple>

#include "engine/count/AllIntJoin.h"
#include "engine/files/ResultWriter.h"
#include "engine/rows/RowTheory.h"
#include "engine/search/Search.h"
#include "tests/support/TestSupport.h"

extern char** environ;

namespace dodeko {
namespace {

using test::ReadFile;
using test::TempDir;

struct Process {
    pid_t pid = -1;
    std::filesystem::path out, err;
};

// How a test starts the program, beyond its arguments.
struct Launch {
    std::filesystem::path out;  // standard output to this file, else to the folder's "stdout"
    int outFd = -1;             // or to this descriptor (a pipe)
    // Blocked at the start, as a parent's mask can leave them: one sent at once is pending
    // until the program takes it, before any work.
    std::vector<int> blocked;
    int pending = 0;            // sent to the program while blocked, before it starts
    bool ignoreHangup = false;  // as nohup starts it

    static Launch Output(std::filesystem::path path) {
        Launch l;
        l.out = std::move(path);
        return l;
    }
    static Launch OutputTo(int fd) {
        Launch l;
        l.outFd = fd;
        return l;
    }
    static Launch Blocking(std::vector<int> signals, int pending = 0) {
        Launch l;
        l.blocked = std::move(signals);
        l.pending = pending;
        return l;
    }
    static Launch Nohup(bool nohup) {
        Launch l;
        l.ignoreHangup = nohup;
        return l;
    }
};

// Starts dodeko-cli with its standard output and error in files of dir, or its standard output
// where it is told.
Process Start(const TempDir& dir, const std::vector<std::string>& args, const Launch& launch = {}) {
    Process p{-1, launch.out.empty() ? dir.File("stdout") : launch.out, dir.File("stderr")};
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    if (launch.outFd >= 0) {
        posix_spawn_file_actions_adddup2(&actions, launch.outFd, 1);
        p.out.clear();
    } else {
        posix_spawn_file_actions_addopen(&actions, 1, p.out.c_str(), O_WRONLY | O_CREAT | O_TRUNC,
                                         0644);
    }
    posix_spawn_file_actions_addopen(&actions, 2, p.err.c_str(), O_WRONLY | O_CREAT | O_TRUNC,
                                     0644);
    posix_spawnattr_t attributes;
    posix_spawnattr_init(&attributes);
    sigset_t mask;
    sigemptyset(&mask);
    for (const int signal : launch.blocked) sigaddset(&mask, signal);
    posix_spawnattr_setsigmask(&attributes, &mask);
    posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETSIGMASK);
    // An ignored signal stays ignored across exec: ours, for the moment of the start.
    struct sigaction hangup {};
    if (launch.ignoreHangup) {
        struct sigaction ignore {};
        ignore.sa_handler = SIG_IGN;
        sigaction(SIGHUP, &ignore, &hangup);
    }
    std::vector<char*> argv{const_cast<char*>(DODEKO_CLI)};
    for (const auto& a : args) argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    if (launch.pending != 0) {
        // Sent before exec, so that it is pending however late this process is scheduled: a
        // kill after the start could come after a quick run's end. Only async-signal-safe calls
        // between fork and exec.
        posix_spawn_file_actions_destroy(&actions);
        posix_spawnattr_destroy(&attributes);
        const std::string out = p.out.string(), err = p.err.string();
        p.pid = ::fork();
        if (p.pid == 0) {
            const int o = launch.outFd >= 0
                              ? launch.outFd
                              : ::open(out.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
            const int e = ::open(err.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
            if (o < 0 || e < 0 || ::dup2(o, 1) < 0 || ::dup2(e, 2) < 0) ::_exit(127);
            ::sigprocmask(SIG_SETMASK, &mask, nullptr);
            ::kill(::getpid(), launch.pending);
            ::execve(DODEKO_CLI, argv.data(), environ);
            ::_exit(127);
        }
        EXPECT_GT(p.pid, 0);
        return p;
    }
    EXPECT_EQ(posix_spawn(&p.pid, DODEKO_CLI, &actions, &attributes, argv.data(), environ), 0);
    if (launch.ignoreHangup) sigaction(SIGHUP, &hangup, nullptr);
    posix_spawnattr_destroy(&attributes);
    posix_spawn_file_actions_destroy(&actions);
    return p;
}

struct Result {
    int code;
    std::string out, err;
    std::string LastErrLine() const {
        std::string e = err;
        if (!e.empty() && e.back() == '\n') e.pop_back();
        return e.substr(e.rfind('\n') == std::string::npos ? 0 : e.rfind('\n') + 1);
    }
};

Result Collect(const Process& p, int status) {
    const int code = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
    // Standard output sent to a device (/dev/full) or a pipe has nothing to read back.
    const std::string out = std::filesystem::is_regular_file(p.out) ? ReadFile(p.out) : "";
    return {code, out, ReadFile(p.err)};
}

Result Wait(const Process& p) {
    int status = 0;
    waitpid(p.pid, &status, 0);
    return Collect(p, status);
}

// The program's end within a bound far above what it needs, so that a stop it ignores fails
// the test instead of hanging it.
struct Ended {
    bool inTime = false;
    bool signaled = false;  // it died of a signal instead of ending in order
    Result result{};
};
Ended WaitAtMost(const Process& p, std::chrono::seconds bound) {
    // The end is waited for on a thread of its own, so that this one waits for it or the bound.
    auto ended = std::async(std::launch::async, [pid = p.pid] {
        int status = 0;
        ::waitpid(pid, &status, 0);
        return status;
    });
    const bool inTime = ended.wait_for(bound) == std::future_status::ready;
    if (!inTime) ::kill(p.pid, SIGKILL);
    const int status = ended.get();
    return {inTime, inTime && WIFSIGNALED(status), Collect(p, status)};
}

Result Cli(const std::vector<std::string>& args) {
    TempDir dir;
    return Wait(Start(dir, args));
}

// The same rows straight from the engine, as the desktop program writes them.
std::string EngineFile(RowType type, const RowState& row, const OutputSettings& s) {
    TempDir dir;
    const auto path = dir.File("engine.txt");
    ResultWriter file(path.string());
    SharedOutputSettings options(s);
    RowState copy = row;
    RunContext run;
    Generate({run, copy, file, options}, type);
    return ReadFile(path);
}

TEST(Cli, WritesTheEngineFileByteForByte) {
    struct Case {
        std::vector<std::string> args;
        RowType type;
        RowState row;
        OutputSettings settings;
    };
    OutputSettings full;
    full.SaveIntervals = true;
    full.SaveMissingInterval = true;
    full.SeparateFields = true;
    OutputSettings bases = full;
    bases.NotesBase = 1;
    bases.IntervalsOffset = -1;
    bases.SaveForceMissingInterval = true;
    bases.ListSeparator = ';';
    bases.FieldSeparator = '|';
    OutputSettings intervalsOnly;
    intervalsOnly.SaveNotes = false;
    intervalsOnly.SaveIntervals = true;
    const Case cases[] = {
        {{"--type", "allint", "--notes", "0"},
         RowType::AllInt,
         test::FixedRow(12, {0}),
         OutputSettings{}},
        {{"--type", "allint1", "--size", "8", "--notes", "0", "--dup", "3", "--save",
          "notes,intervals,missing", "--separate-fields"},
         RowType::AllInt1,
         test::FixedRow(8, {0}, 3),
         full},
        // Shown values in their bases: notes 1-based, intervals 0-based, custom separators.
        {{"--type=allint1", "--size=7", "--notes=1;2", "--notes-base=1", "--intervals-base=0",
          "--save=notes,intervals,missing,force-missing", "--separate-fields", "--list-sep=;",
          "--field-sep=|"},
         RowType::AllInt1,
         test::FixedRow(7, {0, 1}),
         bases},
        // Intervals rebuild the notes from the one note given; -1 reduces to 11.
        {{"--size", "12", "--notes=-1", "--intervals", "3,$2", "--save", "intervals"},
         RowType::All,
         test::FixedRow(12, {11, 2, 4}),
         intervalsOnly},
        {{"--size", "9", "--intervals", ",2,,3,"},
         RowType::All,
         test::FixedRow(9, {0, 2, 5}),
         OutputSettings{}},
        // Transposed so that the first note is 0; the intervals stay.
        {{"--size", "8", "--notes", "3,5", "--transpose", "--type", "allint"},
         RowType::AllInt,
         test::FixedRow(8, {0, 2}),
         OutputSettings{}},
        // A downward transposition that wraps around the scale: 3 - 5 is note 6.
        {{"--size", "8", "--notes", "5,3", "--transpose"},
         RowType::All,
         test::FixedRow(8, {0, 6}),
         OutputSettings{}},
    };
    for (const Case& c : cases) {
        TempDir dir;
        const std::string path = dir.File("rows.txt").string();
        std::vector<std::string> args = c.args;
        args.insert(args.end(), {"-o", path, "--no-progress"});
        const Result r = Cli(args);
        SCOPED_TRACE(::testing::PrintToString(c.args));
        EXPECT_EQ(r.code, 0) << r.err;
        const std::string expected = EngineFile(c.type, c.row, c.settings);
        EXPECT_FALSE(expected.empty());
        EXPECT_TRUE(ReadFile(path) == expected);
        const auto lines =
            static_cast<long long>(std::count(expected.begin(), expected.end(), '\n'));
        EXPECT_EQ(r.err, std::to_string(lines) + " rows generated.\n");
    }
}

TEST(Cli, StandardOutputAndCounting) {
    const Result piped = Cli({"--type", "allint", "--notes", "0", "-o", "-"});
    EXPECT_EQ(piped.code, 0);
    EXPECT_TRUE(piped.out ==
                EngineFile(RowType::AllInt, test::FixedRow(12, {0}), OutputSettings{}));
    // The count alone on standard output, for n=$(...), whichever way it is made; the status
    // line on standard error.
    const std::vector<std::vector<std::string>> counts{
        {"--type", "allint1", "--notes", "0", "--size", "11", "--count"},
        {"--type", "allint1", "--notes", "0", "--size", "11", "--count", "--threads", "1",
         "--no-symmetry"},
        {"--type", "allint", "--notes", "0", "--size", "16", "--count", "--part", "0/1"}};
    const char* const expected[] = {"45620", "45620", "2755968"};
    for (std::size_t k = 0; k < counts.size(); ++k) {
        const Result counted = Cli(counts[k]);
        EXPECT_EQ(counted.code, 0);
        EXPECT_EQ(counted.out, std::string(expected[k]) + "\n");
        EXPECT_EQ(counted.LastErrLine().rfind(std::string(expected[k]) + " rows generated", 0), 0u);
    }
    EXPECT_EQ(Cli({"--version"}).code, 0);
}

// The fixtures a refusal must leave as they were: a result file of an earlier run, and files
// that are no SoundFont.
void RefusalFixtures(const TempDir& dir) {
    test::WriteFile(dir.File("kept.txt"), "earlier rows\r\n");
    test::WriteFile(dir.File("junk.sf2"), "junk, not a SoundFont\n");
    test::WriteFile(dir.File("empty.sf2"), "");
    std::filesystem::create_directory(dir.File("folder.sf2"));
    // A real SoundFont's header with the rest cut off.
    const std::string real = ReadFile("/usr/share/sounds/sf2/TimGM6mb.sf2");
    test::WriteFile(dir.File("damaged.sf2"), real.substr(0, 4096));
}

// What the folder holds, each file with its text.
std::map<std::string, std::string> Contents(const TempDir& dir) {
    std::map<std::string, std::string> files;
    for (const auto& entry : std::filesystem::directory_iterator(dir.File("")))
        if (entry.path().filename() != "stdout" && entry.path().filename() != "stderr")
            files[entry.path().filename().string()] =
                entry.is_regular_file() ? ReadFile(entry.path()) : "(folder)";
    return files;
}

// Every refusal exits 2 before any work, with one line that names the option typed, and
// touches no file: the earlier result kept, no export written. An argument "@name" is the
// file "name" of the test's folder.
TEST(Cli, RefusedInputExitsTwoAndTouchesNoFile) {
    struct Case {
        std::vector<std::string> args;
        std::string message;
    };
    const std::string row = "0,1,3,2,7,10,8,4,11,5,9,6";
    const std::vector<std::string> exports{"--midi", "@row.mid", "--ly", "@row.ly"};
    auto analyze = [&](std::vector<std::string> more) {
        std::vector<std::string> args{"--analyze", row};
        args.insert(args.end(), exports.begin(), exports.end());
        args.insert(args.end(), more.begin(), more.end());
        return args;
    };
    const Case cases[] = {
        // The fixed beginning.
        {{"--notes", "0,4,7,4,0", "-o", "@kept.txt"}, "Duplicated note!"},
        {{"--notes", "0,4,8", "--type", "allint", "-o", "@kept.txt"}, "Duplicated interval !"},
        {{"--notes", "0,4,8", "--type", "allint1", "--dup", "3", "-o", "@kept.txt"},
         "Duplicated interval !"},
        {{"--notes", "0,5 ,7", "-o", "@kept.txt"}, "\"5 \" (token 2 of --notes)"},
        {{"--intervals", "4,0", "-o", "@kept.txt"}, "\"0\""},
        {{"--intervals", "x", "-o", "@kept.txt"}, "\"x\" (token 1 of --intervals)"},
        {{"--notes", "0,1", "--intervals", "2", "-o", "@kept.txt"}, "--intervals"},
        {{"--size", "101", "-o", "@kept.txt"}, "--size"},
        {{"--size", "1", "-o", "@kept.txt"}, "--size"},
        {{"--type", "twelve", "-o", "@kept.txt"}, "twelve"},
        {{"--dup", "two", "-o", "@kept.txt"}, "two"},
        {{"--list-sep", ",,", "-o", "@kept.txt"}, "--list-sep"},
        // Separators a line could not be read back by, and a line break in a value, said on
        // the one line of the refusal.
        {{"--list-sep", "\n", "-o", "@kept.txt"},
         "--list-sep takes one character that is no "
         "digit, sign, $ nor control character, not "
         "\"\\n\""},
        {{"--list-sep", "7", "-o", "@kept.txt"}, "not \"7\""},
        {{"--field-sep", "-", "--separate-fields", "-o", "@kept.txt"}, "--field-sep takes one"},
        {{"--list-sep", "$", "-o", "@kept.txt"}, "not \"$\""},
        {{"--list-sep", ";", "--field-sep", ";", "--separate-fields", "-o", "@kept.txt"},
         "--field-sep must differ from --list-sep"},
        {{"--notes", "0\n1", "-o", "@kept.txt"}, "\"0\\n1\" (token 1 of --notes)"},
        // Refusals that name their option.
        {{"--notes", "0,4,7,4", "-o", "@kept.txt"}, "Duplicated note! (--notes: note 4 of the row"},
        {{"--intervals", "1,2,1", "--type", "allint", "-o", "@kept.txt"},
         "Duplicated interval ! (--intervals: interval 3 of the row, 1)"},
        {{"--classes", "IX", "--count"}, "--classes: classes take a group"},
        {{"--where", "segment=1:3:9-99", "--count"}, "--where: 9-99 is not a Forte name"},
        {{"--notes-base", "1.0", "--count"}, "--notes-base takes a whole number, not \"1.0\""},
        {{"--notes-base", "2", "--count"}, "--notes-base takes 0 or 1, not 2"},
        {{"--threads", "99999999999999999999", "--count"},
         "--threads is out of range: 99999999999999999999"},
        {{"--size", "twelve", "--count"}, "--size takes a whole number, not \"twelve\""},
        // A file's settings with no file to write, and two files on standard output.
        {{"--analyze", row, "--form", "RI3"}, "--form sets how a file is written"},
        {{"--analyze", row, "--tempo", "90"}, "--tempo sets how a file is written"},
        {{"--analyze", row, "--key-range", "36,96"}, "--key-range sets how a file is written"},
        {{"--analyze", row, "--midi", "-", "--ly", "-"}, "only one of --midi, --musicxml"},
        {{"--analyze", "-", "--midi", "@row.mid"}, "--analyze - reports on many rows"},
        // Values that would be clamped to what the run can use, silently.
        {{"--size", "12", "--notes", "0,1", "--prefixes", "10"},
         "--prefixes takes 1 to 9 for this beginning"},
        {{"--analyze", row, "--segment-size", "100"},
         "--segment-size takes 1 to 12 (the notes of the row), not 100"},
        {{"--save", "notes,colours", "-o", "@kept.txt"}, "colours"},
        {{"--frobnicate", "-o", "@kept.txt"}, "--frobnicate"},
        {{"--count", "-o", "@kept.txt"}, "--count"},
        {{"--size", "5"}, "--output"},
        // Empty texts that would pass for an option not given.
        {{"--size", "5", "-o", ""}, "--output: takes a file name"},
        {{"--classes", "", "--count"}, "--classes: takes a group"},
        {{"--analyze", "", "--midi", "@row.mid"}, "--analyze takes a whole row of 12 notes"},
        {{"--analyze", row, "--midi", "", "--ly", "@row.ly"}, "--midi: takes a file name"},
        {{"--analyze", row, "--ly", "", "--midi", "@row.mid"}, "--ly: takes a file name"},
        {{"--analyze", row, "--form", ""}, "--form: takes a form"},
        // The row of --analyze, in its own name.
        {{"--analyze", "0,1,x"}, "\"x\" (token 3 of --analyze)"},
        {{"--analyze", "0,1,2"}, "--analyze takes a whole row of 12 notes (--size), not 3"},
        {analyze({"--form", "P12"}), "--form takes P, I, R or RI"},
        {analyze({"--form", "P0", "--notes-base", "1"}), "--form takes P, I, R or RI"},
        // Values no range check catches.
        {analyze({"--note0-hz", "nan"}),
         "--note0-hz takes a frequency from 8 to 12000 Hz, not nan"},
        {analyze({"--note0-hz", "-inf"}), "not -inf"},
        {analyze({"--note0-hz", "7.9"}), "not 7.9"},
        {analyze({"--note0-hz", "12000.5"}), "not 12000.5"},
        {analyze({"--key-range", "4294967317,108"}), "--key-range takes two MIDI keys LOW,HIGH"},
        {analyze({"--key-range", "60,70"}), "--key-range takes two MIDI keys LOW,HIGH"},
        {analyze({"--key-range", "0,127"}), "--key-range takes two MIDI keys LOW,HIGH"},
        {analyze({"--wav", "@row.wav", "--wav-peak", "nan"}), "--wav-peak takes a level"},
        {analyze({"--wav-peak", "-3"}), "--wav-peak requires --wav"},
        {analyze({"--spelling", "meantone"}), "--spelling meantone takes a scale of 19 or 31"},
        // A SoundFont that cannot sound, found before the MIDI and LilyPond files are written.
        {analyze({"--wav", "@row.wav", "--soundfont", "@junk.sf2"}), "is not a SoundFont"},
        {analyze({"--wav", "@row.wav", "--soundfont", "@empty.sf2"}), "is not a SoundFont"},
        {analyze({"--wav", "@row.wav", "--soundfont", "@folder.sf2"}), "is not a file"},
        {analyze({"--wav", "@row.wav", "--soundfont", "@missing.sf2"}), "no SoundFont at"},
        {analyze({"--wav", "@row.wav", "--soundfont", "@damaged.sf2"}), "is a damaged SoundFont"},
        // Options that would do nothing where they are given.
        {analyze({"--soundfont", "@junk.sf2"}), "--soundfont requires --wav"},
        {analyze({"--where", "invariant=R"}), "--where excludes --analyze"},
        {analyze({"--part", "0/2"}), "--part excludes --analyze"},
        {analyze({"--threads", "2"}), "--threads excludes --analyze"},
        {analyze({"--notes", "0"}), "--notes excludes --analyze"},
        {{"--json", "--count"}, "--json requires --analyze"},
        {{"--segment-size", "4", "--count"}, "--segment-size requires --analyze"},
        {{"--size", "12", "--count", "--midi", "@row.mid"}, "--midi requires --analyze"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::PrintToString(c.args));
        TempDir dir;
        RefusalFixtures(dir);
        const auto before = Contents(dir);
        std::vector<std::string> args = c.args;
        for (std::string& a : args)
            if (a.size() > 1 && a[0] == '@') a = dir.File(a.substr(1)).string();
        const Process p = Start(dir, args);
        const Result r = Wait(p);
        EXPECT_EQ(r.code, 2);
        EXPECT_EQ(r.err.rfind("dodeko-cli: ", 0), 0u) << r.err;
        EXPECT_EQ(std::count(r.err.begin(), r.err.end(), '\n'), 1) << r.err;
        EXPECT_NE(r.err.find(c.message), std::string::npos) << r.err;
        EXPECT_EQ(r.out, "");
        EXPECT_EQ(Contents(dir), before);
    }
}

// The ends of every range are inside it: the lowest and highest note 0, a key range of one
// octave at either end of the keys, the loudest and softest WAV peak.
TEST(Cli, RangesHoldTheirEnds) {
    const std::string row = "0,1,3,2,7,10,8,4,11,5,9,6";
    const std::vector<std::vector<std::string>> accepted{
        {"--note0-hz", "8"},        {"--note0-hz", "12000"}, {"--key-range", "12,24"},
        {"--key-range", "115,127"}, {"--tempo", "1"},        {"--tempo", "1000"},
        {"--program", "0"},         {"--program", "127"}};
    for (const std::vector<std::string>& more : accepted) {
        TempDir dir;
        std::vector<std::string> args{"--analyze", row, "--midi", dir.File("r.mid").string()};
        args.insert(args.end(), more.begin(), more.end());
        const Result r = Wait(Start(dir, args));
        EXPECT_EQ(r.code, 0) << ::testing::PrintToString(more) << r.err;
    }
}

TEST(Cli, UnwritableFileExitsOneAndStillCounts) {
    for (const std::string path : {"/nonexistent-folder/rows.txt", "/dev/full"}) {
        for (const char* threads : {"1", "2"}) {
            const Result r = Cli({"--size", "7", "--notes", "0", "-o", path, "--threads", threads});
            EXPECT_EQ(r.code, 1) << path << ", threads " << threads;
            EXPECT_NE(r.err.find("cannot write " + path + ": "), std::string::npos) << r.err;
            EXPECT_EQ(r.LastErrLine(), "720 rows generated.");
        }
    }
    // What goes to standard output says why it failed too: a list of prefixes cut short would
    // start a cluster run on part of the work.
    TempDir dir;
    for (const std::vector<std::string>& args :
         {std::vector<std::string>{"--size", "12", "--notes", "0", "--prefixes", "1"},
          std::vector<std::string>{"--analyze", "0,1,3,2,7,10,8,4,11,5,9,6", "--json"},
          std::vector<std::string>{"--help"}, std::vector<std::string>{"--version"}}) {
        const Result listed = Wait(Start(dir, args, Launch::Output("/dev/full")));
        EXPECT_EQ(listed.code, 1);
        EXPECT_EQ(listed.err,
                  "dodeko-cli: cannot write standard output: No space left on device\n");
    }
    // Each export says why, the WAV file too.
    for (const char* option : {"--midi", "--musicxml", "--ly", "--wav"}) {
        const Result r =
            Cli({"--analyze", "0,1,3,2,7,10,8,4,11,5,9,6", option, "/nonexistent-folder/row.file"});
        EXPECT_EQ(r.code, 1) << option;
        EXPECT_NE(
            r.err.find("cannot write /nonexistent-folder/row.file: No such file or directory"),
            std::string::npos)
            << r.err;
    }
}

// Ctrl-C, and SIGTERM and SIGHUP as timeout, systemd, a batch system or a closed terminal send
// them, once or again and again (timeout signals the program, then its group): a file of whole
// lines, as many as the count, the status line last, and the shell's exit status of the first.
// Started as nohup starts it, the program keeps ignoring SIGHUP.
TEST(Cli, InterruptStopsAfterACompleteRow) {
    const struct {
        std::vector<int> signals;
        int code;
        bool nohup = false;
    } cases[] = {{{SIGINT}, 130},
                 {{SIGINT, SIGINT, SIGINT, SIGINT}, 130},
                 {{SIGTERM, SIGTERM}, 143},
                 {{SIGHUP, SIGHUP, SIGHUP}, 129},
                 // Two different ones: the first names the exit status.
                 {{SIGTERM, SIGINT}, 143},
                 {{SIGINT, SIGHUP, SIGTERM}, 130},
                 {{SIGHUP, SIGTERM}, 143, true}};
    for (const auto& c : cases)
        for (const char* threads : {"1", "2"}) {
            SCOPED_TRACE(::testing::PrintToString(c.signals) + (c.nohup ? " nohup" : "") +
                         ", --threads " + threads);
            TempDir dir;
            const auto path = dir.File("long.txt");
            // All, size 14: far more rows than the test waits for.
            const Process p = Start(dir,
                                    {"--size", "14", "--notes", "0", "-o", path.string(),
                                     "--no-progress", "--threads", threads},
                                    Launch::Nohup(c.nohup));
            // Until the first full buffer has reached the file.
            for (struct stat st{}; ::stat(path.c_str(), &st) != 0 || st.st_size == 0;) {
                ASSERT_TRUE(test::StillRunning(p.pid)) << "ended before its first rows";
                std::this_thread::yield();
            }
            // Each after the one before was taken: the program has begun to stop when the next
            // one comes.
            for (const int signal : c.signals) {
                ASSERT_EQ(::kill(p.pid, signal), 0);
                ASSERT_TRUE(test::WaitUntilSignalTaken(p.pid, signal));
            }
            const Ended end = WaitAtMost(p, std::chrono::seconds(60));
            ASSERT_TRUE(end.inTime);
            EXPECT_FALSE(end.signaled);
            const Result& r = end.result;
            EXPECT_EQ(r.code, c.code);
            const std::string last = r.LastErrLine();
            ASSERT_EQ(last.rfind("Terminated. ", 0), 0u) << r.err;
            const long long count = std::stoll(last.substr(12));
            const std::string text = ReadFile(path);
            const auto lines = test::SplitCrLf(text);
            EXPECT_EQ(static_cast<long long>(lines.size()), count);
            EXPECT_EQ(last, "Terminated. " + std::to_string(count) + " rows generated.");
            ASSERT_FALSE(lines.empty());
            EXPECT_EQ(std::count(lines.back().begin(), lines.back().end(), ','),
                      13);  // a whole row
            EXPECT_EQ(lines.front(),
                      "0,1,2,3,4,5,6,7,8,9,10,11,12,13");  // the single search's start
        }
}

// Confined to two processors (as taskset, Slurm or a container confine a job), the default
// is two threads, not the machine's count, and the help says so.
TEST(Cli, DefaultThreadsAreTheProcessorsItMayRunOn) {
    cpu_set_t all;
    ASSERT_EQ(sched_getaffinity(0, sizeof all, &all), 0);
    if (CPU_COUNT(&all) < 2) GTEST_SKIP() << "one processor";
    cpu_set_t two;
    CPU_ZERO(&two);
    for (int cpu = 0, taken = 0; cpu < CPU_SETSIZE && taken < 2; ++cpu)
        if (CPU_ISSET(cpu, &all)) {
            CPU_SET(cpu, &two);
            ++taken;
        }
    ASSERT_EQ(sched_setaffinity(0, sizeof two, &two), 0);
    const Result help = Cli({"--help"});
    ASSERT_EQ(sched_setaffinity(0, sizeof all, &all), 0);
    EXPECT_EQ(help.code, 0);
    std::string text = help.out;
    std::replace(text.begin(), text.end(), '\n', ' ');
    text.erase(
        std::unique(text.begin(), text.end(), [](char a, char b) { return a == ' ' && b == ' '; }),
        text.end());
    EXPECT_NE(text.find("the processors this process may run on, here 2)"), std::string::npos)
        << help.out;
}

TEST(Cli, PrefixesAndThreadsGiveTheSingleSearchsFile) {
    struct Case {
        std::vector<std::string> args;
        const char* depth;
    };
    const Case cases[] = {
        {{"--size", "12", "--type", "allint", "--notes", "1", "--save", "notes,intervals",
          "--separate-fields", "--notes-base", "1"},
         "2"},
        {{"--size", "9", "--type", "allint1", "--notes", "0;4", "--list-sep", ";", "--dup", "2",
          "--save", "notes,intervals,missing"},
         "3"},
        {{"--size", "8", "--notes", "7"}, "1"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::PrintToString(c.args));
        TempDir dir;
        auto run = [&](std::vector<std::string> extra, const std::string& name) {
            std::vector<std::string> args = c.args;
            args.insert(args.end(), extra.begin(), extra.end());
            args.insert(args.end(), {"-o", dir.File(name).string()});
            EXPECT_EQ(Cli(args).code, 0);
            return ReadFile(dir.File(name));
        };
        const std::string whole = run({"--threads", "1"}, "whole.txt");
        EXPECT_TRUE(run({"--threads", "3"}, "threads.txt") == whole);

        std::vector<std::string> listArgs = c.args;
        listArgs.insert(listArgs.end(), {"--prefixes", c.depth});
        const Result listed = Cli(listArgs);
        ASSERT_EQ(listed.code, 0) << listed.err;
        std::string joined;
        std::istringstream lines(listed.out);
        int parts = 0;
        for (std::string prefix; std::getline(lines, prefix); ++parts) {
            std::vector<std::string> args = c.args;
            // The beginning replaces the fixed notes.
            const auto notes = std::find(args.begin(), args.end(), "--notes");
            *(notes + 1) = prefix;
            args.insert(args.end(), {"--threads", "1", "-o", dir.File("part.txt").string()});
            ASSERT_EQ(Cli(args).code, 0) << prefix;
            joined += ReadFile(dir.File("part.txt"));
        }
        EXPECT_GT(parts, 1);
        EXPECT_TRUE(joined == whole) << parts << " parts";
    }
}

TEST(Cli, CountsAgreeWhicheverWayTheyAreMade) {
    struct Case {
        std::vector<std::string> args;
        std::string count;
    };
    const Case cases[] = {
        {{"--size", "14", "--type", "allint", "--notes", "5"}, "89328"},
        {{"--size", "10", "--type", "allint1", "--notes", "0", "--dup", "5"}, ""},
        {{"--size", "8", "--type", "allint"}, "192"},  // no note fixed: 8 first notes of 24 rows
        {{"--size", "14", "--type", "allint"}, "1250592"},  // joined, times 14 first notes
        {{"--size", "9", "--notes", "0,1"}, "5040"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::PrintToString(c.args));
        std::vector<std::string> plain = c.args;
        plain.insert(plain.end(), {"--count", "--threads", "1", "--no-symmetry"});
        const Result walked = Cli(plain);
        ASSERT_EQ(walked.code, 0);
        if (!c.count.empty()) {
            EXPECT_EQ(walked.LastErrLine(), c.count + " rows generated.");
        }
        for (const char* threads : {"1", "2"}) {
            std::vector<std::string> args = c.args;
            args.insert(args.end(), {"--count", "--threads", threads});
            EXPECT_EQ(Cli(args).LastErrLine(), walked.LastErrLine()) << threads;
        }
    }
    // All, counted in full beyond 64 bits: 25! orderings.
    EXPECT_EQ(Cli({"--size", "26", "--notes", "0", "--count"}).LastErrLine(),
              "15511210043330985984000000 rows generated.");
}

// A count of All Int rows by joining half-rows, split into parts as a cluster runs it: the parts
// add up to the whole, each says it is a part, the count without the retrograde is the same, and
// these options on any other run are refused.
TEST(Cli, PartsOfAJoinedCountAddUp) {
    long long sum = 0;
    for (const char* part : {"0/3", "1/3", "2/3"}) {
        const Result r =
            Cli({"--size", "16", "--type", "allint", "--notes", "0", "--count", "--part", part});
        ASSERT_EQ(r.code, 0) << r.err;
        const std::string last = r.LastErrLine();
        const std::string said = std::string(" rows generated in part ") + part + " (";
        ASSERT_NE(last.find(said), std::string::npos) << last;
        // The version that counted, which a second run made to differ must not share.
        EXPECT_NE(last.find(" units of work on " + std::string(JoinIsaName(DefaultJoinIsa())) +
                            ", check "),
                  std::string::npos)
            << last;
        sum += std::stoll(last);
    }
    EXPECT_EQ(sum, 2755968);
    // The same count from other representatives: the orbits of the units alone.
    EXPECT_EQ(
        Cli({"--size", "16", "--type", "allint", "--notes", "0", "--count", "--no-retrograde"})
            .LastErrLine(),
        "2755968 rows generated.");
    // The same count on each version of the join this processor runs.
    for (const char* isa : {"scalar", "avx2", "avx512"}) {
        if (!JoinIsaRuns(*JoinIsaNamed(isa))) continue;
        EXPECT_EQ(Cli({"--size", "16", "--type", "allint", "--notes", "0", "--count", "--isa", isa})
                      .LastErrLine(),
                  "2755968 rows generated.")
            << isa;
    }
    // Each refused with a message that names the option.
    const std::pair<std::vector<std::string>, std::string> refused[] = {
        {{"--size", "16", "--type", "allint", "--count", "--part", "3/3"}, "--part takes K/N"},
        {{"--size", "16", "--type", "allint", "--count", "--part", "one/3"}, "--part takes K/N"},
        {{"--size", "16", "--type", "allint", "--count", "--part", "1/3x"}, "--part takes K/N"},
        {{"--size", "16", "--type", "allint", "--count", "--part", "-1/3"}, "--part takes K/N"},
        {{"--size", "16", "--type", "allint", "--count", "--part", "0/0"}, "--part takes K/N"},
        // Past 32 bits, not wrapped round to part 0/1.
        {{"--size", "16", "--type", "allint", "--count", "--part", "0/4294967297"},
         "--part takes K/N"},
        {{"--size", "15", "--type", "allint", "--count", "--part", "0/2"}, "--part applies"},
        {{"--size", "16", "--type", "allint1", "--count", "--part", "0/2"}, "--part applies"},
        {{"--size", "16", "--type", "allint", "--notes", "0,1", "--count", "--part", "0/2"},
         "--part applies"},
        {{"--size", "16", "--type", "allint", "--count", "--no-symmetry", "--part", "0/2"},
         "--part applies"},
        {{"--size", "16", "--type", "allint", "-o", "-", "--part", "0/2"}, "--part applies"},
        {{"--size", "15", "--type", "allint", "--count", "--no-retrograde"},
         "--no-retrograde applies"},
        {{"--size", "16", "--type", "allint", "--count", "--units", "--no-symmetry"},
         "--units applies"},
        {{"--size", "12", "--type", "all", "--count", "--isa", "scalar"}, "--isa applies"},
        {{"--size", "16", "--type", "allint", "--count", "--fixed-rows"}, "--fixed-rows applies"},
        {{"--size", "16", "--type", "allint", "--notes", "3", "--classes", "I", "--count",
          "--fixed-rows"},
         "--fixed-rows applies"},
        {{"--size", "16", "--type", "allint", "--classes", "I", "--where", "invariant=R", "--count",
          "--fixed-rows"},
         "--fixed-rows applies"},
        {{"--size", "16", "--type", "allint", "--count", "--isa", "sse"}, "--isa: sse not in"},
    };
    for (const auto& [args, message] : refused) {
        const Result r = Cli(args);
        EXPECT_EQ(r.code, 2) << ::testing::PrintToString(args);
        EXPECT_NE(r.err.find("dodeko-cli: " + message), std::string::npos) << r.err;
        EXPECT_EQ(r.out, "");
    }
    // A version the processor does not run is refused, naming the one it runs.
    for (const char* isa : {"avx2", "avx512"}) {
        if (JoinIsaRuns(*JoinIsaNamed(isa))) continue;
        const Result r = Cli({"--size", "16", "--type", "allint", "--count", "--isa", isa});
        EXPECT_EQ(r.code, 2);
        EXPECT_EQ(r.err, "dodeko-cli: --isa " + std::string(isa) +
                             ": this processor does not run those instructions (it runs " +
                             std::string(JoinIsaName(WidestJoinIsa())) + ")\n");
    }
}

// A stop that comes before the run starts stops it on every path. The signal is pending, blocked,
// when the program starts, so it arrives first thing, before the arguments are read; every one
// of these runs but the formula's would take minutes or more.
TEST(Cli, StopBeforeTheRunStopsEveryPath) {
    struct Case {
        const char* path;
        std::vector<std::string> args;
        int signal;
    };
    const Case cases[] = {
        {"plain walk",
         {"--size", "20", "--type", "allint", "--notes", "0,10", "--count", "--no-symmetry",
          "--threads", "1"},
         SIGINT},
        {"symmetric count on threads",
         {"--size", "20", "--type", "allint", "--notes", "0,10", "--count", "--threads", "2"},
         SIGTERM},
        {"join", {"--size", "26", "--type", "allint", "--count"}, SIGHUP},
        {"part of a join",
         {"--size", "26", "--type", "allint", "--count", "--part", "0/2"},
         SIGINT},
        {"classes by Burnside",
         {"--size", "26", "--type", "allint", "--notes", "0", "--classes", "I", "--count"},
         SIGTERM},
        {"formula", {"--size", "30", "--notes", "0", "--count"}, SIGINT},
        {"fixed rows of classes",
         {"--size", "26", "--type", "allint", "--notes", "0", "--classes", "IRMQ", "--count",
          "--fixed-rows"},
         SIGHUP},
        {"a listing of beginnings", {"--size", "16", "--notes", "0", "--prefixes", "12"}, SIGTERM},
        // The 48 forms at 10 a minute: a WAV file of 660 MB, none of which is left.
        {"a sound rendered",
         {"--analyze", "0,1,3,2,7,10,8,4,11,5,9,6", "--form", "all", "--tempo", "10", "--wav",
          "@w.wav", "--soundfont", "/usr/share/sounds/sf2/TimGM6mb.sf2"},
         SIGINT},
        {"file", {"--size", "16", "--notes", "0", "-o", "@rows.txt", "--threads", "1"}, SIGINT},
        {"file on threads",
         {"--size", "16", "--notes", "0", "-o", "@rows.txt", "--threads", "2"},
         SIGHUP},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path);
        TempDir dir;
        std::vector<std::string> args = c.args;
        for (std::string& a : args)
            if (a[0] == '@') a = dir.File(a.substr(1)).string();
        if (std::find(args.begin(), args.end(), "--analyze") == args.end())
            args.push_back("--no-progress");
        const Process p = Start(dir, args, Launch::Blocking({SIGINT, SIGTERM, SIGHUP}, c.signal));
        const Ended end = WaitAtMost(p, std::chrono::seconds(60));
        ASSERT_TRUE(end.inTime) << "the stop was lost";
        EXPECT_FALSE(end.signaled);
        EXPECT_EQ(end.result.code, 128 + c.signal);
        // A listing or an export has no rows to count: its status is the word alone.
        const bool listing = std::find(args.begin(), args.end(), "--prefixes") != args.end() ||
                             std::find(args.begin(), args.end(), "--fixed-rows") != args.end() ||
                             std::find(args.begin(), args.end(), "--analyze") != args.end();
        EXPECT_FALSE(std::filesystem::exists(dir.File("w.wav"))) << "half a sound kept";
        if (listing)
            EXPECT_EQ(end.result.LastErrLine(), "Terminated.") << end.result.err;
        else
            EXPECT_EQ(end.result.LastErrLine().rfind("Terminated. ", 0), 0u) << end.result.err;
        const auto rows = dir.File("rows.txt");
        if (std::filesystem::exists(rows)) {
            const std::string last = end.result.LastErrLine();
            EXPECT_EQ(test::SplitCrLf(ReadFile(rows)).size(), std::stoull(last.substr(12)));
        }
    }
}

// A stop while a WAV file renders (the 48 forms at 10 a minute: 660 MB) ends it there: the
// status of the signal, and no half a sound left to pass for the whole.
TEST(Cli, AStopEndsASoundAsItRenders) {
    TempDir dir;
    const auto wav = dir.File("w.wav");
    const Process p =
        Start(dir, {"--analyze", "0,1,3,2,7,10,8,4,11,5,9,6", "--form", "all", "--tempo", "10",
                    "--wav", wav.string(), "--soundfont", "/usr/share/sounds/sf2/TimGM6mb.sf2"});
    // Until its second pass has begun writing the file.
    for (struct stat st{}; ::stat(wav.c_str(), &st) != 0 || st.st_size == 0;) {
        ASSERT_TRUE(test::StillRunning(p.pid)) << "ended before it wrote";
        std::this_thread::yield();
    }
    ASSERT_EQ(::kill(p.pid, SIGINT), 0);
    const Ended end = WaitAtMost(p, std::chrono::seconds(60));
    ASSERT_TRUE(end.inTime);
    EXPECT_EQ(end.result.code, 130) << end.result.err;
    EXPECT_EQ(end.result.LastErrLine(), "Terminated.");
    EXPECT_FALSE(std::filesystem::exists(wav)) << "half a sound kept";
}

// A write blocked on a reader that takes nothing ends at a stop, with the status line and the
// exit status of the signal: a FIFO no one opens, a pipe no one reads. A reader that leaves is a
// write that fails (exit 1), not a death by SIGPIPE.
TEST(Cli, BlockedOutputEndsAtAStop) {
    for (const char* threads : {"1", "2"}) {
        SCOPED_TRACE(std::string("--threads ") + threads);
        {
            TempDir dir;
            const auto fifo = dir.File("fifo");
            ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
            const Process p = Start(
                dir, {"--size", "6", "--notes", "0", "-o", fifo.string(), "--threads", threads});
            ASSERT_TRUE(test::WaitForSignalHandler(p.pid, SIGTERM));
            ASSERT_EQ(::kill(p.pid, SIGTERM), 0);
            const Ended end = WaitAtMost(p, std::chrono::seconds(60));
            ASSERT_TRUE(end.inTime) << "blocked on a FIFO without a reader";
            EXPECT_EQ(end.result.code, 143);
            EXPECT_NE(end.result.err.find("cannot write " + fifo.string() +
                                          ": stopped while waiting for its reader\n"),
                      std::string::npos)
                << end.result.err;
            EXPECT_EQ(end.result.LastErrLine().rfind("Terminated. ", 0), 0u);
        }
        for (const bool readerLeaves : {false, true}) {
            SCOPED_TRACE(readerLeaves ? "the reader leaves" : "the reader stalls");
            TempDir dir;
            int pipe[2];
            ASSERT_EQ(::pipe2(pipe, O_CLOEXEC), 0);
            const Process p = Start(
                dir,
                {"--size", "12", "--notes", "0", "-o", "-", "--threads", threads, "--no-progress"},
                Launch::OutputTo(pipe[1]));
            ::close(pipe[1]);
            // Until the pipe is full, as far as whole lines go (each write the program makes to
            // a pipe is at most PIPE_BUF bytes, all of which fit or none): it is then blocked.
            const int capacity = ::fcntl(pipe[0], F_GETPIPE_SZ);
            for (int queued = 0; queued <= capacity - PIPE_BUF;) {
                ASSERT_EQ(::ioctl(pipe[0], FIONREAD, &queued), 0);
                ASSERT_TRUE(test::StillRunning(p.pid)) << "ended before the pipe was full";
                std::this_thread::yield();
            }
            if (readerLeaves) {
                ::close(pipe[0]);
            } else {
                ASSERT_EQ(::kill(p.pid, SIGTERM), 0);
            }
            const Ended end = WaitAtMost(p, std::chrono::seconds(60));
            // What the stalled reader was given: whole lines, as many as the status line says.
            std::string given;
            if (!readerLeaves) {
                char block[65536];
                for (ssize_t n; (n = ::read(pipe[0], block, sizeof block)) > 0;)
                    given.append(block, static_cast<std::size_t>(n));
                ::close(pipe[0]);
            }
            ASSERT_TRUE(end.inTime) << "blocked on a pipe";
            EXPECT_FALSE(end.signaled) << "killed by signal " << end.result.code - 128;
            EXPECT_EQ(end.result.code, readerLeaves ? 1 : 143);
            EXPECT_NE(
                end.result.err.find(readerLeaves ? "cannot write standard output: Broken pipe\n"
                                                 : "cannot write standard output: stopped "
                                                   "while waiting for its reader\n"),
                std::string::npos)
                << end.result.err;
            EXPECT_EQ(end.result.LastErrLine().rfind("Terminated. ", 0), 0u) << end.result.err;
            if (!readerLeaves) {
                ASSERT_GE(given.size(), 2u);
                EXPECT_EQ(given.substr(given.size() - 2), "\r\n") << "a cut row";
                EXPECT_EQ(end.result.LastErrLine(),
                          "Terminated. " + std::to_string(test::SplitCrLf(given).size()) +
                              " rows generated.");
            }
        }
    }
}

}  // namespace
}  // namespace dodeko

namespace dodeko {
namespace {

Row NotesOfLine(const std::string& line) {
    Row row;
    std::istringstream in(line);
    for (std::string token; std::getline(in, token, ',');) row.push_back(std::stoi(token));
    return row;
}

// Filters on the command line: the filtered file is the unfiltered one with the lines the row
// theory rejects removed, on one thread and on two and split into prefixes; counts agree.
TEST(Cli, FilteredFileIsTheUnfilteredOneFilteredLineByLine) {
    struct Case {
        std::vector<std::string> run, filter;
        std::function<bool(const Row&, std::int32_t)> keeps;
    };
    const Case cases[] = {
        {{"--size", "10", "--type", "allint"},
         {"--classes", "IR"},
         [](const Row& r, std::int32_t n) {
             return r[0] == 0 && ClassOf(r, n, *ParseRowGroup("IR")).IsRepresentative;
         }},
        {{"--size", "8", "--notes", "0"},
         {"--where", "combinatorial=P", "--where", "derived=2"},
         [](const Row& r, std::int32_t n) {
             return !HexachordalCombinatoriality(r, n).P.empty() && DerivedFrom(r, n, 2);
         }},
        {{"--size", "12", "--type", "allint1", "--notes", "0,1"},
         {"--where", "segment=3:4:4-Z29"},
         [](const Row& r, std::int32_t n) {
             return PrimeForm(Segment(r, 2, 4), n) == NoteSet{0, 1, 3, 7};
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::PrintToString(c.filter));
        TempDir dir;
        auto run = [&](std::vector<std::string> extra, const std::string& name) {
            std::vector<std::string> args = c.run;
            args.insert(args.end(), extra.begin(), extra.end());
            args.insert(args.end(), {"-o", dir.File(name).string()});
            const Result r = Cli(args);
            EXPECT_EQ(r.code, 0) << r.err;
            return ReadFile(dir.File(name));
        };
        const std::int32_t n = std::stoi(c.run[1]);
        std::string expected;
        int kept = 0;
        std::istringstream all(run({"--threads", "1"}, "all.txt"));
        for (std::string line; std::getline(all, line);) {
            line.pop_back();  // CR
            if (c.keeps(NotesOfLine(line), n)) expected += line + "\r\n", ++kept;
        }
        ASSERT_GT(kept, 0);
        std::vector<std::string> filtered = c.filter;
        filtered.insert(filtered.end(), {"--threads", "1"});
        EXPECT_TRUE(run(filtered, "one.txt") == expected);
        filtered.back() = "2";
        EXPECT_TRUE(run(filtered, "two.txt") == expected);
        std::vector<std::string> count = c.run;
        count.insert(count.end(), c.filter.begin(), c.filter.end());
        count.push_back("--count");
        EXPECT_EQ(Cli(count).LastErrLine(), std::to_string(kept) + " rows generated.");
    }
}

// Classes alone are counted by the group's symmetries; visiting every row gives the same, and
// A067601 gives the published figure.
TEST(Cli, ClassesCountedBySymmetryAsByVisiting) {
    const struct {
        const char *type, *size, *group, *published;
        bool visit;
        const char* dup = "any";
    } cases[] = {
        {"allint", "14", "I", "44664", true},
        {"allint", "12", "IRMQ", "267", true},
        {"allint", "14", "IRM", "", true},
        {"all", "9", "IRM", "", true},
        {"all", "10", "R", "", true},
        // A chosen repeat of half the octave, which every operation keeps.
        {"allint1", "10", "IRM", "", true, "5"},
        {"allint1", "12", "IR", "", true, "6"},
        // Twelve-tone rows up to T, I, R and RI, and with M as well (Hunter and von Hippel, "How
        // rare is symmetry in musical 12-tone rows?", 2003).
        {"all", "12", "IR", "9985920", false},
        {"all", "12", "IRM", "4995360", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.type) + " " + c.size + " " + c.group + " --dup " + c.dup);
        const std::vector<std::string> args{"--size", c.size, "--type",    c.type,  "--notes", "0",
                                            "--dup",  c.dup,  "--classes", c.group, "--count"};
        const Result fast = Cli(args);
        ASSERT_EQ(fast.code, 0) << fast.err;
        if (*c.published) {
            EXPECT_EQ(fast.LastErrLine(), std::string(c.published) + " rows generated.");
        }
        if (!c.visit) continue;
        std::vector<std::string> visit = args;
        visit.push_back("--no-symmetry");
        EXPECT_EQ(Cli(visit).LastErrLine(), fast.LastErrLine());
    }
    // The terms for a count of the rows from note 0 made elsewhere (a split count): the classes
    // are (rows + fixed) / order, A364237 at 14.
    const std::tuple<const char*, const char*, long long> split[] = {{"14", "IRM", 7492},
                                                                     {"16", "IRMQ", 86240}};
    for (const auto& [size, group, classes] : split) {
        const Result terms = Cli({"--size", size, "--type", "allint", "--notes", "0", "--classes",
                                  group, "--count", "--fixed-rows"});
        const Result rows = Cli({"--size", size, "--type", "allint", "--notes", "0", "--count"});
        long long fixed = -1, order = 0;
        ASSERT_EQ(std::sscanf(terms.out.c_str(), "%lld %lld", &fixed, &order), 2) << terms.err;
        EXPECT_EQ((std::stoll(rows.out) + fixed) % order, 0) << size << group;
        EXPECT_EQ((std::stoll(rows.out) + fixed) / order, classes) << size << group;
    }
    // From another first note, no class has its least row: none counted, none written.
    EXPECT_EQ(Cli({"--size", "10", "--type", "allint", "--notes", "3", "--classes", "I", "--count"})
                  .LastErrLine(),
              "0 rows generated.");
}

TEST(Cli, AnalyzeReportsARowAsTextAndJson) {
    const std::vector<std::string> chromatic{"--analyze", "0,1,2,3,4,5,6,7,8,9,10,11"};
    const Result text = Cli(chromatic);
    ASSERT_EQ(text.code, 0) << text.err;
    for (const char* line :
         {"Invariant under: RI\n", "all-combinatorial", "Derived from 3-1 [012]\n", "Matrix:\n",
          "Discrete segments of 3: 1: 3-1 [012]; 4: 3-1 [012]"})
        EXPECT_NE(text.out.find(line), std::string::npos) << line << "\n" << text.out;
    // Partners by the matrix's names, in the notes base, beside the matrix that names them.
    const Result op25 = Cli({"--notes-base", "1", "--analyze", "5,6,8,2,7,4,9,3,12,1,10,11"});
    EXPECT_NE(op25.out.find("Hexachordal combinatoriality: P with none; I with I12; RI with none; "
                            "R with R5\n"),
              std::string::npos)
        << op25.out;
    EXPECT_NE(op25.out.find("  I12 "), std::string::npos);

    std::vector<std::string> json = {
        "--analyze", "0,1,3,2,7,10,8,4,11,5,9,6", "--json", "--classes", "IRMQ", "--segment-size",
        "6"};
    const Result j = Cli(json);
    ASSERT_EQ(j.code, 0) << j.err;
    const nlohmann::json doc = nlohmann::json::parse(j.out);
    const Row row{0, 1, 3, 2, 7, 10, 8, 4, 11, 5, 9, 6};
    const RowClass expected = ClassOf(row, 12, *ParseRowGroup("IRMQ"));
    EXPECT_EQ(doc["class"]["orbit_size"], expected.OrbitSize);
    EXPECT_EQ(doc["class"]["representative"].get<Row>(), expected.Representative);
    EXPECT_TRUE(doc["all_interval"]);
    EXPECT_EQ(doc["discrete_segments"][0]["forte"],
              "6-Z40");                  // 0,1,2,3,7,10 is 7,10,0,1,2,3: 012358
    EXPECT_EQ(doc["matrix"][1][0], 11);  // the inversion's second note
    EXPECT_EQ(doc["matrix"][0].get<Row>(), row);
    EXPECT_EQ(doc["combinatoriality"]["forms"]["R"], nlohmann::json({"R0"}));

    for (const std::vector<std::string>& bad :
         {std::vector<std::string>{"--analyze", "0,1,2"},
          std::vector<std::string>{"--analyze", "0,1,2,3,4,5,6,7,8,9,10,10"},
          std::vector<std::string>{"--size", "12", "--type", "all", "--classes", "Q", "--count"},
          std::vector<std::string>{"--size", "16", "--type", "allint", "--classes", "I", "--count",
                                   "--part", "0/2"},
          std::vector<std::string>{"--size", "12", "--where", "derived=5", "--count"},
          std::vector<std::string>{"--analyze", "0,1,2,3,4,5,6,7,8,9,10,11", "--form", "X9"},
          std::vector<std::string>{"--analyze", "0,1,2,3,4,5,6,7,8,9,10,11", "--form", "P12"},
          std::vector<std::string>{"--size", "12", "--count", "--midi", "row.mid"}}) {
        const Result r = Cli(bad);
        EXPECT_EQ(r.code, 2) << r.err;
        EXPECT_FALSE(r.err.empty());
    }
    // A file that cannot be written: exit 1, naming it.
    const Result unwritable =
        Cli({"--analyze", "0,1,2,3,4,5,6,7,8,9,10,11", "--midi", "/proc/dodeko/row.mid"});
    EXPECT_EQ(unwritable.code, 1);
    EXPECT_NE(unwritable.err.find("cannot write /proc/dodeko/row.mid"), std::string::npos);
}

// A class is an equivalence class: Q joins the group only for All Int rows, so that every
// member of a class reports the same class. Rows that are not All Int are checked against their
// orbit under T, I, R and M built here from the definition.
TEST(Cli, AnalyzedClassIsTheSameFromEveryMember) {
    auto report = [](const std::string& row) {
        const Result r = Cli({"--analyze", row, "--json"});
        EXPECT_EQ(r.code, 0) << r.err;
        return nlohmann::json::parse(r.out);
    };
    auto text = [](const Row& row) {
        std::string t;
        for (const int note : row) t += (t.empty() ? "" : ",") + std::to_string(note);
        return t;
    };
    for (const char* given :
         {"0,6,1,2,3,4,5,7,8,9,10,11", "0,7,8,9,10,11,1,2,3,4,5,6", "0,1,3,2,7,10,8,4,11,5,9,6"}) {
        SCOPED_TRACE(given);
        const nlohmann::json doc = report(given);
        const Row representative = doc["class"]["representative"].get<Row>();
        const nlohmann::json again = report(text(representative));
        EXPECT_EQ(again["class"]["representative"].get<Row>(), representative);
        EXPECT_EQ(again["class"]["orbit_size"], doc["class"]["orbit_size"]);
        const bool allInterval = doc["all_interval"];
        EXPECT_EQ(doc["class"]["rotation_left_out"], !allInterval);
        EXPECT_EQ(doc["class"]["group"], allInterval ? "TIRMQ" : "TIRM");
        if (allInterval) continue;
        std::set<Row> orbit;
        const Row row = NotesOfLine(given);
        for (const int unit : {1, 5, 7, 11})
            for (const bool backwards : {false, true}) {
                Row image;
                for (const int note : row) image.push_back(note * unit % 12);
                if (backwards) std::reverse(image.begin(), image.end());
                const int first = image.front();
                for (int& note : image) note = (note - first + 12) % 12;
                orbit.insert(image);
            }
        EXPECT_EQ(doc["class"]["orbit_size"], orbit.size());
        EXPECT_EQ(representative, *orbit.begin());
    }
    EXPECT_NE(Cli({"--analyze", "0,6,1,2,3,4,5,7,8,9,10,11"})
                  .out.find("Class under TIRM (Q applies to All Int rows only): "),
              std::string::npos);
}

// One notes base throughout: with --notes-base 1 the report shows the row as typed, --form
// names a form as the matrix labels it (P1..P12), and writes what the same form is in base 0.
// Without --form, the row is written as typed.
TEST(Cli, FormsAndReportInTheNotesBase) {
    TempDir dir;
    auto midi = [&](std::vector<std::string> args) {
        const auto path = dir.File("form.mid");
        std::filesystem::remove(path);
        args.insert(args.end(), {"--midi", path.string()});
        const Result r = Cli(args);
        EXPECT_EQ(r.code, 0) << r.err;
        return ReadFile(path);
    };
    const std::string base0 = "3,4,6,5,10,1,11,7,2,8,0,9";
    const std::string base1 = "4,5,7,6,11,2,12,8,3,9,1,10";
    const Result text = Cli({"--analyze", base1, "--notes-base", "1"});
    ASSERT_EQ(text.code, 0) << text.err;
    EXPECT_EQ(text.out.rfind("Row: 4 5 7 6 11 2 12 8 3 9 1 10\n", 0), 0u) << text.out;
    EXPECT_NE(text.out.find("\n   P4 "), std::string::npos) << text.out;  // the row's own line
    // The same notes, the track and its marker named in each file's base.
    for (const auto& [form0, form1] :
         {std::pair{"P0", "P1"}, std::pair{"P11", "P12"}, std::pair{"RI5", "RI6"}}) {
        std::string named0 = midi({"--analyze", base0, "--form", form0});
        for (std::size_t at; (at = named0.find(form0)) != std::string::npos;)
            named0.replace(at, std::string(form0).size(), form1);
        EXPECT_EQ(midi({"--analyze", base1, "--notes-base", "1", "--form", form1}), named0)
            << form1;
    }
    EXPECT_EQ(midi({"--analyze", base0}), midi({"--analyze", base0, "--form", "P3"}));
    EXPECT_NE(midi({"--analyze", base0}), midi({"--analyze", base0, "--form", "P0"}));
}

}  // namespace
}  // namespace dodeko
