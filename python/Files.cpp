// Result files in Python: their rows by index, slice and iteration, and a find of segments.
#include <pybind11/stl.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/files/RowFile.h"
#include "engine/files/RowFind.h"
#include "engine/files/RowLine.h"
#include "python/Bindings.h"

namespace py = pybind11;

namespace dodeko::python {
namespace {

// A result file read through the engine's line index, with its layout.
class RowsFile {
public:
    // The order matters: the file is opened, then indexed to its end, and only then is the layout
    // read, which may need the first line to find the row size. A constructed object therefore has
    // an open file, a full line count and a layout of accepted size.
    RowsFile(const std::string& path, const py::dict& layout) {
        std::string why;
        file_ = RowFile::Open(path, &why);
        if (!file_) throw py::value_error("cannot read " + path + ": " + why);
        {
            // Indexing may take long, so other Python threads run meanwhile. The block ends before
            // ReadLayout, which handles a Python dict and needs the lock.
            const py::gil_scoped_release release;
            file_->WaitIndexed();
        }
        ReadLayout(layout);
    }

    std::int64_t Size() const { return file_->LineCount(); }

    py::tuple At(std::int64_t i) const {
        const std::int64_t n = Size();
        // Negative indexes count from the end, as in Python: with 10 lines, -1 becomes 9.
        if (i < 0) i += n;
        // IndexError is also what ends a Python for loop here: the class binds no __iter__, so
        // Python calls __getitem__ with 0, 1, 2... until this is raised.
        if (i < 0 || i >= n) throw py::index_error("no line " + std::to_string(i));
        const ReadRow row = Read(i);
        py::tuple out(static_cast<std::size_t>(row.Row.RowSize));
        // Notes are stored from index 1, the tuple from 0.
        for (std::int32_t k = 0; k < row.Row.RowSize; ++k)
            out[static_cast<std::size_t>(k)] = row.Row.Notes[static_cast<std::size_t>(k) + 1];
        return out;
    }

    py::list Slice(const py::slice& slice) const {
        // A negative step is held in these unsigned values and works by wrapping around: for
        // f[::-1] on 5 lines, start is 4 and adding the step once gives 3. compute also clips the
        // bounds to the file, so At gets valid lines only.
        py::size_t start = 0, stop = 0, step = 0, length = 0;
        if (!slice.compute(static_cast<py::size_t>(Size()), &start, &stop, &step, &length))
            throw py::error_already_set();
        py::list out;
        for (py::size_t k = 0; k < length; ++k)
            out.append(At(static_cast<std::int64_t>(start + k * step)));
        return out;
    }

    // The 0-based lines whose rows hold the segment, anywhere or from a 1-based position.
    std::vector<std::int64_t> Find(const std::string& segment, bool intervals,
                                   std::int32_t position) const {
        std::string why;
        // The segment is parsed once, with the file's own layout, before any line is read.
        const std::optional<SegmentQuery> query =
            ReadSegment(segment, intervals, position, layout_, &why);
        if (!query) throw py::value_error(why);
        std::vector<std::int64_t> lines;
        const py::gil_scoped_release release;
        // Reads and parses each line in turn, so the time grows with the file, and one unreadable
        // line ends the whole find with its error. No Python object may be touched in this loop,
        // as the lock is released.
        for (std::int64_t i = 0; i < Size(); ++i)
            if (RowMatches(Read(i).Row, *query)) lines.push_back(i);
        return lines;
    }

private:
    void ReadLayout(const py::dict& d) {
        LineLayout& l = layout_;
        const FileLine first = file_->Line(0);
        l.SaveNotes = d.contains("notes") ? d["notes"].cast<bool>() : true;
        l.NotesBase = d.contains("notes_base") ? d["notes_base"].cast<int>() : 0;
        l.SaveIntervals = d.contains("intervals") ? d["intervals"].cast<bool>() : false;
        // The offset is counted from intervals written as they are: base 1 gives 0, base 0 gives
        // -1.
        l.IntervalsOffset =
            (d.contains("intervals_base") ? d["intervals_base"].cast<int>() : 1) - 1;
        l.SeparateFields = d.contains("separate_fields") && d["separate_fields"].cast<bool>();
        // Only the first character of a separator is used; at(0) throws on an empty string instead
        // of reading past it.
        if (d.contains("list_separator"))
            l.ListSeparator = d["list_separator"].cast<std::string>().at(0);
        if (d.contains("field_separator"))
            l.FieldSeparator = d["field_separator"].cast<std::string>().at(0);
        // Without a size, the first line's.
        l.RowSize = d.contains("size") ? d["size"].cast<int>() : GuessRowSize(first.Text, l);
        // Checks a guessed size as well as a given one. The guess comes last because it is handed
        // the layout filled in above.
        if (l.RowSize < kMinRowSize || l.RowSize > kMaxRowSize)
            throw py::value_error("the layout takes a size of 2 to 100 notes; give it as size=");
    }

    // A line that no longer reads is a file changed under us, or no row at all: said, never
    // guessed at.
    ReadRow Read(std::int64_t i) const {
        const FileLine line = file_->Line(i);
        // Both are C++ exceptions, thrown with or without the interpreter's lock.
        if (line.Kind == FileLine::State::Missing || file_->Changed()) {
            throw std::runtime_error(file_->Path() + " changed on disk: line " +
                                     std::to_string(i + 1) + " is no longer there");
        }
        ReadRow row;
        std::string why;
        if (!ReadRowLine(line, layout_, row, &why)) {
            throw py::value_error("line " + std::to_string(i + 1) + " does not read: " + why);
        }
        return row;
    }

    // Makes the class movable but not copyable, so open_rows hands its one object over to Python
    // by a move.
    std::unique_ptr<RowFile> file_;
    LineLayout layout_;
};

}  // namespace

void BindFiles(py::module_& m) {
    // The two __getitem__ overloads are told apart by argument: a slice does not convert to an
    // integer, so pybind11 goes on to the second.
    py::class_<RowsFile>(m, "RowsFile",
                         "A result file: len(), f[i] and f[a:b] as tuples, iteration, and find().")
        .def("__len__", &RowsFile::Size)
        .def("__getitem__", &RowsFile::At, py::arg("i"))
        .def("__getitem__", &RowsFile::Slice, py::arg("slice"))
        .def("find", &RowsFile::Find, py::arg("segment"), py::arg("intervals") = false,
             py::arg("position") = 0,
             "The 0-based lines whose rows hold a segment of notes (or of intervals), anywhere\n"
             "or from a 1-based position, typed as the rows browser takes it: \"11 10\".");
    m.def(
        "open_rows",
        [](const std::string& path, const py::object& layout) {
            // None becomes an empty dict, so ReadLayout alone holds the defaults.
            return RowsFile(path, layout.is_none() ? py::dict() : layout.cast<py::dict>());
        },
        py::arg("path"), py::arg("layout") = py::none(),
        "A result file opened through its line index. `layout` says how its lines were\n"
        "written, as a dict of size, notes, notes_base, intervals, intervals_base,\n"
        "separate_fields, list_separator and field_separator; by default the notes alone,\n"
        "from 0, separated by commas, the size read from the first line. A file changed on\n"
        "disk while open raises RuntimeError when a line it lost is read.");
}

}  // namespace dodeko::python
