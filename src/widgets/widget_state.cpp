#include "widgets/widget_state.h"

#include "core/context.h"

namespace talvek {

void qqwgfr(PlotContext* ctx) {
  WidgetState* ws = ctx->ptr.pwgst;
  if (!ws || ws->inuse) return;
  delete ws;
  ctx->ptr.pwgst = nullptr;
}

}  // namespace talvek
