// The test module talvek_probe: the generated method table of probe.tsv
// (run by the binding's generic wrapper) and direct access to the sequence
// converters, so that tests can check every converter and every shape of
// method, also those that no library routine uses yet.
#include <string_view>

#include "binding/binding.h"

namespace talvek::binding {

namespace {

PyObject* list_of(const void* array, Py_ssize_t n, bool ints) {
  PyObject* list = PyList_New(n);
  if (!list) return nullptr;
  for (Py_ssize_t i = 0; i < n; ++i) {
    PyObject* v = ints ? PyLong_FromLong(static_cast<const int*>(array)[i])
                       : PyFloat_FromDouble(static_cast<const double*>(array)[i]);
    if (!v) {
      Py_DECREF(list);
      return nullptr;
    }
    PyList_SET_ITEM(list, i, v);
  }
  return list;
}

// conv (kind, object, n, m, k): the array that the converter makes, as a
// list of its first `count` elements (n, n*m or n*m*k). kinds: "doubles",
// "ints", "longs", "matrix", "imatrix", "cube".
PyObject* conv(PyObject*, PyObject* args) {
  const char* kind;
  PyObject* obj;
  int n, m = 1, k = 1;
  if (!PyArg_ParseTuple(args, "sOi|ii", &kind, &obj, &n, &m, &k)) return nullptr;
  const std::string_view what(kind);
  void* array = nullptr;
  bool ints = false;
  Py_ssize_t count = n;
  if (what == "doubles") {
    array = seq_to_doubles(obj, n);
  } else if (what == "ints" || what == "longs") {
    array = what == "ints" ? seq_to_ints(obj, n) : seq_to_longs(obj, n);
    ints = true;
  } else if (what == "matrix" || what == "imatrix") {
    ints = what == "imatrix";
    array = ints ? static_cast<void*>(matrix_to_ints(obj, n, m)) : matrix_to_doubles(obj, n, m);
    count = static_cast<Py_ssize_t>(n) * m;
  } else if (what == "cube") {
    array = cube_to_doubles(obj, n, m, k);
    count = static_cast<Py_ssize_t>(n) * m * k;
  } else {
    PyErr_SetString(PyExc_ValueError, "unknown converter");
    return nullptr;
  }
  if (!array) return nullptr;
  PyObject* list = list_of(array, count < 0 ? 0 : count, ints);
  free_array(array);
  return list;
}

// back (kind, values, sequence, n): writes n of the values ("doubles" or
// "ints") into the sequence with the write-back converters.
PyObject* back(PyObject*, PyObject* args) {
  const char* kind;
  PyObject* values;
  PyObject* seq;
  int n;
  if (!PyArg_ParseTuple(args, "sOOi", &kind, &values, &seq, &n)) return nullptr;
  const bool ints = std::string_view(kind) == "ints";
  void* array = ints ? static_cast<void*>(seq_to_ints(values, n)) : seq_to_doubles(values, n);
  if (!array) return nullptr;
  const int rc = ints ? ints_to_list(static_cast<int*>(array), seq, n)
                      : doubles_to_list(static_cast<double*>(array), seq, n);
  free_array(array);
  if (rc < 0) return nullptr;
  Py_RETURN_NONE;
}

// length (object): seq_length.
PyObject* length(PyObject*, PyObject* args) {
  PyObject* obj;
  if (!PyArg_ParseTuple(args, "O", &obj)) return nullptr;
  const Py_ssize_t n = seq_length(obj);
  if (n < 0) return nullptr;
  return PyLong_FromSsize_t(n);
}

}  // namespace

}  // namespace talvek::binding

PyMODINIT_FUNC PyInit_talvek_probe(void) {
  using namespace talvek::binding;
  return create_module("talvek_probe", {
                                           {"conv", conv, METH_VARARGS, nullptr},
                                           {"back", back, METH_VARARGS, nullptr},
                                           {"length", length, METH_VARARGS, nullptr},
                                       });
}
