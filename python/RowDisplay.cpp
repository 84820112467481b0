// A Row as a notebook shows it: its staff, intervals and matrix as HTML, and a player.
#include <pybind11/pybind11.h>

#include <string>

#include "python/Bindings.h"
#include "python/RowValue.h"

namespace py = pybind11;

namespace dodeko::python {
namespace {

std::string Escaped(const std::string& text) {
    std::string out;
    for (const char c : text) {
        if (c == '&')
            out += "&amp;";
        else if (c == '<')
            out += "&lt;";
        else if (c == '>')
            out += "&gt;";
        else
            out += c;
    }
    return out;
}

// The staff, the intervals and the matrix (P forms along its lines), in a block of its own.
std::string RowHtml(const py::object& self) {
    const py::module_ dodeko = py::module_::import("dodeko");
    std::string html = "<div class=\"dodeko-row\">\n";
    html += py::cast<std::string>(dodeko.attr("staff_svg")(self));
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
    return html + "</table>\n<p>" + Escaped(py::cast<std::string>(py::repr(self))) +
           "</p>\n</div>\n";
}

}  // namespace

// Each holds the interpreter's lock; what it returns is new and the caller's.
void BindDisplay(py::class_<PyRow>& c) {
    c.def(
         "staff_svg",
         [](const py::object& self, const py::kwargs& options) {
             return py::module_::import("dodeko").attr("staff_svg")(self, **options);
         },
         "The row's staff as SVG text, with the options of dodeko.staff_svg.")
        .def("_repr_html_", &RowHtml,
             "What a notebook shows: the staff, the intervals and the matrix.")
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
