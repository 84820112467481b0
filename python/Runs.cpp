// Searches and counts for Python: run off the interpreter's lock, stopped by Ctrl-C.
#include <pybind11/numpy.h>
#include <pybind11/stl.h>

#include <memory>
#include <string>
#include <utility>

#include "engine/count/CountChoice.h"
#include "python/Bindings.h"
#include "python/RowStream.h"
#include "python/Values.h"
#include "python/Watch.h"

namespace py = pybind11;

namespace dodeko::python {
namespace {

// Binds rows, rows_array, count and the row iterator to a Python module. DefRun gives the three
// functions their shared arguments; on a call, ReadRunRequest checks these, fills a RunChoice and
// has the engine turn it into a request or refuse it with a text. The request then goes to the
// function's own callable: rows wraps it in a RowStream, rows_array passes it to RowsArray with a
// limit on the rows, and count waits in Count.
constexpr std::int64_t kDefaultMostRows = 100'000'000;  // 1.2 GB at 12 notes

// The count on a thread of its own, waited for without the interpreter's lock.
py::int_ Count(RunRequest request, py::object progress) {
    RunContext run;
    Watch watch(run, std::move(progress));
    ChosenCount end;
    // The lambda borrows request, run and end from this frame, which holds because RunWatched
    // joins its thread before it returns or throws. It runs without the interpreter's lock, so it
    // must touch no Python object.
    RunWatched(run, watch, [&] {
        const RowFilter* filter = request.Filter ? &*request.Filter : nullptr;
        end = CountChosen({{request.Type, request.Row, request.Threads, true, true, filter}}, run);
    });
    if (!end.Fault.empty()) throw std::runtime_error(end.Fault);
    if (end.Count.empty()) throw std::runtime_error("the classes do not divide evenly");
    // The count comes as decimal text because it can pass 64 bits: 21! is about 5.1e19, over the
    // 9.2e18 an int64 holds. PyLong_FromString returns a new reference, which the steal takes
    // over.
    return py::reinterpret_steal<py::int_>(PyLong_FromString(end.Count.c_str(), nullptr, 10));
}

// rows(), rows_array() and count() share their first arguments, read into a request for
// `call`; the arguments of the types Tail follow them.
template <typename... Tail, typename Call, typename... TailArgs>
void DefRun(py::module_& m, const char* name, const char* doc, Call call, TailArgs... tailArgs) {
    // The shared arguments arrive as plain objects, so that the checks and messages are those of
    // ReadRunRequest and not of pybind11's conversions; pybind11 converts the Tail arguments to
    // their types.
    m.def(
        name,
        [call](py::object size, py::object kind, py::object notes, py::object intervals,
               py::object classes, py::object where, py::object threads, py::object dup,
               Tail... tail) {
            // dup stands fifth in these braces but last of the shared arguments in the Python
            // signature. All eight are py::object, so a swapped pair would still compile.
            return call(ReadRunRequest({std::move(size), std::move(kind), std::move(notes),
                                        std::move(intervals), std::move(dup), std::move(classes),
                                        std::move(where), std::move(threads)}),
                        std::move(tail)...);
        },
        py::arg("size") = 12, py::arg("kind") = "all-interval",
        py::arg("notes") = py::make_tuple(0), py::arg("intervals") = py::none(),
        py::arg("classes") = py::none(), py::arg("where") = py::none(),
        py::arg("threads") = py::none(), py::arg("dup") = py::none(), tailArgs..., doc);
}

}  // namespace

RunRequest ReadRunRequest(const RunArguments& a) {
    RunChoice c;
    c.Size = WholeNumber(a.Size, "size");
    c.Kind = Text(a.Kind, "kind");
    // None for the notes becomes an empty text, while intervals stay optional, so that none given
    // differs from an empty list.
    c.Notes = NumbersField(a.Notes, "notes").value_or("");
    c.Intervals = NumbersField(a.Intervals, "intervals");
    if (!a.Dup.is_none()) c.Dup = std::to_string(WholeNumber(a.Dup, "dup"));
    c.Filter.Classes = TextOrNone(a.Classes, "classes").value_or("");
    // None and an empty text both leave Classes empty, so the argument itself is asked which it
    // was; only the empty text is refused.
    if (!a.Classes.is_none() && c.Filter.Classes.empty())
        throw py::value_error("classes takes a group such as I, IR or IRMQ, not an empty text");
    c.Filter.Where = Texts(a.Where, "where");
    c.Threads = WholeNumberOrNone(a.Threads, "threads");
    std::string refusal;
    std::optional<RunRequest> request = dodeko::ReadRunRequest(c, Front::Python, refusal);
    if (!request) throw py::value_error(refusal);
    return std::move(*request);
}

void BindRuns(py::module_& m) {
    // __next__ holds the lock but while it waits for the next block of rows; the iterator owns
    // its search, which ends when it is collected.
    py::class_<RowIterator>(m, "RowIterator",
                            "The rows of a search, one tuple at a time; threads that share it "
                            "take turns, each row going to one of them.")
        .def("__iter__", [](RowIterator& it) -> RowIterator& { return it; })
        .def("__next__", &RowIterator::Next);

    DefRun<py::object>(
        m, "rows",
        "Every row of `size` notes of a kind (\"all\", \"all-interval\", \"all-interval-1\", or\n"
        "the command line's all, allint, allint1) that begins with `notes` (or note 0 and\n"
        "`intervals`), as tuples in the order of Dodeko's result files; an All Int - 1 row\n"
        "repeats only `dup` when it is given. `classes` keeps one row of each class under a\n"
        "group of I, R, M and Q; `where` a property or a list of them (\"combinatorial=I\",\n"
        "\"derived=3\"). The search runs on `threads` threads (by default the processors this\n"
        "process may run on) without the interpreter's lock; Ctrl-C stops it, and an\n"
        "iterator so stopped raises RuntimeError from then on. `progress` is called with the\n"
        "share done; progress=True shows a tqdm bar. A value of the wrong type raises\n"
        "TypeError, a refused one ValueError.",
        [](RunRequest request, py::object progress) {
            // The stream starts its thread on construction, so the search runs from the call to
            // rows() and not from the first row read, until a full queue holds it back.
            return std::make_unique<RowIterator>(
                std::make_shared<RowStream>(std::move(request), std::move(progress)));
        },
        py::arg("progress") = py::none());
    // The types in Tail, the callable's parameters after the request and the py::arg entries must
    // agree in number and order.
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
