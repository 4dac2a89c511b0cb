// ldimg (file name, n): the pixels of an image file for the script. The
// routine is asked for the number of values first; n = -1 returns the
// R, G, B bytes of all rows as bytes (the 16-bit values as they lie in
// memory), any other n a list of the unsigned 16-bit values. The routine
// fills a buffer of 16-bit values, which the table-driven wrapper has no
// converter for, so this method is the binding's own. When the file gives no
// values (missing, unreadable, not an image) the result is None and no
// exception is set; every other path returns a value or raises.
#include <cstdlib>

#include "binding/binding.h"
#include "talvek.h"

namespace talvek::binding {

PyObject* py_ldimg(PyObject*, PyObject* args) {
  const char* file = nullptr;
  int n = 0;
  if (!PyArg_ParseTuple(args, "si", &file, &n)) return nullptr;
  LibraryCall library;
  PyThreadState* state = PyEval_SaveThread();
  const int count = ldimg(file, nullptr, 0, n);
  PyEval_RestoreThread(state);
  if (count < 1) Py_RETURN_NONE;
  auto* buffer = static_cast<unsigned short*>(std::calloc(static_cast<size_t>(count), sizeof(unsigned short)));
  if (!buffer) {
    PyErr_SetString(PyExc_MemoryError, "out of memory in ldimg");
    return nullptr;
  }
  state = PyEval_SaveThread();
  int got = ldimg(file, buffer, count, n);
  PyEval_RestoreThread(state);
  // The file may have changed between the two calls: never hand out more
  // values than the buffer holds.
  if (got > count) got = count;
  PyObject* result = nullptr;
  if (n == -1) {
    result = PyBytes_FromStringAndSize(reinterpret_cast<const char*>(buffer),
                                       static_cast<Py_ssize_t>(got > 0 ? got : 0) * 2);
  } else {
    result = PyList_New(got > 0 ? got : 0);
    for (int i = 0; result && i < got; ++i) {
      PyObject* v = PyLong_FromLong(buffer[i]);
      if (!v) {
        Py_CLEAR(result);
        break;
      }
      PyList_SET_ITEM(result, i, v);
    }
  }
  std::free(buffer);
  return result;
}

}  // namespace talvek::binding
