// The FITS reader: a file of 80-character cards in blocks of 2880 bytes,
// one open file per context. fitsopn reads the primary header, fitshdu
// moves to another header-data unit, the keyword routines look a card up
// in the current header, fitsimg hands out the data array as stored
// (big-endian numbers, no conversion), fitscls closes the file.
//
// Every count and size that comes from the file is bounded before use:
// NAXIS lies in 0..999, the axis lengths are not negative, BITPIX is one of
// the six values of the format, offsets and sizes are 64-bit, and data that
// would reach beyond the end of the file is refused before it is read.
#include "raster/fits.h"

#include <cerrno>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <sys/types.h>

#include "core/core.h"
#include "core/memory.h"
#include "core/infile.h"
#include "talvek.h"

namespace talvek {

namespace {

bool seek(std::FILE* fp, int64_t pos) { return fseeko(fp, static_cast<off_t>(pos), SEEK_SET) == 0; }

bool read_card(std::FILE* fp, char card[kFitsCard]) {
  return std::fread(card, 1, kFitsCard, fp) == static_cast<size_t>(kFitsCard);
}

// The END card: "END" and five blanks in the keyword field.
bool is_end(const char* card) { return std::memcmp(card, "END     ", 8) == 0; }

// Position of the value text after the first "= " of a card, or -1.
int value_pos(const char* card) {
  for (int i = 0; i + 1 < kFitsCard; ++i)
    if (card[i] == '=' && card[i + 1] == ' ') return i + 2;
  return -1;
}

// Integer after "= ", read from the card only; false when there is none.
bool card_int(const char* card, int64_t* value) {
  const int p = value_pos(card);
  if (p < 0) return false;
  char text[kFitsCard + 1];
  const int n = kFitsCard - p;
  std::memcpy(text, card + p, n);
  text[n] = '\0';
  char* end = nullptr;
  errno = 0;
  const long long v = std::strtoll(text, &end, 10);
  if (end == text || errno == ERANGE) return false;
  *value = v;
  return true;
}

bool valid_bitpix(int64_t v) { return v == 8 || v == 16 || v == 32 || v == 64 || v == -32 || v == -64; }

// "NAXIS" followed by 1 to 3 digits and a blank: n, else 0.
int axis_number(const char* card) {
  if (std::memcmp(card, "NAXIS", 5) != 0) return 0;
  int n = 0, k = 5;
  while (k < 8 && card[k] >= '0' && card[k] <= '9') n = 10 * n + (card[k++] - '0');
  if (k == 5) return 0;
  for (; k < 8; ++k)
    if (card[k] != ' ') return 0;
  return n;
}

// The header of one HDU as read.
struct Header {
  int32_t type = 0;
  int64_t hsize = 0;
  int32_t bitpix = -1;
  int32_t naxis = -1;
  int32_t* naxisn = nullptr;
  bool ended = false;
};

// Reads the header that starts at `start`: 0, or -2 without memory.
int read_header(std::FILE* fp, int64_t start, Header* h) {
  if (!seek(fp, start)) return 0;
  char card[kFitsCard];
  while (read_card(fp, card)) {
    h->hsize += kFitsCard;
    int64_t v = 0;
    if (is_end(card)) {
      h->ended = true;
      // The rest of the END card's block belongs to the header.
      h->hsize = (h->hsize + kFitsBlock - 1) / kFitsBlock * kFitsBlock;
      break;
    }
    if (std::memcmp(card, "BITPIX  ", 8) == 0) {
      h->bitpix = card_int(card, &v) && valid_bitpix(v) ? static_cast<int32_t>(v) : -1;
    } else if (std::memcmp(card, "NAXIS   ", 8) == 0) {
      qqfree(h->naxisn);
      h->naxisn = nullptr;
      h->naxis = -1;
      if (card_int(card, &v) && v >= 0 && v <= kFitsMaxAxes) {
        h->naxis = static_cast<int32_t>(v);
        if (v > 0) {
          h->naxisn = static_cast<int32_t*>(qqcall(static_cast<size_t>(v), sizeof(int32_t)));
          if (!h->naxisn) return -2;
          for (int i = 0; i < h->naxis; ++i) h->naxisn[i] = -1;
        }
      }
    } else if (const int n = axis_number(card); n >= 1 && n <= h->naxis) {
      h->naxisn[n - 1] = card_int(card, &v) && v >= 0 && v <= INT32_MAX ? static_cast<int32_t>(v) : -1;
    } else if (std::memcmp(card, "XTENSION", 8) == 0 || std::memcmp(card, "EXTENSION", 8) == 0) {
      const int p = value_pos(card);
      if (p >= 0) {
        char text[kFitsCard + 1];
        std::memcpy(text, card + p, kFitsCard - p);
        text[kFitsCard - p] = '\0';
        if (std::strstr(text, "IMAGE"))
          h->type = 1;
        else if (std::strstr(text, "BINTABLE"))
          h->type = 3;
        else if (std::strstr(text, "TABLE"))
          h->type = 2;
      }
    }
  }
  return 0;
}

// Status of a header's required keywords with their messages.
int header_status(PlotContext* ctx, const FitsFile* f) {
  if (f->bitpix == -1) {
    qqwmsg(ctx, 196, "Keyword BITPIX is not defined");
    return -3;
  }
  if (f->naxis == -1) {
    qqwmsg(ctx, 197, "Keyword NAXIS is not defined");
    return -4;
  }
  for (int i = 0; i < f->naxis; ++i) {
    if (f->naxisn[i] == -1) {
      qqwmsg(ctx, 198, "Some NAXISn are not defined");
      return -5;
    }
  }
  return 0;
}

void take_header(FitsFile* f, Header* h, int32_t hdu, int64_t start) {
  qqfree(f->naxisn);
  f->hdu = hdu;
  f->type = h->type;
  f->start = start;
  f->hsize = h->hsize;
  f->bitpix = h->bitpix;
  f->naxis = h->naxis;
  f->naxisn = h->naxisn;
  f->ended = h->ended ? 1 : 0;
  h->naxisn = nullptr;
}

FitsFile* open_file(PlotContext* ctx) {
  FitsFile* f = ctx->ptr.pfits;
  if (!f) qqwmsg(ctx, 199, "No open FITS file");
  return f;
}

// Finds the card of a key in the current header; false with message 200
// when a card END or the end of the file comes first.
bool find_card(PlotContext* ctx, FitsFile* f, const char* key, char card[kFitsCard]) {
  char k[9];
  std::memset(k, ' ', 8);
  k[8] = '\0';
  const size_t n = key ? std::strlen(key) : 0;
  std::memcpy(k, key, n < 8 ? n : 8);
  if (seek(f->file, f->start)) {
    while (read_card(f->file, card)) {
      if (std::memcmp(card, k, 8) == 0) return true;
      if (is_end(card)) break;
    }
  }
  qqwmsg(ctx, 200, "Keyword is not defined in FITS file");
  return false;
}

// The value text of a card with its class; class 9 for a card without "= ".
int card_value(const char* card, const char** text, int* n) {
  const int p = value_pos(card);
  if (p < 0) {
    *text = card + kFitsCard;
    *n = 0;
    return 9;
  }
  *text = card + p;
  *n = kFitsCard - p;
  return qqfval(*text, *n);
}

// The value text without the comment and surrounding blanks, terminated.
void plain_value(const char* text, int n, char* out) {
  int k = 0;
  for (int i = 0; i < n && text[i] != '/'; ++i)
    if (text[i] != ' ') out[k++] = text[i] == 'D' || text[i] == 'd' ? 'E' : text[i];
  out[k] = '\0';
}

// Keyword lookup of fitsval, fitsflt and fitstyp: the class, or -3 without
// a file, -1 when the key is not there; the card's value text in text.
int lookup(PlotContext* ctx, const char* key, char* value) {
  FitsFile* f = open_file(ctx);
  if (!f) return -3;
  char card[kFitsCard];
  if (!find_card(ctx, f, key, card)) return -1;
  const char* text;
  int n;
  const int cls = card_value(card, &text, &n);
  plain_value(text, n, value);
  return cls;
}

}  // namespace

int qqfval(const char* text, int n) {
  bool in_string = false, had_string = false, string_chars = false;
  bool any = false, point = false, paren = false;
  char first = '\0';
  for (int i = 0; i < n; ++i) {
    const char c = text[i];
    if (in_string) {
      if (c == '\'') {
        if (i + 1 < n && text[i + 1] == '\'') {
          string_chars = true;
          ++i;
        } else {
          in_string = false;
          had_string = true;
        }
      } else {
        string_chars = true;
      }
      continue;
    }
    if (c == ' ') continue;
    if (c == '/') break;
    if (c == '\'') {
      if (had_string) break;
      in_string = true;
      continue;
    }
    if (had_string) continue;
    if (!any) first = c;
    any = true;
    if (c == '.') point = true;
    if (c == '(') paren = true;
  }
  if (in_string) return 9;
  if (had_string) return string_chars ? 3 : 2;
  if (!any) return 8;
  if (first == 'T') return 4;
  if (first == 'F') return 5;
  if (paren) return point ? 7 : 6;
  return point ? 1 : 0;
}

int64_t qqfdsz(const FitsFile* f) {
  if (f->bitpix == -1 || f->naxis < 0) return -1;
  if (f->naxis == 0) return 0;
  const int bytes = f->bitpix < 0 ? -f->bitpix / 8 : f->bitpix / 8;
  int64_t size = bytes < 1 ? 1 : bytes;
  constexpr int64_t kCap = INT64_MAX / 2;
  for (int i = 0; i < f->naxis; ++i) {
    const int64_t n = f->naxisn[i];
    if (n < 0) return -1;
    if (n != 0 && size > kCap / n) size = kCap;
    else size *= n;
  }
  return size;
}

void qqfcls(PlotContext* ctx) {
  FitsFile* f = ctx->ptr.pfits;
  if (!f) return;
  if (f->file) std::fclose(f->file);
  qqfree(f->naxisn);
  delete f;
  ctx->ptr.pfits = nullptr;
}

int qqfopf(PlotContext* ctx, std::FILE* fp) {
  // One file per context: a file still open is closed first.
  qqfcls(ctx);
  FitsFile* f = qqnew<FitsFile>();
  if (!f) {
    std::fclose(fp);
    qqwarn(ctx, 53);
    return -2;
  }
  f->file = fp;
  f->hdu = 1;
  f->bitpix = -1;
  f->naxis = -1;
  f->fsize = 0;
  if (fseeko(fp, 0, SEEK_END) == 0) f->fsize = ftello(fp);
  if (f->fsize < 0) f->fsize = 0;
  Header h;
  const int status = read_header(fp, 0, &h);
  take_header(f, &h, 1, 0);
  ctx->ptr.pfits = f;
  if (status == -2) {
    qqwarn(ctx, 53);
    return -2;
  }
  return header_status(ctx, f);
}

}  // namespace talvek

using namespace talvek;

extern "C" int fitsopn(const char* name) {
  PlotContext* ctx = qqlevl(0, 3, "fitsopn");
  if (!ctx) return -2;
  int status = kInMissing;
  std::FILE* fp = qqfopr(name, "rb", &status);
  if (!fp) {
    // A FIFO or a device is refused by its name; a file that does not open
    // is an open error.
    if (status == kInNotRegular)
      qqwstr(ctx, 36, name);
    else
      qqwmsg(ctx, 195, "Open error in FITS file");
    return -1;
  }
  return qqfopf(ctx, fp);
}

extern "C" void fitscls(void) {
  PlotContext* ctx = qqlevl(0, 3, "fitscls");
  if (!ctx || !open_file(ctx)) return;
  qqfcls(ctx);
}

extern "C" int fitsval(const char* key) {
  PlotContext* ctx = qqlevl(0, 3, "fitsval");
  if (!ctx) return -2;
  char value[kFitsCard + 1];
  const int cls = lookup(ctx, key, value);
  if (cls < 0) return -1;
  if (cls == 4) return 1;
  if (cls == 5) return 0;
  if (cls != 0) {
    qqwmsg(ctx, 201, "Keyword does not match type in FITS file");
    return -1;
  }
  const long long v = std::strtoll(value, nullptr, 10);
  return static_cast<int>(v < INT32_MIN ? INT32_MIN : v > INT32_MAX ? INT32_MAX : v);
}

extern "C" double fitsflt(const char* key) {
  PlotContext* ctx = qqlevl(0, 3, "fitsflt");
  if (!ctx) return -2.0;
  char value[kFitsCard + 1];
  const int cls = lookup(ctx, key, value);
  if (cls < 0) return -1.0;
  if (cls != 0 && cls != 1) {
    qqwmsg(ctx, 203, "Keyword does not match type in FITS file");
    return -1.0;
  }
  return std::strtod(value, nullptr);
}

extern "C" int fitstyp(const char* key) {
  PlotContext* ctx = qqlevl(0, 3, "fitstyp");
  if (!ctx) return -2;
  char value[kFitsCard + 1];
  const int cls = lookup(ctx, key, value);
  return cls < 0 ? -1 : cls;
}

extern "C" void fitsstr(const char* key, char* buffer, int size) {
  PlotContext* ctx = qqlevl(0, 3, "fitsstr");
  if (!ctx) return;
  if (size < 1 || !buffer) {
    qqwint(ctx, 2, size);
    return;
  }
  buffer[0] = '\0';
  FitsFile* f = open_file(ctx);
  if (!f) return;
  char card[kFitsCard];
  if (!find_card(ctx, f, key, card)) return;
  const char* text;
  int n;
  const int cls = card_value(card, &text, &n);
  if (cls == 2) return;
  if (cls != 3) {
    qqwmsg(ctx, 201, "Keyword does not match type in FITS file");
    return;
  }
  int i = 0;
  while (i < n && text[i] != '\'') ++i;
  int k = 0;
  for (++i; i < n; ++i) {
    if (text[i] == '\'') {
      if (i + 1 < n && text[i + 1] == '\'')
        ++i;
      else
        break;
    }
    if (k == size - 1) {
      qqwmsg(ctx, 204, "String does not fit into buffer");
      break;
    }
    buffer[k++] = text[i];
  }
  buffer[k] = '\0';
}

extern "C" int fitsimg(char* data, int n) {
  PlotContext* ctx = qqlevl(0, 3, "fitsimg");
  if (!ctx) return -2;
  FitsFile* f = open_file(ctx);
  if (!f) return -3;
  if (n < 0) {
    qqwint(ctx, 2, n);
    return -2;
  }
  if (f->naxis == 0) return 0;
  const int64_t size = qqfdsz(f);
  // A header without its END card, missing sizes, data larger than an int
  // count or reaching beyond the end of the file: nothing is read.
  const int64_t offset = f->start + f->hsize;
  if (!f->ended || size < 0 || size > INT32_MAX || offset > f->fsize || size > f->fsize - offset) {
    qqwmsg(ctx, 202, "Syntax error in FITS file");
    return -2;
  }
  if (n == 0) return static_cast<int>(size);
  if (n < size || !data) {
    qqwmsg(ctx, 201, "Not enough space in array for FITS image");
    return -1;
  }
  if (!seek(f->file, offset) ||
      std::fread(data, 1, static_cast<size_t>(size), f->file) != static_cast<size_t>(size)) {
    qqwmsg(ctx, 202, "Syntax error in FITS file");
    return -2;
  }
  return static_cast<int>(size);
}

extern "C" int fitshdu(int n) {
  PlotContext* ctx = qqlevl(0, 3, "fitshdu");
  if (!ctx) return -2;
  FitsFile* f = open_file(ctx);
  if (!f) return -6;
  if (n < 1) {
    qqwint(ctx, 2, n);
    return -1;
  }
  int64_t start = 0;
  for (int k = 1;; ++k) {
    Header h;
    if (read_header(f->file, start, &h) == -2) {
      qqfree(h.naxisn);
      qqwmsg(ctx, 202, "Not enough memory");
      return -2;
    }
    if (k == n) {
      take_header(f, &h, n, start);
      const int status = header_status(ctx, f);
      return status < 0 ? status : f->type;
    }
    // The data of this HDU, in whole blocks; the next HDU must start
    // inside the file (or at its end, where no header follows).
    FitsFile probe{};
    probe.bitpix = h.bitpix;
    probe.naxis = h.naxis;
    probe.naxisn = h.naxisn;
    int64_t size = h.naxis <= 0 || h.bitpix == -1 ? 0 : qqfdsz(&probe);
    qqfree(h.naxisn);
    if (!h.ended || size < 0) size = -1;
    const int64_t room = f->fsize - start - h.hsize;
    if (size < 0 || room < 0 || size > room) {
      qqwmsg(ctx, 201, "No HDU in FITS file");
      return -1;
    }
    const int64_t blocks = (size + kFitsBlock - 1) / kFitsBlock * kFitsBlock;
    if (blocks > room) {
      qqwmsg(ctx, 201, "No HDU in FITS file");
      return -1;
    }
    start += h.hsize + blocks;
  }
}
