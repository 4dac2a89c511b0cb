// The extra steps of the `own` methods of the method table. Each row of
// family `own` names a `hook_<method>` here; the generic wrapper runs its
// `before` step after parsing and its `after` step right after the routine.
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "binding/binding.h"
#include "axes/legend.h"
#include "core/context.h"
#include "plots/spline.h"

namespace talvek::binding {

BindingState& binding_state() {
  static BindingState state;
  return state;
}

namespace {

// unit (n): the script's number only chooses between the C runtime's
// standard output (n != 0) and no stream (n == 0, messages off).
int unit_before(Frame& f) {
  f.slot[0].fp = f.slot[0].i != 0 ? stdout : nullptr;
  return 0;
}

// tlvini: after the routine (with the interpreter lock taken back) every set
// quick-plot variable is applied to the new plot, and the output size of
// `spline` goes back to the library's default.
int tlvini_after(Frame&) {
  qp_apply_vars(-1);
  binding_state().spline_points = 200;
  return 0;
}

// metafl: the quick plots open a screen unless the script chose an output.
int metafl_after(Frame&) {
  binding_state().metafl_called = 1;
  return 0;
}

// imgmod: the pixel routines return three bytes per pixel after "RGB".
int imgmod_after(Frame& f) {
  const char* mode = f.slot[0].s;
  binding_state().image_rgb = (mode && (mode[0] == 'r' || mode[0] == 'R')) ? 1 : 0;
  return 0;
}

// splmod (ngrad, npts): the output size of `spline` follows the point
// count whenever it is at least 5 (the routine itself may still refuse it).
int splmod_after(Frame& f) {
  if (f.slot[1].i >= 5) binding_state().spline_points = f.slot[1].i;
  return 0;
}

// spline (x, y, n, xs, ys): the output lists are converted with
// `spline_points` elements, but never with fewer than the routine delivers
// into them: the point count of the calling thread's context plus the end
// point. A list shorter than that raises the converter's error before the
// routine runs, instead of the routine writing past the array.
int spline_points_needed() {
  int size = binding_state().spline_points;
  if (const PlotContext* ctx = qqgctx()) size = std::max(size, qqspnp(ctx));
  return size;
}

int spline_size(Frame& f) {
  f.hook_size = spline_points_needed();
  return 0;
}

// The conversions may have run script code that called splmod (an element
// whose __index__ does): a point count above the arrays' size refuses the
// call with the error of a list too short for it.
int spline_before(Frame& f) {
  if (const int need = spline_points_needed(); need > f.hook_size) {
    PyErr_Format(PyExc_MemoryError, "out of range: spline() arguments xs and ys have %d elements, the routine writes %d",
                 f.hook_size, need);
    return -1;
  }
  return 0;
}

// The legend routines write and read a text buffer that scripts cannot
// pass: the binding owns it. legini (cbuf, nlin, nmaxln) replaces it by a
// new buffer of nlin * nmaxln blanks and a zero byte; every legend routine
// receives it in place of its first argument (none before the first
// legini), and the library is told its size, so that a buffer smaller than
// the lines the library expects (a legini the library refused, or a legini
// of another thread's plot) gives a warning instead of an access past its
// end.
constexpr long long kLegendBufferMax = 80LL * 256;

void lend_legend_buffer(Frame& f) {
  BindingState& st = binding_state();
  f.slot[0].t = st.legend_buffer;
  qqlgbf(st.legend_buffer ? st.legend_buffer_size : 0);
}

int legini_before(Frame& f) {
  BindingState& st = binding_state();
  const long long nlin = f.slot[1].i, nmaxln = f.slot[2].i;
  // Sizes that the library refuses get a buffer of no lines.
  long long size = nlin * nmaxln;
  if (nlin < 1 || nmaxln < 1 || size > kLegendBufferMax) size = 0;
  char* buf = static_cast<char*>(std::malloc(static_cast<size_t>(size) + 1u));
  if (!buf) {
    PyErr_SetString(PyExc_MemoryError, "out of memory in legini");
    return -1;
  }
  std::memset(buf, ' ', static_cast<size_t>(size));
  buf[size] = '\0';
  if (st.legend_buffer_set) std::free(st.legend_buffer);
  st.legend_buffer = buf;
  st.legend_buffer_size = size;
  st.legend_buffer_set = 1;
  lend_legend_buffer(f);
  return 0;
}

int legend_before(Frame& f) {
  lend_legend_buffer(f);
  return 0;
}

int legend_after(Frame&) {
  qqlgbf(-1);
  return 0;
}

// The pixel routines of image mode read and write w x h pixels of one
// byte (an index), or three (R, G, B) while the library's image mode is
// RGB. The byte count follows the mode of the calling thread's plot, which
// imgmod keys other than IND and RGB (TOP, BOT) and every tlvini leave or
// reset without the binding seeing it, so that a buffer is never shorter
// than the routine reads or writes. No script code runs between this step
// and the call (these rows take no sequences).
int pixel_bytes(Frame& f, long long w, long long h, const char* method) {
  const PlotContext* ctx = qqgctx();
  const long long per = ctx && ctx->core.nimgmd == 1 ? 3 : 1;
  const long long n = (w < 1 || h < 1) ? 0 : w * h * per;
  if (n > 0x7FFFFFFFLL) {
    PyErr_Format(PyExc_MemoryError, "out of memory in %s", method);
    return -1;
  }
  f.hook_size = static_cast<int>(n);
  return 0;
}

// A read is never larger than the picture: outside image mode, or for a
// block wider or higher than the picture, the routine gets no buffer and
// gives its warning (the result is empty).
int read_bytes(Frame& f, long long w, long long h, const char* method) {
  const PlotContext* ctx = qqgctx();
  const bool fits = ctx && ctx->core.nimgon && w <= ctx->screen.nwinrc[2] && h <= ctx->screen.nwinrc[3];
  return pixel_bytes(f, fits ? w : 0, fits ? h : 0, method);
}

// (data, x, y, w, h) and (data, x, y, n).
int rpixls_size(Frame& f) { return read_bytes(f, f.slot[3].i, f.slot[4].i, "rpixls"); }
int rpxrow_size(Frame& f) { return read_bytes(f, f.slot[3].i, 1, "rpxrow"); }
int wpixls_size(Frame& f) { return pixel_bytes(f, f.slot[3].i, f.slot[4].i, "wpixls"); }
int wpxrow_size(Frame& f) { return pixel_bytes(f, f.slot[3].i, 1, "wpxrow"); }

// The image creators of the dialog widgets read width x height pixels of
// three bytes (R, G, B): (parent, label, data, w, h) and (parent, data, w, h).
// A shorter byte string raises ValueError before the routine runs.
int widget_bytes(Frame& f, long long w, long long h, const char* method) {
  // Each side is at most an int, so w * h fits; the check comes before
  // the third factor.
  const long long n = (w < 1 || h < 1 || w * h > 0x7FFFFFFFLL / 3) ? (w < 1 || h < 1 ? 0 : 0x80000000LL) : w * h * 3;
  if (n > 0x7FFFFFFFLL) {
    PyErr_Format(PyExc_MemoryError, "out of memory in %s", method);
    return -1;
  }
  f.hook_size = static_cast<int>(n);
  return 0;
}
int wgimg_size(Frame& f) { return widget_bytes(f, f.slot[3].i, f.slot[4].i, "wgimg"); }
int wgpimg_size(Frame& f) { return widget_bytes(f, f.slot[3].i, f.slot[4].i, "wgpimg"); }
int wgpopb_size(Frame& f) { return widget_bytes(f, f.slot[2].i, f.slot[3].i, "wgpopb"); }
int wgappb_size(Frame& f) { return widget_bytes(f, f.slot[2].i, f.slot[3].i, "wgappb"); }

}  // namespace

extern const Hooks hook_wgimg = {nullptr, nullptr, wgimg_size};
extern const Hooks hook_wgpimg = {nullptr, nullptr, wgpimg_size};
extern const Hooks hook_wgpopb = {nullptr, nullptr, wgpopb_size};
extern const Hooks hook_wgappb = {nullptr, nullptr, wgappb_size};
extern const Hooks hook_rpixls = {nullptr, nullptr, rpixls_size};
extern const Hooks hook_rpxrow = {nullptr, nullptr, rpxrow_size};
extern const Hooks hook_wpixls = {nullptr, nullptr, wpixls_size};
extern const Hooks hook_wpxrow = {nullptr, nullptr, wpxrow_size};
extern const Hooks hook_legini = {legini_before, legend_after};
extern const Hooks hook_legend = {legend_before, legend_after};
extern const Hooks hook_piegrf = {legend_before, legend_after};
extern const Hooks hook_leglin = {legend_before, legend_after};
extern const Hooks hook_nxlegn = {legend_before, legend_after};
extern const Hooks hook_nylegn = {legend_before, legend_after};
extern const Hooks hook_splmod = {nullptr, splmod_after};
extern const Hooks hook_spline = {spline_before, nullptr, spline_size};
extern const Hooks hook_metafl = {nullptr, metafl_after};
extern const Hooks hook_imgmod = {nullptr, imgmod_after};
extern const Hooks hook_unit = {unit_before, nullptr};
extern const Hooks hook_tlvini = {nullptr, tlvini_after};
// zbftri takes one triangle: each of its four lists holds three corners.
extern const Hooks hook_zbftri = {nullptr, nullptr, [](Frame& f) {
                                    f.hook_size = 3;
                                    return 0;
                                  }};
// tria3d and trifll take one triangle: three corners in each list.
extern const Hooks hook_tria3d = {nullptr, nullptr, [](Frame& f) {
                                    f.hook_size = 3;
                                    return 0;
                                  }};
extern const Hooks hook_trifll = {nullptr, nullptr, [](Frame& f) {
                                    f.hook_size = 3;
                                    return 0;
                                  }};
// getrgb runs as it is: its three outputs are the result.
extern const Hooks hook_getrgb = {nullptr, nullptr};

}  // namespace talvek::binding
