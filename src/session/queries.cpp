// Query routines: what the calling thread's context holds, read back for a
// script. Outside their levels they warn (warning 3) and give no result:
// numeric results are 0, output arguments stay unchanged and texts are
// null (or " " for getmix and getshf).
#include <algorithm>
#include <cstdlib>

#include "core/core.h"
#include "draw/colours.h"
#include "draw/device_ops.h"
#include "graph3d/graph3d.h"
#include "screen/windows.h"
#include "session/session.h"
#include "talvek.h"

namespace talvek {

namespace {

// Has static storage, so getmix and getshf can return it even when there is no context to hold a
// text.
const char kBlank[] = " ";

// Two forms under one name: this one copies an array, the next reads the same field from the X, Y
// and Z axes through a member pointer. Both write all three results untested, so no pointer may be
// null.
void three(const int32_t v[3], int* a, int* b, int* c) {
  *a = v[0];
  *b = v[1];
  *c = v[2];
}

// One setting of the X, Y and Z axes.
void three(const AxisArea& x, int32_t AxisExchange::*field, int* a, int* b, int* c) {
  *a = x.axis[0].lent.*field;
  *b = x.axis[1].lent.*field;
  *c = x.axis[2].lent.*field;
}

// One character as the text of a result slot.
const char* slot_text(char slot[2], char c) {
  // The slot lies in the context and each key has its own, so the text for EXP stays valid while
  // IND is queried. A new query of the same key overwrites it.
  slot[0] = c;
  slot[1] = '\0';
  return slot;
}

}  // namespace

// Keeps the version macro behind a function, from which the protocol builds its version suffix.
int qqpatl() { return TALVEK_VERSION_PATCH; }

}  // namespace talvek

using namespace talvek;

extern "C" int getang(void) {
  PlotContext* ctx = qqlevl(1, 3, "getang");
  return ctx ? ctx->text.nangle : 0;
}

extern "C" void getclp(int* nx, int* ny, int* nw, int* nh) {
  PlotContext* ctx = qqlevl(1, 3, "getclp");
  if (!ctx) return;
  // The window is stored as inclusive corners, hence the + 1 in the sizes: corners 0 and 2969 give
  // a width of 2970.
  const int32_t* w = ctx->draw.nclpwn;
  *nx = w[0];
  *ny = qqypag(ctx, w[1]);
  *nw = w[2] - w[0] + 1;
  *nh = w[3] - w[1] + 1;
}

extern "C" int getbpp(void) {
  PlotContext* ctx = qqlevl(0, 3, "getbpp");
  if (!ctx) return 0;
  // While a plot is open the depth is the one held in the context, which tlvini presets to 8
  // before it opens the device. At level 0 there is no plot, so the window system is asked.
  if (ctx->core.nlevel != 0) return ctx->core.nbpp;
  int w = 0, h = 0, depth = 0;
  // The call also delivers a width and a height, which are not used here.
  qqwsiz(ctx, &w, &h, &depth, 0);
  return depth;
}

extern "C" int getclr(void) {
  PlotContext* ctx = qqlevl(1, 3, "getclr");
  return ctx ? ctx->draw.nclr : 0;
}

extern "C" void getdig(int* nx, int* ny, int* nz) {
  PlotContext* ctx = qqlevl(1, 3, "getdig");
  // The member pointer selects the field, so getdig, getscl, getsp1, getsp2 and gettic share one
  // loop-free copy and differ in this argument.
  if (ctx) three(ctx->axes, &AxisExchange::nlabdg, nx, ny, nz);
}

// A constant that needs no context, so it can be called at any level and gives no level warning.
extern "C" const char* getdsp(void) { return "WIND"; }

extern "C" const char* getfil(void) {
  PlotContext* ctx = qqlevl(1, 3, "getfil");
  // The result points into the context and is not a copy: the next setfil or tlvini changes the
  // text behind it. Copy it if it has to outlive the plot.
  return ctx ? ctx->core.cplfil : nullptr;
}

extern "C" void getgrf(double* a, double* e, double* org, double* step, const char* axis) {
  PlotContext* ctx = qqlevl(2, 3, "getgrf");
  if (!ctx) return;
  // Only the first character counts, in either case. A null axis becomes the character 0, matches
  // no axis and ends in the warning below.
  const char c = axis ? axis[0] : '\0';
  // Inside a 3-D axis system every axis answers with its 3-D scaling.
  const bool box = ctx->core.nlevel == 3 && ctx->axes.naxtyp == 3;
  // Will point to four consecutive values in the order start, end, origin and step. The results
  // are written only after an axis was found, so a refused call leaves them unchanged.
  const double* s = nullptr;
  if (c == 'X' || c == 'x') {
    s = box ? ctx->g3d.xax3d[0] : ctx->axes.xaxscx;
  } else if (c == 'Y' || c == 'y') {
    s = box ? ctx->g3d.xax3d[1] : ctx->axes.xaxscy;
  } else if (c == 'Z' || c == 'z') {
    // Z needs level 3: the colour scale of graf3 or the 3-D scaling.
    if (!qqlevl(3, 3, "getgrf")) return;
    // Outside a 3-D axis system Z has no axis of its own and answers with the scaling of the
    // colour bar.
    s = box ? ctx->g3d.xax3d[2] : ctx->axes.xzbar;
  } else {
    qqwstr(ctx, 2, axis ? axis : "");
    return;
  }
  *a = s[0];
  *e = s[1];
  *org = s[2];
  *step = s[3];
}

extern "C" int gethgt(void) {
  PlotContext* ctx = qqlevl(1, 3, "gethgt");
  return ctx ? ctx->text.nheigh : 0;
}

extern "C" int gethnm(void) {
  PlotContext* ctx = qqlevl(1, 3, "gethnm");
  return ctx ? ctx->axes.nhname : 0;
}

// Accepts a table index from 0 to 255 or an explicit colour. 300 is refused, and so is -1, whose
// top byte is 255 and not 1; a value such as 0x01FF0000 goes straight to qqcrgb.
extern "C" void getind(int colour, double* r, double* g, double* b) {
  PlotContext* ctx = qqlevl(1, 3, "getind");
  if (!ctx) return;
  // An explicit colour (top byte 1) is never tested against 0..255.
  if ((static_cast<uint32_t>(colour) >> 24) != 1 && (colour < 0 || colour > 255)) {
    qqwint(ctx, 2, colour);
    return;
  }
  qqcrgb(ctx, colour, r, g, b);
}

extern "C" void getlab(char* cx, char* cy, char* cz) {
  PlotContext* ctx = qqlevl(1, 3, "getlab");
  if (!ctx) return;
  // The position in this table is the label type stored for an axis, so the order must follow
  // those numbers; a new type belongs at the end, with the limit 16 below raised.
  static const char* const kNames[] = {"NONE", "FLOAT", "EXP",  "LOG",     "CLOG",  "ELOG",
                                       "MAP",  "DMAP",  "LMAP", "TIME",    "HOUR",  "SECONDS",
                                       "MYLAB", "FEXP", "DATE", "MAPN",    "XEXP"};
  char* out[3] = {cx, cy, cz};
  for (int i = 0; i < 3; ++i) {
    // A null pointer is skipped, so a caller can ask for a single axis.
    if (!out[i]) continue;
    const int t = ctx->axes.axis[i].lent.nlabtp;
    // Copies at most 7 characters, the length of SECONDS, so each buffer needs room for 8. An
    // unknown type gives an empty text.
    qqscpy(out[i], t >= 0 && t <= 16 ? kNames[t] : "", 7);
  }
}

extern "C" void getlen(int* nx, int* ny, int* nz) {
  PlotContext* ctx = qqlevl(1, 3, "getlen");
  if (!ctx) return;
  *nx = ctx->axes.naxlnx;
  *ny = ctx->axes.naxlny;
  *nz = ctx->axes.naxlnz;
}

extern "C" int getlev(void) {
  PlotContext* ctx = qqlevl(0, 3, "getlev");
  return ctx ? ctx->core.nlevel : 0;
}

extern "C" int getlin(void) {
  PlotContext* ctx = qqlevl(1, 3, "getlin");
  // A width drawn by the device is stored as a negative number; the caller gets the plain width, 5
  // for -5.
  return ctx ? std::abs(ctx->draw.nlinwd) : 0;
}

// With lighting on, the colour of the lighting model at the box point with
// the normal; with lighting off the current colour.
extern "C" int getlit(double x, double y, double z, double xn, double yn, double zn) {
  PlotContext* ctx = qqlevl(1, 3, "getlit");
  if (!ctx) return 0;
  // Without lighting the point and the normal play no part in the result.
  if (ctx->g3d.shd.nlight != 1) return ctx->draw.nclr;
  double rgb[3];
  qqlitc(ctx, x, y, z, xn, yn, zn, rgb);
  // Each component is limited to 0..1 before the colour is packed, so a computed 1.3 counts as
  // full intensity.
  return intrgb(std::clamp(rgb[0], 0.0, 1.0), std::clamp(rgb[1], 0.0, 1.0), std::clamp(rgb[2], 0.0, 1.0));
}

extern "C" const char* getmix(const char* key) {
  PlotContext* ctx = qqlevl(1, 3, "getmix");
  if (!ctx) return kBlank;
  const int k = qqkeyw(ctx, "EXP +IND +RES +LEG +TEX ", 5, key);
  if (k == 0) return kBlank;
  // The same index picks the character and its slot, so the keyword list must keep the order of
  // cmixch.
  return slot_text(ctx->core.cmixrt[k - 1], ctx->text.cmixch[k - 1]);
}

extern "C" void getor(int* nx, int* ny) {
  PlotContext* ctx = qqlevl(1, 3, "getor");
  if (!ctx) return;
  // origin stores y with its sign turned when npgorg is 1; the sign is turned back here. An origin
  // set as 200 is held as -200 and returned as 200.
  const CoreArea& c = ctx->core;
  *nx = c.nxorg;
  *ny = c.npgorg == 1 ? -c.nyorg : c.nyorg;
}

// npagx and npagy are the last coordinates, not the sizes: page(2970, 2100) leaves 2969 and 2099,
// and adding 1 gives back what the user set.
extern "C" void getpag(int* nx, int* ny) {
  PlotContext* ctx = qqlevl(1, 3, "getpag");
  if (!ctx) return;
  *nx = ctx->core.npagx + 1;
  *ny = ctx->core.npagy + 1;
}

extern "C" int getpat(void) {
  PlotContext* ctx = qqlevl(1, 3, "getpat");
  return ctx ? ctx->draw.npat : 0;
}

extern "C" void getpos(int* nx, int* ny) {
  PlotContext* ctx = qqlevl(1, 3, "getpos");
  if (!ctx) return;
  *nx = ctx->axes.naxpos[0];
  *ny = qqypag(ctx, ctx->axes.naxpos[1]);
}

extern "C" void getran(int* first, int* last) {
  PlotContext* ctx = qqlevl(1, 3, "getran");
  if (!ctx) return;
  *first = ctx->draw.nclrn1;
  *last = ctx->draw.nclrn2;
}

extern "C" void getres(int* nx, int* ny) {
  PlotContext* ctx = qqlevl(1, 3, "getres");
  if (!ctx) return;
  *nx = ctx->axes.nres[0];
  *ny = ctx->axes.nres[1];
}

extern "C" void getrgb(double* r, double* g, double* b) {
  PlotContext* ctx = qqlevl(1, 3, "getrgb");
  if (ctx) qqcrgb(ctx, ctx->draw.nclr, r, g, b);
}

extern "C" void getscl(int* nx, int* ny, int* nz) {
  PlotContext* ctx = qqlevl(1, 3, "getscl");
  if (ctx) three(ctx->axes, &AxisExchange::nlog, nx, ny, nz);
}

extern "C" void getscm(int* nx, int* ny, int* nz) {
  PlotContext* ctx = qqlevl(1, 3, "getscm");
  if (ctx) three(ctx->axes.nautsc, nx, ny, nz);
}

extern "C" const char* getshf(const char* key) {
  PlotContext* ctx = qqlevl(1, 3, "getshf");
  // While neushf is not 1 even a valid key gives a blank, so a character that is stored but not in
  // force is not reported.
  if (!ctx || ctx->text.neushf != 1) return kBlank;
  const int k = qqkeyw(ctx, "GERM+DANI+SPAN+FREN+ACUT+GRAV+CIRC+TURK", 8, key);
  if (k == 0) return kBlank;
  return slot_text(ctx->core.cshfrt[k - 1], static_cast<char>(ctx->text.neushc[k - 1]));
}

extern "C" void getsp1(int* nx, int* ny, int* nz) {
  PlotContext* ctx = qqlevl(1, 3, "getsp1");
  if (ctx) three(ctx->axes, &AxisExchange::nlabds, nx, ny, nz);
}

extern "C" void getsp2(int* nx, int* ny, int* nz) {
  PlotContext* ctx = qqlevl(1, 3, "getsp2");
  if (ctx) three(ctx->axes, &AxisExchange::nnamds, nx, ny, nz);
}

extern "C" void getsym(int* nsym, int* nsize) {
  PlotContext* ctx = qqlevl(1, 3, "getsym");
  if (!ctx) return;
  *nsym = ctx->plots.nsymb;
  *nsize = ctx->plots.nhsym;
}

extern "C" void gettcl(int* nmaj, int* nmin) {
  PlotContext* ctx = qqlevl(1, 3, "gettcl");
  if (!ctx) return;
  *nmaj = ctx->axes.ntcln1;
  *nmin = ctx->axes.ntcln2;
}

extern "C" void gettic(int* nx, int* ny, int* nz) {
  PlotContext* ctx = qqlevl(1, 3, "gettic");
  if (ctx) three(ctx->axes, &AxisExchange::nticks, nx, ny, nz);
}

extern "C" int gettyp(void) {
  PlotContext* ctx = qqlevl(1, 3, "gettyp");
  return ctx ? ctx->draw.nlintp : 0;
}

extern "C" FILE* getuni(void) {
  PlotContext* ctx = qqlevl(1, 3, "getuni");
  // Null means that messages are switched off. The stream remains the library's own: tlvfin closes
  // an open error file and clears pmsgfl, so the pointer must not be kept beyond that call.
  if (!ctx || ctx->core.nmsgun == 0) return nullptr;
  return ctx->core.pmsgfl;
}

extern "C" void getvk(int* nytit, int* nxbar, int* nybar) {
  PlotContext* ctx = qqlevl(1, 3, "getvk");
  if (!ctx) return;
  *nytit = ctx->axes.nvktit;
  *nxbar = ctx->axes.nvkxbr;
  *nybar = ctx->axes.nvkybr;
}

extern "C" int getwid(void) {
  PlotContext* ctx = qqlevl(1, 3, "getwid");
  return ctx ? ctx->axes.nwidbr : 0;
}

extern "C" const char* getvlt(void) {
  PlotContext* ctx = qqlevl(1, 3, "getvlt");
  if (!ctx) return nullptr;
  static const char* const kNames[] = {"SMALL", "RAIN", "SPEC", "GREY", "RRAIN", "RSPEC", "RGREY", "VGA", "TEMP"};
  const int id = ctx->draw.nvltid;
  // The name is copied into the context and the caller gets that buffer, which the next getvlt
  // overwrites. A number outside 0..8 gives an empty text, while null is returned only outside the
  // levels.
  qqscpy(ctx->core.cvltnm, id >= 0 && id <= 8 ? kNames[id] : "", 7);
  return ctx->core.cvltnm;
}

extern "C" void getwin(int* nx, int* ny, int* nw, int* nh) {
  PlotContext* ctx = qqlevl(1, 3, "getwin");
  if (!ctx) return;
  int depth = 0;
  // Two queries of the same routine: selector 2 delivers the position, selector 1 the size. The
  // depth is demanded by the call and dropped.
  qqwsiz(ctx, nx, ny, &depth, 2);
  qqwsiz(ctx, nw, nh, &depth, 1);
}

extern "C" int getxid(const char* kind) {
  PlotContext* ctx = qqlevl(1, 3, "getxid");
  if (!ctx) return 0;
  const int k = qqkeyw(ctx, "WIND+SCRE+PIXM", 3, kind);
  // An unknown kind gives -1, which a caller can tell from the 0 returned outside the levels.
  if (k == 0) return -1;
  // Option 1 has no value to query: the display itself has no identifier.
  return qqgwop(ctx, k - 1);
}
