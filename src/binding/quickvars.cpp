// setvar and the quick-plot variable table: 57 named variables (axis
// names, titles, ranges, tick counts, the 3-D view) that the script sets
// and that are applied to the library when a plot is open, again after every
// `tlvini` and again by every quick plot.
//
// Applying a variable calls library routines through the routine table of
// the method table (find_routine), checked against the parameter codes this
// file expects; a routine that the library does not offer yet is skipped, so
// variables start to take effect as soon as their routine exists.
//
// A text is kept as the script's characters. Where the routine takes a text
// that it draws (its parameter noted P:text: titles and axis names) the
// text is encoded each time it is applied, in the character code in force
// then (tlvini sets STAN before the variables are applied again); a
// character that the code cannot hold is drawn as a blank, with the
// library's warning for a character that cannot be drawn. Keywords go as
// UTF-8.
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <string>

#include "binding/binding.h"
#include "core/context.h"
#include "core/core.h"
#include "talvek.h"
#include "text/text.h"

namespace talvek::binding {

namespace {

enum Kind : uint8_t { kInt = 1, kDouble = 2, kText = 3 };

enum How : uint8_t {
  kNotApplied,  // steers the quick plots only
  kValue,       // routine (value)
  kValueText,   // routine (value, fixed text)
  kValueInt,    // routine (value, fixed int)
  kWithGetter,  // routine of ints: the current values from the getter, value at pos
  kAxis3d,      // axis3d (kept lengths, value at pos)
  kView3d,      // view3d (kept view point, value at pos, "ABS")
};

struct VarEntry {
  const char* name;
  Kind kind;
  How how;
  const char* routine;
  const char* text;    // kValueText
  int number;          // kValueInt; kWithGetter: the routine's int count
  const char* getter;  // kWithGetter
  int getter_outs;     // kWithGetter: output count of the getter
  int pos;             // position of the value among the routine's parameters
};

constexpr VarEntry kVarTable[] = {
    {"ERASE", kInt, kNotApplied, nullptr, nullptr, 0, nullptr, 0, 0},
    {"H", kInt, kValue, "height", nullptr, 0, nullptr, 0, 0},
    {"HNAME", kInt, kValue, "hname", nullptr, 0, nullptr, 0, 0},
    {"HSYMBL", kInt, kValue, "hsymbl", nullptr, 0, nullptr, 0, 0},
    {"HTITLE", kInt, kValue, "htitle", nullptr, 0, nullptr, 0, 0},
    {"INCMRK", kInt, kValue, "incmrk", nullptr, 0, nullptr, 0, 0},
    {"MARKER", kInt, kValue, "marker", nullptr, 0, nullptr, 0, 0},
    {"POLCRV", kText, kValue, "polcrv", nullptr, 0, nullptr, 0, 0},
    {"T1", kText, kValueInt, "titlin", nullptr, 1, nullptr, 0, 0},
    {"T2", kText, kValueInt, "titlin", nullptr, 2, nullptr, 0, 0},
    {"T3", kText, kValueInt, "titlin", nullptr, 3, nullptr, 0, 0},
    {"T4", kText, kValueInt, "titlin", nullptr, 4, nullptr, 0, 0},
    {"X", kText, kValueText, "name", "x", 0, nullptr, 0, 0},
    {"XAUTO", kInt, kNotApplied, nullptr, nullptr, 0, nullptr, 0, 0},
    {"XDIG", kInt, kValueText, "digits", "x", 0, nullptr, 0, 0},
    {"XLAB", kText, kValueText, "labels", "x", 0, nullptr, 0, 0},
    {"XLEN", kInt, kWithGetter, "axslen", nullptr, 2, "getlen", 3, 0},
    {"XMAX", kDouble, kNotApplied, nullptr, nullptr, 0, nullptr, 0, 0},
    {"XMIN", kDouble, kNotApplied, nullptr, nullptr, 0, nullptr, 0, 0},
    {"XOR", kDouble, kNotApplied, nullptr, nullptr, 0, nullptr, 0, 0},
    {"XPOS", kInt, kWithGetter, "axspos", nullptr, 2, "getpos", 2, 0},
    {"XRES", kInt, kWithGetter, "setres", nullptr, 2, "getres", 2, 0},
    {"XSCL", kText, kValueText, "scale", "x", 0, nullptr, 0, 0},
    {"XSTEP", kDouble, kNotApplied, nullptr, nullptr, 0, nullptr, 0, 0},
    {"XTIC", kInt, kValueText, "ticks", "x", 0, nullptr, 0, 0},
    {"Y", kText, kValueText, "name", "y", 0, nullptr, 0, 0},
    {"YAUTO", kInt, kNotApplied, nullptr, nullptr, 0, nullptr, 0, 0},
    {"YDIG", kInt, kValueText, "digits", "y", 0, nullptr, 0, 0},
    {"YLAB", kText, kValueText, "labels", "y", 0, nullptr, 0, 0},
    {"YLEN", kInt, kWithGetter, "axslen", nullptr, 2, "getlen", 3, 1},
    {"YMAX", kDouble, kNotApplied, nullptr, nullptr, 0, nullptr, 0, 0},
    {"YMIN", kDouble, kNotApplied, nullptr, nullptr, 0, nullptr, 0, 0},
    {"YOR", kDouble, kNotApplied, nullptr, nullptr, 0, nullptr, 0, 0},
    {"YPOS", kInt, kWithGetter, "axspos", nullptr, 2, "getpos", 2, 1},
    {"YRES", kInt, kWithGetter, "setres", nullptr, 2, "getres", 2, 1},
    {"YSCL", kText, kValueText, "scale", "y", 0, nullptr, 0, 0},
    {"YSTEP", kDouble, kNotApplied, nullptr, nullptr, 0, nullptr, 0, 0},
    {"YTIC", kInt, kValueText, "ticks", "y", 0, nullptr, 0, 0},
    {"Z", kText, kValueText, "name", "z", 0, nullptr, 0, 0},
    {"ZAUTO", kInt, kNotApplied, nullptr, nullptr, 0, nullptr, 0, 0},
    {"ZDIG", kInt, kValueText, "digits", "z", 0, nullptr, 0, 0},
    {"ZLAB", kText, kValueText, "labels", "z", 0, nullptr, 0, 0},
    {"ZLEN", kInt, kWithGetter, "ax3len", nullptr, 3, "getlen", 3, 2},
    {"ZMAX", kDouble, kNotApplied, nullptr, nullptr, 0, nullptr, 0, 0},
    {"ZMIN", kDouble, kNotApplied, nullptr, nullptr, 0, nullptr, 0, 0},
    {"ZOR", kDouble, kNotApplied, nullptr, nullptr, 0, nullptr, 0, 0},
    {"ZSCL", kText, kValueText, "scale", "z", 0, nullptr, 0, 0},
    {"ZSTEP", kDouble, kNotApplied, nullptr, nullptr, 0, nullptr, 0, 0},
    {"ZTIC", kInt, kValueText, "ticks", "z", 0, nullptr, 0, 0},
    {"X3LEN", kDouble, kAxis3d, "axis3d", nullptr, 0, nullptr, 0, 0},
    {"Y3LEN", kDouble, kAxis3d, "axis3d", nullptr, 0, nullptr, 0, 1},
    {"Z3LEN", kDouble, kAxis3d, "axis3d", nullptr, 0, nullptr, 0, 2},
    {"X3VIEW", kDouble, kView3d, "view3d", nullptr, 0, nullptr, 0, 0},
    {"Y3VIEW", kDouble, kView3d, "view3d", nullptr, 0, nullptr, 0, 1},
    {"Z3VIEW", kDouble, kView3d, "view3d", nullptr, 0, nullptr, 0, 2},
    {"VTITLE", kInt, kValue, "vkytit", nullptr, 0, nullptr, 0, 0},
    {"CONSHD", kText, kValueText, "shdmod", "CONTOUR", 0, nullptr, 0, 0},
};
constexpr int kVarCount = static_cast<int>(sizeof kVarTable / sizeof kVarTable[0]);
static_assert(kVarCount == 57);

// QuickPlotVariable: the stored state of one variable.
struct QuickPlotVariable {
  int set;
  int ivalue;
  double dvalue;
  char* text;       // owned copy, UTF-8
  uint32_t* chars;  // owned copy of the text's characters
  size_t nchars;
};

// Frees the text of a variable.
void free_text(QuickPlotVariable& v) {
  std::free(v.text);
  std::free(v.chars);
  v.text = nullptr;
  v.chars = nullptr;
  v.nchars = 0;
}

// Copies a text and its characters; false without memory (nothing kept).
bool copy_text(QuickPlotVariable& to, const char* text, const uint32_t* chars, size_t nchars) {
  const size_t len = std::strlen(text);
  to.text = static_cast<char*>(std::malloc(len + 1));
  to.chars = static_cast<uint32_t*>(std::malloc((nchars + 1) * sizeof(uint32_t)));
  to.nchars = nchars;
  if (!to.text || !to.chars) {
    free_text(to);
    return false;
  }
  std::memcpy(to.text, text, len + 1);
  if (nchars) std::memcpy(to.chars, chars, nchars * sizeof(uint32_t));
  return true;
}

struct QuickVars {
  // The quick plots read the table without the interpreter lock while
  // setvar writes it with the lock held; this mutex keeps them apart.
  std::mutex lock;
  QuickPlotVariable vars[kVarCount] = {};
  double quick3d_lengths[3] = {2.0, 2.0, 2.0};
  double quick3d_view[3] = {4.0, -5.0, 4.0};
};

QuickVars& quick_vars() {
  static QuickVars q;
  return q;
}

int var_index(const char* upper) {
  for (int i = 0; i < kVarCount; ++i)
    if (std::strcmp(kVarTable[i].name, upper) == 0) return i;
  return -1;
}

// Calls a routine of the routine table when it exists with the expected
// parameter codes; false otherwise.
bool call_routine(const char* name, const char* sig, Slot* a) {
  const RoutineDesc* r = find_routine(name);
  if (!r || std::strcmp(r->sig, sig) != 0) return false;
  Slot ret{};
  r->thunk(a, &ret);
  return true;
}

char kind_code(Kind kind) { return kind == kInt ? 'i' : kind == kDouble ? 'd' : 's'; }

// True when the routine's first parameter is a text that the library draws
// (noted P:text in the method table), encoded in the character code.
bool drawn_text(const char* routine) {
  for (int i = 0; i < kMethodCount; ++i)
    if (std::strcmp(kMethods[i].name, routine) == 0)
      return kMethods[i].routine && kMethods[i].nparams > 0 && kMethods[i].params[0].text;
  return false;
}

// drawn_text for every variable of the table, found once.
const bool* drawn_texts() {
  static const struct Table {
    bool drawn[kVarCount] = {};
    Table() {
      for (int i = 0; i < kVarCount; ++i)
        drawn[i] = kVarTable[i].kind == kText && kVarTable[i].routine && drawn_text(kVarTable[i].routine);
    }
  } table;
  return table.drawn;
}

Slot value_slot(const VarEntry& s, const QuickPlotVariable& v) {
  Slot slot{};
  if (s.kind == kInt)
    slot.i = v.ivalue;
  else if (s.kind == kDouble)
    slot.d = v.dvalue;
  else
    slot.s = v.text;
  return slot;
}

// The values a plot applies: the table itself (under its mutex) or a
// quick plot's copy of it.
struct VarValues {
  const QuickPlotVariable* vars;
  double* lengths;  // quick3d_lengths
  double* view;     // quick3d_view
};

// Applies one set variable.
void apply_one(const VarValues& q, int index) {
  const VarEntry& s = kVarTable[index];
  const QuickPlotVariable& v = q.vars[index];
  Slot a[4] = {};
  char sig[8] = {'v', kind_code(s.kind), 0};
  // A drawn text in the character code in force now.
  std::string encoded;
  uint32_t lost = 0;
  const bool drawn = drawn_texts()[index];
  if (drawn) encoded = encode_in_code(v.chars, v.nchars, &lost);
  auto value = [&] {
    Slot slot = value_slot(s, v);
    if (drawn) slot.s = encoded.c_str();
    return slot;
  };
  // After the routine (whose name the messages then carry): the warning
  // for a character that became a blank.
  auto warn_lost = [&] {
    PlotContext* ctx = qqgctx();
    if (!lost || !ctx) return;
    char text[16];
    std::snprintf(text, sizeof text, "U+%04X", static_cast<unsigned>(lost));
    qqcmsg(ctx, "Character cannot be drawn");
    qqwstr(ctx, kWarnUndrawable, text);
  };
  switch (s.how) {
    case kNotApplied:
      return;
    case kValue:
      a[0] = value();
      if (call_routine(s.routine, sig, a)) warn_lost();
      return;
    case kValueText:
      a[0] = value();
      a[1].s = s.text;
      sig[2] = 's';
      if (call_routine(s.routine, sig, a)) warn_lost();
      return;
    case kValueInt:
      a[0] = value();
      a[1].i = s.number;
      sig[2] = 'i';
      if (call_routine(s.routine, sig, a)) warn_lost();
      return;
    case kWithGetter: {
      int current[3] = {0, 0, 0};
      Slot g[3];
      char gsig[5] = "v";
      for (int i = 0; i < s.getter_outs; ++i) {
        g[i].pi = &current[i];
        gsig[i + 1] = 'I';
      }
      gsig[s.getter_outs + 1] = 0;
      if (!call_routine(s.getter, gsig, g)) return;
      current[s.pos] = v.ivalue;
      for (int i = 0; i < s.number; ++i) {
        a[i].i = current[i];
        sig[i + 1] = 'i';
      }
      sig[s.number + 1] = 0;
      call_routine(s.routine, sig, a);
      return;
    }
    case kAxis3d: {
      for (int i = 0; i < 3; ++i) a[i].d = i == s.pos ? v.dvalue : q.lengths[i];
      if (call_routine(s.routine, "vddd", a) && v.dvalue > 0.0) q.lengths[s.pos] = v.dvalue;
      return;
    }
    case kView3d: {
      for (int i = 0; i < 3; ++i) a[i].d = i == s.pos ? v.dvalue : q.view[i];
      a[3].s = "ABS";
      if (call_routine(s.routine, "vddds", a)) q.view[s.pos] = v.dvalue;
      return;
    }
  }
}

bool plot_open() {
  const PlotContext* ctx = qqgctx();
  return ctx && ctx->core.nlevel != 0;
}

// The variable named by a script text (any case), or -1 with ValueError.
int named_var(const char* method, PyObject* name) {
  const char* text;
  PyObject* keep = nullptr;
  if (arg_text(method, 1, name, &text, &keep) < 0) return -1;
  // The library's upstr works on our copy; the script's text is not changed.
  std::string upper(text);
  Py_XDECREF(keep);
  upstr(upper.data());
  const int index = var_index(upper.c_str());
  if (index < 0) PyErr_SetString(PyExc_ValueError, "undefined variable");
  return index;
}

int check_count(const char* method, PyObject* args, Py_ssize_t want) {
  if (PyTuple_GET_SIZE(args) == want) return 0;
  PyErr_Format(PyExc_TypeError, "%s() takes exactly %zd argument%s (%zd given)", method, want,
               want == 1 ? "" : "s", PyTuple_GET_SIZE(args));
  return -1;
}

}  // namespace

int qp_find_var(const char* name) {
  QuickVars& q = quick_vars();
  std::lock_guard<std::mutex> guard(q.lock);
  const int index = name ? var_index(name) : -1;
  return index >= 0 && q.vars[index].set ? index : -1;
}

int qp_apply_vars(int index) {
  if (!plot_open()) return 0;
  QuickVars& q = quick_vars();
  std::lock_guard<std::mutex> guard(q.lock);
  const VarValues values{q.vars, q.quick3d_lengths, q.quick3d_view};
  for (int i = 0; i < kVarCount; ++i)
    if ((index == -1 || index == i) && q.vars[i].set) apply_one(values, i);
  return 0;
}

// A quick plot's own copy of the table, texts included, so that a setvar
// while the plot runs without the interpreter lock frees no text it reads.
struct QuickVarSnapshot {
  QuickPlotVariable vars[kVarCount];
  double lengths[3];
  double view[3];
};

QuickVarSnapshot* qp_snapshot() {
  auto* c = static_cast<QuickVarSnapshot*>(std::calloc(1, sizeof(QuickVarSnapshot)));
  if (!c) {
    PyErr_SetString(PyExc_MemoryError, "out of memory");
    return nullptr;
  }
  QuickVars& q = quick_vars();
  std::lock_guard<std::mutex> guard(q.lock);
  std::memcpy(c->lengths, q.quick3d_lengths, sizeof c->lengths);
  std::memcpy(c->view, q.quick3d_view, sizeof c->view);
  for (int i = 0; i < kVarCount; ++i) {
    c->vars[i] = q.vars[i];
    c->vars[i].text = nullptr;
    c->vars[i].chars = nullptr;
    c->vars[i].nchars = 0;
    if (!q.vars[i].text) continue;
    if (!copy_text(c->vars[i], q.vars[i].text, q.vars[i].chars, q.vars[i].nchars)) {
      c->vars[i].set = 0;
      qp_snapshot_free(c);
      PyErr_SetString(PyExc_MemoryError, "out of memory");
      return nullptr;
    }
  }
  return c;
}

void qp_snapshot_free(QuickVarSnapshot* c) {
  if (!c) return;
  for (QuickPlotVariable& v : c->vars) free_text(v);
  std::free(c);
}

int qp_snapshot_apply(QuickVarSnapshot* c) {
  if (!plot_open()) return 0;
  const VarValues values{c->vars, c->lengths, c->view};
  for (int i = 0; i < kVarCount; ++i)
    if (c->vars[i].set) apply_one(values, i);
  // The kept 3-D lengths and view point follow what was applied.
  QuickVars& q = quick_vars();
  std::lock_guard<std::mutex> guard(q.lock);
  std::memcpy(q.quick3d_lengths, c->lengths, sizeof c->lengths);
  std::memcpy(q.quick3d_view, c->view, sizeof c->view);
  return 0;
}

bool qp_snapshot_number(const QuickVarSnapshot* c, const char* name, double* value) {
  const int index = var_index(name);
  if (index < 0 || !c->vars[index].set) return false;
  *value = kVarTable[index].kind == kInt ? c->vars[index].ivalue : c->vars[index].dvalue;
  return true;
}

PyObject* py_setvar(PyObject*, PyObject* args) {
  if (check_count("setvar", args, 2) < 0) return nullptr;
  const int index = named_var("setvar", PyTuple_GET_ITEM(args, 0));
  if (index < 0) return nullptr;
  PyObject* value = PyTuple_GET_ITEM(args, 1);
  const VarEntry& s = kVarTable[index];
  int ivalue = 0;
  double dvalue = 0.0;
  QuickPlotVariable copy{};
  bool copied = false;
  if (s.kind == kInt) {
    if (arg_int("setvar", 2, value, &ivalue) < 0) return nullptr;
  } else if (s.kind == kDouble) {
    if (arg_double("setvar", 2, value, &dvalue) < 0) return nullptr;
  } else {
    // The text as UTF-8 (for keywords; this also refuses what no text of
    // the module may hold) and as the script's characters.
    const char* text;
    PyObject* keep = nullptr;
    if (arg_text("setvar", 2, value, &text, &keep) < 0) {
      Py_XDECREF(keep);
      return nullptr;
    }
    Py_UCS4* chars = PyUnicode_AsUCS4Copy(value);
    if (!chars) {
      Py_XDECREF(keep);
      return nullptr;
    }
    static_assert(sizeof(Py_UCS4) == sizeof(uint32_t));
    copied = copy_text(copy, text, reinterpret_cast<const uint32_t*>(chars),
                       static_cast<size_t>(PyUnicode_GET_LENGTH(value)));
    PyMem_Free(chars);
    Py_XDECREF(keep);
  }
  QuickVars& q = quick_vars();
  {
    std::lock_guard<std::mutex> guard(q.lock);
    QuickPlotVariable& v = q.vars[index];
    if (s.kind == kText) {
      // The old text goes first; without memory for the new one the
      // variable stays unset.
      free_text(v);
      v.set = 0;
      if (!copied) {
        PyErr_SetString(PyExc_MemoryError, "no memory in SETVAR");
        return nullptr;
      }
      v.text = copy.text;
      v.chars = copy.chars;
      v.nchars = copy.nchars;
    }
    v.ivalue = ivalue;
    v.dvalue = dvalue;
    v.set = 1;
  }
  LibraryCall library;
  qp_apply_vars(index);
  Py_RETURN_NONE;
}

// _qp_var (name): the stored value of a variable, None while it is unset.
PyObject* py_qp_var(PyObject*, PyObject* args) {
  if (check_count("_qp_var", args, 1) < 0) return nullptr;
  const int index = named_var("_qp_var", PyTuple_GET_ITEM(args, 0));
  if (index < 0) return nullptr;
  QuickVars& q = quick_vars();
  std::lock_guard<std::mutex> guard(q.lock);
  const QuickPlotVariable& v = q.vars[index];
  if (!v.set) Py_RETURN_NONE;
  switch (kVarTable[index].kind) {
    case kInt:
      return PyLong_FromLong(v.ivalue);
    case kDouble:
      return PyFloat_FromDouble(v.dvalue);
    default:
      return PyUnicode_FromKindAndData(PyUnicode_4BYTE_KIND, v.chars, static_cast<Py_ssize_t>(v.nchars));
  }
}

}  // namespace talvek::binding
