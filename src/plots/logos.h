// The vector logo: defaults and the reset keys of its settings.
#pragma once

#include "core/context.h"

namespace talvek {

// Logo defaults of every tlvini.
void qqlodf(PlotContext* ctx);
// Reset keys: ZUKA angle, ZUKC placement by corner, ZUKS size, NOFI filling.
void qqlors(PlotContext* ctx, const char* key);

}  // namespace talvek
