// The end-of-run protocol, the version and the driver programs that take a
// finished plot file.

#include <unistd.h>

#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "core/constants.h"
#include "core/core.h"
#include "core/files.h"
#include "draw/device_ops.h"
#include "platform/dialogs.h"
#include "platform/process.h"
#include "platform/window_system.h"
#include "session/session.h"
#include "talvek.h"
#include "widgets/widget_system.h"

namespace talvek {

namespace {

// The patch level after the version number, blank-filled to three.
std::string version_suffix() {
  char s[16];
  // The padding keeps the closing marks of the title line in their column: patch 3 gives ".3 " and
  // patch 12 gives ".12", both three characters wide.
  std::snprintf(s, sizeof s, ".%-2d", qqpatl());
  return s;
}

// Declared apart from its definition to carry the format attribute, which lets the compiler check
// the arguments against the format.
void fmt(std::string& out, const char* format, ...) __attribute__((format(printf, 2, 3)));
// Appends one formatted piece to out, cut to 80 characters including the leading newline. Protocol
// lines are therefore written with one call each; a frame line takes 68 of the 80.
void fmt(std::string& out, const char* format, ...) {
  char line[81];
  va_list args;
  va_start(args, format);
  std::vsnprintf(line, sizeof line, format, args);
  va_end(args);
  out += line;
}

// Needed because a width such as %-58s pads a short text but does not cut a long one. The 10
// characters of "Metafile: " and 48 of the name fill the 58 exactly.
std::string first(const char* text, size_t n) { return std::string(text).substr(0, n); }

}  // namespace

// qqplfn builds k from two facts: 1 if a plot file was kept, plus 10 if an error file is open. So
// 0 prints a metafile line without a name, 1 prints the name, 10 prints the error file alone and
// 11 prints both.
void qqprot(PlotContext* ctx, int k) {
  const CoreArea& c = ctx->core;
  if (c.nmsgun == 0 || c.nprot == 0) return;
  const std::string rule = " " + std::string(66, '<');
  std::string text = "\n" + rule;
  fmt(text, "\n <<                END OF TALVEK / VERSION %4.1f%s               <<", kVersion, version_suffix().c_str());
  char date[12], time[10];
  qqscpy(date, qqdate(), 10);
  qqscpy(time, qqtime(), 8);
  fmt(text, "\n <<  Date    : %10s  Time    : %8s  Pageformat: %4s  <<", date, time, c.cpagfm);
  char vect[16], warn[16];
  // The counters are limited before the cast to int, so 3000000000 vectors print as 2147483647 and
  // not as a negative number.
  qqicha(static_cast<int>(c.nvect > 0x7FFFFFFFu ? 0x7FFFFFFFu : c.nvect), vect, sizeof vect, 0, 0);
  qqicha(static_cast<int>(c.nwarn > 0x7FFFFFFFu ? 0x7FFFFFFFu : c.nwarn), warn, sizeof warn, 0, 0);
  fmt(text, "\n <<  Vectors : %-10s  Warnings: %-8s  Fileformat: %4s  <<", vect, warn, c.cdev);
  if (c.nnan != 0) {
    char nan[16];
    qqicha(c.nnan, nan, sizeof nan, 0, 0);
    fmt(text, "\n <<  NaN     : %-48s  <<", nan);
  }
  if (k != 10) {
    const std::string meta = "Metafile: " + (k != 0 ? first(c.cplfil, 48) : std::string());
    fmt(text, "\n <<  %-58s  <<", meta.c_str());
  }
  if (k >= 10) {
    const std::string err = "Err-file: " + first(c.cerrfl, 48);
    fmt(text, "\n <<  %-58s  <<", err.c_str());
  }
  text += "\n" + rule + "\n\n";
  qqmout(ctx, text.c_str());
}

// The counterpart of qqprot for window applications, with the same meaning of k. The text is
// collected in one buffer and shown as a message box.
void qqendw(PlotContext* ctx, int k) {
  const CoreArea& c = ctx->core;
  if (c.nmsgun == 0 || c.nprot == 0) return;
  char text[301] = "";
  // Each piece is appended with the total limit of 300, which leaves room for the terminator in
  // the 301 characters of text; what does not fit is dropped.
  auto add = [&](const char* s) { qqscat(text, s, 300); };
  add("           END OF TALVEK / VERSION ");
  qqcatf(text, kVersion, 1, 300);
  add(version_suffix().c_str());
  add("\n");
  add("\n Date          : ");
  add(qqdate());
  add("\n Time          : ");
  add(qqtime());
  add("\n Pageformat: ");
  add(c.cpagfm);
  char num[16];
  add("\n Vectors      : ");
  // Masking keeps the low 31 bits, so the number stays non-negative but starts again at 0 after
  // 2147483647, where qqprot stops at that limit.
  qqicha(static_cast<int>(c.nvect & 0x7FFFFFFF), num, sizeof num, 0, 0);
  add(num);
  if (c.nnan != 0) {
    add("\n NaN          : ");
    qqicha(c.nnan, num, sizeof num, 0, 0);
    add(num);
  }
  add("\n Warnings  : ");
  // Shows the last eight digits at most: 250000001 warnings appear as 50000001.
  qqicha(static_cast<int>(c.nwarn % 100000000u), num, sizeof num, 0, 0);
  add(num);
  add("\n Fileformat  : ");
  add(c.cdev);
  if (k == 1 || k == 11) {
    // The line has its own limit of 80, which leaves 63 characters for the name. A long path thus
    // cannot use up the 300 characters that the error file line still needs.
    char line[81] = "\n Metafile     : ";
    qqscat(line, c.cplfil, 80);
    add(line);
  }
  if (k >= 10) {
    char line[81] = "\n Error file    : ";
    qqscat(line, c.cerrfl, 80);
    add(line);
  }
  // On the X display the protocol is a message box of the widget system,
  // headless a line on standard error.
  if (qqxrdy())
    qqxwbx(0, "tlvfin", text, 1, nullptr, nullptr);
  else
    qqmbox(text, "tlvfin");
}

}  // namespace talvek

using namespace talvek;

extern "C" double getver(void) { return kVersion; }

extern "C" void tlvenv(const char* text) {
  PlotContext* ctx = qqlevl(0, 3, "tlvenv");
  if (!ctx) return;
  const char* t = text ? text : "";
  if (qqkeyq("NONE", 1, t)) {
    // Only the flag is cleared; the stored name stays but is no longer marked as set.
    ctx->core.nenvfl = 0;
    return;
  }
  qqscpy(ctx->core.cenvnm, t, 256);
  ctx->core.nenvfl = 1;
}

extern "C" void symfil(const char* device, const char* status) {
  PlotContext* ctx = qqlevl(0, 0, "symfil");
  if (!ctx) return;
  CoreArea& c = ctx->core;
  const DeviceClass& device_class = qqdcls(c.ndev);
  if (device_class.flags & kDcScreen) {
    qqwarn(ctx, 20);
    return;
  }
  // nplend tracks the plot file: tlvini sets 0, tlvfin sets 1, and a DELE request handled here
  // sets -1. Only a finished file that was not given up gets past these tests.
  if (c.nplend == 0) {
    qqwarn(ctx, 21);
    return;
  }
  if (c.nplend == -1) {
    qqwarn(ctx, 22);
    return;
  }
  char dev[5], stat[5];
  qqkeyu(device, dev);
  qqkeyu(status, stat);
  // NODE is another word for KEEP. An unknown status is warned about and also becomes KEEP, so
  // that a mistyped word does not cost the user the file.
  if (std::strcmp(stat, "NODE") == 0) std::memcpy(stat, "KEEP", 5);
  if (std::strcmp(stat, "DELE") != 0 && std::strcmp(stat, "KEEP") != 0) {
    qqwstr(ctx, 2, status ? status : "");
    std::memcpy(stat, "KEEP", 5);
  }
  const bool dele = std::strcmp(stat, "DELE") == 0;
  // With the device NONE no program is started: DELE removes the file here, KEEP does nothing.
  if (std::strcmp(dev, "NONE") == 0) {
    if (dele) {
      // Only a file is removed, whatever stands at its name by now.
      if (qqfrpl(c.cplfil)) ::unlink(c.cplfil);
      c.nplend = -1;
    }
    return;
  }
  // The driver programs; the main one takes the options of its output.
  struct Driver {
    const char* program;
    bool options;
  };
  static const Driver kDrivers[] = {{nullptr, false}, {"tlvdrv", true}, {"tlvhpj", false}, {"tlvdot", false}};
  // Index 0 stands for no program and also catches numbers beyond the table, so both end in
  // warning 40.
  const Driver& driver = kDrivers[device_class.driver < 4 ? device_class.driver : 0];
  const char* program = driver.program;
  if (!program) {
    qqwarn(ctx, 40);  // no driver program takes this format
    return;
  }
  static const char* const kTables[9] = {"smal", "rain", "spec", "grey", "rrai", "rspe", "rgre", "vga", "temp"};
  const int id = ctx->draw.nvltid;
  // The order is fixed: program, file, device, status and colour table, with the optional switches
  // after them. A table number outside 0..8 is passed as rain.
  std::vector<std::string> args = {program, c.cplfil, std::string(dev, 4), std::string(stat, 4),
                                   (id >= 0 && id <= 8) ? kTables[id] : "rain"};
  // Removes the blanks that fill short keys up to four characters. The file name, args[1], is left
  // out because a blank at its end belongs to the name.
  for (std::string& a : args) {
    while (!a.empty() && a.back() == ' ' && &a != &args[1]) a.pop_back();
  }
  if (c.nclrbg == 2) args.emplace_back("REVERS");
  if (driver.options) {
    args.emplace_back("-Q");
    if (ctx->screen.nx11md == 0) args.emplace_back("-BS");
    if (ctx->screen.nx11md == 1) args.emplace_back("-NB");
  }
  if (ctx->draw.nvltsv == 1) args.emplace_back(std::string("V=") + ctx->draw.cvltfl);
  // The pointers refer to the strings in args, so they are taken after the last append; a later
  // one could move the strings and leave them dangling. The null at the end marks where the list
  // stops.
  std::vector<const char*> argv;
  for (const std::string& a : args) argv.push_back(a.c_str());
  argv.push_back(nullptr);
  if (qqspwn(argv.data()) != 0) {
    qqcmsg(ctx, "Driver program cannot be started");
    qqwstr(ctx, 241, program);
  }
  // The status passed to the driver was DELE, so the file counts as given up and another symfil
  // for this plot ends with warning 22.
  if (dele) c.nplend = -1;
}
