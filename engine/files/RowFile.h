// A result file read back: its line index, built on a thread, and its lines.
#pragma once

#include <sys/types.h>

#include <atomic>
#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <thread>

#include "engine/files/FileScan.h"
#include "engine/files/RowLine.h"

namespace dodeko {

// A result file opened for reading, with a line index that a background thread builds at
// once, so that the first lines can be read while the rest is indexed. The index keeps the
// start of every 64th line: 8 bytes for 64 lines.
//
// The file is read with pread(2), never mapped: another program may cut it short or rewrite
// it while it is shown, and a read past its new end must come back short, not end the
// program. What is indexed is the file as it was when opened; a change is noticed by a read
// that comes back short and by its size, modification time and identity, checked on each read.
class RowFile {
public:
    static constexpr std::int64_t kStride = 64;
    // The longest line read whole; a longer one is cut here (no row's line comes near it).
    static constexpr std::size_t kLineLimit = 4096;

    // Opens a regular file and starts indexing it; null with the reason when it cannot be read.
    // Never blocks: a FIFO, a socket or a device is refused before it is opened for reading.
    static std::unique_ptr<RowFile> Open(const std::string& path, std::string* why);
    ~RowFile();
    RowFile(const RowFile&) = delete;
    RowFile& operator=(const RowFile&) = delete;

    const std::string& Path() const { return path_; }
    // The size the file had when opened: what is indexed and searched.
    std::uint64_t Size() const { return size_; }

    // Lines indexed so far; they can be read from any thread.
    std::int64_t LineCount() const { return lines_.load(std::memory_order_acquire); }
    bool Indexed() const { return index_.Done(); }
    bool IndexStopped() const { return index_.Stopped(); }
    // The share of the file's bytes indexed, 0..1.
    double IndexShare() const { return index_.Share(); }
    // Ends the indexing early; the lines indexed so far stay readable.
    void StopIndexing() { index_.Stop(); }
    // Waits for the indexing to end.
    void WaitIndexed();

    // Whether the file is no longer what was opened, as far as the reads so far have seen.
    bool Changed() const { return changed_.load(std::memory_order_acquire); }
    // Looks at the file on disk now (its path too: renamed over or deleted) and says whether
    // it changed.
    bool CheckChanged() const;
    // Whether the file on disk is the one opened, only longer now: what was indexed is still
    // where it was (a run that appends to it), as far as its size and its place say.
    bool OnlyGrew() const;

    // Line i (0-based), at most kLineLimit bytes of it; missing past the lines indexed or
    // when the file no longer holds it.
    FileLine Line(std::int64_t i) const;

    // Reads up to `length` bytes at `offset`, within the size the file had when opened; fewer
    // only at that end, or when the file has become shorter (then Changed()).
    std::size_t ReadAt(std::uint64_t offset, char* buffer, std::size_t length) const;
    // For a reader going through the file in order: asks the system to start reading these
    // bytes now, so that they are in memory by the time they are read.
    void ReadAhead(std::uint64_t offset, std::size_t length) const;

private:
    // A few aligned blocks of the file, for the scattered reads of the list.
    struct Block {
        std::uint64_t Index = UINT64_MAX;
        std::size_t Length = 0;
        std::uint64_t Used = 0;
        std::unique_ptr<char[]> Bytes;
    };
    static constexpr std::size_t kBlockSize = std::size_t{64} << 10;
    static constexpr int kBlocks = 8;
    // A line at least this long is kept with the start of the next one, so that reading the
    // lines after it need not go through it.
    static constexpr std::uint64_t kLongLine = std::uint64_t{64} << 10;
    struct LongLine {
        std::int64_t Line;
        std::uint64_t Next;
    };

    RowFile() = default;
    void BuildIndex();
    void IndexChunk(const char* bytes, std::size_t length, std::uint64_t base, std::int64_t& lines);
    void KeepLongLine(std::int64_t line, std::uint64_t next);
    std::uint64_t LongLineEnd(std::int64_t line) const;  // 0 unless it is kept
    void MarkChanged() const { changed_.store(true, std::memory_order_release); }
    bool StatChanged() const;
    const Block& CachedBlock(std::uint64_t index) const;  // with mutex_ held
    FileLine ReadLine(std::int64_t i) const;              // with mutex_ held

    std::string path_;
    int fd_ = -1;
    std::uint64_t size_ = 0;
    ::dev_t device_ = 0;
    ::ino_t inode_ = 0;
    std::int64_t modifiedSeconds_ = 0;
    std::int64_t modifiedNanoseconds_ = 0;
    std::unique_ptr<std::uint64_t[]> starts_;  // start of line k * kStride
    std::unique_ptr<LongLine[]> longLines_;    // in line order
    std::int64_t longCapacity_ = 0;
    std::atomic<std::int64_t> longCount_{0};
    std::uint64_t sinceEnd_ = 0;  // the indexer's bytes since the last line end
    std::atomic<std::int64_t> lines_{0};
    FileScan index_{*this};
    mutable std::atomic<bool> changed_{false};
    mutable std::mutex mutex_;
    mutable Block blocks_[kBlocks];
    mutable std::uint64_t uses_ = 0;
    std::thread indexer_;
};

}  // namespace dodeko
