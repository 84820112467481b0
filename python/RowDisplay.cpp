// Rows as a notebook shows them: a Row with its pictures and player, and tables of rows.
#include <pybind11/pybind11.h>

#include <algorithm>
#include <string>

#include "engine/files/OutputSettings.h"
#include "engine/files/RowLine.h"
#include "engine/music/RowPictures.h"
#include "engine/music/XmlText.h"
#include "python/Bindings.h"
#include "python/RowValue.h"
#include "python/Values.h"

namespace py = pybind11;

namespace dodeko::python {
namespace {

// The row on the circle of its scale, its notes numbered from notes_base.
std::string CirclePicture(const PyRow& r, const py::handle& notesBase, const py::handle& side,
                          const py::handle& title) {
    const std::int64_t base = WholeNumber(notesBase, "notes_base");
    if (base != 0 && base != 1)
        throw py::value_error("notes_base takes 0 or 1, not " + std::to_string(base));
    const std::int64_t pixels = WholeNumber(side, "side");
    if (pixels < 100 || pixels > 4000)
        throw py::value_error("side takes 100 to 4000 pixels, not " + std::to_string(pixels));
    OutputSettings settings;
    settings.NotesBase = static_cast<std::int32_t>(base);
    const std::string named = title.is_none() ? r.Name() : Text(title, "title");
    return CircleSvg(r.Notes(), r.Size(), LineLayout::From(settings, r.Size()), named,
                     static_cast<double>(pixels));
}

// The staff, the circle, the intervals and the matrix (P forms along its lines), in a block of
// its own.
std::string RowHtml(const py::object& self) {
    const py::module_ dodeko = py::module_::import("dodeko");
    std::string html = "<div class=\"dodeko-row\">\n";
    html += py::cast<std::string>(dodeko.attr("staff_svg")(self));
    html += CirclePicture(py::cast<const PyRow&>(self), py::int_(0), py::int_(320), py::none());
    html += "<p>Intervals: ";
    for (const py::handle step : self.attr("intervals"))
        html += std::to_string(py::cast<int>(step)) + " ";
    html += "</p>\n<table class=\"dodeko-matrix\" style=\"font-family: monospace\">\n";
    for (const py::handle line : self.attr("matrix")()) {
        html += "<tr>";
        for (const py::handle cell : line)
            html += "<td>" + std::to_string(py::cast<int>(cell)) + "</td>";
        html += "</tr>\n";
    }
    return html + "</table>\n<p>" + XmlText(py::cast<std::string>(py::repr(self))) +
           "</p>\n</div>\n";
}

// Rows as a notebook lists them: a table of the first `limit`, each with its staff, then how
// many more there are. Only those shown are drawn, so a list of a million is as quick to show
// as one of ten.
struct RowTable {
    py::list Rows;
    std::int64_t Size = 0;  // of the scale; 0: each row's own
    std::int64_t Limit = 20;
};

std::string TableHtml(const RowTable& t) {
    const py::module_ dodeko = py::module_::import("dodeko");
    const py::object rowType = dodeko.attr("Row");
    const std::size_t shown =
        std::min<std::size_t>(t.Rows.size(), static_cast<std::size_t>(t.Limit));
    std::string html =
        "<table class=\"dodeko-rows\">\n<tr><th>#</th><th>notes</th><th>staff</th></tr>\n";
    for (std::size_t i = 0; i < shown; ++i) {
        const py::object item = t.Rows[i];
        const py::object row = py::isinstance(item, rowType)
                                   ? item
                                   : rowType(item, t.Size == 0 ? py::object(py::none())
                                                               : py::object(py::int_(t.Size)));
        std::string notes;
        for (const py::handle note : row.attr("notes"))
            notes += std::to_string(py::cast<int>(note)) + " ";
        html += "<tr><td>" + std::to_string(i) + "</td><td style=\"font-family: monospace\">" +
                notes + "</td><td>" + py::cast<std::string>(dodeko.attr("staff_svg")(row)) +
                "</td></tr>\n";
    }
    html += "</table>\n";
    if (shown < t.Rows.size())
        html += "<p>and " + std::to_string(t.Rows.size() - shown) + " more rows</p>\n";
    return html;
}

}  // namespace

void BindTable(py::module_& m) {
    py::class_<RowTable>(m, "RowTable",
                         "Rows shown as a table in a notebook: the first `limit`, each with its "
                         "staff.")
        .def(
            py::init([](const py::iterable& rows, const py::handle& size, const py::handle& limit) {
                RowTable t;
                t.Rows = py::list(rows);
                t.Size = WholeNumber(size, "size");
                t.Limit = WholeNumber(limit, "limit");
                if (t.Limit < 1 || t.Limit > 1000)
                    throw py::value_error("limit takes 1 to 1000 rows, not " +
                                          std::to_string(t.Limit));
                return t;
            }),
            py::arg("rows"), py::arg("size") = 0, py::arg("limit") = 20,
            "A table of rows (Rows or sequences of notes, of a scale of `size` notes or their\n"
            "own count); it keeps a list of them, and draws only the first `limit`.")
        .def("__len__", [](const RowTable& t) { return t.Rows.size(); })
        .def("__repr__",
             [](const RowTable& t) {
                 return "RowTable(" + std::to_string(t.Rows.size()) + " rows)";
             })
        .def("_repr_html_", &TableHtml, "The first rows with their staves, and how many more.");
}

// Each holds the interpreter's lock; what it returns is new and the caller's.
void BindDisplay(py::class_<PyRow>& c) {
    c.def(
         "staff_svg",
         [](const py::object& self, const py::kwargs& options) {
             return py::module_::import("dodeko").attr("staff_svg")(self, **options);
         },
         "The row's staff as SVG text, with the options of dodeko.staff_svg.")
        .def("circle_svg", &CirclePicture, py::arg("notes_base") = 0, py::arg("side") = 800,
             py::arg("title") = py::none(),
             "The row on the circle of its scale as SVG text, side pixels square, its notes\n"
             "numbered from notes_base (0 or 1) and each step labelled with its interval; titled\n"
             "by title, else by the row's name.")
        .def("_repr_html_", &RowHtml,
             "What a notebook shows: the staff, the circle, the intervals and the matrix.")
        .def(
            "audio",
            [](const py::object& self, const py::kwargs& options) {
                // The sound as IPython's player takes it: the bytes of a WAV file made by
                // to_wav, in a folder removed with them read.
                const py::module_ tempfile = py::module_::import("tempfile");
                const py::object folder = tempfile.attr("TemporaryDirectory")();
                const py::object path = py::module_::import("os").attr("path").attr("join")(
                    folder.attr("name"), "row.wav");
                py::module_::import("dodeko").attr("to_wav")(self, path, **options);
                const py::object file = py::module_::import("builtins").attr("open")(path, "rb");
                const py::object bytes = file.attr("read")();
                file.attr("close")();
                folder.attr("cleanup")();
                return py::module_::import("IPython.display")
                    .attr("Audio")(py::arg("data") = bytes);
            },
            "The row played, as IPython.display.Audio shows it: the WAV of to_wav, with its\n"
            "options (IPython needed).");
}

}  // namespace dodeko::python
