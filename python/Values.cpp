// Reading Python's values with one set of type and value checks.
#include "python/Values.h"

namespace py = pybind11;

namespace dodeko::python {
namespace {

// Turns Python objects into C++ numbers and texts, or raises an error, as a rule one that names
// the argument. Whole numbers go through IndexOf first, which hands back a real Python int;
// WholeNumber then fits it into 64 bits, while Residue reduces it when it is still of unlimited
// size. The readers of lists and pairs check the container and then read item by item with the
// same functions. They call the Python API, so the interpreter's lock must be held.
[[noreturn]] void WrongType(const char* name, const char* wanted, const py::handle& value) {
    throw py::type_error(std::string(name) + " takes " + wanted + ", not " + TypeName(value));
}

// An int, or what Python's operator.index takes for one (numpy's integers).
py::int_ IndexOf(const py::handle& value, const char* name) {
    if (PyLong_Check(value.ptr())) return py::reinterpret_borrow<py::int_>(value);
    if (!PyIndex_Check(value.ptr())) WrongType(name, "an int", value);
    // The type has __index__, but the call can still raise; that exception goes on unchanged.
    PyObject* index = PyNumber_Index(value.ptr());
    if (index == nullptr) throw py::error_already_set();
    return py::reinterpret_steal<py::int_>(index);
}

}  // namespace

std::string TypeName(const py::handle& value) {
    return py::str(py::type::handle_of(value).attr("__name__")).cast<std::string>();
}

std::int64_t WholeNumber(const py::handle& value, const char* name) {
    const py::int_ whole = IndexOf(value, name);
    int overflow = 0;
    const long long n = PyLong_AsLongLongAndOverflow(whole.ptr(), &overflow);
    // An int past 64 bits sets the flag and no Python error, so the flag is tested: the value
    // returned then is -1, which is also a proper number.
    if (overflow != 0)
        throw py::value_error(std::string(name) +
                              " is out of range: " + py::str(value).cast<std::string>());
    return n;
}

std::int64_t Residue(const py::handle& value, std::int64_t n, const char* name) {
    const py::int_ whole = IndexOf(value, name);
    // Python's % takes the sign of the divisor, so -1 modulo 12 is 11, where C++ gives -1; 2**70
    // works as well, and n = 0 raises ZeroDivisionError.
    const py::object rest =
        py::reinterpret_steal<py::object>(PyNumber_Remainder(whole.ptr(), py::int_(n).ptr()));
    if (!rest) throw py::error_already_set();
    return rest.cast<std::int64_t>();
}

std::optional<std::int64_t> WholeNumberOrNone(const py::handle& value, const char* name) {
    if (value.is_none()) return std::nullopt;
    return WholeNumber(value, name);
}

double RealNumber(const py::handle& value, const char* name) {
    if (!PyFloat_Check(value.ptr()) && !PyLong_Check(value.ptr()))
        WrongType(name, "a number", value);
    const double x = PyFloat_AsDouble(value.ptr());
    // -1.0 is both a proper value and the mark of a failure, so only a pending Python error tells
    // them apart.
    if (x == -1.0 && PyErr_Occurred()) throw py::error_already_set();  // an int past a double
    return x;
}

std::string Text(const py::handle& value, const char* name) {
    if (!py::isinstance<py::str>(value)) WrongType(name, "a str", value);
    return value.cast<std::string>();
}

std::optional<std::string> TextOrNone(const py::handle& value, const char* name) {
    if (value.is_none()) return std::nullopt;
    return Text(value, name);
}

std::vector<std::string> Texts(const py::handle& value, const char* name) {
    if (value.is_none()) return {};
    if (py::isinstance<py::str>(value)) return {value.cast<std::string>()};
    if (!py::isinstance<py::list>(value) && !py::isinstance<py::tuple>(value))
        WrongType(name, "a str or a list of them", value);
    std::vector<std::string> out;
    for (const py::handle item : value) out.push_back(Text(item, name));
    return out;
}

std::optional<std::string> NumbersField(const py::handle& value, const char* name) {
    if (value.is_none()) return std::nullopt;
    if (py::isinstance<py::str>(value)) return value.cast<std::string>();
    if (py::isinstance<py::bytes>(value) || py::isinstance<py::bytearray>(value) ||
        !py::isinstance<py::sequence>(value))
        WrongType(name, "a sequence of ints or a str", value);
    std::string text;
    for (const py::handle item : value) {
        if (!PyIndex_Check(item.ptr())) WrongType(name, "a sequence of ints", item);
        if (!text.empty()) text += ',';
        // (0, 4, 7) becomes 0,4,7; an empty sequence gives an empty text, not nullopt.
        text += std::to_string(WholeNumber(item, name));
    }
    return text;
}

std::pair<std::int64_t, std::int64_t> WholePair(const py::handle& value, const char* name) {
    // The sequence test comes first, because len of an object without a length raises an error
    // that does not name the argument.
    if (!py::isinstance<py::sequence>(value) || py::isinstance<py::str>(value) ||
        py::len(value) != 2)
        WrongType(name, "a pair of ints (low, high)", value);
    const py::sequence pair = py::reinterpret_borrow<py::sequence>(value);
    return {WholeNumber(pair[0], name), WholeNumber(pair[1], name)};
}

}  // namespace dodeko::python
