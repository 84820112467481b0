// dodeko-bench: fixed search cases, one line each, then a total.
//   dodeko-bench [--dir FOLDER] [--runs N] [--no-baseline] [--long] [CASE...]
// Long cases (minutes) run only with --long or when named.
// Reading cases write the file they read to FOLDER once (about 1 GB for size 12), and are
// compared with a plain read(2) of it, in 1 MiB blocks, from a cold cache too.
// File cases write to FOLDER (default: the current folder) and are compared with a plain
// write(2) of the same number of bytes, in 1 MiB blocks, to the same folder. With --runs N
// every case runs N times (file cases alternating with the plain write) and medians are shown.
#include <fcntl.h>
#include <sys/resource.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "engine/count/AllIntJoin.h"
#include "engine/count/ClassCount.h"
#include "engine/files/RowFile.h"
#include "engine/files/RowFind.h"
#include "engine/rows/RowFilter.h"
#include "engine/search/ParallelRun.h"
#include "engine/search/Processors.h"
#include "engine/search/RowColumns.h"
#include "engine/search/RowCount.h"
#include "engine/search/Search.h"

namespace {

using namespace dodeko;
using Clock = std::chrono::steady_clock;

// How a case runs: one search as the desktop program runs it, the search split over threads
// into a file, a count on threads by the symmetries of the rows, or the result file of the
// search read back as the rows browser reads it: the time to its first rows, to its whole
// line index, and to a find over it, each from a cold cache.
// A filter (classes, one condition) applies to a search; Classes counts classes by the group.
// Array: the rows split over threads into memory, a byte a note, as the Python module's
// rows_array() takes them. Properties: those rows' columns (class and invariances under IRM,
// combinatoriality, hexachords' set classes), as dodeko.properties() takes them; the rows are
// made first, untimed.
enum class How {
    Search,
    ParallelFile,
    Count,
    Join,
    Classes,
    FirstRows,
    WholeIndex,
    Find,
    Array,
    Properties
};

struct Case {
    const char* Name;
    RowType Type;
    int RowSize;
    bool ToFile;
    How Method = How::Search;
    int Threads = 1;  // 0: the processors this process may run on, as the command line's default
    bool LongCase = false;  // run only with --long
    const char* Classes = "";
    const char* Where = "";
    std::optional<JoinIsa> Isa = std::nullopt;  // a join on these instructions; none: the default
};

const Case kCases[] = {
    {"all-12-file", RowType::All, 12, true},
    {"all-12-file-2t", RowType::All, 12, true, How::ParallelFile, 2},
    {"all-12-file-nt", RowType::All, 12, true, How::ParallelFile, 0},
    {"all-12-array-2t", RowType::All, 12, false, How::Array, 2},
    {"allint-12-properties-2t", RowType::AllInt, 12, false, How::Properties, 2},
    {"all-12-properties-2t", RowType::All, 12, false, How::Properties, 2, true},
    {"all-12-count", RowType::All, 12, false},
    {"allint-12-count", RowType::AllInt, 12, false},
    {"allint-14-count", RowType::AllInt, 14, false},
    {"allint-16-count", RowType::AllInt, 16, false},
    {"allint1-12-count", RowType::AllInt1, 12, false},
    {"allint1-13-count", RowType::AllInt1, 13, false},
    {"allint-18-count-2t", RowType::AllInt, 18, false, How::Count, 2},
    {"allint1-15-count-2t", RowType::AllInt1, 15, false, How::Count, 2},
    {"allint1-16-count-2t", RowType::AllInt1, 16, false, How::Count, 2},
    {"allint-20-count-2t", RowType::AllInt, 20, false, How::Count, 2, true},
    {"allint-18-count-split", RowType::AllInt, 18, false, How::Join, 2},
    {"allint-20-count-split", RowType::AllInt, 20, false, How::Join, 2},
    {"allint-22-count-split", RowType::AllInt, 22, false, How::Join, 2, true},
    {"allint-20-join-scalar", RowType::AllInt, 20, false, How::Join, 2, false, "", "",
     JoinIsa::Scalar},
    {"allint-20-join-avx2", RowType::AllInt, 20, false, How::Join, 2, false, "", "", JoinIsa::Avx2},
    {"allint-20-join-avx512", RowType::AllInt, 20, false, How::Join, 2, false, "", "",
     JoinIsa::Avx512},
    {"all-12-file-comb-i", RowType::All, 12, true, How::Search, 1, false, "", "combinatorial=I"},
    {"allint-18-classes-i", RowType::AllInt, 18, false, How::Classes, 2, false, "I"},
    {"all-20-classes-irm", RowType::All, 20, false, How::Classes, 2, false, "IRM"},
    {"all-12-first-rows", RowType::All, 12, false, How::FirstRows},
    {"all-12-index", RowType::All, 12, false, How::WholeIndex},
    {"all-12-find", RowType::All, 12, false, How::Find},
};

double Seconds(Clock::time_point since) {
    return std::chrono::duration<double>(Clock::now() - since).count();
}

// Each case's own peak: the kernel's high-water mark of the resident set is set back to the
// present before the case (getrusage's maximum only ever grows).
void ResetPeakResident() {
    if (std::FILE* f = std::fopen("/proc/self/clear_refs", "w")) {
        std::fputs("5", f);
        std::fclose(f);
    }
}
long PeakResidentKiB() {
    long kib = -1;
    if (std::FILE* f = std::fopen("/proc/self/status", "r")) {
        char line[256];
        while (std::fgets(line, sizeof line, f))
            if (std::sscanf(line, "VmHWM: %ld kB", &kib) == 1) break;
        std::fclose(f);
    }
    return kib;
}

// A case faster than this is shown, but left out of the total's rate, where its rows would
// count as made in no time.
constexpr double kShortestTimed = 0.005;

// The physical limit: the same number of bytes written with plain write(2) calls.
double PlainWrite(const std::string& path, std::uint64_t bytes) {
    constexpr std::size_t kBlock = std::size_t{1} << 20;
    auto block = std::make_unique<char[]>(kBlock);
    std::memset(block.get(), '7', kBlock);
    const auto start = Clock::now();
    const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666);
    if (fd < 0) return -1;
    while (bytes > 0) {
        const std::size_t n = bytes < kBlock ? static_cast<std::size_t>(bytes) : kBlock;
        if (::write(fd, block.get(), n) != static_cast<ssize_t>(n)) break;
        bytes -= n;
    }
    ::close(fd);
    const double s = Seconds(start);
    std::filesystem::remove(path);
    return s;
}

struct Measured {
    RowCounter Rows;
    double Seconds;
    std::uint64_t Bytes;
    bool Error;
};

// Every case starts from the first note fixed at 0.
RowState FromNoteZero(int rowSize) {
    RowState row;
    row.RowSize = rowSize;
    row.NoteCount = 1;
    row.StartPosition = 2;
    row.Notes[1] = 0;
    return row;
}

// The result file the reading cases share, written once (not timed) and removed at the end.
std::string gRowsFile;

bool IsReading(How how) {
    return how == How::FirstRows || how == How::WholeIndex || how == How::Find;
}

// The file of the case's search, with the default line, out of the page cache.
bool PrepareRowsFile(const Case& c, const std::string& path) {
    if (gRowsFile != path) {
        RowState row = FromNoteZero(c.RowSize);
        SharedOutputSettings options;
        ResultWriter file(path);
        RunContext run;
        Generate({run, row, file, options}, c.Type);
        if (file.Error()) return false;
        gRowsFile = path;
    }
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) return false;
    ::fdatasync(fd);
    ::posix_fadvise(fd, 0, 0, POSIX_FADV_DONTNEED);
    ::close(fd);
    return true;
}

// Opens the file as the browser does and waits for the case's moment: 100 lines indexed, the
// whole index, or a find of the notes 11, 10 anywhere.
Measured ReadCase(const Case& c, const std::string& path) {
    if (!PrepareRowsFile(c, path)) return {0, 0, 0, true};
    const auto start = Clock::now();
    auto file = RowFile::Open(path, nullptr);
    if (!file) return {0, 0, 0, true};
    auto pause = [] { std::this_thread::sleep_for(std::chrono::microseconds(100)); };
    std::int64_t rows = 0;
    switch (c.Method) {
        case How::FirstRows:
            while (file->LineCount() < 100 && !file->Indexed()) pause();
            rows = file->LineCount();
            break;
        case How::WholeIndex:
            file->WaitIndexed();
            rows = file->LineCount();
            break;
        default: {
            LineLayout layout;
            layout.RowSize = c.RowSize;
            RowFinder finder(*file, layout, SegmentQuery{false, {11, 10}, 0});
            finder.WaitDone();
            rows = finder.MatchCount();
        }
    }
    const double s = Seconds(start);
    return {rows, s, file->Size(), false};
}

// The physical limit of reading: the file read with plain read(2) calls, from a cold cache.
double PlainRead(const std::string& path) {
    constexpr std::size_t kBlock = std::size_t{1} << 20;
    auto block = std::make_unique<char[]>(kBlock);
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) return -1;
    ::posix_fadvise(fd, 0, 0, POSIX_FADV_DONTNEED);
    const auto start = Clock::now();
    while (::read(fd, block.get(), kBlock) > 0) {
    }
    const double s = Seconds(start);
    ::close(fd);
    return s;
}

// The rows in memory, as rows_array() keeps them: every buffer appended where the last ended.
class MemorySink : public ChunkSink {
public:
    explicit MemorySink(std::size_t bytes) { bytes_.reserve(bytes); }
    std::unique_ptr<char[]> Swap(std::unique_ptr<char[]> full, std::size_t size,
                                 std::uint64_t) override {
        bytes_.insert(bytes_.end(), full.get(), full.get() + size);
        return full;
    }
    const std::vector<char>& Bytes() const { return bytes_; }

private:
    std::vector<char> bytes_;
};

// One search of the case from the first note 0, with the default line when it writes a file.
Measured RunCase(const Case& c, const std::string& path) {
    if (IsReading(c.Method)) return ReadCase(c, path);
    RowState row = FromNoteZero(c.RowSize);
    OutputSettings settings;
    const bool inMemory = c.Method == How::Array || c.Method == How::Properties;
    settings.RawNotes = inMemory;
    if (!c.ToFile && !settings.RawNotes) settings.SaveNotes = false;
    SharedOutputSettings options(settings);
    MemorySink memory(inMemory ? std::size_t{480} << 20 : 0);
    ResultWriter file = c.ToFile   ? ResultWriter(path)
                        : inMemory ? ResultWriter::ToSink(memory)
                                   : ResultWriter();
    RunContext run;
    std::optional<RowFilter> filter;
    if (*c.Classes || *c.Where) {
        FilterChoice choice{c.Classes, {}};
        if (*c.Where) choice.Where.push_back(c.Where);
        std::string refusal;
        filter = RowFilter::Make(choice, c.Type, c.RowSize, 0, refusal);
    }
    const int threads = c.Threads > 0 ? c.Threads : ProcessorsAvailable();
    if (c.Method == How::Properties) WriteInParallel(c.Type, row, threads, options, file, run);
    const auto start = Clock::now();
    SearchOutcome end;
    switch (c.Method) {
        case How::Search:
            end = Generate({run, row, file, options, filter ? &*filter : nullptr}, c.Type);
            break;
        case How::Classes: {
            const std::optional<std::string> classes =
                CountClasses(c.Type, row, threads, *filter, run);
            end = {SearchResult::Finished, classes ? std::stoll(*classes) : -1};
            break;
        }
        case How::ParallelFile:
        case How::Array:
            end = WriteInParallel(c.Type, row, threads, options, file, run);
            break;
        case How::Count:
            end = CountRows({c.Type, row, threads, true}, run);
            break;
        case How::Properties: {
            ColumnRequest request{*ParseRowGroup("IRM"), 6};
            const std::vector<char>& bytes = memory.Bytes();
            const auto rows = static_cast<std::int64_t>(bytes.size()) / c.RowSize;
            ColumnsOf(reinterpret_cast<const std::uint8_t*>(bytes.data()), rows, c.RowSize, request,
                      threads, run);
            end = {SearchResult::Finished, rows};
            break;
        }
        case How::Join: {
            JoinCountRequest request{c.RowSize, threads};
            request.Isa = c.Isa;
            const JoinCountOutcome joined = CountAllIntByJoin(request, run);
            end = {joined.Result, static_cast<RowCounter>(joined.Count)};
            break;
        }
        default:
            break;  // read back in ReadCase
    }
    const double s = Seconds(start);
    if (c.ToFile) std::filesystem::remove(path);
    if (file.Error())
        std::fprintf(stderr, "%s: %s\n", file.Error()->Path.c_str(), file.Error()->Reason.c_str());
    return {end.RowCount, s, file.BytesWritten(), file.Error().has_value()};
}

double Median(std::vector<double> v) {
    std::sort(v.begin(), v.end());
    return v.size() % 2 ? v[v.size() / 2] : (v[v.size() / 2 - 1] + v[v.size() / 2]) / 2;
}

}  // namespace

int main(int argc, char** argv) {
    std::string dir = ".";
    std::vector<std::string> only;
    bool baseline = true;
    int runs = 1;
    bool longCases = false;
    for (int i = 1; i < argc; ++i) {
        const std::string a = argv[i];
        if (a == "--no-baseline") {
            baseline = false;
        } else if (a == "--long") {
            longCases = true;
        } else if (a == "--runs" && i + 1 < argc) {
            runs = std::max(1, std::atoi(argv[++i]));
        } else if (a == "--dir" && i + 1 < argc) {
            dir = argv[++i];
        } else if (a == "-h" || a == "--help") {
            std::printf(
                "usage: dodeko-bench [--dir FOLDER] [--runs N] [--no-baseline] [--long] "
                "[CASE...]\ncases:");
            for (const Case& c : kCases) std::printf(" %s", c.Name);
            std::printf("\n");
            return 0;
        } else {
            only.push_back(a);
        }
    }

    std::printf("%-20s %12s %9s %14s %9s %10s %8s %10s\n", "case", "rows", "seconds", "rows/s",
                "MB/s", "plain s", "ratio", "peak KiB");
    RowCounter totalRows = 0;
    double totalSeconds = 0;
    for (const Case& c : kCases) {
        const bool named = std::find(only.begin(), only.end(), c.Name) != only.end();
        if (only.empty() ? c.LongCase && !longCases : !named) continue;
        if (c.Isa && !JoinIsaRuns(*c.Isa)) {
            std::printf("%-20s skipped: this processor does not run %s\n", c.Name,
                        JoinIsaName(*c.Isa).data());
            continue;
        }
        const std::string path =
            IsReading(c.Method) ? dir + "/dodeko-bench-rows-" + std::to_string(c.RowSize) + ".txt"
                                : dir + "/dodeko-bench-" + c.Name + ".txt";
        // Search and plain write take turns, so that both see the same state of the machine.
        std::vector<double> seconds, plains, ratios;
        Measured m{};
        ResetPeakResident();
        for (int r = 0; r < runs; ++r) {
            m = RunCase(c, path);
            if (m.Error) return 1;
            seconds.push_back(m.Seconds);
            if (c.ToFile && baseline) {
                plains.push_back(PlainWrite(path + ".plain", m.Bytes));
                ratios.push_back(m.Seconds / plains.back());
            } else if (IsReading(c.Method) && baseline) {
                plains.push_back(PlainRead(path));
                ratios.push_back(m.Seconds / plains.back());
            }
        }
        const double s = Median(seconds);
        std::printf("%-20s %12lld %9.3f %14.0f %9.1f", c.Name, static_cast<long long>(m.Rows), s,
                    static_cast<double>(m.Rows) / s, static_cast<double>(m.Bytes) / 1e6 / s);
        if (!plains.empty())
            std::printf(" %10.3f %8.2f", Median(plains), Median(ratios));
        else
            std::printf(" %10s %8s", "-", "-");
        std::printf(" %10ld\n", PeakResidentKiB());
        std::fflush(stdout);
        if (s < kShortestTimed) continue;
        totalRows += m.Rows;
        totalSeconds += s;
    }
    if (!gRowsFile.empty()) std::filesystem::remove(gRowsFile);
    std::printf("%-20s %12lld %9.3f %14.0f\n", "total", static_cast<long long>(totalRows),
                totalSeconds, static_cast<double>(totalRows) / totalSeconds);
    return 0;
}
