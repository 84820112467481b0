// Opening a result file, indexing its lines on a thread and reading them back.
#include "engine/files/RowFile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace dodeko {

namespace {

// How often the indexer publishes its count within a chunk, so that the first lines show at once.
constexpr std::int64_t kPublishLines = 4096;

// The number of line ends in 64 bytes: the count is most of the indexer's work, and on x86-64
// sixteen bytes are compared at a time.
int LineEndsIn(const char* bytes) {
#if defined(__SSE2__)
    const __m128i ends = _mm_set1_epi8('\n');
    __m128i sum = _mm_setzero_si128();
    for (int k = 0; k < 64; k += 16) {
        const __m128i block = _mm_loadu_si128(reinterpret_cast<const __m128i*>(bytes + k));
        sum = _mm_sub_epi8(sum, _mm_cmpeq_epi8(block, ends));  // each match adds 1 to its lane
    }
    const __m128i total = _mm_sad_epu8(sum, _mm_setzero_si128());
    return _mm_cvtsi128_si32(total) + _mm_extract_epi16(total, 4);
#else
    int count = 0;
    for (int k = 0; k < 64; ++k) count += bytes[k] == '\n';
    return count;
#endif
}

bool SameTime(const struct stat& info, std::int64_t seconds, std::int64_t nanoseconds) {
    return info.st_mtim.tv_sec == seconds && info.st_mtim.tv_nsec == nanoseconds;
}

}  // namespace

std::unique_ptr<RowFile> RowFile::Open(const std::string& path, std::string* why) {
    auto fail = [why](const char* reason) -> std::unique_ptr<RowFile> {
        if (why) *why = reason;
        return nullptr;
    };
    // 1. What the path names, before opening it: opening a FIFO for reading waits for a writer.
    struct stat info {};
    if (::stat(path.c_str(), &info) != 0) return fail(std::strerror(errno));
    if (!S_ISREG(info.st_mode)) return fail("not a regular file");
    // 2. Opened without waiting, in case the path was replaced in between, and checked again.
    std::unique_ptr<RowFile> file(new RowFile);
    file->path_ = path;
    file->fd_ = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (file->fd_ < 0) return fail(std::strerror(errno));
    if (::fstat(file->fd_, &info) != 0) return fail(std::strerror(errno));
    if (!S_ISREG(info.st_mode)) return fail("not a regular file");
    file->size_ = static_cast<std::uint64_t>(info.st_size);
    file->device_ = info.st_dev;
    file->inode_ = info.st_ino;
    file->modifiedSeconds_ = info.st_mtim.tv_sec;
    file->modifiedNanoseconds_ = info.st_mtim.tv_nsec;
    ::posix_fadvise(file->fd_, 0, 0, POSIX_FADV_SEQUENTIAL);
    // A line takes at least one byte, so this many entries always suffice; the pages that
    // are never written are never given memory.
    file->starts_.reset(new std::uint64_t[file->size_ / kStride + 2]);
    file->starts_[0] = 0;
    file->longCapacity_ = static_cast<std::int64_t>(file->size_ / (kLongLine / 2) + 2);
    file->longLines_.reset(new LongLine[static_cast<std::size_t>(file->longCapacity_)]);
    file->indexer_ = std::thread([f = file.get()] { f->BuildIndex(); });
    return file;
}

RowFile::~RowFile() {
    StopIndexing();
    WaitIndexed();
    if (fd_ >= 0) ::close(fd_);
}

void RowFile::WaitIndexed() {
    if (indexer_.joinable()) indexer_.join();
}

std::size_t RowFile::ReadAt(std::uint64_t offset, char* buffer, std::size_t length) const {
    if (offset >= size_) return 0;
    length = static_cast<std::size_t>(std::min<std::uint64_t>(length, size_ - offset));
    std::size_t done = 0;
    while (done < length) {
        const ssize_t got =
            ::pread(fd_, buffer + done, length - done, static_cast<off_t>(offset + done));
        if (got < 0 && errno == EINTR) continue;
        if (got <= 0) break;
        done += static_cast<std::size_t>(got);
    }
    // Short of the size it had: cut short, or unreadable, since it was opened.
    if (done < length) MarkChanged();
    return done;
}

void RowFile::ReadAhead(std::uint64_t offset, std::size_t length) const {
    if (offset < size_)
        ::posix_fadvise(fd_, static_cast<off_t>(offset), static_cast<off_t>(length),
                        POSIX_FADV_WILLNEED);
}

bool RowFile::StatChanged() const {
    struct stat info {};
    if (::fstat(fd_, &info) != 0 || static_cast<std::uint64_t>(info.st_size) != size_ ||
        !SameTime(info, modifiedSeconds_, modifiedNanoseconds_))
        MarkChanged();
    return Changed();
}

bool RowFile::OnlyGrew() const {
    struct stat open {
    }, named{};
    return ::fstat(fd_, &open) == 0 && static_cast<std::uint64_t>(open.st_size) > size_ &&
           ::stat(path_.c_str(), &named) == 0 && named.st_dev == device_ && named.st_ino == inode_;
}

bool RowFile::CheckChanged() const {
    if (StatChanged()) return true;
    // Renamed over or deleted: what is open is still whole, but it is no longer the file.
    struct stat info {};
    if (::stat(path_.c_str(), &info) != 0 || info.st_dev != device_ || info.st_ino != inode_ ||
        static_cast<std::uint64_t>(info.st_size) != size_ ||
        !SameTime(info, modifiedSeconds_, modifiedNanoseconds_))
        MarkChanged();
    return Changed();
}

// Most blocks of 64 bytes hold no stride boundary and only add to the count; those that do are
// gone through byte by byte, and so is the end of a long line, which is kept.
void RowFile::IndexChunk(const char* bytes, std::size_t length, std::uint64_t base,
                         std::int64_t& lines) {
    auto byByte = [&](std::size_t from, std::size_t to) {
        for (std::size_t k = from; k < to; ++k) {
            if (bytes[k] != '\n') {
                ++sinceEnd_;
                continue;
            }
            if (sinceEnd_ >= kLongLine) KeepLongLine(lines, base + k + 1);
            sinceEnd_ = 0;
            ++lines;
            if (lines % kStride != 0) continue;
            starts_[lines / kStride] = base + k + 1;
            if (lines % kPublishLines == 0) lines_.store(lines, std::memory_order_release);
        }
    };
    std::size_t i = 0;
    for (; i + 64 <= length; i += 64) {
        const int ends = LineEndsIn(bytes + i);
        if (ends == 0) {
            sinceEnd_ += 64;
        } else if (lines % kStride + ends < kStride && sinceEnd_ + 64 < kLongLine) {
            lines += ends;
            sinceEnd_ = 0;  // short by the bytes after the last end: only a hint
        } else {
            byByte(i, i + 64);
        }
    }
    byByte(i, length);
}

void RowFile::KeepLongLine(std::int64_t line, std::uint64_t next) {
    const std::int64_t kept = longCount_.load(std::memory_order_relaxed);
    if (kept >= longCapacity_) return;
    longLines_[kept] = {line, next};
    longCount_.store(kept + 1, std::memory_order_release);
}

std::uint64_t RowFile::LongLineEnd(std::int64_t line) const {
    const LongLine* first = longLines_.get();
    const LongLine* last = first + longCount_.load(std::memory_order_acquire);
    const LongLine* found = std::lower_bound(
        first, last, line, [](const LongLine& l, std::int64_t value) { return l.Line < value; });
    return found != last && found->Line == line ? found->Next : 0;
}

void RowFile::BuildIndex() {
    std::unique_ptr<char[]> chunk(new char[FileScan::kChunk]);
    std::int64_t lines = 0;
    char last = '\n';
    // 1. The next chunk; one that comes back short means the file was cut since it was opened,
    //    and the lines counted up to the cut are all there is.
    while (const std::size_t got = index_.Next(chunk.get())) {
        // 2. Every line end counts a line; every 64th line start goes into the index before
        //    the count that covers it is published.
        IndexChunk(chunk.get(), got, index_.Position() - got, lines);
        last = chunk[got - 1];
        // 3. Publish, and look at the stop request, once a chunk.
        lines_.store(lines, std::memory_order_release);
        if (!index_.Continue()) break;
    }
    // 4. A last line without its end.
    if (index_.AtEnd() && !index_.CutShort() && last != '\n') ++lines;
    lines_.store(lines, std::memory_order_release);
    index_.End();
}

const RowFile::Block& RowFile::CachedBlock(std::uint64_t index) const {
    Block* oldest = &blocks_[0];
    for (Block& block : blocks_) {
        if (block.Index == index) {
            block.Used = ++uses_;
            return block;
        }
        if (block.Used < oldest->Used) oldest = &block;
    }
    if (!oldest->Bytes) oldest->Bytes.reset(new char[kBlockSize]);
    oldest->Index = index;
    oldest->Used = ++uses_;
    oldest->Length = ReadAt(index * kBlockSize, oldest->Bytes.get(), kBlockSize);
    return *oldest;
}

FileLine RowFile::Line(std::int64_t i) const {
    std::lock_guard lock(mutex_);
    // A file that changed may change again: what is cached may be stale.
    if (StatChanged())
        for (Block& block : blocks_) block.Index = UINT64_MAX;
    return ReadLine(i);
}

FileLine RowFile::ReadLine(std::int64_t i) const {
    const FileLine missing{{}, FileLine::State::Missing};
    if (i < 0 || i >= LineCount()) return missing;
    std::uint64_t pos = starts_[i / kStride];
    // Calls `step` on the bytes from pos to the end of their block; false when the file no
    // longer holds them. A block cut short by a change of the file ends there: the lines
    // before the cut still read.
    auto read = [&](auto&& step) {
        const Block& block = CachedBlock(pos / kBlockSize);
        const auto at = static_cast<std::size_t>(pos - block.Index * kBlockSize);
        if (at >= block.Length) return false;
        step(block.Bytes.get() + at, block.Length - at);
        return true;
    };
    // 1. From the indexed line to line i, over the long lines at once.
    for (std::int64_t k = i % kStride; k > 0;) {
        if (pos >= size_) return missing;
        if (const std::uint64_t next = LongLineEnd(i - k)) {
            pos = next;
            --k;
            continue;
        }
        if (!read([&](const char* bytes, std::size_t length) {
                const void* found = std::memchr(bytes, '\n', length);
                if (found) --k;
                pos += found ? static_cast<std::size_t>(static_cast<const char*>(found) - bytes) + 1
                             : length;
            }))
            return missing;
    }
    // 2. The line, cut once it is longer than the limit (a CR before its end may follow it).
    constexpr std::size_t kRoom = kLineLimit + 1;
    FileLine line;
    bool ended = false;
    bool cut = false;
    while (!ended && !cut && pos < size_) {
        if (!read([&](const char* bytes, std::size_t length) {
                const void* found = std::memchr(bytes, '\n', length);
                const std::size_t take =
                    found ? static_cast<std::size_t>(static_cast<const char*>(found) - bytes)
                          : length;
                cut = line.Text.size() + take > kRoom;
                line.Text.append(bytes, std::min(take, kRoom - line.Text.size()));
                ended = found != nullptr;
                pos += take;
            }))
            return missing;
    }
    if (!cut && !line.Text.empty() && line.Text.back() == '\r') line.Text.pop_back();
    if (cut || line.Text.size() > kLineLimit) {
        line.Text.resize(kLineLimit);
        line.Kind = FileLine::State::Cut;
    }
    return line;
}

}  // namespace dodeko
