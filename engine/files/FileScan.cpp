// Scanning a result file's bytes for line ends, as the index and the find read them.
#include "engine/files/FileScan.h"

#include <algorithm>

#include "engine/files/RowFile.h"

namespace dodeko {

FileScan::FileScan(const RowFile& file) : file_(file) {}

std::size_t FileScan::Next(char* buffer) {
    const std::uint64_t size = file_.Size();
    if (pos_ >= size || CutShort()) return 0;
    const auto wanted = static_cast<std::size_t>(std::min<std::uint64_t>(kChunk, size - pos_));
    const std::size_t got = file_.ReadAt(pos_, buffer, wanted);
    // Short of the size it had: what follows is no longer the file that was opened.
    if (got < wanted) cut_.store(true, std::memory_order_release);
    pos_ += got;
    file_.ReadAhead(pos_, kChunk);
    return got;
}

bool FileScan::Continue() {
    scanned_.store(pos_, std::memory_order_relaxed);
    if (stop_.load(std::memory_order_relaxed) && !AtEnd()) {
        stopped_.store(true, std::memory_order_release);
        return false;
    }
    return true;
}

void FileScan::End() {
    scanned_.store(pos_, std::memory_order_relaxed);
    done_.store(true, std::memory_order_release);
    done_.notify_all();
}

bool FileScan::AtEnd() const {
    return pos_ == file_.Size();
}

double FileScan::Share() const {
    const std::uint64_t size = file_.Size();
    return size == 0 ? 1.0
                     : static_cast<double>(scanned_.load(std::memory_order_relaxed)) /
                           static_cast<double>(size);
}

}  // namespace dodeko
