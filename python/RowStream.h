// A search on a thread of its own whose rows Python reads as they come, in the file's order:
// the stream of rows() and rows_array().
#pragma once

#include <pybind11/pybind11.h>

#include <cstdint>
#include <deque>
#include <exception>
#include <memory>
#include <mutex>
#include <optional>
#include <thread>
#include <vector>

#include "engine/files/ResultWriter.h"
#include "engine/request/RunRequest.h"
#include "python/Watch.h"

namespace dodeko::python {

// The result's full buffers, a byte a note, handed from the search's thread to Python's, a few
// at a time so that a slow reader holds the search back instead of piling up memory.
class ChunkQueue : public ChunkSink {
public:
    struct Chunk {
        std::unique_ptr<char[]> Text;
        std::size_t Size = 0;
    };

    std::unique_ptr<char[]> Swap(std::unique_ptr<char[]> full, std::size_t size,
                                 std::uint64_t) override;
    // The next chunk, waiting at most `wait`; nullopt when none came, and Ended() says whether
    // none will.
    std::optional<Chunk> Take(std::chrono::milliseconds wait);
    void GiveBack(std::unique_ptr<char[]> buffer);
    bool Ended();
    void End();
    void Cancel();

private:
    static constexpr std::size_t kMostChunks = 8;
    std::mutex mutex_;
    std::condition_variable ready_, room_;
    std::deque<Chunk> chunks_;
    std::vector<std::unique_ptr<char[]>> spare_;
    bool ended_ = false, cancelled_ = false;
};

class RowStream {
public:
    RowStream(RunRequest request, pybind11::object progress);
    ~RowStream() { Stop(); }
    RowStream(const RowStream&) = delete;
    RowStream& operator=(const RowStream&) = delete;

    std::int32_t Size() const { return request_.Row.RowSize; }

    // Hands the rows of the next chunk, a byte a note, to `take`; false once there are none
    // left. Called with the interpreter's lock, which it lets go while it waits. A stream
    // stopped by Ctrl-C or by its progress callback raises from then on: its rows would look
    // complete.
    template <typename Take>
    bool Next(Take&& take) {
        if (interrupted_)
            throw std::runtime_error(
                "these rows were interrupted (Ctrl-C, or the progress callback raised): the "
                "search has stopped, so start it again with a new call");
        for (;;) {
            std::optional<ChunkQueue::Chunk> chunk;
            {
                const pybind11::gil_scoped_release release;
                chunk = queue_.Take(kLook);
                if (chunk) {
                    take(chunk->Text.get(), chunk->Size);
                    queue_.GiveBack(std::move(chunk->Text));
                }
            }
            watch_.Look([this] {
                interrupted_ = true;
                Stop();
            });
            if (chunk) return true;
            if (queue_.Ended()) return Finish();
        }
    }
    void Stop();

private:
    void Search();
    bool Finish();

    RunRequest request_;
    RunContext run_;
    ChunkQueue queue_;
    Watch watch_;
    std::exception_ptr failure_;
    bool interrupted_ = false;
    bool finished_ = false;
    std::thread thread_;
};

// rows(): one tuple at a time, read a chunk at a time. Threads that share it take turns, each
// row going to one of them, as from a queue.
class RowIterator {
public:
    explicit RowIterator(std::shared_ptr<RowStream> stream) : stream_(std::move(stream)) {}
    pybind11::tuple Next();

private:
    std::shared_ptr<RowStream> stream_;
    std::mutex turn_;  // held through a whole Next, by one thread at a time
    std::thread::id holder_;
    std::vector<std::uint8_t> rows_;
    std::size_t at_ = 0;
};

}  // namespace dodeko::python
