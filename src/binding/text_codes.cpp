// Texts that the library draws or stores (axis names, titles, messages,
// legend lines, labels, the characters of mixed alphabets and national
// shifts): the library reads them in the character code that chacod set on
// the calling thread's context, so the rows noted P:text (and return:text)
// encode the script's str in that code and decode the texts they give back
// with it. STAN is the library's own 8-bit set: ASCII below 127 and the
// internal codes of the national letters from 127 on. A character that the
// code cannot hold raises UnicodeEncodeError naming the method and the
// argument; lone surrogates (bytes that an earlier decoding could not read)
// go back to the bytes they stand for, and bytes that the code does not
// define come back as such surrogates, so texts survive a round trip.
#include <cstring>
#include <vector>

#include "binding/binding.h"
#include "core/context.h"
#include "core/core.h"
#include "text/text.h"

namespace talvek::binding {

namespace {

// Python codec and keyword of each character code (nchcod 0..7).
struct Code {
  const char* codec;  // null: STAN, encoded here
  const char* key;
};
constexpr Code kCodes[8] = {
    {nullptr, "STAN"},     {"latin-1", "ISO1"},    {"iso8859-2", "ISO2"}, {"iso8859-3", "ISO3"},
    {"iso8859-5", "ISO5"}, {"koi8-r", "KOI8"},     {"utf-8", "UTF8"},     {"iso8859-7", "ISO7"},
};

const Code& current_code() {
  const int code = qqtxcd();
  return kCodes[code >= 0 && code < 8 ? code : 0];
}

// UnicodeEncodeError for the characters start..end of the text.
void raise_encode_error(const char* method, int argno, const Code& code, PyObject* text, Py_ssize_t start,
                        Py_ssize_t end) {
  PyObject* reason =
      PyUnicode_FromFormat("%s() argument %d: the character code %s (chacod) has no such character", method,
                           argno, code.key);
  if (!reason) return;
  PyObject* error = PyObject_CallFunction(PyExc_UnicodeEncodeError, "sOnnO", code.key, text, start, end, reason);
  Py_DECREF(reason);
  if (!error) return;
  PyErr_SetObject(PyExc_UnicodeEncodeError, error);
  Py_DECREF(error);
}

// The bytes of a text under STAN, or null with UnicodeEncodeError.
PyObject* encode_stan(const char* method, int argno, PyObject* obj) {
  const Py_ssize_t n = PyUnicode_GET_LENGTH(obj);
  PyObject* bytes = PyBytes_FromStringAndSize(nullptr, n);
  if (!bytes) return nullptr;
  char* out = PyBytes_AS_STRING(bytes);
  for (Py_ssize_t i = 0; i < n; ++i) {
    const Py_UCS4 ch = PyUnicode_READ_CHAR(obj, i);
    int byte = -1;
    if (ch < 127) {
      byte = static_cast<int>(ch);
    } else if (ch >= 0xDC80 && ch <= 0xDCFF) {
      byte = static_cast<int>(ch - 0xDC00);
    } else {
      const int internal = qqucic(static_cast<int>(ch));
      if (internal >= 127 && internal <= 255) byte = internal;
    }
    if (byte < 0) {
      Py_DECREF(bytes);
      raise_encode_error(method, argno, kCodes[0], obj, i, i + 1);
      return nullptr;
    }
    out[i] = static_cast<char>(byte);
  }
  return bytes;
}

int text_arg(const char* method, int argno, PyObject* obj, const char** text, PyObject** keep) {
  if (!PyUnicode_Check(obj)) {
    PyErr_Format(PyExc_TypeError, "%s() argument %d must be str, not %.100s", method, argno,
                 Py_TYPE(obj)->tp_name);
    return -1;
  }
  const Code& code = current_code();
  PyObject* bytes = nullptr;
  if (!code.codec) {
    bytes = encode_stan(method, argno, obj);
  } else {
    bytes = PyUnicode_AsEncodedString(obj, code.codec, "surrogateescape");
    if (!bytes && PyErr_ExceptionMatches(PyExc_UnicodeEncodeError)) {
      // The codec's own error, told again with the method and argument.
      PyObject *type, *value, *trace;
      PyErr_Fetch(&type, &value, &trace);
      PyErr_NormalizeException(&type, &value, &trace);
      Py_ssize_t start = 0, end = 1;
      PyUnicodeEncodeError_GetStart(value, &start);
      PyUnicodeEncodeError_GetEnd(value, &end);
      Py_XDECREF(type);
      Py_XDECREF(value);
      Py_XDECREF(trace);
      raise_encode_error(method, argno, code, obj, start, end);
    }
  }
  if (!bytes) return -1;
  *keep = bytes;
  *text = PyBytes_AS_STRING(bytes);
  if (std::strlen(*text) != static_cast<size_t>(PyBytes_GET_SIZE(bytes))) {
    PyErr_Format(PyExc_ValueError, "%s() argument %d: embedded null character", method, argno);
    return -1;
  }
  return 0;
}

PyObject* text_value(const char* text, size_t len) {
  const Code& code = current_code();
  if (code.codec) return PyUnicode_Decode(text, static_cast<Py_ssize_t>(len), code.codec, "surrogateescape");
  std::vector<Py_UCS4> chars(len + 1);
  for (size_t i = 0; i < len; ++i) {
    const int byte = static_cast<unsigned char>(text[i]);
    const int u = byte < 127 ? byte : qqicuc(byte);
    chars[i] = static_cast<Py_UCS4>(u ? u : 0xDC00 + byte);
  }
  return PyUnicode_FromKindAndData(PyUnicode_4BYTE_KIND, chars.data(), static_cast<Py_ssize_t>(len));
}

// Fills in the codec of the wrapper when the module is loaded.
const struct Install {
  Install() { text_codec = {text_arg, text_value}; }
} install;

}  // namespace

std::string encode_in_code(const uint32_t* chars, size_t n, uint32_t* lost) {
  *lost = 0;
  const int code = qqtxcd();
  PlotContext* ctx = qqgctx();
  std::string out;
  out.reserve(n);
  for (size_t i = 0; i < n; ++i) {
    const uint32_t ch = chars[i];
    int byte = -1;
    if (ch >= 0xDC80 && ch <= 0xDCFF) {
      byte = static_cast<int>(ch - 0xDC00);  // a byte that an earlier decoding could not read
    } else if (code == kEncUtf8) {
      if (ch < 0xD800 || (ch > 0xDFFF && ch <= 0x10FFFF)) {
        int units[1] = {static_cast<int>(ch)};
        char buf[8];
        const int len = qqutfe(ctx, units, 1, buf, sizeof buf, kEncUtf8);
        if (len > 0) {
          out.append(buf, static_cast<size_t>(len));
          continue;
        }
      }
    } else if (code == kEncStan) {
      if (ch < 127) {
        byte = static_cast<int>(ch);
      } else {
        const int internal = qqucic(static_cast<int>(ch));
        if (internal >= 127 && internal <= 255) byte = internal;
      }
    } else if (ch < 128 || (code == kEncIso1 && ch <= 255)) {
      byte = static_cast<int>(ch);
    } else if (ctx) {
      // The byte that the library reads as this character.
      for (int b = 128; b < 256 && byte < 0; ++b)
        if (qqcduc(ctx, b) == static_cast<int>(ch)) byte = b;
    }
    if (byte < 0) {
      if (!*lost) *lost = ch;
      byte = ' ';
    }
    out += static_cast<char>(byte);
  }
  return out;
}

}  // namespace talvek::binding
