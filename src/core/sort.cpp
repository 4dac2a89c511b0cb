// Sorting: the stable list sort, the ascending sort of doubles and the
// histogram of distinct values.
#include <algorithm>
#include <cmath>
#include <cstring>

#include "core/core.h"
#include "core/numeric.h"
#include "talvek.h"

namespace talvek {

namespace {

// Merges two sorted lists given by their first elements (1-based numbers,
// 0 = empty). Every element of list a came before every element of list b
// in the input, so taking a on equal values keeps the sort stable.
int merge_lists(const double* v, int* link, int a, int b) {
  int head = 0, tail = 0;
  auto append = [&](int e) {
    if (tail)
      link[tail - 1] = e;
    else
      head = e;
    tail = e;
  };
  while (a && b) {
    if (v[a - 1] <= v[b - 1]) {
      append(a);
      a = link[a - 1];
    } else {
      append(b);
      b = link[b - 1];
    }
  }
  append(a ? a : b);  // the rest is linked already
  return head;
}

}  // namespace

void qqlsrt(const double* values, int n, int* link) {
  if (!link) return;
  if (n < 1 || !values) {
    link[0] = 0;
    return;
  }
  // Bottom-up merge sort on the links: the runs in the stack have the sizes
  // of the set bits of the number of elements taken so far, the largest
  // (and earliest) at the bottom, so the stack never holds more than 31
  // runs.
  int stack[32];
  int depth = 0;
  for (int k = 1; k <= n; ++k) {
    link[k - 1] = 0;
    int run = k;
    for (unsigned taken = static_cast<unsigned>(k - 1); taken & 1u; taken >>= 1)
      run = merge_lists(values, link, stack[--depth], run);
    stack[depth++] = run;
  }
  int run = stack[--depth];
  while (depth > 0) run = merge_lists(values, link, stack[--depth], run);
  link[n] = run;
}

void qqsrtd(double* values, int n) {
  if (n < 2 || !values) return;
  // NaNs are unordered; moved to the end first, they cannot upset the sort.
  double* end = std::partition(values, values + n, [](double v) { return !std::isnan(v); });
  std::sort(values, end);
}

void qqsrt2(double* x, double* y, int n, bool descending) {
  for (int gap = n / 2; gap > 0; gap /= 2) {
    for (int i = gap; i < n; ++i) {
      const double tx = x[i], ty = y[i];
      int j = i;
      while (j >= gap && (descending ? x[j - gap] < tx : x[j - gap] > tx)) {
        x[j] = x[j - gap];
        y[j] = y[j - gap];
        j -= gap;
      }
      x[j] = tx;
      y[j] = ty;
    }
  }
}

}  // namespace talvek

using namespace talvek;

extern "C" void histog(const double* x, int n, double* xh, double* yh, int* nh) {
  PlotContext* ctx = qqlevl(0, 3, "histog");
  if (!ctx) return;
  if (n < 1 || !x || !xh || !yh) {
    qqwint(ctx, 2, n);
    if (nh) *nh = 0;
    return;
  }
  std::memmove(xh, x, static_cast<size_t>(n) * sizeof(double));
  qqsrtd(xh, n);
  // The sorted values are compacted in place: the write position never
  // passes the read position. NaNs, sorted to the end, form one class.
  int m = 0;
  for (int i = 0; i < n; ++i) {
    const double v = xh[i];
    if (m > 0 && (v == xh[m - 1] || (std::isnan(v) && std::isnan(xh[m - 1])))) {
      yh[m - 1] += 1.0;
    } else {
      xh[m] = v;
      yh[m] = 1.0;
      ++m;
    }
  }
  if (nh) *nh = m;
}

extern "C" void sortr2(double* x, double* y, int n, const char* order) {
  PlotContext* ctx = qqlevl(0, 3, "sortr2");
  if (!ctx) return;
  const char o = order ? order[0] : '\0';
  if (o != 'A' && o != 'a' && o != 'D' && o != 'd') {
    qqwstr(ctx, 2, order ? order : "");
    return;
  }
  if (n < 2 || !x || !y) return;
  qqsrt2(x, y, n, o == 'D' || o == 'd');
}

extern "C" void sortr1(double* x, int n, const char* order) {
  PlotContext* ctx = qqlevl(0, 3, "sortr1");
  if (!ctx) return;
  const char c = order ? order[0] : '\0';
  const bool ascending = c == 'A' || c == 'a';
  if (!ascending && c != 'D' && c != 'd') {
    qqwstr(ctx, 2, order ? order : "");
    return;
  }
  if (n < 2 || !x) return;
  // Shell sort with halved gaps; equal elements count as not in order and
  // are swapped, as values that are not numbers are.
  for (int g = n / 2; g >= 1; g /= 2)
    for (int k = 0; k < n - g; ++k)
      for (int j = k; j >= 0; j -= g) {
        if (ascending ? x[j + g] > x[j] : x[j] > x[j + g]) break;
        std::swap(x[j], x[j + g]);
      }
}
