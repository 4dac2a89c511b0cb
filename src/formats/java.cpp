// The Java applet source writer (device 701): a class whose paint method
// replays the picture with the java.awt Graphics methods (lines, colours,
// filled rectangles and clearing) in pixels of a picture of the window
// geometry. The class is named after the plot file.
//
// A Java method holds at most 64 KB of byte code, a few thousand
// statements: longer pictures continue in further methods paint1, paint2,
// ..., each called at the end of the one before, so that every file
// compiles.
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>

#include "core/constants.h"
#include "core/core.h"
#include "draw/colours.h"
#include "draw/device_ops.h"
#include "draw/pen.h"

namespace talvek {

extern const DeviceOps kJavaOps;

namespace {

constexpr int kMethodStatements = 2000;  // statements of one method, far below its byte-code limit
constexpr int kMaxClassName = 60;

// The state of a Java plot: the end of the last vector and the statements
// of the method being written.
struct JavaWriter {
  int32_t lastx, lasty;
  int32_t nstmt;
  int32_t nmethod;
};

const DeviceClass kJavaClasses[] = {
    {701, 701, kDcWhiteBack | kDcReverse, kDrvDot, 0.0},
    {},
};

bool is_keyword(const char* name) {
  // Java's reserved words and literals, the names that cannot name a type,
  // and the classes of java.awt and java.applet that the source uses.
  static const char* const kReserved[] = {
      "abstract", "assert",   "boolean",   "break",     "byte",       "case",    "catch",     "char",
      "class",    "const",    "continue",  "default",   "do",         "double",  "else",      "enum",
      "extends",  "final",    "finally",   "float",     "for",        "goto",    "if",        "implements",
      "import",   "instanceof", "int",     "interface", "long",       "native",  "new",       "package",
      "private",  "protected", "public",   "return",    "short",      "static",  "strictfp",  "super",
      "switch",   "synchronized", "this",  "throw",     "throws",     "transient", "try",     "void",
      "volatile", "while",    "true",      "false",     "null",       "_",       "var",       "yield",
      "record",   "sealed",   "permits",   "Applet",    "Graphics",   "Color",
  };
  for (const char* k : kReserved)
    if (std::strcmp(k, name) == 0) return true;
  return false;
}

// The class name of a plot file: the file name after its folders (and a
// drive), cut before its first point, made a Java identifier. Returns true
// when the file is named after the class, which a public class needs.
bool class_name(const char* file, char* name, int size) {
  const char* base = file;
  for (const char* p = file; *p; ++p)
    if (*p == '/' || *p == '\\' || *p == ':') base = p + 1;
  int n = 0;
  const int limit = std::min(kMaxClassName, size - 3);
  if (*base >= '0' && *base <= '9') name[n++] = '_';
  for (const char* p = base; *p && *p != '.' && n < limit; ++p) {
    const char ch = *p;
    const bool ok = (ch >= 'a' && ch <= 'z') || (ch >= 'A' && ch <= 'Z') || (ch >= '0' && ch <= '9') || ch == '_' ||
                    ch == '$';
    name[n++] = ok ? ch : '_';
  }
  name[n] = '\0';
  if (n == 0) {
    qqscpy(name, "talvek", size);
  } else if (is_keyword(name)) {
    name[n++] = '_';
    name[n] = '\0';
  }
  // A public class must live in a file of its own name.
  const size_t len = std::strlen(name);
  return std::strncmp(base, name, len) == 0 && std::strcmp(base + len, ".java") == 0;
}

void statement(PlotContext* ctx, JavaWriter* w, const char* text) {
  FILE* fp = ctx->core.pplfil;
  if (w->nstmt == kMethodStatements) {
    ++w->nmethod;
    std::fprintf(fp, "  paint%d (g);\n  }\n\nprivate void paint%d (Graphics g) {\n", w->nmethod, w->nmethod);
    w->nstmt = 0;
  }
  std::fputs(text, fp);
  ++w->nstmt;
}

int java_open(PlotContext* ctx) {
  JavaWriter* w = qqfmtn<JavaWriter>(ctx, &kJavaOps);
  if (!w) return 53;
  CoreArea& c = ctx->core;
  const int width = ctx->screen.nwinrc[2], height = ctx->screen.nwinrc[3];
  FILE* fp = c.pplfil;
  char date[16], time[16];
  qqscpy(date, qqdate(), sizeof date);
  qqscpy(time, qqtime(), sizeof time);
  std::fprintf(fp, "// TALVEK Java Metafile\n// Creator: TALVEK %4.1f\n// Date   : %s, %s\n// Size   : %d %d\n\n",
               kVersion, date, time, width, height);
  std::fputs("import java.applet.*;\nimport java.awt.*;\n\n", fp);
  char name[kMaxClassName + 4];
  const bool public_class = class_name(c.cplfil, name, sizeof name);
  std::fprintf(fp, "%sclass %s extends Applet {\n", public_class ? "public " : "", name);
  // An applet is serializable: javac asks for the version of its form.
  std::fputs("private static final long serialVersionUID = 1L;\n", fp);
  std::fputs("public void paint(Graphics g) {\n", fp);
  c.nbpp = 24;
  c.xscale = qqfitr(ctx, width, height);
  return 0;
}

void java_vector(PlotContext* ctx, double u, double v, int op) {
  JavaWriter* w = qqfmtr<JavaWriter>(ctx, &kJavaOps);
  if (!w || (op != 2 && op != 3)) return;
  // The device switch rounded both values into the int range.
  const int x = static_cast<int>(u), y = static_cast<int>(v);
  if (op == 2) {
    char text[80];
    std::snprintf(text, sizeof text, "  g.drawLine (%d,%d,%d,%d);\n", w->lastx, w->lasty, x, y);
    statement(ctx, w, text);
  }
  w->lastx = x;
  w->lasty = y;
}

void java_colour(PlotContext* ctx, int value) {
  JavaWriter* w = qqfmtr<JavaWriter>(ctx, &kJavaOps);
  if (!w) return;
  int r, g, b, index;
  qqcdec(ctx, value, &r, &g, &b, &index);
  char text[64];
  std::snprintf(text, sizeof text, "  g.setColor (new Color (%d,%d,%d));\n", r, g, b);
  statement(ctx, w, text);
}

// A pixel value, rounded half up and kept in range.
int pixel(double v) { return saturate_int(v + 0.5, -100000000, 100000000); }

void java_rect(PlotContext* ctx, double x1, double y1, double x2, double y2, int colour) {
  JavaWriter* w = qqfmtr<JavaWriter>(ctx, &kJavaOps);
  if (!w) return;
  qqsclr(ctx, colour);
  const CoreArea& c = ctx->core;
  const double s = c.xscale;
  int left, top, right, bottom;
  if (c.npagmd == 1) {
    left = pixel(y1 * s);
    top = pixel((c.npagx - x2) * s);
    right = pixel(y2 * s);
    bottom = pixel((c.npagx - x1) * s);
  } else {
    left = pixel(x1 * s);
    top = pixel(y1 * s);
    right = pixel(x2 * s);
    bottom = pixel(y2 * s);
  }
  char text[80];
  std::snprintf(text, sizeof text, "  g.fillRect (%d,%d,%d,%d);\n", left, top, right - left + 1, bottom - top + 1);
  statement(ctx, w, text);
}

void java_erase(PlotContext* ctx) {
  JavaWriter* w = qqfmtr<JavaWriter>(ctx, &kJavaOps);
  if (!w) return;
  char text[64];
  std::snprintf(text, sizeof text, "  g.clearRect (0,0,%d,%d);\n", ctx->screen.nwinrc[2], ctx->screen.nwinrc[3]);
  statement(ctx, w, text);
}

int java_close(PlotContext* ctx) {
  std::fputs("  }\n}\n", ctx->core.pplfil);
  return 1;
}

}  // namespace

extern const DeviceOps kJavaOps = {
    .name = "Java",
    .conv = DevConv::kRounded,
    .classes = kJavaClasses,
    .open = java_open,
    .vector = java_vector,
    .colour = java_colour,
    .rect = java_rect,
    .close = java_close,
    .clear = java_erase,
};

}  // namespace talvek
