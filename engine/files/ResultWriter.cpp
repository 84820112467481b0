// Writing the result file in whole buffers, and naming why a write failed.
#include "engine/files/ResultWriter.h"

#include <fcntl.h>
#include <limits.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <utility>

#include "engine/files/PosixIo.h"

namespace dodeko {

ResultWriter::ResultWriter(std::string path) : path_(std::move(path)) {}

ResultWriter ResultWriter::ToDescriptor(int fd, std::string name) {
    ResultWriter w(std::move(name));
    w.fd_ = fd;
    w.ownsFd_ = false;
    return w;
}

ResultWriter ResultWriter::ToSink(ChunkSink& sink) {
    ResultWriter w(std::string("a part of the run"));
    w.ownsFd_ = false;
    w.sink_ = &sink;
    return w;
}

ResultWriter::ResultWriter(ResultWriter&& other) noexcept
    : path_(std::move(other.path_)),
      fd_(std::exchange(other.fd_, -1)),
      ownsFd_(other.ownsFd_),
      stopFd_(other.stopFd_),
      ownPipe_(std::exchange(other.ownPipe_, -1)),
      sink_(std::exchange(other.sink_, nullptr)),
      isOpen_(std::exchange(other.isOpen_, false)),
      error_(std::move(other.error_)),
      bytesWritten_(other.bytesWritten_),
      pipe_(other.pipe_),
      regular_(other.regular_),
      pipeSize_(other.pipeSize_),
      linesDelivered_(other.linesDelivered_),
      lastLineEnd_(other.lastLineEnd_),
      fileStart_(other.fileStart_),
      buffer_(std::move(other.buffer_)),
      used_(std::exchange(other.used_, 0)),
      linesUsed_(std::exchange(other.linesUsed_, 0)),
      line_(other.line_) {}

ResultWriter::~ResultWriter() {
    if (isOpen_) CloseResultFile();
    if (ownPipe_ >= 0) ::close(ownPipe_);
}

void ResultWriter::GiveUpOnStop(int stopFd) {
    stopFd_ = stopFd;
    if (ownsFd_ || sink_ || fd_ < 0 || ownPipe_ >= 0) return;
    ownPipe_ = OwnPipeDescription(fd_);
    if (ownPipe_ >= 0) fd_ = ownPipe_;
}

void ResultWriter::OpenResultFile() {
    if (path_.empty() || isOpen_) return;
    if (ownsFd_) {
        if (const int failure = OpenForWriting(path_.c_str(), stopFd_, &fd_)) {
            fd_ = -1;
            Fail(failure);
            return;
        }
    }
    Describe();
    Reserve();
    used_ = 0;
    linesUsed_ = 0;
    line_.Forget();
    rawSize_ = 0;
    isOpen_ = true;
}

void ResultWriter::Reserve() {
    if (!buffer_) buffer_ = std::make_unique_for_overwrite<char[]>(kBufferCapacity);
}

void ResultWriter::Describe() {
    struct stat st {};
    if (sink_ || fd_ < 0 || ::fstat(fd_, &st) != 0) return;
    pipe_ = S_ISFIFO(st.st_mode);
    regular_ = S_ISREG(st.st_mode);
    if (pipe_) pipeSize_ = static_cast<std::size_t>(std::max(::fcntl(fd_, F_GETPIPE_SZ), PIPE_BUF));
    bytesWritten_ = 0;
    linesDelivered_ = 0;
    lastLineEnd_ = 0;
    fileStart_ = regular_ && !ownsFd_ ? std::max<off_t>(::lseek(fd_, 0, SEEK_CUR), 0) : 0;
}

// Whole lines, each write all of which reaches the reader or none: at most PIPE_BUF bytes, or
// as much as the pipe holds when it is empty (it then takes it all). A write that gives up at a
// stop leaves the reader with whole lines, and the lines it took are counted.
int ResultWriter::WriteWholeLines(const char* data, std::size_t count, std::size_t* done) {
    std::size_t written = 0;
    while (written < count) {
        int queued = 0;
        const bool empty = ::ioctl(fd_, FIONREAD, &queued) == 0 && queued == 0;
        std::size_t step = std::min<std::size_t>(count - written, empty ? pipeSize_ : PIPE_BUF);
        if (step < count - written) {
            const void* end = ::memrchr(data + written, '\n', step);
            if (end)
                step = static_cast<std::size_t>(static_cast<const char*>(end) - data) + 1 - written;
        }
        std::size_t stepDone = 0;
        const int failure = WriteAll(fd_, data + written, step, &stepDone, stopFd_);
        written += stepDone;
        if (failure != 0) {
            *done = written;
            return failure;
        }
    }
    *done = written;
    return 0;
}

void ResultWriter::Fail(int err) {
    if (!error_)
        error_ = err == ECANCELED ? FileError{path_, "stopped while waiting for its reader", true}
                                  : FileError{path_, std::strerror(err)};
    // Nothing more is written after a failure: the file keeps an unbroken prefix of the rows.
    if (fd_ >= 0 && ownsFd_) ::close(fd_);
    fd_ = -1;
    used_ = 0;
    line_.Forget();
    rawSize_ = 0;
}

void ResultWriter::Flush(std::size_t count, std::uint64_t lines) {
    if (!sink_) return WriteOut(buffer_.get(), count, lines);
    if (count == 0) return;
    // What spilled over the buffer's end is kept aside first: once handed over, the buffer
    // may be written out and taken up again by another writer.
    char spill[LineBuilder::kCapacity];
    const std::size_t spilled = used_ > count ? used_ - count : 0;
    std::memcpy(spill, buffer_.get() + count, spilled);
    buffer_ = sink_->Swap(std::move(buffer_), count, lines);
    std::memcpy(buffer_.get() + count, spill, spilled);
    bytesWritten_ += count;
}

void ResultWriter::WriteOut(const char* data, std::size_t count, std::uint64_t lines) {
    // Bytes from elsewhere (the parts of a run) reach a sink as they stand, or a buffer at a
    // time.
    if (sink_ && count > 0 && used_ == 0 && sink_->TakeBytes(data, count, lines)) {
        bytesWritten_ += count;
        return;
    }
    for (; sink_ && count > 0 && used_ == 0;) {
        const std::size_t step = std::min(count, kBufferSize);
        std::memcpy(buffer_.get(), data, step);
        buffer_ = sink_->Swap(std::move(buffer_), step, 0);
        bytesWritten_ += step;
        data += step;
        count -= step;
    }
    if (fd_ < 0) return;
    std::size_t done = 0;
    const int failure =
        pipe_ ? WriteWholeLines(data, count, &done) : WriteAll(fd_, data, count, &done, stopFd_);
    // The lines a reader took: all of them, or (counted only then) those of what went out.
    linesDelivered_ +=
        done == count ? lines : static_cast<std::uint64_t>(std::count(data, data + done, '\n'));
    if (regular_ && done > 0)
        if (const void* end = ::memrchr(data, '\n', done))
            lastLineEnd_ =
                bytesWritten_ + static_cast<std::size_t>(static_cast<const char*>(end) - data) + 1;
    bytesWritten_ += done;
    if (failure == 0) return;
    // A full disk leaves whole lines: what was written of the line it cut goes again.
    if (regular_ && ::ftruncate(fd_, fileStart_ + static_cast<off_t>(lastLineEnd_)) == 0)
        bytesWritten_ = lastLineEnd_;
    Fail(failure);
}

void ResultWriter::Append(const char* text, std::size_t length) {
    // Into the buffer's slack.
    LineBuilder::CopyBlocks(buffer_.get() + used_, text, length);
    used_ += length;
    if (used_ >= kBufferSize) Spill();
}

void ResultWriter::Spill() {
    // Every write but the last is one whole buffer; what spilled over starts the next one, and
    // holds the end of the last line unless the line ended exactly at the buffer's end.
    const std::uint64_t lastLineSpilled = used_ > kBufferSize ? 1 : 0;
    Flush(kBufferSize, linesUsed_ - lastLineSpilled);
    linesUsed_ = lastLineSpilled;
    if (!Writable()) return;  // failed: nothing more is kept
    used_ -= kBufferSize;
    std::memmove(buffer_.get(), buffer_.get() + kBufferSize, used_);
}

void ResultWriter::WriteRawNotes(const RowState& row, std::int32_t rowSize) {
    for (std::int32_t k = 0; k < rowSize; ++k)
        raw_[k] = static_cast<char>(row.Notes[static_cast<std::size_t>(k) + 1]);
    rawSize_ = rowSize;
    ++linesUsed_;
    Append(raw_, static_cast<std::size_t>(rowSize));
}

void ResultWriter::CloseResultFile() {
    if (!isOpen_) return;
    isOpen_ = false;
    line_.Forget();
    rawSize_ = 0;
    if (!Writable()) return;
    Flush(used_, linesUsed_);
    used_ = 0;
    linesUsed_ = 0;
    if (fd_ >= 0 && ownsFd_ && ::close(fd_) != 0) {
        fd_ = -1;  // the descriptor is gone whatever close says
        Fail(errno);
    }
    fd_ = -1;
}

void ResultWriter::WriteBytes(const char* data, std::size_t size, std::uint64_t lines) {
    if (!isOpen_ || !Writable()) return;
    Flush(used_, linesUsed_);
    used_ = 0;
    linesUsed_ = 0;
    WriteOut(data, size, lines);
}

}  // namespace dodeko
