// The parts of the Python module dodeko, each binding one side of the engine. Every binding
// states how it holds the interpreter's lock and who owns what it returns.
#pragma once

#include <pybind11/numpy.h>
#include <pybind11/pybind11.h>

#include <cstdint>

#include "engine/request/ExportRequest.h"
#include "engine/request/RunRequest.h"

namespace dodeko::python {

// The arguments rows(), rows_array() and count() share, checked by the front door as the
// command line's are: a wrong type raises TypeError, a refused value ValueError in the
// command line's words.
struct RunArguments {
    pybind11::object Size, Kind, Notes, Intervals, Dup, Classes, Where, Threads;
};
RunRequest ReadRunRequest(const RunArguments& arguments);

// The options of a music file as given, each a Python value until the front door checks
// them; one left null keeps its default.
struct ExportArguments {
    pybind11::object Size, Tempo, Program, Note0Hz, Spelling, Register, KeyRange, Title, PeakDb,
        SoundFont;
};
ExportRequest ReadExport(const ExportArguments& arguments, std::int32_t rowSize, bool rendersSound);

// Called with the lock held; it lets go of it while the search fills the array, which then
// owns its memory (unmapped with the array's last view).
pybind11::array_t<std::uint8_t> RowsArray(RunRequest request, std::int64_t mostRows,
                                          pybind11::object progress);

// rows(), rows_array() and count().
void BindRuns(pybind11::module_& module);
// Row and analyze().
void BindRow(pybind11::module_& module);
// open_rows() and its files.
void BindFiles(pybind11::module_& module);
// to_midi(), to_musicxml(), to_lilypond(), to_wav() and staff_svg().
void BindExports(pybind11::module_& module);
// A Row's staff_svg(), circle_svg(), _repr_html_() and audio(); RowTable.
class PyRow;
void BindDisplay(pybind11::class_<PyRow>& row);
void BindTable(pybind11::module_& module);
// properties().
void BindProperties(pybind11::module_& module);

}  // namespace dodeko::python
