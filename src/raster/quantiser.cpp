// The octree colour quantiser: reduces a true-colour block of pixels to a
// palette of at most 256 colours and one index per pixel, for the palette
// picture formats. Each level of the tree splits on one bit of red, green
// and blue (top bit at the root); when more than 256 leaves exist, the
// most recently made node of the deepest level with children is merged
// into a leaf holding the mean of its pixels. Nothing is kept between
// calls.
#include <cstring>

#include "core/memory.h"
#include "raster/picture_files.h"

namespace talvek {

namespace {

constexpr int kMaxColours = 256;
constexpr int kLeafLevel = 8;

struct OctreeNode {
  // Sums and counts are 64-bit: a picture of up to 2^31 pixels of 255
  // cannot overflow them.
  uint64_t count;
  uint64_t rsum, gsum, bsum;
  uint8_t level;
  uint8_t leaf;
  uint8_t index;
  OctreeNode* child[8];
  OctreeNode* next;  // the reducible list of its level, or the spare list
};

struct Octree {
  OctreeNode* root = nullptr;
  int leaves = 0;
  OctreeNode* reducible[kLeafLevel] = {};  // levels 0..7, last made first
  OctreeNode* spare = nullptr;             // freed nodes, made again first
  bool failed = false;
};

inline int child_index(int level, uint8_t r, uint8_t g, uint8_t b) {
  const int shift = 7 - level;
  return (((r >> shift) & 1) << 2) | (((g >> shift) & 1) << 1) | ((b >> shift) & 1);
}

// Makes a node at a level: a leaf at level 8, else pushed on its level's
// list. Null (and the tree marked failed) when there is no memory.
OctreeNode* qqonew(Octree* t, int level) {
  OctreeNode* n = t->spare;
  if (n) {
    t->spare = n->next;
    std::memset(n, 0, sizeof *n);
  } else {
    n = static_cast<OctreeNode*>(qqcall(1, sizeof(OctreeNode)));
    if (!n) {
      t->failed = true;
      return nullptr;
    }
  }
  n->level = static_cast<uint8_t>(level);
  if (level == kLeafLevel) {
    n->leaf = 1;
    ++t->leaves;
  } else {
    n->next = t->reducible[level];
    t->reducible[level] = n;
  }
  return n;
}

// Frees a subtree onto the spare list.
void qqofre(Octree* t, OctreeNode* n) {
  if (!n) return;
  for (OctreeNode*& c : n->child) {
    qqofre(t, c);
    c = nullptr;
  }
  n->next = t->spare;
  t->spare = n;
}

// Frees the spare list to the system.
void free_spare(Octree* t) {
  while (t->spare) {
    OctreeNode* n = t->spare;
    t->spare = n->next;
    qqfree(n);
  }
}

// Merges the children of the most recently made node of the deepest level
// that has any (the root last) into that node, which becomes a leaf.
void reduce(Octree* t) {
  int level = kLeafLevel - 1;
  while (level > 0 && !t->reducible[level]) --level;
  OctreeNode* n = t->reducible[level];
  if (!n) return;
  t->reducible[level] = n->next;
  n->next = nullptr;
  for (OctreeNode*& c : n->child) {
    if (!c) continue;
    n->count += c->count;
    n->rsum += c->rsum;
    n->gsum += c->gsum;
    n->bsum += c->bsum;
    qqofre(t, c);
    c = nullptr;
    --t->leaves;
  }
  n->leaf = 1;
  ++t->leaves;
}

// The leaf of a colour below the root, making missing nodes; null when a
// node cannot be made.
OctreeNode* qqoins(Octree* t, uint8_t r, uint8_t g, uint8_t b) {
  OctreeNode* n = t->root;
  while (!n->leaf) {
    OctreeNode*& c = n->child[child_index(n->level, r, g, b)];
    if (!c) {
      c = qqonew(t, n->level + 1);
      if (!c) return nullptr;
    }
    n = c;
  }
  return n;
}

// Numbers the leaves depth first, children in index order, and puts their
// mean colours into the palette.
void qqopal(OctreeNode* n, int* next, uint8_t* red, uint8_t* green, uint8_t* blue) {
  if (n->leaf) {
    const int i = (*next)++;
    n->index = static_cast<uint8_t>(i);
    if (n->count > 0) {
      red[i] = static_cast<uint8_t>(n->rsum / n->count);
      green[i] = static_cast<uint8_t>(n->gsum / n->count);
      blue[i] = static_cast<uint8_t>(n->bsum / n->count);
    }
    return;
  }
  for (OctreeNode* c : n->child)
    if (c) qqopal(c, next, red, green, blue);
}

// The palette index of a colour: the leaf reached from the root (0 when a
// child is missing).
uint8_t qqoidx(const OctreeNode* n, uint8_t r, uint8_t g, uint8_t b) {
  while (!n->leaf) {
    n = n->child[child_index(n->level, r, g, b)];
    if (!n) return 0;
  }
  return n->index;
}

}  // namespace

int qqoctq(const uint8_t* data, int width, int rows, uint8_t* indices, uint8_t* red, uint8_t* green, uint8_t* blue) {
  std::memset(red, 0, kMaxColours);
  std::memset(green, 0, kMaxColours);
  std::memset(blue, 0, kMaxColours);
  if (width < 1 || rows < 1) return 0;
  const size_t n = static_cast<size_t>(width) * static_cast<size_t>(rows);
  Octree t;
  t.root = qqonew(&t, 0);
  if (!t.root) return -2;
  // Runs of one colour (the rule of a plot) reach the same leaf: the leaf
  // of the last pixel is kept until a reduction may have merged it.
  OctreeNode* last = nullptr;
  uint8_t lr = 0, lg = 0, lb = 0;
  for (size_t i = 0; i < n && !t.failed; ++i) {
    const uint8_t* p = data + 3 * i;
    OctreeNode* leaf = last && p[0] == lr && p[1] == lg && p[2] == lb ? last : qqoins(&t, p[0], p[1], p[2]);
    if (!leaf) break;
    ++leaf->count;
    leaf->rsum += p[0];
    leaf->gsum += p[1];
    leaf->bsum += p[2];
    last = leaf;
    lr = p[0];
    lg = p[1];
    lb = p[2];
    if (t.leaves > kMaxColours) {
      while (t.leaves > kMaxColours) reduce(&t);
      last = nullptr;
    }
  }
  int status = -2;
  if (!t.failed) {
    int next = 0;
    qqopal(t.root, &next, red, green, blue);
    const uint8_t* pr = nullptr;
    uint8_t index = 0;
    for (size_t i = 0; i < n; ++i) {
      const uint8_t* p = data + 3 * i;
      if (!pr || p[0] != pr[0] || p[1] != pr[1] || p[2] != pr[2]) index = qqoidx(t.root, p[0], p[1], p[2]);
      indices[i] = index;
      pr = p;
    }
    status = 0;
  }
  qqofre(&t, t.root);
  free_spare(&t);
  return status;
}

}  // namespace talvek
