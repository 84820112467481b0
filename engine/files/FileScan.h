// One pass through a file in order, as the indexer and the find make it on threads of their own.
#pragma once

#include <atomic>
#include <cstddef>
#include <cstdint>

namespace dodeko {

class RowFile;

// The scanning thread reads the file a chunk at a time, each read ahead of its use, and after
// each chunk says how far it got and looks at the stop request; any thread may ask for the
// share done, ask it to stop, and see how it ended.
class FileScan {
public:
    static constexpr std::size_t kChunk = std::size_t{1} << 20;

    explicit FileScan(const RowFile& file);

    // The scanning thread's steps.
    // 1. Reads the next chunk (at most kChunk bytes) into `buffer`; fewer when the file was cut
    //    short since it was opened (then CutShort()), 0 once the whole file has been read.
    std::size_t Next(char* buffer);
    // 2. Once the chunk is used: publishes how far the scan got; false when a stop was asked
    //    for before the end (then Stopped()).
    bool Continue();
    // 3. Publishes the end, however it came.
    void End();
    // The bytes read so far, and whether they are every byte the file had when opened.
    std::uint64_t Position() const { return pos_; }
    bool AtEnd() const;

    // From any thread.
    double Share() const;
    void Stop() { stop_.store(true, std::memory_order_relaxed); }
    bool Stopped() const { return stopped_.load(std::memory_order_acquire); }
    bool CutShort() const { return cut_.load(std::memory_order_acquire); }
    bool Done() const { return done_.load(std::memory_order_acquire); }
    // Blocks until the scan has ended, however it ended.
    void WaitDone() const { done_.wait(false, std::memory_order_acquire); }

private:
    const RowFile& file_;
    std::uint64_t pos_ = 0;  // the scanning thread's own
    std::atomic<std::uint64_t> scanned_{0};
    std::atomic<bool> stop_{false};
    std::atomic<bool> stopped_{false};
    std::atomic<bool> cut_{false};
    std::atomic<bool> done_{false};
};

}  // namespace dodeko
