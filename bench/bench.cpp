// dodeko-bench: fixed search cases, one line each, then a total.
//   dodeko-bench [--dir FOLDER] [--no-baseline] [CASE...]
// File cases write to FOLDER (default: the current folder) and are compared with a plain
// write(2) of the same number of bytes, in 1 MiB blocks, to the same folder.
#include <fcntl.h>
#include <sys/resource.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <algorithm>
#include <cstring>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "Search.h"

namespace {

using namespace dodeko;
using Clock = std::chrono::steady_clock;

struct Case {
    const char* name;
    RowType type;
    int rowSize;
    bool toFile;
};

const Case kCases[] = {
    {"all-12-file", RowType::All, 12, true},      {"all-12-count", RowType::All, 12, false},
    {"allint-12-count", RowType::AllInt, 12, false}, {"allint-14-count", RowType::AllInt, 14, false},
    {"allint-16-count", RowType::AllInt, 16, false}, {"allint1-12-count", RowType::AllInt1, 12, false},
    {"allint1-13-count", RowType::AllInt1, 13, false},
};

double Seconds(Clock::time_point since) {
    return std::chrono::duration<double>(Clock::now() - since).count();
}

long PeakResidentKiB() {
    rusage u{};
    getrusage(RUSAGE_SELF, &u);
    return u.ru_maxrss;
}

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

}  // namespace

int main(int argc, char** argv) {
    std::string dir = ".";
    std::vector<std::string> only;
    bool baseline = true;
    for (int i = 1; i < argc; ++i) {
        const std::string a = argv[i];
        if (a == "--no-baseline") {
            baseline = false;
        } else if (a == "--dir" && i + 1 < argc) {
            dir = argv[++i];
        } else if (a == "-h" || a == "--help") {
            std::printf("usage: dodeko-bench [--dir FOLDER] [--no-baseline] [CASE...]\ncases:");
            for (const Case& c : kCases) std::printf(" %s", c.name);
            std::printf("\n");
            return 0;
        } else {
            only.push_back(a);
        }
    }

    std::printf("%-18s %12s %9s %14s %9s %10s %8s %10s\n", "case", "rows", "seconds", "rows/s",
                "MB/s", "write(2) s", "ratio", "peak KiB");
    RowCounter totalRows = 0;
    double totalSeconds = 0;
    for (const Case& c : kCases) {
        if (!only.empty() && std::find(only.begin(), only.end(), c.name) == only.end()) continue;
        const std::string path = dir + "/dodeko-bench-" + c.name + ".txt";
        RowState row;
        row.RowSize = c.rowSize;
        row.NoteCount = 1;
        row.StartPosition = 2;
        row.Notes[1] = 0;
        OutputSettings settings;  // the default line: notes only
        if (!c.toFile) settings.SaveNotes = false;
        OutputOptions options(settings);
        ResultWriter file = c.toFile ? ResultWriter(path) : ResultWriter();
        RunContext run;

        const auto start = Clock::now();
        Generate({run, row, file, options}, c.type);
        const double s = Seconds(start);
        const std::uint64_t bytes = file.BytesWritten();
        if (file.Error()) {
            std::fprintf(stderr, "%s: %s\n", file.Error()->path.c_str(), file.Error()->reason.c_str());
            return 1;
        }
        std::printf("%-18s %12lld %9.3f %14.0f %9.1f", c.name, static_cast<long long>(run.RowCount), s,
                    static_cast<double>(run.RowCount) / s, static_cast<double>(bytes) / 1e6 / s);
        if (c.toFile && baseline) {
            const double plain = PlainWrite(path + ".plain", bytes);
            std::printf(" %10.3f %8.2f", plain, s / plain);
        } else {
            std::printf(" %10s %8s", "-", "-");
        }
        if (c.toFile) std::filesystem::remove(path);
        std::printf(" %10ld\n", PeakResidentKiB());
        std::fflush(stdout);
        totalRows += run.RowCount;
        totalSeconds += s;
    }
    std::printf("%-18s %12lld %9.3f %14.0f\n", "total", static_cast<long long>(totalRows), totalSeconds,
                static_cast<double>(totalRows) / totalSeconds);
    return 0;
}
