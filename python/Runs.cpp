// Searches and counts for Python: run off the interpreter's lock, stopped by Ctrl-C.
#include <pybind11/numpy.h>
#include <pybind11/stl.h>
#include <sys/mman.h>

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <cstring>
#include <deque>
#include <exception>
#include <memory>
#include <mutex>
#include <thread>
#include <utility>
#include <vector>

#include "engine/count/CountChoice.h"
#include "engine/files/OutputSettings.h"
#include "engine/files/ResultWriter.h"
#include "engine/rows/RowInput.h"
#include "engine/search/ParallelRun.h"
#include "engine/search/RowCount.h"
#include "engine/search/RunContext.h"
#include "engine/search/Search.h"
#include "python/Bindings.h"

namespace py = pybind11;

namespace dodeko::python {
namespace {

// How often a wait looks at Ctrl-C and reports the share done.
constexpr auto kLook = std::chrono::milliseconds(50);
// Longer than kLook, so Ctrl-C is looked for more often than the callback is called: with waits of
// 50 ms, about every second look reports.
constexpr auto kProgressEvery = std::chrono::milliseconds(100);
constexpr std::int64_t kDefaultMostRows = 100'000'000;  // 1.2 GB at 12 notes

class PythonRun : public RunContext {};

// The result's full buffers, a byte a note, handed from the search's thread to Python's, a few
// at a time so that a slow reader holds the search back instead of piling up memory.
class ChunkQueue : public ChunkSink {
public:
    struct Chunk {
        std::unique_ptr<char[]> Text;
        std::size_t Size = 0;
    };

    std::unique_ptr<char[]> Swap(std::unique_ptr<char[]> full, std::size_t size,
                                 std::uint64_t) override {
        // Runs on the search's side. It blocks while kMostChunks chunks are waiting, and this is
        // what slows the search to the reader's pace. The wait must also end on cancellation, or a
        // stopped search would sleep here and the join in Stop would never return.
        std::unique_lock lock(mutex_);
        room_.wait(lock, [&] { return chunks_.size() < kMostChunks || cancelled_; });
        // The writer needs a buffer back in every case. After Cancel it gets its own one again,
        // and what that held is dropped because nobody will read it.
        if (cancelled_) return full;
        chunks_.push_back({std::move(full), size});
        ready_.notify_one();
        // Buffers go round: GiveBack puts them in spare_ and they are used again here. A new one
        // is allocated only when none is spare, so the number of buffers stays small however long
        // the result is. Its size must be the writer's full capacity, since the writer fills it
        // without being told a size.
        if (spare_.empty()) return std::make_unique<char[]>(ResultWriter::kBufferCapacity);
        std::unique_ptr<char[]> buffer = std::move(spare_.back());
        spare_.pop_back();
        return buffer;
    }

    // The next chunk, waiting at most `wait`; nullopt when none came, and Ended() says whether
    // none will.
    std::optional<Chunk> Take(std::chrono::milliseconds wait) {
        std::unique_lock lock(mutex_);
        // The wait is bounded so that the caller can return to Python between chunks. An early end
        // wakes it as well, which saves the last wait its full time.
        ready_.wait_for(lock, wait, [&] { return !chunks_.empty() || ended_; });
        if (chunks_.empty()) return std::nullopt;
        Chunk chunk = std::move(chunks_.front());
        chunks_.pop_front();
        // One chunk left the queue, so there is room for one waiting writer.
        room_.notify_one();
        return chunk;
    }
    void GiveBack(std::unique_ptr<char[]> buffer) {
        const std::lock_guard lock(mutex_);
        spare_.push_back(std::move(buffer));
    }
    bool Ended() {
        const std::lock_guard lock(mutex_);
        // Both conditions count. The search may have finished with chunks still in the queue, and
        // those must be read before the reader takes the end for the end.
        return ended_ && chunks_.empty();
    }
    // Called by the search's side when no chunk will follow. The chunks already queued stay,
    // unlike with Cancel, so the reader can drain them.
    void End() {
        const std::lock_guard lock(mutex_);
        ended_ = true;
        ready_.notify_all();
    }
    // Called by the reader's side when it wants no more. It empties the queue and wakes a writer
    // blocked in Swap; the flag stays set, so later calls of Swap return at once.
    void Cancel() {
        const std::lock_guard lock(mutex_);
        cancelled_ = true;
        chunks_.clear();
        room_.notify_all();
    }

private:
    static constexpr std::size_t kMostChunks = 8;
    std::mutex mutex_;
    std::condition_variable ready_, room_;
    std::deque<Chunk> chunks_;
    std::vector<std::unique_ptr<char[]>> spare_;
    bool ended_ = false, cancelled_ = false;
};

// The bytes of rows_array(), in memory of its own: in huge pages where the system gives them
// (fewer faults for hundreds of megabytes), grown by remapping instead of copying.
class RowBytes {
public:
    ~RowBytes() {
        if (data_) ::munmap(data_, capacity_);
    }
    // Makes room for at least this many bytes in total and never shrinks. The memory may move, so
    // a pointer into it does not outlive a call.
    void Reserve(std::size_t bytes) {
        if (bytes <= capacity_) return;
        constexpr std::size_t kHuge = std::size_t{2} << 20;
        // Rounds up to whole blocks of 2 MiB: 1 MiB becomes 2 MiB, and 2 MiB and one byte become 4
        // MiB.
        const std::size_t size = (bytes + kHuge - 1) / kHuge * kHuge;
        void* to = data_ ? ::mremap(data_, capacity_, size, MREMAP_MAYMOVE)
                         : ::mmap(nullptr, size, PROT_READ | PROT_WRITE,
                                  MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
        // data_ and capacity_ are set only after this test. When the mapping fails, the old block
        // is still owned, with its true size, and the destructor frees it.
        if (to == MAP_FAILED) throw std::bad_alloc();
        ::madvise(to, size, MADV_HUGEPAGE);  // a wish: without it, small pages
        data_ = static_cast<std::uint8_t*>(to);
        capacity_ = size;
    }
    void Append(const char* bytes, std::size_t size) {
        // At least doubles, so a result of unknown length is remapped only a few times: 2, 4, 8
        // MiB and so on. A chunk larger than the doubled size still gets its room.
        if (used_ + size > capacity_) Reserve(std::max(capacity_ * 2, used_ + size));
        std::memcpy(data_ + used_, bytes, size);
        used_ += size;
    }
    std::size_t Size() const { return used_; }
    // The memory, handed to whoever frees it with Free.
    std::uint8_t* Release() {
        std::uint8_t* data = data_;
        // Without this the destructor would unmap memory that now belongs to the caller. The
        // capacity is left as it was, because unmapping needs the full mapped length and not the
        // bytes used.
        data_ = nullptr;
        return data;
    }
    std::size_t Capacity() const { return capacity_; }

private:
    std::uint8_t* data_ = nullptr;
    std::size_t capacity_ = 0;
    std::size_t used_ = 0;
};

// Python's side of a wait: Ctrl-C raises KeyboardInterrupt here, and so does anything the
// progress callback raises (it gets the share done every tenth of a second), each after
// `stop` has ended the work.
class Watch {
public:
    // Keeps only a reference to the run, so the run must outlive the watch. progress=True is
    // replaced by the tqdm bar here, before a thread is started, so a missing tqdm raises with
    // nothing to stop.
    Watch(RunContext& run, py::object progress) : run_(run), progress_(std::move(progress)) {
        if (progress_.ptr() == Py_True) progress_ = TqdmBar();
    }

    // With the interpreter's lock held.
    template <typename Stop>
    void Look(Stop&& stop) {
        try {
            // Comes before the test of the time, so that every look notices Ctrl-C, also when no
            // progress is wanted or the last report is too recent.
            if (PyErr_CheckSignals() != 0) throw py::error_already_set();
            const auto now = std::chrono::steady_clock::now();
            if (progress_.is_none() || now - last_ < kProgressEvery) return;
            last_ = now;
            const double share = run_.Share();
            run_.AskShare();
            // A share below 0 is not reported. The callback may raise, and this lands in the same
            // handler as Ctrl-C.
            if (share >= 0) progress_(share);
        } catch (...) {
            // The work is stopped before the exception travels on, since the caller's stack and
            // the objects the thread uses may go with it.
            stop();
            throw;
        }
    }
    // Reports a last 1.0 after the work has ended well, whatever the time since the last report.
    // The tqdm bar closes on it.
    void Done() {
        if (!progress_.is_none()) progress_(1.0);
    }

private:
    // progress=True: a tqdm bar on standard error, set to each share reported.
    static py::object TqdmBar() {
        py::object tqdm;
        try {
            tqdm = py::module_::import("tqdm").attr("tqdm");
        } catch (py::error_already_set&) {
            throw py::import_error(
                "progress=True shows a bar with tqdm, which is not installed (python3-tqdm)");
        }
        py::object bar = tqdm(py::arg("total") = 100, py::arg("unit") = "%",
                              py::arg("bar_format") = "{l_bar}{bar}| {elapsed}<{remaining}");
        return py::cpp_function([bar](double share) {
            // The bar counts to 100, so a share of 0.25 sets it to 25. It is set and not advanced,
            // because the shares are totals and not steps.
            bar.attr("n") = std::min(100.0, share * 100);
            bar.attr("refresh")();
            if (share >= 1.0) bar.attr("close")();
        });
    }

    RunContext& run_;
    py::object progress_;
    std::chrono::steady_clock::time_point last_{};
};

// A search on a thread of its own, its rows read as they come, in the order of the file.
class RowStream {
public:
    RowStream(RunRequest request, py::object progress)
        : request_(std::move(request)), watch_(run_, std::move(progress)) {
        // Started in the body, when all members exist, since Search uses them from its first line.
        // The thread holds `this`, so the stream must not be copied or moved; RowIterator shares
        // it through a pointer instead.
        thread_ = std::thread([this] { Search(); });
    }
    ~RowStream() { Stop(); }
    RowStream(const RowStream&) = delete;
    RowStream& operator=(const RowStream&) = delete;

    std::int32_t Size() const { return request_.Row.RowSize; }

    // Hands the rows of the next chunk, a byte a note, to `take`; false once there are none
    // left. Called
    // with the interpreter's lock, which it lets go while it waits.
    template <typename Take>
    bool Next(Take&& take) {
        for (;;) {
            std::optional<ChunkQueue::Chunk> chunk;
            {
                // The search needs no Python, but other Python threads do, so the lock is released
                // for the wait and the copy. `take` therefore runs without the lock and must not
                // touch a Python object; both callers only append bytes to memory of their own.
                const py::gil_scoped_release release;
                chunk = queue_.Take(kLook);
                if (chunk) {
                    take(chunk->Text.get(), chunk->Size);
                    queue_.GiveBack(std::move(chunk->Text));
                }
            }
            // Looks after every wait, with or without a chunk, so a search that always has a chunk
            // ready can still be interrupted.
            watch_.Look([this] { Stop(); });
            if (chunk) return true;
            // No chunk came, which may just mean a slow search. Only an ended and empty queue
            // finishes the loop; otherwise it waits again.
            if (queue_.Ended()) {
                Stop();
                // Comes after the join, so the thread has finished writing failure_. An error in
                // the search thus reaches Python only after the rows found before it.
                if (failure_) std::rethrow_exception(failure_);
                watch_.Done();
                return false;
            }
        }
    }

    void Stop() {
        // The order matters: first ask the search to stop, then free it if it is blocked on a full
        // queue, then join. Joining first could wait forever. A second call finds the thread
        // joined and does no harm, which the destructor relies on. The interpreter's lock must be
        // held, because it is released for the join.
        run_.RequestStop();
        queue_.Cancel();
        if (thread_.joinable()) {
            const py::gil_scoped_release release;
            thread_.join();
        }
    }

private:
    void Search() {
        try {
            OutputSettings raw;
            raw.RawNotes = true;  // a byte a note: the rows as Python takes them
            SharedOutputSettings options{raw};
            ResultWriter file = ResultWriter::ToSink(queue_);
            RowState row = request_.Row;
            // Points into request_, which the stream keeps until the thread has been joined. The
            // row is copied, so the request stays as it was given.
            const RowFilter* filter = request_.Filter ? &*request_.Filter : nullptr;
            if (request_.Threads > 1)
                WriteInParallel(request_.Type, row, request_.Threads, options, file, run_,
                                kParallelWindow, filter);
            else
                Generate({run_, row, file, options, filter}, request_.Type);
        } catch (...) {
            // An exception that left a thread function would end the whole process. It is kept
            // here and thrown again in Next, on Python's thread.
            failure_ = std::current_exception();
        }
        // Outside the try so that it also runs after a failure; without it Next would wait for
        // ever. The writer has left its scope by now, so no chunk follows the end.
        queue_.End();
    }

    RunRequest request_;
    PythonRun run_;
    ChunkQueue queue_;
    Watch watch_;
    std::exception_ptr failure_;
    std::thread thread_;
};

// rows(): one tuple at a time, read a chunk at a time.
class RowIterator {
public:
    explicit RowIterator(std::shared_ptr<RowStream> stream) : stream_(std::move(stream)) {}
    py::tuple Next() {
        const std::size_t n = static_cast<std::size_t>(stream_->Size());
        // Fetches when less than one row is left, which includes the first call. What remains in
        // rows_ is then discarded, so chunks have to end between rows and never inside one. It is
        // a loop because a chunk may be too small for a row.
        while (at_ + n > rows_.size()) {
            rows_.clear();
            at_ = 0;
            const bool more = stream_->Next([this](const char* bytes, std::size_t size) {
                rows_.insert(rows_.end(), bytes, bytes + size);
            });
            if (!more) throw py::stop_iteration();
        }
        py::tuple row(n);
        for (std::size_t k = 0; k < n; ++k) row[k] = py::int_(rows_[at_ + k]);
        at_ += n;
        return row;
    }

private:
    std::shared_ptr<RowStream> stream_;
    std::vector<std::uint8_t> rows_;
    std::size_t at_ = 0;
};

py::array_t<std::uint8_t> RowsArray(RunRequest request, std::int64_t mostRows,
                                    py::object progress) {
    // Read now, because the request is moved into the stream below.
    const std::int32_t n = request.Row.RowSize;
    if (mostRows < 0)
        throw py::value_error("max_rows takes a number of rows, not " + std::to_string(mostRows));
    RowBytes rows;
    // All rows unfiltered are known in number beforehand: room for them at once.
    rows.Reserve(std::size_t{1} << 20);
    if (request.Type == RowType::All && !request.Filter) {
        const std::string all = AllRowCount(request.Row);
        // At most 11 digits, so stoll cannot overflow, and a count above the limit reserves
        // nothing since it will be refused anyway. For example, 39916800 rows of 12 notes reserve
        // 479001600 bytes, rounded up to 229 blocks of 2 MiB.
        if (all.size() < 12 && std::stoll(all) <= mostRows)
            rows.Reserve(static_cast<std::size_t>(std::stoll(all)) * n);
    }
    RowStream stream(std::move(request), std::move(progress));
    const auto take = [&rows](const char* bytes, std::size_t size) { rows.Append(bytes, size); };
    while (stream.Next(take))
        if (static_cast<std::int64_t>(rows.Size() / n) > mostRows) {
            // The limit is tested after each chunk, so the memory can pass it by up to one chunk
            // before the error. Exactly max_rows rows are allowed.
            stream.Stop();
            throw py::value_error("more than " + std::to_string(mostRows) +
                                  " rows: raise max_rows to take them all");
        }
    const py::ssize_t count = static_cast<py::ssize_t>(rows.Size() / n);
    // The array owns the memory from here: the capsule unmaps it with the array's last view.
    struct Mapping {
        void* Data;
        std::size_t Size;
    };
    // The capacity is noted together with the pointer because munmap needs the length mapped,
    // which is usually more than the rows fill.
    auto* mapping = new Mapping{nullptr, rows.Capacity()};
    std::uint8_t* data = rows.Release();
    mapping->Data = data;
    py::capsule owner(mapping, [](void* p) {
        auto* m = static_cast<Mapping*>(p);
        ::munmap(m->Data, m->Size);
        delete m;
    });
    // The strides lay the rows one after another, a byte a note: with 12 notes, row 5 starts at
    // byte 60. Passing the owner makes numpy use this memory instead of copying it.
    return py::array_t<std::uint8_t>({count, static_cast<py::ssize_t>(n)},
                                     {static_cast<py::ssize_t>(n), py::ssize_t{1}}, data, owner);
}

// Counts on a second thread while this one waits and looks. The counter works on the locals of
// this function by reference, so every way out after its start has to join it first.
py::int_ Count(RunRequest request, py::object progress) {
    PythonRun run;
    Watch watch(run, std::move(progress));
    ChosenCount end;
    std::exception_ptr failure;
    std::mutex mutex;
    std::condition_variable finished;
    bool done = false;
    std::thread counter([&] {
        try {
            const RowFilter* filter = request.Filter ? &*request.Filter : nullptr;
            end = CountChosen({{request.Type, request.Row, request.Threads, true, true, filter}},
                              run);
        } catch (...) {
            failure = std::current_exception();
        }
        // The flag is set under the mutex, so the waiting side cannot miss the notice between its
        // test and its sleep.
        const std::lock_guard lock(mutex);
        done = true;
        finished.notify_all();
    });
    auto join = [&] {
        const py::gil_scoped_release release;
        counter.join();
    };
    for (;;) {
        bool over = false;
        {
            // The interpreter's lock is released first and taken back last, so the mutex is never
            // held while waiting for Python.
            const py::gil_scoped_release release;
            std::unique_lock lock(mutex);
            over = finished.wait_for(lock, kLook, [&] { return done; });
        }
        if (over) break;
        try {
            watch.Look([&] { run.RequestStop(); });
        } catch (...) {
            // Look has already asked the run to stop. The join lets the counter leave the locals
            // before the exception destroys them.
            join();
            throw;
        }
    }
    join();
    // Read only after the join, so the counter's last writes to failure and end are visible here.
    if (failure) std::rethrow_exception(failure);
    if (end.Count.empty()) throw std::runtime_error("the classes do not divide evenly");
    watch.Done();
    // The count can exceed 64 bits, so Python reads it from its decimal digits. PyLong_FromString
    // returns a new reference, which is taken over without counting it again.
    return py::reinterpret_steal<py::int_>(PyLong_FromString(end.Count.c_str(), nullptr, 10));
}

// A field of notes or intervals as the command line takes it: numbers separated by commas.
std::optional<std::string> FieldOf(const py::object& values, const char* name) {
    // None stays distinct from an empty list, which gives an empty text. Strings pass unread, and
    // (0, 1, 11) becomes "0,1,11"; whether the numbers make sense is left to BuildRow.
    if (values.is_none()) return std::nullopt;
    if (py::isinstance<py::str>(values)) return values.cast<std::string>();
    std::string text;
    for (const py::handle value : values) {
        if (!py::isinstance<py::int_>(value))
            throw py::value_error(std::string(name) + " takes whole numbers, not " +
                                  py::repr(value).cast<std::string>());
        if (!text.empty()) text += ',';
        text += std::to_string(value.cast<long long>());
    }
    return text;
}

}  // namespace

RunRequest ReadRunRequest(int size, const std::string& kind, const py::object& notes,
                          const py::object& intervals, const py::object& classes,
                          const py::object& where, const py::object& threads) {
    RunRequest r;
    // hardware_concurrency may return 0 when the number of cores is unknown, so at least one
    // thread is used.
    r.Threads = static_cast<int>(std::max(1u, std::thread::hardware_concurrency()));
    if (size < kMinRowSize || size > kMaxRowSize)
        throw py::value_error("size takes " + std::to_string(kMinRowSize) + " to " +
                              std::to_string(kMaxRowSize) + " notes, not " + std::to_string(size));
    if (kind == "all")
        r.Type = RowType::All;
    else if (kind == "all-interval")
        r.Type = RowType::AllInt;
    else if (kind == "all-interval-1")
        r.Type = RowType::AllInt1;
    else
        throw py::value_error("kind takes all, all-interval or all-interval-1, not " + kind);
    RowText in;
    in.RowSize = size;
    in.Type = r.Type;
    // Missing notes become an empty field, while missing intervals stay absent, so BuildRow can
    // tell whether intervals were given.
    in.Notes = FieldOf(notes, "notes").value_or("");
    in.Intervals = FieldOf(intervals, "intervals");
    const RowBuild build = BuildRow(in);
    if (build.Refusal) throw py::value_error(RefusalText(*build.Refusal, "notes", "intervals"));
    r.Row = build.Row;
    FilterChoice choice;
    if (!classes.is_none()) choice.Classes = classes.cast<std::string>();
    // A single string is one condition, so it becomes a list of one.
    if (py::isinstance<py::str>(where))
        choice.Where = {where.cast<std::string>()};
    else if (!where.is_none())
        choice.Where = where.cast<std::vector<std::string>>();
    if (!choice.Empty()) {
        std::string refusal;
        // Has to follow BuildRow, because the filter also needs the duplicate interval of the
        // finished row.
        r.Filter = RowFilter::Make(choice, r.Type, size, r.Row.DuplicateInterval, refusal);
        if (!r.Filter) throw py::value_error(refusal);
    }
    if (!threads.is_none()) {
        r.Threads = threads.cast<int>();
        if (r.Threads < 1 || r.Threads > 256)
            throw py::value_error("threads takes 1 to 256, not " + std::to_string(r.Threads));
    }
    return r;
}

namespace {

// rows(), rows_array() and count() share their first arguments, read into a request for
// `call`; the arguments of the types Tail follow them.
template <typename... Tail, typename Call, typename... TailArgs>
void DefRun(py::module_& m, const char* name, const char* doc, Call call, TailArgs... tailArgs) {
    // Each type in Tail is one further parameter of the Python function and needs its own py::arg
    // in tailArgs, in the same order. The request is read before `call` runs, so bad arguments
    // raise at the call itself and not at the first row.
    m.def(
        name,
        [call](int size, const std::string& kind, const py::object& notes,
               const py::object& intervals, const py::object& classes, const py::object& where,
               const py::object& threads, Tail... tail) {
            return call(ReadRunRequest(size, kind, notes, intervals, classes, where, threads),
                        std::move(tail)...);
        },
        py::arg("size") = 12, py::arg("kind") = "all-interval",
        py::arg("notes") = py::make_tuple(0), py::arg("intervals") = py::none(),
        py::arg("classes") = py::none(), py::arg("where") = py::none(),
        py::arg("threads") = py::none(), tailArgs..., doc);
}

}  // namespace

void BindRuns(py::module_& m) {
    // The iterator owns the stream, so when Python drops it half read, the stream's destructor
    // stops the search.
    py::class_<RowIterator>(m, "RowIterator", "The rows of a search, one tuple at a time.")
        .def("__iter__", [](RowIterator& it) -> RowIterator& { return it; })
        .def("__next__", &RowIterator::Next);

    DefRun<py::object>(
        m, "rows",
        "Every row of `size` notes of a kind (\"all\", \"all-interval\", \"all-interval-1\")\n"
        "that begins with `notes` (or note 0 and `intervals`), as tuples in the order of\n"
        "Dodeko's result files. `classes` keeps one row of each class under a group of I, R,\n"
        "M and Q; `where` a property or a list of them (\"combinatorial=I\", \"derived=3\").\n"
        "The search runs on `threads` threads (the machine's cores by default) without the "
        "interpreter's lock; Ctrl-C stops\n"
        "it. `progress` is called with the share done; progress=True shows a tqdm bar.",
        [](RunRequest request, py::object progress) {
            // The search starts here, before the first row is asked for, and runs ahead until the
            // queue is full.
            return RowIterator(
                std::make_shared<RowStream>(std::move(request), std::move(progress)));
        },
        py::arg("progress") = py::none());
    DefRun<std::int64_t, py::object>(
        m, "rows_array",
        "The rows of rows() as a numpy array of shape (rows, size) and dtype uint8, filled\n"
        "block by block. More than `max_rows` rows raise ValueError: raise it to take them.",
        [](RunRequest request, std::int64_t maxRows, py::object progress) {
            return RowsArray(std::move(request), maxRows, std::move(progress));
        },
        py::arg("max_rows") = kDefaultMostRows, py::arg("progress") = py::none());
    DefRun<py::object>(
        m, "count",
        "The exact number of rows rows() would give, as an int of any size, by the quickest\n"
        "exact way, as dodeko-cli --count chooses it: All by its formula, All Int of an even\n"
        "size by joining half-rows, classes by Burnside's lemma, the rest by the search.",
        [](RunRequest request, py::object progress) {
            return Count(std::move(request), std::move(progress));
        },
        py::arg("progress") = py::none());
}

}  // namespace dodeko::python
