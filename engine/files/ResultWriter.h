// The result file: lines buffered and written whole, from one search or from several.
#pragma once

#include <sys/types.h>

#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include "engine/files/LineBuilder.h"
#include "engine/files/OutputSettings.h"
#include "engine/rows/RowModel.h"

namespace dodeko {

// Where a writer on its own (the part of a run on one thread) hands its full buffers: the
// sink takes the buffer itself, with its size and the number of lines that end in it, and
// gives back an empty one of ResultWriter::kBufferCapacity bytes, so nothing is copied.
class ChunkSink {
public:
    virtual ~ChunkSink() = default;
    virtual std::unique_ptr<char[]> Swap(std::unique_ptr<char[]> full, std::size_t size,
                                         std::uint64_t lines) = 0;
    // Bytes written as they stand (the parts of a run, joined): a sink that keeps them where
    // they are to stay takes them here, sparing them a copy into a buffer first. False: they
    // come through Swap.
    virtual bool TakeBytes(const char* /*data*/, std::size_t /*size*/, std::uint64_t /*lines*/) {
        return false;
    }
};

// The first failure of a result file: which file, and the system's reason.
struct FileError {
    std::string Path;
    std::string Reason;
    bool ByStop = false;  // a reader that took nothing more was given up at a stop
};

// Writes the rows of one run as lines of text through one output buffer that
// goes to the file only when it is full and at close. A failure never stops the run: the
// writer keeps the first one for the front end to report, and writes nothing after it, so
// the file holds an unbroken prefix of the rows.
class ResultWriter {
public:
    // Small enough to stay in the core's cache, so the kernel copies each write from there;
    // measured a third faster than 1 MiB for large files on this machine's kind.
    static constexpr std::size_t kBufferSize = std::size_t{256} << 10;
    // With room for the line that fills it.
    static constexpr std::size_t kBufferCapacity = kBufferSize + LineBuilder::kCapacity;

    ResultWriter() = default;  // no file: rows are counted only
    explicit ResultWriter(std::string path);
    // An already open descriptor (standard output, a pipe); it is flushed but never closed.
    static ResultWriter ToDescriptor(int fd, std::string name);
    // No file: each full buffer, and the rest at close, goes to the sink.
    static ResultWriter ToSink(ChunkSink& sink);

    ResultWriter(ResultWriter&& other) noexcept;
    ResultWriter& operator=(ResultWriter&&) = delete;
    ResultWriter(const ResultWriter&) = delete;
    ResultWriter& operator=(const ResultWriter&) = delete;
    ~ResultWriter();

    // A write to a pipe or FIFO that waits for its reader gives up once stopFd is readable
    // (after a grace), instead of blocking the run's end for ever. Before OpenResultFile.
    void GiveUpOnStop(int stopFd);

    // Creates the file, or empties it when it exists.
    void OpenResultFile();
    // The buffer made now, before the rows come (OpenResultFile makes it otherwise).
    void Reserve();

    // Appends the line of the current row. changedFrom is the lowest position whose note
    // changed since the previous call (1 when unknown): the line text before it is reused.
    // Inline, as the search's loop calls it for every row.
    void WriteRow(const RowState& row, std::int32_t rowSize, bool missingAllowed,
                  SharedOutputSettings::Snapshot options, std::int32_t changedFrom = 1) {
        if (!WritesLines()) return;  // no file, or it failed: the lines are lost
        if (options & SharedOutputSettings::kRawNotes) return WriteRawNotes(row, rowSize);
        rawSize_ = 0;
        // Built in place: the buffer has room for a line past its size.
        used_ += line_.BuildInto(buffer_.get() + used_, row, rowSize, missingAllowed, options,
                                 changedFrom);
        ++linesUsed_;
        if (used_ >= kBufferSize) Spill();
    }

    // The line of a row of notes alone whose last three notes the search has not placed yet;
    // false, writing nothing, unless the line before went the same way with the same options
    // (the caller then places them and calls WriteRow). No file, or a failed one, never
    // takes it.
    bool WriteNotesRow(const RowState& row, std::int32_t rowSize, std::int32_t third,
                       std::int32_t beforeLast, std::int32_t last,
                       SharedOutputSettings::Snapshot options, std::int32_t changedFrom) {
        if (!line_.TakesNotesLine(options, rowSize)) return false;
        rawSize_ = 0;
        used_ += line_.BuildNotesInto(buffer_.get() + used_, row, rowSize, third, beforeLast, last,
                                      changedFrom);
        ++linesUsed_;
        if (used_ >= kBufferSize) Spill();
        return true;
    }

    // The same for the raw notes (a byte a note, as rows_array takes them): the bytes before
    // changedFrom are those of the row before. False, writing nothing, unless the layout is
    // raw and the lines reach the file.
    bool WriteRawNotesRow(const RowState& row, std::int32_t rowSize, std::int32_t third,
                          std::int32_t beforeLast, std::int32_t last,
                          SharedOutputSettings::Snapshot options, std::int32_t changedFrom) {
        if (!(options & SharedOutputSettings::kRawNotes) || !WritesLines()) return false;
        if (rawSize_ != rowSize) changedFrom = 1;
        for (std::int32_t k = changedFrom; k <= rowSize - 3; ++k)
            raw_[k - 1] = static_cast<char>(row.Notes[static_cast<std::size_t>(k)]);
        raw_[rowSize - 3] = static_cast<char>(third);
        raw_[rowSize - 2] = static_cast<char>(beforeLast);
        raw_[rowSize - 1] = static_cast<char>(last);
        rawSize_ = rowSize;
        ++linesUsed_;
        Append(raw_, static_cast<std::size_t>(rowSize));
        return true;
    }

    // Whether a line written now would reach the file (or the sink).
    bool WritesLines() const noexcept { return isOpen_ && Writable(); }

    // Writes out what is buffered and closes the file.
    void CloseResultFile();

    // Writes bytes as they stand, after the lines buffered: the parts of a run, in order. They
    // hold `lines` whole lines.
    void WriteBytes(const char* data, std::size_t size, std::uint64_t lines);

    const std::string& Path() const noexcept { return path_; }
    const std::optional<FileError>& Error() const noexcept { return error_; }
    std::uint64_t BytesWritten() const noexcept { return bytesWritten_; }
    // The lines a pipe or FIFO's reader was given: fewer than the rows made when it was given
    // up at a stop. Nothing for any other file, which holds every row made (or, after a
    // failure, whole lines up to it).
    std::optional<std::uint64_t> LinesDelivered() const noexcept {
        return pipe_ ? std::optional(linesDelivered_) : std::nullopt;
    }

private:
    void Append(const char* text, std::size_t length);
    void WriteRawNotes(const RowState& row, std::int32_t rowSize);
    void Spill();  // the buffer is full: written out, what passed its end kept
    void Flush(std::size_t count, std::uint64_t lines);
    void WriteOut(const char* data, std::size_t count, std::uint64_t lines);
    void Fail(int err);
    void Describe();
    int WriteWholeLines(const char* data, std::size_t count, std::size_t* done);
    bool Writable() const noexcept { return fd_ >= 0 || sink_ != nullptr; }

    std::string path_;
    int fd_ = -1;
    bool ownsFd_ = true;
    int stopFd_ = -1;
    int ownPipe_ = -1;  // a description of the given pipe of our own, which does not block
    ChunkSink* sink_ = nullptr;
    bool isOpen_ = false;
    std::optional<FileError> error_;
    std::uint64_t bytesWritten_ = 0;
    // A pipe or FIFO gets whole lines only, each write at most PIPE_BUF bytes, all of which
    // reach the reader or none; a regular file that fails is cut back to its last whole line.
    bool pipe_ = false, regular_ = false;
    std::size_t pipeSize_ = 0;
    std::uint64_t linesDelivered_ = 0;  // of the writes that went out whole
    std::uint64_t lastLineEnd_ = 0;     // the bytes up to the last line end written
    off_t fileStart_ = 0;               // where a descriptor given open was when the run began

    std::unique_ptr<char[]> buffer_;  // with room for one line past its size
    std::size_t used_ = 0;
    std::uint64_t linesUsed_ = 0;  // lines that end in the buffer (or in what spilled over)
    LineBuilder line_;
    // The raw notes of the row written last, with slack for Append's 32-byte steps, and its
    // size (0: none).
    char raw_[kMaxRowSize + 32] = {};
    std::int32_t rawSize_ = 0;
};

}  // namespace dodeko
