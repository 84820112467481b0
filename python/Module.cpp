// The Python module dodeko: the engine of the Dodeko tone-row program, without its windows.
#include "python/Bindings.h"

PYBIND11_MODULE(dodeko, module) {
    module.doc() =
        "Tone rows of equal-tempered scales of 2 to 100 notes: every row of a kind that begins "
        "as given, in the order of Dodeko's result files, their exact counts, and the theory of "
        "one row (forms, classes, invariance, combinatoriality, set classes).";
    module.attr("__version__") = DODEKO_VERSION;
    dodeko::python::BindRuns(module);
    dodeko::python::BindRow(module);
    dodeko::python::BindFiles(module);
    dodeko::python::BindExports(module);
    dodeko::python::BindTable(module);
    dodeko::python::BindProperties(module);
}
