// The search thread's reports, stops and end.
#include <gtest/gtest.h>

#include <condition_variable>
#include <deque>
#include <mutex>

#include "engine/request/SearchThread.h"
#include "engine/search/StatusText.h"
#include "tests/support/TestSupport.h"

namespace dodeko {
namespace {

// Stands in for the front end's event queue: the worker posts, the test thread handles.
class QueueListener : public RunListener {
public:
    enum class Event { Progress, End };

    void PostProgress() override { Push(Event::Progress); }
    void PostRunEnded() override { Push(Event::End); }

    // Blocks without a timeout until an event is queued, so a run that failed to post End would
    // hang its test rather than fail an expectation.
    Event Next() {
        std::unique_lock lock(mutex_);
        ready_.wait(lock, [this] { return !events_.empty(); });
        const Event e = events_.front();
        events_.pop_front();
        return e;
    }
    // The most Progress events queued at one time. Push writes it under the mutex but tests read
    // it without one, so read it only after Join.
    int maxPendingProgress = 0;

private:
    // Counts the Progress events still unhandled, the new one included. A peak of 1 therefore
    // means that no Progress was posted while an earlier one was waiting in the queue.
    void Push(Event e) {
        {
            std::lock_guard lock(mutex_);
            events_.push_back(e);
            const auto pending = std::count(events_.begin(), events_.end(), Event::Progress);
            maxPendingProgress = std::max(maxPendingProgress, static_cast<int>(pending));
        }
        // Notified after the lock is released, so the woken thread need not wait for the mutex.
        ready_.notify_one();
    }
    std::mutex mutex_;
    std::condition_variable ready_;
    std::deque<Event> events_;
};

// Fixes the first note at 0, so a search of All rows of n notes has (n - 1)! rows to find.
RunRequest Request(RowType type, int rowSize, const std::string& path) {
    RunRequest r;
    r.Type = type;
    r.Row = test::FixedRow(rowSize, {0});
    r.ResultFile = path;
    return r;
}

TEST(SearchThread, ReportsLatestCountsAndEndsAfterThem) {
    test::TempDir dir;
    const std::string path = dir.File("run.txt").string();
    SharedOutputSettings options;
    QueueListener ui;
    SearchThread worker(Request(RowType::AllInt1, 10, path), options, ui);
    ASSERT_TRUE(worker.Start());

    std::vector<RowCounter> shown;
    // Takes one count for each Progress event and leaves at End, which has no count to take.
    for (QueueListener::Event e; (e = ui.Next()) != QueueListener::Event::End;)
        shown.push_back(worker.TakeProgress());
    // Read before Join on purpose: the outcome has to be complete by the time End is handled.
    const RunOutcome end = worker.Outcome();
    worker.Join();

    EXPECT_EQ(end.Result, SearchResult::Finished);
    EXPECT_EQ(end.RowCount, 8816);
    EXPECT_FALSE(end.Error);
    EXPECT_EQ(FinalStatusText(end.Result, end.RowCount), "8816 rows generated.");
    EXPECT_LE(ui.maxPendingProgress, 1);
    ASSERT_FALSE(shown.empty());
    for (std::size_t i = 0; i < shown.size(); ++i) {
        // Reports fall on multiples of 100, so with 8816 rows the last possible one is 8800. The
        // counts must also rise strictly, as no report may repeat.
        EXPECT_EQ(shown[i] % 100, 0);
        EXPECT_LE(shown[i], 8800);
        if (i > 0) {
            EXPECT_GT(shown[i], shown[i - 1]);
        }
    }
    EXPECT_EQ(test::SplitCrLf(test::ReadFile(path)).size(), 8816u);
}

TEST(SearchThread, NeverWaitsForASlowFrontEnd) {
    SharedOutputSettings options;
    QueueListener ui;  // handles nothing until the run is over
    SearchThread worker(Request(RowType::All, 9, ""), options, ui);
    ASSERT_TRUE(worker.Start());
    // Joins before any event is handled, which would deadlock if the worker waited for its reports
    // to be taken.
    worker.Join();
    EXPECT_EQ(ui.Next(), QueueListener::Event::Progress);  // the one report posted
    EXPECT_EQ(ui.Next(), QueueListener::Event::End);
    // 8! = 40320 rows pass 403 multiples of 100, yet one event is queued; the count is read when
    // taken, so it is 40300 and not 100.
    EXPECT_EQ(worker.TakeProgress(), 40300);  // the latest count, not the first
    EXPECT_EQ(worker.Outcome().RowCount, 40320);
}

TEST(SearchThread, StopEndsAfterTheNextRow) {
    struct Case {
        bool stopBeforeStart;
        int rowSize;
    };
    for (const Case c : {Case{true, 11}, Case{false, 11}}) {
        test::TempDir dir;
        const std::string path = dir.File("stopped.txt").string();
        SharedOutputSettings options;
        QueueListener ui;
        SearchThread worker(Request(RowType::All, c.rowSize, path), options, ui);
        // A stop requested before Start must not be cleared by it: the run still starts, then ends
        // with its first row.
        if (c.stopBeforeStart) worker.Stop();
        ASSERT_TRUE(worker.Start());
        // Without the early stop, the first Progress triggers it, long before the 10! = 3628800
        // rows are done.
        for (QueueListener::Event e; (e = ui.Next()) != QueueListener::Event::End;) {
            worker.TakeProgress();
            worker.Stop();
            worker.Stop();  // a second press changes nothing
        }
        worker.Join();
        const RunOutcome end = worker.Outcome();
        EXPECT_EQ(end.Result, SearchResult::Stopped);
        if (c.stopBeforeStart) {
            EXPECT_EQ(end.RowCount, 1);
        }
        // The row at which the stop takes effect is both written and counted, so file and count
        // agree.
        EXPECT_EQ(static_cast<RowCounter>(test::SplitCrLf(test::ReadFile(path)).size()),
                  end.RowCount);
        EXPECT_EQ(FinalStatusText(end.Result, end.RowCount),
                  "Terminated. " + std::to_string(end.RowCount) + " rows generated.");
    }
}

TEST(SearchThread, DestroyingARunningWorkerStopsIt) {
    SharedOutputSettings options;
    QueueListener ui;
    auto worker = std::make_unique<SearchThread>(Request(RowType::All, 14, ""), options, ui);
    ASSERT_TRUE(worker->Start());
    // Waits for a first report so that the worker is destroyed in mid-run; 13! rows leave no
    // chance of its finishing first.
    EXPECT_EQ(ui.Next(), QueueListener::Event::Progress);
    worker.reset();  // as on shutdown during a run: returns once the search has closed its file
    QueueListener::Event e;
    // The queue belongs to ui, which outlives the worker, so a Progress posted before the stop may
    // still precede End.
    while ((e = ui.Next()) == QueueListener::Event::Progress) {
    }
    EXPECT_EQ(e, QueueListener::Event::End);
}

}  // namespace
}  // namespace dodeko
