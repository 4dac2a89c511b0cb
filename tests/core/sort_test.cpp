// The stable list sort, the ascending sort of doubles and the histogram.
#include <algorithm>
#include <cmath>
#include <limits>
#include <map>
#include <numeric>
#include <random>
#include <string>
#include <vector>

#include "core/core.h"
#include "core/numeric.h"
#include "support/test_support.h"
#include "talvek.h"

namespace talvek {
namespace {

using test::LibraryTest;

// Checks a list sort, an in-place sort and a histogram, mostly on small literal cases. The list
// sort qqlsrt leaves the values where they are and writes links between 1-based element numbers,
// which walk turns into a plain sequence for comparison. The histogram routine histog yields
// ascending distinct values with their counts, and its fixture trims the output arrays to the
// number of classes. Larger inputs use fixed seeds and are compared with std::stable_sort and
// std::map.
constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
constexpr double kInf = std::numeric_limits<double>::infinity();

// The element numbers in list order, following the links from the head in
// link[n]; stops after n + 1 steps so that a broken list cannot loop.
std::vector<int> walk(const std::vector<int>& link, int n) {
  std::vector<int> order;
  // Element e has its successor in link[e - 1], and 0 ends the list. For the values {2, 1} the
  // head link[2] is 2, link[1] is 1 and link[0] is 0, giving the order 2, 1. A cycle yields n + 1
  // entries, which can't equal an expected order of n.
  for (int e = link[static_cast<size_t>(n)]; e != 0 && static_cast<int>(order.size()) <= n;
       e = link[static_cast<size_t>(e - 1)])
    order.push_back(e);
  return order;
}

TEST(ListSort, SmallCases) {
  struct Case {
    std::vector<double> v;
    std::vector<int> order;  // element numbers in sorted order
  };
  const Case cases[] = {
      {{}, {}},
      {{5}, {1}},
      {{1, 2}, {1, 2}},
      {{2, 1}, {2, 1}},
      {{1, 1}, {1, 2}},
      {{2, 1, 2}, {2, 1, 3}},  // the first 2 before the second
      {{3, 2, 1}, {3, 2, 1}},
      {{1, 1, 1, 1, 1}, {1, 2, 3, 4, 5}},
  };
  for (const Case& cs : cases) {
    const int n = static_cast<int>(cs.v.size());
    // Exactly n + 1 entries: the sanitizer build catches any write beyond.
    std::vector<int> link(static_cast<size_t>(n) + 1, -7);
    qqlsrt(cs.v.data(), n, link.data());
    EXPECT_EQ(walk(link, n), cs.order) << "n = " << n;
    // An empty input has no last element to check; its single entry, link[0], is the head and must
    // itself be 0.
    if (!cs.order.empty()) {
      EXPECT_EQ(link[static_cast<size_t>(cs.order.back() - 1)], 0);
    }
  }
  // The documented layout of two elements in order.
  const double two[] = {1.0, 2.0};
  int link[3];
  qqlsrt(two, 2, link);
  EXPECT_EQ(link[2], 1);
  EXPECT_EQ(link[0], 2);
  EXPECT_EQ(link[1], 0);
}

TEST(ListSort, StableOnManyEqualKeys) {
  std::mt19937 gen(12345);
  std::uniform_int_distribution<int> key(0, 9);
  // Sizes at and next to powers of two are mixed with larger ones. With only ten possible keys,
  // every n above 10 is certain to contain ties, so stability matters.
  for (int n : {3, 4, 5, 7, 8, 9, 15, 16, 17, 31, 32, 33, 100, 1000, 4097}) {
    std::vector<double> v(static_cast<size_t>(n));
    for (double& x : v) x = key(gen);
    std::vector<int> expected(static_cast<size_t>(n));
    std::iota(expected.begin(), expected.end(), 1);
    std::stable_sort(expected.begin(), expected.end(),
                     [&](int a, int b) { return v[static_cast<size_t>(a - 1)] < v[static_cast<size_t>(b - 1)]; });
    std::vector<int> link(static_cast<size_t>(n) + 1);
    const std::vector<double> before = v;
    qqlsrt(v.data(), n, link.data());
    EXPECT_EQ(walk(link, n), expected) << "n = " << n;
    EXPECT_EQ(v, before);  // the values stay in place
  }
}

TEST(ListSort, NaNValuesStillGiveACompleteList) {
  const double v[] = {3, kNaN, 1, kNaN, 2};
  std::vector<int> link(6);
  qqlsrt(v, 5, link.data());
  std::vector<int> order = walk(link, 5);
  ASSERT_EQ(order.size(), 5u);
  // No order is defined among values compared with NaN, so positions are discarded here. What
  // remains is that each element number occurs exactly once.
  std::sort(order.begin(), order.end());
  EXPECT_EQ(order, (std::vector<int>{1, 2, 3, 4, 5}));
}

TEST(DoubleSort, AscendingWithNaNsLast) {
  std::vector<double> v = {3, kNaN, -kInf, 1, kNaN, kInf, -2};
  qqsrtd(v.data(), static_cast<int>(v.size()));
  // NaN is unequal to itself, so a whole-vector comparison would fail even on a correct result.
  // The five other values are compared first and the two NaNs tested apart.
  const std::vector<double> head(v.begin(), v.begin() + 5);
  EXPECT_EQ(head, (std::vector<double>{-kInf, -2, 1, 3, kInf}));
  EXPECT_TRUE(std::isnan(v[5]) && std::isnan(v[6]));
}

class HistogramTest : public LibraryTest {
 protected:
  struct Result {
    std::vector<double> xh, yh;
    int nh;
  };
  Result run(const std::vector<double>& x) {
    // In the worst case every value is its own class, so the outputs need as many entries as the
    // input, and at least one for empty input.
    const size_t size = std::max<size_t>(x.size(), 1);
    Result r{std::vector<double>(size, -1.0), std::vector<double>(size, -1.0), -1};
    histog(x.data(), static_cast<int>(x.size()), r.xh.data(), r.yh.data(), &r.nh);
    // A negative count would become a huge size in resize, so the arrays then keep their full
    // length and the count check reports the failure.
    if (r.nh >= 0) {
      r.xh.resize(static_cast<size_t>(r.nh));
      r.yh.resize(static_cast<size_t>(r.nh));
    }
    return r;
  }
};

TEST_F(HistogramTest, DistinctValuesAndCounts) {
  struct Case {
    std::vector<double> x, xh, yh;
  };
  const double up = std::nextafter(1.0, 2.0);
  const Case cases[] = {
      {{3, 1, 3, 2, 3}, {1, 2, 3}, {1, 1, 3}},
      {{7}, {7}, {1}},
      {{2, 2, 2}, {2}, {3}},
      // Class edges: values one unit in the last place apart are distinct.
      {{up, 1.0, up, 1.0, 1.0}, {1.0, up}, {3, 2}},
      {{-1e300, 1e-300, -1e-300, 1e300}, {-1e300, -1e-300, 1e-300, 1e300}, {1, 1, 1, 1}},
      // Infinities are values like others.
      {{kInf, 1, -kInf, kInf}, {-kInf, 1, kInf}, {1, 1, 2}},
  };
  for (const Case& cs : cases) {
    Result r = run(cs.x);
    EXPECT_EQ(r.nh, static_cast<int>(cs.xh.size()));
    EXPECT_EQ(r.xh, cs.xh);
    EXPECT_EQ(r.yh, cs.yh);
  }
}

TEST_F(HistogramTest, SignedZerosShareOneClass) {
  Result r = run({0.0, -0.0, 0.0});
  EXPECT_EQ(r.nh, 1);
  // Either zero passes here, since 0.0 == -0.0; which sign represents the class is left open.
  EXPECT_EQ(r.xh[0], 0.0);
  EXPECT_EQ(r.yh[0], 3.0);
}

TEST_F(HistogramTest, NaNsFormOneLastClass) {
  Result r = run({kNaN, 2, kNaN, 1, kNaN});
  ASSERT_EQ(r.nh, 3);
  EXPECT_EQ(r.xh[0], 1.0);
  EXPECT_EQ(r.xh[1], 2.0);
  EXPECT_TRUE(std::isnan(r.xh[2]));
  EXPECT_EQ(r.yh, (std::vector<double>{1, 1, 3}));
}

TEST_F(HistogramTest, CountBelowOneWarns) {
  double x[1] = {5}, xh[1] = {-1}, yh[1] = {-1};
  // Starting from 9 shows that the refused call itself sets the count to 0.
  int nh = 9;
  capture();
  histog(x, 0, xh, yh, &nh);
  EXPECT_EQ(captured(), " <<<< Warning 2: Incorrect parameter in histog!   ( 0)\n");
  EXPECT_EQ(nh, 0);
  EXPECT_EQ(xh[0], -1);  // the caller's arrays stay as they were
  EXPECT_EQ(yh[0], -1);
}

TEST_F(HistogramTest, LargeInputAgainstCounting) {
  std::mt19937 gen(99);
  std::uniform_int_distribution<int> dist(-500, 500);
  std::vector<double> x(100000);
  std::map<double, double> counts;
  for (double& v : x) {
    // Multiples of 0.25 in this range are exact doubles, so equal draws share one map key. At most
    // 1001 distinct values can occur, giving many repeats.
    v = dist(gen) * 0.25;
    counts[v] += 1;
  }
  Result r = run(x);
  ASSERT_EQ(r.nh, static_cast<int>(counts.size()));
  size_t i = 0;
  // The map iterates in ascending key order, the same order the classes must have.
  for (const auto& [value, count] : counts) {
    EXPECT_EQ(r.xh[i], value);
    EXPECT_EQ(r.yh[i], count);
    ++i;
  }
}

TEST_F(HistogramTest, InputArrayMayBeTheOutput) {
  std::vector<double> x = {3, 1, 3};
  std::vector<double> yh(3);
  int nh = 0;
  // The classes overwrite the values they are counted from: {3, 1, 3} becomes 1, 3 with counts 1,
  // 2. The third entry of x lies past nh and isn't checked.
  histog(x.data(), 3, x.data(), yh.data(), &nh);
  ASSERT_EQ(nh, 2);
  EXPECT_EQ(x[0], 1);
  EXPECT_EQ(x[1], 3);
  EXPECT_EQ(yh[1], 2);
}

}  // namespace
}  // namespace talvek
