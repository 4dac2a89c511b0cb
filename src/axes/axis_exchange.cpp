// Exchange of the settings of two axes, so that one axis can be drawn with
// the settings of another: the colour bar draws its Z axis as an X or a Y
// axis, and the faces of a 3-D box draw their axes in the X and Y slots.
// What is exchanged is the record AxisExchange of the two axes
// (axes_area.h); names, date labels and date tick modes (AxisKept), the
// lengths and the scalings stay with their axis.
#include <utility>

#include "axes/axes.h"

namespace talvek {

void qqswax(PlotContext* ctx, int i, int j) {
  if (i == j || i < 1 || i > 3 || j < 1 || j > 3) return;
  AxisSettings* const axis = ctx->axes.axis;
  std::swap(axis[i - 1].lent, axis[j - 1].lent);
}

}  // namespace talvek
