// Python's values read with the checks every entry point shares: a value of the wrong type
// raises TypeError and one of the right type but out of its range ValueError, as Python's own
// functions do, each naming the argument.
#pragma once

#include <pybind11/pybind11.h>

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace dodeko::python {

// An int (a bool is one, as everywhere in Python, and numpy's integers are taken as
// operator.index takes them); one beyond 64 bits is refused for its size.
std::int64_t WholeNumber(const pybind11::handle& value, const char* name);
std::optional<std::int64_t> WholeNumberOrNone(const pybind11::handle& value, const char* name);
// An int of any size reduced modulo n (into 0..n-1), as Python's own % reduces it.
std::int64_t Residue(const pybind11::handle& value, std::int64_t n, const char* name);
// A float or an int.
double RealNumber(const pybind11::handle& value, const char* name);
std::string Text(const pybind11::handle& value, const char* name);
std::optional<std::string> TextOrNone(const pybind11::handle& value, const char* name);
// A text, or a sequence of texts: `where`.
std::vector<std::string> Texts(const pybind11::handle& value, const char* name);
// Notes or intervals as the command line's field: a text of numbers, or a sequence of ints
// (not bytes, whose items are ints too), none for None.
std::optional<std::string> NumbersField(const pybind11::handle& value, const char* name);
// Two ints: key_range.
std::pair<std::int64_t, std::int64_t> WholePair(const pybind11::handle& value, const char* name);
// The name of a value's type, for TypeError: "str", "float".
std::string TypeName(const pybind11::handle& value);

}  // namespace dodeko::python
