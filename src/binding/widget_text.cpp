// Texts of the widget routines: the library takes and gives 8-bit texts in
// the widget encoding of the calling thread (swgopt "CODI": ANSI, which the
// library reads as Latin-1, UTF-8, Windows-1251 or ISO 8859-7). Rows noted
// `wtext` encode the script's texts with it and decode the texts they give
// back with the encoding the library used for them, strictly: a text that
// the encoding cannot hold raises UnicodeEncodeError, and bytes that are no
// text of the encoding raise UnicodeDecodeError (never bytes posing as a
// text).
#include <cstdlib>
#include <cstring>

#include "binding/binding.h"
#include "widgets/widget_state.h"

namespace talvek::binding {

namespace {

const char* codec(int coding) {
  switch (coding) {
    case 1: return "utf-8";
    case 2: return "cp1251";
    case 3: return "iso8859-7";
    default: return "latin-1";
  }
}

}  // namespace

namespace {

int widget_arg_text(const char* method, int argno, PyObject* obj, const char** text, PyObject** keep) {
  if (!PyUnicode_Check(obj)) {
    PyErr_Format(PyExc_TypeError, "%s() argument %d must be str, not %.100s", method, argno,
                 Py_TYPE(obj)->tp_name);
    return -1;
  }
  PyObject* bytes = PyUnicode_AsEncodedString(obj, codec(qqwgcd(0)), "strict");
  if (!bytes) return -1;
  *keep = bytes;
  *text = PyBytes_AS_STRING(bytes);
  if (std::strlen(*text) != static_cast<size_t>(PyBytes_GET_SIZE(bytes))) {
    PyErr_Format(PyExc_ValueError, "%s() argument %d: embedded null character", method, argno);
    return -1;
  }
  return 0;
}

PyObject* widget_text_result(const char* text, size_t len) {
  return PyUnicode_Decode(text, static_cast<Py_ssize_t>(len), codec(qqwgcd(1)), "strict");
}

// Fills in the codec of the wrapper when the module is loaded.
const struct Install {
  Install() { widget_text_codec = {widget_arg_text, widget_text_result}; }
} install;

}  // namespace

}  // namespace talvek::binding

namespace talvek::binding {

namespace {

// itmcat and itmncat append to the list they are given: the copy of the
// script's list gets room for the item, a separator and the end.
int grow_list(Frame& f, size_t size) {
  const char* list = static_cast<const char*>(f.owned[0]);
  const size_t len = std::strlen(list);
  if (size < len + 1) size = len + 1;
  char* buf = static_cast<char*>(std::calloc(size, 1));
  if (!buf) {
    PyErr_SetString(PyExc_MemoryError, "out of memory");
    return -1;
  }
  std::memcpy(buf, list, len + 1);
  std::free(f.owned[0]);
  f.owned[0] = buf;
  f.slot[0].t = buf;
  return 0;
}

int itmcat_before(Frame& f) { return grow_list(f, std::strlen(f.slot[0].t) + std::strlen(f.slot[1].s) + 2); }

// itmncat writes within nmax bytes and never past the list, a separator
// and the item: the buffer is as large as the smaller of the two.
int itmncat_before(Frame& f) {
  const long long need = static_cast<long long>(std::strlen(f.slot[0].t) + std::strlen(f.slot[2].s)) + 2;
  const long long nmax = f.slot[1].i;
  return grow_list(f, static_cast<size_t>(nmax < 0 ? 0 : nmax < need ? nmax : need));
}

}  // namespace

extern const Hooks hook_itmcat = {itmcat_before, nullptr};
extern const Hooks hook_itmncat = {itmncat_before, nullptr};

}  // namespace talvek::binding
