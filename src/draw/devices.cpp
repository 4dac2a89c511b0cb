// Device codes: metafl keywords, default plot-file extensions, the table
// of per-format operations, the rules of the codes whose format has no
// writer yet, and the record that the open format keeps its state in.
#include <cstring>

#include "core/constants.h"
#include "core/core.h"
#include "core/memory.h"
#include "draw/device_ops.h"
#include "talvek.h"

namespace talvek {

extern const DeviceOps kVazazoOps;
extern const DeviceOps kPdfOps;
extern const DeviceOps kSvgOps;
extern const DeviceOps kIpeOps;
extern const DeviceOps kPostScriptOps;
extern const DeviceOps kCgmOps;
extern const DeviceOps kHpglOps;
extern const DeviceOps kHpglSheetOps;
extern const DeviceOps kJavaOps;
extern const DeviceOps kRasterOps;
extern const DeviceOps kRasterFileOps;
extern const DeviceOps kWmfOps;
extern const DeviceOps kEmfOps;
extern const DeviceOps kScreenOps;
extern const DeviceOps kOpenGlOps;

namespace {

struct DeviceKey {
  const char key[5];
  int code;
};

// metafl keywords, searched in this order (first match wins).
const DeviceKey kDeviceTable[] = {
    {"VAZA", 201}, {"CGM ", 211}, {"HPGL", 401}, {"HPA4", 402}, {"HPA3", 403}, {"HPA2", 404},
    {"HPA1", 405}, {"CONS", 101}, {"POST", 501}, {"PSCL", 502}, {"XWIN", 72},  {"XWI1", 72},
    {"XWI2", 73},  {"XWI3", 74},  {"XWI4", 75},  {"XWI5", 76},  {"XWI6", 77},  {"XWI7", 78},
    {"XWI8", 79},  {"XWND", 80},  {"TIFF", 601}, {"IMAG", 602}, {"VIRT", 603}, {"PNG ", 604},
    {"JAVA", 701}, {"WMF ", 221}, {"EMF ", 231}, {"PPM ", 605}, {"PDF ", 511}, {"EPS ", 503},
    {"BMP ", 606}, {"PS  ", 504}, {"SVG ", 801}, {"IPE ", 802}, {"GIF ", 607}, {"GL  ", 81},
};

struct Extension {
  int lo, hi;
  const char* ext;
};

const Extension kExtensionTable[] = {
    {201, 201, "met"}, {211, 211, "cgm"}, {401, 405, "hpg"}, {501, 502, "psc"}, {601, 601, "tif"},
    {602, 602, "img"}, {604, 604, "png"}, {801, 801, "svg"}, {802, 802, "ipe"}, {221, 221, "wmf"},
    {231, 231, "emf"}, {605, 605, "ppm"}, {511, 511, "pdf"}, {503, 503, "eps"}, {606, 606, "bmp"},
    {504, 504, "ps"},  {607, 607, "gif"},
};

// Outputs that exist, by device-code range.
struct DeviceEntry {
  int lo, hi;
  const DeviceOps* ops;
};

const DeviceEntry kDevices[] = {
    {201, 201, &kVazazoOps},
    {511, 511, &kPdfOps},
    {801, 801, &kSvgOps},
    {802, 802, &kIpeOps},
    {501, 510, &kPostScriptOps},
    {211, 211, &kCgmOps},
    {401, 401, &kHpglOps},
    {402, 405, &kHpglSheetOps},
    {701, 701, &kJavaOps},
    {603, 603, &kRasterOps},
    {604, 604, &kRasterFileOps},
    {601, 602, &kRasterFileOps},
    {605, 700, &kRasterFileOps},  // 608..700: unused codes of the raster device
    {221, 221, &kWmfOps},
    {231, 231, &kEmfOps},
    {72, 80, &kScreenOps},
    {81, 81, &kOpenGlOps},
};

// The rules of the device codes whose format has no writer yet. A format
// that is written takes its rows into the classes of its own operations
// table and leaves this table.
const DeviceClass kPendingClasses[] = {
    // No output chosen yet (0): the rules of the screen windows (72..81,
    // whose table is kScreenOps).
    {0, 71, kDcScreen | kDcPixels | kDcPixelUnits | kDcWinFonts | kDcReverse, kDrvNone, 0.0},
};

const DeviceClass kNoClass = {0, 0, 0, kDrvNone, 0.0};

const DeviceClass* class_in(const DeviceClass* classes, int code) {
  if (!classes) return nullptr;
  for (const DeviceClass* c = classes; c->lo != 0; ++c)
    if (code >= c->lo && code <= c->hi) return c;
  return nullptr;
}

}  // namespace

const DeviceOps* qqdops(int code) {
  for (const DeviceEntry& d : kDevices)
    if (code >= d.lo && code <= d.hi) return d.ops;
  return nullptr;
}

const DeviceClass& qqdcls(int code) {
  const DeviceClass* c = nullptr;
  if (const DeviceOps* ops = qqdops(code)) {
    c = class_in(ops->classes, code);
  } else {
    for (const DeviceClass& p : kPendingClasses)
      if (code >= p.lo && code <= p.hi) c = &p;
  }
  return c ? *c : kNoClass;
}

bool qqdflg(const PlotContext* ctx, uint32_t flag) { return (qqdcls(ctx->core.ndev).flags & flag) != 0; }

void qqdvaz(PlotContext* ctx, int always) {
  CoreArea& c = ctx->core;
  if (!always && c.ndev != 0) return;
  c.ndev = 201;
  qqscpy(c.cdev, "VAZA", 4);
}

void* qqfmta(PlotContext* ctx, const DeviceOps* ops, size_t size) {
  qqfmtf(ctx);
  void* record = qqcall(1, size);
  if (!record) {
    qqwarn(ctx, 53);
    return nullptr;
  }
  ctx->draw.pfmt = record;
  ctx->draw.pfmtop = ops;
  return record;
}

void* qqfmtg(const PlotContext* ctx, const DeviceOps* ops) {
  return ctx->draw.pfmtop == ops ? ctx->draw.pfmt : nullptr;
}

void qqfmtf(PlotContext* ctx) {
  DrawArea& d = ctx->draw;
  if (d.pfmt && d.pfmtop && d.pfmtop->release) d.pfmtop->release(d.pfmt);
  qqfree(d.pfmt);
  d.pfmt = nullptr;
  d.pfmtop = nullptr;
}

int qqdevn(PlotContext* ctx, const char* keyword) {
  char key[5];
  qqkeyu(keyword, key);
  if (std::strcmp(key, "MET1") >= 0 && std::strcmp(key, "MET9") <= 0) return 80;
  for (const DeviceKey& d : kDeviceTable)
    if (std::memcmp(d.key, key, 4) == 0) return d.code;
  qqwstr(ctx, 2, keyword ? keyword : "");
  return 0;
}

int qqdext(int code, char* buffer, int size) {
  if (code == 701) {
    qqscpy(buffer, "java", size);
    return 4;
  }
  for (const Extension& e : kExtensionTable) {
    if (code >= e.lo && code <= e.hi) {
      qqscpy(buffer, e.ext, size);
      return 3;
    }
  }
  qqscpy(buffer, "   ", size);
  return 3;
}

int qqdwin(int code) { return code >= 72 && code <= 79 ? code - 71 : 0; }

}  // namespace talvek

using namespace talvek;

extern "C" void metafl(const char* keyword) {
  PlotContext* ctx = qqlevl(0, 0, "metafl");
  if (!ctx) return;
  int code = qqdevn(ctx, keyword);
  if (code == 0) return;
  if (code == 101) code = 80;
  // The OpenGL window is answered as available by the screen layer.
  ctx->core.ndev = code;
  // The keyword as passed, upper-cased and not padded.
  ctx->core.cdev[qqkeyu(keyword, ctx->core.cdev)] = '\0';
  ctx->core.nmetfl = 1;
}

extern "C" const char* getmfl(void) {
  PlotContext* ctx = qqlevl(1, 3, "getmfl");
  return ctx ? ctx->core.cdev : nullptr;
}
