// The trampolines of the library's user callbacks and the callback kinds
// that the generated method table points at: the user map projection
// (setcbk, type TlvProjectionFunc), the pie-segment callback (piecbk,
// TlvPieFunc) and the window callback (wincbk, TlvWindowFunc). The library
// keeps a trampoline's address; the binding keeps the script's callable in a
// slot of BindingState, replaced by each registration.
//
// The library calls the trampolines from routines that run with the
// interpreter lock released (curves, axis systems, the end of a plot) as
// well as from routines that keep it (pos2pt), so every trampoline takes the
// lock itself for its call into the script and gives it back on every path.
// It converts the library's arguments to script values and the script's
// result back; a result of the wrong shape changes nothing, and an exception
// is set aside for the wrapper (wrapper.cpp), never left pending inside the
// library.
//
// Widget callbacks (swgcbk, swgcb, swgcb2, swgcb3) are kept per widget
// identifier in one registry (the newest registration of an identifier
// wins, at most 200 in the life of the process): their kinds give a keep
// function in place of a slot, and their trampolines look the callable up
// by the identifier they receive. The dialog loop of wgfin runs without the
// interpreter lock; each trampoline takes it for its call.
#include <climits>
#include <cmath>
#include <cstring>
#include <type_traits>

#include "axes/axes.h"
#include "binding/binding.h"
#include "core/context.h"
#include "pixels/callbacks.h"
#include "talvek.h"

namespace talvek::binding {

namespace {

// The script may be called: no callback exception waits on this thread
// (after the first one the rest of the routine runs without the script),
// and no other exception is set.
bool may_call() { return !callback_error_waiting() && !PyErr_Occurred(); }

// Calls callable with the argument tuple args (a new reference, null when it
// could not be built) and returns the result, a new reference; null when the
// call or the tuple failed, with the exception set aside. The lock is held.
PyObject* call_script(PyObject* callable, PyObject* args) {
  PyObject* result = nullptr;
  if (args) {
    // A registration made inside the call may replace the slot's callable.
    Py_INCREF(callable);
    result = PyObject_Call(callable, args, nullptr);
    Py_DECREF(callable);
    Py_DECREF(args);
  }
  if (!result) set_aside_callback_error();
  return result;
}

// A list (or a subclass of list) of exactly n items.
bool list_of(PyObject* result, Py_ssize_t n) {
  return result && PyList_Check(result) && PyList_GET_SIZE(result) == n;
}

// An item of a callback's result as a double: a float, or an int (True and
// False too). Anything else, or an int beyond the double range, gives false.
bool double_item(PyObject* item, double* out) {
  if (PyFloat_Check(item)) {
    *out = PyFloat_AS_DOUBLE(item);
    return true;
  }
  if (!PyLong_Check(item)) return false;
  const double v = PyLong_AsDouble(item);
  if (v == -1.0 && PyErr_Occurred()) {
    PyErr_Clear();
    return false;
  }
  *out = v;
  return true;
}

// An item as an int: an int of 32 bits, or a float truncated toward zero
// whose value fits (never NaN or infinity). Anything else gives false.
bool int_item(PyObject* item, int* out) {
  if (PyFloat_Check(item)) {
    const double v = std::trunc(PyFloat_AS_DOUBLE(item));
    if (!(v >= INT_MIN && v <= INT_MAX)) return false;
    *out = static_cast<int>(v);
    return true;
  }
  if (!PyLong_Check(item)) return false;
  int overflow = 0;
  const long long v = PyLong_AsLongLongAndOverflow(item, &overflow);
  if (v == -1 && PyErr_Occurred()) {
    PyErr_Clear();
    return false;
  }
  if (overflow || v < INT_MIN || v > INT_MAX) return false;
  *out = static_cast<int>(v);
  return true;
}

// The user projection: (x, y) to the script; a list of two numbers replaces
// them, item by item (an item of another type leaves its value).
void cb_setcbk(double* x, double* y) {
  const PyGILState_STATE lock = PyGILState_Ensure();
  PyObject* callable = binding_state().projection_function;
  if (callable && may_call()) {
    PyObject* result = call_script(callable, Py_BuildValue("(dd)", *x, *y));
    if (list_of(result, 2)) {
      double v;
      if (double_item(PyList_GET_ITEM(result, 0), &v)) *x = v;
      if (double_item(PyList_GET_ITEM(result, 1), &v)) *y = v;
    }
    Py_XDECREF(result);
  }
  PyGILState_Release(lock);
}

// The pie callback: the segment number, its value and percentage and its
// seven attributes (radius, offset, angle, label x and y shift, draw segment,
// draw label) to the script; a list of seven numbers replaces the
// attributes, item by item.
void cb_piecbk(int iseg, double xdat, double xper, int* nrad, int* noff, double* angle, int* nvx,
               int* nvy, int* idrw, int* iann) {
  const PyGILState_STATE lock = PyGILState_Ensure();
  PyObject* callable = binding_state().pie_function;
  if (callable && may_call()) {
    PyObject* result = call_script(callable, Py_BuildValue("(iddiidiiii)", iseg, xdat, xper, *nrad,
                                                           *noff, *angle, *nvx, *nvy, *idrw, *iann));
    if (list_of(result, 7)) {
      int* const ints[7] = {nrad, noff, nullptr, nvx, nvy, idrw, iann};
      for (int k = 0; k < 7; ++k) {
        PyObject* item = PyList_GET_ITEM(result, k);
        if (ints[k]) {
          int v;
          if (int_item(item, &v)) *ints[k] = v;
        } else {
          double v;
          if (double_item(item, &v)) *angle = v;
        }
      }
    }
    Py_XDECREF(result);
  }
  PyGILState_Release(lock);
}

// The window callback: the window number and its x, y, width and height to
// the script; the result is not used.
void cb_wincbk(int id, int nx, int ny, int nw, int nh) {
  const PyGILState_STATE lock = PyGILState_Ensure();
  PyObject* callable = binding_state().window_function;
  if (callable && may_call()) Py_XDECREF(call_script(callable, Py_BuildValue("(iiiii)", id, nx, ny, nw, nh)));
  PyGILState_Release(lock);
}

// ---- Widget callbacks --------------------------------------------------------------

// The newest registration of a widget identifier, -1 when none. The lock is held.
int widget_registration(int id) {
  const BindingState& b = binding_state();
  for (int k = b.callback_count - 1; k >= 0; --k)
    if (b.callback_ids[k] == id) return k;
  return -1;
}

// Calls the newest callable of the widget with the arguments that build
// makes; the dialog loop runs without the lock, so it is taken for the call.
template <typename Build>
void call_widget(int id, Build build) {
  const PyGILState_STATE lock = PyGILState_Ensure();
  const int k = widget_registration(id);
  if (k >= 0 && may_call()) {
    const BindingState& b = binding_state();
    Py_XDECREF(call_script(b.callback_functions[k], build(b.callback_objects[k])));
  }
  PyGILState_Release(lock);
}

void cb_swgcbk(int id) {
  call_widget(id, [id](PyObject*) { return Py_BuildValue("(i)", id); });
}

void cb_swgcb(int id, void*) {
  call_widget(id, [id](PyObject* object) { return Py_BuildValue("(iO)", id, object ? object : Py_None); });
}

void cb_swgcb2(int id, int i1, int i2) {
  call_widget(id, [=](PyObject*) { return Py_BuildValue("(iii)", id, i1, i2); });
}

void cb_swgcb3(int id, int i) {
  call_widget(id, [=](PyObject*) { return Py_BuildValue("(ii)", id, i); });
}

// Keeps a widget registration: the identifier (the row's first argument),
// the callable and, for swgcb, the user object. Full: ValueError.
int keep_widget(Frame& f, int k, PyObject* callable) {
  BindingState& b = binding_state();
  if (b.callback_count >= BindingState::kMaxWidgetCallbacks) {
    PyErr_SetString(PyExc_ValueError, "Too many callback routines");
    return -1;
  }
  PyObject* object = nullptr;
  for (int j = 0; j < f.m.nparams; ++j)
    if (f.m.params[j].role == kUserObject) object = f.obj[j];
  const int n = b.callback_count;
  b.callback_ids[n] = f.slot[0].i;
  Py_INCREF(callable);
  b.callback_functions[n] = callable;
  Py_XINCREF(object);
  b.callback_objects[n] = object;
  b.callback_count = n + 1;
  (void)k;
  return 0;
}

static_assert(std::is_same_v<decltype(&cb_swgcbk), TlvWidgetFunc>);
static_assert(std::is_same_v<decltype(&cb_swgcb), TlvWidgetDataFunc>);
static_assert(std::is_same_v<decltype(&cb_swgcb2), TlvWidgetFunc2>);
static_assert(std::is_same_v<decltype(&cb_swgcb3), TlvWidgetFunc3>);

// The function of a function surface, kept per thread: surfun calls it on
// the calling thread while it runs, so threads that draw surfaces at the
// same time each call their own. A registration takes a reference and
// releases the one the thread held before.
thread_local PyObject* surface_function = nullptr;

int keep_surface_function(Frame&, int, PyObject* callable) {
  PyObject* old = surface_function;
  Py_INCREF(callable);
  surface_function = callable;
  Py_XDECREF(old);  // may run script code: the slot is consistent by now
  return 0;
}

// The surface function: (x, y) to the script, its number is z. A result
// that is not a number gives NaN, and so does a raising function (whose
// exception the method raises when surfun has returned).
double cb_surfun(double x, double y) {
  double z = NAN;
  const PyGILState_STATE lock = PyGILState_Ensure();
  PyObject* callable = surface_function;
  if (callable && may_call()) {
    PyObject* result = call_script(callable, Py_BuildValue("(dd)", x, y));
    if (result) {
      double v;
      if (double_item(result, &v)) z = v;
    }
    Py_XDECREF(result);
  }
  PyGILState_Release(lock);
  return z;
}

static_assert(std::is_same_v<decltype(&cb_surfun), TlvSurfaceFunc>);

// The function of a parametric surface (surfcp), kept per thread like the
// one of surfun.
thread_local PyObject* param_function = nullptr;

int keep_param_function(Frame&, int, PyObject* callable) {
  PyObject* old = param_function;
  Py_INCREF(callable);
  param_function = callable;
  Py_XDECREF(old);
  return 0;
}

// (u, v, selector) to the script, its number is x, y or z of the point; a
// result that is not a number, or a raising function, gives NaN (the cells
// at that point are left out).
double cb_surfcp(double u, double v, int selector) {
  double r = NAN;
  const PyGILState_STATE lock = PyGILState_Ensure();
  PyObject* callable = param_function;
  if (callable && may_call()) {
    PyObject* result = call_script(callable, Py_BuildValue("(ddi)", u, v, selector));
    if (result) {
      double value;
      if (double_item(result, &value)) r = value;
    }
    Py_XDECREF(result);
  }
  PyGILState_Release(lock);
  return r;
}

static_assert(std::is_same_v<decltype(&cb_surfcp), TlvParamFunc>);
static_assert(std::is_same_v<decltype(&cb_setcbk), TlvProjectionFunc>);
static_assert(std::is_same_v<decltype(&cb_piecbk), TlvPieFunc>);
static_assert(std::is_same_v<decltype(&cb_wincbk), TlvWindowFunc>);

template <typename F>
void (*untyped(F f))() {
  return reinterpret_cast<void (*)()>(f);
}

// ---- _fire_callback -----------------------------------------------------------

// Fires the callback of a kind count times through the library's own
// callers on the calling thread's context, as a drawing routine does (the
// outputs of one call are the inputs of the next).
struct Firing {
  int kind = 0;  // 0 projection, 1 pie, 2 window
  int count = 0;
  double x = 0.0, y = 0.0;               // projection
  int segment = 0;                       // pie
  double value = 0.0, percentage = 0.0;  // pie
  int cells[7] = {};                     // pie attributes (cell 2 unused)
  double angle = 0.0;                    // pie
  int window[5] = {};                    // window: number, x, y, width, height
};

void fire(Firing& w) {
  PlotContext* ctx = qqgctx();
  if (!ctx) return;
  for (int n = 0; n < w.count; ++n) {
    if (w.kind == 0)
      qqcbkc(ctx, &w.x, &w.y);
    else if (w.kind == 1)
      qqpcbk(ctx, w.segment, w.value, w.percentage, &w.cells[0], &w.cells[1], &w.angle, &w.cells[3],
             &w.cells[4], &w.cells[5], &w.cells[6]);
    else
      qqcbwn(ctx, w.window[0], w.window[1], w.window[2], w.window[3], w.window[4]);
  }
}

}  // namespace

// Map conversions call the projection function from inside every routine
// that places points, so arrays written in place must not be lent while it
// is kept.
extern const CallbackDesc callback_TlvProjectionFunc = {untyped(&cb_setcbk),
                                                        &binding_state().projection_function, nullptr, true};
extern const CallbackDesc callback_TlvPieFunc = {untyped(&cb_piecbk), &binding_state().pie_function,
                                                 nullptr};
extern const CallbackDesc callback_TlvWindowFunc = {untyped(&cb_wincbk), &binding_state().window_function,
                                                    nullptr};

extern const CallbackDesc callback_TlvWidgetFunc = {untyped(&cb_swgcbk), nullptr, keep_widget};
extern const CallbackDesc callback_TlvWidgetDataFunc = {untyped(&cb_swgcb), nullptr, keep_widget};
extern const CallbackDesc callback_TlvWidgetFunc2 = {untyped(&cb_swgcb2), nullptr, keep_widget};
extern const CallbackDesc callback_TlvWidgetFunc3 = {untyped(&cb_swgcb3), nullptr, keep_widget};

void flush_script_output() {
  const PyGILState_STATE lock = PyGILState_Ensure();
  PyObject *type, *value, *trace;
  PyErr_Fetch(&type, &value, &trace);
  for (const char* name : {"stdout", "stderr"}) {
    PyObject* stream = PySys_GetObject(name);  // borrowed
    if (stream && stream != Py_None) {
      PyObject* r = PyObject_CallMethod(stream, "flush", nullptr);
      if (!r) PyErr_Clear();
      Py_XDECREF(r);
    }
  }
  PyErr_Restore(type, value, trace);
  PyGILState_Release(lock);
}
bool write_script_output(const char* text) {
#if PY_VERSION_HEX >= 0x030D0000
  if (!Py_IsInitialized() || Py_IsFinalizing()) return false;
#else
  if (!Py_IsInitialized() || _Py_IsFinalizing()) return false;
#endif
  const PyGILState_STATE lock = PyGILState_Ensure();
  PyObject *type, *value, *trace;
  PyErr_Fetch(&type, &value, &trace);
  bool taken = false;
  PyObject* stream = PySys_GetObject("stdout");  // borrowed
  if (stream && stream != Py_None) {
    Py_INCREF(stream);  // the write may replace sys.stdout
    // Messages hold file names and texts of the script's own code page;
    // bytes that are no UTF-8 are shown, not refused.
    PyObject* line = PyUnicode_DecodeUTF8(text, static_cast<Py_ssize_t>(std::strlen(text)), "replace");
    PyObject* r = line ? PyObject_CallMethod(stream, "write", "O", line) : nullptr;
    if (r) {
      taken = true;
      // Each message is seen at once, as on the console.
      PyObject* f = PyObject_CallMethod(stream, "flush", nullptr);
      Py_XDECREF(f);
    }
    Py_XDECREF(r);
    Py_XDECREF(line);
    Py_DECREF(stream);
  }
  PyErr_Clear();
  PyErr_Restore(type, value, trace);
  PyGILState_Release(lock);
  return taken;
}
extern const CallbackDesc callback_TlvSurfaceFunc = {untyped(&cb_surfun), nullptr, &keep_surface_function};
extern const CallbackDesc callback_TlvParamFunc = {untyped(&cb_surfcp), nullptr, &keep_param_function};

PyObject* py_fire_callback(PyObject*, PyObject* args) {
  const char* kind = nullptr;
  int release = 0;
  Firing w;
  if (PyTuple_GET_SIZE(args) < 1 || !PyUnicode_Check(PyTuple_GET_ITEM(args, 0))) {
    PyErr_SetString(PyExc_TypeError, "_fire_callback() needs a kind: 'projection', 'pie' or 'window'");
    return nullptr;
  }
  kind = PyUnicode_AsUTF8(PyTuple_GET_ITEM(args, 0));
  if (!kind) return nullptr;
  int ok = 0;
  if (std::strcmp(kind, "projection") == 0) {
    ok = PyArg_ParseTuple(args, "spidd", &kind, &release, &w.count, &w.x, &w.y);
  } else if (std::strcmp(kind, "pie") == 0) {
    w.kind = 1;
    ok = PyArg_ParseTuple(args, "spiiddiidiiii", &kind, &release, &w.count, &w.segment, &w.value,
                          &w.percentage, &w.cells[0], &w.cells[1], &w.angle, &w.cells[3], &w.cells[4],
                          &w.cells[5], &w.cells[6]);
  } else if (std::strcmp(kind, "window") == 0) {
    w.kind = 2;
    ok = PyArg_ParseTuple(args, "spiiiiii", &kind, &release, &w.count, &w.window[0], &w.window[1],
                          &w.window[2], &w.window[3], &w.window[4]);
  } else {
    PyErr_Format(PyExc_ValueError, "unknown callback kind '%s'", kind);
    return nullptr;
  }
  if (!ok) return nullptr;
  {
    LibraryCall library;
    if (release) {
      Py_BEGIN_ALLOW_THREADS
      fire(w);
      Py_END_ALLOW_THREADS
    } else {
      fire(w);
    }
  }
  if (raise_callback_error() < 0) return nullptr;
  if (w.kind == 0) return Py_BuildValue("(dd)", w.x, w.y);
  if (w.kind == 1)
    return Py_BuildValue("[iidiiii]", w.cells[0], w.cells[1], w.angle, w.cells[3], w.cells[4], w.cells[5],
                         w.cells[6]);
  Py_RETURN_NONE;
}

}  // namespace talvek::binding
