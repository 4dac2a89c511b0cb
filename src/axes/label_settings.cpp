// Setters of axis labels, and of the label options of bar graphs, pie
// charts and contours that the same routines store for the data plots.
#include <cstring>

#include "axes/axes.h"
#include "core/core.h"
#include "talvek.h"

namespace talvek {

namespace {

// The first three characters of a selector, upper-cased and blank-padded.
struct Selector {
  // Three characters and the closing zero, so the text given to is() must be exactly three
  // upper-case characters; a longer one can't match.
  char key[4];
  bool is(const char* k) const { return std::strcmp(key, k) == 0; }
};

Selector selector(const char* text) {
  Selector s;
  qqkeyu(text, s.key, 3);
  return s;
}

// The drawing code reads the kind, the logarithm style and the exponent flag rather than deriving
// them, so all three are rewritten on each change of type and nothing of the former type stays
// behind.
void label_type(AxisArea& x, int i, int type) {
  x.axis[i].lent.nlabtp = type;
  int kind = kKindNumber;
  if (type == kLabTime || type == kLabHour || type == kLabSeco) kind = kKindTime;
  if (type == kLabMap || type == kLabDmap || type == kLabLmap || type == kLabMapn) kind = kKindMap;
  if (type == kLabDate) kind = kKindDate;
  x.axis[i].lent.naxknd = kind;
  // On a logarithmic axis a label value of 3 is written as 10 with a raised 3 in style 1, as 1000
  // in style 2 and as plain 3 in style 3.
  x.axis[i].lent.nlgsty = (type == kLabLog || type == kLabClog) ? 1 : (type == kLabElog ? 3 : 2);
  // LOG and CLOG share style 1 and differ by this flag: under a horizontal X axis LOG centres only
  // the "10" on the tick, CLOG the "10" with its exponent.
  x.axis[i].lent.nexplb = (type == kLabExp || type == kLabXexp || type == kLabClog) ? 1 : 0;
}

void digits_of(PlotContext* ctx, int n, const char* sel) {
  if (qqrang(ctx, n, -2, 100)) return;
  const Selector s = selector(sel);
  PlotsArea& p = ctx->plots;
  if (s.is("BAR")) {
    p.nbardg = n;
  } else if (s.is("CON")) {
    p.ncondg = n;
  } else if (s.is("PIE")) {
    p.npiedp = n;
    p.npiedd = n;
  } else if (s.is("DAT")) {
    p.npiedd = n;
  } else if (s.is("PER")) {
    p.npiedp = n;
  } else {
    AxisArea& x = ctx->axes;
    qqaxfe(sel, [&](int i) {
      // The digits are left open here; qqaxlb works them out from origin and step when it draws.
      // Origin 0 and step 0.25 give max(-1, 2) = 2.
      if (n == -2) {
        x.axis[i].lent.nautdg = 1;
      } else {
        x.axis[i].lent.nlabdg = n;
        // Automatic mode must end here, or qqaxlb could replace the number just stored.
        x.axis[i].lent.nautdg = 0;
      }
    });
  }
}

}  // namespace

}  // namespace talvek

using namespace talvek;

// qqkeyw gives the keyword's position counted from 1, while the stored codes count from 0; a
// result of 0 leaves the setting as it was.
extern "C" void labels(const char* type, const char* sel) {
  PlotContext* ctx = qqpctx("labels");
  const Selector s = selector(sel);
  PlotsArea& p = ctx->plots;
  if (s.is("BAR")) {
    const int k = qqkeyw(ctx, "NONE+SECO+FIRS+MAXI+MINI+DELT+POSI", 7, type);
    if (k) p.nbarlt = k - 1;
  } else if (s.is("PIE")) {
    const int k = qqkeyw(ctx, "NONE+PERC+DATA+BOTH", 4, type);
    if (k) p.npielt = k - 1;
  } else if (s.is("CON")) {
    const int k = qqkeyw(ctx, "NONE+FLOA+CONL", 3, type);
    if (k) p.nconlt = k - 1;
  } else {
    // The order of the keywords must agree with the kLab constants, because the position less one
    // is stored as the type.
    const int k = qqkeyw(ctx,
                         "NONE+FLOA+EXP +LOG +CLOG+ELOG+MAP +DMAP+LMAP+TIME+HOUR+SECO+MYLA+FEXP+DATE+MAPN+XEXP",
                         17, type);
    if (k == 0) return;
    qqaxfe(sel, [&](int i) { label_type(ctx->axes, i, k - 1); });
  }
}

extern "C" void labdig(int n, const char* sel) { digits_of(qqpctx("labdig"), n, sel); }

extern "C" void digits(int n, const char* sel) { digits_of(qqpctx("digits"), n, sel); }

extern "C" void intax(void) {
  PlotContext* ctx = qqlevl(1, 3, "intax");
  if (ctx) digits_of(ctx, -1, "xyz");
}

extern "C" void labdis(int n, const char* sel) {
  PlotContext* ctx = qqpctx("labdis");
  if (selector(sel).is("CON")) {
    if (qqrang(ctx, n, 1, 10000)) return;
    ctx->plots.xconld = n;
    return;
  }
  // qqaxlb adds this distance to the axis line, and to the tick length where the ticks lie on the
  // label side.
  qqaxfe(sel, [&](int i) { ctx->axes.axis[i].lent.nlabds = qqgeom(n); });
}

extern "C" void labjus(const char* option, const char* axes) {
  PlotContext* ctx = qqpctx("labjus");
  const int k = qqkeyw(ctx, "AUTO+LEFT+RIGH+OUTW+INWA", 5, option);
  if (k) qqaxfe(axes, [&](int i) { ctx->axes.axis[i].lent.nlabju = k - 1; });
}

extern "C" void labpos(const char* option, const char* sel) {
  PlotContext* ctx = qqpctx("labpos");
  const Selector s = selector(sel);
  if (s.is("BAR")) {
    // The codes are not consecutive and two pairs share one: LEFT and ABOV both store 21, RIGH and
    // BELO both 23.
    static const int kCodes[8] = {0, 22, 12, 21, 21, 23, 23, 32};
    const int k = qqkeyw(ctx, "AUTO+INSI+OUTS+LEFT+ABOV+RIGH+BELO+CENT", 8, option);
    if (k) ctx->plots.nbarlp = kCodes[k - 1];
  } else if (s.is("PIE")) {
    const int k = qqkeyw(ctx, "INTE+EXTE+ALIG", 3, option);
    if (k) ctx->plots.npielp = k - 1;
  } else {
    const int k = qqkeyw(ctx, "TICK+CENT+SHIF", 3, option);
    // CENT makes qqaxlb draw one label fewer, each half a step further on: an axis from 0 to 50 in
    // steps of 10 gets 0 to 40, placed at 5 to 45. SHIF keeps the end labels within the axis
    // length.
    if (k) qqaxfe(sel, [&](int i) { ctx->axes.axis[i].lent.nlabps = k - 1; });
  }
}

extern "C" void labtyp(const char* option, const char* sel) {
  PlotContext* ctx = qqpctx("labtyp");
  const Selector s = selector(sel);
  if (s.is("PIE")) {
    const int k = qqkeyw(ctx, "CENT+LEFT+RIGH+TYPS+OUTW+INWA", 6, option);
    if (k) ctx->plots.npielj = k - 1;
  } else if (s.is("POL")) {
    if (qqkeyw(ctx, "HORI", 1, option)) ctx->axes.npolhl = 1;
  } else if (s.is("CON")) {
    const int k = qqkeyw(ctx, "HORI+VERT", 2, option);
    if (k) ctx->plots.nconlo = k - 1;
  } else {
    const int k = qqkeyw(ctx, "HORI+VERT", 2, option);
    if (k == 0) return;
    int on[3];
    qqaxsl(sel, on);
    qqaxfe(sel, [&](int i) { ctx->axes.axis[i].lent.nlabor = k - 1; });
    // Setting the Y axis cancels an earlier HORI for POL, so the later call wins.
    if (on[1]) ctx->axes.npolhl = 0;
  }
}

extern "C" void labclr(int colour, const char* sel) {
  PlotContext* ctx = qqpctx("labclr");
  if (colour < -1) {
    qqwint(ctx, 2, colour);
    return;
  }
  const Selector s = selector(sel);
  if (s.is("BAR"))
    ctx->plots.nbarlc = colour;
  else if (s.is("PIE"))
    ctx->plots.npielc = colour;
  else if (s.is("CON"))
    ctx->plots.nconlc = colour;
  else
    qqwstr(ctx, 2, sel ? sel : "");
}

extern "C" void labl3d(const char* option) {
  PlotContext* ctx = qqpctx("labl3d");
  const int k = qqkeyw(ctx, "STAN+HORI+PARA+OTHE", 4, option);
  if (k) ctx->g3d.nlab3d = k - 1;
}

// Texts are numbered from 1 but looked up from 0, so text 1 belongs to the label at the axis
// origin. A null text is stored as an empty one.
extern "C" void mylab(const char* text, int i, const char* axes) {
  PlotContext* ctx = qqpctx("mylab");
  if (qqrang(ctx, i, 1, kMyLabels)) return;
  AxisArea& x = ctx->axes;
  qqaxfe(axes, [&](int a) {
    char* slot = x.axis[a].lent.cmylab[i - 1];
    // A slot already in use brings a message, yet the new text still replaces the old.
    if (trmlen(slot) > 0) qqwint(ctx, 6, i);
    qqscpy(slot, text ? text : "", kMyLabelMax);
    // The highest number used, not a count of texts: setting only text 3 gives 3, and the unset
    // slots below it are looked up too.
    if (x.axis[a].lent.nmylab < i) x.axis[a].lent.nmylab = i;
  });
}

// Overrides labjus, but only for labels of type MYLA, which are then right-justified.
extern "C" void rgtlab(void) {
  PlotContext* ctx = qqpctx("rgtlab");
  ctx->axes.nrgtlb = 1;
}

// Also turns vertical Y-axis labels on the unflipped side from 270 to 90 degrees.
extern "C" void rvynam(void) {
  PlotContext* ctx = qqpctx("rvynam");
  ctx->axes.nrvynm = 1;
}
