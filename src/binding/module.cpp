// Module initialisation: the module object `talvek` with the generated
// method table, followed by the binding's own functions. The module keeps no
// per-module state (all binding state lives in process globals), so it is
// created once per process and cannot be re-initialised.
#include "binding/binding.h"
#include "core/context.h"
#include "core/core.h"
#include "talvek.h"
#include "widgets/widget_system.h"

namespace talvek::binding {

namespace {

// _methods(): the compiled method table as tuples (method, routine, argument
// format, result format, family, "release" or "keep" for the interpreter
// lock), for tests and tools that compare the module with its data table.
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

}  // namespace

}  // namespace talvek::binding

PyMODINIT_FUNC PyInit_talvek(void) {
  using namespace talvek::binding;
  talvek::qqxwxh(flush_script_output);
  talvek::qqconh(write_script_output);
  LibraryHooks hooks;
  hooks.thread_mode = talvek::qqthmd;
  hooks.thread_end = talvek::qqthrx;
  set_library_hooks(hooks);
  PyObject* module = create_module("talvek", {
                                     {"setvar", py_setvar, METH_VARARGS, nullptr},
                                     {"_methods", py_methods, METH_VARARGS, nullptr},
                                     {"_qp_var", py_qp_var, METH_VARARGS, nullptr},
                                     {"_fire_callback", py_fire_callback, METH_VARARGS, nullptr},
                                     {"plot", py_plot, METH_VARARGS, nullptr},
                                     {"scattr", py_scattr, METH_VARARGS, nullptr},
                                     {"surf3", py_surf3, METH_VARARGS, nullptr},
                                     {"plot3", py_plot3, METH_VARARGS, nullptr},
                                     {"surface", py_surface, METH_VARARGS, nullptr},
                                     {"surshade", py_surshade, METH_VARARGS, nullptr},
                                     {"contour", py_contour, METH_VARARGS, nullptr},
                                     {"conshade", py_conshade, METH_VARARGS, nullptr},
                                     {"ldimg", py_ldimg, METH_VARARGS, nullptr},
                                 });
  // What the module is and how a plot is made, for help(talvek).
  static const char kModuleDoc[] =
      "talvek: a scientific plotting library. Each routine is a function of\n"
      "this module, with its arguments, results and levels in its docstring.\n"
      "\n"
      "A plot goes through levels. Level 0: choose the output and the page\n"
      "(metafl, setpag, ...), then tlvini starts the plot (level 1: page and\n"
      "text settings, titles, figures). An axis system (graf, graf3, graf3d,\n"
      "grafp, grafmp, ...) opens level 2 or 3, where curves, contours and\n"
      "surfaces are drawn; endgrf closes it again. tlvfin ends the plot and\n"
      "writes the file. A routine called at a wrong level gives warning 3.\n"
      "\n"
      "The user guide is docs/guide.md in the source tree.";
  if (module && PyModule_SetDocString(module, kModuleDoc) != 0) {
    Py_DECREF(module);
    return nullptr;
  }
  // The version of the library it holds, "major.minor.patch".
  if (module && PyModule_AddStringConstant(module, "__version__", TALVEK_VERSION_STRING) != 0) {
    Py_DECREF(module);
    return nullptr;
  }
  return module;
}
