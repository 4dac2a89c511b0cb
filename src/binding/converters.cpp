// Sequence, matrix and cube converters: script sequences (nested for
// matrices and cubes) into newly allocated arrays of doubles or 32-bit ints,
// and output arrays back into the caller's sequences.
//
// Objects that expose a buffer (numpy arrays, array.array, memoryviews) are
// read from the buffer in C order: a C-contiguous buffer of the array's own
// element type (float64, int32) is copied as a block, any other element by
// element with the checks of the equivalent list. Arrays whose buffer can
// be lent to the routine as it is (to read, or to write in place) are not
// converted at all (wrapper.cpp, lend_buffer).
#include <algorithm>
#include <bit>
#include <climits>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <string>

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

// ---- Large arrays kept for the next call --------------------------------------
// The C library maps an array of 128 KiB or more afresh at every call
// and gives it back at the end: every page is then cleared and faulted in
// again, which costs more than the copy itself. The last few such arrays
// of a thread (at most kPoolBytes together) are kept and handed out again.
constexpr size_t kPoolMin = size_t{128} << 10;
constexpr size_t kPoolBytes = size_t{32} << 20;
constexpr int kPoolKeep = 4;
constexpr int kPoolLent = 64;

struct Block {
  void* p = nullptr;
  size_t bytes = 0;
};

struct ArrayPool {
  Block kept[kPoolKeep];
  Block lent[kPoolLent];  // handed out and not yet freed
  ~ArrayPool() {
    for (Block& b : kept) std::free(b.p);
  }
};
thread_local ArrayPool pool;

// A block of `bytes` bytes (at least 1), zeroed unless the caller fills it
// whole, or null.
void* pool_alloc(size_t bytes, bool zero = true) {
  if (bytes == 0) bytes = 1;
  if (bytes < kPoolMin || bytes > kPoolBytes) return zero ? std::calloc(bytes, 1) : std::malloc(bytes);
  int slot = -1;
  for (int i = 0; i < kPoolLent && slot < 0; ++i)
    if (!pool.lent[i].p) slot = i;
  if (slot < 0) return zero ? std::calloc(bytes, 1) : std::malloc(bytes);
  // The smallest kept block that holds the array and is at most twice its size.
  int best = -1;
  for (int i = 0; i < kPoolKeep; ++i) {
    const Block& b = pool.kept[i];
    if (b.p && b.bytes >= bytes && b.bytes <= 2 * bytes && (best < 0 || b.bytes < pool.kept[best].bytes))
      best = i;
  }
  Block got;
  if (best >= 0) {
    got = pool.kept[best];
    pool.kept[best] = Block{};
    if (zero) std::memset(got.p, 0, bytes);
  } else {
    got.p = std::calloc(bytes, 1);
    got.bytes = bytes;
    if (!got.p) return nullptr;
  }
  pool.lent[slot] = got;
  return got.p;
}

// Gives a block back: one that pool_alloc handed out is kept (kept blocks
// freed from the first slot on to make room), any other freed.
void pool_free(void* p) {
  if (!p) return;
  int slot = -1;
  for (int i = 0; i < kPoolLent && slot < 0; ++i)
    if (pool.lent[i].p == p) slot = i;
  if (slot < 0) {
    std::free(p);
    return;
  }
  const Block back = pool.lent[slot];
  pool.lent[slot] = Block{};
  // Room for it: kept blocks are freed, the first first, until a slot is
  // empty and the kept blocks with it stay within kPoolBytes.
  for (int i = 0; i < kPoolKeep; ++i) {
    size_t total = back.bytes;
    bool empty = false;
    for (const Block& b : pool.kept) {
      total += b.bytes;
      empty = empty || !b.p;
    }
    if (empty && total <= kPoolBytes) break;
    std::free(pool.kept[i].p);
    pool.kept[i] = Block{};
  }
  for (Block& b : pool.kept)
    if (!b.p) {
      b = back;
      return;
    }
  std::free(back.p);
}

void* alloc_zeroed(long long count, Elem kind, bool zero = true) {
  if (count < 0) return nullptr;
  return pool_alloc(static_cast<size_t>(count > 0 ? count : 1) * elem_size(kind), zero);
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

// ---- Buffers (numpy arrays and scalars, array.array, memoryviews) --------------

// The element type of a buffer in the struct-module format of one item:
// real numbers of every size and byte order, and truth values.
struct ElemType {
  char kind = 0;  // 'f' floating point, 'i' signed, 'u' unsigned, '?' truth value; 0: none
  int size = 0;
  bool swap = false;  // stored in the other byte order
};

ElemType element_type(const char* format, Py_ssize_t itemsize) {
  ElemType t;
  if (!format) format = "B";
  bool little = std::endian::native == std::endian::little;
  switch (*format) {
    case '<': little = true; ++format; break;
    case '>': case '!': little = false; ++format; break;
    case '@': case '=': ++format; break;
    default: break;
  }
  if (!format[0] || format[1]) return t;
  switch (format[0]) {
    case 'e': case 'f': case 'd': t.kind = 'f'; break;
    case 'b': case 'h': case 'i': case 'l': case 'q': case 'n': t.kind = 'i'; break;
    case 'B': case 'H': case 'I': case 'L': case 'Q': case 'N': t.kind = 'u'; break;
    case '?': t.kind = '?'; break;
    default: return t;
  }
  t.size = static_cast<int>(itemsize);
  const bool sized = t.size == 1 || t.size == 2 || t.size == 4 || t.size == 8;
  if (!sized || (t.kind == 'f' && t.size == 1)) t.kind = 0;
  t.swap = t.size > 1 && little != (std::endian::native == std::endian::little);
  return t;
}

double half_to_double(uint16_t h) {
  const int exponent = (h >> 10) & 0x1F;
  const int mantissa = h & 0x3FF;
  double v;
  if (exponent == 0)
    v = std::ldexp(mantissa, -24);
  else if (exponent == 31)
    v = mantissa ? std::nan("") : HUGE_VAL;
  else
    v = std::ldexp(mantissa + 1024, exponent - 25);
  return (h & 0x8000) ? -v : v;
}

// One element at p: a floating-point value (*is_float) or an integer.
void read_element(const char* p, const ElemType& t, double* fv, long long* iv, unsigned long long* uv,
                  bool* is_float) {
  unsigned char bytes[8];
  std::memcpy(bytes, p, static_cast<size_t>(t.size));
  if (t.swap) std::reverse(bytes, bytes + t.size);
  *is_float = t.kind == 'f';
  *uv = 0;
  *iv = 0;
  switch (t.size) {
    case 1: {
      uint8_t v;
      std::memcpy(&v, bytes, 1);
      if (t.kind == 'i') *iv = static_cast<int8_t>(v); else *uv = v;
      break;
    }
    case 2: {
      uint16_t v;
      std::memcpy(&v, bytes, 2);
      if (t.kind == 'f') *fv = half_to_double(v);
      else if (t.kind == 'i') *iv = static_cast<int16_t>(v);
      else *uv = v;
      break;
    }
    case 4: {
      uint32_t v;
      std::memcpy(&v, bytes, 4);
      if (t.kind == 'f') *fv = std::bit_cast<float>(v);
      else if (t.kind == 'i') *iv = static_cast<int32_t>(v);
      else *uv = v;
      break;
    }
    default: {
      uint64_t v;
      std::memcpy(&v, bytes, 8);
      if (t.kind == 'f') *fv = std::bit_cast<double>(v);
      else if (t.kind == 'i') *iv = static_cast<int64_t>(v);
      else *uv = v;
      break;
    }
  }
  if (t.kind == '?') *uv = *uv != 0;
  if (t.kind != 'i' && t.kind != 'f') *iv = *uv > static_cast<unsigned long long>(LLONG_MAX) ? LLONG_MAX : static_cast<long long>(*uv);
}

// Stores one buffer element into position pos, with the errors of the
// equivalent list element: integers (and truth values) must fit in 32
// bits, and an int array takes no floating-point values.
int put_buffer_element(const char* p, const ElemType& t, Elem kind, void* array, long long pos) {
  double fv = 0.0;
  long long iv = 0;
  unsigned long long uv = 0;
  bool is_float = false;
  read_element(p, t, &fv, &iv, &uv, &is_float);
  if (is_float) {
    if (kind != Elem::kDouble) {
      PyErr_SetString(PyExc_ValueError, "no integer element in sequence");
      return -1;
    }
    static_cast<double*>(array)[pos] = fv;
    return 0;
  }
  if (iv < INT_MIN || iv > INT_MAX) {
    PyErr_SetString(PyExc_OverflowError, "integer element does not fit in 32 bits");
    return -1;
  }
  if (kind == Elem::kDouble)
    static_cast<double*>(array)[pos] = static_cast<double>(iv);
  else
    static_cast<int*>(array)[pos] = static_cast<int>(iv);
  return 0;
}

struct BufferView {
  Py_buffer view{};
  bool held = false;
  ~BufferView() {
    if (held) PyBuffer_Release(&view);
  }
};

// A number that is not a float or an int but exposes itself as a buffer of
// one element (a numpy scalar such as float32, a 0-d array): 1 with the
// value stored, 0 when the object is none, -1 with an exception.
int put_scalar_buffer(PyObject* item, Elem kind, void* array, long long pos) {
  if (!PyObject_CheckBuffer(item) || PyBytes_Check(item) || PyByteArray_Check(item)) return 0;
  BufferView b;
  if (PyObject_GetBuffer(item, &b.view, PyBUF_RECORDS_RO) < 0) {
    PyErr_Clear();
    return 0;
  }
  b.held = true;
  const ElemType t = element_type(b.view.format, b.view.itemsize);
  if (b.view.ndim != 0 || t.kind == 0) return 0;
  return put_buffer_element(static_cast<const char*>(b.view.buf), t, kind, array, pos) < 0 ? -1 : 1;
}

// ---- Array-likes and masked values (numpy.ma, pandas, xarray) -------------------

// numpy.ma.MaskedArray and the masked constant numpy.ma.masked, found once
// the script has loaded numpy.ma (no masked value exists before it is);
// the module keeps them alive for the life of the interpreter.
struct MaskedTypes {
  PyObject* array_type = nullptr;
  PyObject* constant = nullptr;
};

const MaskedTypes& masked_types() {
  static MaskedTypes types;
  if (types.array_type) return types;
  PyObject* modules = PyImport_GetModuleDict();  // borrowed
  PyObject* ma = modules ? PyDict_GetItemString(modules, "numpy.ma") : nullptr;  // borrowed
  if (!ma) return types;
  PyObject* type = PyObject_GetAttrString(ma, "MaskedArray");
  PyObject* constant = PyObject_GetAttrString(ma, "masked");
  if (type && constant && PyType_Check(type)) {
    types.array_type = type;  // the references are kept
    types.constant = constant;
    return types;
  }
  PyErr_Clear();
  Py_XDECREF(type);
  Py_XDECREF(constant);
  return types;
}

// The masked constant (an item of a masked array read by the sequence
// protocol, or numpy.ma.masked put in a list).
bool is_masked_constant(PyObject* item) {
  const MaskedTypes& t = masked_types();
  return t.constant && item == t.constant;
}

// True for the objects that numpy turns into an array through one of its
// array protocols rather than element by element.
bool has_array_protocol(PyObject* obj) {
  static const char* const kNames[] = {"__array__", "__array_interface__", "__array_struct__"};
  for (const char* name : kNames) {
    const int has = PyObject_HasAttrString(obj, name);
    if (has > 0) return true;
  }
  return false;
}

// obj.name(args...) with a new reference, or null with an exception.
PyObject* call_method_of(PyObject* module, const char* name, PyObject* arg) {
  PyObject* fn = PyObject_GetAttrString(module, name);
  if (!fn) return nullptr;
  PyObject* r = PyObject_CallFunctionObjArgs(fn, arg, nullptr);
  Py_DECREF(fn);
  return r;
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
    } else if (is_masked_constant(item)) {
      v = std::nan("");  // a masked value is missing data
    } else {
      const int rc = put_scalar_buffer(item, kind, array, pos);
      if (rc != 0) return rc < 0 ? -1 : 0;
      PyErr_SetString(PyExc_ValueError, "no floatingpoint element in sequence");
      return -1;
    }
    static_cast<double*>(array)[pos] = v;
    return 0;
  }
  int iv;
  if (!is_integer(item)) {
    if (is_masked_constant(item)) {
      PyErr_SetString(PyExc_ValueError,
                      "masked element in an integer sequence (an int array has no missing value)");
      return -1;
    }
    const int rc = put_scalar_buffer(item, kind, array, pos);
    if (rc != 0) return rc < 0 ? -1 : 0;
    PyErr_SetString(PyExc_ValueError, "no integer element in sequence");
    return -1;
  }
  if (as_int32(item, &iv) < 0) return -1;
  static_cast<int*>(array)[pos] = iv;
  return 0;
}

// "name() argument arg" for messages, or "argument" without a name.
std::string where_text(const ArgWhere* where) {
  if (!where || !where->method) return "argument";
  std::string text = std::string(where->method) + "() argument";
  if (where->arg) text += std::string(" ") + where->arg;
  return text;
}

// MemoryError "out of range" for a sequence (or buffer) of `have` elements
// where the routine reads `need` (dims: the sizes that make them, 1 to 3).
std::nullptr_t out_of_range(const ArgWhere* where, long long have, const int* dims, int ndims) {
  long long need = 1;
  std::string sizes;
  for (int d = 0; d < ndims; ++d) {
    need *= dims[d];
    sizes += (d ? " x " : "") + std::to_string(dims[d]);
  }
  std::string text = "out of range: " + where_text(where) + " has " + std::to_string(have) + " element" +
                     (have == 1 ? "" : "s") + ", the routine reads " + std::to_string(need);
  if (ndims > 1) text += " (" + sizes + ")";
  PyErr_SetString(PyExc_MemoryError, text.c_str());
  return nullptr;
}

std::string shape_text(const Py_ssize_t* shape, int ndim) {
  std::string text = "(";
  for (int d = 0; d < ndim; ++d) text += (d ? ", " : "") + std::to_string(shape[d]);
  return text + ")";
}

// Reads an array from the object's buffer, in the order of a C array
// whatever its strides. ndim is the nesting depth that the equivalent list
// would have (1 sequence, 2 matrix, 3 cube); dims are the sizes the routine
// gives. A flat buffer is taken for all three (at least the elements the
// routine reads); a matrix or cube buffer must have exactly the routine's
// shape. needed: the element count the routine reads; all: copy every
// element (matrices and cubes) or only the needed ones (sequences).
// Returns 1 with *out set, 0 when the buffer does not apply (the sequence
// protocol takes over), -1 with an exception.
int from_buffer(PyObject* obj, Elem kind, int ndim, const int* dims, bool all, const ArgWhere* where,
                void** out) {
  if (!PyObject_CheckBuffer(obj) || PyUnicode_Check(obj)) return 0;
  BufferView b;
  if (PyObject_GetBuffer(obj, &b.view, PyBUF_RECORDS_RO) < 0) {
    PyErr_Clear();
    return 0;
  }
  b.held = true;
  const Py_buffer& v = b.view;
  const ElemType t = element_type(v.format, v.itemsize);
  if (t.kind == 0) return 0;
  if (v.ndim != 1 && v.ndim != ndim) return 0;
  long long total = 1;
  for (int d = 0; d < v.ndim; ++d) {
    if (v.shape[d] <= 0) return 0;
    total *= v.shape[d];
  }
  long long needed = 1;
  for (int d = 0; d < ndim; ++d) needed *= dims[d];
  if (v.ndim > 1) {
    bool same = true;
    for (int d = 0; d < ndim; ++d) same = same && v.shape[d] == dims[d];
    if (!same) {
      Py_ssize_t want[3] = {dims[0], ndim > 1 ? dims[1] : 0, ndim > 2 ? dims[2] : 0};
      const std::string text = where_text(where) + " has shape " + shape_text(v.shape, v.ndim) +
                               ", expected " + shape_text(want, ndim);
      PyErr_SetString(PyExc_ValueError, text.c_str());
      return -1;
    }
  } else if (total < needed) {
    out_of_range(where, total, dims, ndim);
    return -1;
  }
  const long long count = all ? total : needed;
  // Walks the elements in C order: index holds the position along each
  // dimension, offset the byte offset of the current element.
  Py_ssize_t index[3] = {0, 0, 0};
  Py_ssize_t strides[3] = {0, 0, 0};
  for (int d = v.ndim - 1; d >= 0; --d)
    strides[d] = v.strides ? v.strides[d] : (d == v.ndim - 1 ? v.itemsize : strides[d + 1] * v.shape[d + 1]);
  const char* base = static_cast<const char*>(v.buf);
  // The machine's own float64 (int32) values in C order: copied as they are.
  bool contiguous = true;
  for (int d = v.ndim - 1; d >= 0; --d) {
    Py_ssize_t step = v.itemsize;
    for (int e = d + 1; e < v.ndim; ++e) step *= v.shape[e];
    contiguous = contiguous && (v.shape[d] == 1 || strides[d] == step);
  }
  const bool same = !t.swap && (kind == Elem::kDouble ? t.kind == 'f' && t.size == 8 : t.kind == 'i' && t.size == 4);
  void* array = alloc_zeroed(count, kind, !(same && contiguous));
  if (!array) {
    PyErr_SetString(PyExc_MemoryError, "out of memory");
    return -1;
  }
  if (same && contiguous) {
    std::memcpy(array, base, static_cast<size_t>(count) * elem_size(kind));
    *out = array;
    return 1;
  }
  for (long long i = 0; i < count; ++i) {
    Py_ssize_t offset = 0;
    for (int d = 0; d < v.ndim; ++d) offset += index[d] * strides[d];
    if (put_buffer_element(base + offset, t, kind, array, i) < 0) {
      pool_free(array);
      return -1;
    }
    for (int d = v.ndim - 1; d >= 0; --d) {
      if (++index[d] < v.shape[d]) break;
      index[d] = 0;
    }
  }
  *out = array;
  return 1;
}

// A new reference that releases itself.
struct Owned {
  PyObject* p = nullptr;
  explicit Owned(PyObject* o) : p(o) {}
  ~Owned() { Py_XDECREF(p); }
  Owned(const Owned&) = delete;
  Owned& operator=(const Owned&) = delete;
};

}  // namespace

PyObject* array_source(PyObject* obj, bool doubles, const ArgWhere* where) {
  if (PyFloat_Check(obj) || PyLong_Check(obj) || PyList_Check(obj) || PyTuple_Check(obj) ||
      PyUnicode_Check(obj) || PyBytes_Check(obj)) {
    Py_INCREF(obj);
    return obj;
  }
  if (PyObject_CheckBuffer(obj)) {
    // A masked array exposes its data with the masked places as they
    // happen to be stored: its values are read with NaN there instead.
    const MaskedTypes& t = masked_types();
    if (!t.array_type || !PyObject_TypeCheck(obj, reinterpret_cast<PyTypeObject*>(t.array_type))) {
      Py_INCREF(obj);
      return obj;
    }
    PyObject* modules = PyImport_GetModuleDict();
    PyObject* ma = modules ? PyDict_GetItemString(modules, "numpy.ma") : nullptr;  // borrowed
    if (!ma) {
      Py_INCREF(obj);
      return obj;
    }
    Owned any(call_method_of(ma, "is_masked", obj));
    if (!any.p) return nullptr;
    const int masked = PyObject_IsTrue(any.p);
    if (masked < 0) return nullptr;
    if (!masked) return call_method_of(ma, "getdata", obj);
    if (!doubles) {
      const std::string text = where_text(where) + " has masked elements; an int array has no missing value";
      PyErr_SetString(PyExc_ValueError, text.c_str());
      return nullptr;
    }
    // obj.astype(float64).filled(nan): the mask stays with astype.
    Owned as_float(PyObject_CallMethod(obj, "astype", "s", "f8"));
    if (!as_float.p) return nullptr;
    return PyObject_CallMethod(as_float.p, "filled", "d", std::nan(""));
  }
  // Objects that numpy reads through an array protocol (pandas Series and
  // frames, xarray arrays, other array-likes) are read as numpy.asarray
  // reads them: by position, whatever their index. Without numpy they are
  // read as sequences.
  if (!has_array_protocol(obj)) {
    PyErr_Clear();
    Py_INCREF(obj);
    return obj;
  }
  Owned numpy(PyImport_ImportModule("numpy"));
  if (!numpy.p) {
    PyErr_Clear();
    Py_INCREF(obj);
    return obj;
  }
  Owned array(call_method_of(numpy.p, "asarray", obj));
  if (!array.p) return nullptr;
  // A protocol may give a masked array: its masked values become NaN too.
  return array_source(array.p, doubles, where);
}

namespace {

void* seq_to_array(PyObject* obj_given, int n, Elem kind, const ArgWhere* where) {
  Owned source(array_source(obj_given, kind == Elem::kDouble, where));
  if (!source.p) return nullptr;
  PyObject* obj = source.p;
  const Py_ssize_t len = seq_length(obj);
  if (len < 0) return nullptr;
  if (len < n) return out_of_range(where, len, &n, 1);
  if (n < 0) return fail(PyExc_MemoryError, "out of memory");
  void* array = nullptr;
  const int got = from_buffer(obj, kind, 1, &n, false, where, &array);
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
      pool_free(array);
      return nullptr;
    }
    const int rc = put_element(item, kind, array, i);
    Py_DECREF(item);
    if (rc < 0) {
      pool_free(array);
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
    PyObject* got = item_or(obj, i, PyExc_ValueError);
    if (!got) return -1;
    // A row (plane) that is an array-like is read by position too.
    PyObject* item = array_source(got, kind == Elem::kDouble, nullptr);
    Py_DECREF(got);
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

void* matrix_to_array(PyObject* obj_given, int n, int m, Elem kind, const ArgWhere* where) {
  Owned source(array_source(obj_given, kind == Elem::kDouble, where));
  if (!source.p) return nullptr;
  PyObject* obj = source.p;
  if (!PySequence_Check(obj)) return fail(PyExc_ValueError, "parameter is not a sequence");
  const Py_ssize_t rows = sized(obj);
  if (rows < 0) return nullptr;
  const long long needed = static_cast<long long>(n) * m;
  const int dims[2] = {n, m};
  void* array = nullptr;
  const int got = from_buffer(obj, kind, 2, dims, true, where, &array);
  if (got < 0) return nullptr;
  if (got > 0) return array;

  PyObject* first = item_or(obj, 0, PyExc_ValueError);
  if (!first) return nullptr;
  Py_ssize_t cols = 1;
  if (is_nested(first)) cols = sized(first);
  Py_DECREF(first);
  if (cols < 0) return nullptr;
  const long long total = static_cast<long long>(rows) * cols;
  if (total < needed) return out_of_range(where, total, dims, 2);
  array = alloc_zeroed(total, kind);
  if (!array) return fail(PyExc_MemoryError, "out of memory");

  long long pos = 0;
  const int rc = walk_outer(obj, rows, cols, kind, array, &pos, total, [&](PyObject* row) {
    return put_row(row, cols, kind, array, &pos, total);
  });
  if (rc < 0) {
    pool_free(array);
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

double* seq_to_doubles(PyObject* obj, int n, const ArgWhere* where) {
  return static_cast<double*>(seq_to_array(obj, n, Elem::kDouble, where));
}

int* seq_to_ints(PyObject* obj, int n, const ArgWhere* where) {
  return static_cast<int*>(seq_to_array(obj, n, Elem::kInt, where));
}

// The platform's long of the map-shading routines is 32 bits: the same
// conversion as seq_to_ints.
int* seq_to_longs(PyObject* obj, int n, const ArgWhere* where) { return seq_to_ints(obj, n, where); }

double* matrix_to_doubles(PyObject* obj, int n, int m, const ArgWhere* where) {
  return static_cast<double*>(matrix_to_array(obj, n, m, Elem::kDouble, where));
}

int* matrix_to_ints(PyObject* obj, int n, int m, const ArgWhere* where) {
  return static_cast<int*>(matrix_to_array(obj, n, m, Elem::kInt, where));
}

double* cube_to_doubles(PyObject* obj_given, int n, int m, int k, const ArgWhere* where) {
  Owned source(array_source(obj_given, true, where));
  if (!source.p) return nullptr;
  PyObject* obj = source.p;
  if (!PySequence_Check(obj)) return fail(PyExc_ValueError, "parameter is not a sequence");
  const Py_ssize_t planes = sized(obj);
  if (planes < 0) return nullptr;
  const long long needed = static_cast<long long>(n) * m * k;
  const int dims[3] = {n, m, k};
  void* array = nullptr;
  const int got = from_buffer(obj, Elem::kDouble, 3, dims, true, where, &array);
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
  if (total < needed) return out_of_range(where, total, dims, 3);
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
    pool_free(array);
    return nullptr;
  }
  return static_cast<double*>(array);
}

void free_array(void* array) { pool_free(array); }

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
