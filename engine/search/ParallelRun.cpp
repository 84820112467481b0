// One file written by several searches on threads, joined in the order of one search.
#include "engine/search/ParallelRun.h"

#include <algorithm>
#include <atomic>
#include <condition_variable>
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
//
// Nothing is allocated once the rows flow: every buffer, every place a buffer can wait in and
// every part's record is made before, so that a process short of memory (a batch system's
// limit, far more threads than room) either says so at the start or runs to the end. A part
// closing its file as the search unwinds must not be the one that finds no memory.
class OrderedOutput {
public:
    // A full buffer: its bytes and the lines that end in it.
    struct Buffer {
        std::unique_ptr<char[]> data;
        std::size_t size = 0;
        RowCounter rows = 0;
    };

    OrderedOutput(ResultWriter& file, std::size_t parts, std::size_t window, int threads)
        : file_(file), window_(window), parts_(parts) {
        // The window's buffers, and one each for the workers and the writer to hold.
        const std::size_t most = window / kCost + 2 + static_cast<std::size_t>(threads);
        slots_.resize(most);
        links_.resize(most, kNone);
        pool_.reserve(most);
        batch_.reserve(most);
        free_.reserve(most);
        for (std::size_t k = 0; k < most; ++k) free_.push_back(most - 1 - k);
        for (std::size_t k = 0; k < window / kCost + 2; ++k)
            pool_.push_back(std::make_unique_for_overwrite<char[]>(ResultWriter::kBufferCapacity));
        writer_ = std::thread([this] { WriteLoop(); });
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
        // window bounds the memory held.
        const std::size_t size = kCost;
        std::unique_lock lock(mutex_);
        WaitForRoom(lock, [&] {
            return halted_ || (part == head_ ? queued_ + size <= window_ || queued_ == 0
                                             : held_ + queued_ + size <= window_);
        });
        if (halted_) return std::move(b.data);  // dropped
        const std::size_t slot = Place(std::move(b));
        if (part == head_) {
            queued_ += size;
            ready_.Push(slot, links_);
            WakeWriter();
        } else {
            held_ += size;
            parts_[part].buffers.Push(slot, links_);
        }
        // With the pool empty, at least two buffers are queued, and the writer gives them back.
        WaitForRoom(lock, [&] { return !pool_.empty(); });
        std::unique_ptr<char[]> empty = std::move(pool_.back());
        pool_.pop_back();
        return empty;
    }

    // Part `part` has ended, with its rows; a stopped part is the last one written.
    void Finish(std::size_t part, bool stopped, RowCounter rows) {
        std::lock_guard lock(mutex_);
        Part& p = parts_[part];
        p.finished = true;
        p.stopped = stopped;
        p.rows = rows;
        while (!halted_ && head_ < parts_.size() && parts_[head_].finished) {
            rows_ += parts_[head_].rows;
            halted_ = parts_[head_].stopped;
            if (halted_ || ++head_ == parts_.size()) break;
            // The next part's held buffers are queued now; its next ones go straight there.
            Chain& next = parts_[head_].buffers;
            for (std::size_t k = next.first; k != kNone; k = links_[k]) {
                held_ -= kCost;
                queued_ += kCost;
            }
            ready_.Append(next, links_);
        }
        WakeWriter();
        // Parts waiting for the window may fit now that this one's buffers count as queued.
        if (roomWaiters_ > 0) room_.notify_all();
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
    static constexpr std::size_t kNone = static_cast<std::size_t>(-1);

    // Buffers waiting in order, linked through their slots.
    struct Chain {
        std::size_t first = kNone;
        std::size_t last = kNone;
        void Push(std::size_t slot, std::vector<std::size_t>& next) {
            next[slot] = kNone;
            if (last == kNone)
                first = slot;
            else
                next[last] = slot;
            last = slot;
        }
        void Append(Chain& other, std::vector<std::size_t>& next) {
            if (other.first == kNone) return;
            if (last == kNone)
                first = other.first;
            else
                next[last] = other.first;
            last = other.last;
            other = {};
        }
        std::size_t Pop(std::vector<std::size_t>& next) {
            const std::size_t slot = first;
            first = next[slot];
            if (first == kNone) last = kNone;
            return slot;
        }
    };
    struct Part {
        Chain buffers;
        bool finished = false;
        bool stopped = false;
        RowCounter rows = 0;
    };
    // The workers and the writer wake each other only when the other waits: a buffer handed
    // over while both run costs the lock and nothing more. Under the lock.
    template <class Ready>
    void WaitForRoom(std::unique_lock<std::mutex>& lock, Ready ready) {
        if (ready()) return;
        ++roomWaiters_;
        room_.wait(lock, ready);
        --roomWaiters_;
    }
    void WakeWriter() {
        if (writerWaits_ && (ready_.first != kNone || closing_)) wake_.notify_one();
    }
    std::size_t Place(Buffer b) {
        const std::size_t slot = free_.back();
        free_.pop_back();
        slots_[slot] = std::move(b);
        return slot;
    }

    // Takes every buffer ready at once, writes them without the lock, and gives them back
    // together: one wake-up of the workers a batch, and only of those that wait.
    void WriteLoop() {
        std::vector<Buffer>& batch = batch_;
        std::unique_lock lock(mutex_);
        for (;;) {
            if (ready_.first == kNone && !closing_) {
                writerWaits_ = true;
                wake_.wait(lock, [&] { return closing_ || ready_.first != kNone; });
                writerWaits_ = false;
            }
            if (ready_.first == kNone) return;  // closing, and everything written
            while (ready_.first != kNone) {
                const std::size_t slot = ready_.Pop(links_);
                batch.push_back(std::move(slots_[slot]));
                free_.push_back(slot);
            }
            lock.unlock();
            for (const Buffer& b : batch) {
                file_.WriteBytes(b.data.get(), b.size, static_cast<std::uint64_t>(b.rows));
                rowsWritten_.fetch_add(b.rows, std::memory_order_relaxed);
            }
            lock.lock();
            queued_ -= kCost * batch.size();
            // Buffers are used again: fresh ones would cost a page fault every 4 KiB.
            for (Buffer& b : batch) pool_.push_back(std::move(b.data));
            batch.clear();
            if (roomWaiters_ > 0) room_.notify_all();
        }
    }

    ResultWriter& file_;
    const std::size_t window_;
    mutable std::mutex mutex_;
    std::condition_variable room_;  // for the workers: space in the window, an empty buffer
    std::condition_variable wake_;  // for the writer: a buffer is ready
    std::vector<Part> parts_;
    std::vector<Buffer> slots_;       // the buffers waiting, in held parts or ready
    std::vector<std::size_t> links_;  // each waiting buffer's successor in its chain
    std::vector<std::size_t> free_;   // slots not in use
    Chain ready_;                     // in file order
    std::vector<std::unique_ptr<char[]>> pool_;
    std::vector<Buffer> batch_;  // the writer's, made here with the rest
    std::size_t head_ = 0;       // the part whose buffers are being written
    std::size_t held_ = 0;       // bytes of later parts
    std::size_t queued_ = 0;     // bytes ready or being written
    bool halted_ = false;
    bool closing_ = false;
    bool writerWaits_ = false;
    int roomWaiters_ = 0;
    RowCounter rows_ = 0;
    std::atomic<RowCounter> rowsWritten_{0};
    std::thread writer_;  // started once everything else is set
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
    auto out = std::make_unique<OrderedOutput>(file, prefixes.size(), window, threads);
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
