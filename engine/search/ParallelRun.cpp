// One file written by several searches on threads, joined in the order of one search.
#include "engine/search/ParallelRun.h"

#include <algorithm>
#include <atomic>
#include <condition_variable>
#include <deque>
#include <map>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

#include "engine/search/AllCount.h"
#include "engine/search/RowCount.h"
#include "engine/search/ThreadSplit.h"
#include "engine/search/Workers.h"

namespace dodeko {
namespace {

// The parts of a run, each a sequence of buffers, written to the file in part order by a
// thread of its own: the buffers of the part being written are queued for it at once, those
// of later parts are held until their part's turn comes.
class OrderedOutput {
public:
    // A full buffer: its bytes and the lines that end in it.
    struct Buffer {
        std::unique_ptr<char[]> data;
        std::size_t size = 0;
        RowCounter rows = 0;
    };

    // Every buffer the run can hold at once but the workers' own is made here, so that none is
    // made while the rows flow, where a process short of memory could not say so.
    OrderedOutput(ResultWriter& file, std::size_t window)
        : file_(file), window_(window), writer_([this] { WriteLoop(); }) {
        const std::lock_guard lock(mutex_);
        for (std::size_t k = 0; k < window / kCost + 2; ++k)
            pool_.push_back(std::make_unique_for_overwrite<char[]>(ResultWriter::kBufferCapacity));
    }
    // A worker's share of the buffers, made before it takes its first part.
    void AddBuffer() {
        auto b = std::make_unique_for_overwrite<char[]>(ResultWriter::kBufferCapacity);
        const std::lock_guard lock(mutex_);
        pool_.push_back(std::move(b));
    }
    ~OrderedOutput() {
        {
            std::lock_guard lock(mutex_);
            closing_ = true;
        }
        wake_.notify_all();
        writer_.join();
    }

    // A full buffer of part `part`; gives back an empty one. A later part waits while the
    // window is full; the part being written waits only for the file.
    std::unique_ptr<char[]> Take(std::size_t part, Buffer b) {
        // A buffer costs its whole room, however little of it a part's last one fills: the
        // window bounds the memory held, and so the buffers made.
        const std::size_t size = kCost;
        std::unique_lock lock(mutex_);
        room_.wait(lock, [&] {
            return halted_ || (part == head_ ? queued_ + size <= window_ || queued_ == 0
                                             : held_ + queued_ + size <= window_);
        });
        if (halted_) return std::move(b.data);  // dropped
        if (part == head_) {
            queued_ += size;
            ready_.push_back(std::move(b));
            wake_.notify_all();
        } else {
            held_ += size;
            parts_[part].buffers.push_back(std::move(b));
        }
        return Acquire();
    }

    // Part `part` has ended, with its rows; a stopped part is the last one written.
    void Finish(std::size_t part, bool stopped, RowCounter rows) {
        std::lock_guard lock(mutex_);
        Part& p = parts_[part];
        p.finished = true;
        p.stopped = stopped;
        p.rows = rows;
        while (!halted_) {
            const auto head = parts_.find(head_);
            if (head == parts_.end() || !head->second.finished) break;
            rows_ += head->second.rows;
            halted_ = head->second.stopped;
            parts_.erase(head);
            if (halted_) break;
            // The next part's held buffers are queued now; its next ones go straight there.
            const auto next = parts_.find(++head_);
            if (next == parts_.end()) continue;
            for (Buffer& b : next->second.buffers) {
                held_ -= kCost;
                queued_ += kCost;
                ready_.push_back(std::move(b));
            }
            next->second.buffers.clear();
        }
        wake_.notify_all();
        room_.notify_all();
    }

    // Stops taking anything: the parts after the one being written are dropped.
    void Halt() {
        std::lock_guard lock(mutex_);
        halted_ = true;
        room_.notify_all();
    }

    RowCounter RowsWritten() const { return rowsWritten_.load(std::memory_order_relaxed); }
    RowCounter Rows() const {
        std::lock_guard lock(mutex_);
        return rows_;
    }

private:
    static constexpr std::size_t kCost = ResultWriter::kBufferCapacity;

    struct Part {
        std::vector<Buffer> buffers;
        bool finished = false;
        bool stopped = false;
        RowCounter rows = 0;
    };

    // Buffers are used again: fresh ones would cost a page fault every 4 KiB. Under the lock.
    std::unique_ptr<char[]> Acquire() {
        if (pool_.empty())
            return std::make_unique_for_overwrite<char[]>(ResultWriter::kBufferCapacity);
        std::unique_ptr<char[]> b = std::move(pool_.back());
        pool_.pop_back();
        return b;
    }

    void WriteLoop() {
        std::unique_lock lock(mutex_);
        for (;;) {
            wake_.wait(lock, [&] { return closing_ || !ready_.empty(); });
            if (ready_.empty()) return;  // closing, and everything written
            Buffer b = std::move(ready_.front());
            ready_.pop_front();
            lock.unlock();
            file_.WriteBytes(b.data.get(), b.size, static_cast<std::uint64_t>(b.rows));
            rowsWritten_.fetch_add(b.rows, std::memory_order_relaxed);
            lock.lock();
            queued_ -= kCost;
            pool_.push_back(std::move(b.data));
            room_.notify_all();
        }
    }

    ResultWriter& file_;
    const std::size_t window_;
    mutable std::mutex mutex_;
    std::condition_variable room_;  // for the workers: space in the window
    std::condition_variable wake_;  // for the writer: a buffer is ready
    std::map<std::size_t, Part> parts_;
    std::deque<Buffer> ready_;  // in file order
    std::vector<std::unique_ptr<char[]>> pool_;
    std::size_t head_ = 0;    // the part whose buffers are being written
    std::size_t held_ = 0;    // bytes of later parts
    std::size_t queued_ = 0;  // bytes ready or being written
    bool halted_ = false;
    bool closing_ = false;
    RowCounter rows_ = 0;
    std::atomic<RowCounter> rowsWritten_{0};
    std::thread writer_;  // last: it starts once everything else is set
};

// A worker's writer: one buffer for all the parts the worker runs.
class PartWriter : public ChunkSink {
public:
    explicit PartWriter(OrderedOutput& out) : out_(out), file_(ResultWriter::ToSink(*this)) {}
    // Its buffer and its share of the output's, before its first part.
    void Prepare() {
        file_.Reserve();
        out_.AddBuffer();
    }
    ResultWriter& For(std::size_t part) {
        part_ = part;
        return file_;
    }
    std::unique_ptr<char[]> Swap(std::unique_ptr<char[]> full, std::size_t size,
                                 std::uint64_t lines) override {
        return out_.Take(part_, {std::move(full), size, static_cast<RowCounter>(lines)});
    }

private:
    OrderedOutput& out_;
    std::size_t part_ = 0;
    ResultWriter file_;
};

}  // namespace

SearchOutcome WriteInParallel(RowType type, const RowState& row, int threads,
                              const SharedOutputSettings& options, ResultWriter& file,
                              RunContext& run, std::size_t window, const RowFilter* filter) {
    const std::vector<RowState> prefixes = SplitForThreads(row, type, threads);
    file.OpenResultFile();
    std::atomic<RowCounter> found{0};
    auto out = std::make_unique<OrderedOutput>(file, window);
    std::vector<std::unique_ptr<PartWriter>> writers;
    for (int t = 0; t < threads; ++t) writers.push_back(std::make_unique<PartWriter>(*out));
    const bool stopped = RunOnWorkers(
        prefixes.size(), threads, run, found,
        [&](std::size_t i, WorkerRun& context) {
            ResultWriter& part = writers[context.Index()]->For(i);
            RowState prefix = prefixes[i];
            context.Begin();
            const SearchOutcome end = Generate({context, prefix, part, options, filter}, type);
            context.Add(end.RowCount);
            out->Finish(i, end.Result == SearchResult::Stopped, end.RowCount);
            return end.Result == SearchResult::Stopped;
        },
        [&] { return out->RowsWritten(); },
        type == RowType::All && filter == nullptr ? ShareModel{{}, std::stod(AllRowCount(row))}
                                                  : ShareModel{PrefixWeights(prefixes), 0},
        [&](WorkerRun& context) {
            writers[static_cast<std::size_t>(context.Index())]->Prepare();
            return true;
        });
    out->Halt();
    const RowCounter rows = out->Rows();
    out.reset();  // its writer has written every buffer queued
    file.CloseResultFile();
    return {stopped ? SearchResult::Stopped : SearchResult::Finished, rows};
}

}  // namespace dodeko
