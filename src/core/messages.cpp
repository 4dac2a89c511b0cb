// The entry protocol of public routines (level checks), numbered warnings
// and where message lines go (console, a stream of `unit`, the error file).
#include <atomic>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <string>

#include "core/core.h"
#include "core/files.h"
#include "talvek.h"

namespace talvek {

namespace {

// Built-in texts of warnings 1..58.
const char* const kWarningTable[59] = {
    " ",
    "Negative parameter",
    "Incorrect parameter",
    "Incorrect level",
    "X coordinate out of page",
    "Y coordinate out of page",
    "Same tick number as in a call before",
    "First radius greater than second radius",
    "Start angle greater/equal end angle",
    "Step equal zero",
    "Begin and end of scaling are equal",
    "Axis length < 2",
    "Startlabel out of scaling",
    "Linear scaling must be used",
    "Linear interpolation must be used",
    "No call to legini before",
    "Too long string for legend line",
    "Not enough store for the legend buffer",
    "Incorrect character after the eushft operator",
    "The basealphabet cannot be used",
    "No metafile",
    "The routine must be called after tlvfin",
    "The metafile is deleted before",
    "Non positive minimum for log scaling (set to 0.1)",
    "Non positive maximum for log scaling (set to 1.0)",
    "Minimum equal maximum (added -1 and +1)",
    "Too many intersections",
    "Non positive values for log scaling",
    "Number of bars unequal number of main ticks",
    "Sum of data is zero",
    "Incorrect number of points",
    "Incorrect number of points for spline interpolation",
    "No increasing x coordinates for spline interpolation",
    "Incorrect viewpoint",
    "No call to grfini before",
    "Confusion of graf3d and graf3",
    "File error",
    "Incorrect filename",
    "Singular matrix",
    "Too many pages for CGM file (max. length 327 cm)",
    "File format and output device are incompatible",
    "Incorrect device for HPGL file",
    "More legend lines than calls to curve",
    "Instruction code: incorrect parameter",
    "Instruction code: incorrect tabulator index",
    "Instruction code: no integer value",
    "Instruction code: unknown command",
    "Blanking buffer overflow",
    "No call to psfont",
    "Fileformat is not PostScript",
    "Incorrect sign for step",
    "Non positive parameter",
    "Hiddenline overflow",
    "Not enough memory",
    "No call to imgfin",
    "No call to imgini",
    "Incorrect file format",
    "Control characters must be different",
    "Array is out of screen",
};

// Sends a finished line to the message stream or the console.
void emit(PlotContext* ctx, const char* line) { qqmout(ctx, line); }

// " <<<< Warning n: text in name!" into line (without the line end).
void warning_head(PlotContext* ctx, char* line, int number, const char* text) {
  line[0] = '\0';
  qqscat(line, " <<<< Warning", kLineMax);
  qqcati(line, number, kLineMax);
  qqscat(line, ": ", kLineMax);
  qqscat(line, text, kLineMax);
  qqscat(line, " in ", kLineMax);
  qqscat(line, ctx->core.chname, kLineMax);
  qqscat(line, "!", kLineMax);
}

// Counts a warning and tells whether it is to be printed. The error file is
// opened before the line is built.
bool count_warning(PlotContext* ctx) {
  ++ctx->core.nwarn;
  if (ctx->core.nmsgun == 0 || ctx->core.nwarnf != 1) return false;
  qqerrf(ctx);
  return true;
}

}  // namespace

namespace {

std::atomic<ConsoleWriter> console_writer{nullptr};
// Console text of this thread waiting for the library lock to be given back.
thread_local std::string console_pending;

void console_write(const char* text) {
  const ConsoleWriter writer = console_writer.load();
  if (writer && writer(text)) return;
  std::fputs(text, stdout);
  std::fflush(stdout);
}

}  // namespace

void qqconh(ConsoleWriter writer) { console_writer.store(writer); }

void qqcons(const char* text) {
  if (console_writer.load() && qqlkhd()) {
    console_pending += text;
    return;
  }
  qqconf();  // what was kept comes first
  console_write(text);
}

void qqconf() {
  if (console_pending.empty()) return;
  const std::string text = std::move(console_pending);
  console_pending.clear();
  console_write(text.c_str());
}

void qqmout(PlotContext* ctx, const char* text) {
  FILE* fp = ctx->core.pmsgfl;
  if (!fp) {
    qqcons(text);
    return;
  }
  // Each text is flushed, so a full disk shows at once; what the stream
  // did not take goes to standard error (the stream keeps what it wrote).
  const bool put = std::fputs(text, fp) != EOF;
  if (std::fflush(fp) == 0 && put) return;
  std::fputs(text, stderr);
  std::fflush(stderr);
}

const char* qqwtxt(PlotContext* ctx, int number) {
  if (number >= 1 && number <= 58) return kWarningTable[number];
  if (number > 100) return ctx->core.cmsgtx;
  return " ";
}

PlotContext* qqlevl(int min, int max, const char* name) {
  int status = 0;
  PlotContext* ctx = qqthrd(kThrGet, &status);
  if (!ctx) return nullptr;  // no free slot of thread mode: the call is left undone
  if (status == 0) qqctxi(ctx);
  qqscpy(ctx->core.chname, name ? name : "", 8);
  const int level = ctx->core.nlevel;
  if (level >= min && level <= max) return ctx;
  // Outside a plot the warning is shown even when messages were switched off.
  if (level == 0) ctx->core.nmsgun = 6;
  qqwint(ctx, 3, level);
  return nullptr;
}

PlotContext* qqpctx(const char* name) {
  PlotContext* ctx = qqgctx();
  if (!ctx) {
    qqlevl(1, 3, name);
    ctx = qqgctx();
    return ctx ? ctx : qqnosl();
  }
  qqscpy(ctx->core.chname, name ? name : "", 8);
  const int level = ctx->core.nlevel;
  if (level < 1 || level > 3) qqwint(ctx, 3, level);
  return ctx;
}

int qqrang(PlotContext* ctx, int value, int low, int high) {
  if (value < low || (low <= high && value > high)) {
    qqwint(ctx, 2, value);
    return 1;
  }
  return 0;
}

int qqchdt(PlotContext* ctx, int day, int month, int year) {
  if (month == 2 && (day > 29 || (day == 29 && !qqleap(year)))) {
    qqwint(ctx, 2, day);
    return 1;
  }
  int bad = 0;
  bool wrong = true;
  if (day < 1 || day > 31)
    bad = day;
  else if (month < 1 || month > 12)
    bad = month;
  else if (year < 1000)
    bad = year;
  else
    wrong = false;
  if (!wrong) return 0;
  qqwint(ctx, 2, bad);
  return 1;
}

void qqwfil(PlotContext* ctx, int number, const char* name, int err) {
  char value[kLineMax + 1] = "";
  qqscpy(value, name ? name : "", kLineMax);
  if (err != 0) {
    char reason[128];
    // The GNU form: returns the text, in reason or a static one.
    const char* why = strerror_r(err, reason, sizeof reason);
    qqscat(value, ": ", kLineMax);
    qqscat(value, why ? why : "unknown error", kLineMax);
  }
  qqwstr(ctx, number, value);
}

void qqcmsg(PlotContext* ctx, const char* text) { qqscpy(ctx->core.cmsgtx, text ? text : "", 80); }

void qqwarn(PlotContext* ctx, int number) { qqwmsg(ctx, number, qqwtxt(ctx, number)); }

void qqwmsg(PlotContext* ctx, int number, const char* text) {
  // The text may live in cmsgtx, which the error-file open can overwrite.
  char saved[kLineMax + 1];
  qqscpy(saved, text ? text : "", kLineMax);
  char line[kLineMax + 1];
  if (number >= 0) {
    if (!count_warning(ctx)) return;
    warning_head(ctx, line, number, saved);
  } else {
    if (ctx->core.nmsgun == 0) return;
    qqerrf(ctx);
    line[0] = '\0';
    qqscat(line, " <<<< ", kLineMax);
    qqscat(line, saved, kLineMax);
    qqscat(line, " in ", kLineMax);
    qqscat(line, ctx->core.chname, kLineMax);
    qqscat(line, "!", kLineMax);
  }
  qqscat(line, "\n", kLineMax);
  emit(ctx, line);
}

void qqwint(PlotContext* ctx, int number, int value) {
  char saved[kLineMax + 1];
  qqscpy(saved, qqwtxt(ctx, number), kLineMax);
  if (!count_warning(ctx)) return;
  char line[kLineMax + 1];
  warning_head(ctx, line, number, saved);
  qqscat(line, "   (", kLineMax);
  qqcati(line, value, kLineMax);
  qqscat(line, ")\n", kLineMax);
  emit(ctx, line);
}

void qqwstr(PlotContext* ctx, int number, const char* value) {
  char saved[kLineMax + 1];
  qqscpy(saved, qqwtxt(ctx, number), kLineMax);
  char text[kLineMax + 1];
  qqscpy(text, value ? value : "", kLineMax);
  if (!count_warning(ctx)) return;
  char line[kLineMax + 1];
  warning_head(ctx, line, number, saved);
  qqscat(line, "   (", kLineMax);
  qqscat(line, text, kLineMax);
  qqscat(line, ")\n", kLineMax);
  emit(ctx, line);
}

void qqerrf(PlotContext* ctx) {
  CoreArea& c = ctx->core;
  if (!(c.nwinap == 1 || c.nerrdv != 0) || c.nerrop) return;
  bool special = false;
  if (c.nerrnm)
    special = std::strncmp(c.cerrfl, "/dev/null", 9) == 0;
  else
    qqscpy(c.cerrfl, "talvek.err", 256);
  FILE* fp = nullptr;
  {
    LibraryLock guard;
    if (special) {
      fp = std::fopen(c.cerrfl, c.nerrdv == 2 ? "a" : "w");
    } else if (c.nerrdv == 2) {
      fp = std::fopen(c.cerrfl, "a");
    } else {
      // A refusal of the policy only stores its text; the next message tries again.
      if (qqfvrs(ctx, c.cerrfl) != 0) return;
      fp = std::fopen(c.cerrfl, "w");
    }
  }
  if (!fp) return;
  c.perrfl = fp;
  c.pmsgfl = fp;
  c.nerrop = 1;
}

}  // namespace talvek

using namespace talvek;

extern "C" void errdev(const char* option) {
  PlotContext* ctx = qqlevl(0, 0, "errdev");
  if (!ctx) return;
  const int i = qqkeyw(ctx, "CONS+FILE+APPE", 3, option);
  if (i) ctx->core.nerrdv = static_cast<uint8_t>(i - 1);
}

extern "C" void errfil(const char* name) {
  PlotContext* ctx = qqlevl(0, 0, "errfil");
  if (!ctx) return;
  // A name longer than the field is not cut into the name of another
  // file: the field stays empty, a name that no file can have, so that the
  // messages stay on the console.
  const char* given = name ? name : "";
  const bool fits = std::strlen(given) <= 256;
  qqscpy(ctx->core.cerrfl, fits ? given : "", 256);
  ctx->core.nerrnm = 1;
  if (!fits) qqwarn(ctx, 36);
}

extern "C" void errmod(const char* key, const char* mode) {
  PlotContext* ctx = qqpctx("errmod");
  const int k = qqkeyw(ctx, "WARN+CHEC+PROT+ALL ", 4, key);
  if (k == 3) {
    const int m = qqkeyw(ctx, "OFF +ON  +FILE", 3, mode);
    if (m) ctx->core.nprot = static_cast<uint8_t>(m - 1);
    return;
  }
  const int m = qqkeyw(ctx, "OFF +ON  ", 2, mode);
  if (k == 0 || m == 0) return;
  const int v = m - 1;
  if (k == 1 || k == 4) ctx->core.nwarnf = static_cast<uint8_t>(v);
  if (k == 2 || k == 4) ctx->core.nchek = v;
  if (k == 4) ctx->core.nprot = static_cast<uint8_t>(v);
}

extern "C" void unit(FILE* stream) {
  PlotContext* ctx = qqpctx("unit");
  if (!stream) {
    ctx->core.nmsgun = 0;
    return;
  }
  ctx->core.nmsgun = 1;
  if (stream != stdout) ctx->core.pmsgfl = stream;
}
