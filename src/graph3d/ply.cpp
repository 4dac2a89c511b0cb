// PLY export: between plyini and plyfin every polygon of the 3-D polygon
// output is also collected with a colour per vertex; plyfin writes them as
// an ASCII PLY file. Vertices that repeat exactly (same float position,
// same colour bytes) are stored once and shared by the faces; they are
// found through a hash table, so that a scene of V vertices costs on the
// order of V steps, and the file is the one a search of all earlier
// vertices would give (the first equal vertex is always the one kept).
#include <cmath>
#include <cstdio>
#include <cstring>

#include "core/core.h"
#include "core/files.h"
#include "core/memory.h"
#include "graph3d/graph3d.h"
#include "talvek.h"

namespace talvek {

struct PlyBuffer {
  float* x;
  float* y;
  float* z;
  uint8_t* rgb;       // three bytes per vertex
  int32_t* words;     // per face: the count n, then n vertex numbers
  int32_t* slots;     // hash table of vertex numbers, -1 empty
  int32_t vcount, wcount, fcount;
  int32_t vcap, wcap, scap;
};

namespace {

constexpr int kVertexStep = 10000;
constexpr int kWordStep = 40000;
constexpr size_t kFileMax = 256;
constexpr int kObjectMax = 80;

void free_buffer(PlyBuffer* p) {
  if (!p) return;
  qqfree(p->x);
  qqfree(p->y);
  qqfree(p->z);
  qqfree(p->rgb);
  qqfree(p->words);
  qqfree(p->slots);
  delete p;
}

// Bits of a float for hashing, with the two zeros made one (they compare
// equal as floats).
uint32_t bits(float f) {
  if (f == 0.0f) f = 0.0f;
  uint32_t u;
  std::memcpy(&u, &f, sizeof u);
  return u;
}

uint32_t hash_of(float x, float y, float z, const uint8_t c[3]) {
  uint64_t h = 1469598103934665603ull;
  const uint32_t v[4] = {bits(x), bits(y), bits(z), static_cast<uint32_t>(c[0] | c[1] << 8 | c[2] << 16)};
  for (uint32_t w : v) {
    h ^= w;
    h *= 1099511628211ull;
    h ^= h >> 29;
  }
  return static_cast<uint32_t>(h ^ (h >> 32));
}

bool same(const PlyBuffer* p, int i, float x, float y, float z, const uint8_t c[3]) {
  return p->x[i] == x && p->y[i] == y && p->z[i] == z && p->rgb[3 * i] == c[0] && p->rgb[3 * i + 1] == c[1] &&
         p->rgb[3 * i + 2] == c[2];
}

// Rebuilds the hash table with room for cap slots (a power of two, at
// least twice the vertices).
bool rehash(PlyBuffer* p, int32_t cap) {
  auto* s = static_cast<int32_t*>(qqmall(static_cast<size_t>(cap) * sizeof(int32_t)));
  if (!s) return false;
  std::memset(s, 0xFF, static_cast<size_t>(cap) * sizeof(int32_t));
  for (int i = 0; i < p->vcount; ++i) {
    uint32_t k = hash_of(p->x[i], p->y[i], p->z[i], p->rgb + 3 * i) & (cap - 1);
    while (s[k] >= 0) k = (k + 1) & (cap - 1);
    s[k] = i;
  }
  qqfree(p->slots);
  p->slots = s;
  p->scap = cap;
  return true;
}

PlyBuffer* create() {
  auto* p = qqnew<PlyBuffer>();
  if (!p) return nullptr;
  p->vcap = kVertexStep;
  p->wcap = kWordStep;
  if (!qqgrow(&p->x, 0, p->vcap) || !qqgrow(&p->y, 0, p->vcap) || !qqgrow(&p->z, 0, p->vcap) ||
      !qqgrow(&p->rgb, 0, 3 * static_cast<int64_t>(p->vcap)) || !qqgrow(&p->words, 0, p->wcap) || !rehash(p, 32768)) {
    free_buffer(p);
    return nullptr;
  }
  return p;
}

uint8_t byte_of(double c) {
  const double v = std::trunc(c * 255.0 + 0.5);
  return static_cast<uint8_t>(v >= 0.0 && v <= 255.0 ? v : (v > 255.0 ? 255.0 : 0.0));
}

}  // namespace

void qqplyb(PlotContext* ctx, const double* x, const double* y, const double* z, const double* r, const double* g,
            const double* b, int n, int* status) {
  *status = 0;
  if (n < 1) return;
  PlyBuffer* p = ctx->ptr.pply;
  if (!p) {
    p = create();
    if (!p) {
      *status = 1;
      return;
    }
    ctx->ptr.pply = p;
  }
  if (static_cast<int64_t>(p->wcount) + n + 1 >= p->wcap) {
    const int64_t cap = p->wcap + static_cast<int64_t>(kWordStep);
    if (cap > INT32_MAX || !qqgrow(&p->words, p->wcount, cap)) {
      *status = 1;
      return;
    }
    p->wcap = static_cast<int32_t>(cap);
  }
  if (static_cast<int64_t>(p->vcount) + n >= p->vcap) {
    const int64_t cap = p->vcap + static_cast<int64_t>(kVertexStep);
    if (cap > INT32_MAX / 3 || !qqgrow(&p->x, p->vcount, cap) || !qqgrow(&p->y, p->vcount, cap) ||
        !qqgrow(&p->z, p->vcount, cap) || !qqgrow(&p->rgb, 3 * static_cast<int64_t>(p->vcount), 3 * cap)) {
      *status = 1;
      return;
    }
    p->vcap = static_cast<int32_t>(cap);
  }
  // The table stays at most half full.
  if (2 * (static_cast<int64_t>(p->vcount) + n) > p->scap) {
    int64_t cap = p->scap;
    while (2 * (static_cast<int64_t>(p->vcount) + n) > cap) cap *= 2;
    if (cap > (int64_t{1} << 30) || !rehash(p, static_cast<int32_t>(cap))) {
      *status = 1;
      return;
    }
  }
  p->words[p->wcount++] = n;
  for (int i = 0; i < n; ++i) {
    const float fx = static_cast<float>(x[i]), fy = static_cast<float>(y[i]), fz = static_cast<float>(z[i]);
    const uint8_t c[3] = {byte_of(r[i]), byte_of(g[i]), byte_of(b[i])};
    uint32_t k = hash_of(fx, fy, fz, c) & (p->scap - 1);
    int found = -1;
    while (p->slots[k] >= 0) {
      if (same(p, p->slots[k], fx, fy, fz, c)) {
        found = p->slots[k];
        break;
      }
      k = (k + 1) & (p->scap - 1);
    }
    if (found < 0) {
      found = p->vcount++;
      p->x[found] = fx;
      p->y[found] = fy;
      p->z[found] = fz;
      std::memcpy(p->rgb + 3 * found, c, 3);
      p->slots[k] = found;
    }
    p->words[p->wcount++] = found;
  }
  ++p->fcount;
}

void qqplyw(PlotContext* ctx, const char* file, const char* object, int skip, int* status) {
  *status = 0;
  PlyBuffer* p = ctx->ptr.pply;
  ctx->ptr.pply = nullptr;
  if (!skip) {
    FILE* fp = std::fopen(file, "w");
    if (!fp) {
      *status = 1;
    } else {
      const int32_t nv = p ? p->vcount : 0, nf = p ? p->fcount : 0;
      std::fprintf(fp,
                   "ply\nformat ascii 1.0\ncomment author: Talvek\ncomment object: %s\nelement vertex %d\n"
                   "property float x\nproperty float y\nproperty float z\nproperty uchar red\n"
                   "property uchar green\nproperty uchar blue\nelement face %d\n"
                   "property list uchar int vertex_indices\nend_header\n",
                   object, nv, nf);
      for (int i = 0; i < nv; ++i)
        std::fprintf(fp, "%f %f %f %d %d %d\n", static_cast<double>(p->x[i]), static_cast<double>(p->y[i]),
                     static_cast<double>(p->z[i]), p->rgb[3 * i], p->rgb[3 * i + 1], p->rgb[3 * i + 2]);
      for (int32_t w = 0; p && w < p->wcount;) {
        const int n = p->words[w++];
        std::fprintf(fp, "%d", n);
        for (int i = 0; i < n; ++i) std::fprintf(fp, " %d", p->words[w++]);
        std::fputc('\n', fp);
      }
      // A file that could not be written whole is removed.
      if (!qqfcld(&fp, nullptr, file, false)) *status = 1;
    }
  }
  free_buffer(p);
}

void qqplyf(PlotContext* ctx) {
  free_buffer(ctx->ptr.pply);
  ctx->ptr.pply = nullptr;
}

}  // namespace talvek

using namespace talvek;

extern "C" void plyini(const char* option) {
  PlotContext* ctx = qqpctx("plyini");
  ShadingArea& s = ctx->g3d.shd;
  if (s.nplyon) {
    qqcmsg(ctx, "Output to PLY format is already enabled");
    qqwarn(ctx, 190);
    return;
  }
  if (qqkeyw(ctx, "STAN", 1, option) == 0) return;
  s.nplyon = 1;
}

extern "C" void plyfin(const char* file, const char* object) {
  PlotContext* ctx = qqlevl(1, 3, "plyfin");
  if (!ctx) return;
  ShadingArea& s = ctx->g3d.shd;
  if (!s.nplyon) {
    qqcmsg(ctx, "Output to PLY format is not enabled");
    qqwarn(ctx, 191);
    return;
  }
  s.nplyon = 0;
  // A file name that does not fit is refused, never cut into the name of
  // another file; the collected faces stay for a later plyini.
  if (!file || std::strlen(file) > kFileMax) {
    qqwarn(ctx, 36);
    return;
  }
  char name[kFileMax + 1];
  qqscpy(name, file, static_cast<int>(kFileMax));
  // The object name is a header comment: at most 80 characters of one
  // line.
  char obj[kObjectMax + 1];
  qqscpy(obj, object ? object : "", kObjectMax);
  for (char* c = obj; *c; ++c)
    if (static_cast<unsigned char>(*c) < 32) *c = ' ';
  int status = 0;
  {
    LibraryLock guard;
    const int refused = qqfvrs(ctx, name);
    if (refused) {
      qqwarn(ctx, refused);
      return;
    }
    qqplyw(ctx, name, obj, 0, &status);
  }
  if (status) qqwarn(ctx, 36);
}
