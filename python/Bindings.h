// The parts of the Python module dodeko, each binding one side of the engine.
#pragma once

#include <pybind11/pybind11.h>

#include <string>

#include "engine/rows/RowFilter.h"
#include "engine/rows/RowModel.h"

namespace dodeko::python {

// A run as Python asks for it: the row type by its Python name, the fixed beginning, and the
// filter; checked as the command line checks it, a refusal raised as ValueError.
struct RunRequest {
    RowType Type = RowType::All;
    RowState Row;
    std::optional<RowFilter> Filter;
    int Threads = 1;
};
RunRequest ReadRunRequest(int size, const std::string& kind, const pybind11::object& notes,
                          const pybind11::object& intervals, const pybind11::object& classes,
                          const pybind11::object& where, const pybind11::object& threads);

// rows(), rows_array() and count().
void BindRuns(pybind11::module_& module);
// Row and analyze().
void BindRow(pybind11::module_& module);
// open_rows() and its files.
void BindFiles(pybind11::module_& module);
// to_midi(), to_musicxml(), to_lilypond() and to_wav().
void BindExports(pybind11::module_& module);

}  // namespace dodeko::python
