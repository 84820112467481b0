// dodeko-cli run as a program: its refusals, files, counts, signals and exit codes.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>

#include <algorithm>
#include <chrono>
#include <cstring>
#include <filesystem>
#include <sstream>
#include <string>
#include <thread>

#include <functional>
#include <nlohmann/json.hpp>
#include <tuple>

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

// Starts dodeko-cli with its standard output and error in files of dir, or its standard output
// where it is told.
Process Start(const TempDir& dir, const std::vector<std::string>& args,
              const std::filesystem::path& out = {}) {
    Process p{-1, out.empty() ? dir.File("stdout") : out, dir.File("stderr")};
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 1, p.out.c_str(), O_WRONLY | O_CREAT | O_TRUNC,
                                     0644);
    posix_spawn_file_actions_addopen(&actions, 2, p.err.c_str(), O_WRONLY | O_CREAT | O_TRUNC,
                                     0644);
    std::vector<char*> argv{const_cast<char*>(DODEKO_CLI)};
    for (const auto& a : args) argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    EXPECT_EQ(posix_spawn(&p.pid, DODEKO_CLI, &actions, nullptr, argv.data(), environ), 0);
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

Result Wait(const Process& p) {
    int status = 0;
    waitpid(p.pid, &status, 0);
    const int code = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
    // Standard output sent to a device (/dev/full) has nothing to read back.
    const std::string out = std::filesystem::is_regular_file(p.out) ? ReadFile(p.out) : "";
    return {code, out, ReadFile(p.err)};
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
    const Result counted = Cli({"--type", "allint1", "--notes", "0", "--size", "11", "--count"});
    EXPECT_EQ(counted.code, 0);
    EXPECT_EQ(counted.out, "");
    EXPECT_EQ(counted.LastErrLine(), "45620 rows generated.");
    EXPECT_EQ(Cli({"--version"}).code, 0);
}

TEST(Cli, RefusedInputExitsTwoAndTouchesNoFile) {
    struct Case {
        std::vector<std::string> args;
        std::string message;
    };
    const Case cases[] = {
        {{"--notes", "0,4,7,4,0"}, "Duplicated note!"},
        {{"--notes", "0,4,8", "--type", "allint"}, "Duplicated interval !"},
        {{"--notes", "0,4,8", "--type", "allint1", "--dup", "3"}, "Duplicated interval !"},
        {{"--notes", "0,5 ,7"}, "\"5 \""},
        {{"--intervals", "4,0"}, "\"0\""},
        {{"--intervals", "x"}, "\"x\""},
        {{"--notes", "0,1", "--intervals", "2"}, "--intervals"},
        {{"--size", "101"}, "--size"},
        {{"--size", "1"}, "--size"},
        {{"--type", "twelve"}, "twelve"},
        {{"--dup", "two"}, "two"},
        {{"--list-sep", ",,"}, "--list-sep"},
        {{"--save", "notes,colours"}, "colours"},
        {{"--frobnicate"}, "--frobnicate"},
        {{"--count"}, "--count"},  // together with -o
    };
    for (const Case& c : cases) {
        TempDir dir;
        const auto path = dir.File("kept.txt");
        test::WriteFile(path, "earlier rows\r\n");
        std::vector<std::string> args = c.args;
        args.insert(args.end(), {"-o", path.string()});
        const Result r = Cli(args);
        EXPECT_EQ(r.code, 2) << ::testing::PrintToString(c.args) << r.err;
        EXPECT_NE(r.err.find(c.message), std::string::npos) << r.err;
        EXPECT_EQ(ReadFile(path), "earlier rows\r\n");
    }
    const Result noOutput = Cli({"--size", "5"});
    EXPECT_EQ(noOutput.code, 2);
    EXPECT_NE(noOutput.err.find("--output"), std::string::npos);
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
    // A list of prefixes cut short would start a cluster run on part of the work.
    TempDir dir;
    const Process listed =
        Start(dir, {"--size", "12", "--notes", "0", "--prefixes", "1"}, "/dev/full");
    EXPECT_EQ(Wait(listed).code, 1);
}

// Ctrl-C, and SIGTERM and SIGHUP as timeout, systemd, a batch system or a closed terminal
// send them: a file of whole lines, as many as the count, and the shell's exit status.
TEST(Cli, InterruptStopsAfterACompleteRow) {
    const struct {
        int signal;
        int code;
    } signals[] = {{SIGINT, 130}, {SIGTERM, 143}, {SIGHUP, 129}};
    for (const auto& [signal, code] : signals)
        for (const char* threads : {"1", "2"}) {
            SCOPED_TRACE(std::string("signal ") + ::strsignal(signal) + ", --threads " + threads);
            TempDir dir;
            const auto path = dir.File("long.txt");
            // All, size 14: far more rows than the test waits for.
            const Process p = Start(dir, {"--size", "14", "--notes", "0", "-o", path.string(),
                                          "--no-progress", "--threads", threads});
            for (int i = 0; i < 2000; ++i) {  // until the first full buffer has reached the file
                struct stat st {};
                if (::stat(path.c_str(), &st) == 0 && st.st_size > 0) break;
                std::this_thread::sleep_for(std::chrono::milliseconds(5));
            }
            ASSERT_EQ(::kill(p.pid, signal), 0);
            const Result r = Wait(p);
            EXPECT_EQ(r.code, code);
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
        sum += std::stoll(last);
    }
    EXPECT_EQ(sum, 2755968);
    // The same count from other representatives: the orbits of the units alone.
    EXPECT_EQ(
        Cli({"--size", "16", "--type", "allint", "--notes", "0", "--count", "--no-retrograde"})
            .LastErrLine(),
        "2755968 rows generated.");
    // Each refused with a message that names the option.
    const std::pair<std::vector<std::string>, std::string> refused[] = {
        {{"--size", "16", "--type", "allint", "--count", "--part", "3/3"}, "--part takes K/N"},
        {{"--size", "16", "--type", "allint", "--count", "--part", "one/3"}, "--part takes K/N"},
        {{"--size", "16", "--type", "allint", "--count", "--part", "1/3x"}, "--part takes K/N"},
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
    };
    for (const auto& [args, message] : refused) {
        const Result r = Cli(args);
        EXPECT_EQ(r.code, 2) << ::testing::PrintToString(args);
        EXPECT_NE(r.err.find("dodeko-cli: " + message), std::string::npos) << r.err;
        EXPECT_EQ(r.out, "");
    }
}

TEST(Cli, InterruptStopsASearchThatFindsNoRow) {
    // No All Int row of size 20 starts 0, 10; the whole search takes minutes.
    TempDir dir;
    const Process p = Start(
        dir, {"--size", "20", "--type", "allint", "--notes", "0,10", "--count", "--no-progress"});
    ASSERT_TRUE(test::WaitForSignalHandler(p.pid, SIGINT));
    ASSERT_EQ(::kill(p.pid, SIGINT), 0);
    // A generous bound, so that a slow machine cannot fail it; the stop takes microseconds.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    int status = 0;
    while (::waitpid(p.pid, &status, WNOHANG) == 0) {
        if (std::chrono::steady_clock::now() > deadline) {
            ::kill(p.pid, SIGKILL);
            ::waitpid(p.pid, &status, 0);
            FAIL() << "Ctrl-C did not end the search";
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 130);
    const Result r{WEXITSTATUS(status), ReadFile(p.out), ReadFile(p.err)};
    EXPECT_EQ(r.LastErrLine(), "Terminated. 0 rows generated.");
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
    for (const auto& [size, group, published] :
         {std::tuple{"14", "I", "44664"}, std::tuple{"12", "IRMQ", "267"},
          std::tuple{"14", "IRM", ""}}) {
        const std::vector<std::string> args{"--size", size,        "--type", "allint", "--notes",
                                            "0",      "--classes", group,    "--count"};
        const Result fast = Cli(args);
        ASSERT_EQ(fast.code, 0) << fast.err;
        if (*published) {
            EXPECT_EQ(fast.LastErrLine(), std::string(published) + " rows generated.");
        }
        std::vector<std::string> visit = args;
        visit.push_back("--no-symmetry");
        EXPECT_EQ(Cli(visit).LastErrLine(), fast.LastErrLine()) << size << group;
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

}  // namespace
}  // namespace dodeko
