// The one wrapper that runs every row of the method table: parse the
// positional arguments, prepare outputs and text buffers, check the array
// sizes, lend or convert the sequences, call the routine (without the
// interpreter lock where the row says so), write copied output arrays back
// and build the result. Everything a call allocates belongs to its Frame
// and is freed when the call returns, on every path. Callables of
// `callback` rows are kept by the binding and the routine gets their
// trampolines (callbacks.cpp); an exception that a callback raised inside
// the routine is raised here when the routine has returned.
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "binding/binding.h"

namespace talvek::binding {

WidgetTextCodec widget_text_codec = {nullptr, nullptr};
TextCodec text_codec = {nullptr, nullptr};

Frame::~Frame() {
  for (int k = 0; k < m.nparams; ++k) {
    if (owned[k]) free_array(owned[k]);  // arrays may be kept for the next call
    if (has_view[k]) PyBuffer_Release(&view[k]);
    Py_XDECREF(keep[k]);
  }
}

PyObject* create_module(const char* name, std::initializer_list<PyMethodDef> own) {
  static std::vector<PyMethodDef> defs;
  static PyModuleDef def = {PyModuleDef_HEAD_INIT, nullptr, nullptr, -1, nullptr,
                            nullptr, nullptr, nullptr, nullptr};
  if (defs.empty()) {
    for (const PyMethodDef* d = kMethodDefs; d->ml_name; ++d) defs.push_back(*d);
    for (PyMethodDef d : own) {
      if (!d.ml_doc) d.ml_doc = own_doc(d.ml_name);
      defs.push_back(d);
    }
    defs.push_back({nullptr, nullptr, 0, nullptr});
  }
  def.m_name = name;
  def.m_methods = defs.data();
  return PyModule_Create2(&def, PYTHON_API_VERSION);
}

const RoutineDesc* find_routine(const char* name) {
  int lo = 0, hi = kRoutineCount - 1;
  while (lo <= hi) {
    const int mid = (lo + hi) / 2;
    const int c = std::strcmp(kRoutines[mid].name, name);
    if (c == 0) return &kRoutines[mid];
    if (c < 0)
      lo = mid + 1;
    else
      hi = mid - 1;
  }
  return nullptr;
}

namespace {

bool is_array(const ParamDesc& p) { return p.role == kArrayIn || p.role == kArrayBack; }

int argument_count(const MethodDesc& m) {
  int n = 0;
  for (int k = 0; k < m.nparams; ++k)
    if (m.params[k].unit[0]) ++n;
  return n;
}

// ---- Parsing of the argument units ------------------------------------------

int parse_args(Frame& f, PyObject* args) {
  const MethodDesc& m = f.m;
  const int want = argument_count(m);
  const Py_ssize_t given = PyTuple_GET_SIZE(args);
  if (given != want) {
    if (want == 0)
      PyErr_Format(PyExc_TypeError, "%s() takes no arguments (%zd given)", m.name, given);
    else
      PyErr_Format(PyExc_TypeError, "%s() takes exactly %d argument%s (%zd given)", m.name, want,
                   want == 1 ? "" : "s", given);
    return -1;
  }
  int argno = 0;
  for (int k = 0; k < m.nparams; ++k) {
    const ParamDesc& p = m.params[k];
    const char* unit = p.unit;
    if (!unit[0]) continue;
    PyObject* obj = PyTuple_GET_ITEM(args, argno);
    ++argno;
    if (std::strcmp(unit, "O") == 0) {
      f.obj[k] = obj;
    } else if (std::strcmp(unit, "i") == 0) {
      int v;
      if (arg_int(m.name, argno, obj, &v) < 0) return -1;
      if (p.role == kInOut)
        f.out[k].i = v;
      else
        f.slot[k].i = v;
    } else if (std::strcmp(unit, "d") == 0) {
      double v;
      if (arg_double(m.name, argno, obj, &v) < 0) return -1;
      if (p.role == kInOut)
        f.out[k].d = v;
      else
        f.slot[k].d = v;
    } else if (std::strcmp(unit, "s") == 0) {
      const int rc = m.widget_text && widget_text_codec.arg
                         ? widget_text_codec.arg(m.name, argno, obj, &f.slot[k].s, &f.keep[k])
                     : p.text && text_codec.arg ? text_codec.arg(m.name, argno, obj, &f.slot[k].s, &f.keep[k])
                                                : arg_text(m.name, argno, obj, &f.slot[k].s, &f.keep[k]);
      if (rc < 0) return -1;
    } else {  // "s#": a bytes-like object or a text
      if (PyUnicode_Check(obj)) {
        if (arg_bytes_text(m.name, argno, obj, &f.slot[k].p, &f.bytes_len[k], &f.keep[k]) < 0)
          return -1;
      } else {
        if (PyObject_GetBuffer(obj, &f.view[k], PyBUF_SIMPLE) < 0) {
          PyErr_Clear();
          PyErr_Format(PyExc_TypeError, "%s() argument %d must be a bytes-like object or str, not %.100s",
                       m.name, argno, Py_TYPE(obj)->tp_name);
          return -1;
        }
        f.has_view[k] = true;
        f.slot[k].p = f.view[k].buf;
        f.bytes_len[k] = f.view[k].len;
      }
    }
  }
  return 0;
}

// ---- Callables ------------------------------------------------------------------

// Set (for the life of the process) once a callable is kept that the
// library may call from inside other routines; read and written with the
// interpreter lock held.
bool scripts_in_routines = false;

// Keeps the callable of every callback parameter where its kind keeps it
// (a slot: the new callable replaces the old one, whose reference is
// released) and lends the routine the kind's trampoline. A value that
// cannot be called raises TypeError before anything is stored.
int keep_callbacks(Frame& f) {
  for (int k = 0; k < f.m.nparams; ++k) {
    const ParamDesc& p = f.m.params[k];
    if (p.role != kCallback) continue;
    PyObject* callable = f.obj[k];
    if (!PyCallable_Check(callable)) {
      PyErr_SetString(PyExc_TypeError, "parameter must be callable");
      return -1;
    }
    const CallbackDesc& c = *p.callback;
    if (c.keep) {
      if (c.keep(f, k, callable) < 0) return -1;
    } else {
      PyObject* old = *c.slot;
      Py_INCREF(callable);
      *c.slot = callable;
      if (c.called_by_other_routines) scripts_in_routines = true;
      Py_XDECREF(old);  // may run script code: the slot is consistent by now
    }
    f.slot[k].fn = c.trampoline;
  }
  return 0;
}

// The exception of a script callback, set aside until the routine returns.
struct CallbackError {
  PyObject* type = nullptr;
  PyObject* value = nullptr;
  PyObject* trace = nullptr;
};
thread_local CallbackError callback_error;

// ---- Outputs, text buffers and arrays -----------------------------------------

// Points output scalars at their zeroed locals and lends text buffers.
int prepare_outputs(Frame& f) {
  for (int k = 0; k < f.m.nparams; ++k) {
    const ParamDesc& p = f.m.params[k];
    switch (p.role) {
      case kOut:
      case kInOut:
        if (p.code == 'I')
          f.slot[k].pi = &f.out[k].i;
        else
          f.slot[k].pd = &f.out[k].d;
        break;
      case kTextBuf: {
        // The size lent is fixed, or given by an int argument (at least 1).
        long long size = p.bufsize;
        if (p.bufparam >= 0) size = f.slot[p.bufparam].i < 1 ? 1 : f.slot[p.bufparam].i;
        f.bytes_len[k] = static_cast<Py_ssize_t>(size);
        // One byte more than lent, so that the text always ends.
        char* buf = static_cast<char*>(std::calloc(static_cast<size_t>(size) + 1u, 1));
        if (!buf) {
          if (p.bufparam >= 0)
            PyErr_Format(PyExc_MemoryError, "out of memory in %s", f.m.name);
          else
            PyErr_SetString(PyExc_MemoryError, "out of memory");
          return -1;
        }
        f.owned[k] = buf;
        f.slot[k].t = buf;
        break;
      }
      case kBufLen:
        // Text buffers come before their sizes in every parameter list.
        f.slot[k].i = static_cast<int>(f.bytes_len[p.bufparam]);
        break;
      case kTextCopy: {
        const size_t len = std::strlen(f.slot[k].s);
        char* buf = static_cast<char*>(std::malloc(len + 1));
        if (!buf) {
          PyErr_SetString(PyExc_MemoryError, "out of memory");
          return -1;
        }
        std::memcpy(buf, f.slot[k].s, len + 1);
        f.owned[k] = buf;
        f.slot[k].t = buf;
        break;
      }
      case kBytesOut: {
        // A byte result of n bytes; n = 0 asks the routine for the size
        // it needs (no buffer), n below 0 does not call it.
        const int n = dim_size(f, p, 0);
        f.slot[k].t = nullptr;
        if (n > 0) {
          // A routine without a value returns the whole buffer: zeroed, so
          // that a routine that refused the call returns no stale memory.
          char* buf = static_cast<char*>(f.m.routine->sig[0] == 'v' ? std::calloc(static_cast<size_t>(n), 1)
                                                                      : std::malloc(static_cast<size_t>(n)));
          if (!buf) {
            PyErr_Format(PyExc_MemoryError, "out of memory in %s", f.m.name);
            return -1;
          }
          f.owned[k] = buf;
          f.slot[k].t = buf;
        }
        break;
      }
      default:
        break;
    }
  }
  return 0;
}

long long element_count(const Frame& f, const ParamDesc& p) {
  long long count = 1;
  for (int d = 0; d < p.ndims; ++d) count *= dim_size(f, p, d);
  return count;
}

// True when a size of a guarded array is below 1: the routine is not called.
bool sizes_stop_call(const Frame& f) {
  for (int k = 0; k < f.m.nparams; ++k) {
    const ParamDesc& p = f.m.params[k];
    if (p.role == kBytesOut && p.guard) {
      if (dim_size(f, p, 0) < 0) return true;
      continue;
    }
    if (!(is_array(p) || p.role == kBytesIn || p.role == kWork) || !p.guard) continue;
    for (int d = 0; d < p.ndims; ++d)
      if (dim_size(f, p, d) < 1) return true;
  }
  return false;
}

// Work arrays of the routine, zeroed, allocated after the conversions (a
// size that no sequence matches raises the converter's error first).
int allocate_work(Frame& f) {
  for (int k = 0; k < f.m.nparams; ++k) {
    const ParamDesc& p = f.m.params[k];
    if (p.role != kWork) continue;
    const long long count = element_count(f, p);
    const size_t size = p.code == 'I' ? sizeof(int) : sizeof(double);
    void* array = count > 0 ? std::calloc(static_cast<size_t>(count), size) : nullptr;
    if (!array) {
      PyErr_SetString(PyExc_MemoryError, "out of memory");
      return -1;
    }
    f.owned[k] = array;
    f.slot[k].w = array;
  }
  return 0;
}

void* convert_array(const Frame& f, const ParamDesc& p, PyObject* obj);

// An array is lent to the routine without a copy when its object exposes
// a buffer that the routine can use as it is: C contiguous, aligned, in
// the machine's byte order and of exactly the routine's element type
// (float64 for double arrays, int32 for int arrays), with every size of
// the array at least 1. A sequence is lent by a 1-D buffer of at least n
// elements, a matrix (cube) by a buffer of exactly the routine's shape or a
// flat one of at least n times m (times k) elements: the buffers that the
// converters would copy element for element, and so at least as large as
// the routine reads or writes. The buffer is held for the call (it cannot
// be resized or freed meanwhile).
//
// An array that the routine writes (kArrayBack) is lent too when its
// buffer is writable and the routine writes it whole: it then writes the
// caller's memory, and there is nothing to write back. It is copied, as
// every array was before, where writing in place could give another result
// than the copy and its write-back:
// - the routine reports how many elements it delivered (P:back=...): it
//   may use the elements beyond them (histog sorts all of its input there,
//   triang fills triangles before it finds there are too many), which the
//   write-back leaves as they were;
// - the row has an `after` step, or a script function is kept that the
//   library may call from inside any routine (the projection function of
//   the map conversions): an exception raised there leaves out the
//   write-back, so the caller's array must stay as it was;
// - its memory is shared with another array argument (found after the
//   conversions, unlend_shared).
// Arrays sized by a hook and every other buffer take the copying path,
// which also reports the errors. Returns true when the array is lent.
bool lend_buffer(Frame& f, int k) {
  const ParamDesc& p = f.m.params[k];
  const bool writes = p.role == kArrayBack;
  if ((p.role != kArrayIn && !writes) || p.ndims < 1 || p.ndims > 3) return false;
  if (writes && (p.back != -1 || (f.m.hooks && f.m.hooks->after) || scripts_in_routines))
    return false;
  long long needed = 1;
  for (int d = 0; d < p.ndims; ++d) {
    if (p.dims[d] < 0) return false;  // sized by a hook: no count slot to read
    const int size = dim_size(f, p, d);
    if (size < 1) return false;
    needed *= size;
  }
  PyObject* obj = f.obj[k];
  // Objects that are no sequences are refused by the converters, and an
  // output sequence must take item assignment.
  if (!PyObject_CheckBuffer(obj) || PyUnicode_Check(obj) || PyBytes_Check(obj) || !PySequence_Check(obj))
    return false;
  if (writes && !seq_writable(obj)) return false;
  // The view is taken where it is kept: an exporter may point the view's
  // shape or strides into the view itself (array.array does), so a copy
  // of the record would point into a record that is gone.
  Py_buffer& view = f.view[k];
  if (PyObject_GetBuffer(obj, &view, PyBUF_C_CONTIGUOUS | PyBUF_FORMAT | (writes ? PyBUF_WRITABLE : 0)) < 0) {
    PyErr_Clear();
    view = Py_buffer{};
    return false;
  }
  const bool doubles = p.code == 'E' || p.code == 'D';
  const char want = doubles ? 'd' : 'i';
  const Py_ssize_t size = doubles ? static_cast<Py_ssize_t>(sizeof(double)) : static_cast<Py_ssize_t>(sizeof(int));
  const size_t align = doubles ? alignof(double) : alignof(int);
  bool fits = native_format(view.format) == want && view.itemsize == size && view.buf &&
              reinterpret_cast<uintptr_t>(view.buf) % align == 0 && view.len / size >= needed &&
              (!writes || !view.readonly);
  if (fits && view.ndim != 1) {
    // A matrix or cube buffer must have the routine's shape exactly.
    fits = view.ndim == p.ndims && view.shape;
    for (int d = 0; fits && d < p.ndims; ++d) fits = view.shape[d] == dim_size(f, p, d);
  }
  if (!fits) {
    PyBuffer_Release(&view);
    view = Py_buffer{};
    return false;
  }
  f.has_view[k] = true;
  f.slot[k].w = view.buf;
  return true;
}

// True when array argument k was lent for the routine to write.
bool lent_for_writing(const Frame& f, int k) { return f.m.params[k].role == kArrayBack && f.has_view[k]; }

// The bytes that a buffer's elements occupy: [lo, hi), empty when lo == hi.
struct Extent {
  uintptr_t lo = 0, hi = 0;
  bool unknown = false;  // memory that cannot be told: taken as shared
};

Extent view_extent(const Py_buffer& v) {
  Extent e;
  const uintptr_t base = reinterpret_cast<uintptr_t>(v.buf);
  if (!v.buf || v.len == 0) return e;
  if (!v.strides || !v.shape) {
    e.lo = base;
    e.hi = base + static_cast<uintptr_t>(v.len);
    return e;
  }
  Py_ssize_t low = 0, high = v.itemsize;
  for (int d = 0; d < v.ndim; ++d) {
    if (v.shape[d] == 0) return e;
    const Py_ssize_t reach = (v.shape[d] - 1) * v.strides[d];
    (reach < 0 ? low : high) += reach;
  }
  e.lo = base + static_cast<uintptr_t>(low);  // low <= 0: wraps to base - |low|
  e.hi = base + static_cast<uintptr_t>(high);
  return e;
}

// The memory of the object given for parameter k: that of the buffer held
// for the call, or that of the buffer its object exposes. Lists and tuples
// hold no array memory; any other object written back might store its
// elements anywhere (its item assignment is script code).
Extent argument_extent(const Frame& f, int k) {
  if (f.has_view[k]) return view_extent(f.view[k]);
  const ParamDesc& p = f.m.params[k];
  PyObject* obj = f.obj[k];
  Extent e;
  if (!obj || PyList_Check(obj) || PyTuple_Check(obj) || PyUnicode_Check(obj)) return e;
  if (PyObject_CheckBuffer(obj)) {
    Py_buffer view;
    if (PyObject_GetBuffer(obj, &view, PyBUF_RECORDS_RO) == 0) {
      e = view_extent(view);
      PyBuffer_Release(&view);
      return e;
    }
    PyErr_Clear();
  }
  // An input that exposes no buffer was copied before the call.
  e.unknown = p.role == kArrayBack;
  return e;
}

bool overlap(const Extent& a, const Extent& b) {
  if (a.unknown || b.unknown) return true;
  return a.lo < a.hi && b.lo < b.hi && a.lo < b.hi && b.lo < a.hi;
}

// An array lent for writing that shares memory with another array
// argument of the call (the same array given twice, a view of it, or any
// buffer over the same bytes) is copied after all: written in place, the
// routine would read what it has just written, or the order of the
// write-backs would no longer decide the result. Runs after every
// conversion (no script code can move memory any more) and copies from the
// buffer as it is, so that the result is that of copies and their
// write-back in argument order. 0, or -1 with an exception.
int unlend_shared(Frame& f) {
  const int n = f.m.nparams;
  bool any = false;
  for (int k = 0; k < n; ++k) any = any || lent_for_writing(f, k);
  if (!any) return 0;
  Extent extent[kMaxParams];
  bool known[kMaxParams] = {};
  auto memory = [&](int k) -> const Extent& {
    if (!known[k]) {
      extent[k] = argument_extent(f, k);
      known[k] = true;
    }
    return extent[k];
  };
  bool shared[kMaxParams] = {};
  for (int k = 0; k < n; ++k) {
    if (!lent_for_writing(f, k)) continue;
    for (int j = 0; j < n && !shared[k]; ++j) {
      if (j == k) continue;
      const Role r = f.m.params[j].role;
      if (r != kArrayIn && r != kArrayBack && r != kBytesIn) continue;
      // An input copied before the call cannot change under the routine.
      if (r == kArrayIn && !f.has_view[j]) continue;
      if (r != kBytesIn && f.obj[j] == f.obj[k]) {
        shared[k] = true;
        continue;
      }
      shared[k] = overlap(memory(k), memory(j));
    }
  }
  for (int k = 0; k < n; ++k) {
    if (!shared[k]) continue;
    PyBuffer_Release(&f.view[k]);
    f.has_view[k] = false;
    void* array = convert_array(f, f.m.params[k], f.obj[k]);
    if (!array) return -1;
    f.owned[k] = array;
    f.slot[k].w = array;
  }
  return 0;
}

void* convert_array(const Frame& f, const ParamDesc& p, PyObject* obj) {
  const bool ints = p.code == 'I' || p.code == 'J';
  const int n = dim_size(f, p, 0);
  const int m = p.ndims > 1 ? dim_size(f, p, 1) : 1;
  if (p.role == kArrayBack && !seq_writable(obj)) {
    PyErr_Format(PyExc_TypeError, "output sequence must be a list (or another writable sequence), not %.100s",
                 Py_TYPE(obj)->tp_name);
    return nullptr;
  }
  const ArgWhere where{f.m.name, p.name};
  switch (p.ndims) {
    case 1:
      return ints ? static_cast<void*>(seq_to_ints(obj, n, &where)) : seq_to_doubles(obj, n, &where);
    case 2:
      return ints ? static_cast<void*>(matrix_to_ints(obj, n, m, &where)) : matrix_to_doubles(obj, n, m, &where);
    default:
      return cube_to_doubles(obj, n, m, dim_size(f, p, 2), &where);
  }
}

// Converts every array in argument order, also after one failed, so that
// the exception raised is that of the last failed conversion. A failed
// conversion's exception is put aside before the next one starts.
int convert_arrays(Frame& f) {
  PyObject *type = nullptr, *value = nullptr, *trace = nullptr;
  for (int k = 0; k < f.m.nparams; ++k) {
    const ParamDesc& p = f.m.params[k];
    bool ok = true;
    if (p.role == kArrayIn && f.obj[k]) {
      // Masked arrays and array-likes are read as numpy reads them (their
      // values by position, masked places as NaN); the object read is kept
      // for the call.
      const ArgWhere where{f.m.name, p.name};
      PyObject* source = array_source(f.obj[k], !(p.code == 'I' || p.code == 'J'), &where);
      if (!source) {
        ok = false;
      } else {
        Py_XDECREF(f.keep[k]);
        f.keep[k] = source;
        f.obj[k] = source;
      }
    }
    if (!ok) {
      // its exception is put aside below
    } else if (is_array(p) && lend_buffer(f, k)) {
      // lent without a copy
    } else if (is_array(p)) {
      void* array = convert_array(f, p, f.obj[k]);
      if (array) {
        f.owned[k] = array;
        f.slot[k].w = array;
      } else {
        ok = false;
      }
    } else if (p.role == kBytesIn) {
      const long long need = element_count(f, p);
      if (need > 0 && static_cast<long long>(f.bytes_len[k]) < need) {
        PyErr_Format(PyExc_ValueError, "%s(): byte argument of %zd bytes, the routine reads %lld",
                     f.m.name, f.bytes_len[k], need);
        ok = false;
      }
    }
    if (!ok) {
      Py_XDECREF(type);
      Py_XDECREF(value);
      Py_XDECREF(trace);
      PyErr_Fetch(&type, &value, &trace);
    }
  }
  if (!type) return unlend_shared(f);
  PyErr_Restore(type, value, trace);
  return -1;
}

int write_back(Frame& f) {
  for (int k = 0; k < f.m.nparams; ++k) {
    const ParamDesc& p = f.m.params[k];
    if (p.role != kArrayBack || lent_for_writing(f, k)) continue;  // lent: written in place
    long long count = element_count(f, p);
    if (p.back != -1) {
      const long long reported = p.back == -2 ? f.ret.i : f.out[p.back].i;
      if (reported < count) count = reported < 0 ? 0 : reported;
    }
    const bool ints = p.code == 'I';
    const int rc = ints ? ints_to_list(static_cast<int*>(f.owned[k]), f.obj[k], count)
                        : doubles_to_list(static_cast<double*>(f.owned[k]), f.obj[k], count);
    if (rc < 0) return -1;
  }
  return 0;
}

// ---- Result --------------------------------------------------------------

// A text result of the row: in the widget encoding for `wtext` rows, in
// the character code for texts.
PyObject* result_text(const Frame& f, const char* text, size_t len, bool is_text = false) {
  if (f.m.widget_text && widget_text_codec.result) return widget_text_codec.result(text, len);
  if (is_text && text_codec.result) return text_codec.result(text, len);
  return text_result(text, len);
}

PyObject* unit_value(const Frame& f, int k) {
  const ParamDesc& p = f.m.params[k];
  switch (p.role) {
    case kTextBuf: {
      const char* buf = static_cast<const char*>(f.owned[k]);
      const size_t len = strnlen(buf, static_cast<size_t>(f.bytes_len[k]));
      return result_text(f, buf, len, p.text);
    }
    case kTextCopy: {
      const char* buf = static_cast<const char*>(f.owned[k]);
      return result_text(f, buf, std::strlen(buf), p.text);
    }
    case kBytesOut: {
      // The bytes delivered: as many as the routine's value says, within
      // the buffer.
      const char* buf = static_cast<const char*>(f.owned[k]);
      const long long n = dim_size(f, p, 0) < 0 ? 0 : dim_size(f, p, 0);
      // A routine without a value fills the whole buffer.
      long long len = f.called && buf ? (f.m.routine->sig[0] == 'v' ? n : f.ret.i) : 0;
      len = len < 0 ? 0 : (len > n ? n : len);
      return PyBytes_FromStringAndSize(buf ? buf : "", static_cast<Py_ssize_t>(len));
    }
    default:
      return p.code == 'I' ? PyLong_FromLong(f.out[k].i) : PyFloat_FromDouble(f.out[k].d);
  }
}

PyObject* return_value(const Frame& f) {
  switch (f.m.routine->sig[0]) {
    case 'i':
      return PyLong_FromLong(f.ret.i);
    case 'd':
      return PyFloat_FromDouble(f.ret.d);
    case 'f':
      return PyFloat_FromDouble(f.ret.f);
    default: {
      const char* text = f.m.routine->sig[0] == 'S' ? f.ret.t : f.ret.s;
      if (!text) Py_RETURN_NONE;
      return result_text(f, text, std::strlen(text), f.m.text_value);
    }
  }
}

PyObject* build_result(const Frame& f) {
  PyObject* units[kMaxParams + 1];
  int n = 0;
  for (int k = 0; k < f.m.nparams; ++k) {
    if (!f.m.params[k].result) continue;
    units[n] = unit_value(f, k);
    if (!units[n]) {
      for (int i = 0; i < n; ++i) Py_DECREF(units[i]);
      return nullptr;
    }
    ++n;
  }
  if (f.m.ret_in_result) {
    units[n] = return_value(f);
    if (!units[n]) {
      for (int i = 0; i < n; ++i) Py_DECREF(units[i]);
      return nullptr;
    }
    ++n;
  }
  if (n == 0) Py_RETURN_NONE;
  if (n == 1) return units[0];
  PyObject* tuple = PyTuple_New(n);
  if (!tuple) {
    for (int i = 0; i < n; ++i) Py_DECREF(units[i]);
    return nullptr;
  }
  for (int i = 0; i < n; ++i) PyTuple_SET_ITEM(tuple, i, units[i]);
  return tuple;
}

// A text that the routine allocated for its value is freed after the call.
struct ReturnedText {
  const Frame& f;
  ~ReturnedText() {
    if (f.called && f.m.routine->sig[0] == 'S') std::free(f.ret.t);
  }
};

}  // namespace

void set_aside_callback_error() {
  CallbackError& e = callback_error;
  if (e.type) {
    PyErr_Clear();
    return;
  }
  PyErr_Fetch(&e.type, &e.value, &e.trace);
}

bool callback_error_waiting() { return callback_error.type != nullptr; }

int raise_callback_error() {
  CallbackError& e = callback_error;
  if (!e.type) return 0;
  if (PyErr_Occurred()) {
    Py_DECREF(e.type);
    Py_XDECREF(e.value);
    Py_XDECREF(e.trace);
  } else {
    PyErr_Restore(e.type, e.value, e.trace);
  }
  e = CallbackError{};
  return -1;
}

int arg_int(const char* method, int argno, PyObject* obj, int* out) {
  if (PyFloat_Check(obj)) {
    PyErr_Format(PyExc_TypeError, "%s() argument %d must be int, not float", method, argno);
    return -1;
  }
  PyObject* index = PyNumber_Index(obj);
  if (!index) {
    PyErr_Clear();
    PyErr_Format(PyExc_TypeError, "%s() argument %d must be int, not %.100s", method, argno,
                 Py_TYPE(obj)->tp_name);
    return -1;
  }
  int overflow = 0;
  const long long v = PyLong_AsLongLongAndOverflow(index, &overflow);
  Py_DECREF(index);
  if (v == -1 && PyErr_Occurred()) return -1;
  if (overflow || v < INT32_MIN || v > INT32_MAX) {
    PyErr_Format(PyExc_OverflowError, "%s() argument %d: integer does not fit in 32 bits", method,
                 argno);
    return -1;
  }
  *out = static_cast<int>(v);
  return 0;
}

int arg_double(const char* method, int argno, PyObject* obj, double* out) {
  PyNumberMethods* nb = Py_TYPE(obj)->tp_as_number;
  if (!PyFloat_Check(obj) && !PyLong_Check(obj) && !(nb && (nb->nb_float || nb->nb_index))) {
    PyErr_Format(PyExc_TypeError, "%s() argument %d must be float, not %.100s", method, argno,
                 Py_TYPE(obj)->tp_name);
    return -1;
  }
  const double v = PyFloat_AsDouble(obj);
  if (v == -1.0 && PyErr_Occurred()) return -1;
  *out = v;
  return 0;
}

int arg_bytes_text(const char* method, int argno, PyObject* obj, const void** text,
                   Py_ssize_t* len, PyObject** keep) {
  if (!PyUnicode_Check(obj)) {
    PyErr_Format(PyExc_TypeError, "%s() argument %d must be str, not %.100s", method, argno,
                 Py_TYPE(obj)->tp_name);
    return -1;
  }
  const char* s = PyUnicode_AsUTF8AndSize(obj, len);
  if (!s) {
    // Lone surrogates (for example undecodable bytes of a file name) go
    // back to the bytes they stand for.
    PyErr_Clear();
    PyObject* bytes = PyUnicode_AsEncodedString(obj, "utf-8", "surrogateescape");
    if (!bytes) return -1;
    *keep = bytes;
    s = PyBytes_AS_STRING(bytes);
    *len = PyBytes_GET_SIZE(bytes);
  }
  *text = s;
  return 0;
}

int arg_text(const char* method, int argno, PyObject* obj, const char** text, PyObject** keep) {
  const void* s;
  Py_ssize_t len;
  if (arg_bytes_text(method, argno, obj, &s, &len, keep) < 0) return -1;
  *text = static_cast<const char*>(s);
  if (std::strlen(*text) != static_cast<size_t>(len)) {
    PyErr_Format(PyExc_ValueError, "%s() argument %d: embedded null character", method, argno);
    return -1;
  }
  return 0;
}

PyObject* text_result(const char* text, size_t len) {
  return PyUnicode_DecodeUTF8(text, static_cast<Py_ssize_t>(len), "surrogateescape");
}

PyObject* call_method(const MethodDesc& m, PyObject* args) {
  Frame f(m);
  ReturnedText returned{f};
  if (parse_args(f, args) < 0) return nullptr;
  if (m.family == kFamCallback && keep_callbacks(f) < 0) return nullptr;
  // The size hook runs first: a byte result may be sized by it.
  if (m.hooks && m.hooks->size && m.hooks->size(f) < 0) return nullptr;
  if (prepare_outputs(f) < 0) return nullptr;
  const bool skip = sizes_stop_call(f);
  if (!skip && convert_arrays(f) < 0) return nullptr;
  // No script code runs from here to the routine: the `before` step sees
  // the state the routine will see, and work arrays are only allocated for
  // arguments that converted.
  // The library lock from the `before` step to the `after` step, both of
  // which read or change the library's state.
  LibraryCall library;
  if (m.hooks && m.hooks->before && m.hooks->before(f) < 0) return nullptr;
  if (!skip) {
    if (allocate_work(f) < 0) return nullptr;
    const Thunk thunk = m.routine->thunk;
    if (m.release) {
      Py_BEGIN_ALLOW_THREADS
      thunk(f.slot, &f.ret);
      Py_END_ALLOW_THREADS
    } else {
      thunk(f.slot, &f.ret);
    }
    f.called = true;
    const bool hook_failed = m.hooks && m.hooks->after && m.hooks->after(f) < 0;
    // A script callback that raised during the call: its exception is the
    // method's (write-back and result are left out).
    if (raise_callback_error() < 0 || hook_failed) return nullptr;
    if (write_back(f) < 0) return nullptr;
  }
  if (skip && m.none_when_skipped) Py_RETURN_NONE;
  PyObject* result = build_result(f);
  return result;
}

}  // namespace talvek::binding
