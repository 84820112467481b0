// dodeko.properties: the columns of many rows' properties, as numpy arrays or a DataFrame.
#include <pybind11/numpy.h>
#include <pybind11/pybind11.h>

#include <string>

#include "engine/request/RunRequest.h"
#include "engine/rows/RowTheory.h"
#include "engine/search/RowColumns.h"
#include "engine/search/RunContext.h"
#include "python/Bindings.h"
#include "python/Values.h"
#include "python/Watch.h"

namespace py = pybind11;

namespace dodeko::python {
namespace {

// A set class as the columns name it: its Forte name at twelve notes, else its prime form.
std::string ClassName(const NoteSet& prime, std::int32_t n) {
    // ForteName decides the choice: n is not tested here, an empty name simply falls through to
    // the prime form.
    const std::string forte = ForteName(prime, n);
    if (!forte.empty()) return forte;
    std::string text = "[";
    // A comma goes in once the text holds more than the opening bracket, so notes 0, 1, 4 give
    // [0,1,4] and an empty set gives [].
    for (const std::int32_t note : prime)
        text += (text.size() > 1 ? "," : "") + std::to_string(note);
    return text + "]";
}

// The engine's column as a numpy array that owns it: moved, never copied, and freed with the
// array's last view.
template <class T>
py::array_t<T> Column(std::vector<T>&& values, std::vector<py::ssize_t> shape) {
    // The vector moves to the heap because it must outlive this call; its buffer moves with it, so
    // no element is copied.
    auto* held = new std::vector<T>(std::move(values));
    const py::capsule owner(held, [](void* p) { delete static_cast<std::vector<T>*>(p); });
    // With the capsule as its base the array is a view of held's buffer. Without a base pybind11
    // would copy the values.
    return py::array_t<T>(shape, held->data(), owner);
}

// Arguments are read and checked first, while the interpreter's lock is held, then the engine
// fills one RowColumns, then its vectors are moved out into arrays. A bad argument therefore
// raises before a search thread starts.
py::object Properties(const py::object& given, const py::handle& groupText,
                      const py::handle& segmentSize, const py::handle& threadsGiven, bool asFrame,
                      const py::object& progress) {
    // 1. The rows as a 2-D array of bytes: an array as it is, anything else (an open_rows file,
    //    a list of rows) by its iteration.
    const py::module_ numpy = py::module_::import("numpy");
    py::object source = given;
    if (!py::isinstance<py::array>(given)) source = numpy.attr("array")(py::list(given));
    // The engine reads one contiguous block of bytes, row after row. c_style and forcecast convert
    // other strides and number types into that layout, and rows keeps the block alive until the
    // columns are done.
    const py::array_t<std::uint8_t, py::array::c_style | py::array::forcecast> rows(source);
    // The number of dimensions is tested first, since shape(1) throws on a 1-D array. An empty
    // list becomes a 1-D array in numpy and is refused here, while a 2-D array of no rows goes on
    // with count 0.
    if (rows.ndim() != 2 || rows.shape(1) < kMinRowSize || rows.shape(1) > kMaxRowSize)
        throw py::value_error("rows takes a 2-D array of rows of 2 to 100 notes, one a line");
    const auto n = static_cast<std::int32_t>(rows.shape(1));
    const std::int64_t count = rows.shape(0);
    const std::optional<RowGroup> group = ParseRowGroup(Text(groupText, "group"));
    if (!group)
        throw py::value_error("group takes the letters I, R, M and Q, not " +
                              Text(groupText, "group"));
    ColumnRequest request;
    request.Group = *group;
    request.SegmentSize = static_cast<std::int32_t>(WholeNumber(segmentSize, "segment_size"));
    if (request.SegmentSize < 0 || request.SegmentSize > n)
        throw py::value_error("segment_size takes 0 to the notes of the row");
    // None stays empty and later becomes DefaultThreads(). The upper bound of 1024 also keeps the
    // later cast to int exact.
    const std::optional<std::int64_t> threads = WholeNumberOrNone(threadsGiven, "threads");
    if (threads && (*threads < 1 || *threads > 1024))
        throw py::value_error("threads takes 1 to 1024, not " + std::to_string(*threads));
    // 2. On the engine's threads, without the interpreter's lock.
    RowColumns c;
    RunContext run;
    Watch watch(run, progress);
    // The work inside runs without the lock, so it uses the raw pointer, plain numbers and engine
    // types, and creates no Python object. Whatever needs Python stays before or after it.
    RunWatched(run, watch, [&] {
        c = ColumnsOf(rows.data(), count, n, request,
                      threads ? static_cast<int>(*threads) : DefaultThreads(), run);
    });
    // 3. Python's columns: flags as IntFlag types, set classes as codes into their names.
    const py::module_ enumModule = py::module_::import("enum");
    py::list elements;
    // The order matters: IntFlag numbers its names 1, 2, 4, 8 as listed, so the name at index k
    // stands for bit k of the invariances column.
    for (const std::string& e : c.Elements) elements.append(e);
    py::dict out;
    // Each Column call empties the vector it takes from c. The names, the classes and the segment
    // count are not moved, so they can still be read below.
    out["class"] = Column(std::move(c.Representative), {count, n});
    out["invariances"] = Column(std::move(c.Invariance), {count});
    out["invariance_flags"] = enumModule.attr("IntFlag")(
        "Invariance", elements.empty() ? py::object(py::list()) : py::object(elements));
    out["combinatorial"] = Column(std::move(c.Combinatorial), {count});
    out["combinatorial_flags"] =
        enumModule.attr("IntFlag")("Combinatorial", py::make_tuple("P", "I", "RI", "R"));
    // Names keep the order of c.Classes, because the codes in segment_classes and derived are
    // indexes into this list.
    py::list names;
    for (const NoteSet& set : c.Classes) names.append(ClassName(set, n));
    out["segment_classes"] = Column(std::move(c.SegmentClass), {count, c.Segments});
    out["derived"] = Column(std::move(c.Derived), {count});
    out["class_names"] = names;
    if (!asFrame) return out;
    // A DataFrame: a column a property, the set classes as categories.
    const py::module_ pandas = py::module_::import("pandas");
    py::dict frame;
    const py::module_ builtins = py::module_::import("builtins");
    // A DataFrame column is one-dimensional, so each line of the 2-D class array becomes one
    // tuple. Tuples can also be hashed, which grouping by class needs.
    frame["class"] =
        builtins.attr("list")(builtins.attr("map")(builtins.attr("tuple"), out["class"]));
    frame["invariances"] = out["invariances"];
    frame["combinatorial"] = out["combinatorial"];
    // from_codes takes the codes as they are and reads -1 as a missing value, which suits derived.
    // It refuses repeated categories, so the class names must differ from each other.
    const py::object categorical = pandas.attr("Categorical").attr("from_codes");
    const py::array_t<std::int32_t> segments =
        out["segment_classes"].cast<py::array_t<std::int32_t>>();
    // One column of the 2-D array at a time, numbered from 1: with two segments the frame gets
    // segment_1 and segment_2.
    for (std::int32_t s = 0; s < c.Segments; ++s)
        frame[py::str("segment_" + std::to_string(s + 1))] = categorical(
            segments[py::make_tuple(py::slice(py::none(), py::none(), py::none()), s)], names);
    // The dict above holds derived in any case; the frame leaves it out when there are no
    // segments.
    if (c.Segments > 0) frame["derived"] = categorical(out["derived"], names);
    return pandas.attr("DataFrame")(frame);
}

}  // namespace

void BindProperties(py::module_& m) {
    // The defaults differ from those of Row: the group here is IRM without Q, and segments have 6
    // notes where analyze takes 3. To compare the two on the same rows, give both arguments
    // explicitly.
    m.def("properties", &Properties, py::arg("rows"), py::arg("group") = "IRM",
          py::arg("segment_size") = 6, py::arg("threads") = py::none(), py::arg("as_frame") = false,
          py::arg("progress") = py::none(),
          "The properties of many rows as columns, each as Row gives it one by one: rows is a\n"
          "2-D array of rows (as rows_array gives them), an open_rows file or a list of rows.\n"
          "Returns a dict of numpy arrays: class (each row's least row of its class under the\n"
          "group), invariances (a bit for each element of invariance_flags, an IntFlag),\n"
          "combinatorial (hexachordal: combinatorial_flags P, I, RI, R), segment_classes (each\n"
          "discrete segment of segment_size notes, a code into class_names: Forte names at 12,\n"
          "prime forms otherwise) and derived (the class every segment shares, or -1); with\n"
          "as_frame, a pandas DataFrame with the set classes as categories. It runs on the\n"
          "engine's threads without the interpreter's lock; Ctrl-C stops it.");
}

}  // namespace dodeko::python
