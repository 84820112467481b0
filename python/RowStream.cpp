// The rows of a search handed to Python as they come.
#include "python/RowStream.h"

namespace py = pybind11;

namespace dodeko::python {

// Carries rows from a search's thread to Python through a bounded queue of byte buffers. The
// search trades full buffers for empty ones in Swap, while the reader takes them, copies the rows
// out and gives the buffers back for reuse. Ending lets the queued chunks be read to the last;
// cancelling throws them away and frees a waiting search. RowIterator cuts the chunks into tuples,
// one thread at a time.
std::unique_ptr<char[]> ChunkQueue::Swap(std::unique_ptr<char[]> full, std::size_t size,
                                         std::uint64_t) {
    std::unique_lock lock(mutex_);
    room_.wait(lock, [&] { return chunks_.size() < kMostChunks || cancelled_; });
    if (cancelled_) return full;
    chunks_.push_back({std::move(full), size});
    ready_.notify_one();
    if (spare_.empty()) return std::make_unique<char[]>(ResultWriter::kBufferCapacity);
    std::unique_ptr<char[]> buffer = std::move(spare_.back());
    spare_.pop_back();
    return buffer;
}

std::optional<ChunkQueue::Chunk> ChunkQueue::Take(std::chrono::milliseconds wait) {
    std::unique_lock lock(mutex_);
    ready_.wait_for(lock, wait, [&] { return !chunks_.empty() || ended_; });
    if (chunks_.empty()) return std::nullopt;
    Chunk chunk = std::move(chunks_.front());
    chunks_.pop_front();
    room_.notify_one();
    return chunk;
}

void ChunkQueue::GiveBack(std::unique_ptr<char[]> buffer) {
    const std::lock_guard lock(mutex_);
    spare_.push_back(std::move(buffer));
}

bool ChunkQueue::Ended() {
    const std::lock_guard lock(mutex_);
    return ended_ && chunks_.empty();
}

void ChunkQueue::End() {
    const std::lock_guard lock(mutex_);
    ended_ = true;
    ready_.notify_all();
}

void ChunkQueue::Cancel() {
    const std::lock_guard lock(mutex_);
    cancelled_ = true;
    chunks_.clear();
    room_.notify_all();
}

RowStream::RowStream(RunRequest request, py::object progress)
    : request_(std::move(request)), watch_(run_, std::move(progress)) {
    request_.Output = OutputSettings{};
    request_.Output.RawNotes = true;  // a byte a note: the rows as Python takes them
    // Started last, when the request and its output settings no longer change: the search reads
    // them without a lock.
    thread_ = std::thread([this] { Search(); });
}

void RowStream::Stop() {
    run_.RequestStop();
    // Both requests come before the join: a search held in Swap by a full queue wakes early only
    // when the queue is cancelled.
    queue_.Cancel();
    if (thread_.joinable()) {
        const py::gil_scoped_release release;
        thread_.join();
    }
}

bool RowStream::Finish() {
    Stop();
    // failure_ needs no lock here, since the search's thread, its only writer, has been joined by
    // Stop.
    if (failure_) std::rethrow_exception(failure_);
    if (!finished_) watch_.Done();
    finished_ = true;
    return false;
}

void RowStream::Search() {
    try {
        const SharedOutputSettings options{request_.Output};
        ResultWriter file = ResultWriter::ToSink(queue_);
        RunRows(request_, file, options, run_);
    } catch (...) {
        failure_ = std::current_exception();
    }
    queue_.End();
}

py::tuple RowIterator::Next() {
    // A thread that waits for its turn lets the interpreter go, so the one whose turn it is can
    // go on; the holder itself asking again (from its progress callback) is refused.
    std::unique_lock turn(turn_, std::try_to_lock);
    if (!turn.owns_lock()) {
        if (holder_ == std::this_thread::get_id())
            throw py::value_error("rows() iterator already executing");
        // The turn is awaited without the interpreter's lock, because the holder needs that lock
        // to finish its row and leave.
        const py::gil_scoped_release release;
        turn.lock();
    }
    holder_ = std::this_thread::get_id();
    struct Leave {
        std::thread::id& holder;
        ~Leave() { holder = {}; }
    } leave{holder_};
    const std::size_t n = static_cast<std::size_t>(stream_->Size());
    // A chunk is used up when less than a row is left: with 12 notes and 24 bytes, at_ goes 0, 12,
    // 24, and 24 + 12 > 24 asks for the next. A shorter rest is dropped, so chunks must hold whole
    // rows.
    while (at_ + n > rows_.size()) {
        rows_.clear();
        at_ = 0;
        const bool more = stream_->Next([this](const char* bytes, std::size_t size) {
            rows_.insert(rows_.end(), bytes, bytes + size);
        });
        if (!more) throw py::stop_iteration();
    }
    py::tuple row(n);
    for (std::size_t k = 0; k < n; ++k) row[k] = py::int_(rows_[at_ + k]);
    at_ += n;
    return row;
}

}  // namespace dodeko::python
