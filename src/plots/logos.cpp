// The vector logo (`oskupl`) and its settings: a 52 x 52 unit square mark
// with eight inner shapes, bars above and below a middle axis, hatched
// inside the square and around the shapes, placed at a page corner or at a
// set position, turned about its centre.
#include <cmath>
#include <cstring>
#include <string>

#include "axes/axes_area.h"
#include "core/constants.h"
#include "core/core.h"
#include "draw/colours.h"
#include "draw/device_ops.h"
#include "draw/patterns.h"
#include "draw/pen.h"
#include "platform/data_folder.h"
#include "plots/logos.h"
#include "talvek.h"

namespace talvek {

namespace {

constexpr int kLogoPoints = 76;
constexpr int kLogoGrid = 52;
constexpr int kLargestSize = 10000;
constexpr double kNominalSize = 300.0;

// The outline on the logo grid (x to the right, y downwards): the square,
// three points to the middle axis y = 26, then the eight shapes, each
// followed by points on the axis that lead to the next. Every piece of the
// axis is passed an even number of times, so the even-odd hatch of all
// points leaves the shapes open and the square filled around them.
constexpr signed char kOutline[kLogoPoints][2] = {
    {0, 0},   {52, 0},  {52, 52}, {0, 52},  {0, 26},  {1, 26},  {2, 26},
    // 8..19: stepped bar above the axis
    {8, 26},  {8, 18},  {9, 18},  {9, 14},  {10, 14}, {10, 10}, {12, 10}, {12, 14}, {13, 14}, {13, 18}, {14, 18},
    {14, 26}, {8, 26},
    // 21..26: pointed bar below
    {16, 26}, {20, 26}, {20, 38}, {19, 41}, {17, 41}, {16, 38}, {16, 26},
    // 28..31: tall bar above
    {22, 26}, {22, 6},  {25, 6},  {25, 26}, {22, 26}, {25, 26}, {28, 26},
    // 35..42: bar below standing on a foot
    {28, 26}, {31, 26}, {31, 42}, {33, 42}, {33, 46}, {26, 46}, {26, 42}, {28, 42}, {28, 26},
    // 44..47: bar above
    {35, 26}, {35, 14}, {38, 14}, {38, 26}, {35, 26}, {38, 26}, {41, 26},
    // 51..62: bar below with a cross piece
    {41, 26}, {44, 26}, {44, 32}, {46, 32}, {46, 35}, {44, 35}, {44, 40}, {41, 40}, {41, 35}, {39, 35}, {39, 32},
    {41, 32}, {41, 26}, {2, 26},
    // 65..68: diamond on the axis, left
    {2, 26},  {4, 24},  {6, 26},  {4, 28},  {2, 26},  {46, 26},
    // 71..74: diamond on the axis, right
    {46, 26}, {48, 24}, {50, 26}, {48, 28}, {46, 26}, {0, 26},
};

// First point (1-based) and point count of the eight shapes.
constexpr int kShapes[8][2] = {{8, 12}, {21, 6}, {28, 4}, {35, 8}, {44, 4}, {51, 12}, {65, 4}, {71, 4}};

int default_size(const PlotContext* ctx) {
  return static_cast<int>(std::trunc(kNominalSize / ctx->core.xunit + 0.5));
}

// Fills the n points (absolute plot coordinates) with horizontal lines h
// apart, even-odd.
void hatch(PlotContext* ctx, const double* x, const double* y, int n, double h) {
  int link[kLogoPoints + 1];
  double cross[kLogoPoints + 4];
  qqhtch(ctx, n, x, y, h, link, kLogoPoints + 4, cross, qqsgab);
  qqflsh(ctx);
}

// Draws the logo of edge s whose upper left corner is (cx, cy) (absolute
// plot coordinates) in the line colour and, when not 0, on a hatched
// background.
void draw_logo(PlotContext* ctx, double cx, double cy, int s, int line, int background) {
  const CoreArea& c = ctx->core;
  DrawArea& d = ctx->draw;
  const double u = static_cast<float>(s) / 52.0f;
  const double mx = cx + static_cast<float>(s) / 2.0f, my = cy + static_cast<float>(s) / 2.0f;
  double x[kLogoPoints], y[kLogoPoints];
  for (int i = 0; i < kLogoPoints; ++i) {
    x[i] = cx + kOutline[i][0] * u - mx;
    y[i] = cy + kOutline[i][1] * u - my;
  }
  const double a = -ctx->plots.xlgoan * kDegToRad;
  qqrotp(x, y, kLogoPoints, std::sin(a), std::cos(a));
  for (int i = 0; i < kLogoPoints; ++i) {
    x[i] += mx;
    y[i] += my;
  }
  // Outputs with a finer hatch of their own get a finer logo hatch too.
  const DeviceOps* ops = qqdops(c.ndev);
  const double h = (ops ? ops->logohatch : kLogoHatch) / c.xunit;
  // The outlines go through the pen, which adds the origin.
  auto outline = [&](int first, int count) {
    double ox[12], oy[12];
    for (int k = 0; k < count; ++k) {
      ox[k] = x[first + k] - c.nxorg;
      oy[k] = y[first + k] - c.nyorg;
    }
    qqpoly(ctx, ox, oy, count);
  };
  const int saved_colour = d.nclr;
  const int saved_pattern = d.npat;
  if (background != 0) {
    qqsclr(ctx, background);
    hatch(ctx, x, y, kLogoPoints, h);
    outline(0, 4);
  }
  qqsclr(ctx, line);
  if (ctx->plots.nlgofl == 1) hatch(ctx, x + 7, y + 7, kLogoPoints - 7, h);
  for (const auto& shape : kShapes) outline(shape[0] - 1, shape[1]);
  qqflsh(ctx);
  if (d.npat != saved_pattern) qqpatn(ctx, saved_pattern);
  if (d.nclr != saved_colour) qqsclr(ctx, saved_colour);
}

}  // namespace

void qqlodf(PlotContext* ctx) {
  PlotsArea& p = ctx->plots;
  p.nlgopm = 1;
  p.nlgosz = default_size(ctx);
  p.nlgofl = 1;
  p.xlgoan = 0.0;
  p.nlgocs = 0;
}

void qqlors(PlotContext* ctx, const char* key) {
  PlotsArea& p = ctx->plots;
  if (std::strcmp(key, "ZUKA") == 0) p.xlgoan = 0.0;
  if (std::strcmp(key, "ZUKC") == 0) p.nlgopm = 1;
  if (std::strcmp(key, "ZUKS") == 0) p.nlgosz = default_size(ctx);
  if (std::strcmp(key, "NOFI") == 0) p.nlgofl = 1;
}

}  // namespace talvek

using namespace talvek;

extern "C" void oskupl(int nc) {
  PlotContext* ctx = qqlevl(1, 3, "oskupl");
  if (!ctx) return;
  const PlotsArea& p = ctx->plots;
  const CoreArea& c = ctx->core;
  const DrawArea& d = ctx->draw;
  int line, background = 0;
  if (p.nlgocs == 1) {
    background = p.nlgocl[0];
    line = p.nlgocl[1];
  } else if (d.nvltid == kVltSmal) {
    line = 1;
  } else if (qqdflg(ctx, kDcGreyTable) && (d.nvltid == kVltGrey || d.nvltid == kVltRgre)) {
    line = 255;
  } else {
    line = d.nnamcl[2];        // GREE
    background = d.nnamcl[3];  // YELL
  }
  const int s = p.nlgosz;
  double x, y;
  if (p.nlgopm == 0) {
    x = static_cast<double>(p.nlgops[0]) + c.nxorg;
    y = static_cast<double>(p.nlgops[1]) + c.nyorg;
  } else {
    switch (nc) {
      case 1:
        x = 0;
        y = c.npagy - s + 1;
        break;
      case 2:
        x = c.npagx - s + 1;
        y = c.npagy - s + 1;
        break;
      case 3:
        x = c.npagx - s + 1;
        y = 0;
        break;
      case 4:
        x = 0;
        y = 0;
        break;
      default:
        qqwint(ctx, 2, nc);
        return;
    }
  }
  draw_logo(ctx, x, y, s, line, background);
}

extern "C" void zukclr(int nc1, int nc2) {
  PlotContext* ctx = qqpctx("zukclr");
  if (qqrang(ctx, nc1, 0, 255) || qqrang(ctx, nc2, 0, 255)) return;
  PlotsArea& p = ctx->plots;
  p.nlgocl[0] = nc1;
  p.nlgocl[1] = nc2;
  p.nlgocs = 1;
}

extern "C" void zukpos(int nx, int ny) {
  PlotContext* ctx = qqpctx("zukpos");
  PlotsArea& p = ctx->plots;
  // Positions stay within the geometry limit, so that sums stay ints.
  p.nlgops[0] = nx < -kGeomLimit ? -kGeomLimit : (nx > kGeomLimit ? kGeomLimit : nx);
  p.nlgops[1] = ny < -kGeomLimit ? -kGeomLimit : (ny > kGeomLimit ? kGeomLimit : ny);
  p.nlgopm = 0;
}

extern "C" void zuksiz(int n) {
  PlotContext* ctx = qqpctx("zuksiz");
  if (qqrang(ctx, n, 1, kLargestSize)) return;
  ctx->plots.nlgosz = n;
}

extern "C" void zukang(double angle) {
  PlotContext* ctx = qqpctx("zukang");
  // An angle that is not a number would turn the logo into nothing.
  if (!std::isfinite(angle)) {
    qqwarn(ctx, 2);
    return;
  }
  ctx->plots.xlgoan = std::fmod(angle, 360.0);
}

extern "C" void nofill(void) {
  PlotContext* ctx = qqpctx("nofill");
  ctx->plots.nlgofl = 0;
}

// The picture logos of the data folder's "orv" folder: size, then the file
// and box of the NOTE and the TEXT kind (plot units).
namespace {

struct PictureLogo {
  int size;
  const char* note;
  int nw, nh;
  const char* text;
  int tw, th;
};

constexpr PictureLogo kPictureLogos[] = {
    {100, "logo100.gif", 100, 40, "logo100t.gif", 100, 58},
    {125, "logo125.gif", 124, 52, "logo125t.gif", 124, 71},
    {150, "logo150.gif", 149, 65, "logo150t.gif", 148, 82},
    {175, "logo175.gif", 176, 76, "logo175t.gif", 176, 96},
    {200, "logo200.gif", 200, 100, "logo200t.gif", 200, 120},
    {300, "logo300.gif", 300, 130, "logo300t.gif", 300, 170},
};

constexpr size_t kLogoPathMax = 256;  // the longest file name incfil takes

}  // namespace

extern "C" void orvlogo(int nx, int ny, int n, const char* copt) {
  PlotContext* ctx = qqlevl(1, 3, "orvlogo");
  if (!ctx) return;
  // Pictures go to screens, PostScript and PDF pages and raster pictures.
  const bool page = qqdflg(ctx, kDcPsFamily);
  if (!page && !qqdflg(ctx, kDcScreen) && !qqdflg(ctx, kDcPixels)) {
    qqwarn(ctx, 40);
    return;
  }
  const int kind = qqkeyw(ctx, "NOTE+TEXT", 2, copt ? copt : "");
  if (kind == 0) return;
  char folder[257];
  qqdata(ctx, folder, 256);
  const PictureLogo* logo = nullptr;
  for (const PictureLogo& l : kPictureLogos)
    if (l.size == n) logo = &l;
  if (!logo) {
    qqcmsg(ctx, "Bad size for ORV logo");
    qqwarn(ctx, 152);
    return;
  }
  const bool text = kind == 2;
  std::string path = folder;
  path += "/orv/";
  path += text ? logo->text : logo->note;
  // A data folder too long for the name is refused, never cut into
  // another path.
  if (path.size() > kLogoPathMax) {
    qqwstr(ctx, 36, folder);
    return;
  }
  const int scale = page ? 3 : 1;
  AxisArea& a = ctx->axes;
  const int frame = a.nframe;
  a.nframe = 0;
  filbox(nx, ny, scale * (text ? logo->tw : logo->nw), scale * (text ? logo->th : logo->nh));
  incfil(path.c_str());
  a.nframe = frame;
}
