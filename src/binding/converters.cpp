// Sequence, matrix and cube converters: script sequences (nested for
// matrices and cubes) into newly allocated arrays of doubles or 32-bit ints,
// and output arrays back into the caller's sequences.
//
// Objects that expose a C-contiguous buffer of float64 or int32 values (numpy
// arrays, array.array, memoryviews) are copied without converting element by
// element; any other buffer, and every case in which the buffer's shape
// would give a different error than the equivalent nested list, goes the
// element-by-element way, so that both ways give the same results.
#include <bit>
#include <climits>
#include <cstdlib>
#include <cstring>

#include "binding/binding.h"

namespace talvek::binding {

// 'd' or 'i' for a native float64 or int32 buffer format, else 0.
char native_format(const char* format) {
  if (!format) return 'B';
  if (*format == '@' || *format == '=' ||
      (*format == '<' && std::endian::native == std::endian::little) ||
      (*format == '>' && std::endian::native == std::endian::big))
    ++format;
  if ((format[0] == 'd' || format[0] == 'i') && format[1] == '\0') return format[0];
  return 0;
}

namespace {

enum class Elem { kDouble, kInt };

size_t elem_size(Elem kind) { return kind == Elem::kDouble ? sizeof(double) : sizeof(int); }

void* alloc_zeroed(long long count, Elem kind) {
  if (count < 0) return nullptr;
  return std::calloc(static_cast<size_t>(count > 0 ? count : 1), elem_size(kind));
}

std::nullptr_t fail(PyObject* type, const char* text) {
  PyErr_SetString(type, text);
  return nullptr;
}

// 32-bit value of an integer object (see is_integer); OverflowError when it
// does not fit.
int as_int32(PyObject* item, int* out) {
  PyObject* index = PyNumber_Index(item);
  if (!index) return -1;
  int overflow = 0;
  const long long v = PyLong_AsLongLongAndOverflow(index, &overflow);
  Py_DECREF(index);
  if (v == -1 && PyErr_Occurred()) return -1;
  if (overflow || v < INT_MIN || v > INT_MAX) {
    PyErr_SetString(PyExc_OverflowError, "integer element does not fit in 32 bits");
    return -1;
  }
  *out = static_cast<int>(v);
  return 0;
}

// An int (or bool), or an integer scalar of another library (numpy); arrays
// that also convert to an index are sequences, not elements.
bool is_integer(PyObject* item) {
  return PyLong_Check(item) ||
         (!PyFloat_Check(item) && PyIndex_Check(item) && !PySequence_Check(item));
}

// Converts one element into position pos of the array.
int put_element(PyObject* item, Elem kind, void* array, long long pos) {
  if (kind == Elem::kDouble) {
    double v;
    if (PyFloat_Check(item)) {
      v = PyFloat_AS_DOUBLE(item);
    } else if (is_integer(item)) {
      int iv;
      if (as_int32(item, &iv) < 0) return -1;
      v = iv;
    } else {
      PyErr_SetString(PyExc_ValueError, "no floatingpoint element in sequence");
      return -1;
    }
    static_cast<double*>(array)[pos] = v;
    return 0;
  }
  int iv;
  if (!is_integer(item)) {
    PyErr_SetString(PyExc_ValueError, "no integer element in sequence");
    return -1;
  }
  if (as_int32(item, &iv) < 0) return -1;
  static_cast<int*>(array)[pos] = iv;
  return 0;
}


struct BufferView {
  Py_buffer view{};
  bool held = false;
  ~BufferView() {
    if (held) PyBuffer_Release(&view);
  }
};

// Reads an array from the object's buffer. ndim is the nesting depth that
// the equivalent list would have (1 sequence, 2 matrix, 3 cube); a flat
// buffer is accepted for all three. needed: the element count the routine
// reads; all: copy every element (matrices and cubes) or only the needed
// ones (sequences). Returns 1 with *out set, 0 when the buffer does not
// apply, -1 with an exception.
int from_buffer(PyObject* obj, Elem kind, int ndim, long long needed, bool all, void** out) {
  if (!PyObject_CheckBuffer(obj)) return 0;
  BufferView b;
  if (PyObject_GetBuffer(obj, &b.view, PyBUF_C_CONTIGUOUS | PyBUF_FORMAT) < 0) {
    PyErr_Clear();
    return 0;
  }
  b.held = true;
  const Py_buffer& v = b.view;
  const char fmt = native_format(v.format);
  if (fmt == 0 || fmt == 'B') return 0;
  if (fmt == 'd' && (kind != Elem::kDouble || v.itemsize != 8)) return 0;
  if (fmt == 'i' && v.itemsize != 4) return 0;
  if (v.ndim != 1 && v.ndim != ndim) return 0;
  for (int d = 0; d < v.ndim; ++d)
    if (v.shape[d] <= 0) return 0;
  const long long total = static_cast<long long>(v.len / v.itemsize);
  if (total < needed) {
    PyErr_SetString(PyExc_MemoryError, "out of range");
    return -1;
  }
  const long long count = all ? total : needed;
  void* array = alloc_zeroed(count, kind);
  if (!array) {
    PyErr_SetString(PyExc_MemoryError, "out of memory");
    return -1;
  }
  if (fmt == 'd' || kind == Elem::kInt) {
    if (count > 0) std::memcpy(array, v.buf, static_cast<size_t>(count) * elem_size(kind));
  } else {
    const int* src = static_cast<const int*>(v.buf);
    double* dst = static_cast<double*>(array);
    for (long long i = 0; i < count; ++i) dst[i] = src[i];
  }
  *out = array;
  return 1;
}

void* seq_to_array(PyObject* obj, int n, Elem kind) {
  const Py_ssize_t len = seq_length(obj);
  if (len < 0) return nullptr;
  if (len < n) return fail(PyExc_MemoryError, "out of range");
  if (n < 0) return fail(PyExc_MemoryError, "out of memory");
  void* array = nullptr;
  const int got = from_buffer(obj, kind, 1, n, false, &array);
  if (got < 0) return nullptr;
  if (got > 0) return array;
  array = alloc_zeroed(n, kind);
  if (!array) return fail(PyExc_MemoryError, "out of memory");
  for (int i = 0; i < n; ++i) {
    PyObject* item = PySequence_GetItem(obj, i);
    if (!item) {
      PyErr_Clear();
      PyErr_SetString(kind == Elem::kDouble ? PyExc_ValueError : PyExc_MemoryError,
                      "sequence error");
      std::free(array);
      return nullptr;
    }
    const int rc = put_element(item, kind, array, i);
    Py_DECREF(item);
    if (rc < 0) {
      std::free(array);
      return nullptr;
    }
  }
  return array;
}

// Size of a sequence, or -1 with ValueError "sequence has no length".
Py_ssize_t sized(PyObject* obj) {
  const Py_ssize_t size = PyObject_Size(obj);
  if (size < 0) {
    PyErr_Clear();
    PyErr_SetString(PyExc_ValueError, "sequence has no length");
  }
  return size;
}

// Item i, or null with the given exception text.
PyObject* item_or(PyObject* obj, Py_ssize_t i, PyObject* type) {
  PyObject* item = PySequence_GetItem(obj, i);
  if (!item) {
    PyErr_Clear();
    PyErr_SetString(type, "sequence error");
  }
  return item;
}

bool is_nested(PyObject* item) { return PySequence_Check(item) != 0; }

// Reads `count` elements of one row into the array from position *pos.
int put_row(PyObject* row, Py_ssize_t count, Elem kind, void* array, long long* pos,
            long long total) {
  for (Py_ssize_t c = 0; c < count; ++c) {
    PyObject* item = item_or(row, c, PyExc_MemoryError);
    if (!item) return -1;
    if (*pos >= total) {
      Py_DECREF(item);
      PyErr_SetString(PyExc_ValueError, "matrix rows have different lengths");
      return -1;
    }
    const int rc = put_element(item, kind, array, (*pos)++);
    Py_DECREF(item);
    if (rc < 0) return -1;
  }
  return 0;
}

// A row (or plane) that is no sequence counts as one element.
int put_single(PyObject* item, Elem kind, void* array, long long* pos, long long total) {
  if (*pos >= total) {
    PyErr_SetString(PyExc_ValueError, "matrix rows have different lengths");
    return -1;
  }
  return put_element(item, kind, array, (*pos)++);
}

// Walks the outer items of a matrix (rows) or a cube (planes): an item that
// is a sequence must have `size` items and is read by `inner`; any other
// item counts as one element.
template <typename Inner>
int walk_outer(PyObject* obj, Py_ssize_t count, Py_ssize_t size, Elem kind, void* array,
               long long* pos, long long total, Inner inner) {
  for (Py_ssize_t i = 0; i < count; ++i) {
    PyObject* item = item_or(obj, i, PyExc_ValueError);
    if (!item) return -1;
    int rc;
    if (is_nested(item)) {
      if (PyObject_Size(item) != size) {
        PyErr_Clear();
        PyErr_SetString(PyExc_ValueError, "matrix rows have different lengths");
        rc = -1;
      } else {
        rc = inner(item);
      }
    } else {
      rc = put_single(item, kind, array, pos, total);
    }
    Py_DECREF(item);
    if (rc < 0) return -1;
  }
  return 0;
}

void* matrix_to_array(PyObject* obj, int n, int m, Elem kind) {
  if (!PySequence_Check(obj)) return fail(PyExc_ValueError, "parameter is not a sequence");
  const Py_ssize_t rows = sized(obj);
  if (rows < 0) return nullptr;
  const long long needed = static_cast<long long>(n) * m;
  void* array = nullptr;
  const int got = from_buffer(obj, kind, 2, needed, true, &array);
  if (got < 0) return nullptr;
  if (got > 0) return array;

  PyObject* first = item_or(obj, 0, PyExc_ValueError);
  if (!first) return nullptr;
  Py_ssize_t cols = 1;
  if (is_nested(first)) cols = sized(first);
  Py_DECREF(first);
  if (cols < 0) return nullptr;
  const long long total = static_cast<long long>(rows) * cols;
  if (total < needed) return fail(PyExc_MemoryError, "out of range");
  array = alloc_zeroed(total, kind);
  if (!array) return fail(PyExc_MemoryError, "out of memory");

  long long pos = 0;
  const int rc = walk_outer(obj, rows, cols, kind, array, &pos, total, [&](PyObject* row) {
    return put_row(row, cols, kind, array, &pos, total);
  });
  if (rc < 0) {
    std::free(array);
    return nullptr;
  }
  return array;
}

// The sequence to write element i into, and the index there: a nested
// sequence is walked row after row.
int store(PyObject* seq, Py_ssize_t n, PyObject* (*make)(const void*, Py_ssize_t),
          const void* array) {
  if (n <= 0) return 0;
  PyObject* first = PySequence_GetItem(seq, 0);
  if (!first) return -1;
  const bool nested = is_nested(first) && !PyUnicode_Check(first);
  Py_DECREF(first);
  Py_ssize_t written = 0;
  for (Py_ssize_t r = 0; written < n; ++r) {
    if (!nested) {
      PyObject* value = make(array, written);
      if (!value) return -1;
      const int rc = PySequence_SetItem(seq, r, value);
      Py_DECREF(value);
      if (rc < 0) return -1;
      ++written;
      continue;
    }
    PyObject* row = PySequence_GetItem(seq, r);
    if (!row) return -1;
    const Py_ssize_t cols = is_nested(row) ? PyObject_Size(row) : -1;
    int rc = 0;
    if (cols < 0) {
      PyErr_Clear();
      PyObject* value = make(array, written);
      rc = value ? PySequence_SetItem(seq, r, value) : -1;
      Py_XDECREF(value);
      ++written;
    } else {
      for (Py_ssize_t c = 0; c < cols && written < n && rc == 0; ++c) {
        PyObject* value = make(array, written++);
        rc = value ? PySequence_SetItem(row, c, value) : -1;
        Py_XDECREF(value);
      }
    }
    Py_DECREF(row);
    if (rc < 0) return -1;
  }
  return 0;
}

PyObject* make_int(const void* array, Py_ssize_t i) {
  return PyLong_FromLong(static_cast<const int*>(array)[i]);
}

PyObject* make_double(const void* array, Py_ssize_t i) {
  return PyFloat_FromDouble(static_cast<const double*>(array)[i]);
}

// Copies into a writable C-contiguous buffer of the right format; 1 done,
// 0 not applicable.
int to_buffer(const void* array, PyObject* seq, Py_ssize_t n, char want) {
  if (!PyObject_CheckBuffer(seq)) return 0;
  BufferView b;
  if (PyObject_GetBuffer(seq, &b.view, PyBUF_C_CONTIGUOUS | PyBUF_FORMAT | PyBUF_WRITABLE) < 0) {
    PyErr_Clear();
    return 0;
  }
  b.held = true;
  const size_t size = want == 'd' ? sizeof(double) : sizeof(int);
  if (native_format(b.view.format) != want || b.view.itemsize != static_cast<Py_ssize_t>(size))
    return 0;
  if (b.view.len / b.view.itemsize < n) return 0;
  std::memcpy(b.view.buf, array, static_cast<size_t>(n) * size);
  return 1;
}

}  // namespace

Py_ssize_t seq_length(PyObject* obj) {
  if (!PySequence_Check(obj)) {
    PyErr_SetString(PyExc_ValueError, "parameter is not a sequence");
    return -1;
  }
  return sized(obj);
}

double* seq_to_doubles(PyObject* obj, int n) {
  return static_cast<double*>(seq_to_array(obj, n, Elem::kDouble));
}

int* seq_to_ints(PyObject* obj, int n) { return static_cast<int*>(seq_to_array(obj, n, Elem::kInt)); }

// The platform's long of the map-shading routines is 32 bits: the same
// conversion as seq_to_ints.
int* seq_to_longs(PyObject* obj, int n) { return seq_to_ints(obj, n); }

double* matrix_to_doubles(PyObject* obj, int n, int m) {
  return static_cast<double*>(matrix_to_array(obj, n, m, Elem::kDouble));
}

int* matrix_to_ints(PyObject* obj, int n, int m) {
  return static_cast<int*>(matrix_to_array(obj, n, m, Elem::kInt));
}

double* cube_to_doubles(PyObject* obj, int n, int m, int k) {
  if (!PySequence_Check(obj)) return fail(PyExc_ValueError, "parameter is not a sequence");
  const Py_ssize_t planes = sized(obj);
  if (planes < 0) return nullptr;
  const long long needed = static_cast<long long>(n) * m * k;
  void* array = nullptr;
  const int got = from_buffer(obj, Elem::kDouble, 3, needed, true, &array);
  if (got < 0) return nullptr;
  if (got > 0) return static_cast<double*>(array);

  PyObject* plane0 = item_or(obj, 0, PyExc_ValueError);
  if (!plane0) return nullptr;
  Py_ssize_t rows = 1, elems = 1;
  if (is_nested(plane0)) {
    rows = sized(plane0);
    if (rows >= 0) {
      PyObject* row0 = item_or(plane0, 0, PyExc_ValueError);
      elems = row0 ? sized(row0) : -1;
      Py_XDECREF(row0);
    }
  }
  Py_DECREF(plane0);
  if (rows < 0 || elems < 0) return nullptr;
  const long long total = static_cast<long long>(planes) * rows * elems;
  if (total < needed) return fail(PyExc_MemoryError, "out of range");
  array = alloc_zeroed(total, Elem::kDouble);
  if (!array) return fail(PyExc_MemoryError, "out of memory");

  long long pos = 0;
  const int rc =
      walk_outer(obj, planes, rows, Elem::kDouble, array, &pos, total, [&](PyObject* plane) {
        for (Py_ssize_t r = 0; r < rows; ++r) {
          PyObject* row = item_or(plane, r, PyExc_MemoryError);
          if (!row) return -1;
          // Shorter rows and rows that are no sequence fail on their missing
          // elements; extra elements of longer rows are ignored.
          const int status = put_row(row, elems, Elem::kDouble, array, &pos, total);
          Py_DECREF(row);
          if (status < 0) return -1;
        }
        return 0;
      });
  if (rc < 0) {
    std::free(array);
    return nullptr;
  }
  return static_cast<double*>(array);
}

void free_array(void* array) { std::free(array); }

int seq_writable(PyObject* obj) {
  auto writable = [](PyObject* o) {
    if (PyList_Check(o)) return true;
    if (PyUnicode_Check(o) || PyBytes_Check(o) || PyTuple_Check(o)) return false;
    PySequenceMethods* sq = Py_TYPE(o)->tp_as_sequence;
    PyMappingMethods* mp = Py_TYPE(o)->tp_as_mapping;
    return (sq && sq->sq_ass_item) || (mp && mp->mp_ass_subscript);
  };
  if (!writable(obj)) return 0;
  // A matrix given row by row needs writable rows too.
  if (!PyList_Check(obj) || PyList_GET_SIZE(obj) == 0) return 1;
  PyObject* first = PyList_GET_ITEM(obj, 0);
  if (is_nested(first) && !writable(first)) return 0;
  return 1;
}

int ints_to_list(const int* array, PyObject* seq, Py_ssize_t n) {
  if (n > 0 && to_buffer(array, seq, n, 'i')) return 0;
  return store(seq, n, make_int, array);
}

int doubles_to_list(const double* array, PyObject* seq, Py_ssize_t n) {
  if (n > 0 && to_buffer(array, seq, n, 'd')) return 0;
  return store(seq, n, make_double, array);
}

}  // namespace talvek::binding
