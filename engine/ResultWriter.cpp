#include "engine/ResultWriter.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <utility>

namespace dodeko {
namespace {

// Decimal texts of every number a line can hold: notes and intervals shown in any base, and
// the forced missing interval of base 0 (-1). Four bytes each, so a copy is one fixed move.
constexpr int kMinNumber = -1;
constexpr int kMaxNumber = kMaxRowSize + 1;

struct NumberText {
    char text[4];
    std::uint8_t length;
};

struct NumberTable {
    NumberText entries[kMaxNumber - kMinNumber + 1];

    constexpr NumberTable() : entries{} {
        for (int v = kMinNumber; v <= kMaxNumber; ++v) {
            NumberText& e = entries[v - kMinNumber];
            char digits[4] = {};
            int n = 0;
            int x = v < 0 ? -v : v;
            do {
                digits[n++] = static_cast<char>('0' + x % 10);
                x /= 10;
            } while (x != 0);
            int k = 0;
            if (v < 0) e.text[k++] = '-';
            while (n > 0) e.text[k++] = digits[--n];
            e.length = static_cast<std::uint8_t>(k);
        }
    }

    const NumberText& operator[](int v) const { return entries[v - kMinNumber]; }
};

constexpr NumberTable kNumbers;

inline char* PutNumber(char* out, int value) {
    const NumberText& t = kNumbers[value];
    std::memcpy(out, t.text, 4);
    return out + t.length;
}

// The separator between two fields: L, or L F L when fields are separated.
inline char* PutFieldSeparator(char* out, char list, char field, bool separate) {
    *out++ = list;
    if (separate) {
        *out++ = field;
        *out++ = list;
    }
    return out;
}

}  // namespace

ResultWriter::ResultWriter(std::string path) : path_(std::move(path)) {}

ResultWriter ResultWriter::ToDescriptor(int fd, std::string name) {
    ResultWriter w(std::move(name));
    w.fd_ = fd;
    w.ownsFd_ = false;
    return w;
}

ResultWriter::ResultWriter(ResultWriter&& other) noexcept
    : path_(std::move(other.path_)),
      fd_(std::exchange(other.fd_, -1)),
      ownsFd_(other.ownsFd_),
      isOpen_(std::exchange(other.isOpen_, false)),
      error_(std::move(other.error_)),
      bytesWritten_(other.bytesWritten_),
      buffer_(std::move(other.buffer_)),
      used_(std::exchange(other.used_, 0)) {}

ResultWriter::~ResultWriter() {
    if (isOpen_) CloseResultFile();
}

void ResultWriter::OpenResultFile() {
    if (path_.empty() || isOpen_) return;
    if (ownsFd_) {
        fd_ = ::open(path_.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666);
        if (fd_ < 0) {
            Fail(errno);
            return;
        }
    }
    if (!buffer_) buffer_ = std::make_unique<char[]>(kBufferSize + kLineCapacity);
    used_ = 0;
    lineValid_ = false;
    isOpen_ = true;
}

void ResultWriter::Fail(int err) {
    if (!error_) error_ = FileError{path_, std::strerror(err)};
    // Nothing more is written after a failure: the file keeps an unbroken prefix of the rows.
    if (fd_ >= 0 && ownsFd_) ::close(fd_);
    fd_ = -1;
    used_ = 0;
}

void ResultWriter::Flush(std::size_t count) {
    const char* p = buffer_.get();
    std::size_t left = count;
    while (left > 0 && fd_ >= 0) {
        const ssize_t n = ::write(fd_, p, left);
        if (n < 0) {
            if (errno == EINTR) continue;
            Fail(errno);
            return;
        }
        p += n;
        left -= static_cast<std::size_t>(n);
        bytesWritten_ += static_cast<std::uint64_t>(n);
    }
}

void ResultWriter::Append(const char* text, std::size_t length) {
    // Copied in fixed 32-byte steps into the buffer's slack: a line is a few short moves.
    char* out = buffer_.get() + used_;
    for (std::size_t off = 0; off < length; off += 32) std::memcpy(out + off, text + off, 32);
    used_ += length;
    if (used_ < kBufferSize) return;
    // Every write but the last is one whole buffer; what spilled over starts the next one.
    Flush(kBufferSize);
    if (fd_ < 0) return;  // failed: nothing more is kept
    used_ -= kBufferSize;
    std::memmove(buffer_.get(), buffer_.get() + kBufferSize, used_);
}

std::size_t ResultWriter::BuildLine(const RowState& row, std::int32_t n, bool missingAllowed,
                                    OutputOptions::Snapshot options, std::int32_t changedFrom) {
    if (!lineValid_ || options != lineOptions_) lineSettings_ = OutputOptions::Unpack(options);
    const OutputSettings& s = lineSettings_;
    const int noteItems = s.SaveNotes ? n : 0;
    const int items = noteItems + (s.SaveIntervals ? n - 1 : 0);

    // 1. Find the first item whose text may differ from the last line built.
    int first = 0;
    if (lineValid_ && options == lineOptions_ && n == lineRowSize_ &&
        missingAllowed == lineMissingAllowed_) {
        // Note p changes interval p - 1 as well.
        first = s.SaveNotes ? changedFrom - 1 : changedFrom - 2;
        if (first < 0) first = 0;
        if (first > items) first = items;
    }

    // 2. Rewrite every item from there on, each preceded by its separator.
    char* out = line_ + itemStart_[first];
    for (int i = first; i < items; ++i) {
        itemStart_[i] = static_cast<std::uint16_t>(out - line_);
        if (i < noteItems) {
            if (i > 0) *out++ = s.ListSeparator;
            out = PutNumber(out, row.Notes[i + 1] + s.NotesBase);
        } else {
            if (i == noteItems) {
                if (i > 0) out = PutFieldSeparator(out, s.ListSeparator, s.FieldSeparator, s.SeparateFields);
            } else {
                *out++ = s.ListSeparator;
            }
            out = PutNumber(out, row.Intervals[i - noteItems + 1] + s.IntervalsOffset);
        }
    }
    itemStart_[items] = static_cast<std::uint16_t>(out - line_);

    // 3. The missing-interval field belongs to the intervals block.
    const std::int32_t missing = row.Intervals[n];
    if (s.SaveIntervals && missingAllowed && (missing >= 1 || s.SaveForceMissingInterval)) {
        out = PutFieldSeparator(out, s.ListSeparator, s.FieldSeparator, s.SeparateFields);
        out = PutNumber(out, missing + s.IntervalsOffset);
    }
    *out++ = '\r';
    *out++ = '\n';

    lineValid_ = true;
    lineOptions_ = options;
    lineRowSize_ = n;
    lineMissingAllowed_ = missingAllowed;
    return static_cast<std::size_t>(out - line_);
}

void ResultWriter::WriteRow(const RowState& row, std::int32_t rowSize, bool missingAllowed,
                            OutputOptions::Snapshot options, std::int32_t changedFrom) {
    if (!isOpen_ || fd_ < 0) return;  // no file, or it failed: the lines are lost
    const std::size_t length = BuildLine(row, rowSize, missingAllowed, options, changedFrom);
    Append(line_, length);
}

void ResultWriter::CloseResultFile() {
    if (!isOpen_) return;
    isOpen_ = false;
    if (fd_ < 0) return;
    Flush(used_);
    used_ = 0;
    if (fd_ >= 0 && ownsFd_ && ::close(fd_) != 0) {
        fd_ = -1;  // the descriptor is gone whatever close says
        Fail(errno);
    }
    fd_ = -1;
}

}  // namespace dodeko
