// Plot files: the existing-file policy and numbered names.
#include "core/files.h"

#include <sys/stat.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "core/core.h"

namespace talvek {

int qqfexi(const char* name) {
  struct stat st;
  return ::lstat(name, &st) == 0 ? 1 : 0;
}

namespace {

// Index of the first character after the folder part: folders end at the
// last '/' or '\'.
int folder_end(const char* name) {
  int end = 0;
  for (int i = 0; name[i]; ++i)
    if (name[i] == '/' || name[i] == '\\') end = i + 1;
  return end;
}

}  // namespace

int qqfvrs(PlotContext* ctx, char* name) {
  if (!qqfexi(name)) return 0;
  const CoreArea& c = ctx->core;
  if (c.nflmod == 1) {
    if (std::remove(name) != 0) {
      qqcmsg(ctx, "Plotfile cannot be deleted");
      return 168;
    }
    return 0;
  }
  if (c.nflmod == 2) {
    qqcmsg(ctx, "Plotfile does exist");
    return 169;
  }

  // Split into folder, base and extension.
  char folder[257], base[257], ext[257];
  const int fend = folder_end(name);
  std::memcpy(folder, name, static_cast<size_t>(fend));
  folder[fend] = '\0';
  const char* rest = name + fend;
  const char* dot = std::strrchr(rest, '.');
  if (dot) {
    const int blen = static_cast<int>(dot - rest);
    std::memcpy(base, rest, static_cast<size_t>(blen));
    base[blen] = '\0';
    qqscpy(ext, dot, 256);
  } else {
    qqscpy(base, rest, 256);
    int len = static_cast<int>(std::strlen(base));
    while (len > 0 && base[len - 1] == ' ') --len;
    base[len] = '\0';
    ext[0] = '\0';
  }

  const int digits = c.nfldig < 2 ? 2 : (c.nfldig > 6 ? 6 : c.nfldig);
  int limit = 1;
  for (int i = 0; i < digits; ++i) limit *= 10;
  const char* sep = c.nflsep == 0 ? "_" : (c.nflsep == 1 ? "-" : "");
  const bool counting = c.nflmod == 0;

  for (int i = 1; i < limit; ++i) {
    char number[16];
    if (c.nflnum == 1)
      qqicha(i, number, sizeof number, digits, 1);
    else
      qqicha(i, number, sizeof number, 0, 0);
    const int ndig = static_cast<int>(std::strlen(number));
    char cut[257];
    qqscpy(cut, base, 256);
    if (counting) {
      // Base, separator and number together take at most 8 characters.
      int keep = (c.nflsep == 2) ? 8 - ndig : 8 - (ndig + 1);
      if (keep < 0) keep = 0;
      if (static_cast<int>(std::strlen(cut)) > keep) cut[keep] = '\0';
    }
    char candidate[257];
    candidate[0] = '\0';
    qqscat(candidate, folder, 256);
    qqscat(candidate, cut, 256);
    qqscat(candidate, sep, 256);
    qqscat(candidate, number, 256);
    qqscat(candidate, ext, 256);
    if (!qqfexi(candidate)) {
      qqscpy(name, candidate, 256);
      return 0;
    }
  }
  qqcmsg(ctx, "Too many file versions");
  return 170;
}

}  // namespace talvek

// ---- Opening the plot file and the file settings -------------------------

#include "core/memory.h"
#include "draw/device_ops.h"
#include "raster/sniffer.h"
#include "talvek.h"

namespace talvek {

namespace {
constexpr size_t kFileBuffer = 65536;
}  // namespace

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
  }
  if (!c.pplfil) {
    qqwarn(ctx, 36);
    c.nlevel = 0;
  }
}

// Large plots write megabytes: a buffer of 64 KiB takes a sixteenth of
// the system calls of the default one. Without memory the default stays
// (nothing to report).
FILE* qqfopw(const char* name, const char* mode, char** buffer) {
  std::free(*buffer);
  *buffer = nullptr;
  FILE* fp = std::fopen(name, mode);
  if (!fp) return nullptr;
  *buffer = static_cast<char*>(std::malloc(kFileBuffer));
  if (*buffer) std::setvbuf(fp, *buffer, _IOFBF, kFileBuffer);
  return fp;
}

bool qqfclw(FILE** file, char** buffer) {
  bool ok = true;
  if (*file) {
    const bool failed = std::ferror(*file) != 0;
    ok = std::fclose(*file) == 0 && !failed;
    *file = nullptr;
  }
  // The buffer goes only after the file that uses it.
  std::free(*buffer);
  *buffer = nullptr;
  return ok;
}

bool qqcgmr(CgmWordReader* r, int* word) {
  if (r->next >= r->count) {
    unsigned char bytes[80];
    const size_t got = r->fp ? std::fread(bytes, 1, sizeof bytes, r->fp) : 0;
    r->count = static_cast<int>(got / 2);
    r->next = 0;
    for (int i = 0; i < r->count; ++i)
      r->words[i] = static_cast<uint16_t>((bytes[2 * i] << 8) | bytes[2 * i + 1]);
    if (r->count == 0) return false;  // the end of the file: no word
  }
  *word = r->words[r->next++];
  return true;
}

}  // namespace talvek

using namespace talvek;

extern "C" void setfil(const char* name) {
  PlotContext* ctx = qqlevl(0, 0, "setfil");
  if (!ctx) return;
  qqscpy(ctx->core.cplfil, name ? name : "", 256);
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

extern "C" void filbox(int x, int y, int width, int height) {
  PlotContext* ctx = qqpctx("filbox");
  CoreArea& c = ctx->core;
  const int yy = qqypag(ctx, y);
  if (x < 0 || yy < 0) {
    qqwint(ctx, 1, x < yy ? x : yy);
    return;
  }
  if (width < 1 || height < 1) {
    qqwint(ctx, 2, width < height ? width : height);
    return;
  }
  if (static_cast<long long>(x) + width - 1 > c.npagx || static_cast<long long>(yy) + height - 1 > c.npagy) {
    qqwarn(ctx, 2);
    return;
  }
  c.nfilbx[0] = x;
  c.nfilbx[1] = yy;
  c.nfilbx[2] = width;
  c.nfilbx[3] = height;
  c.nfilbs = 1;
}

extern "C" void filwin(int x, int y, int width, int height) {
  PlotContext* ctx = qqpctx("filwin");
  CoreArea& c = ctx->core;
  const int yy = qqypag(ctx, y);
  if (x < 0 || yy < 0) {
    qqwint(ctx, 1, x < yy ? x : yy);
    return;
  }
  if (width < 1 || height < 1) {
    qqwint(ctx, 2, width < height ? width : height);
    return;
  }
  c.nfilwn[0] = x;
  c.nfilwn[1] = yy;
  c.nfilwn[2] = width;
  c.nfilwn[3] = height;
  c.nfilws = 1;
}

extern "C" void filclr(const char* mode) {
  PlotContext* ctx = qqpctx("filclr");
  const int k = qqkeyw(ctx, "ALL +NONE", 2, mode);
  if (k) ctx->core.nfilcl = static_cast<uint8_t>(k - 1);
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
