// Page settings: named and free page sizes, orientation, scaling, screen
// mode, the page origin, and new pages.
#include <algorithm>
#include <cstring>

#include "core/constants.h"
#include "core/core.h"
#include "draw/device_ops.h"
#include "draw/pen.h"
#include "talvek.h"

namespace talvek {

namespace {

struct PageFormat {
  const char name[5];
  int width, height;
};

const PageFormat kPageFormats[] = {
    {"DA4L", 2969, 2099},   {"DA3L", 4199, 2969},  {"DA2L", 5939, 4199}, {"DA1L", 8409, 5939},
    {"DA0L", 11889, 8409},  {"HP4L", 2716, 1899},  {"HP3L", 3989, 2716}, {"HP2L", 5339, 3359},
    {"HP1L", 7569, 5339},   {"KY4L", 2869, 1999},  {"PS4L", 2799, 1949}, {"USAL", 2789, 2159},
    {"USBL", 4319, 2789},   {"USCL", 5589, 4319},  {"USDL", 8639, 5589}, {"USEL", 11179, 8639},
};

}  // namespace

}  // namespace talvek

using namespace talvek;

extern "C" void setpag(const char* name) {
  PlotContext* ctx = qqlevl(0, 0, "setpag");
  if (!ctx) return;
  char key[5];
  qqkeyu(name, key);
  const bool portrait = key[3] == 'P';
  char search[5];
  std::memcpy(search, key, 5);
  if (portrait) search[3] = 'L';
  for (const PageFormat& f : kPageFormats) {
    if (std::memcmp(f.name, search, 4) != 0) continue;
    CoreArea& c = ctx->core;
    c.xpagw = portrait ? f.height : f.width;
    c.xpagh = portrait ? f.width : f.height;
    std::memcpy(c.cpagfm, key, 5);
    if (!c.nmetfl) qqdvaz(ctx, 1);
    return;
  }
  qqwstr(ctx, 2, name ? name : "");
}

extern "C" void page(int nx, int ny) {
  PlotContext* ctx = qqlevl(0, 0, "page");
  if (!ctx) return;
  // A page beyond the geometry limit has no plot coordinates in the int
  // range: refused like a page without area.
  if (nx < 1 || ny < 1 || nx > kGeomLimit || ny > kGeomLimit) {
    qqwarn(ctx, 2);
    return;
  }
  CoreArea& c = ctx->core;
  c.xpagw = (nx - 1) * c.xunit;
  c.xpagh = (ny - 1) * c.xunit;
  qqscpy(c.cpagfm, "PAGE", 4);
}

extern "C" void pagmod(const char* mode) {
  PlotContext* ctx = qqlevl(0, 0, "pagmod");
  if (!ctx) return;
  static const uint8_t kModes[5] = {0, 1, 0, 1, 2};
  const int k = qqkeyw(ctx, "COMI+MOVI+LAND+PORT+NONE", 5, mode);
  if (k) ctx->core.npagmd = kModes[k - 1];
}

extern "C" void pagorg(const char* pos) {
  PlotContext* ctx = qqlevl(1, 3, "pagorg");
  if (!ctx) return;
  const int k = qqkeyw(ctx, "TOP +BOTT", 2, pos);
  if (k) ctx->core.npgorg = static_cast<uint8_t>(k - 1);
}

extern "C" void origin(int nx, int ny) {
  PlotContext* ctx = qqlevl(1, 1, "origin");
  if (!ctx) return;
  // Any origin is taken; beyond the geometry limit (far off any page) it
  // is the limit, so that the origin added to plot coordinates stays in the
  // int range.
  nx = std::clamp(nx, -kGeomLimit, kGeomLimit);
  ny = std::clamp(ny, -kGeomLimit, kGeomLimit);
  ctx->core.nxorg = nx;
  ctx->core.nyorg = ctx->core.npgorg == 1 ? -ny : ny;
}

extern "C" void sclfac(double x) {
  PlotContext* ctx = qqlevl(0, 0, "sclfac");
  if (!ctx) return;
  if (!(x > 0.0)) {
    qqwarn(ctx, 2);
    return;
  }
  ctx->core.xsclfc = x;
  ctx->core.nsclmd = 0;
}

extern "C" void sclmod(const char* mode) {
  PlotContext* ctx = qqlevl(0, 0, "sclmod");
  if (!ctx) return;
  const int k = qqkeyw(ctx, "DOWN+FULL+NONE", 3, mode);
  if (k) ctx->core.nsclmd = static_cast<uint8_t>(k - 1);
}

extern "C" void scrmod(const char* mode) {
  PlotContext* ctx = qqlevl(0, 0, "scrmod");
  if (!ctx) return;
  const int k = qqkeyw(ctx, "ERAS+NOER+REVE+NORE+AUTO", 5, mode);
  if (k) ctx->core.nscrmd = (k == 4) ? 0 : k - 1;
}

extern "C" void newpag(void) {
  PlotContext* ctx = qqlevl(1, 1, "newpag");
  if (!ctx) return;
  qqflsh(ctx);
  ++ctx->core.npagnr;
  const DeviceOps* ops = ctx->draw.pdops;
  if (ops && ops->page) ops->page(ctx);
}
