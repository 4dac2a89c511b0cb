// Exchange of the settings of two axes, so that one axis can be drawn with
// the settings of another: the colour bar draws its Z axis as an X or a Y
// axis.
#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <utility>

#include "axes/axes.h"

namespace talvek {

void qqswax(PlotContext* ctx, int i, int j) {
  if (i == j || i < 1 || i > 3 || j < 1 || j > 3) return;
  AxisArea& x = ctx->axes;
  const int a = i - 1, b = j - 1;
  int32_t* const fields[] = {x.naxknd, x.naxlin, x.nlabtp, x.nlabds, x.nnamds, x.nlabdg,
                             x.nautdg, x.nticks, x.nlog,   x.nlgsty, x.nexplb, x.nmylab,
                             x.nticps, x.nlabps, x.nlabor, x.naxend, x.nnamju, x.nlabju};
  // The user labels in use on either axis (a negative count means the
  // reversed order).
  auto used = [](int32_t n) { return std::min(kMyLabels, n < 0 ? (n < -kMyLabels ? kMyLabels : -n) : n); };
  const int labels = std::max(used(x.nmylab[a]), used(x.nmylab[b]));
  for (int32_t* f : fields) std::swap(f[a], f[b]);
  for (int k = 0; k < labels; ++k) {
    char text[kMyLabelMax + 1];
    std::memcpy(text, x.cmylab[a][k], sizeof text);
    std::memcpy(x.cmylab[a][k], x.cmylab[b][k], sizeof text);
    std::memcpy(x.cmylab[b][k], text, sizeof text);
  }
  for (int k = 0; k < 4; ++k) std::swap(x.naxclr[a][k], x.naxclr[b][k]);
}

}  // namespace talvek
