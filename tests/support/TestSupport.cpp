// Test code that the test programs share.
#include "tests/support/TestSupport.h"

#include "engine/files/ResultWriter.h"
#include "engine/rows/RowInput.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstring>
#include <fstream>
#include <functional>
#include <map>
#include <sstream>
#include <thread>

#include <unistd.h>

namespace dodeko::test {

// Supplies the tests with temporary folders, file access, expected results and waits on child
// processes. PlainRows, AllIntRows and PlainLine work out rows and lines without calling the
// engine's search or writer, so a test can hold the engine's results against them, while
// PlainCount and FixedRow do use the engine. Intervals are taken modulo the row size throughout.
// The process helpers read /proc and so need Linux. A folder's name joins the process id and a
// serial number, which keeps apart test programs running at once and several folders within one.
TempDir::TempDir() {
    static std::atomic<int> serial{0};
    path_ = std::filesystem::temp_directory_path() /
            ("dodeko-test-" + std::to_string(::getpid()) + "-" + std::to_string(serial++));
    std::filesystem::create_directories(path_);
}

TempDir::~TempDir() {
    // With an error code remove_all reports a failure here instead of throwing, and an exception
    // leaving a destructor would end the program. A folder that can't be removed is left behind.
    std::error_code ec;
    std::filesystem::remove_all(path_, ec);
}

// A file that can't be opened gives an empty string and no test failure.
std::string ReadFile(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

void WriteFile(const std::filesystem::path& path, const std::string& text) {
    std::ofstream out(path, std::ios::binary);
    out << text;
    // ASSERT_TRUE leaves only this function, which must return void for it; the calling test goes
    // on with the failure recorded.
    ASSERT_TRUE(out.good()) << path;
}

RowCounter PlainCount(RowType type, RowState row) {
    ResultWriter none;
    SharedOutputSettings options;
    RunContext run;
    const SearchOutcome end = Generate({run, row, none, options}, type);
    // A search that ends otherwise fails the test, but its count is still returned.
    EXPECT_EQ(end.Result, SearchResult::Finished);
    return end.RowCount;
}

// "a\r\nb\r\n" gives a and b, and an empty text gives no lines. An unfinished last line fails the
// test and is left out of the result.
std::vector<std::string> SplitCrLf(const std::string& text) {
    std::vector<std::string> lines;
    std::size_t pos = 0;
    while (pos < text.size()) {
        const std::size_t end = text.find("\r\n", pos);
        if (end == std::string::npos) {
            ADD_FAILURE() << "text does not end with CR LF: " << text.substr(pos);
            break;
        }
        const std::string line = text.substr(pos, end - pos);
        EXPECT_EQ(line.find('\n'), std::string::npos) << "bare LF in " << line;
        lines.push_back(line);
        pos = end + 2;
    }
    return lines;
}

RowState FixedRow(int rowSize, const std::vector<int>& fixedNotes, int duplicateInterval) {
    RowState row;
    row.RowSize = rowSize;
    row.NoteCount = static_cast<int>(fixedNotes.size());
    row.StartPosition = row.NoteCount + 1;
    row.DuplicateInterval = duplicateInterval;
    // The row model counts positions from 1: notes 0, 4, 7 go to Notes[1] to Notes[3], the search
    // starts at position 4, and two intervals are set.
    for (std::size_t i = 0; i < fixedNotes.size(); ++i) row.Notes[i + 1] = fixedNotes[i];
    IntervalsFromNotes(row, row.NoteCount - 1);
    return row;
}

std::vector<FoundRow> PlainRows(RowType type, int n, const std::vector<int>& fixedNotes, int dup) {
    std::vector<int> free;
    // Collected in ascending order, as next_permutation reaches every arrangement only from the
    // lowest one; this also puts the rows in ascending order.
    for (int note = 0; note < n; ++note)
        if (std::find(fixedNotes.begin(), fixedNotes.end(), note) == fixedNotes.end())
            free.push_back(note);
    std::vector<FoundRow> rows;
    if (static_cast<int>(fixedNotes.size()) >= n) return rows;  // nothing varies: no row
    do {
        FoundRow r;
        r.Notes = fixedNotes;
        r.Notes.insert(r.Notes.end(), free.begin(), free.end());
        std::map<int, int> seen;
        for (int k = 0; k + 1 < n; ++k) {
            // The remainder of a negative number is negative in C++, so n is added: from 11 to 4
            // in 12 gives -7, then 5.
            r.Intervals.push_back(((r.Notes[k + 1] - r.Notes[k]) % n + n) % n);
            ++seen[r.Intervals.back()];
        }
        int twice = 0, repeated = 0;
        bool thrice = false;
        // Counts the intervals that occur exactly twice and notes which one it was; a third
        // occurrence rules the row out for both All Int types.
        for (auto [value, times] : seen) {
            if (times == 2) ++twice, repeated = value;
            if (times > 2) thrice = true;
        }
        bool keep = true;
        if (type == RowType::AllInt) keep = twice == 0 && !thrice;
        // One interval may occur twice, and must be dup unless dup is 0. A row without a repeat
        // passes whatever dup is.
        if (type == RowType::AllInt1)
            keep = !thrice && twice <= 1 && (twice == 0 || dup == 0 || repeated == dup);
        // In a do-while loop, continue goes to the condition, so the next permutation is still
        // made.
        if (!keep) continue;
        // The n - 1 intervals lie between 1 and n - 1, so one repeat leaves exactly one missing: 0
        // 2 1 3 has the intervals 2 3 2 and misses 1. Without a repeat Missing stays 0.
        if (type == RowType::AllInt1)
            for (int v = 1; v < n; ++v)
                if (!seen.count(v)) {
                    r.Missing = v;
                    break;
                }
        rows.push_back(r);
    } while (std::next_permutation(free.begin(), free.end()));
    return rows;
}

// Extends the row note by note and gives up a beginning as soon as a note or an interval repeats.
// For n = 4 it finds 0 1 3 2 and 0 3 1 2. The size must be at least 1, as note 0 is marked at
// once.
std::vector<std::vector<int>> AllIntRows(int n) {
    std::vector<std::vector<int>> rows;
    std::vector<int> row{0};
    std::vector<char> note(static_cast<std::size_t>(n), 0), interval(note);
    note[0] = 1;
    // A lambda can't name itself while its auto type is being deduced, so it is handed itself as
    // an argument.
    auto extend = [&](auto& self) -> void {
        if (static_cast<int>(row.size()) == n) {
            rows.push_back(row);
            return;
        }
        for (int next = 0; next < n; ++next) {
            const int step = ((next - row.back()) % n + n) % n;
            if (note[static_cast<std::size_t>(next)] || interval[static_cast<std::size_t>(step)])
                continue;
            note[static_cast<std::size_t>(next)] = interval[static_cast<std::size_t>(step)] = 1;
            row.push_back(next);
            self(self);
            row.pop_back();
            // Frees the note and the interval again, or the later choices at this position would
            // find them taken.
            note[static_cast<std::size_t>(next)] = interval[static_cast<std::size_t>(step)] = 0;
        }
    };
    extend(extend);
    return rows;
}

FoundRow Found(const std::vector<int>& notes, int n) {
    FoundRow r;
    r.Notes = notes;
    // Written as k + 1 < size because the size is unsigned: size - 1 would wrap around for an
    // empty list.
    for (std::size_t k = 0; k + 1 < notes.size(); ++k)
        r.Intervals.push_back(((notes[k + 1] - notes[k]) % n + n) % n);
    return r;
}

OutputSettings LineSettings(bool notes, bool intervals, bool separate, int notesBase,
                            int intervalsOffset, char list, char field) {
    OutputSettings s;
    s.SaveNotes = notes;
    s.SaveIntervals = intervals;
    s.SeparateFields = separate;
    s.NotesBase = notesBase;
    s.IntervalsOffset = intervalsOffset;
    s.ListSeparator = list;
    s.FieldSeparator = field;
    s.SaveMissingInterval = true;
    s.SaveForceMissingInterval = true;
    return s;
}

std::string PlainLine(const FoundRow& row, const OutputSettings& s, bool missingAllowed) {
    std::vector<std::string> fields;
    auto join = [&](const std::vector<int>& values, int add) {
        std::string text;
        for (std::size_t i = 0; i < values.size(); ++i)
            text += (i ? std::string(1, s.ListSeparator) : "") + std::to_string(values[i] + add);
        return text;
    };
    if (s.SaveNotes) fields.push_back(join(row.Notes, s.NotesBase));
    if (s.SaveIntervals) {
        fields.push_back(join(row.Intervals, s.IntervalsOffset));
        // The missing interval depends on the intervals being saved. When it is forced for a row
        // that misses none, the offset alone is printed.
        if (missingAllowed && (row.Missing > 0 || s.SaveForceMissingInterval))
            fields.push_back(std::to_string(row.Missing + s.IntervalsOffset));
    }
    std::string between(1, s.ListSeparator);
    // With ',' and '*' the fields are parted by ",*,": notes 0 1 and interval 1 give "0,1,*,1".
    if (s.SeparateFields) between += std::string(1, s.FieldSeparator) + s.ListSeparator;
    std::string line;
    for (std::size_t i = 0; i < fields.size(); ++i) line += (i ? between : "") + fields[i];
    return line;
}

namespace {

// Reads the signal mask `field` ("SigCgt:", "ShdPnd:") of /proc/PID/status until `done` says
// so; false after a minute. `gone` is the answer for a process that has ended.
bool WaitForSignalState(pid_t pid, const char* field, bool gone,
                        const std::function<bool(unsigned long long)>& done) {
    const std::filesystem::path status = "/proc/" + std::to_string(pid) + "/status";
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::minutes(1);
    while (std::chrono::steady_clock::now() < deadline) {
        // Opened anew in each round, to get the state of the process at that moment.
        std::ifstream in(status);
        if (!in) return gone;
        for (std::string line; std::getline(in, line);) {
            // A zombie still has its status file, so a missing file alone would not show that the
            // process has ended.
            if (line.rfind("State:", 0) == 0 && line.find('Z') != std::string::npos) return gone;
            if (line.rfind(field, 0) != 0) continue;
            // The mask is hexadecimal without a prefix; stoull skips the tab in front of it.
            if (done(std::stoull(line.substr(std::strlen(field)), nullptr, 16))) return true;
        }
        std::this_thread::yield();
    }
    return false;
}

}  // namespace

// A process without a status file gives no lines to read, and so false.
bool StillRunning(pid_t pid) {
    std::ifstream in("/proc/" + std::to_string(pid) + "/status");
    for (std::string line; std::getline(in, line);)
        if (line.rfind("State:", 0) == 0) return line.find('Z') == std::string::npos;
    return false;
}

bool WaitForSignalHandler(pid_t pid, int signal) {
    return WaitForSignalState(pid, "SigCgt:", false, [signal](unsigned long long caught) {
        // Signal n is bit n - 1 of the mask: SIGTERM, 15, is bit 14.
        return (caught >> (signal - 1)) & 1;
    });
}

// Call it after sending the signal: one not yet sent is not pending either and would count as
// taken.
bool WaitUntilSignalTaken(pid_t pid, int signal) {
    return WaitForSignalState(pid, "ShdPnd:", true, [signal](unsigned long long pending) {
        return ((pending >> (signal - 1)) & 1) == 0;
    });
}

}  // namespace dodeko::test
