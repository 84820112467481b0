#pragma once

#include <atomic>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <thread>

namespace dodeko {

// A result file opened for reading: mapped into memory, with a line index that a background
// thread builds at once, so that the first lines can be read while the rest is indexed.
// The index keeps the start of every 64th line: 8 bytes for 64 lines.
class RowFile {
public:
    static constexpr std::int64_t kStride = 64;

    // Maps the file and starts indexing it; null with the reason when it cannot be read.
    static std::unique_ptr<RowFile> Open(const std::string& path, std::string* why);
    ~RowFile();
    RowFile(const RowFile&) = delete;
    RowFile& operator=(const RowFile&) = delete;

    const std::string& Path() const { return path_; }
    std::string_view Text() const { return text_; }

    // Lines indexed so far; they can be read from any thread.
    std::int64_t LineCount() const { return lines_.load(std::memory_order_acquire); }
    bool Indexed() const { return done_.load(std::memory_order_acquire); }
    bool IndexStopped() const { return stopped_.load(std::memory_order_acquire); }
    // The share of the file's bytes indexed, 0..1.
    double IndexShare() const;
    // Ends the indexing early; the lines indexed so far stay readable.
    void StopIndexing();
    // Waits for the indexing to end.
    void WaitIndexed();

    // Line i (0-based) without its line end; empty past the lines indexed.
    std::string_view Line(std::int64_t i) const;

    // For a reader going through the file in order: once 64 MB have been read since
    // `released`, lets the system drop their pages from this process's memory (they are read
    // again from the file when needed) and moves `released` up to `pos`.
    void ReleaseReadPages(std::size_t& released, std::size_t pos) const;

private:
    RowFile() = default;
    void BuildIndex();

    std::string path_;
    int fd_ = -1;
    void* map_ = nullptr;
    std::string_view text_;
    std::unique_ptr<std::uint64_t[]> starts_;  // start of line k * kStride
    std::atomic<std::int64_t> lines_{0};
    std::atomic<std::uint64_t> scanned_{0};
    std::atomic<bool> stop_{false};
    std::atomic<bool> stopped_{false};
    std::atomic<bool> done_{false};
    std::thread indexer_;
};

}  // namespace dodeko
