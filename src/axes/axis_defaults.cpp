// Parameter defaults of the axis systems: geometry, frame and background,
// scaling, ticks, labels, date labels, names and titles, and the label
// options of bars, pies and contours that the label setters store; and the
// reset of the settings of one setting routine by its key.
#include <cmath>
#include <cstring>

#include "axes/axes.h"
#include "axes/maps.h"
#include "core/core.h"

namespace talvek {

namespace {

// Writes default values into the axis, plot and 3-D fields of PlotContext, through small helpers
// that each cover one group of settings. qqaxdf runs the helpers together to set everything at
// once, while qqaxrs picks one group by a four-letter key, so both paths mostly share the same
// values. Sizes pass through qqnoml, which divides by the core unit xunit, so xunit and the
// default page geometry in core must be set before either entry point is called. Map settings are
// handed on to qqmpdf and qqmprs.
void geometry(PlotContext* ctx, bool z) {
  AxisArea& x = ctx->axes;
  const CoreArea& c = ctx->core;
  x.naxlnx = c.naxdlx;
  x.naxlny = c.naxdly;
  if (z) x.naxlnz = c.naxdly;
}

// The corner coordinates count only while norgmd is 0, so the mode goes back together with them;
// otherwise the system would still be placed by its origin.
void position(PlotContext* ctx) {
  ctx->axes.naxpos[0] = ctx->core.naxdpx;
  ctx->axes.naxpos[1] = ctx->core.naxdpy;
  ctx->axes.norgmd = 0;
}

void appearance(PlotContext* ctx) {
  AxisArea& x = ctx->axes;
  x.naxcrs = 0;
  x.naxsym = 0;
  x.nax2gr = 0;
  x.ncentr = 0;
  x.nnogrf = 0;
  // Order is lower X, right Y, upper X, left Y: the lower and left sides get level 4 (NAME), the
  // right and upper sides level 2. The SETG branch of qqaxrs holds its own copy of these numbers,
  // so change both together.
  const int setgrf[4] = {4, 2, 2, 4};
  std::memcpy(x.nsetgr, setgrf, sizeof x.nsetgr);
  x.nframe = 1;
  x.nfrmcl = -1;
  x.naxbgc = -1;
  x.ngrace = -1;
  for (int i = 0; i < 3; ++i) {
    x.axis[i].lent.naxlin = 1;
    for (int k = 0; k < 4; ++k) x.axis[i].lent.naxclr[k] = -1;
  }
}

void tick_count(PlotContext* ctx) {
  for (AxisSettings& a : ctx->axes.axis) a.lent.nticks = 2;
}
void tick_length(PlotContext* ctx) {
  ctx->axes.ntcln1 = qqnoml(ctx, 24);
  ctx->axes.ntcln2 = qqnoml(ctx, 16);
}
void tick_position(PlotContext* ctx) {
  for (AxisSettings& a : ctx->axes.axis) a.lent.nticps = 0;
}
void tick_mode(PlotContext* ctx) {
  for (AxisSettings& a : ctx->axes.axis) a.kept.ntcmod = 0;
}

// These four fields describe one label choice and are reset together, so that no axis keeps, say,
// an exponent flag or a date kind beside plain floating-point labels.
void label_type(PlotContext* ctx) {
  AxisArea& x = ctx->axes;
  for (int i = 0; i < 3; ++i) {
    x.axis[i].lent.nlabtp = kLabFloa;
    x.axis[i].lent.nlgsty = 2;
    x.axis[i].lent.nexplb = 0;
    x.axis[i].lent.naxknd = kKindNumber;
  }
}

void label_digits(PlotContext* ctx) {
  for (int i = 0; i < 3; ++i) {
    ctx->axes.axis[i].lent.nlabdg = 1;
    ctx->axes.axis[i].lent.nautdg = 0;
  }
}

void other_digits(PlotContext* ctx) {
  PlotsArea& p = ctx->plots;
  p.nbardg = 1;
  p.npiedp = 1;
  p.npiedd = 1;
  p.ncondg = 1;
}

void label_distance(PlotContext* ctx) {
  for (AxisSettings& a : ctx->axes.axis) a.lent.nlabds = qqnoml(ctx, 24);
  // Unlike the axis label distance, which qqnoml rounds to whole plot units, this quotient is
  // stored without rounding.
  ctx->plots.xconld = 500.0 / ctx->core.xunit;
}

// The flags let LABT, LABJ and LABP in qqaxrs each reset a single property on all three axes,
// while qqaxdf passes true for all of them.
void label_layout(PlotContext* ctx, bool orientation, bool justification, bool position) {
  for (int i = 0; i < 3; ++i) {
    if (orientation) ctx->axes.axis[i].lent.nlabor = 0;
    if (justification) ctx->axes.axis[i].lent.nlabju = 0;
    if (position) ctx->axes.axis[i].lent.nlabps = 0;
  }
}

void axis_ends(PlotContext* ctx) {
  for (AxisSettings& a : ctx->axes.axis) a.lent.naxend = 0;
}

void user_labels(PlotContext* ctx) {
  AxisArea& x = ctx->axes;
  // All text slots are cleared, not just those in use, because slots beyond the count must be
  // empty.
  for (AxisSettings& a : x.axis) std::memset(a.lent.cmylab, 0, sizeof a.lent.cmylab);
  for (AxisSettings& a : x.axis) a.lent.nmylab = 0;
}

void date_labels(PlotContext* ctx) {
  AxisArea& x = ctx->axes;
  for (int i = 0; i < 3; ++i) {
    x.axis[i].kept.ndtord = 0;
    x.axis[i].kept.ndtlan = 0;
    x.axis[i].kept.ndtmon = 0;
    // The day defaults to 1 (SHOR), whereas month and year start at 0, their full forms.
    x.axis[i].kept.ndtday = 1;
    x.axis[i].kept.ndtyr = 0;
    x.axis[i].kept.ndtcas = 0;
    x.axis[i].kept.ndtstp = 0;
    x.axis[i].kept.ndtsep = '-';
  }
}

void axis_names(PlotContext* ctx) {
  for (AxisSettings& a : ctx->axes.axis) std::memset(a.kept.cname, 0, sizeof a.kept.cname);
}
void name_distance(PlotContext* ctx) {
  for (AxisSettings& a : ctx->axes.axis) a.lent.nnamds = qqnoml(ctx, 30);
}
void name_height(PlotContext* ctx) { ctx->axes.nhname = qqnoml(ctx, 36); }

void titles(PlotContext* ctx) {
  AxisArea& x = ctx->axes;
  std::memset(x.ctitle, 0, sizeof x.ctitle);
  // Five bytes are copied: one underline flag for each of the four title lines and the terminating
  // null.
  std::memcpy(x.ctitul, "0000", 5);
}

void colour_cells(PlotContext* ctx) {
  AxisArea& x = ctx->axes;
  const int n = qqnoml(ctx, 1);
  // Rounding can give 0 when xunit is large, for example 1 / 4 + 0.5 = 0.75, which floors to 0;
  // the lower bound keeps a cell at least one plot unit wide and high.
  x.nres[0] = x.nres[1] = n < 1 ? 1 : n;
  x.nautrs = 0;
}

void bar_width(PlotContext* ctx) { ctx->axes.nwidbr = qqnoml(ctx, 85); }

void colour_bar(PlotContext* ctx) {
  AxisArea& x = ctx->axes;
  bar_width(ctx);
  x.nspcbr = qqnoml(ctx, 85);
  x.nvkxbr = 0;
  x.nvkybr = 0;
  x.nfrmbr = 0;
  x.nexpzb = 0;
  x.ncbar = 0;
}

void scaling(PlotContext* ctx) {
  for (int& n : ctx->axes.nautsc) n = 0;
}
// Only the flag is cleared; the exponent in xneglg keeps its last value, which has no effect while
// the flag is 0.
void log_substitute(PlotContext* ctx) { ctx->axes.nneglg = 0; }
void log_scaling(PlotContext* ctx) {
  for (AxisSettings& a : ctx->axes.axis) a.lent.nlog = 0;
}

void gaps(PlotContext* ctx) {
  for (int& n : ctx->plots.ngapfl) n = 0;
}

void box3d(PlotContext* ctx) {
  for (double& v : ctx->g3d.xbox3d) v = 2.0;
}

// The label types set here (0 for bars, 1 for pies, 0 for contours) are repeated in the LABE
// branch of qqaxrs and must stay equal to it.
void bar_pie_contour_labels(PlotContext* ctx) {
  PlotsArea& p = ctx->plots;
  p.nbarlt = 0;
  p.nbarlp = 0;
  p.nbarlc = -1;
  p.npielt = 1;
  p.npielp = 0;
  p.npielj = 0;
  p.npielc = -1;
  p.nconlt = 0;
  p.nconlo = 0;
  p.nconlc = -1;
}

}  // namespace

// Converts a length to plot units, rounding to the nearest integer with halves going up: with
// xunit 2, 85 gives floor(42.5 + 0.5) = 43. A zero xunit is not handled.
int qqnoml(const PlotContext* ctx, int n) { return static_cast<int>(std::floor(n / ctx->core.xunit + 0.5)); }

// Flags the axes named in the string and returns how many different ones were found. Case and
// order do not matter, other characters are skipped, and a repeated letter counts once, so "xx"
// returns 1. Only the first three characters are read, and a null pointer gives 0.
int qqaxsl(const char* axes, int on[3]) {
  on[0] = on[1] = on[2] = 0;
  for (int i = 0; i < 3 && axes && axes[i]; ++i) {
    const char c = axes[i];
    if (c == 'X' || c == 'x') on[0] = 1;
    if (c == 'Y' || c == 'y') on[1] = 1;
    if (c == 'Z' || c == 'z') on[2] = 1;
  }
  return on[0] + on[1] + on[2];
}

// Sets every group, including those without a helper of their own. A new setting needs its default
// here and, if it can be reset singly, a branch in qqaxrs with the same value.
void qqaxdf(PlotContext* ctx) {
  AxisArea& x = ctx->axes;
  geometry(ctx, true);
  position(ctx);
  appearance(ctx);
  tick_count(ctx);
  tick_length(ctx);
  tick_position(ctx);
  tick_mode(ctx);
  x.nlgtic = 0;
  label_type(ctx);
  label_digits(ctx);
  other_digits(ctx);
  label_distance(ctx);
  label_layout(ctx, true, true, true);
  axis_ends(ctx);
  user_labels(ctx);
  x.nrgtlb = 0;
  x.nrvynm = 0;
  x.ntimop = 0;
  x.npolhl = 0;
  date_labels(ctx);
  axis_names(ctx);
  name_distance(ctx);
  name_height(ctx);
  for (AxisSettings& a : x.axis) a.lent.nnamju = 0;
  titles(ctx);
  x.ntitju = 0;
  x.ntitps = 0;
  x.nhtitl = 0;
  x.nvktit = 0;
  colour_bar(ctx);
  x.npolzr = 0;
  x.npoldr = 0;
  qqmpdf(ctx);
  colour_cells(ctx);
  x.nnobgd = 0;
  scaling(ctx);
  log_scaling(ctx);
  log_substitute(ctx);
  gaps(ctx);
  ctx->plots.nsymcl = -1;
  ctx->plots.nbartp = 0;
  bar_pie_contour_labels(ctx);
  box3d(ctx);
  ctx->g3d.nlb3on = 1;
  ctx->g3d.nlab3d = 0;
  ctx->g3d.nres3u = 0;
}

void qqaxrs(PlotContext* ctx, const char* key) {
  AxisArea& x = ctx->axes;
  // Just the first four characters are compared, and case matters, so a longer routine name
  // selects the same branch as its four-letter key. The key must not be null.
  auto is = [key](const char* k) { return std::strncmp(key, k, 4) == 0; };
  if (is("AX3L")) {
    geometry(ctx, true);
  } else if (is("AXSL")) {
    // Keeps the Z length, which the AX3L key resets as well.
    geometry(ctx, false);
  } else if (is("AXSP")) {
    position(ctx);
  } else if (is("AXCL")) {
    for (AxisSettings& a : x.axis)
      for (int& c : a.lent.naxclr) c = -1;
  } else if (is("AXEN")) {
    axis_ends(ctx);
  } else if (is("AXIS")) {
    box3d(ctx);
  } else if (is("CENT")) {
    x.ncentr = 0;
  } else if (is("DIGI")) {
    label_digits(ctx);
    other_digits(ctx);
  } else if (is("INTA")) {
    // Restores the decimals alone; DIGI also clears nautdg and resets the digits of bars, pies and
    // contours.
    for (AxisSettings& a : x.axis) a.lent.nlabdg = 1;
  } else if (is("FLAB")) {
    ctx->g3d.nlb3on = 1;
  } else if (is("FRAM")) {
    x.nframe = 1;
  } else if (is("GAPC")) {
    gaps(ctx);
  } else if (is("GRAC")) {
    x.ngrace = -1;
  } else if (is("HNAM")) {
    name_height(ctx);
  } else if (is("LABC")) {
    ctx->plots.nbarlc = ctx->plots.npielc = ctx->plots.nconlc = -1;
  } else if (is("LABD")) {
    label_distance(ctx);
  } else if (is("LABE")) {
    label_type(ctx);
    PlotsArea& p = ctx->plots;
    p.nbarlt = 0;
    p.npielt = 1;
    p.nconlt = 0;
  } else if (is("LABJ")) {
    label_layout(ctx, false, true, false);
  } else if (is("LABP")) {
    label_layout(ctx, false, false, true);
    ctx->plots.nbarlp = 0;
    ctx->plots.npielp = 0;
  } else if (is("LABT")) {
    // Orientation covers more than the axes: polar labels, pie labels and contour labels go back
    // with it.
    label_layout(ctx, true, false, false);
    x.npolhl = 0;
    ctx->plots.npielj = 0;
    ctx->plots.nconlo = 0;
  } else if (is("LOGT")) {
    x.nlgtic = 0;
  } else if (is("MYLA")) {
    user_labels(ctx);
  } else if (is("NAMD")) {
    name_distance(ctx);
  } else if (is("NAME")) {
    axis_names(ctx);
  } else if (is("NEGL")) {
    log_substitute(ctx);
  } else if (is("NOGR")) {
    x.nnogrf = 0;
  } else if (is("NOLI")) {
    for (AxisSettings& a : x.axis) a.lent.naxlin = 1;
  } else if (is("RGTL")) {
    x.nrgtlb = 0;
  } else if (is("RVYN")) {
    x.nrvynm = 0;
  } else if (is("SCAL")) {
    log_scaling(ctx);
  } else if (is("SETG")) {
    const int setgrf[4] = {4, 2, 2, 4};
    std::memcpy(x.nsetgr, setgrf, sizeof x.nsetgr);
  } else if (is("SETS")) {
    scaling(ctx);
  } else if (is("TICK")) {
    tick_count(ctx);
  } else if (is("TICL")) {
    tick_length(ctx);
  } else if (is("TICP")) {
    tick_position(ctx);
  } else if (is("TIMO")) {
    x.ntimop = 0;
  } else if (is("TITL")) {
    // Clears the texts and underline flags only; justification, height and vertical shift have
    // keys of their own.
    titles(ctx);
  } else if (is("HTIT")) {
    x.nhtitl = 0;
  } else if (is("LFTT")) {
    x.ntitju = 0;
  } else if (is("VKYT")) {
    x.nvktit = 0;
  } else if (is("SETR") || is("AUTR")) {
    colour_cells(ctx);
  } else if (is("WIDB")) {
    // Resets the width alone, so the spacing, shifts and frame of the bar survive.
    bar_width(ctx);
  } else if (is("VKXB")) {
    x.nvkxbr = 0;
  } else if (is("VKYB")) {
    x.nvkybr = 0;
  } else if (is("EXPZ")) {
    x.nexpzb = 0;
  } else if (is("NOBG")) {
    x.nnobgd = 0;
  } else {
    // A key that matches nothing above is passed on whole to the map settings.
    qqmprs(ctx, key);
  }
}

}  // namespace talvek
