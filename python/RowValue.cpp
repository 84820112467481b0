// A row as a Python value: read and checked once, its forms named by the matrix they lie in.
#include "python/RowValue.h"

#include <numeric>
#include <optional>
#include <utility>

#include "engine/music/RowExport.h"
#include "engine/rows/RowInput.h"
#include "python/Values.h"

namespace py = pybind11;

namespace dodeko::python {
namespace {

// Builds a row from Python's notes and derives others from it. The public constructor has the
// engine check the notes and makes the row its own origin; the private one takes its notes
// unchecked. Transposing, inverting and turning back go through Formed, which keeps the origin and
// works out the new name, and Form looks a name up in that same origin. Multiplied and Rotated
// give rows that are their own origin.
std::string SizeText(std::int64_t size) {
    return "size takes " + std::to_string(kMinRowSize) + " to " + std::to_string(kMaxRowSize) +
           " notes, not " + std::to_string(size);
}

}  // namespace

PyRow::PyRow(const py::handle& notes, const py::handle& size, const py::handle& name) {
    if (py::isinstance<py::str>(notes) || py::isinstance<py::bytes>(notes) ||
        !py::hasattr(notes, "__iter__"))
        throw py::type_error("notes takes a sequence of ints, not " + TypeName(notes));
    // Copied into a list first, since the notes may come from a generator, which can be neither
    // counted nor read twice.
    const py::list items(py::reinterpret_borrow<py::object>(notes));
    const std::int64_t count = static_cast<std::int64_t>(items.size());
    const std::int64_t scale = size.is_none() ? count : WholeNumber(size, "size");
    if (scale < kMinRowSize || scale > kMaxRowSize) throw py::value_error(SizeText(scale));
    RowText in;
    in.RowSize = static_cast<std::int32_t>(scale);
    for (const py::handle note : items)
        in.Notes += (in.Notes.empty() ? "" : ",") + std::to_string(Residue(note, scale, "notes"));
    const RowBuild build = BuildRow(in);
    if (build.Refusal) throw py::value_error(RefusalText(*build.Refusal, "notes", "notes"));
    if (build.Row.NoteCount != scale)
        throw py::value_error("a row of " + std::to_string(scale) + " notes takes " +
                              std::to_string(scale) + " notes, not " + std::to_string(count));
    n_ = in.RowSize;
    state_ = build.Row;
    // state_ keeps the notes from index 1 on, so they are copied from one past its start; the
    // private constructor shifts them back the same way.
    notes_.assign(state_.Notes.begin() + 1, state_.Notes.begin() + 1 + n_);
    origin_ = notes_;
    kind_ = "P";
    name_ = name.is_none() ? "P" + std::to_string(notes_.front()) : Text(name, "name");
}

PyRow::PyRow(Row notes, std::int32_t n, const Row& origin, std::string kind, std::string name)
    : n_(n),
      notes_(std::move(notes)),
      origin_(origin),
      kind_(std::move(kind)),
      name_(std::move(name)) {
    state_.RowSize = n_;
    state_.NoteCount = n_;
    std::copy(notes_.begin(), notes_.end(), state_.Notes.begin() + 1);
}

// T keeps the kind of a form; R turns it back, and the inversion about the first note
// inverts it (the inversion of R5 is an RI), so that the name is the kind and the note the
// matrix numbers it by: the first of a P or I, the last of an R or RI.
PyRow PyRow::Formed(Row notes, bool inverts, bool turns) const {
    // Each flag flips one half of the kind: RI3 turned back has backwards false and inverted true,
    // so it is an I, and its first note, the former last, is 3: I3.
    const bool inverted = (kind_ == "I" || kind_ == "RI") != inverts;
    const bool backwards = (kind_[0] == 'R') != turns;
    std::string kind = std::string(backwards ? "R" : "") + (inverted ? "I" : backwards ? "" : "P");
    const std::int32_t note = backwards ? notes.back() : notes.front();
    std::string name = kind + std::to_string(note);
    return {std::move(notes), n_, origin_, std::move(kind), std::move(name)};
}

PyRow PyRow::Transposed(const py::handle& steps) const {
    const std::int64_t k = Residue(steps, n_, "k");
    Row out = notes_;
    for (std::int32_t& note : out) note = WrapToRow(std::int64_t{note} + k, n_);
    return Formed(std::move(out), false, false);
}

PyRow PyRow::Inversion() const {
    Row out = notes_;
    // The first note maps to itself, 2 * 3 - 3 = 3, and a 5 after it to 1; a negative result is
    // wrapped into the row's range.
    for (std::int32_t& note : out) note = WrapToRow(2 * std::int64_t{notes_.front()} - note, n_);
    return Formed(std::move(out), true, false);
}

PyRow PyRow::Retrograde() const {
    return Formed(Retrograded(notes_), false, true);
}

PyRow PyRow::Form(const std::string& name) const {
    // Looked up from origin_, not notes_, so a name means the same form whichever form of the
    // matrix is asked.
    std::optional<Row> form = RowForm(origin_, n_, name);
    if (!form)
        throw py::value_error("a form is P, I, R or RI and a note from 0 to " +
                              std::to_string(n_ - 1) + " (P0, RI7), not " + name);
    const std::size_t letters = name.find_first_of("0123456789");
    return {std::move(*form), n_, origin_, name.substr(0, letters), name};
}

PyRow PyRow::Multiplied(const py::handle& unit) const {
    const auto u = static_cast<std::int32_t>(Residue(unit, n_, "u"));
    // A factor that shares a divisor with the size would make notes coincide: at 12, 3 sends both
    // 0 and 4 to 0. So 1, 5, 7 and 11 pass there.
    if (std::gcd(u, n_) != 1)
        throw py::value_error("M takes a unit of " + std::to_string(n_) +
                              " notes (a number prime to it), not " +
                              py::str(unit).cast<std::string>());
    Row out = dodeko::Multiplied(notes_, u, n_);
    // out is copied rather than moved because it is the new origin too.
    return {out, n_, out, "P", "M" + std::to_string(u) + " of " + name_};
}

PyRow PyRow::Rotated() const {
    const std::optional<Row> out = RotatedAtMiddle(notes_, n_);
    if (!out)
        throw py::value_error("Q takes a row with the interval " + std::to_string(n_ / 2) +
                              " once (an All Int row of an even size)");
    return {*out, n_, *out, "P", "Q of " + name_};
}

}  // namespace dodeko::python
