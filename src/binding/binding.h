// The Python module `talvek`: the records that the generated method table
// is made of, the one generic wrapper that runs every row, the sequence
// converters and the binding's process-wide state.
//
// Every module function that calls a library routine is one row of
// src/binding/methods.tsv. tools/gen_binding.py turns the rows into a
// MethodDesc each (with one ParamDesc per C parameter of the routine) and
// into one thunk per routine, which unpacks an array of Slots into a typed
// call. call_method() parses the arguments, converts sequences, calls the
// thunk (without the interpreter lock where the row says so), writes output
// arrays back and builds the result.
#pragma once
#include <Python.h>

#include <cstdint>
#include <cstdio>
#include <initializer_list>
#include <string>

namespace talvek::binding {

constexpr int kMaxParams = 32;

// One C argument or result of a routine call.
union Slot {
  int i;
  double d;
  float f;
  const char* s;
  char* t;
  int* pi;
  double* pd;
  FILE* fp;
  const void* p;
  void* w;
  void (*fn)();  // a trampoline, cast to the routine's callback type by the thunk
};

// Calls one routine with the slots as its parameters; stores its value in r.
using Thunk = void (*)(Slot* a, Slot* r);

// A routine of include/talvek.h. sig: the return code (v i d f s S) followed
// by one code per parameter: i int, d double, s const char*, t char*,
// I int*, J const int*, D double*, E const double*, F FILE*, b bytes,
// c a callback (a function-pointer type of the header).
struct RoutineDesc {
  const char* name;
  const char* sig;
  Thunk thunk;
};

// What a wrapper does with one C parameter.
enum Role : uint8_t {
  kIn,         // parsed from an argument unit, passed by value
  kOut,        // address of a zeroed local; the value goes into the result
  kInOut,      // parsed, passed by address, and returned
  kArrayIn,    // sequence converted to an array (sizes in dims)
  kArrayBack,  // as kArrayIn, then written back into the caller's sequence
  kTextBuf,    // a zeroed text buffer of bufsize bytes; returned as text
  kTextCopy,   // a copy of the script's text that the routine may change; returned
  kBytesIn,    // a bytes-like argument, length-checked against dims
  kStream,     // FILE*: the row's hook turns the parsed int into a stream
  kWork,       // a zeroed work array of the routine (sizes in dims), never returned
  kBytesOut,   // a byte buffer of the size in dims[0] (none for size 0, no
               // call below 0); returned as bytes of the routine's int value
  kCallback,   // a script callable, kept by the binding; the routine gets the
               // trampoline of the parameter's type (ParamDesc::callback)
  kUserObject, // a script object kept with the row's callable (the user
               // data of swgcb); the routine gets none

  kBufLen,     // int: the size of the text buffer lent to parameter bufparam
};

struct Frame;

// One callback type of the library (a function-pointer typedef of the
// header): the trampoline that the routine receives and where the binding
// keeps the script's callable. Defined in callbacks.cpp as
// callback_<typedef name>; the generated table points at it.
struct CallbackDesc {
  void (*trampoline)();
  // The slot that holds the callable (a reference), replaced by every
  // registration. A kind kept otherwise (per widget identifier) gives a
  // keep function instead, which stores the callable or raises.
  PyObject** slot;
  int (*keep)(Frame& f, int k, PyObject* callable);  // 0, or -1 with an exception
  // The library may call it from inside routines other than the one that
  // registered it (the projection function: every map conversion). Once
  // such a callable is kept, arrays that routines write are copied and
  // written back, never lent (wrapper.cpp, lend_buffer): an exception that
  // it raises leaves out the write-back, and the caller's arrays stay as
  // they were.
  bool called_by_other_routines = false;
};

enum Family : uint8_t {
  kFamPlain,
  kFamValue,
  kFamTextbuf,
  kFamArrays,
  kFamArraysBack,
  kFamBytes,
  kFamCallback,
  kFamOwn,
};

struct ParamDesc {
  Role role;
  char code;          // parameter code of RoutineDesc::sig
  const char* unit;   // argument unit ("i", "d", "s", "O", "s#") or ""
  uint8_t ndims;      // number of sizes of an array or byte buffer
  int8_t dims[3];     // parameter indices of the sizes (kDimHook: Frame::hook_size)
  int8_t back;        // write-back count: -1 the array's own, -2 the routine's
                      // value, k the int output parameter k
  bool guard;         // a size below 1 stops the call
  bool result;        // has a unit in the result
  uint16_t bufsize;   // kTextBuf: bytes lent to the routine
  int8_t bufparam;    // kTextBuf: the int parameter that gives the size, or -1;
                      // kBufLen: the text buffer whose size it passes
  const CallbackDesc* callback;  // kCallback: its type; null for the others
  bool text;          // a text in the character code of chacod (note P:text)
  const char* name;   // the parameter's name in the header (for messages)
};

// A size that no parameter gives: the row's `before` hook stores it in
// Frame::hook_size (note P[hook] of the table).
constexpr int8_t kDimHook = -2;

// 'd' or 'i' for a native float64 or int32 buffer format, else 0.
char native_format(const char* format);

// The extra steps of an `own` method. All run with the interpreter lock
// held and return 0, or -1 with an exception set.
struct Hooks {
  // Right before the routine: after every argument is parsed and every
  // sequence converted (steps that may run script code), so that what it
  // reads of the library's or the binding's state is what the routine sees.
  int (*before)(Frame& f);
  int (*after)(Frame& f);  // right after the routine returned
  // After parsing, before sizes are checked: sets Frame::hook_size for the
  // arrays noted P[hook]. Script code run by the conversions that follow
  // may change what it read; `before` checks it again.
  int (*size)(Frame& f) = nullptr;
};

struct MethodDesc {
  const char* name;
  const char* args;    // argument format ("" for none)
  const char* result;  // result format ("" for None)
  const char* family_name;
  Family family;
  bool release;          // release the interpreter lock around the call
  bool none_when_skipped;
  bool ret_in_result;    // the routine's value ends the result
  const RoutineDesc* routine;
  const ParamDesc* params;
  int nparams;
  const Hooks* hooks;
  bool widget_text;      // texts in and out in the widget encoding
  bool text_value;       // the routine's text value is in the character code
};

// The state of one wrapper call; everything it owns is freed with it.
struct Frame {
  explicit Frame(const MethodDesc& method) : m(method) {}
  ~Frame();
  Frame(const Frame&) = delete;
  Frame& operator=(const Frame&) = delete;

  const MethodDesc& m;
  Slot slot[kMaxParams] = {};
  Slot out[kMaxParams] = {};       // output and in-out scalars
  Slot ret = {};                   // the routine's value
  PyObject* obj[kMaxParams] = {};  // borrowed argument objects of "O" units
  PyObject* keep[kMaxParams] = {}; // owned objects that back a slot
  void* owned[kMaxParams] = {};    // arrays and buffers (malloc'ed)
  Py_buffer view[kMaxParams] = {};  // byte arguments held for the call
  bool has_view[kMaxParams] = {};
  Py_ssize_t bytes_len[kMaxParams] = {};  // length of each byte argument
  bool called = false;
  int hook_size = 0;  // the size of the arrays noted P[hook]
};

// Size d of an array or byte buffer of this call.
inline int dim_size(const Frame& f, const ParamDesc& p, int d) {
  return p.dims[d] == kDimHook ? f.hook_size : f.slot[p.dims[d]].i;
}

PyObject* call_method(const MethodDesc& m, PyObject* args);

// ---- The library lock (library_lock.cpp) --------------------------------------

// What the binding asks the library about its threads; the module sets them
// at import (a module without them always takes the lock).
struct LibraryHooks {
  int (*thread_mode)() = nullptr;  // 1 while the library's thread mode is in force
  void (*thread_end)() = nullptr;  // gives back the calling thread's slot
};
void set_library_hooks(const LibraryHooks& h);

// Held around every call into the library: made with the interpreter lock
// held, it waits for the library lock without it and returns with both.
// Without thread mode it serialises the threads of the script (re-entrant
// for the thread that holds it, so callbacks may call the library); in
// thread mode it takes nothing. Ended with the interpreter lock held.
class LibraryCall {
 public:
  LibraryCall();
  ~LibraryCall();
  LibraryCall(const LibraryCall&) = delete;
  LibraryCall& operator=(const LibraryCall&) = delete;

 private:
  bool taken_ = false;
};

// Argument parsing shared by the wrapper and the binding's own functions;
// argno counts from 1 for the messages. Each returns 0, or -1 with an
// exception: TypeError for a value of the wrong type, OverflowError for an
// integer beyond 32 bits, ValueError for a text with a null character.
int arg_int(const char* method, int argno, PyObject* obj, int* out);
int arg_double(const char* method, int argno, PyObject* obj, double* out);
// UTF-8 bytes of a str; *keep receives an object to release afterwards
// when the text had to be re-encoded (else it stays null).
int arg_text(const char* method, int argno, PyObject* obj, const char** text, PyObject** keep);
int arg_bytes_text(const char* method, int argno, PyObject* obj, const void** text,
                   Py_ssize_t* len, PyObject** keep);
// A str made from the library's text (undecodable bytes are kept as
// surrogates, so they survive a round trip).
PyObject* text_result(const char* text, size_t len);
// The same for the rows noted `wtext`: texts in the widget encoding. The
// module fills these in (widget_text.cpp); without them (a module built
// without the library) such rows take and give UTF-8.
struct WidgetTextCodec {
  int (*arg)(const char* method, int argno, PyObject* obj, const char** text, PyObject** keep);
  PyObject* (*result)(const char* text, size_t len);
};
extern WidgetTextCodec widget_text_codec;
// The texts that the library draws or stores (arguments and results noted
// P:text, values noted return:text) are in the library's character code
// of the calling thread (chacod), strictly: a character that the code
// cannot hold raises UnicodeEncodeError naming the method and argument.
// The module fills these in (text_codes.cpp); without them such texts are
// UTF-8 (argno 0 names the routine's value).
struct TextCodec {
  int (*arg)(const char* method, int argno, PyObject* obj, const char** text, PyObject** keep);
  PyObject* (*result)(const char* text, size_t len);
};
extern TextCodec text_codec;
// The same code for a text kept as its characters and applied later,
// without the interpreter lock (the texts of setvar): its bytes in the
// character code of the calling thread in force now. A character that the
// code cannot hold becomes a blank, and the first one is put in *lost
// (0 when there is none). In text_codes.cpp.
std::string encode_in_code(const uint32_t* chars, size_t n, uint32_t* lost);

// ---- Generated tables (methods_gen.cpp) -----------------------------------

extern const RoutineDesc kRoutines[];  // sorted by name
extern const int kRoutineCount;
extern const MethodDesc kMethods[];    // sorted by name
extern const int kMethodCount;
extern const PyMethodDef kMethodDefs[];  // ends with an entry of zeros, each with its docstring
// The docstring of one of the binding's own functions (src/binding/
// own_functions.pyi), null for other names.
const char* own_doc(const char* name);

// Creates the module: the generated methods followed by the binding's own
// functions, which get their docstrings from own_doc where they give none.
// The module keeps no per-module state (all binding state lives in process
// globals), so it is made once per process.
PyObject* create_module(const char* name, std::initializer_list<PyMethodDef> own);

// The routine of that name, or null when the header has none (or one whose
// types the binding cannot pass).
const RoutineDesc* find_routine(const char* name);

// ---- Converters -------------------------------------------------------------
// All return a newly allocated array (free with free_array), or null with an
// exception set. Integers must fit in 32 bits (OverflowError otherwise).
// A sequence shorter than the routine reads raises MemoryError "out of
// range: " with the method, the argument and both lengths.

// Buffers of every real element type (floating point of 2, 4 and 8 bytes,
// signed and unsigned integers, truth values; either byte order) are read
// element by element in C order whatever their strides, with the errors of
// the equivalent list; so are numpy scalars among the items of a list. A
// matrix or cube buffer of 2 or 3 dimensions must have exactly the shape
// n by m (by k): ValueError otherwise; a flat one needs at least the
// elements the routine reads.
//
// Where the array comes from, for the messages: the method and the
// argument (its name in the header). Without it the messages name neither.
struct ArgWhere {
  const char* method = nullptr;
  const char* arg = nullptr;
};

// The object to read an array argument from, as a new reference: a
// masked array (numpy.ma) becomes an array of float64 with NaN at its
// masked places (missing data; an int array with masked places raises
// ValueError), an object that numpy reads through an array protocol
// (`__array__`, `__array_interface__`, `__array_struct__`: pandas, xarray)
// becomes numpy.asarray of it, anything else is itself. Null with an
// exception when the conversion fails.
PyObject* array_source(PyObject* obj, bool doubles, const ArgWhere* where);
Py_ssize_t seq_length(PyObject* obj);
double* seq_to_doubles(PyObject* obj, int n, const ArgWhere* where = nullptr);
int* seq_to_ints(PyObject* obj, int n, const ArgWhere* where = nullptr);
int* seq_to_longs(PyObject* obj, int n, const ArgWhere* where = nullptr);
double* matrix_to_doubles(PyObject* obj, int n, int m, const ArgWhere* where = nullptr);
int* matrix_to_ints(PyObject* obj, int n, int m, const ArgWhere* where = nullptr);
double* cube_to_doubles(PyObject* obj, int n, int m, int k, const ArgWhere* where = nullptr);
void free_array(void* array);

// Write the first n elements into the caller's sequence; 0, or -1 with an
// exception when an element cannot be stored. A nested sequence (a matrix
// given row by row) is filled row after row.
int ints_to_list(const int* array, PyObject* seq, Py_ssize_t n);
int doubles_to_list(const double* array, PyObject* seq, Py_ssize_t n);
// 1 when the object accepts item assignment (a list, a writable array).
int seq_writable(PyObject* obj);

// ---- Process-wide state -------------------------------------------------------

struct BindingState {
  char* legend_buffer = nullptr;  // the text buffer of the legend routines
  int legend_buffer_set = 0;
  long long legend_buffer_size = 0;  // bytes of its lines (without the zero byte)
  int spline_points = 200;        // output size of `spline`
  int image_rgb = 0;              // 1: pixel reads return 3 bytes per pixel
  int metafl_called = 0;          // the script chose an output format
  PyThreadState* loop_thread_state = nullptr;  // saved while `wgfin` loops
  // The script callables of the library's single callback slots (a
  // reference each, or null), replaced by each registration and kept until
  // the end of the process.
  PyObject* projection_function = nullptr;  // setcbk
  PyObject* pie_function = nullptr;         // piecbk
  PyObject* window_function = nullptr;      // wincbk
  // The widget callbacks (swgcbk, swgcb, swgcb2, swgcb3): one registry of
  // at most 200 registrations in the life of the process, never removed;
  // the newest registration of an identifier is the one called.
  static constexpr int kMaxWidgetCallbacks = 200;
  int callback_count = 0;
  int callback_ids[kMaxWidgetCallbacks] = {};
  PyObject* callback_functions[kMaxWidgetCallbacks] = {};
  PyObject* callback_objects[kMaxWidgetCallbacks] = {};  // swgcb's user objects (else null)
};
BindingState& binding_state();

// ---- Callbacks ------------------------------------------------------------------

// A script callback that raises runs inside a library routine, which cannot
// be told; the trampoline sets the exception aside for the calling thread
// (only the first one: while it waits, the trampolines do not call the
// script again), so that none is left pending inside the library, and the
// wrapper raises it when the routine has returned (wrapper.cpp).
void set_aside_callback_error();
bool callback_error_waiting();
// Restores the exception set aside on this thread and returns -1; 0 when
// there is none. An exception already set (raised after the routine) stands,
// and the callback's is dropped.
int raise_callback_error();

// The trampolines and the callback kinds (callback_<typedef name>) of the
// library's callback types are in callbacks.cpp.
// _fire_callback (kind, release, count, values...): for tests, fires a
// registered callback the way the library's drawing routines do.
PyObject* py_fire_callback(PyObject* self, PyObject* args);
// Before a dialog ends the process (its Quit paths): flushes the script's
// sys.stdout and sys.stderr, with the interpreter lock taken.
void flush_script_output();
// The library's console writer while it runs inside the interpreter: the
// text goes to the script's sys.stdout (and is flushed), with the
// interpreter lock taken for it. False when there is no sys.stdout to
// take it (the library then writes to the process's standard output).
bool write_script_output(const char* text);

// ---- Quick-plot variables (setvar) --------------------------------------------

// Index of the variable of exactly this upper-case name when it is set, else -1.
int qp_find_var(const char* name);
// Applies the set variable at index, or every set one in table order when
// index is -1; nothing while no plot is open. Safe without the interpreter
// lock. Result 0.
int qp_apply_vars(int index);

// A quick plot's copy of the variable table: taken with the interpreter lock
// held (null with MemoryError), applied and read without it, freed after.
struct QuickVarSnapshot;
QuickVarSnapshot* qp_snapshot();
void qp_snapshot_free(QuickVarSnapshot* copy);
// Applies every set variable of the copy (nothing while no plot is open).
int qp_snapshot_apply(QuickVarSnapshot* copy);
// The value of a set int or double variable of the copy; false when unset.
bool qp_snapshot_number(const QuickVarSnapshot* copy, const char* name, double* value);

PyObject* py_setvar(PyObject* self, PyObject* args);

// The module's quick plots (quickplots.cpp).
PyObject* py_plot(PyObject* self, PyObject* args);
PyObject* py_scattr(PyObject* self, PyObject* args);
PyObject* py_surf3(PyObject* self, PyObject* args);
PyObject* py_plot3(PyObject* self, PyObject* args);
PyObject* py_surface(PyObject* self, PyObject* args);
PyObject* py_surshade(PyObject* self, PyObject* args);
PyObject* py_contour(PyObject* self, PyObject* args);
PyObject* py_conshade(PyObject* self, PyObject* args);

// ldimg, the binding's own method (image_values.cpp).
PyObject* py_ldimg(PyObject* self, PyObject* args);
PyObject* py_qp_var(PyObject* self, PyObject* args);

}  // namespace talvek::binding
