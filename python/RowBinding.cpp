// One row in Python: its forms, matrix, class, invariances, combinatoriality, set classes.
#include <pybind11/numpy.h>
#include <pybind11/stl.h>

#include <string>
#include <utility>
#include <vector>

#include "engine/rows/RowInput.h"
#include "engine/rows/RowMatrix.h"
#include "engine/rows/RowReport.h"
#include "engine/rows/RowReportJson.h"
#include "engine/rows/RowTheory.h"
#include "python/Bindings.h"
#include "python/Values.h"

namespace py = pybind11;

namespace dodeko::python {
namespace {

// A whole row of an n-note scale, each note once, read as the command line reads --analyze.
class PyRow {
public:
    PyRow(const std::vector<std::int64_t>& notes, int size) {
        if (size < kMinRowSize || size > kMaxRowSize)
            throw py::value_error("size takes " + std::to_string(kMinRowSize) + " to " +
                                  std::to_string(kMaxRowSize) + " notes, not " +
                                  std::to_string(size));
        RowText in;
        in.RowSize = size;
        for (const std::int64_t note : notes)
            in.Notes += (in.Notes.empty() ? "" : ",") + std::to_string(note);
        const RowBuild build = BuildRow(in);
        if (build.Refusal) throw py::value_error(RefusalText(*build.Refusal, "notes", "notes"));
        if (build.Row.NoteCount != size)
            throw py::value_error("a row of " + std::to_string(size) + " notes takes " +
                                  std::to_string(size) + " notes, not " +
                                  std::to_string(build.Row.NoteCount));
        n_ = size;
        state_ = build.Row;
        notes_.assign(state_.Notes.begin() + 1, state_.Notes.begin() + 1 + n_);
    }
    PyRow(Row notes, std::int32_t n)
        : PyRow(std::vector<std::int64_t>(notes.begin(), notes.end()), n) {}

    const Row& Notes() const { return notes_; }
    std::int32_t Size() const { return n_; }
    // In 64 bits, reduced first: a step near the top of a 32-bit int must not wrap.
    PyRow Transposed(const py::object& steps) const {
        const std::int64_t k = Residue(steps, n_, "k");
        Row out = notes_;
        for (std::int32_t& note : out)
            note = static_cast<std::int32_t>(((note + k) % n_ + n_) % n_);
        return {out, n_};
    }
    PyRow Inversion() const { return {Inverted(notes_, n_), n_}; }
    PyRow Retrograde() const { return {Retrograded(notes_), n_}; }
    PyRow Multiplied(const py::object& value) const {
        const auto reduced = static_cast<std::int32_t>(Residue(value, n_, "u"));
        if (std::gcd(reduced, n_) != 1)
            throw py::value_error("M takes a unit of " + std::to_string(n_) +
                                  " notes (a number prime to it), not " +
                                  py::str(value).cast<std::string>());
        return {dodeko::Multiplied(notes_, reduced, n_), n_};
    }
    PyRow Rotated() const {
        const std::optional<Row> out = RotatedAtMiddle(notes_, n_);
        if (!out)
            throw py::value_error("Q takes a row with the interval " + std::to_string(n_ / 2) +
                                  " once (an All Int row of an even size)");
        return {*out, n_};
    }
    py::array_t<std::int32_t> Matrix() const {
        const RowMatrix matrix(state_);
        py::array_t<std::int32_t> out({n_, n_});
        auto cells = out.mutable_unchecked<2>();
        for (std::int32_t i = 0; i < n_; ++i)
            for (std::int32_t j = 0; j < n_; ++j) cells(i, j) = matrix.At(i, j);
        return out;
    }
    RowGroup Group(const std::string& group) const {
        const std::optional<RowGroup> g = ParseRowGroup(group);
        if (!g) throw py::value_error("a group takes the letters I, R, M and Q, not " + group);
        return *g;
    }
    RowProperties Properties(const std::string& group, std::int32_t segmentSize) const {
        if (segmentSize < 1 || segmentSize > n_)
            throw py::value_error("a segment takes 1 to " + std::to_string(n_) + " notes, not " +
                                  std::to_string(segmentSize));
        return AnalyzeRow(notes_, n_, Group(group), segmentSize);
    }
    std::string Json(const std::string& group, std::int32_t segmentSize) const {
        return PropertiesJson(Properties(group, segmentSize), RowMatrix(state_));
    }
    std::string Text() const {
        std::string text;
        for (const std::int32_t note : notes_)
            text += (text.empty() ? "" : ", ") + std::to_string(note);
        return text;
    }

private:
    std::int32_t n_ = 12;
    RowState state_;
    Row notes_;
};

py::dict SegmentDict(const SegmentClass& s, std::int32_t n) {
    py::dict d;
    d["position"] = s.From;
    d["notes"] = s.Notes;
    d["prime_form"] = s.Prime;
    d["forte"] = s.Forte.empty() ? py::object(py::none()) : py::object(py::str(s.Forte));
    d["set_class"] = SetClassText(s, n);
    d["interval_vector"] = s.Vector;
    return d;
}

}  // namespace

void BindRow(py::module_& m) {
    py::class_<PyRow>(m, "Row",
                      "A whole row of an n-note equal-tempered scale: every note once, from 0.")
        .def(py::init<const std::vector<std::int64_t>&, int>(), py::arg("notes"),
             py::arg("size") = 12,
             "A row from its notes; each is taken modulo the size, and a repeated or missing "
             "note raises ValueError.")
        .def_property_readonly(
            "notes", [](const PyRow& r) { return py::tuple(py::cast(r.Notes())); },
            "The notes, in order.")
        .def_property_readonly("size", &PyRow::Size, "The notes of the scale.")
        .def("T", &PyRow::Transposed, py::arg("k"), "The row transposed by k steps (any int).")
        .def("I", &PyRow::Inversion, "The inversion about the first note.")
        .def("R", &PyRow::Retrograde, "The row backwards.")
        .def(
            "RI", [](const PyRow& r) { return r.Inversion().Retrograde(); },
            "The inversion backwards.")
        .def("M", &PyRow::Multiplied, py::arg("u"),
             "Every note multiplied by u, a number prime to the size (M5 and M7 at 12 notes).")
        .def("Q", &PyRow::Rotated,
             "The row started just after its middle interval n/2 (All Int rows of even sizes).")
        .def("matrix", &PyRow::Matrix,
             "The matrix as a numpy array: P forms along its lines, I forms down its columns.")
        .def(
            "class_of",
            [](const PyRow& r, const std::string& group) {
                const RowClass c = ClassOf(r.Notes(), r.Size(), r.Group(group));
                py::dict d;
                d["representative"] = py::tuple(py::cast(c.Representative));
                d["orbit_size"] = c.OrbitSize;
                d["is_representative"] = c.IsRepresentative;
                return d;
            },
            py::arg("group") = "IRMQ",
            "The row's class under transposition and the group's operations (letters of I, R, M\n"
            "and Q): its least row from note 0, the rows of the class from note 0, and whether\n"
            "this row is the least.")
        .def(
            "invariances",
            [](const PyRow& r, const std::string& group) {
                return Invariances(r.Notes(), r.Size(), r.Group(group));
            },
            py::arg("group") = "IRMQ",
            "The operations other than T that map the row to a transposition of itself.")
        .def(
            "combinatoriality",
            [](const PyRow& r) -> py::object {
                if (r.Size() % 2 != 0) return py::none();
                const Combinatoriality c = HexachordalCombinatoriality(r.Notes(), r.Size());
                py::dict d;
                d["P"] = c.P;
                d["I"] = c.I;
                d["RI"] = c.RI;
                d["R"] = c.R;
                d["all"] = c.All();
                return d;
            },
            "Hexachordal combinatoriality with its transposition levels (even sizes; else "
            "None).")
        .def(
            "segments",
            [](const PyRow& r, std::int32_t k, bool contiguous) {
                const RowProperties p = r.Properties("", k);
                py::list out;
                for (const SegmentClass& s : contiguous ? p.Contiguous : p.Discrete)
                    out.append(SegmentDict(s, r.Size()));
                return out;
            },
            py::arg("k"), py::arg("contiguous") = false,
            "The segments of k notes (discrete ones when k divides the size, or every\n"
            "contiguous one) with their prime forms, Forte names at 12 notes and interval\n"
            "vectors.")
        .def(
            "derived",
            [](const PyRow& r, std::int32_t k) -> py::object {
                if (k < 1 || r.Size() % k != 0) return py::none();
                const std::optional<NoteSet> d = DerivedFrom(r.Notes(), r.Size(), k);
                return d ? py::object(py::cast(*d)) : py::object(py::none());
            },
            py::arg("k") = 3, "The prime form every discrete segment of k notes shares, or None.")
        .def("__repr__",
             [](const PyRow& r) {
                 return "dodeko.Row([" + r.Text() + "], size=" + std::to_string(r.Size()) + ")";
             })
        .def("__eq__", [](const PyRow& a, const PyRow& b) {
            return a.Size() == b.Size() && a.Notes() == b.Notes();
        });

    m.def(
        "analyze",
        [](const PyRow& row, const std::string& group, std::int32_t segmentSize) {
            return py::module_::import("json").attr("loads")(row.Json(group, segmentSize));
        },
        py::arg("row"), py::arg("group") = "IRMQ", py::arg("segment_size") = 3,
        "Everything the row theory says of a row, as the dict of dodeko-cli --analyze --json.");
}

}  // namespace dodeko::python
