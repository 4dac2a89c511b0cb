// The extra steps of the `own` methods of the method table. Each row of
// family `own` names a `hook_<method>` here; the generic wrapper runs its
// `before` step after parsing and its `after` step right after the routine.
#include <algorithm>
#include <cstdio>

#include "binding/binding.h"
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
int spline_before(Frame& f) {
  int size = binding_state().spline_points;
  if (const PlotContext* ctx = qqgctx()) size = std::max(size, qqspnp(ctx));
  f.hook_size = size;
  return 0;
}

}  // namespace

extern const Hooks hook_splmod = {nullptr, splmod_after};
extern const Hooks hook_spline = {spline_before, nullptr};
extern const Hooks hook_metafl = {nullptr, metafl_after};
extern const Hooks hook_imgmod = {nullptr, imgmod_after};
extern const Hooks hook_unit = {unit_before, nullptr};
extern const Hooks hook_tlvini = {nullptr, tlvini_after};
// getrgb runs as it is: its three outputs are the result.
extern const Hooks hook_getrgb = {nullptr, nullptr};

}  // namespace talvek::binding
