// Hidden surfaces by the painter's method for outputs without a z-buffer:
// while a depth list collects, the polygon output stores each projected
// polygon with its mean depth instead of drawing it; at the end of the list
// the polygons are sorted by depth and drawn from the farthest to the
// nearest as flat triangles, each followed by its mesh outline.
#include <algorithm>
#include <cstdint>
#include <cmath>
#include <cstring>

#include "core/core.h"
#include "core/memory.h"
#include "draw/device_ops.h"
#include "draw/fill.h"
#include "draw/patterns.h"
#include "draw/pen.h"
#include "graph3d/graph3d.h"
#include "talvek.h"

namespace talvek {

// The list: per polygon its depth, colour, second value (mesh colour or
// edge number) and the start of its packed corners in one float pool (the
// corner count plus 0.5, then u and v of each corner in single precision).
struct DepthSortBuffer {
  float* pool;
  int64_t poolcap, poolused;
  int64_t* start;
  int32_t* order;
  int32_t* colours;
  int32_t* seconds;
  double* depths;
  int32_t capacity, count;
};

namespace {

constexpr int kStep = 10000;

void free_list(DepthSortBuffer* l) {
  if (!l) return;
  qqfree(l->pool);
  qqfree(l->start);
  qqfree(l->order);
  qqfree(l->colours);
  qqfree(l->seconds);
  qqfree(l->depths);
  delete l;
}

DepthSortBuffer* create(int capacity) {
  auto* l = qqnew<DepthSortBuffer>();
  if (!l) return nullptr;
  l->capacity = capacity;
  l->poolcap = static_cast<int64_t>(capacity) * 9;
  if (!qqgrow(&l->pool, 0, l->poolcap) || !qqgrow(&l->start, 0, capacity) || !qqgrow(&l->order, 0, capacity) ||
      !qqgrow(&l->colours, 0, capacity) || !qqgrow(&l->seconds, 0, capacity) || !qqgrow(&l->depths, 0, capacity)) {
    free_list(l);
    return nullptr;
  }
  return l;
}

// The list grows by half its size (at least kStep entries), so that a list
// of many polygons is copied a bounded number of times; when that much
// memory cannot be had, by kStep entries only. False when not even that.
bool grow_entries(DepthSortBuffer* l) {
  const int64_t count = l->count;
  for (const int64_t step : {std::max<int64_t>(kStep, count / 2), static_cast<int64_t>(kStep)}) {
    const int64_t cap = std::min<int64_t>(count + step, INT32_MAX);
    if (cap <= count) return false;
    // All five arrays grow together, or none keeps a larger size in use.
    if (qqgrow(&l->start, count, cap) && qqgrow(&l->order, count, cap) && qqgrow(&l->colours, count, cap) &&
        qqgrow(&l->seconds, count, cap) && qqgrow(&l->depths, count, cap)) {
      l->capacity = static_cast<int32_t>(cap);
      return true;
    }
  }
  return false;
}

// The corner pool grows the same way, to at least `need` more values.
bool grow_pool(DepthSortBuffer* l, int64_t need) {
  const int64_t used = l->poolused;
  for (const int64_t step : {std::max<int64_t>(int64_t{kStep} * 9, l->poolcap / 2), int64_t{kStep} * 9}) {
    const int64_t cap = std::max(l->poolcap + step, used + need);
    if (qqgrow(&l->pool, used, cap)) {
      l->poolcap = cap;
      return true;
    }
  }
  return false;
}

// The order of the sort: ascending depth, NaN after every number; equal
// keys by descending index, so that drawing from the end of the order
// keeps polygons of equal depth in the order they were added.
struct Before {
  const double* keys;
  bool operator()(int a, int b) const {
    const double ka = keys[a], kb = keys[b];
    const bool na = std::isnan(ka), nb = std::isnan(kb);
    if (na != nb) return nb;
    if (!na && ka != kb) return ka < kb;
    return a > b;
  }
};

}  // namespace

void qqisrt(const double* keys, int* index, int n) {
  if (n > 1) std::sort(index, index + n, Before{keys});
}

int qqdbco(const PlotContext* ctx) {
  const ShadingArea& s = ctx->g3d.shd;
  return s.ndbfon && s.ndbfmd == 1 && ctx->ptr.pdsort && !ctx->g3d.nzbfon && !ctx->core.nimgon;
}

void qqdsad(PlotContext* ctx, const double* u, const double* v, int n, double depth, int colour, int second,
            int* status) {
  *status = 0;
  DepthSortBuffer* l = ctx->ptr.pdsort;
  if (!l || n < 1) return;
  const int64_t need = 1 + 2 * static_cast<int64_t>(n);
  if (l->count == l->capacity && !grow_entries(l)) {
    *status = 1;
    return;
  }
  if (l->poolused + need > l->poolcap && !grow_pool(l, need)) {
    *status = 1;
    return;
  }
  float* p = l->pool + l->poolused;
  p[0] = static_cast<float>(n + 0.5);
  for (int i = 0; i < n; ++i) {
    p[1 + 2 * i] = static_cast<float>(u[i]);
    p[2 + 2 * i] = static_cast<float>(v[i]);
  }
  const int k = l->count;
  l->start[k] = l->poolused;
  l->poolused += need;
  l->depths[k] = depth;
  l->colours[k] = colour;
  l->seconds[k] = second;
  l->count = k + 1;
}

void qqdpth(PlotContext* ctx, int op, int capacity, int* status) {
  *status = 0;
  ShadingArea& s = ctx->g3d.shd;
  if (op == 0) {
    if (s.ndbfmd == 1) {
      DepthSortBuffer* l = create(capacity > 0 ? capacity : kStep);
      if (!l) {
        // No list and no flag: the primitives draw at once.
        qqwarn(ctx, 53);
        *status = 1;
        return;
      }
      ctx->ptr.pdsort = l;
    }
    s.ndbfon = 1;
    return;
  }
  DepthSortBuffer* l = ctx->ptr.pdsort;
  s.ndbfon = 0;
  if (!l) return;
  ctx->ptr.pdsort = nullptr;
  const int saved = ctx->draw.nclr;
  // The polygons are filled solid, as their routines would have drawn
  // them (the pattern in force now may be any).
  const int pattern = ctx->draw.npat;
  if (pattern != kSolidPattern) qqpatn(ctx, kSolidPattern);
  for (int i = 0; i < l->count; ++i) l->order[i] = i;
  qqisrt(l->depths, l->order, l->count);
  qqflsh(ctx);
  const int mesh = s.nsurmh;
  const int edge = s.nshd3d;
  for (int k = 0; k < l->count && mesh < 3; ++k) {
    const int slot = l->order[l->count - 1 - k];
    const float* p = l->pool + l->start[slot];
    const int n = static_cast<int>(p[0]);
    const int colour = l->colours[slot];
    double tu[3], tv[3];
    tu[0] = p[1], tv[0] = p[2];
    for (int j = 2; j < n; ++j) {
      tu[1] = p[1 + 2 * (j - 1)], tv[1] = p[2 + 2 * (j - 1)];
      tu[2] = p[1 + 2 * j], tv[2] = p[2 + 2 * j];
      qqtri(ctx, tu, tv, colour);
    }
    if (mesh != 1 && mesh != 2) continue;
    auto at = [&](int i, double* u, double* v) {
      *u = p[1 + 2 * (i % n)];
      *v = p[2 + 2 * (i % n)];
    };
    double u, v;
    if (edge != 0) {
      const int e = l->seconds[slot];
      if (e < 1 || e > n) continue;
      qqsclr(ctx, ctx->g3d.nmshcl < 0 ? saved : ctx->g3d.nmshcl);
      at(e - 1, &u, &v);
      qqmove(ctx, u, v);
      at(e, &u, &v);
      qqdraw(ctx, u, v);
    } else {
      qqsclr(ctx, l->seconds[slot] < 0 ? saved : l->seconds[slot]);
      at(0, &u, &v);
      qqmove(ctx, u, v);
      for (int i = 1; i <= n; ++i) {
        at(i, &u, &v);
        qqdraw(ctx, u, v);
      }
    }
    qqflsh(ctx);
  }
  free_list(l);
  if (ctx->draw.npat != pattern) qqpatn(ctx, pattern);
  if (ctx->draw.nclr != saved) qqsclr(ctx, saved);
}

void qqdsfr(PlotContext* ctx) {
  free_list(ctx->ptr.pdsort);
  ctx->ptr.pdsort = nullptr;
  ctx->g3d.shd.ndbfon = 0;
}

bool qqh3bg(PlotContext* ctx, int capacity, Hidden3dCall* h) {
  *h = Hidden3dCall{false, false, ctx->draw.npat};
  Graph3dArea& g = ctx->g3d;
  int status = 0;
  if (ctx->plots.nshdsf == 1) {
    if (qqzbck(ctx, 0) != 0) return false;
    if (!g.nzbfon) {
      qqzbuf(ctx, 0, &status);
      if (status == 1) return false;
      h->zbuffer = true;
    }
    return true;
  }
  if (g.nzbfon || ctx->core.nimgon || g.shd.nsurmh >= 3) return true;
  if (!g.shd.ndbfon) {
    qqdpth(ctx, 0, capacity, &status);
    if (status == 1) return false;
    h->depth = true;
  }
  qqpatn(ctx, kSolidPattern);
  return true;
}

void qqh3en(PlotContext* ctx, const Hidden3dCall& h) {
  int status = 0;
  if (h.zbuffer) qqzbuf(ctx, 1, &status);
  if (h.depth) qqdpth(ctx, 1, 0, &status);
  if (ctx->draw.npat != h.pattern) qqpatn(ctx, h.pattern);
}

}  // namespace talvek

using namespace talvek;

extern "C" int dbfini(void) {
  PlotContext* ctx = qqlevl(1, 3, "dbfini");
  if (!ctx) return 1;
  if (ctx->g3d.shd.ndbfon) {
    qqcmsg(ctx, "Depth buffer is already in use");
    qqwarn(ctx, 120);
    return 1;
  }
  int status = 0;
  qqdpth(ctx, 0, 0, &status);
  return status;
}

extern "C" void dbffin(void) {
  PlotContext* ctx = qqlevl(1, 3, "dbffin");
  if (!ctx) return;
  if (!ctx->g3d.shd.ndbfon) {
    qqcmsg(ctx, "No initialization of depth buffer");
    qqwarn(ctx, 115);
    return;
  }
  int status = 0;
  qqdpth(ctx, 1, 0, &status);
}

extern "C" void dbfmod(const char* mode) {
  PlotContext* ctx = qqpctx("dbfmod");
  const int k = qqkeyw(ctx, "OFF +ON  ", 2, mode);
  if (k) ctx->g3d.shd.ndbfmd = static_cast<uint8_t>(k - 1);
}
