// TrueType fonts in text: ttfont finds and loads a font file, the glyph
// routine of the text core draws each character of the standard alphabet as
// the flattened outline of its glyph, placed on the baseline and turned by
// the text angle, with the capital A as tall as the character height;
// outlines are drawn through the pen and, with shaded characters on, filled
// by the polygon-set fill.
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <string>
#include <system_error>
#include <vector>

#include "core/constants.h"
#include "core/core.h"
#include "core/memory.h"
#include "core/infile.h"
#include "draw/patterns.h"
#include "draw/pen.h"
#include "platform/data_folder.h"
#include "talvek.h"
#include "text/font_files.h"
#include "text/text.h"

namespace talvek {

namespace {

constexpr int kPathMax = 256;       // characters of a font path
constexpr int kSearchDepth = 6;     // folder levels searched below a font folder
constexpr int kSearchEntries = 100000;  // directory entries looked at in one search

// System folders searched for a font name without a folder.
const char* const kFontFolders[] = {"/usr/share/fonts", "/usr/local/share/fonts"};

bool opens(const char* path) {
  FILE* fp = qqfopr(path, "rb");
  if (!fp) return false;
  std::fclose(fp);
  return true;
}

// Looks for a file of the name in a folder tree (sorted, so that the same
// file is found every time), at most kSearchDepth levels down.
bool find_in(const std::filesystem::path& folder, const std::string& name, int depth, int* budget,
             std::string* found) {
  std::error_code ec;
  std::vector<std::filesystem::path> entries;
  for (std::filesystem::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec)) {
    if (--*budget < 0) return false;
    entries.push_back(it->path());
  }
  std::sort(entries.begin(), entries.end());
  for (const auto& e : entries) {
    if (e.filename() == name && std::filesystem::is_regular_file(e, ec)) {
      *found = e.string();
      return true;
    }
  }
  if (depth >= kSearchDepth) return false;
  for (const auto& e : entries)
    if (std::filesystem::is_directory(e, ec) && !std::filesystem::is_symlink(e, ec) &&
        find_in(e, name, depth + 1, budget, found))
      return true;
  return false;
}

// The font file of a name: the name itself, a file of that name in the
// system's font folders, then in the fonts folder of the data folder.
bool locate(PlotContext* ctx, const char* name, char* path, bool* refused) {
  if (!name[0]) return false;
  if (std::strlen(name) <= kPathMax) {
    // A name of something that is no file (a FIFO, a device) is refused
    // with its name, and not looked for elsewhere.
    int status = kInMissing;
    if (FILE* fp = qqfopr(name, "rb", &status)) {
      std::fclose(fp);
      qqscpy(path, name, kPathMax);
      return true;
    }
    if (status == kInNotRegular) {
      qqwstr(ctx, 36, name);
      *refused = true;
      return false;
    }
  }
  if (!std::strchr(name, '/') && !std::strchr(name, '\\')) {
    int budget = kSearchEntries;
    for (const char* folder : kFontFolders) {
      std::string found;
      if (find_in(folder, name, 0, &budget, &found) && found.size() <= kPathMax && opens(found.c_str())) {
        qqscpy(path, found.c_str(), kPathMax);
        return true;
      }
    }
  }
  char folder[kPathMax + 1];
  qqdatn(ctx, folder, kPathMax);
  const std::string candidate = std::string(folder) + "/fonts/" + name;
  if (candidate.size() <= kPathMax && opens(candidate.c_str())) {
    qqscpy(path, candidate.c_str(), kPathMax);
    return true;
  }
  return false;
}

// The warning of an error of the reader: of a load (ttfont) or of a
// character's outline (the glyph routine).
void tt_warning(PlotContext* ctx, int err) {
  static const char* const kTables[5] = {"cmap", "loca", "head", "maxp", "glyf"};
  char text[81];
  switch (err) {
    case kTtOpen:
      qqwarn(ctx, 36);
      return;
    case kTtMemory:
      qqwarn(ctx, 53);
      return;
    case kTtNoUnicode:
      qqcmsg(ctx, "No Microsoft encoding found in table cmap");
      qqwarn(ctx, 183);
      return;
    case kTtCmapFormat:
      qqcmsg(ctx, "Format should be 4 in table cmap");
      qqwarn(ctx, 184);
      return;
    case kTtOverflow:
      qqcmsg(ctx, "Overflow for contour points");
      qqwarn(ctx, 187);
      return;
    case kTtContours:
      qqcmsg(ctx, "Bad number of contours");
      qqwarn(ctx, 188);
      return;
    case kTtGlyphIndex:
      qqcmsg(ctx, "Bad glyph index");
      qqwarn(ctx, 189);
      return;
    case kTtHeadSize:
    case kTtMaxpSize:
      std::snprintf(text, sizeof text, "Bad size in table %s", err == kTtHeadSize ? "head" : "maxp");
      qqcmsg(ctx, text);
      qqwarn(ctx, 186);
      return;
    default:
      break;
  }
  if (err >= kTtMissing && err < kTtMissing + 5) {
    std::snprintf(text, sizeof text, "Missing table %s", kTables[err - kTtMissing]);
    qqcmsg(ctx, text);
    qqwarn(ctx, 185);
  } else {
    qqcmsg(ctx, "Read error");
    qqwarn(ctx, 119);
  }
}

// The character code looked up in the font: without an encoding the
// library's national letters are taken as their Unicode characters.
int font_code(const PlotContext* ctx, int code) {
  if (ctx->text.nchcod != kEncStan || code < 127) return code;
  const int u = qqicuc(code);
  return u != 0 ? u : code;
}

}  // namespace

int qqttfg(PlotContext* ctx, int code, double* x, double* y, int capacity, int* npts, int* lengths, int ccap,
           int* ncont, int height) {
  *npts = 0;
  *ncont = 0;
  const TrueTypeFont* f = ctx->ptr.pttf;
  if (!f) return kTtOk;
  const int glyph = qqttgi(f, font_code(ctx, code));
  if (glyph >= f->nglyph) return kTtGlyphIndex;
  const int steps = std::max(5, height / 5);
  const int ref = f->refh > 0 ? f->refh : (f->upem > 0 ? f->upem : 1000);
  const float factor = static_cast<float>(height) / static_cast<float>(ref);
  return qqttol(f, glyph, steps, factor, x, y, capacity, npts, lengths, ccap, ncont);
}

double qqttch(PlotContext* ctx, int code, double x, double y) {
  TextArea& t = ctx->text;
  const int h = t.nheigh;
  const double cell = t.xfixfc * t.xfixbs * t.xwdfac * (h - 1);
  double advance = t.nfixon ? cell : h / 4;
  if (code == ' ' || !ctx->ptr.pttf) return advance;

  int n = 0, nc = 0;
  int err = qqttfg(ctx, code, nullptr, nullptr, 0, &n, nullptr, 0, &nc, h);
  if (err != kTtOk) {
    tt_warning(ctx, err);
    return advance;
  }
  if (n == 0) return advance;
  auto* px = static_cast<double*>(qqcall(static_cast<size_t>(n), sizeof(double)));
  auto* py = static_cast<double*>(qqcall(static_cast<size_t>(n), sizeof(double)));
  auto* lengths = static_cast<int*>(qqcall(static_cast<size_t>(nc), sizeof(int)));
  if (!px || !py || !lengths) {
    qqwarn(ctx, 53);
  } else if ((err = qqttfg(ctx, code, px, py, n, &n, lengths, nc, &nc, h)) != kTtOk) {
    tt_warning(ctx, err);
  } else {
    double xmin = px[0], xmax = px[0];
    for (int i = 1; i < n; ++i) {
      xmin = std::min(xmin, px[i]);
      xmax = std::max(xmax, px[i]);
    }
    if (!t.nfixon) advance = xmax - xmin;
    if (!t.nmeasr) {
      const double s = t.xsinan, c = t.xcosan;
      const double b = t.xbasof + t.xextof;
      double bx = x - s * b, by = y - c * b;
      if (t.nfixon) {
        const double d = (cell - xmax + 1) * 0.5;
        bx += c * d;
        by -= s * d;
      }
      for (int i = 0; i < n; ++i) {
        const double gx = px[i] - xmin, gy = py[i];
        px[i] = bx + gx * c - gy * s;
        py[i] = by - gx * s - gy * c;
      }
      qqttfl(ctx, px, py, lengths, nc);
    }
  }
  qqfree(px);
  qqfree(py);
  qqfree(lengths);
  return advance;
}

void qqttfl(PlotContext* ctx, const double* x, const double* y, const int* lengths, int ncont) {
  CoreArea& c = ctx->core;
  const uint8_t saved = c.nnoflp;
  c.nnoflp = 1;
  int total = 0;
  for (int k = 0, at = 0; k < ncont; ++k) {
    const int m = lengths[k];
    if (m > 0) {
      qqmova(ctx, x[at], y[at]);
      for (int i = 0; i < m; ++i) qqdrwa(ctx, x[at + i], y[at + i]);
    }
    at += m;
    total += m;
  }
  if (ctx->text.nshdch == 1) {
    // Shaded characters: all contours together, so that holes stay open.
    const double d = f32(0.99999) * ctx->draw.xshdfc;
    qqfpls(ctx, x, y, lengths, ncont, d, total + 20 * ncont);
  }
  c.nnoflp = saved;
}

void qqttsf(PlotContext* ctx, const char* file) {
  char path[kPathMax + 1];
  bool refused = false;
  if (!locate(ctx, file, path, &refused)) {
    if (!refused) qqwarn(ctx, 36);
    return;
  }
  const int err = qqttop(ctx, path);
  if (err != kTtOk) {
    tt_warning(ctx, err);
    return;
  }
  ctx->text.nfnttp = 4;
  qqscpy(ctx->text.cfntnm, path, 80);
}

}  // namespace talvek

using namespace talvek;

extern "C" void ttfont(const char* file) {
  PlotContext* ctx = qqlevl(1, 3, "tffont");
  if (ctx) qqttsf(ctx, file ? file : "");
}
