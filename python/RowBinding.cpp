// One row in Python: a value with its forms, matrix, class, invariances, combinatoriality and
// set classes; the set class of any collection of notes.
#include <pybind11/numpy.h>
#include <pybind11/stl.h>

#include <string>
#include <vector>

#include "engine/music/RowPitch.h"
#include "engine/rows/RowMatrix.h"
#include "engine/rows/RowReport.h"
#include "engine/rows/RowReportJson.h"
#include "python/Bindings.h"
#include "python/RowValue.h"
#include "python/Values.h"

namespace py = pybind11;

namespace dodeko::python {
namespace {

// Turns the empty result of ParseRowGroup for unknown letters into a ValueError, so the callers
// below can use the group without a test of their own.
RowGroup GroupOf(const std::string& group) {
    const std::optional<RowGroup> g = ParseRowGroup(group);
    if (!g) throw py::value_error("a group takes the letters I, R, M and Q, not " + group);
    return *g;
}

// Q joins the group only for All Int rows, as the command line's report has it.
RowProperties Properties(const PyRow& r, const std::string& group, std::int32_t segmentSize) {
    // This is the one range check for class_of, invariances, segments and analyze. At 12 notes it
    // refuses 0 and 13, and it comes before the group is parsed, so a call with both wrong reports
    // the segment.
    if (segmentSize < 1 || segmentSize > r.Size())
        throw py::value_error("a segment takes 1 to " + std::to_string(r.Size()) + " notes, not " +
                              std::to_string(segmentSize));
    return AnalyzeRow(r.Notes(), r.Size(), GroupOf(group), segmentSize);
}

// The cast makes a Python list, which is then turned into a tuple: callers get something they
// cannot change, and that Python can hash.
py::tuple Tuple(const std::vector<std::int32_t>& values) {
    return py::tuple(py::cast(values));
}

// The common shape of a set class in Python, used by set_class as it is and by segments through
// SegmentDict. A key added here appears in both.
py::dict ClassDict(const SegmentClass& s, std::int32_t n) {
    py::dict d;
    d["notes"] = s.Notes;
    d["prime_form"] = s.Prime;
    // An empty Forte name becomes None, so Python code can test for it. Both branches are wrapped
    // as py::object because the conditional needs a single type.
    d["forte"] = s.Forte.empty() ? py::object(py::none()) : py::object(py::str(s.Forte));
    d["set_class"] = SetClassText(s, n);
    d["interval_vector"] = s.Vector;
    return d;
}

// The position is put in first and the keys of ClassDict are copied after it; a Python dict keeps
// that order when it is shown.
py::dict SegmentDict(const SegmentClass& s, std::int32_t n) {
    py::dict d;
    d["position"] = s.From;
    for (const auto& [key, value] : ClassDict(s, n)) d[key] = value;
    return d;
}

// The arguments go through ReadExport, the reader of the exports' options, and the pitch settings
// it returns are what spells the notes. One name comes out for each pitch, in the order of
// RowPitches.
py::list PitchNames(const PyRow& r, const ExportArguments& arguments) {
    const ExportRequest request = ReadExport(arguments, r.Size(), false);
    py::list names;
    for (const NotePitch& p : RowPitches(r.Notes(), r.Size(), request.Settings.Pitch))
        names.append(PitchName(p));
    return names;
}

std::string Repr(const PyRow& r) {
    std::string notes;
    for (const std::int32_t note : r.Notes())
        notes += (notes.empty() ? "" : ", ") + std::to_string(note);
    // A name is left out when it merely says P and the first note: a row that begins on 7 and is
    // named P7 shows no name, but one named RI3 does.
    const bool ownName = r.Name() != "P" + std::to_string(r.Notes().front());
    // Python's own repr quotes and escapes the name, so quotes or backslashes in it still give a
    // proper string literal. Three notes might show as dodeko.Row([0, 1, 2], size=3, name='RI0').
    return "dodeko.Row([" + notes + "], size=" + std::to_string(r.Size()) +
           (ownName ? ", name=" + py::repr(py::str(r.Name())).cast<std::string>() : "") + ")";
}

void BindForms(py::class_<PyRow>& c) {
    c.def("T", &PyRow::Transposed, py::arg("k"), "The row transposed by k steps (any int).")
        .def("I", &PyRow::Inversion,
             "The inversion about the first note, x -> 2*first - x: the matrix's first column.")
        .def("R", &PyRow::Retrograde, "The row backwards.")
        .def(
            "RI", [](const PyRow& r) { return r.Inversion().Retrograde(); },
            "The inversion about the first note, backwards: I().R().")
        .def("form", &PyRow::Form, py::arg("name"),
             "A form by the matrix's name: P and I by the note they begin on, R and RI by the P\n"
             "or I they read backwards (\"P0\", \"RI7\").")
        .def("M", &PyRow::Multiplied, py::arg("u"),
             "Every note multiplied by u, a number prime to the size (M5 and M7 at 12 notes).\n"
             "No form of the matrix: its forms are named by a matrix of its own.")
        .def("Q", &PyRow::Rotated,
             "The row started just after its middle interval n/2 (All Int rows of even sizes).\n"
             "No form of the matrix: its forms are named by a matrix of its own.")
        .def(
            "matrix",
            [](const PyRow& r) {
                // The matrix is built anew for each call and its cells are copied into a numpy
                // array, so the array depends on neither the matrix nor the row afterwards, and
                // changing it leaves the row alone.
                const RowMatrix matrix(r.State());
                const std::int32_t n = r.Size();
                py::array_t<std::int32_t> out({n, n});
                // Unchecked access skips numpy's bounds test for each cell, so the loops must stay
                // within the n by n shape given above.
                auto cells = out.mutable_unchecked<2>();
                for (std::int32_t i = 0; i < n; ++i)
                    for (std::int32_t j = 0; j < n; ++j) cells(i, j) = matrix.At(i, j);
                return out;
            },
            "The matrix as a numpy array: P forms along its lines, I forms down its columns.");
}

// class_of, invariances and segments run the whole analysis through Properties and pick out their
// part; combinatoriality and derived call the engine's own functions for theirs. Bad lengths also
// differ: segments raises ValueError, derived returns None.
void BindTheory(py::class_<PyRow>& c) {
    c.def(
         "class_of",
         [](const PyRow& r, const std::string& group) {
             // The segments are not read here, so their length is 1, which passes the range check
             // for a row of any size.
             const RowProperties p = Properties(r, group, 1);
             py::dict d;
             d["representative"] = Tuple(p.Class.Representative);
             d["orbit_size"] = p.Class.OrbitSize;
             d["is_representative"] = p.Class.IsRepresentative;
             // The group comes from the result and not from the argument, because the analysis may
             // have dropped Q: IRMQ asked of a row that is not All Int is answered without it.
             d["group"] = GroupText(p.Group);
             d["rotation_left_out"] = p.RotationLeftOut;
             return d;
         },
         py::arg("group") = "IRMQ",
         "The row's class under transposition and the group's operations (letters of I, R, M\n"
         "and Q; Q for All Int rows only, as `group` then says): its least row from note 0,\n"
         "the rows of the class from note 0, and whether this row is the least.")
        .def(
            "invariances",
            [](const PyRow& r, const std::string& group) {
                // As in class_of, 1 is just a segment length that fits every row.
                return Properties(r, group, 1).Invariances;
            },
            py::arg("group") = "IRMQ",
            "The operations other than T that map the row to a transposition of itself (Q for\n"
            "All Int rows only).")
        .def(
            "combinatoriality",
            [](const PyRow& r) -> py::object {
                // An odd number of notes cannot be split into two equal halves, so the answer is
                // None and not an error.
                if (r.Size() % 2 != 0) return py::none();
                const Combinatoriality c = HexachordalCombinatoriality(r.Notes(), r.Size());
                // c holds transposition levels, while PartnerForms works out from them and the
                // notes which forms of the matrix they are. The dict gives both under the same
                // four letters, the levels at the top and the names under forms.
                const CombinatorialForms f = PartnerForms(c, r.Notes(), r.Size());
                py::dict forms;
                forms["P"] = f.P;
                forms["I"] = f.I;
                forms["RI"] = f.RI;
                forms["R"] = f.R;
                py::dict d;
                d["P"] = c.P;
                d["I"] = c.I;
                d["RI"] = c.RI;
                d["R"] = c.R;
                d["all"] = c.All();
                d["forms"] = forms;
                return d;
            },
            "Hexachordal combinatoriality (even sizes; else None): the transposition levels,\n"
            "and under 'forms' the partners by the matrix's names (the row's own R first).")
        .def(
            "segments",
            [](const PyRow& r, std::int32_t k, bool contiguous) {
                // A k outside 1 to the row's size raises ValueError in Properties. The result is
                // kept in a local because the loop below refers to a list inside it.
                const RowProperties p = Properties(r, "", k);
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
                // k below 1 is tested first so that the remainder never divides by zero. A k
                // larger than the row also ends here, since 12 % 24 is 12 and not 0.
                if (k < 1 || r.Size() % k != 0) return py::none();
                const std::optional<NoteSet> d = DerivedFrom(r.Notes(), r.Size(), k);
                return d ? py::object(py::cast(*d)) : py::object(py::none());
            },
            py::arg("k") = 3, "The prime form every discrete segment of k notes shares, or None.")
        .def(
            "pitch_names",
            [](const PyRow& r, py::object spelling, py::object note0Hz, py::object reg,
               py::object keyRange) {
                // The Python objects are handed on unread; ReadExport, called in PitchNames,
                // checks them.
                ExportArguments a;
                a.Spelling = std::move(spelling);
                a.Note0Hz = std::move(note0Hz);
                a.Register = std::move(reg);
                a.KeyRange = std::move(keyRange);
                return PitchNames(r, a);
            },
            py::arg("spelling") = "mixed", py::arg("note0_hz") = py::none(),
            py::arg("register") = "octave", py::arg("key_range") = py::make_tuple(21, 108),
            "The notes as the staff and the exports spell them (\"C4\", \"Eb4\", \"C#4 +33\"),\n"
            "with the exports' options.");
}

// A Row is a value: equal, hashed, measured and iterated by its notes and size, whatever it
// is named.
void BindValue(py::class_<PyRow>& c) {
    // Notes leave as a new tuple on each access, so a caller cannot alter the row. Iteration and
    // indexing go through such a tuple too, which gives negative indexes, slices and IndexError
    // their usual Python meaning.
    c.def_property_readonly(
         "notes", [](const PyRow& r) { return Tuple(r.Notes()); }, "The notes, in order.")
        .def_property_readonly("size", &PyRow::Size, "The notes of the scale.")
        .def_property_readonly("name", &PyRow::Name,
                               "The name given, or the form's as its matrix names it (\"P0\", "
                               "\"RI3\"); exports name the row by it.")
        .def_property_readonly(
            "intervals",
            [](const PyRow& r) {
                std::vector<std::int32_t> steps;
                // Written as k + 1 < size because the size is unsigned and subtracting 1 from 0
                // would wrap round. A row of n notes has n - 1 steps; at size 12 the step from 11
                // to 2 is -9, wrapped to 3.
                for (std::size_t k = 0; k + 1 < r.Notes().size(); ++k)
                    steps.push_back(
                        WrapToRow(std::int64_t{r.Notes()[k + 1]} - r.Notes()[k], r.Size()));
                return Tuple(steps);
            },
            "The steps from each note to the next, from 0 to size - 1.")
        .def("__len__", &PyRow::Size)
        .def("__iter__", [](const PyRow& r) { return py::iter(Tuple(r.Notes())); })
        .def("__getitem__",
             [](const PyRow& r, const py::object& at) { return py::object(Tuple(r.Notes())[at]); })
        .def("__repr__", &Repr)
        .def(
            "__eq__",
            [](const PyRow& a, const PyRow& b) {
                // Must agree with __hash__ below, which hashes the same size and notes: equal rows
                // with different hashes would be lost in sets and dicts. Being marked as an
                // operator, a comparison with another type gives NotImplemented, so Python answers
                // False and raises no TypeError.
                return a.Size() == b.Size() && a.Notes() == b.Notes();
            },
            py::is_operator())
        .def("__hash__",
             [](const PyRow& r) { return py::hash(py::make_tuple(r.Size(), Tuple(r.Notes()))); });
}

}  // namespace

// Every function holds the interpreter's lock: each is quick. A Row is immutable; what it
// returns is new and Python's own.
void BindRow(py::module_& m) {
    // The class is registered before the functions that take a Row, so their signatures show the
    // Python name. The four Bind calls below then add their methods to this same object.
    py::class_<PyRow> row(
        m, "Row", "A whole row of an n-note equal-tempered scale: every note once, from 0.");
    // The arguments arrive as plain handles, so PyRow's constructor reads them and words the
    // errors; with C++ types here pybind11 would reject a wrong type itself with its general
    // TypeError.
    row.def(py::init<const py::handle&, const py::handle&, const py::handle&>(), py::arg("notes"),
            py::arg("size") = py::none(), py::arg("name") = py::none(),
            "A row from its notes; each is taken modulo the size, which is their count unless\n"
            "given. A repeated or missing note raises ValueError.");
    BindValue(row);
    BindForms(row);
    BindTheory(row);
    // These methods look up the dodeko module when they are called, not now, so the functions they
    // use may be bound later than this.
    BindDisplay(row);

    m.def(
        "analyze",
        [](const PyRow& row, const std::string& group, std::int32_t segmentSize) {
            // The properties are written as JSON text and read back by Python's json, so the dict
            // has the keys of that JSON and a change to PropertiesJson shows here with no further
            // binding. The matrix is built separately, as the properties do not bring it.
            return py::module_::import("json").attr("loads")(
                PropertiesJson(Properties(row, group, segmentSize), RowMatrix(row.State())));
        },
        py::arg("row"), py::arg("group") = "IRMQ", py::arg("segment_size") = 3,
        "Everything the row theory says of a row, as the dict of dodeko-cli --analyze --json.");
    m.def(
        "set_class",
        [](const py::handle& notes, const py::handle& size) {
            // The size is read as 64 bits and its range checked before it is narrowed; from 2 to
            // 100 the casts to 32 bits below lose nothing.
            const std::int64_t n = WholeNumber(size, "size");
            if (n < kMinRowSize || n > kMaxRowSize)
                throw py::value_error("size takes 2 to 100 notes, not " + std::to_string(n));
            // A string can be iterated too, character by character, so it is refused by name
            // before the general test.
            if (py::isinstance<py::str>(notes) || !py::hasattr(notes, "__iter__"))
                throw py::type_error("notes takes a collection of ints, not " + TypeName(notes));
            NoteSet set;
            // Each note is reduced by the size but repeats stay in: at size 12 both 2 and 14 put
            // in a 2. Merging them is left to ClassOfNotes.
            for (const py::handle note : notes)
                set.push_back(static_cast<std::int32_t>(Residue(note, n, "notes")));
            const SegmentClass s = ClassOfNotes(std::move(set), static_cast<std::int32_t>(n));
            // The same dict as an entry of segments, without the position, since loose notes have
            // no place in a row.
            return ClassDict(s, static_cast<std::int32_t>(n));
        },
        py::arg("notes"), py::arg("size") = 12,
        "The set class of any notes (each modulo the size, repeats as one): their prime form,\n"
        "Forte name at 12 notes, the class as the report writes it, and interval vector.");
}

}  // namespace dodeko::python
