// Plot files: naming and opening the plot file at tlvini, the file
// settings, and the kind and size of a file. The box, window and colours of
// an included file (filbox, filwin, filclr) are raster/image_load.cpp's.
#include <cerrno>
#include <cstdio>
#include <cstring>

#include "core/core.h"
#include "core/files.h"
#include "core/memory.h"
#include "draw/device_ops.h"
#include "raster/sniffer.h"
#include "session/session.h"
#include "talvek.h"

namespace talvek {

void qqopfl(PlotContext* ctx) {
  CoreArea& c = ctx->core;
  if (c.nplfnd == 1) {
    qqscpy(c.cplfsv, c.cplfil, 256);
    c.nplfnd = 2;
  } else if (c.nplfnd == 2) {
    qqscpy(c.cplfil, c.cplfsv, 256);
  } else {
    char ext[8];
    qqdext(c.ndev, ext, 4);
    qqscpy(c.cplfil, "talvek.", 256);
    qqscat(c.cplfil, ext, 256);
  }
  c.nreclen = 80;
  c.nrecps = 0;
  const DeviceOps* ops = ctx->draw.pdops;
  if (ops && ops->ownfile) return;
  if (ops && ops->records) {
    c.precbf = static_cast<char*>(qqcall(82, 1));
    if (!c.precbf) {
      qqwarn(ctx, 53);
      c.nlevel = 0;
      return;
    }
  }
  const bool binary = ops && ops->binary;
  int opened = 0;  // errno of a failed open
  {
    LibraryLock guard;
    const int refused = qqfvrs(ctx, c.cplfil);
    if (refused) {
      qqscpy(c.chname, "tlvini", 8);
      qqwarn(ctx, refused);
      c.nlevel = 0;
      return;
    }
    c.pplfil = qqfopw(c.cplfil, binary ? "wb" : "w", &c.pplbuf);
    if (!c.pplfil) opened = errno;
  }
  if (!c.pplfil) {
    qqwfil(ctx, 36, c.cplfil, opened);
    c.nlevel = 0;
  }
}

int qqplcl(PlotContext* ctx, int given_up) {
  CoreArea& c = ctx->core;
  if (!c.pplfil) {
    qqfclw(&c.pplfil, &c.pplbuf);
    return 0;
  }
  if (qqfcld(&c.pplfil, &c.pplbuf, c.cplfil, given_up != 0)) return 1;
  if (!given_up) qqwarn(ctx, 36);
  return 0;
}

}  // namespace talvek

using namespace talvek;

extern "C" void setfil(const char* name) {
  PlotContext* ctx = qqlevl(0, 0, "setfil");
  if (!ctx) return;
  // A name longer than the field is not cut into the name of another file:
  // the field stays empty, a name that no file can have, so that the plots
  // that would use it fail to open their file with warning 36.
  const char* given = name ? name : "";
  qqscpy(ctx->core.cplfil, std::strlen(given) > 256 ? "" : given, 256);
  ctx->core.nplfnd = 1;
}

extern "C" void filmod(const char* mode) {
  PlotContext* ctx = qqlevl(0, 3, "filmod");
  if (!ctx) return;
  const int k = qqkeyw(ctx, "COUN+DELE+BREA+VERS", 4, mode);
  if (k) ctx->core.nflmod = k - 1;
}

extern "C" void filopt(const char* value, const char* option) {
  PlotContext* ctx = qqlevl(0, 3, "filopt");
  if (!ctx) return;
  CoreArea& c = ctx->core;
  const int k = qqkeyw(ctx, "SEPA+NUMB+DIGI+SCAL", 4, option);
  int v;
  switch (k) {
    case 1:
      if ((v = qqkeyw(ctx, "UNDE+HYPH+NONE", 3, value))) c.nflsep = static_cast<uint8_t>(v - 1);
      break;
    case 2:
      if ((v = qqkeyw(ctx, "SHOR+LONG", 2, value))) c.nflnum = static_cast<uint8_t>(v - 1);
      break;
    case 3:
      if ((v = qqkeyw(ctx, "2   +3   +4   +5   +6   ", 5, value))) c.nfldig = static_cast<uint8_t>(v + 1);
      break;
    case 4:
      if ((v = qqkeyw(ctx, "OFF +PAGE+VIEW+ON  ", 4, value))) c.nfilsc = static_cast<uint8_t>(v == 4 ? 1 : v - 1);
      break;
    default:
      break;
  }
}

extern "C" int filtyp(const char* name) {
  PlotContext* ctx = qqlevl(0, 3, "filtyp");
  if (!ctx) return 0;
  int w, h;
  static const int kMap[14] = {0, 6, 7, 1, 2, 8, 9, 10, 4, 3, 3, 5, 11, 12};
  const int t = qqftyp(ctx, name, &w, &h);
  if (t < 0) {
    qqwarn(ctx, 36);
    return -1;
  }
  return (t >= 0 && t <= 13) ? kMap[t] : 0;
}

extern "C" int filsiz(const char* name, int* width, int* height) {
  PlotContext* ctx = qqlevl(0, 3, "filsiz");
  if (!ctx) return 0;
  int w = 0, h = 0;
  const int t = qqftyp(ctx, name, &w, &h);
  int status = 0;
  if (t < 0) {
    qqwarn(ctx, 36);
    status = -1;
  } else if (t == 3) {
    status = 1;
  } else if (t == 4) {
    status = 2;
  } else if (t == 9 || t == 10) {
    status = 3;
  } else if (t == 8) {
    status = 4;
  } else if (t == 11) {
    status = 5;
  }
  if (status <= 0) w = h = 0;
  if (width) *width = w;
  if (height) *height = h;
  return status;
}
