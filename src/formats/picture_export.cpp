// Picture files written while the plot goes on: expimg and its shortcuts
// write the picture of a raster output (or a screen window) through the
// picture-file dispatch qqwimg; the TIFF settings of the writer and of the
// TIFF display.
#include <cerrno>
#include <cstdio>
#include <cstring>

#include "core/core.h"
#include "core/files.h"
#include "draw/device_ops.h"
#include "formats/picture.h"
#include "raster/picture_files.h"
#include "screen/windows.h"
#include "talvek.h"

namespace talvek {

namespace {

// Longest file name taken; a longer one is refused, never cut into the
// name of another file.
constexpr size_t kNameMax = 256;

// Checks the name, applies the existing-file policy and opens the file
// for writing (as text for mode "w"); null after the warning when the
// name is too long, the policy refuses or the file cannot be opened.
FILE* open_picture_file(PlotContext* ctx, const char* file, const char* mode, char (&name)[kNameMax + 1]) {
  if (!file || std::strlen(file) > kNameMax) {
    qqwarn(ctx, 36);
    return nullptr;
  }
  qqscpy(name, file, static_cast<int>(kNameMax));
  FILE* fp = nullptr;
  int refused = 0;
  int opened = 0;  // errno of a failed open
  {
    // Two threads cannot claim the same name between check and open.
    LibraryLock guard;
    refused = qqfvrs(ctx, name);
    if (!refused) fp = std::fopen(name, mode);
    if (!refused && !fp) opened = errno;
  }
  if (refused) {
    qqwarn(ctx, refused);
    return nullptr;
  }
  if (!fp) qqwfil(ctx, 36, name, opened);
  return fp;
}

// Closes a written picture file. After a file error of the writer
// (`file_error`, already reported) or one found at the close, the file is
// removed; a write error that the writer did not report is still reported,
// once, unless the writer gave another warning.
void close_picture_file(PlotContext* ctx, FILE* fp, const char* name, bool file_error, int warned) {
  if (!qqfcld(&fp, nullptr, name, file_error) && !file_error && static_cast<int>(ctx->core.nwarn) == warned)
    qqwarn(ctx, 36);
}

// Writes the picture of the current output as a file of the kind.
void export_picture(PlotContext* ctx, const char* file, int kind) {
  if (!qqdflg(ctx, kDcPixels)) {
    qqwarn(ctx, 40);
    return;
  }
  if (file && std::strlen(file) <= kNameMax && !qqwenc(ctx, kind)) return;  // no encoder: no file
  char name[kNameMax + 1];
  FILE* fp = open_picture_file(ctx, file, kind == 8 ? "w" : "wb", name);
  if (!fp) return;
  const int warned = static_cast<int>(ctx->core.nwarn);
  const bool file_error = qqwimg(ctx, fp, name, kind) == 36;
  close_picture_file(ctx, fp, name, file_error, warned);
}

// The warnings of the IMAG transfer statuses.
void imag_status(PlotContext* ctx, int status) {
  static const int kWarnings[] = {0, 36, 53, 56, 40};
  if (status > 0 && status <= 4) qqwarn(ctx, kWarnings[status]);
  if (status == kImagShort) qqwmsg(ctx, 123, kImagShortText);
}

// The whole picture as an IMAG file (mode 0) or back (mode 1): a screen
// window dumps and reloads the display bytes of its window, the raster
// picture its rows. Both give the statuses of imag_status.
int transfer_picture(PlotContext* ctx, FILE* fp, const char* name, int mode) {
  if (!qqdflg(ctx, kDcScreen)) return qqvimg(ctx, fp, name, mode);
  int status = 0;
  qqwrim(ctx, fp, name, mode, &status);
  return status;
}

void export_routine(const char* name, const char* file, int kind) {
  PlotContext* ctx = qqlevl(1, 3, name);
  if (ctx) export_picture(ctx, file, kind);
}

}  // namespace

}  // namespace talvek

using namespace talvek;

extern "C" void expimg(const char* file, const char* format) {
  PlotContext* ctx = qqlevl(1, 3, "expimg");
  if (!ctx) return;
  if (!qqdflg(ctx, kDcPixels)) {
    qqwarn(ctx, 40);
    return;
  }
  const int k = qqkeyw(ctx, "TIFF+IMAG+PDF +PNG +PPM +BMP +GIF +PS  ", 8, format ? format : "");
  if (k == 0) return;
  const int kinds[] = {1, 2, 9, 4, 5, 6, 7, 8};
  export_picture(ctx, file, kinds[k - 1]);
}

extern "C" void rtiff(const char* file) { export_routine("rtiff", file, 1); }
extern "C" void rpng(const char* file) { export_routine("rpng", file, 4); }
extern "C" void rppm(const char* file) { export_routine("rppm", file, 5); }
extern "C" void rbmp(const char* file) { export_routine("rbmp", file, 6); }
extern "C" void rgif(const char* file) { export_routine("rgif", file, 7); }

// The whole picture of a raster output as an IMAG file, and back.
extern "C" void rimage(const char* file) {
  PlotContext* ctx = qqlevl(1, 3, "rimage");
  if (!ctx) return;
  if (!qqdflg(ctx, kDcPixels)) {
    qqwarn(ctx, 40);
    return;
  }
  char name[kNameMax + 1];
  FILE* fp = open_picture_file(ctx, file, "wb", name);
  if (!fp) return;
  const int warned = static_cast<int>(ctx->core.nwarn);
  const int status = transfer_picture(ctx, fp, name, 0);
  imag_status(ctx, status);
  close_picture_file(ctx, fp, name, status == 1, warned);
}

extern "C" void wimage(const char* file) {
  PlotContext* ctx = qqlevl(1, 3, "wimage");
  if (!ctx) return;
  if (!qqdflg(ctx, kDcPixels)) {
    qqwarn(ctx, 40);
    return;
  }
  if (!file || std::strlen(file) > kNameMax) {
    qqwarn(ctx, 36);
    return;
  }
  imag_status(ctx, transfer_picture(ctx, nullptr, file, 1));
}

extern "C" void tifmod(int n, const char* unit, const char* key) {
  PlotContext* ctx = qqlevl(0, 0, "tifmod");
  if (!ctx) return;
  if (qqkeyw(ctx, "RESO", 1, key ? key : "") == 0) return;
  const int u = qqkeyw(ctx, "INCH+CM  ", 2, unit ? unit : "");
  if (u == 0) return;
  // A resolution of zero or below would be written into every TIFF file.
  if (n < 1) {
    qqwint(ctx, 2, n);
    return;
  }
  ctx->core.ntifre = n;
  ctx->core.ntifun = u == 1 ? 2 : 3;
}

extern "C" void tiforg(int nx, int ny) {
  PlotContext* ctx = qqpctx("tiforg");
  if (nx < 0 || ny < 0) {
    qqwint(ctx, 2, nx < ny ? nx : ny);
    return;
  }
  ctx->core.ntifor[0] = nx;
  ctx->core.ntifor[1] = ny;
}

extern "C" void tifwin(int nx, int ny, int nw, int nh) {
  PlotContext* ctx = qqpctx("tifwin");
  if (nx < 0 || ny < 0) {
    qqwint(ctx, 2, nx < ny ? nx : ny);
    return;
  }
  if (nw <= 0 || nh <= 0) {
    qqwint(ctx, 2, nw < nh ? nw : nh);
    return;
  }
  CoreArea& c = ctx->core;
  c.ntifwn[0] = nx;
  c.ntifwn[1] = ny;
  c.ntifwn[2] = nw;
  c.ntifwn[3] = nh;
  c.ntifws = 1;
}
