// rows_array(): the rows of a search in one numpy array, a byte a note.
#include <pybind11/numpy.h>
#include <sys/mman.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <new>
#include <string>

#include "engine/files/ResultWriter.h"
#include "engine/request/RunRequest.h"
#include "engine/search/AllCount.h"
#include "engine/search/RowCount.h"
#include "engine/search/ThreadSplit.h"
#include "python/Bindings.h"
#include "python/Watch.h"

namespace py = pybind11;

namespace dodeko::python {
namespace {

// The bytes of the array, in memory of its own: in huge pages where the system gives them
// (fewer faults for hundreds of megabytes), grown by remapping instead of copying.
class RowBytes {
public:
    ~RowBytes() {
        if (data_) ::munmap(data_, capacity_);
    }
    void Reserve(std::size_t bytes) {
        if (bytes <= capacity_) return;
        constexpr std::size_t kHuge = std::size_t{2} << 20;
        const std::size_t size = (bytes + kHuge - 1) / kHuge * kHuge;
        void* to = data_ ? ::mremap(data_, capacity_, size, MREMAP_MAYMOVE)
                         : ::mmap(nullptr, size, PROT_READ | PROT_WRITE,
                                  MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
        if (to == MAP_FAILED) throw std::bad_alloc();
        ::madvise(to, size, MADV_HUGEPAGE);  // a wish: without it, small pages
        data_ = static_cast<std::uint8_t*>(to);
        capacity_ = size;
    }
    void Append(const char* bytes, std::size_t size) {
        if (used_ + size > capacity_) Reserve(std::max(capacity_ * 2, used_ + size));
        std::memcpy(data_ + used_, bytes, size);
        used_ += size;
    }
    std::size_t Size() const { return used_; }
    std::size_t Capacity() const { return capacity_; }
    // The memory, handed to whoever unmaps it.
    std::uint8_t* Release() {
        std::uint8_t* data = data_;
        data_ = nullptr;
        return data;
    }

private:
    std::uint8_t* data_ = nullptr;
    std::size_t capacity_ = 0;
    std::size_t used_ = 0;
};

// Where the search's bytes go: straight into the array's memory, up to the rows allowed.
class ArraySink : public ChunkSink {
public:
    ArraySink(RowBytes& rows, std::size_t mostBytes, RunContext& run)
        : rows_(rows), mostBytes_(mostBytes), run_(run) {}
    std::unique_ptr<char[]> Swap(std::unique_ptr<char[]> full, std::size_t size,
                                 std::uint64_t lines) override {
        TakeBytes(full.get(), size, lines);
        return full;
    }
    // On the search's threads (the writer's, when the run is split): nothing may leave here.
    bool TakeBytes(const char* data, std::size_t size, std::uint64_t) override {
        if (over_ || full_) return true;
        if (rows_.Size() + size > mostBytes_) {
            over_ = true;  // more rows than asked for: the search is stopped, the call refused
            run_.RequestStop();
            return true;
        }
        try {
            rows_.Append(data, size);
        } catch (const std::bad_alloc&) {
            full_ = true;  // no room to grow: the search is stopped, MemoryError raised
            run_.RequestStop();
        }
        return true;
    }
    bool Over() const { return over_; }
    bool Full() const { return full_; }

private:
    RowBytes& rows_;
    const std::size_t mostBytes_;
    RunContext& run_;
    bool over_ = false;
    bool full_ = false;
};

}  // namespace

py::array_t<std::uint8_t> RowsArray(RunRequest request, std::int64_t mostRows,
                                    py::object progress) {
    const std::int32_t n = request.Row.RowSize;
    if (mostRows < 0)
        throw py::value_error("max_rows takes a number of rows, not " + std::to_string(mostRows));
    RowBytes rows;
    // All rows unfiltered are known in number beforehand: room for them at once.
    rows.Reserve(std::size_t{1} << 20);
    if (request.Type == RowType::All && !request.Filter) {
        const std::string all = AllRowCount(request.Row);
        if (all.size() < 12 && std::stoll(all) <= mostRows)
            rows.Reserve(static_cast<std::size_t>(std::stoll(all)) * n);
    }
    // The search writes into the array itself, on its threads, while this one waits without
    // the interpreter's lock for Ctrl-C and the progress callback.
    request.Output = OutputSettings{};
    request.Output.RawNotes = true;  // a byte a note
    RunContext run;
    Watch watch(run, std::move(progress));
    const auto width = static_cast<std::size_t>(n);
    const auto most = static_cast<std::size_t>(mostRows);
    ArraySink sink(rows, most > SIZE_MAX / width ? SIZE_MAX : most * width, run);
    RunWatched(run, watch, [&] {
        const SharedOutputSettings options{request.Output};
        ResultWriter file = ResultWriter::ToSink(sink);
        RunRows(request, file, options, run);
    });
    if (sink.Full()) throw std::bad_alloc();
    if (sink.Over())
        throw py::value_error("more than " + std::to_string(mostRows) +
                              " rows: raise max_rows to take them all");
    watch.Done();
    const py::ssize_t count = static_cast<py::ssize_t>(rows.Size() / n);
    // The array owns the memory from here: the capsule unmaps it with the array's last view.
    struct Mapping {
        void* Data;
        std::size_t Size;
    };
    auto* mapping = new Mapping{nullptr, rows.Capacity()};
    mapping->Data = rows.Release();
    py::capsule owner(mapping, [](void* p) {
        auto* m = static_cast<Mapping*>(p);
        ::munmap(m->Data, m->Size);
        delete m;
    });
    return py::array_t<std::uint8_t>({count, static_cast<py::ssize_t>(n)},
                                     {static_cast<py::ssize_t>(n), py::ssize_t{1}},
                                     static_cast<std::uint8_t*>(mapping->Data), owner);
}

}  // namespace dodeko::python
