// Test code that the test programs share: folders, files and rows by the definition.
#pragma once

#include <sys/types.h>

#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "engine/files/OutputSettings.h"
#include "engine/rows/RowModel.h"
#include "engine/search/RunContext.h"
#include "engine/search/Search.h"

namespace dodeko::test {

// A fresh folder under the system's temporary folder, removed with the object.
class TempDir {
public:
    TempDir();
    ~TempDir();
    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;
    std::filesystem::path File(const std::string& name) const { return path_ / name; }

private:
    std::filesystem::path path_;
};

std::string ReadFile(const std::filesystem::path& path);
// Writes text as it stands, as an earlier run or session left the file.
void WriteFile(const std::filesystem::path& path, const std::string& text);
std::vector<std::string> SplitCrLf(const std::string& text);  // fails the test on a bare LF

// A row state with the given notes fixed and their intervals set, as the input check leaves it.
RowState FixedRow(int rowSize, const std::vector<int>& fixedNotes, int duplicateInterval = 0);

// The rows of a run, counted by one plain search; the search must finish.
RowCounter PlainCount(RowType type, RowState row);

// A run context that records its progress reports and can act at each one.
class RecordingRun : public RunContext {
public:
    std::vector<RowCounter> reports;
    std::function<void(RowCounter)> onProgress;
    void ShowProgress(RowCounter count) override {
        reports.push_back(count);
        if (onProgress) onProgress(count);
    }
};

// One complete row as a search leaves it in the row model.
struct FoundRow {
    std::vector<int> Notes;
    std::vector<int> Intervals;
    int Missing = 0;
    friend bool operator==(const FoundRow&, const FoundRow&) = default;
};

// Every completion of the fixed notes that obeys the row type, in ascending order, found by
// trying every permutation of the free notes: the plain definition of the three row types.
std::vector<FoundRow> PlainRows(RowType type, int rowSize, const std::vector<int>& fixedNotes,
                                int duplicateInterval = 0);

// Every All Int row from note 0 in ascending order, by a walk written from the definition:
// faster than trying every permutation from twelve notes on.
std::vector<std::vector<int>> AllIntRows(int rowSize);
// A complete row with its intervals, as PlainRows gives it (no missing interval).
FoundRow Found(const std::vector<int>& notes, int rowSize);

// Output settings with the fields and bases given; the missing interval is saved, and forced.
OutputSettings LineSettings(bool notes, bool intervals, bool separate, int notesBase,
                            int intervalsOffset, char list = ',', char field = '*');

// The line of a row, built from the layout rules without any of the writer's machinery.
std::string PlainLine(const FoundRow& row, const OutputSettings& s, bool missingAllowed);

// Whether a child process is still running: not ended, not a zombie waiting to be reaped.
bool StillRunning(pid_t pid);

// Waits until process `pid` catches `signal` (its handler is in /proc/PID/status), so that a
// signal sent then reaches the handler and not the default action; false if the process ends
// first or has no handler after a minute.
bool WaitForSignalHandler(pid_t pid, int signal);

// Waits until process `pid` has taken a `signal` sent to it (no longer pending for the process
// in /proc/PID/status), so that the next one sent comes after it; false if it does not within
// a minute. A process that has ended has taken it.
bool WaitUntilSignalTaken(pid_t pid, int signal);

}  // namespace dodeko::test
