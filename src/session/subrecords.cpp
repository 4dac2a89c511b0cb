// The sub-records that features create on first use, freed with their
// context (delglb, thrfin, through qqsubf): each by the routine of the
// subsystem that owns it, and the record of an output format left open.
#include "axes/axes.h"
#include "core/core.h"
#include "draw/device_ops.h"
#include "draw/horizon.h"
#include "draw/mapfile.h"
#include "formats/pdf_writer.h"
#include "formats/wmf_emf.h"
#include "graph3d/graph3d.h"
#include "pixels/pixel_device.h"
#include "raster/decoded_image.h"
#include "screen/windows.h"
#include "session/session.h"
#include "text/font_files.h"
#include "widgets/widget_state.h"

namespace talvek {

void qqsubx(PlotContext* ctx) {
  // A plot still open is ended first: its file is finished, not cut off.
  qqplgv(ctx);
  qqmysf(ctx);
  qqfmtf(ctx);
  qqmfcx(ctx);
  qqpdfx(ctx);
  qqwmfx(ctx);
  qqwfre(ctx);
  qqttfx(ctx);
  qqwgfr(ctx);
  qqhzfr(ctx);
  qqdsfr(ctx);
  qqplyf(ctx);
  qqimfr(ctx);
}

}  // namespace talvek
