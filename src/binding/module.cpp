// Module initialisation: the module object `talvek` with the generated
// method table, followed by the binding's own functions. The module keeps no
// per-module state (all binding state lives in process globals), so it is
// created once per process and cannot be re-initialised.
#include <vector>

#include "binding/binding.h"

namespace talvek::binding {

namespace {

// _methods(): the compiled method table as tuples (method, routine, argument
// format, result format, family, "release" or "keep" for the interpreter
// lock), for tests
// and tools that compare the module with its data table.
PyObject* py_methods(PyObject*, PyObject* args) {
  if (PyTuple_GET_SIZE(args) != 0) {
    PyErr_Format(PyExc_TypeError, "_methods() takes no arguments (%zd given)",
                 PyTuple_GET_SIZE(args));
    return nullptr;
  }
  PyObject* list = PyTuple_New(kMethodCount);
  if (!list) return nullptr;
  for (int i = 0; i < kMethodCount; ++i) {
    const MethodDesc& m = kMethods[i];
    PyObject* row = Py_BuildValue("(ssssss)", m.name, m.routine->name, m.args, m.result,
                                  m.family_name, m.release ? "release" : "keep");
    if (!row) {
      Py_DECREF(list);
      return nullptr;
    }
    PyTuple_SET_ITEM(list, i, row);
  }
  return list;
}

std::vector<PyMethodDef>& method_defs() {
  static std::vector<PyMethodDef> defs;
  if (defs.empty()) {
    for (const PyMethodDef* d = kMethodDefs; d->ml_name; ++d) defs.push_back(*d);
    defs.push_back({"setvar", py_setvar, METH_VARARGS, nullptr});
    defs.push_back({"_methods", py_methods, METH_VARARGS, nullptr});
    defs.push_back({"_qp_var", py_qp_var, METH_VARARGS, nullptr});
    defs.push_back({nullptr, nullptr, 0, nullptr});
  }
  return defs;
}

PyModuleDef module_def = {
    PyModuleDef_HEAD_INIT, "talvek", nullptr, -1, nullptr, nullptr, nullptr, nullptr, nullptr,
};

}  // namespace

}  // namespace talvek::binding

PyMODINIT_FUNC PyInit_talvek(void) {
  using namespace talvek::binding;
  module_def.m_methods = method_defs().data();
  return PyModule_Create2(&module_def, PYTHON_API_VERSION);
}
