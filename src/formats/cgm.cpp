// The binary CGM writer (device 211): one metafile with one picture per
// page, holding polylines and line colours in the binary encoding with the
// default precisions (16-bit integer VDC, 8-bit colour components, 8-bit
// string counts). Every byte passes the 80-byte record buffer, which writes
// whole records and pads the last one with blanks.
//
// One VDC unit is 1/20 mm at unit factor and scaling factor 1. A page whose
// extent would not fit the signed 16-bit VDC is scaled down as a whole to
// fit (version 4 files then state the larger metric unit, so the picture
// keeps its size); points that still lie outside the 16-bit range (drawn
// beside the page) are clamped, never wrapped.
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <string>

#include "core/constants.h"
#include "core/core.h"
#include "draw/colours.h"
#include "draw/device_ops.h"
#include "draw/fill.h"

namespace talvek {

extern const DeviceOps kCgmOps;

namespace {

constexpr int kMaxPoints = 100;   // points of one POLYLINE element
constexpr int kMaxVdc = 32767;    // largest VDC value of the 16-bit encoding

// The state of a CGM plot: the polyline being collected, the last point of
// the last written polyline, the picture counter and the metric unit.
struct CgmWriter {
  int16_t x[kMaxPoints], y[kMaxPoints];
  int32_t npts;
  int16_t lastx, lasty;
  int32_t npic;
  uint8_t nscaled;  // the page was scaled down to fit the VDC range
  float xmetric;    // millimetres per VDC unit
};

const DeviceClass kCgmClasses[] = {
    {211, 211, kDcPaperTable | kDcWhitBlack | kDcWhiteBack | kDcKeepBack, kDrvMain, 0.0},
    {},
};

// A VDC value: rounded half up, clamped to the signed 16-bit range.
int16_t vdc(double v) {
  return saturate_int<int16_t>(std::floor(v + 0.5));
}

void put_bytes(PlotContext* ctx, const uint8_t* bytes, int n) {
  qqsbuf(ctx, reinterpret_cast<const char*>(bytes), n);
}

void put_word(PlotContext* ctx, unsigned word) {
  const uint8_t b[2] = {static_cast<uint8_t>(word >> 8), static_cast<uint8_t>(word)};
  put_bytes(ctx, b, 2);
}

// Element header of class and id; lengths of 31 and more, and every length
// when `long_form` is set, take the long form.
void put_header(PlotContext* ctx, int cls, int id, int length, bool long_form = false) {
  const unsigned head = (static_cast<unsigned>(cls) << 12) | (static_cast<unsigned>(id) << 5);
  if (length < 31 && !long_form) {
    put_word(ctx, head | static_cast<unsigned>(length));
  } else {
    put_word(ctx, head | 31u);
    put_word(ctx, static_cast<unsigned>(length) & 0x7FFFu);  // one partition
  }
}

// An element whose only parameter is a string, always in the long header
// form. Strings of 255 characters and more use the long string form: the
// count byte 255, then a 16-bit count.
void put_string_element(PlotContext* ctx, int cls, int id, const char* text) {
  const int len = static_cast<int>(std::min<size_t>(std::strlen(text), 32000));
  const bool long_string = len >= 255;
  const int params = len + (long_string ? 3 : 1);
  put_header(ctx, cls, id, params, true);
  if (long_string) {
    const uint8_t b[3] = {255, static_cast<uint8_t>(len >> 8), static_cast<uint8_t>(len)};
    put_bytes(ctx, b, 3);
  } else {
    const uint8_t b = static_cast<uint8_t>(len);
    put_bytes(ctx, &b, 1);
  }
  qqsbuf(ctx, text, len);
  if (params % 2) {
    const uint8_t pad = 0;
    put_bytes(ctx, &pad, 1);
  }
}

void write_polyline(PlotContext* ctx, CgmWriter* w) {
  // A single point draws nothing, and a POLYLINE needs two.
  if (w->npts >= 2) {
    put_header(ctx, 4, 1, 4 * w->npts, true);
    for (int i = 0; i < w->npts; ++i) {
      put_word(ctx, static_cast<uint16_t>(w->x[i]));
      put_word(ctx, static_cast<uint16_t>(w->y[i]));
    }
  }
  if (w->npts > 0) {
    w->lastx = w->x[w->npts - 1];
    w->lasty = w->y[w->npts - 1];
  }
  w->npts = 0;
}

void add_point(CgmWriter* w, int16_t x, int16_t y) {
  w->x[w->npts] = x;
  w->y[w->npts] = y;
  ++w->npts;
}

// Page extent in VDC units (portrait pages turned).
void extent(const PlotContext* ctx, int* width, int* height) {
  const CoreArea& c = ctx->core;
  const double s = c.xscale;
  const double w = c.npagmd == 1 ? c.npagy : c.npagx;
  const double h = c.npagmd == 1 ? c.npagx : c.npagy;
  *width = vdc(w * s);
  *height = vdc(h * s);
}

void picture_start(PlotContext* ctx, CgmWriter* w) {
  const CoreArea& c = ctx->core;
  char name[300];
  if (c.ncgmpn) {
    qqscpy(name, c.ccgmpc, sizeof name);
  } else {
    qqscpy(name, "Picture ", sizeof name);
    qqscat(name, std::to_string(w->npic).c_str(), sizeof name);
  }
  put_string_element(ctx, 0, 3, name);  // BEGIN PICTURE
  if (c.ncgmvr == 4) {
    // SCALING MODE metric, with the millimetres per VDC unit as a 32-bit
    // float: the bytes of just under 0.05 for the nominal unit.
    uint8_t b[8] = {0x20, 0x26, 0x00, 0x01, 0x3D, 0x4C, 0xCC, 0xC8};
    if (w->nscaled) {
      uint32_t bits;
      std::memcpy(&bits, &w->xmetric, 4);
      for (int i = 0; i < 4; ++i) b[4 + i] = static_cast<uint8_t>(bits >> (24 - 8 * i));
    }
    put_bytes(ctx, b, 8);
  }
  static const uint8_t kColourMode[4] = {0x20, 0x42, 0x00, 0x01};  // direct colour
  put_bytes(ctx, kColourMode, 4);
  int width, height;
  extent(ctx, &width, &height);
  put_header(ctx, 2, 6, 8);  // VDC EXTENT
  put_word(ctx, 0);
  put_word(ctx, 0);
  put_word(ctx, static_cast<uint16_t>(width));
  put_word(ctx, static_cast<uint16_t>(height));
  const uint8_t bg[6] = {0x20, 0xE3, static_cast<uint8_t>(c.ncgmbg[0]), static_cast<uint8_t>(c.ncgmbg[1]),
                         static_cast<uint8_t>(c.ncgmbg[2]), 0};
  put_bytes(ctx, bg, 6);
  put_header(ctx, 0, 4, 0);  // BEGIN PICTURE BODY
}

// The metafile description: profile, edition, source, date and colour class.
void description(const PlotContext* ctx, char* text, size_t size) {
  const char* date = qqdate();  // dd.mm.yyyy
  char ymd[9];
  std::memcpy(ymd, date + 6, 4);
  std::memcpy(ymd + 4, date + 3, 2);
  std::memcpy(ymd + 6, date, 2);
  ymd[8] = '\0';
  const char* profile = ctx->core.ncgmvr == 4 ? "ProfileId:WebCGM" : "ProfileId:CALS";
  std::snprintf(text, size, "\"%s\",\"ProfileEd:1.0\",\"Source:TALVEK %s\",\"Date:%s\",\"ColourClass:colour\"", profile,
                kVersionText, ymd);
}

int cgm_open(PlotContext* ctx) {
  CgmWriter* w = qqfmtn<CgmWriter>(ctx, &kCgmOps);
  if (!w) return 53;
  CoreArea& c = ctx->core;
  const double nominal = 2.0 * c.xunit * c.xsclfc;
  c.xscale = nominal;
  c.nbpp = 24;
  w->xmetric = 0.05f;
  const int side = std::max(std::max(c.npagx, c.npagy), 1);
  if (side * nominal + 0.5 >= kMaxVdc + 1) {
    // The page would leave the 16-bit VDC range: scale it down to fit.
    c.xscale = kMaxVdc / static_cast<double>(side);
    w->nscaled = 1;
    w->xmetric = static_cast<float>(0.05 * nominal / c.xscale);
  }
  if (!c.ncgmbs) c.ncgmbg[0] = c.ncgmbg[1] = c.ncgmbg[2] = 255;

  put_string_element(ctx, 0, 1, c.cplfil);  // BEGIN METAFILE
  put_header(ctx, 1, 1, 2);                 // METAFILE VERSION
  put_word(ctx, c.ncgmvr == 4 ? 4 : 1);
  char text[200];
  description(ctx, text, sizeof text);
  put_string_element(ctx, 1, 2, text);  // METAFILE DESCRIPTION
  static const uint8_t kElementList[8] = {0x11, 0x66, 0x00, 0x01, 0xFF, 0xFF, 0x00, 0x01};
  put_bytes(ctx, kElementList, 8);
  w->npic = 1;
  picture_start(ctx, w);
  return 0;
}

void cgm_vector(PlotContext* ctx, double u, double v, int op) {
  CgmWriter* w = qqfmtr<CgmWriter>(ctx, &kCgmOps);
  if (!w) return;
  switch (op) {
    case 2:
      if (w->npts == 0) add_point(w, w->lastx, w->lasty);
      add_point(w, vdc(u), vdc(v));
      if (w->npts == kMaxPoints) {
        write_polyline(ctx, w);
        add_point(w, w->lastx, w->lasty);
      }
      return;
    case 3:
      write_polyline(ctx, w);
      add_point(w, vdc(u), vdc(v));
      return;
    default:
      return;
  }
}

void cgm_colour(PlotContext* ctx, int value) {
  CgmWriter* w = qqfmtr<CgmWriter>(ctx, &kCgmOps);
  if (!w) return;
  int r, g, b, index;
  qqcdec(ctx, value, &r, &g, &b, &index);
  // The next draw continues from the last point in the new colour.
  write_polyline(ctx, w);
  const uint8_t bytes[6] = {0x50, 0x83, static_cast<uint8_t>(r), static_cast<uint8_t>(g), static_cast<uint8_t>(b), 0};
  put_bytes(ctx, bytes, 6);
}

void cgm_page(PlotContext* ctx) {
  CgmWriter* w = qqfmtr<CgmWriter>(ctx, &kCgmOps);
  if (!w) return;
  write_polyline(ctx, w);
  put_header(ctx, 0, 5, 0);  // END PICTURE
  ++w->npic;
  picture_start(ctx, w);
}

int cgm_close(PlotContext* ctx) {
  CgmWriter* w = qqfmtr<CgmWriter>(ctx, &kCgmOps);
  if (w) write_polyline(ctx, w);
  put_header(ctx, 0, 5, 0);  // END PICTURE
  put_header(ctx, 0, 2, 0);  // END METAFILE
  return 1;
}

}  // namespace

extern const DeviceOps kCgmOps = {
    .name = "CGM",
    .conv = DevConv::kFlipY,
    .records = 1,
    .binary = 1,
    .classes = kCgmClasses,
    .open = cgm_open,
    .vector = cgm_vector,
    .colour = cgm_colour,
    .rect = qqfrln,
    .page = cgm_page,
    .close = cgm_close,
};

}  // namespace talvek
