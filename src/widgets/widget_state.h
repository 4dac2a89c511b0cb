// The dialog-widget state of a context, hung in PlotContext::ptr.pwgst.
#pragma once
#include <cstdint>

namespace talvek {

struct PlotContext;

struct WidgetState {
  int32_t inuse;  // 1 while a dialog is running: the state must not be freed
};

// Frees the widget state of the context unless a dialog is running.
void qqwgfr(PlotContext* ctx);

}  // namespace talvek
