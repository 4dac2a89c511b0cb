// Grids of coloured cells on page formats. A grid whose cells are equal
// axis-parallel rectangles at equal steps (within a tolerance below what
// the format can show) looks, drawn cell after cell, like a picture: each
// cell shows in the strip from its own edge to the edge of the next one,
// which covers the rest. The part of the grid made of such strips becomes
// one picture; a last column or row that shows wider than a step is drawn
// as rectangles, and where the cells overlap, a cell without colour leaves
// pieces of the earlier cells visible, which are drawn as rectangles too.
#include "draw/cells.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "core/core.h"
#include "core/memory.h"
#include "draw/colours.h"
#include "draw/fill.h"
#include "draw/pen.h"

namespace talvek {

namespace {

// Cells are read in tiles, so that a matrix stored column by column and a
// picture stored row by row are both walked through nearby memory.
constexpr int kTile = 64;
// Steps that a cell covers at most (columns times rows) where cells without
// colour leave pieces of others visible.
constexpr double kMaxCover = 16.0;

// The edges of the items of one axis: the rectangle as qqfrec takes it
// (e1, e2, before the origin) and as the format draws it (L, R: origin
// added, grown by the format's rule).
struct Edges {
  const double* e1;
  const double* e2;
  int n;
  double origin, lo, hi;
  double L(int k) const { return e1[k] + origin + lo; }
  double R(int k) const { return e2[k] + origin + hi; }
};

Edges edges_of(const PlotContext* ctx, const CellGrid& g, const CellRule& r, int axis) {
  const double grow = r.grow[axis];
  const double lo = std::min(grow, 0.0), hi = std::max(grow, 0.0);
  if (axis == 0) return {g.x1, g.x2, g.ncol, static_cast<double>(ctx->core.nxorg), lo, hi};
  return {g.y1, g.y2, g.nrow, static_cast<double>(ctx->core.nyorg), lo, hi};
}

// The regular fit of one axis, and the items that the clip range c1..c2
// (plot units, origin added) lets show. False when the items are not
// equal within the tolerance, leave gaps, or show nothing.
bool fit_axis(const Edges& e, const CellRule& rule, double c1, double c2, CellAxis* a) {
  const int n = e.n;
  const double tol = rule.tol;
  const double w = e.R(0) - e.L(0);
  if (n < 1 || !(w > tol)) return false;
  const double l0 = e.L(0);
  double p = w;
  if (n >= 2) {
    p = (e.L(n - 1) - l0) / (n - 1);
    if (!(std::fabs(p) > tol)) return false;
  }
  for (int k = 0; k < n; ++k) {
    const double l = e.L(k), r = e.R(k);
    if (!(std::fabs(l - (l0 + k * p)) <= tol) || !(std::fabs((r - l) - w) <= tol)) return false;
    if (!(e.e2[k] - e.e1[k] >= rule.thin)) return false;
  }
  if (w < std::fabs(p) - tol) return false;
  // The last item shows as wide as a step only when the cells do not
  // overlap; otherwise it shows whole: its rectangle is drawn over the
  // picture, which goes on under it so that no edge of the picture shows.
  const bool full = n == 1 || std::fabs(w - std::fabs(p)) <= tol;
  a->over = w > std::fabs(p) + tol;
  a->pitch = p;
  a->a0 = p > 0 ? l0 : l0 + w;
  // qqfrec draws a cell when its rectangle, cut to the clip window, is not
  // empty.
  int vf = n, vl = -1;
  for (int k = 0; k < n; ++k) {
    if (e.e1[k] + e.origin <= c2 && e.e2[k] + e.origin >= c1) {
      vf = std::min(vf, k);
      vl = k;
    }
  }
  a->vfirst = vf;
  a->vlast = vl;
  a->first = vf;
  a->last = vl;
  a->edge = full ? n : n - 1;
  return a->first <= a->last;
}

// The sample of cell (k, l) in the picture, and back.
int64_t sample_of(const CellPicture& p, int k, int l, const CellRule& rule) {
  const CellAxis& a = p.axis[0];
  const CellAxis& b = p.axis[1];
  const int qa = a.rising ? k - a.first : a.last - k;
  const int qb = b.rising ? l - b.first : b.last - l;
  const int x = a.devx ? qa : qb, y = a.devx ? qb : qa;
  const int row = rule.yup ? p.height - 1 - y : y;
  return static_cast<int64_t>(row) * p.width + x;
}

void cell_of(const CellPicture& p, int64_t sample, const CellRule& rule, int* k, int* l) {
  const int row = static_cast<int>(sample / p.width), x = static_cast<int>(sample % p.width);
  const int y = rule.yup ? p.height - 1 - row : row;
  const CellAxis& a = p.axis[0];
  const CellAxis& b = p.axis[1];
  const int qa = a.devx ? x : y, qb = a.devx ? y : x;
  *k = a.rising ? a.first + qa : a.last - qa;
  *l = b.rising ? b.first + qb : b.last - qb;
}

// Palette of a picture with one byte a sample: entries by the low byte of
// index colours and by the R, G, B of explicit colours, each R, G, B once.
// The entry of cells without colour is made when the first one comes.
struct PaletteMap {
  int16_t byindex[256];
  int32_t rgbkey[1024];  // 0: free, else R, G, B + 1
  int16_t rgbentry[1024];
  int hole;  // entry of the cells without colour, -1 while there is none
  int16_t rank[256];  // the least colour index of each entry, 256 none

  void reset() {
    std::fill(byindex, byindex + 256, static_cast<int16_t>(-1));
    std::fill(rank, rank + 256, static_cast<int16_t>(256));
    std::fill(rgbkey, rgbkey + 1024, 0);
    hole = -1;
  }
  // The entry of a colour 0xRRGGBB; -1 when the palette is full.
  int add(CellPicture* p, int32_t rgb) {
    uint32_t h = (static_cast<uint32_t>(rgb) * 2654435761u) >> 22;
    while (rgbkey[h] != 0) {
      if (rgbkey[h] == rgb + 1) return rgbentry[h];
      h = (h + 1) & 1023;
    }
    if (p->ncolours >= 256) return -1;
    const int e = p->ncolours++;
    p->palette[3 * e] = static_cast<uint8_t>(rgb >> 16);
    p->palette[3 * e + 1] = static_cast<uint8_t>(rgb >> 8);
    p->palette[3 * e + 2] = static_cast<uint8_t>(rgb);
    rgbkey[h] = rgb + 1;
    rgbentry[h] = static_cast<int16_t>(e);
    return e;
  }
};

// Puts the palette into the order of the colour table (the entries of
// explicit colours and of the hole after, in the order they came), so that
// neighbouring cells of a smooth matrix get neighbouring indices, which the
// compressors of the formats make much of.
void renumber(CellPicture* p, const int16_t* rank) {
  const int n = p->ncolours;
  int order[256];
  for (int e = 0; e < n; ++e) order[e] = e;
  std::stable_sort(order, order + n, [rank](int x, int y) { return rank[x] < rank[y]; });
  uint8_t to[256];
  bool same = true;
  for (int i = 0; i < n; ++i) {
    to[order[i]] = static_cast<uint8_t>(i);
    same = same && order[i] == i;
  }
  if (same) return;
  uint8_t palette[768];
  for (int i = 0; i < n; ++i) std::memcpy(palette + 3 * i, p->palette + 3 * order[i], 3);
  std::memcpy(p->palette, palette, static_cast<size_t>(3 * n));
  const size_t count = static_cast<size_t>(p->width) * static_cast<size_t>(p->height);
  for (size_t s = 0; s < count; ++s) p->data[s] = to[p->data[s]];
  if (p->hole >= 0) p->hole = to[p->hole];
}

int32_t rgb_of(PlotContext* ctx, int colour) {
  int r, g, b, index;
  qqcdec(ctx, colour, &r, &g, &b, &index);
  return (r & 255) << 16 | (g & 255) << 8 | (b & 255);
}

// Fills the samples: 1 done, 0 the colours do not fit into a palette
// (bpp 1 only), -1 without memory.
int fill_samples(PlotContext* ctx, const CellGrid& g, const CellRule& rule, CellPicture* p) {
  const CellAxis& a = p->axis[0];
  const CellAxis& b = p->axis[1];
  const size_t count = static_cast<size_t>(p->width) * static_cast<size_t>(p->height);
  p->data = static_cast<uint8_t*>(qqmall(count * static_cast<size_t>(p->bpp)));
  if (!p->data) return -1;
  p->ncolours = 0;
  p->hole = -1;
  PaletteMap* map = nullptr;
  uint8_t* holes = nullptr;  // bpp 3: one bit per sample, set for cells without colour
  uint8_t* used = nullptr;   // bpp 3: one bit per colour 0xRRGGBB in the picture
  int32_t rgbbyindex[256];
  std::fill(rgbbyindex, rgbbyindex + 256, -1);
  if (p->bpp == 1) {
    map = static_cast<PaletteMap*>(qqmall(sizeof(PaletteMap)));
    if (map) map->reset();
  } else {
    holes = static_cast<uint8_t*>(qqcall(count / 8 + 1, 1));
    used = static_cast<uint8_t*>(qqcall((size_t{1} << 24) / 8, 1));
  }
  if ((p->bpp == 1 && !map) || (p->bpp == 3 && (!holes || !used))) {
    qqfree(map);
    qqfree(holes);
    qqfree(used);
    qqcfre(p);
    return -1;
  }
  int status = 1;
  for (int k0 = a.first; k0 <= a.last && status == 1; k0 += kTile) {
    for (int l0 = b.first; l0 <= b.last && status == 1; l0 += kTile) {
      const int k1 = std::min(k0 + kTile - 1, a.last), l1 = std::min(l0 + kTile - 1, b.last);
      for (int k = k0; k <= k1 && status == 1; ++k) {
        // Samples of a column step by a fixed amount along its rows.
        const int64_t base = sample_of(*p, k, l0, rule);
        const int64_t step = l1 > l0 ? sample_of(*p, k, l0 + 1, rule) - base : 0;
        for (int l = l0; l <= l1; ++l) {
          const int64_t s = base + (l - l0) * step;
          const int c = g.colour(g.data, k, l);
          if (p->bpp == 1) {
            int e;
            if (c < 0) {
              if (map->hole < 0) map->hole = map->add(p, -2);  // a key no colour has
              e = map->hole;
            } else if ((static_cast<uint32_t>(c) >> 24) != 1) {
              e = map->byindex[c & 255];
              if (e < 0) {
                e = map->byindex[c & 255] = static_cast<int16_t>(map->add(p, rgb_of(ctx, c)));
                if (e >= 0) map->rank[e] = std::min<int16_t>(map->rank[e], static_cast<int16_t>(c & 255));
              }
            } else {
              e = map->add(p, rgb_of(ctx, c));
            }
            if (e < 0) {
              status = 0;
              break;
            }
            p->data[s] = static_cast<uint8_t>(e);
          } else {
            uint8_t* d = p->data + 3 * s;
            if (c < 0) {
              holes[s >> 3] |= static_cast<uint8_t>(1u << (s & 7));
              d[0] = d[1] = d[2] = 0;
              continue;
            }
            int32_t rgb;
            if ((static_cast<uint32_t>(c) >> 24) != 1) {
              if (rgbbyindex[c & 255] < 0) rgbbyindex[c & 255] = rgb_of(ctx, c);
              rgb = rgbbyindex[c & 255];
            } else {
              rgb = rgb_of(ctx, c);
            }
            used[rgb >> 3] |= static_cast<uint8_t>(1u << (rgb & 7));
            d[0] = static_cast<uint8_t>(rgb >> 16);
            d[1] = static_cast<uint8_t>(rgb >> 8);
            d[2] = static_cast<uint8_t>(rgb);
          }
        }
      }
    }
  }
  if (status == 1 && p->bpp == 1 && map->hole >= 0) {
    // White in the palette; the mask makes it see-through.
    std::memset(p->palette + 3 * map->hole, 255, 3);
    p->hole = map->hole;
  }
  if (status == 1 && p->bpp == 1) renumber(p, map->rank);
  if (status == 1 && p->bpp == 3) {
    bool any = false;
    for (size_t i = 0; i < count / 8 + 1 && !any; ++i) any = holes[i] != 0;
    if (any) {
      // A colour that no cell has marks the cells without colour (none is
      // free only when every colour is used: then there are no R, G, B
      // samples to mask, and the picture is given up).
      int32_t key = 0xFFFFFF;
      while (key >= 0 && (used[key >> 3] & (1u << (key & 7)))) --key;
      if (key < 0) status = -1;
      p->hole = key;
      for (size_t s = 0; s < count; ++s) {
        if (!(holes[s >> 3] & (1u << (s & 7)))) continue;
        uint8_t* d = p->data + 3 * s;
        d[0] = static_cast<uint8_t>(key >> 16);
        d[1] = static_cast<uint8_t>(key >> 8);
        d[2] = static_cast<uint8_t>(key);
      }
    }
  }
  qqfree(map);
  qqfree(holes);
  qqfree(used);
  if (status != 1) qqcfre(p);
  return status;
}

bool is_hole(const CellPicture& p, int64_t s) {
  if (p.bpp == 1) return p.data[s] == p.hole;
  const uint8_t* d = p.data + 3 * s;
  return (d[0] << 16 | d[1] << 8 | d[2]) == p.hole;
}

// The cells that the clip window lets show and that show wider than a
// step, as rectangles in the drawing order.
void outer_cells(PlotContext* ctx, const CellGrid& g, const CellPicture& p) {
  const CellAxis& a = p.axis[0];
  const CellAxis& b = p.axis[1];
  for (int k = a.vfirst; k <= a.vlast; ++k) {
    for (int l = k < a.edge ? std::max(b.edge, b.vfirst) : b.vfirst; l <= b.vlast; ++l) {
      const int c = g.colour(g.data, k, l);
      if (c >= 0) qqfrec(ctx, g.x1[k], g.y1[l], g.x2[k], g.y2[l], c);
    }
  }
}

// The part of cell (k, l) of one axis that no later cell covers.
void shown(const Edges& e, const CellAxis& a, int k, double* s1, double* s2) {
  *s1 = e.L(k);
  *s2 = e.R(k);
  if (k + 1 >= e.n) return;
  if (a.pitch > 0)
    *s2 = std::min(*s2, e.L(k + 1));
  else
    *s1 = std::max(*s1, e.R(k + 1));
}

double overlap(const Edges& e, int k, double s1, double s2) { return std::min(e.R(k), s2) - std::max(e.L(k), s1); }

// The pieces of the earlier cells that cell (k, l), which has no colour,
// leaves visible, drawn in the drawing order and cut to what (k, l) would
// have covered.
void uncover(PlotContext* ctx, const CellGrid& g, const CellPicture& p, const Edges& ex, const Edges& ey,
             const CellRule& rule, int k, int l) {
  double x1, x2, y1, y2;
  shown(ex, p.axis[0], k, &x1, &x2);
  shown(ey, p.axis[1], l, &y1, &y2);
  if (x2 - x1 < rule.thin || y2 - y1 < rule.thin) return;
  int kmin = k;
  while (kmin > 0 && overlap(ex, kmin - 1, x1, x2) > rule.thin) --kmin;
  int lmin = l, lmax = l;
  while (lmin > 0 && overlap(ey, lmin - 1, y1, y2) > rule.thin) --lmin;
  while (lmax + 1 < ey.n && overlap(ey, lmax + 1, y1, y2) > rule.thin) ++lmax;
  for (int i = kmin; i <= k; ++i) {
    const double px1 = std::max(ex.L(i), x1), px2 = std::min(ex.R(i), x2);
    if (px2 - px1 < rule.thin) continue;
    for (int j = lmin; j <= (i < k ? lmax : l - 1); ++j) {
      const double py1 = std::max(ey.L(j), y1), py2 = std::min(ey.R(j), y2);
      if (py2 - py1 < rule.thin) continue;
      const int c = g.colour(g.data, i, j);
      if (c < 0) continue;
      qqfrec(ctx, px1 - ex.origin, py1 - ey.origin, px2 - ex.origin, py2 - ey.origin, c);
    }
  }
}

}  // namespace

bool qqcpic(PlotContext* ctx, const CellGrid& g, const CellRule& rule, CellPicture* pic) {
  *pic = CellPicture{};
  if (g.ncol < 1 || g.nrow < 1 || !g.x1 || !g.x2 || !g.y1 || !g.y2 || !g.colour) return false;
  const int* w = ctx->draw.nclpwn;
  const Edges ex = edges_of(ctx, g, rule, 0), ey = edges_of(ctx, g, rule, 1);
  if (!fit_axis(ex, rule, w[0], w[2], &pic->axis[0]) || !fit_axis(ey, rule, w[1], w[3], &pic->axis[1])) return false;
  CellAxis& a = pic->axis[0];
  CellAxis& b = pic->axis[1];
  const bool grows = rule.grow[0] != 0.0 || rule.grow[1] != 0.0;

  // Where the axes of the grid run on the device.
  const double px = a.a0, py = b.a0;
  double u0, v0, u1, v1, u2, v2;
  qqdcnv(ctx, px, py, &u0, &v0);
  qqdcnv(ctx, px + 1.0, py, &u1, &v1);
  qqdcnv(ctx, px, py + 1.0, &u2, &v2);
  const double xu = u1 - u0, xv = v1 - v0, yu = u2 - u0, yv = v2 - v0;
  if (std::fabs(xu) > std::fabs(xv)) {
    if (!(std::fabs(xv) <= 1e-9 * std::fabs(xu)) || !(std::fabs(yu) <= 1e-9 * std::fabs(yv))) return false;
    a.devx = true;
    b.devx = false;
    a.rising = a.pitch * xu > 0;
    b.rising = b.pitch * yv > 0;
  } else {
    if (!(std::fabs(xu) <= 1e-9 * std::fabs(xv)) || !(std::fabs(yv) <= 1e-9 * std::fabs(yu))) return false;
    a.devx = false;
    b.devx = true;
    a.rising = a.pitch * xv > 0;
    b.rising = b.pitch * yu > 0;
  }
  const int na = a.last - a.first + 1, nb = b.last - b.first + 1;
  pic->width = a.devx ? na : nb;
  pic->height = a.devx ? nb : na;
  double bx[2], by[2];
  qqdcnv(ctx, a.a0 + a.first * a.pitch, b.a0 + b.first * b.pitch, &bx[0], &by[0]);
  qqdcnv(ctx, a.a0 + (a.last + 1) * a.pitch, b.a0 + (b.last + 1) * b.pitch, &bx[1], &by[1]);
  pic->box[0] = std::min(bx[0], bx[1]);
  pic->box[1] = std::min(by[0], by[1]);
  pic->box[2] = std::max(bx[0], bx[1]);
  pic->box[3] = std::max(by[0], by[1]);
  // The clip window as the rectangles are cut: by qqfrec, and grown with
  // them.
  double cx[2], cy[2];
  qqdcnv(ctx, w[0] + ex.lo, w[1] + ey.lo, &cx[0], &cy[0]);
  qqdcnv(ctx, w[2] + ex.hi, w[3] + ey.hi, &cx[1], &cy[1]);
  pic->clip[0] = std::min(cx[0], cx[1]);
  pic->clip[1] = std::min(cy[0], cy[1]);
  pic->clip[2] = std::max(cx[0], cx[1]);
  pic->clip[3] = std::max(cy[0], cy[1]);

  pic->bpp = 1;
  int status = fill_samples(ctx, g, rule, pic);
  if (status == 0) {
    // More colours than a palette holds: R, G, B samples.
    pic->bpp = 3;
    status = fill_samples(ctx, g, rule, pic);
  }
  if (status != 1) return false;
  // Pieces of cells that a cell without colour leaves visible are drawn as
  // rectangles, which a format whose rectangles grow cannot cut to size;
  // cells that cover many steps would leave too many of them.
  const double cover = (ex.R(0) - ex.L(0)) / std::fabs(a.pitch) * ((ey.R(0) - ey.L(0)) / std::fabs(b.pitch));
  if (pic->hole >= 0 && (a.over || b.over) && (grows || cover > kMaxCover)) {
    qqcfre(pic);
    return false;
  }
  return true;
}

void qqcrst(PlotContext* ctx, const CellGrid& g, const CellPicture& p, const CellRule& rule) {
  qqflsh(ctx);
  outer_cells(ctx, g, p);
  if ((p.axis[0].over || p.axis[1].over) && p.hole >= 0) {
    const Edges ex = edges_of(ctx, g, rule, 0), ey = edges_of(ctx, g, rule, 1);
    const int64_t count = static_cast<int64_t>(p.width) * p.height;
    for (int64_t s = 0; s < count; ++s) {
      if (!is_hole(p, s)) continue;
      int k, l;
      cell_of(p, s, rule, &k, &l);
      uncover(ctx, g, p, ex, ey, rule, k, l);
    }
  }
}

void qqcfre(CellPicture* pic) {
  qqfree(pic->data);
  pic->data = nullptr;
}

}  // namespace talvek
