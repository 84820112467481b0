// Ctrl-C and the progress callback, looked at during a wait.
#include "python/Watch.h"

#include <algorithm>

namespace py = pybind11;

namespace dodeko::python {
namespace {

// Looks after signals and progress during a wait, with the interpreter's lock held. The
// constructor turns the progress argument into a callable or None; LookNow then raises what a
// signal handler raised and reports the share at most once per interval, and Done reports the
// whole.
constexpr auto kProgressEvery = std::chrono::milliseconds(100);

// progress=True: a tqdm bar on standard error, set to each share reported.
py::object TqdmBar() {
    py::object tqdm;
    try {
        tqdm = py::module_::import("tqdm").attr("tqdm");
    } catch (py::error_already_set&) {
        throw py::import_error(
            "progress=True shows a bar with tqdm, which is not installed (python3-tqdm)");
    }
    py::object bar = tqdm(py::arg("total") = 100, py::arg("unit") = "%",
                          py::arg("bar_format") = "{l_bar}{bar}| {elapsed}<{remaining}");
    // The callable keeps the bar alive through its own reference. The share 1.0 that Done sends
    // fills the bar and closes it.
    return py::cpp_function([bar](double share) {
        bar.attr("n") = std::min(100.0, share * 100);
        bar.attr("refresh")();
        if (share >= 1.0) bar.attr("close")();
    });
}

}  // namespace

Watch::Watch(RunContext& run, py::object progress) : run_(run), progress_(std::move(progress)) {
    if (progress_.ptr() == Py_True) progress_ = TqdmBar();
    if (progress_.ptr() == Py_False) progress_ = py::none();
    if (!progress_.is_none() && !PyCallable_Check(progress_.ptr()))
        throw py::type_error(
            "progress takes a callable, True or None, not " +
            py::str(py::type::handle_of(progress_).attr("__name__")).cast<std::string>());
}

void Watch::LookNow() {
    if (PyErr_CheckSignals() != 0) throw py::error_already_set();
    const auto now = std::chrono::steady_clock::now();
    if (progress_.is_none() || now - last_ < kProgressEvery) return;
    last_ = now;
    const double share = run_.Share();
    run_.AskShare();
    // A negative share is not passed on, yet it uses up the interval, as last_ is already set.
    if (share >= 0) progress_(share);
}

void Watch::Done() {
    if (!progress_.is_none()) progress_(1.0);
}

}  // namespace dodeko::python
