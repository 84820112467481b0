// Result files in Python: their rows by index, slice and iteration, and a find of segments.
#include <pybind11/stl.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/files/RowFile.h"
#include "engine/files/RowFind.h"
#include "engine/files/RowLine.h"
#include "engine/rows/FieldSyntax.h"
#include "python/Bindings.h"
#include "python/Values.h"
#include "python/Watch.h"

namespace py = pybind11;

namespace dodeko::python {
namespace {

// The share done of a file's index or find, as the progress callback is given it.
class ShareOf : public RunContext {
public:
    explicit ShareOf(std::function<double()> share) : share_(std::move(share)) {}
    void Publish() { PublishShare(share_()); }

private:
    std::function<double()> share_;
};

// Waits without the interpreter's lock until `done`, looking at Ctrl-C (and giving `progress`
// the share done, 0 first, before the wait) between looks; on one, or on anything `progress`
// raises, `stop` ends the work and the exception goes on.
template <typename Done, typename Stop>
void WaitWatched(const py::object& progress, std::function<double()> share, Done&& done,
                 Stop&& stop) {
    ShareOf run(std::move(share));
    Watch watch(run, progress);
    run.PublishShare(0.0);
    watch.Look(stop);
    while (!done()) {
        {
            const py::gil_scoped_release release;
            for (auto until = std::chrono::steady_clock::now() + kLook;
                 !done() && std::chrono::steady_clock::now() < until;)
                std::this_thread::sleep_for(std::chrono::milliseconds(2));
        }
        run.Publish();
        watch.Look(stop);
    }
    watch.Done();
}

// A layout's separator: one character a line can be read back by.
char Separator(const py::handle& value, const char* name) {
    const std::string text = Text(value, name);
    if (text.size() != 1 || !UsableSeparator(text[0]))
        throw py::value_error(std::string(name) +
                              " takes one character that is no digit, sign, $ nor control "
                              "character, not " +
                              py::repr(value).cast<std::string>());
    return text[0];
}

bool Flag(const py::handle& value, const char* name) {
    if (!PyBool_Check(value.ptr()))
        throw py::type_error(std::string(name) + " takes True or False, not " + TypeName(value));
    return value.ptr() == Py_True;
}

// A result file read through the engine's line index, with its layout.
class RowsFile {
public:
    RowsFile(const std::string& path, const py::dict& layout, const py::object& progress) {
        std::string why;
        file_ = RowFile::Open(path, &why);
        if (!file_) throw py::value_error("cannot read " + path + ": " + why);
        WaitWatched(
            progress, [this] { return file_->IndexShare(); }, [this] { return file_->Indexed(); },
            [this] { file_->StopIndexing(); });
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

    // The 0-based lines whose rows hold the segment, anywhere or from a 1-based position, found
    // by the browser's find on a thread of its own; Ctrl-C stops it.
    std::vector<std::int64_t> Find(const py::object& segment, const py::object& intervals,
                                   const py::object& position, const py::object& progress) const {
        const std::int64_t at = WholeNumber(position, "position");
        const std::int64_t room = layout_.RowSize - (Flag(intervals, "intervals") ? 1 : 0);
        if (at < 0 || at > room)
            throw py::value_error("position takes 0 (anywhere) or 1 to " + std::to_string(room) +
                                  ", not " + std::to_string(at));
        std::string why;
        const std::optional<SegmentQuery> query =
            ReadSegment(Text(segment, "segment"), intervals.ptr() == Py_True,
                        static_cast<std::int32_t>(at), layout_, &why);
        if (!query) throw py::value_error(why);
        RowFinder finder(*file_, layout_, *query, std::nullopt, SIZE_MAX);
        WaitWatched(
            progress, [&finder] { return finder.Share(); }, [&finder] { return finder.Done(); },
            [&finder] { finder.Stop(); });
        if (finder.FileChanged() || (file_->Changed() && !file_->OnlyGrew())) throw Changed();
        return finder.TakeMatches();
    }

private:
    // The layout's keys, each checked: a misspelt one would pass for a default.
    void ReadLayout(const py::dict& d) {
        static const char* const kKeys[] = {"size",           "notes",          "notes_base",
                                            "intervals",      "intervals_base", "separate_fields",
                                            "list_separator", "field_separator"};
        for (const auto& [key, value] : d) {
            const std::string name = Text(key, "a layout's key");
            if (std::find_if(std::begin(kKeys), std::end(kKeys),
                             [&](const char* k) { return name == k; }) == std::end(kKeys))
                throw py::value_error("the layout has no key " + name +
                                      " (it takes size, notes, notes_base, intervals, "
                                      "intervals_base, separate_fields, list_separator, "
                                      "field_separator)");
        }
        LineLayout& l = layout_;
        if (d.contains("notes")) l.SaveNotes = Flag(d["notes"], "notes");
        if (d.contains("intervals")) l.SaveIntervals = Flag(d["intervals"], "intervals");
        if (d.contains("separate_fields"))
            l.SeparateFields = Flag(d["separate_fields"], "separate_fields");
        if (d.contains("notes_base")) {
            const std::int64_t base = WholeNumber(d["notes_base"], "notes_base");
            if (base != 0 && base != 1)
                throw py::value_error("notes_base takes 0 or 1, not " + std::to_string(base));
            l.NotesBase = static_cast<std::int32_t>(base);
        }
        if (d.contains("intervals_base")) {
            const std::int64_t base = WholeNumber(d["intervals_base"], "intervals_base");
            if (base < 0 || base > 2)
                throw py::value_error("intervals_base takes 0, 1 or 2, not " +
                                      std::to_string(base));
            l.IntervalsOffset = static_cast<std::int32_t>(base) - 1;
        } else {
            l.IntervalsOffset = 0;  // the one-step interval written as 1
        }
        if (d.contains("list_separator"))
            l.ListSeparator = Separator(d["list_separator"], "list_separator");
        if (d.contains("field_separator"))
            l.FieldSeparator = Separator(d["field_separator"], "field_separator");
        if (d.contains("size")) {
            const std::int64_t size = WholeNumber(d["size"], "size");
            if (size < kMinRowSize || size > kMaxRowSize)
                throw py::value_error("size takes 2 to 100 notes, not " + std::to_string(size));
            l.RowSize = static_cast<std::int32_t>(size);
            return;
        }
        // Without a size, the first line's.
        if (Size() == 0)
            throw py::value_error(
                "the file is empty: no line to read the size from; give it "
                "as size=");
        l.RowSize = GuessRowSize(file_->Line(0).Text, l);
        if (l.RowSize < kMinRowSize)
            throw py::value_error(
                "the first line does not read with this layout at any size "
                "of 2 to 100 notes; give the layout as it was written");
    }

    std::runtime_error Changed() const {
        return std::runtime_error(file_->Path() +
                                  " changed on disk: its lines are no longer those indexed");
    }

    // A line that no longer reads is a file changed under us, or no row at all: said, never
    // guessed at. A file that only grew keeps every line indexed.
    ReadRow Read(std::int64_t i) const {
        const FileLine line = file_->Line(i);
        // Both are C++ exceptions, thrown with or without the interpreter's lock.
        if (line.Kind == FileLine::State::Missing)
            throw std::runtime_error(file_->Path() + " changed on disk: line " +
                                     std::to_string(i + 1) + " is no longer there");
        if (file_->Changed() && !file_->OnlyGrew()) throw Changed();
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
    // The file is read without the interpreter's lock, as it is indexed and searched; the object
    // owns the file, open until it is collected.
    py::class_<RowsFile>(m, "RowsFile",
                         "A result file: len(), f[i] and f[a:b] as tuples, iteration, and find().")
        .def("__len__", &RowsFile::Size)
        .def("__getitem__", &RowsFile::At, py::arg("i"))
        .def("__getitem__", &RowsFile::Slice, py::arg("slice"))
        .def("find", &RowsFile::Find, py::arg("segment"), py::arg("intervals") = false,
             py::arg("position") = 0, py::arg("progress") = py::none(),
             "The 0-based lines whose rows hold a segment of notes (or of intervals), anywhere\n"
             "(position 0) or from a 1-based position, typed as the rows browser takes it:\n"
             "\"11 10\". Ctrl-C stops it; `progress` is called with the share done\n"
             "(progress=True shows a tqdm bar).");
    m.def(
        "open_rows",
        [](const py::object& path, const py::object& layout, const py::object& progress) {
            if (!layout.is_none() && !py::isinstance<py::dict>(layout))
                throw py::type_error("layout takes a dict, not " + TypeName(layout));
            return RowsFile(Text(path, "path"),
                            layout.is_none() ? py::dict() : layout.cast<py::dict>(), progress);
        },
        py::arg("path"), py::arg("layout") = py::none(), py::arg("progress") = py::none(),
        "A result file opened through its line index (Ctrl-C stops the indexing; `progress`\n"
        "is called with the share indexed, as for find()). `layout`\n"
        "says how its lines were written, as a dict of size, notes, notes_base, intervals,\n"
        "intervals_base, separate_fields, list_separator and field_separator; by default the\n"
        "notes alone, from 0, separated by commas, the size read from the first line. A file\n"
        "that changed on disk while open raises RuntimeError when a line it lost is read; one\n"
        "that only grew keeps the lines it had.");
}

}  // namespace dodeko::python
