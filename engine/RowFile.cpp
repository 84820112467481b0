#include "engine/RowFile.h"

#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace dodeko {

namespace {

// How often the indexer publishes its count and looks at the stop request, and how much it
// reads before it lets the system drop the pages read.
constexpr std::int64_t kPublishLines = 4096;
constexpr std::size_t kReleaseBytes = std::size_t{64} << 20;

}  // namespace

std::unique_ptr<RowFile> RowFile::Open(const std::string& path, std::string* why) {
    std::unique_ptr<RowFile> file(new RowFile);
    file->path_ = path;
    file->fd_ = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    struct stat info {};
    if (file->fd_ < 0 || ::fstat(file->fd_, &info) != 0 || !S_ISREG(info.st_mode)) {
        if (why) *why = file->fd_ < 0 ? std::strerror(errno) : "not a regular file";
        return nullptr;
    }
    const auto size = static_cast<std::size_t>(info.st_size);
    if (size > 0) {
        void* map = ::mmap(nullptr, size, PROT_READ, MAP_SHARED, file->fd_, 0);
        if (map == MAP_FAILED) {
            if (why) *why = std::strerror(errno);
            return nullptr;
        }
        ::madvise(map, size, MADV_SEQUENTIAL);
        file->map_ = map;
        file->text_ = std::string_view(static_cast<const char*>(map), size);
    }
    // A line takes at least one byte, so this many entries always suffice; the pages that
    // are never written are never given memory.
    file->starts_.reset(new std::uint64_t[size / kStride + 2]);
    file->indexer_ = std::thread([f = file.get()] { f->BuildIndex(); });
    return file;
}

RowFile::~RowFile() {
    StopIndexing();
    WaitIndexed();
    if (map_) ::munmap(map_, text_.size());
    if (fd_ >= 0) ::close(fd_);
}

void RowFile::StopIndexing() {
    stop_.store(true, std::memory_order_relaxed);
}

void RowFile::WaitIndexed() {
    if (indexer_.joinable()) indexer_.join();
}

double RowFile::IndexShare() const {
    if (text_.empty()) return 1.0;
    return static_cast<double>(scanned_.load(std::memory_order_relaxed)) /
           static_cast<double>(text_.size());
}

void RowFile::ReleaseReadPages(std::size_t& released, std::size_t pos) const {
    if (!map_ || pos - released < kReleaseBytes) return;
    const auto page = static_cast<std::size_t>(::sysconf(_SC_PAGESIZE));
    const std::size_t begin = (released + page - 1) / page * page;
    const std::size_t end = pos / page * page;
    if (end > begin) ::madvise(static_cast<char*>(map_) + begin, end - begin, MADV_DONTNEED);
    released = pos;
}

void RowFile::BuildIndex() {
    const char* text = text_.data();
    const std::size_t size = text_.size();
    std::size_t pos = 0;
    std::size_t released = 0;
    std::int64_t lines = 0;
    while (pos < size) {
        // 1. Every 64th line start goes into the index, before the count that covers it is
        //    published.
        if (lines % kStride == 0) starts_[lines / kStride] = pos;
        const void* end = std::memchr(text + pos, '\n', size - pos);
        pos = end ? static_cast<std::size_t>(static_cast<const char*>(end) - text) + 1 : size;
        ++lines;
        // 2. Now and then: publish, look at the stop request, let the pages read go.
        if (lines % kPublishLines == 0) {
            lines_.store(lines, std::memory_order_release);
            scanned_.store(pos, std::memory_order_relaxed);
            ReleaseReadPages(released, pos);
            if (stop_.load(std::memory_order_relaxed)) {
                stopped_.store(pos < size, std::memory_order_release);
                break;
            }
        }
    }
    lines_.store(lines, std::memory_order_release);
    scanned_.store(pos, std::memory_order_relaxed);
    done_.store(true, std::memory_order_release);
}

std::string_view RowFile::Line(std::int64_t i) const {
    if (i < 0 || i >= LineCount()) return {};
    const char* text = text_.data();
    const std::size_t size = text_.size();
    std::size_t pos = starts_[i / kStride];
    for (std::int64_t k = i % kStride; k > 0; --k)
        pos = static_cast<std::size_t>(
                  static_cast<const char*>(std::memchr(text + pos, '\n', size - pos)) - text) +
              1;
    const void* end = std::memchr(text + pos, '\n', size - pos);
    std::size_t stop = end ? static_cast<std::size_t>(static_cast<const char*>(end) - text) : size;
    if (stop > pos && text[stop - 1] == '\r') --stop;
    return text_.substr(pos, stop - pos);
}

}  // namespace dodeko
