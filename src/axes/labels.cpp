// Axis labels: the text of one label value in every label type (numbers,
// exponent forms, powers of ten, times of day, map degrees, dates, user
// texts), the placing and drawing of the labels of one axis, the widest
// label, the exponent formatter and the decimal-place estimate.
#include <algorithm>
#include <cmath>
#include <cstring>

#include "axes/axes.h"
#include "core/constants.h"
#include "core/core.h"
#include "text/text.h"

namespace talvek {

namespace {

// Appends one character (nothing for the character 0).
void add_char(char* out, char c, int max) {
  if (c == '\0') return;
  const char s[2] = {c, '\0'};
  qqscat(out, s, max);
}

// Rounds halves away from zero into a 64-bit integer, bounded far beyond
// any label.
int64_t round64(double v) {
  constexpr int64_t kBound = 9000000000000000;
  return saturate_int<int64_t>(v < 0 ? v - 0.5 : v + 0.5, -kBound, kBound);
}

void two_digits(char* out, int64_t v, int max) {
  char buf[24];
  qqicha(static_cast<int>(v), buf, sizeof buf, 2, 1);
  qqscat(out, buf, max);
}

// Times of day: v in seconds.
int time_label(const PlotContext* ctx, double v, int type, char* out, int max) {
  int64_t s = round64(v);
  if (s < 0) s = ((s % 86400) + 86400) % 86400;
  if (type == kLabHour) {
    const int64_t h = round64(static_cast<double>(s) / 3600.0) % 24;
    char buf[24];
    qqicha(static_cast<int>(h), buf, sizeof buf, 0, 0);
    return qqscpy(out, buf, max);
  }
  int64_t h = s / 3600;
  const int64_t r = s % 3600;
  int64_t m = type == kLabSeco ? r / 60 : round64(r / 60.0);
  const int64_t sec = r - 60 * m;
  if (m == 60) {
    m = 0;
    ++h;
  }
  h %= 24;
  const bool colon = ctx->axes.ntimop == 1;
  two_digits(out, h, max);
  if (colon) qqscat(out, ":", max);
  two_digits(out, m, max);
  if (type == kLabSeco) {
    if (colon) qqscat(out, ":", max);
    two_digits(out, sec, max);
  }
  return static_cast<int>(std::strlen(out));
}

// Map degrees with the hemisphere letter.
int map_label(const PlotContext* ctx, double v, int type, int axis, char* out, int max) {
  const bool x_axis = axis == 1;
  if (type != kLabDmap) {
    if (x_axis) {
      if (v > 180.001) v -= 360.0;
      if (v < -180.001) v += 360.0;
    } else {
      if (v > 90.001) v = 180.0 - v;
      if (v < -90.001) v = -180.0 - v;
    }
  }
  char num[128];
  qqfcha(type == kLabDmap ? v : std::fabs(v), ctx->axes.axis[axis - 1].lent.nlabdg, num, sizeof num, 0);
  qqscpy(out, num, max);
  const char* mix = ctx->text.cmixch;
  if (type != kLabMapn) {
    add_char(out, mix[0], max);
    qqscat(out, "o", max);
    add_char(out, mix[2], max);
  }
  const bool lower = type == kLabLmap;
  if (v > 0.001 || v < -0.001) {
    if (type == kLabDmap) {
      qqscat(out, "  ", max);
    } else {
      char letter = v > 0 ? (x_axis ? 'E' : 'N') : (x_axis ? 'W' : 'S');
      if (lower) letter = static_cast<char>(letter + 32);
      const char s[3] = {' ', letter, '\0'};
      qqscat(out, s, max);
    }
  }
  return static_cast<int>(std::strlen(out));
}

// Text settings that the label drawing changes and gives back.
struct LabelText {
  int32_t nmixal, ntexmd, nsmxal, nsmxid, nsmxin, nsmxot, neushf;
  int32_t neushc[8];
};

LabelText save_text(const TextArea& t) {
  LabelText s;
  s.nmixal = t.nmixal;
  s.ntexmd = t.ntexmd;
  s.nsmxal = t.nsmxal;
  s.nsmxid = t.nsmxid[0];
  s.nsmxin = t.nsmxin[0];
  s.nsmxot = t.nsmxot[0];
  s.neushf = t.neushf;
  std::memcpy(s.neushc, t.neushc, sizeof s.neushc);
  return s;
}

void restore_text(TextArea& t, const LabelText& s) {
  t.nmixal = s.nmixal;
  t.ntexmd = s.ntexmd;
  t.nsmxal = s.nsmxal;
  t.nsmxid[0] = s.nsmxid;
  t.nsmxin[0] = s.nsmxin;
  t.nsmxot[0] = s.nsmxot;
  t.neushf = s.neushf;
  std::memcpy(t.neushc, s.neushc, sizeof s.neushc);
}

// Label count of an axis: trunc((e - org) / step + 0.0001), bounded.
int label_count(double e, double org, double step) { return qqcnt((e - org) / step + 0.0001, kMaxLabels); }

}  // namespace

int qqndig(double x) {
  if (!std::isfinite(x)) return -1;
  const double ax = std::fabs(x);
  const int k = ax == 0.0 ? 0 : static_cast<int>(std::trunc(std::log10(ax)));
  const double p = std::pow(10.0, k < 0 ? -k : k);
  const double y = k < 0 ? ax * p : ax / p;
  static const double kTol[5] = {f32(1e-5), f32(1e-4), f32(1e-3), f32(1e-2), f32(0.1)};
  int j = 5;
  double scale = 1.0;
  for (int i = 0; i < 5; ++i, scale *= 10.0) {
    const double z = scale * y;
    if (std::fabs(z - std::trunc(z + 0.5)) < kTol[i]) {
      j = i;
      break;
    }
  }
  const int r = j - k;
  return r < 1 ? -1 : r;
}

void qqlmod(int n, int mode, int* first, int* last, int* inc) {
  *first = 0;
  *last = n;
  *inc = 1;
  switch (mode) {
    case 1:
      *first = 1;
      break;
    case 2:
      *last = n - 1;
      break;
    case 3:
      *first = 1;
      *last = n - 1;
      break;
    case 4:
      *inc = n;
      break;
    case 5:
      *last = 0;
      break;
    case 6:
      *first = n;
      break;
    default:
      break;
  }
}

int qqnexp(PlotContext* ctx, double x, int ndig, char* out, int max, int form) {
  out[0] = '\0';
  char mant[128];
  if (!std::isfinite(x)) {
    // Infinities and NaN have no exponent form: their text alone.
    qqfcha(x, ndig, mant, sizeof mant, 0);
    return qqscpy(out, mant, max);
  }
  double m = std::fabs(x);
  int k = 0;
  if (m != 0.0) {
    while (m >= 10.0) {
      m /= 10.0;
      ++k;
    }
    while (m < 1.0) {
      m *= 10.0;
      --k;
    }
  }
  m = std::copysign(m, x);
  qqfcha(m, ndig, mant, sizeof mant, 0);
  if (std::strncmp(mant, "10.", 3) == 0 || std::strncmp(mant, "-10.", 4) == 0) {
    m /= 10.0;
    ++k;
    qqfcha(m, ndig, mant, sizeof mant, 0);
  }
  char exp[16];
  qqicha(k, exp, sizeof exp, 0, 0);
  const char* mix = ctx->text.cmixch;
  qqscpy(out, mant, max);
  if (form == 1 || form == 4) {
    qqscat(out, form == 1 ? "*10" : "{D}10", max);
    add_char(out, mix[0], max);
    qqscat(out, exp, max);
    add_char(out, mix[2], max);
  } else {
    qqscat(out, "E", max);
    qqscat(out, exp, max);
  }
  return static_cast<int>(std::strlen(out));
}

int qqlabl(PlotContext* ctx, double v, int index, int log, int axis, char* out, int max) {
  out[0] = '\0';
  const AxisArea& x = ctx->axes;
  const int a = axis - 1;
  const int type = x.axis[a].lent.nlabtp;
  const int ndig = x.axis[a].lent.nlabdg;
  if (x.nlbabs == 1) v = std::fabs(v);
  if (type == kLabExp || type == kLabXexp || type == kLabFexp) {
    if (log) v = std::pow(10.0, v);
    return qqnexp(ctx, v, ndig, out, max, type == kLabExp ? 1 : (type == kLabXexp ? 4 : 2));
  }
  if (type == kLabMyla) {
    const int n = x.axis[a].lent.nmylab < 0 ? -x.axis[a].lent.nmylab : x.axis[a].lent.nmylab;
    if (index >= 0 && index < n && index < kMyLabels) return qqscpy(out, x.axis[a].lent.cmylab[index], max);
    return 0;
  }
  if (type == kLabDate) {
    int d = 0, m = 0, y = 0;
    if (!qqdnda(ctx, static_cast<double>(round64(v)), &d, &m, &y)) return 0;
    return qqdtlb(ctx, d, m, y, axis, out, max);
  }
  char num[128];
  if (log && x.axis[a].lent.nlgsty == 1) {
    qqscpy(out, "10", max);
    add_char(out, ctx->text.cmixch[0], max);
    qqfcha(v, ndig, num, sizeof num, 0);
    qqscat(out, num, max);
    add_char(out, ctx->text.cmixch[2], max);
    return static_cast<int>(std::strlen(out));
  }
  switch (x.axis[a].lent.naxknd) {
    case kKindTime:
      if (log) v = std::pow(10.0, v);
      return time_label(ctx, v, type, out, max);
    case kKindMap:
      if (log) v = std::pow(10.0, v);
      return map_label(ctx, v, type, axis, out, max);
    default:
      if (log && x.axis[a].lent.nlgsty == 2) v = std::pow(10.0, v);
      qqfcha(v, ndig, num, sizeof num, 0);
      return qqscpy(out, num, max);
  }
}

int qqlbwd(PlotContext* ctx, double e, double org, double step, int axis) {
  AxisArea& x = ctx->axes;
  TextArea& t = ctx->text;
  const int a = axis - 1;
  const int log = x.axis[a].lent.nlog;
  int first = 0, last = 0, inc = 1;
  qqlmod(label_count(e, org, step), x.axis[a].lent.naxend, &first, &last, &inc);
  if (inc < 1) inc = 1;
  const int32_t mixal = t.nmixal, texmd = t.ntexmd;
  if ((log && x.axis[a].lent.nlgsty == 1) || x.axis[a].lent.naxknd == kKindMap) {
    t.nmixal = 1;
    t.ntexmd = 0;
  }
  int widest = 0;
  char text[82];
  for (int k = first; k <= last; k += inc) {
    const double v = org + k * step;
    if (x.naxcrs == 1 && v < 0) continue;
    qqlabl(ctx, v, k, log, axis, text, 81);
    widest = std::max(widest, qqtxln(ctx, text));
  }
  t.nmixal = mixal;
  t.ntexmd = texmd;
  return widest;
}

namespace {

// Label orientations (nlabor), justifications (nlabju), label positions
// (nlabps) and tick positions (nticps).
enum : int { kLabHorizontal = 0, kLabVertical = 1, kLabDownwards = 2 };
enum : int { kJustAuto = 0, kJustLeft = 1, kJustRight = 2, kJustOutwards = 3, kJustInwards = 4 };
enum : int { kLabAtTicks = 0, kLabCentred = 1, kLabShifted = 2 };
enum : int { kTicksAtLabels = 0, kTicksReversed = 1, kTicksCentred = 2 };

// The placing shared by all labels of one axis.
struct LabelLine {
  PlotContext* ctx;
  double e, org, step;  // the scaling, for the widest label
  int axis;
  int nx, ny, length;   // start and length of the axis
  bool y_axis = false, flip = false, pow10 = false, explb = false;
  int h = 0;            // label height
  int p = 0;            // the line along which the labels start
  int w10 = 0;          // width of the "10" of powers of ten
  int just = 0;         // justification in force (kJust...)
  double ee = 0.0;      // exponent size plus exponent shift, in heights
  // Set by the layout of the case:
  int extent = 0;       // room the labels take across the axis
  int angle = 0;
  double d = 0.0;       // shift of a label's reference point along the axis
  int x0 = 0, y0 = 0;   // the labels' coordinate across the axis
};

int widest(const LabelLine& ln) { return qqlbwd(ln.ctx, ln.e, ln.org, ln.step, ln.axis); }

// Height of powers of ten with their exponents.
int power_height(const LabelLine& ln) { return qqtrun(ln.ee * ln.h + 0.5); }

// Shift along the axis of labels turned by 90 degrees.
double turned_shift(const LabelLine& ln) {
  return ln.pow10 && ln.explb ? ln.h - ln.ee * 0.5 * ln.h : 0.5 * ln.h;
}

bool left(const LabelLine& ln) { return ln.just == kJustLeft; }
bool outwards(const LabelLine& ln) { return ln.just == kJustOutwards; }
bool inwards(const LabelLine& ln) { return ln.just == kJustInwards; }

// ---- X axis, horizontal labels

void layout_x_horizontal(LabelLine& ln) {
  ln.extent = ln.pow10 ? power_height(ln) : ln.h;
  ln.y0 = ln.p;
  if (ln.flip)
    ln.y0 = ln.p - ln.h;
  else if (ln.pow10)
    ln.y0 = qqtrun((ln.ee - 1.0) * ln.h + ln.p);
}

void place_x_horizontal(const LabelLine& ln, double q, int* len, int* px, int* py) {
  if (ln.pow10 && !ln.explb) *len = ln.w10;
  *px = qqtrun(q + ln.nx + 0.5 - 0.5 * *len);
  *py = ln.y0;
}

// ---- X axis, vertical labels (reading upwards, or downwards)

void layout_x_vertical(LabelLine& ln, int orient) {
  ln.angle = 90;
  ln.d = turned_shift(ln);
  if (orient == kLabDownwards) {
    ln.d = -ln.d;
    ln.angle = 270;
  }
  ln.extent = widest(ln);
}

void place_x_vertical(const LabelLine& ln, double q, int* len, int* px, int* py) {
  const int p = ln.p, extent = ln.extent;
  *px = qqtrun(q + ln.nx + 0.5 - ln.d);
  if (ln.flip) {
    if (ln.angle == 270)
      *py = (left(ln) || inwards(ln)) ? p - extent : p - *len;
    else
      *py = (left(ln) || inwards(ln)) ? p : p - extent + *len;
  } else {
    *py = (left(ln) || outwards(ln)) ? p + extent : p + *len;
    if (ln.angle == 270) *py -= *len;
  }
}

// ---- Y axis, horizontal labels

void layout_y_horizontal(LabelLine& ln) {
  ln.extent = widest(ln);
  ln.d = turned_shift(ln);
}

void place_y_horizontal(const LabelLine& ln, double q, int* len, int* px, int* py) {
  const int p = ln.p, extent = ln.extent;
  *py = qqtrun(ln.ny - 0.5 - q - ln.d);
  if (!ln.flip)
    *px = (left(ln) || inwards(ln)) ? p : p - *len + extent;
  else
    *px = (left(ln) || outwards(ln)) ? p - extent : p - *len;
}

// ---- Y axis, vertical labels (reading upwards on the right axis only
// when the axis names there do)

void layout_y_vertical(LabelLine& ln, int read_upwards) {
  ln.extent = ln.pow10 ? power_height(ln) : ln.h;
  ln.angle = 90;
  if (ln.flip) {
    ln.x0 = ln.p - ln.h;
  } else if (read_upwards == 0) {
    ln.angle = 270;
    ln.x0 = ln.p + ln.h;
  } else {
    ln.x0 = ln.pow10 ? qqtrun((ln.ee - 1.0) * ln.h + ln.p) : ln.p;
  }
}

void place_y_vertical(const LabelLine& ln, double q, int* len, int* px, int* py) {
  if (ln.pow10 && ln.explb) *len = ln.w10;
  *py = qqtrun(ln.ny - 0.5 - q + *len / 2);
  if (ln.angle == 270) *py -= *len;
  *px = ln.x0;
}

// Shifted labels (SHIF) are moved inside the axis' length.
void keep_on_axis(const LabelLine& ln, int len, int* px, int* py) {
  const int nx = ln.nx, ny = ln.ny, length = ln.length, h = ln.h;
  if (ln.y_axis && ln.angle == 90) {
    *py = std::min(*py, ny);
    if (*py - len < ny - length) *py = ny - length + len;
  } else if (ln.y_axis) {
    const int k = ln.angle == 0 ? h : len;
    if (*py + k > ny) *py = ny - k;
    *py = std::max(*py, ny - length);
  } else if (ln.angle == 270) {
    if (*px - h < nx) *px = nx + h;
    if (*px > nx + length) *px = nx + length;
  } else {
    const int k = ln.angle == 90 ? h : len;
    *px = std::max(*px, nx);
    if (*px + k > nx + length) *px = nx + length - k;
  }
}

// The text settings of the labels of axis ai (restored by the caller) and
// the justification in force.
void label_text(PlotContext* ctx, int ai, LabelLine* ln) {
  AxisArea& x = ctx->axes;
  TextArea& t = ctx->text;
  const AxisSettings& s = x.axis[ai];
  const int type = s.lent.nlabtp;
  ln->just = s.lent.nlabju;
  if (ln->pow10) {
    t.nmixal = 1;
    t.ntexmd = 0;
    ln->w10 = qqtxln(ctx, "10");
    if (ln->just == kJustAuto) ln->just = kJustLeft;
  }
  if (type == kLabMyla) {
    if (x.nrgtlb == 1)
      ln->just = kJustRight;
    else if (ln->just == kJustAuto)
      ln->just = kJustLeft;
  }
  if (s.lent.naxknd == kKindMap || type == kLabExp || type == kLabXexp) {
    t.nmixal = 1;
    t.ntexmd = 0;
  }
  if (type == kLabXexp) {
    t.nsmxal = 1;
    t.nsmxid[0] = 3;
    t.nsmxin[0] = '{';
    t.nsmxot[0] = '}';
  }
  if (type == kLabDate && s.kept.ndtlan != 0) {
    // '!' becomes the German umlaut or the Spanish accent for the labels.
    for (int32_t& c : t.neushc)
      if (c == '!') c = 0;
    t.neushf = 1;
    t.neushc[s.kept.ndtlan == 1 ? 0 : 4] = '!';
  }
}

}  // namespace

int qqaxlb(PlotContext* ctx, double a, double e, double org, double step, int length, int flip, int nx,
           int ny, int log, int axis) {
  AxisArea& x = ctx->axes;
  TextArea& t = ctx->text;
  const int ai = axis - 1;
  AxisExchange& lent = x.axis[ai].lent;
  const int type = lent.nlabtp;
  if (type == kLabNone) return 0;
  const bool month_steps = type == kLabDate && x.axis[ai].kept.ndtstp > 0;

  // Dates count from the base date: without one there is nothing to show.
  if (type == kLabDate && !ctx->core.nbason) {
    qqcmsg(ctx, "No base date is defined with basdat");
    qqwarn(ctx, 111);
    return 0;
  }

  LabelLine ln{ctx, e, org, step, axis, nx, ny, length};
  ln.y_axis = axis == 2;
  ln.flip = flip != 0;
  ln.pow10 = log && lent.nlgsty == 1;
  ln.h = t.nheigh;
  const LabelText saved = save_text(t);
  label_text(ctx, ai, &ln);

  // The line along which the labels start.
  ln.p = (ln.y_axis ? nx : ny) + lent.nlabds;
  if (lent.nticks >= 1) {
    if (lent.nticps == kTicksAtLabels) ln.p += x.ntcln1;
    if (lent.nticps == kTicksCentred) ln.p += x.ntcln1 / 2;
  }

  int n = month_steps ? std::min(qqnmon(ctx, org, e, x.axis[ai].kept.ndtstp), kMaxLabels) : label_count(e, org, step);
  const bool centred = lent.nlabps == kLabCentred;
  if (centred) --n;
  int first = 0, last = 0, inc = 1;
  qqlmod(n, lent.naxend, &first, &last, &inc);
  if (inc < 1) inc = 1;

  if (lent.nautdg == 1 && x.nautsc[ai] == 0 && !month_steps) lent.nlabdg = std::max(qqndig(org), qqndig(step));

  ln.ee = t.xexpsz + t.xexpsh;
  ln.explb = lent.nexplb == 1;
  const int orient = lent.nlabor;
  void (*place)(const LabelLine&, double, int*, int*, int*) = nullptr;
  if (!ln.y_axis && orient == kLabHorizontal) {
    layout_x_horizontal(ln);
    place = place_x_horizontal;
  } else if (!ln.y_axis) {
    layout_x_vertical(ln, orient);
    place = place_x_vertical;
  } else if (orient == kLabHorizontal) {
    layout_y_horizontal(ln);
    place = place_y_horizontal;
  } else {
    layout_y_vertical(ln, x.nrvynm);
    place = place_y_vertical;
  }

  const double f = (length - 1) / (e - a);
  const bool exp_type = type == kLabExp || type == kLabFexp || type == kLabXexp;
  char text[82];
  for (int i = first; i <= last; i += inc) {
    double v = month_steps ? qqdstp(ctx, org, e, i, x.axis[ai].kept.ndtstp) : org + i * step;
    // Steps lost in a huge origin give the same label again, at its place.
    if (!month_steps && i > first && v == org + (i - inc) * step) continue;
    if (exp_type && std::fabs(v) < 1e-7 && std::fabs(step / 2) > std::fabs(v)) v = 0.0;
    if (x.naxcrs == 1 && std::fabs(v) < ctx->core.xeps) continue;
    const int index = (type == kLabMyla && lent.nmylab < 0) ? n - i : i;
    qqlabl(ctx, v, index, log, axis, text, 81);
    if (centred) v += step / 2;
    int len = qqtxln(ctx, text);
    int px = 0, py = 0;
    place(ln, (v - a) * f, &len, &px, &py);
    if (lent.nlabps == kLabShifted) keep_on_axis(ln, len, &px, &py);
    qqtxta(ctx, text, px, py, ln.angle, ln.h);
  }
  restore_text(t, saved);
  return ln.extent;
}

}  // namespace talvek
