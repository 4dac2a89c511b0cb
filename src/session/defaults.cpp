// Parameter defaults: every plot starts from the same parameter state, and
// `reset` restores the defaults of one setting routine by its name.
#include <cmath>
#include <cstring>

#include "axes/axes.h"
#include "axes/legend.h"
#include "core/constants.h"
#include "core/core.h"
#include "core/memory.h"
#include "draw/colours.h"
#include "draw/device_ops.h"
#include "draw/patterns.h"
#include "draw/pen.h"
#include "draw/shields.h"
#include "graph3d/graph3d.h"
#include "pixels/pixel_device.h"
#include "plots/arrows.h"
#include "plots/curves.h"
#include "plots/logos.h"
#include "session/session.h"
#include "talvek.h"
#include "text/formula.h"
#include "text/text.h"

namespace talvek {

namespace {

using Apply = void (*)(PlotContext*);

// Output follows perrfl: while it is set, messages go there under unit number 17, and when it is
// null the unit falls back to 6. The key UNIT runs this alone, so a file chosen by the user is
// dropped without touching the other defaults.
void messages(PlotContext* ctx) {
  CoreArea& c = ctx->core;
  c.pmsgfl = c.perrfl;
  c.nmsgun = c.perrfl ? 17 : 6;
}

// Runs only as part of the full defaults. A reset of NOCH goes through check_points instead, which
// restores nchek and leaves nprot and nwarnf as the user set them.
void checks(PlotContext* ctx) {
  ctx->core.nprot = 1;
  ctx->core.nwarnf = 1;
  ctx->core.nchek = 1;
}

// The page origin npgorg is kept apart in page_origin, so a reset of ORIG does not move it.
void origin_defaults(PlotContext* ctx) {
  ctx->core.nxorg = 0;
  ctx->core.nyorg = 0;
}

void page_origin(PlotContext* ctx) { ctx->core.npgorg = 0; }

void clip_window(PlotContext* ctx) {
  DrawArea& d = ctx->draw;
  // Pending pen output has to leave before the limits change, otherwise lines issued under the old
  // window would be clipped by the new one.
  qqflsh(ctx);
  d.nclpwn[0] = 0;
  d.nclpwn[1] = 0;
  // The window becomes the whole page, from 0, 0 to npagx, npagy, so the page size must already be
  // known when the defaults run.
  d.nclpwn[2] = ctx->core.npagx;
  d.nclpwn[3] = ctx->core.npagy;
  d.nclpbr = 0;
  d.nclpcr = 0;
}

// reset of clpbor and clpwin inside a plot: the output clips no more either.
void clip_reset(PlotContext* ctx) {
  clip_window(ctx);
  // The stored limits alone do not reach the device. At level 0 only the stored values change; at
  // other levels the full page is also passed on as the device's clipping area.
  if (ctx->core.nlevel != 0) qqdclp(ctx, 0, 0, ctx->core.npagx, ctx->core.npagy, 1);
}

void clip_mode(PlotContext* ctx) { qqclpm(ctx, 0); }

// One key, WINM, restores all of these together, including the buffer mode nbufmd, which lives in
// the core area and not with the screen settings.
void window_modes(PlotContext* ctx) {
  ScreenArea& s = ctx->screen;
  s.nwinmo = 0;
  s.nwinky = 0;
  s.nwdlay = 10000;
  s.nwintp = 0;
  ctx->core.nbufmd = 1;
}

void hardware_modes(PlotContext* ctx) {
  ctx->core.nhwlin = 1;
  ctx->core.nhwshd = 1;
}

// No key of the reset table leads here, so these values come back only with the full defaults,
// through ALL or at the start of a plot.
void line_attributes(PlotContext* ctx) {
  DrawArea& d = ctx->draw;
  d.nlintp = 0;
  d.nljoin = 2;
  d.nlcap = 2;
  d.xmiter = 2.0;
  d.nlnclc = 0;
  d.xsegof = 0.0;
}

void line_cycle(PlotContext* ctx) {
  // Styles 0 to 7 repeat over the 30 entries: entry 8 holds 0 again and the last, entry 29, holds
  // 5.
  for (int i = 0; i < 30; ++i) ctx->draw.nlincy[i] = i % 8;
}

// Reads the colour numbers from nnamcl, which must be filled beforehand. It is not among the
// stored defaults of qqdflt; in this table-driven scheme only the key CLRC runs it.
void colour_cycle(PlotContext* ctx) {
  for (int i = 0; i < 30; ++i) ctx->draw.nclrcy[i] = ctx->draw.nnamcl[i % 8];
}

void colour_range(PlotContext* ctx) {
  DrawArea& d = ctx->draw;
  // The two limits may be stored in either order, so they are sorted first. The range is then
  // drawn in by one at both ends: limits 0 and 255, or 255 and 0, give 1 to 254.
  const int lo = d.nclrlo < d.nclrhi ? d.nclrlo : d.nclrhi;
  const int hi = d.nclrlo < d.nclrhi ? d.nclrhi : d.nclrlo;
  d.nclrn1 = lo + 1;
  d.nclrn2 = hi - 1;
}

void foreground(PlotContext* ctx) { qqsclr(ctx, ctx->draw.nclrfg); }

void transformation(PlotContext* ctx) { ctx->draw.ntrfon = 0; }

void line_spacing(PlotContext* ctx) { ctx->draw.xlinsp = 1.5; }

void check_points(PlotContext* ctx) { ctx->core.nchek = 1; }

void postscript_info(PlotContext* ctx) {
  CoreArea& c = ctx->core;
  qqfree(c.ppsmet);
  // Clearing the pointer keeps a second reset from freeing the same block again, and npsmet must
  // drop to 0 with it so that no count remains for a block that is gone.
  c.ppsmet = nullptr;
  c.npsmet = 0;
}

void device_output(PlotContext* ctx) {
  ctx->core.npsgrk = 0;
  // The device font of a previous plot is not defined in this one.
  ctx->text.nfnttp = 0;
  ctx->text.npssub = 0;
  ctx->draw.nvltsv = 0;
}

// The keys FILB and FILC share this function, so resetting either one restores all three fields.
void included_files(PlotContext* ctx) {
  ctx->core.nfilbs = 0;
  ctx->core.nfilcl = 0;
  ctx->core.nfilws = 0;
}

// Reached by the key IMGC as well, which therefore restores every image setting here, the
// transparency values included, and not just one of them.
void image_settings(PlotContext* ctx) {
  CoreArea& c = ctx->core;
  c.nimgon = 0;
  c.nimgcs = 0;
  c.nimgmd = 0;
  c.nimgro = 0;
  c.nimgss = 0;
  c.nimgbs = 0;
  c.nimgtp = -1;
  c.ntpral = 255;
  c.ntprmd = 0;
}

void cursor_settings(PlotContext* ctx) {
  ctx->screen.ncsrtp = 1;
  ctx->screen.ncsrmd = 0;
  ctx->screen.ncsrun = 0;
}

void gridding(PlotContext* ctx) {
  ctx->axes.nmdfmt[0] = 2;
  ctx->axes.nmdfmt[1] = 2;
  ctx->axes.xmdfmt = 2.0;
}

// Text settings (the height and angle are set through their routines).
void text_settings(PlotContext* ctx) {
  TextArea& t = ctx->text;
  t.xexpsh = kExpShift;
  t.xexpsz = kExpSize;
  t.xchwth = 1.0;
  t.xchspc = 0.0;
  t.xslant = 0.0;
  t.xsymrt = 0.0;
  t.nfixsp = 0;
  t.nfrmes = 0;
  t.njusth = 0;
  t.njustv = 0;
  t.ntxbgd = -1;
  // The literal holds five characters, since the doubled backslash is one; the count 5 must change
  // with it. The same string stands in mix_characters and has to be kept equal.
  qqscpy(t.cmixch, "[]$/\\", 5);
  qqtxtd(ctx);
  t.nshdch = 0;
}

void exponent_size(PlotContext* ctx) { ctx->text.xexpsz = kExpSize; }
void exponent_shift(PlotContext* ctx) { ctx->text.xexpsh = kExpShift; }
void mix_characters(PlotContext* ctx) { qqscpy(ctx->text.cmixch, "[]$/\\", 5); }
void number_format(PlotContext* ctx) { ctx->core.nnumfm = 0; }
void number_mode(PlotContext* ctx) { qqscpy(ctx->core.cnumod, ".000", 4); }

void bars_drawn(PlotContext* ctx) { ctx->plots.nbarpl = 1; }
void pie_cycle(PlotContext* ctx) { ctx->plots.nchnpi = 2; }

// Options of bars, pies and symbols set in 1.127 style setters; a user
// symbol of an earlier plot is not kept (its number would stand for a
// built-in symbol in this one).
void plot_options(PlotContext* ctx) {
  bars_drawn(ctx);
  pie_cycle(ctx);
  ctx->plots.npiecb = 0;
  ctx->plots.npiebr = -1;
  ctx->plots.nsymus = 0;
  ctx->plots.nsymfl = 0;
  qqmysf(ctx);
}

// Divides a size by xunit and rounds to the nearest whole number, halves upwards. With xunit 1 a
// nominal 36 stays 36; with xunit 10 it is 3.6, plus 0.5 makes 4.1, and the floor gives 4. xunit
// must not be zero.
int text_nominal(const PlotContext* ctx, int n) { return static_cast<int>(std::floor(n / ctx->core.xunit + 0.5)); }
void text_height(PlotContext* ctx) { height(text_nominal(ctx, 36)); }
void text_angle(PlotContext*) { angle(0); }
void text_slant(PlotContext* ctx) { ctx->text.xslant = 0.0; }
void text_spacing(PlotContext* ctx) { ctx->text.xchspc = 0.0; }
void text_width(PlotContext* ctx) { ctx->text.xchwth = 1.0; }
void text_fixed(PlotContext* ctx) { ctx->text.nfixsp = 0; }
void message_frame(PlotContext* ctx) { ctx->text.nfrmes = 0; }
void symbol_rotation(PlotContext* ctx) { ctx->text.xsymrt = 0.0; }

// Alphabets and shift characters of text (the shift slots themselves are
// kept; they are unused until the next smxalf or eushft).
void base_alphabet(PlotContext* ctx) {
  // Both the current and the base alphabet are set; with nbasal alone, text would go on in the
  // alphabet that was active before the reset.
  ctx->text.nalph = kAlphStan;
  ctx->text.nbasal = kAlphStan;
}
void mixed_alphabet(PlotContext* ctx) { ctx->text.nmixal = 0; }
void shifted_alphabets(PlotContext* ctx) { ctx->text.nsmxal = 0; }
void national_shifts(PlotContext* ctx) { ctx->text.neushf = 0; }
void no_pattern(PlotContext* ctx) { qqpatn(ctx, 0); }

void outlines(PlotContext* ctx) { ctx->draw.narlin = 1; }

void pattern_cycle(PlotContext* ctx) {
  // Patterns 0 to 17 fill the first 18 entries, then the cycle starts over, so entry 18 holds 0
  // and entry 29 holds 11.
  for (int i = 0; i < 30; ++i) ctx->draw.npatcy[i] = i % 18;
}

// Scaled by xunit like the text and symbol heights, but not rounded to a whole number.
void arc_step(PlotContext* ctx) { ctx->draw.xcirsp = 10.0 / ctx->core.xunit; }

void symbol_defaults(PlotContext* ctx) {
  // Same rounding as text_nominal(ctx, 36), so symbols and text start with equal nominal heights.
  // A change to one default should consider the other.
  ctx->plots.nhsym = static_cast<int>(std::floor(36.0 / ctx->core.xunit + 0.5));
  ctx->plots.nsymmx = 23;
  ctx->text.xsymrt = 0.0;
}

void frame_colour(PlotContext* ctx) { ctx->axes.nfrmcl = -1; }

// resatt repeats the first four assignments but leaves ncvcnt alone; a new cycling field may need
// adding in both places.
void curve_cycling(PlotContext* ctx) {
  PlotsArea& p = ctx->plots;
  p.ncvcyc = 1;
  p.ncvchg = 1;
  p.ncvrst = 1;
  p.nsymb = 0;
  p.ncvcnt = 1;
}

void curve_mode(PlotContext* ctx) { ctx->plots.npolcv = kCurveLine; }

void spline_mode(PlotContext* ctx) {
  ctx->plots.nsplor = 3;
  ctx->plots.nsplnp = 200;
}

// Hidden lines, automatic shielding and the surface shield: what nohide,
// shield and shlsur set; the pen is drawn first.
// view3d: the viewpoint of the next 3-D axis system is the default one.
void view_point(PlotContext* ctx) { ctx->g3d.nvwmod = 0; }
void hidden_lines(PlotContext* ctx) {
  qqflsh(ctx);
  ctx->g3d.nnohid = 0;
}
void automatic_shields(PlotContext* ctx) {
  qqflsh(ctx);
  // The loop takes its length from the array itself and writes through a reference, so every entry
  // is cleared even if the array grows.
  for (int32_t& n : ctx->draw.nshlau) n = 0;
}
void surface_shield(PlotContext* ctx) {
  qqflsh(ctx);
  ctx->g3d.nshlsf = 0;
}

// The stored defaults that `tlvini` applies; they are independent of each
// other and run in this order.
const Apply kStoredDefaults[] = {
    number_format,  number_mode,     plot_options,
    messages,       checks,          origin_defaults, page_origin,   clip_window,   clip_mode,     window_modes,
    hardware_modes, line_attributes, line_cycle,      transformation, line_spacing, device_output,
    included_files, image_settings,  cursor_settings, curve_cycling, gridding,
    text_settings,  curve_mode,      spline_mode,     qqaxdf,
    no_pattern,     outlines,        pattern_cycle,   arc_step,      symbol_defaults, frame_colour,
    qqcvdf,         qqlgdf,          qqshdf,          qq3ddf,          qqvcdf,
    qqlodf,
};

// The key is four characters, blank padded as in "ALL ", plus a terminating zero. The lookup
// compares only the four, while the terminator lets the key be passed on as a string to qqaxrs,
// qqcvrs and qqpirs.
struct ResetKey {
  const char key[5];
  Apply apply;  // null: the routine's feature is not built yet
};

void reset_all(PlotContext* ctx) { qqdflt(ctx); }

// Marks the keys of the axis settings: reset hands them to qqaxrs.
void axis_reset(PlotContext*) {}
// Marks the keys of the curve, bar and legend settings (qqcvrs).
void plots_reset(PlotContext*) {}
// Marks the keys of the pie setters (qqpirs).
void pie_reset(PlotContext*) {}

// Keys are the first four letters of the setting routines whose defaults
// they restore, in table order.
const ResetKey kResetKeys[] = {
    {"ALL ", reset_all},     {"ANGL", text_angle},     {"AUTR", axis_reset},      {"AX3L", axis_reset},
    {"AXCL", axis_reset},       {"AXEN", axis_reset},     {"AXIS", axis_reset},      {"AXSL", axis_reset},
    {"AXSP", axis_reset},       {"BARD", nullptr},     {"BARG", plots_reset},      {"BARP", plots_reset},
    {"BART", plots_reset},       {"BARW", plots_reset},     {"BASA", base_alphabet},      {"CENT", axis_reset},
    {"CHAA", text_slant},       {"CHAS", text_spacing},     {"CHAW", text_width},      {"CHNC", plots_reset},
    {"CHNP", pie_cycle},       {"CIRC", arc_step},    {"CLPB", clip_reset},   {"CLPM", clip_mode},
    {"CLPW", clip_reset},    {"CLRC", colour_cycle}, {"COLZ", nullptr},     {"COLO", foreground},
    {"COLR", colour_range},  {"CONC", plots_reset},     {"CONG", plots_reset},      {"CONM", plots_reset},
    {"DIGI", axis_reset},       {"EUSH", national_shifts},     {"EXPZ", axis_reset},      {"FILB", included_files},
    {"FILC", included_files}, {"FIXS", text_fixed},    {"FLAB", axis_reset},      {"FRAM", axis_reset},
    {"FRME", message_frame},       {"GAPC", axis_reset},     {"GRAC", axis_reset},      {"HEIG", text_height},
    {"HNAM", axis_reset},       {"HTIT", axis_reset},     {"IANG", nullptr},      {"IMGC", image_settings},
    {"INTA", axis_reset},       {"LABC", axis_reset},     {"LABD", axis_reset},      {"LABE", axis_reset},
    {"LABJ", axis_reset},       {"LABP", axis_reset},     {"LABT", axis_reset},      {"LEGC", plots_reset},
    {"LEGE", qqlgst},       {"LFTT", axis_reset},     {"LINC", line_cycle},   {"LINS", line_spacing},
    {"LOGT", axis_reset},       {"MAPD", nullptr},     {"MAPM", axis_reset},      {"MAPP", axis_reset},
    {"MAPR", axis_reset},       {"MAPS", axis_reset},     {"MDFM", gridding},      {"MIXA", mixed_alphabet},
    {"MIXL", plots_reset},       {"ZUKA", [](PlotContext* c) { qqlors(c, "ZUKA"); }},     {"ZUKC", [](PlotContext* c) { qqlors(c, "ZUKC"); }},      {"ZUKS", [](PlotContext* c) { qqlors(c, "ZUKS"); }},
    {"MYLA", axis_reset},       {"NAMD", axis_reset},     {"NAME", axis_reset},      {"NEGL", axis_reset},
    {"NEWM", mix_characters},       {"NOAR", outlines},     {"NOBA", bars_drawn},      {"NOBG", axis_reset},
    {"NOCH", check_points},  {"NOCL", clip_mode},   {"NOFI", [](PlotContext* c) { qqlors(c, "NOFI"); }},      {"NOGR", axis_reset},
    {"NOHI", hidden_lines},       {"NOLI", axis_reset},     {"NUMF", number_format},      {"NUMO", number_mode},
    {"ORIG", origin_defaults}, {"PATC", pattern_cycle},   {"PIEC", pie_reset},      {"PIEE", pie_reset},
    {"PIEL", pie_reset},       {"PIEV", pie_reset},     {"POLC", curve_mode},      {"PROJ", axis_reset},
    {"PSME", postscript_info}, {"RGTL", axis_reset},   {"RVYN", axis_reset},      {"SCAL", axis_reset},
    {"SETB", exponent_shift},       {"SETC", foreground},  {"SETE", exponent_size},      {"SETG", axis_reset},
    {"SETM", mix_characters},       {"SETR", axis_reset},     {"SETS", axis_reset},      {"SHDC", [](PlotContext* c) { c->text.nshdch = 0; }},
    {"SHDP", no_pattern},    {"SHIE", automatic_shields},     {"SHLS", surface_shield},      {"SMXA", shifted_alphabets},
    {"SPLM", spline_mode},       {"SURC", nullptr},     {"SURS", nullptr},      {"SURV", nullptr},
    {"SYMR", symbol_rotation},       {"THKC", plots_reset},     {"TICK", axis_reset},      {"TICL", axis_reset},
    {"TICP", axis_reset},       {"TIMO", axis_reset},     {"TITL", axis_reset},      {"UNIT", messages},
    {"VIEW", view_point},           {"VKXB", axis_reset},     {"VKYB", axis_reset},      {"VKYT", axis_reset},
    {"WIDB", axis_reset},       {"WIND", nullptr},     {"WINM", window_modes}, {"WINS", nullptr},
    {"ZSCA", nullptr},
};
// Adding or removing a row needs this count changed too. It does not notice a key entered twice;
// the lookup would then use the first row and never reach the second.
static_assert(sizeof kResetKeys / sizeof kResetKeys[0] == 133);

}  // namespace

// The order matters: what is set ahead of the loop gives way to the table wherever both write the
// same field, and what follows the loop has the last word. Entries such as clip_window and
// arc_step read the page size and xunit, so those must be set before this is called.
void qqdflt(PlotContext* ctx) {
  static const int kSolid[1] = {1};
  myline(kSolid, 1);
  ctx->draw.nclr = 0;
  // The colour table depends on the device: "RGRE" when qqdflg reports kDcGreyTable, otherwise
  // "RAIN".
  setvlt(qqdflg(ctx, kDcGreyTable) ? "RGRE" : "RAIN");
  for (Apply apply : kStoredDefaults) apply(ctx);
  // Height and angle go through the public routines, so they stand outside the table, after all
  // the text settings it stores.
  text_height(ctx);
  text_angle(ctx);
  postscript_info(ctx);
  qqswop(ctx, 99, 0);
  linwid(1);
  qqtxdf(ctx);
}

}  // namespace talvek

using namespace talvek;

// Only the first four letters select the row, so "COLOR" finds "COLO" and longer names with the
// same beginning act alike. The search is linear and stops at the first match.
extern "C" void reset(const char* name) {
  PlotContext* ctx = qqpctx("reset");
  char key[5];
  qqkeyu(name, key);
  for (const ResetKey& r : kResetKeys) {
    if (std::memcmp(r.key, key, 4) != 0) continue;
    // The three marker functions are empty and serve only as addresses to compare. They must be
    // tested before the general call below, which would otherwise run the empty body and restore
    // nothing.
    if (r.apply == axis_reset)
      qqaxrs(ctx, r.key);
    else if (r.apply == plots_reset)
      qqcvrs(ctx, r.key);
    else if (r.apply == pie_reset)
      qqpirs(ctx, r.key);
    else if (r.apply)
      r.apply(ctx);
    // Leaves after any match, also for a row whose function is null: such a name is known, so it
    // changes nothing and is not reported.
    return;
  }
  char text[5];
  qqscpy(text, key, 4);
  // Reached only when no row matched. Trailing blanks of the key are cut off, so "AB  " is passed
  // on as "AB"; the name's letters after the fourth are lost by then.
  text[trmlen(text)] = '\0';
  qqwstr(ctx, 2, text);
}

// Starts the curve attribute cycle again without the other plot defaults. With no current context
// it returns quietly, and the curve count ncvcnt keeps its value, unlike in curve_cycling.
extern "C" void resatt(void) {
  PlotContext* ctx = qqgctx();
  if (!ctx) return;
  PlotsArea& p = ctx->plots;
  p.ncvcyc = 1;
  p.ncvchg = 1;
  p.ncvrst = 1;
  p.nsymb = 0;
}
