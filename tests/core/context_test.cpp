// The context record, its first-use constants and the thread registry.
#include <atomic>
#include <cstdint>
#include <cstring>
#include <string>
#include <thread>

#include "core/constants.h"
#include "core/core.h"
#include "core/memory.h"
#include "support/test_support.h"
#include "talvek.h"

namespace talvek {
namespace {

using test::LibraryTest;

class ContextTest : public LibraryTest {
 protected:
  void TearDown() override {
    // Leave thread mode if a test started it.
    ::testing::internal::CaptureStdout();
    thrfin();
    ::testing::internal::GetCapturedStdout();
    LibraryTest::TearDown();
  }
};

TEST_F(ContextTest, FirstUseConstants) {
  PlotContext* ctx = qqlevl(0, 3, "test");
  ASSERT_NE(ctx, nullptr);
  const CoreArea& c = ctx->core;
  EXPECT_EQ(c.xpi, 3.1415927410125732);
  EXPECT_EQ(c.xdeg, 0.01745329277777778);
  EXPECT_EQ(c.xeps, 1e-35);
  EXPECT_EQ(c.xpagw, 2969.0);
  EXPECT_EQ(c.xpagh, 2099.0);
  EXPECT_STREQ(c.cpagfm, "DA4L");
  EXPECT_EQ(c.xunit, 1.0);
  EXPECT_EQ(c.xsclfc, 1.0);
  EXPECT_EQ(c.xzbres, 1.0);
  EXPECT_EQ(c.xhwscl, 1.0);
  EXPECT_EQ(c.nmsgun, 6u);
  EXPECT_EQ(c.nwarnf, 1);
  EXPECT_EQ(c.nscrmd, 4);
  EXPECT_EQ(c.nlitle, 1);
  EXPECT_EQ(c.nbgfst, -1);
  EXPECT_EQ(c.ncgmvr, 1u);
  EXPECT_EQ(c.npdfop, 1u);
  EXPECT_EQ(c.ntifre, 100);
  EXPECT_EQ(c.ntifun, 2);
  EXPECT_EQ(c.nbmpre, 2500);
  EXPECT_EQ(c.nfldig, 4);
  // Everything else starts at zero.
  EXPECT_EQ(c.nlevel, 0);
  EXPECT_EQ(c.ndev, 0);
  EXPECT_EQ(c.nerrdv, 0);
  EXPECT_EQ(c.nflmod, 0);
  EXPECT_EQ(ctx->ptr.pwin, nullptr);
}

TEST_F(ContextTest, DelglbGivesAFreshContext) {
  PlotContext* ctx = qqlevl(0, 3, "test");
  ctx->core.nerrdv = 2;
  ctx->core.xunit = 7.0;
  delglb();
  EXPECT_EQ(qqgctx(), nullptr);
  ctx = qqlevl(0, 3, "test");
  EXPECT_EQ(ctx->core.nerrdv, 0);
  EXPECT_EQ(ctx->core.xunit, 1.0);
  EXPECT_STREQ(ctx->core.cpagfm, "DA4L");
}

TEST_F(ContextTest, DelglbInsideAPlotDoesNothing) {
  PlotContext* ctx = qqlevl(0, 3, "test");
  ctx->core.nlevel = 1;
  capture();
  delglb();
  EXPECT_EQ(captured(), "");
  EXPECT_EQ(qqgctx(), ctx);
  ctx->core.nlevel = 0;
}

TEST_F(ContextTest, ThreadsShareOneContextWithoutThreadMode) {
  PlotContext* mine = qqlevl(0, 3, "test");
  PlotContext* theirs = nullptr;
  std::thread t([&] { theirs = qqlevl(0, 3, "other"); });
  t.join();
  EXPECT_EQ(mine, theirs);
}

TEST_F(ContextTest, ThreadModeGivesEachThreadItsOwnContext) {
  capture();
  thrini(4);
  EXPECT_EQ(captured(), "");
  PlotContext* mine = qqlevl(0, 3, "test");
  mine->core.nerrdv = 2;
  PlotContext* a = nullptr;
  PlotContext* b = nullptr;
  uint8_t a_errdv = 9;
  PlotContext* unknown = reinterpret_cast<PlotContext*>(1);
  // Both threads hold their contexts at once (a thread that ended would
  // have given its slot and context back).
  std::atomic<int> stage{0};
  std::thread ta([&] {
    unknown = qqgctx();  // never called the library: none
    a = qqlevl(0, 3, "a");
    a_errdv = a->core.nerrdv;
    stage.store(1);
    while (stage.load() != 2) std::this_thread::yield();
  });
  std::thread tb([&] {
    while (stage.load() != 1) std::this_thread::yield();
    b = qqlevl(0, 3, "b");
    stage.store(2);
  });
  ta.join();
  tb.join();
  EXPECT_EQ(unknown, nullptr);
  EXPECT_NE(a, mine);
  EXPECT_NE(b, mine);
  EXPECT_NE(a, b);
  EXPECT_EQ(a_errdv, 0);
  EXPECT_EQ(qqgctx(), mine);
  capture();
  thrfin();
  EXPECT_EQ(captured(), "");
}

TEST_F(ContextTest, ConcurrentLookupsInThreadMode) {
  thrini(8);
  std::atomic<int> distinct{0};
  std::atomic<int> finished{0};
  std::thread threads[6];
  PlotContext* seen[6] = {};
  for (int i = 0; i < 6; ++i) {
    threads[i] = std::thread([&, i] {
      for (int k = 0; k < 200; ++k) {
        PlotContext* c = qqlevl(0, 3, "t");
        if (k == 0) seen[i] = c;
        if (c != seen[i]) distinct.fetch_add(1);
      }
      // All six hold their slots at once (an ended thread's slot and
      // context may go to the next one).
      finished.fetch_add(1);
      while (finished.load() < 6) std::this_thread::yield();
    });
  }
  for (auto& t : threads) t.join();
  EXPECT_EQ(distinct.load(), 0);
  for (int i = 0; i < 6; ++i)
    for (int j = i + 1; j < 6; ++j) EXPECT_NE(seen[i], seen[j]);
}

TEST_F(ContextTest, ThriniMessages) {
  capture();
  thrini(0);
  EXPECT_EQ(captured(), ">>>> Invalid parameter in thrini!\n");
  capture();
  thrfin();
  EXPECT_EQ(captured(), ">>>> thrini is not called before!\n");
  thrini(2);
  capture();
  thrini(2);
  EXPECT_EQ(captured(), ">>>> thrini is already called before!\n");
}

TEST_F(ContextTest, ThriniRefusesSlotCountsBeyondItsLimit) {
  for (int n : {100001, INT32_MAX}) {
    capture();
    thrini(n);
    EXPECT_EQ(captured(), ">>>> Invalid parameter in thrini!\n") << n;
  }
  // Thread mode stayed off; the largest count starts it.
  capture();
  thrfin();
  EXPECT_EQ(captured(), ">>>> thrini is not called before!\n");
  thrini(100000);
  capture();
  thrfin();
  EXPECT_EQ(captured(), "");
}

TEST_F(ContextTest, ThriniAfterAContextExistedWarnsAndCanBeEnded) {
  qqlevl(0, 3, "early");
  capture();
  thrini(2);
  EXPECT_EQ(captured(), ">>>> A TALVEK routine is called before thrini!\n");
  capture();
  thrfin();
  EXPECT_EQ(captured(), "");
}

TEST_F(ContextTest, ThriniOutOfMemoryRefusesAndKeepsRunning) {
  qqafst(1);
  capture();
  thrini(3);
  EXPECT_EQ(captured(), ">>>> Not enough memory in thrini!\n");
  qqafst(0);
  // Thread mode is off: another thread shares the context.
  PlotContext* mine = qqlevl(0, 3, "test");
  PlotContext* theirs = nullptr;
  std::thread t([&] { theirs = qqlevl(0, 3, "other"); });
  t.join();
  EXPECT_EQ(mine, theirs);
  // And thread mode can still be started later.
  capture();
  thrini(3);
  EXPECT_EQ(captured(), ">>>> A TALVEK routine is called before thrini!\n");
}

TEST_F(ContextTest, DelglbInThreadModeFreesTheSlot) {
  thrini(1);
  PlotContext* first = qqlevl(0, 3, "test");
  first->core.nerrdv = 1;
  delglb();
  EXPECT_EQ(qqgctx(), nullptr);
  PlotContext* again = qqlevl(0, 3, "test");  // the first free slot again
  EXPECT_EQ(again->core.nerrdv, 0);
  EXPECT_STREQ(again->core.cpagfm, "DA4L");
}

using ContextDeathTest = ContextTest;

// A thread that ends gives its slot back: two slots serve any number of
// threads one after another, each with a fresh context, and the context of
// an ended thread is freed with its slot.
TEST_F(ContextTest, EndedThreadsGiveTheirSlotsBack) {
  capture();
  thrini(2);
  PlotContext* mine = qqlevl(0, 3, "main");
  for (int round = 0; round < 3; ++round) {
    SCOPED_TRACE(round);
    PlotContext* theirs = nullptr;
    uint8_t errdv = 9;
    std::thread t([&] {
      theirs = qqlevl(0, 3, "worker");
      errdv = theirs ? theirs->core.nerrdv : 9;
      if (theirs) theirs->core.nerrdv = 2;  // not seen by the next thread
    });
    t.join();
    EXPECT_NE(theirs, nullptr);
    EXPECT_NE(theirs, mine);
    EXPECT_EQ(errdv, 0);
    // The worker's slot is free again and holds no context.
    int used = 0;
    for (int i = 0; i < 2; ++i) {
      int status = i;
      if (qqthrd(kThrSlot, &status)) ++used;
    }
    EXPECT_EQ(used, 1);
  }
  EXPECT_EQ(qqgctx(), mine);
  EXPECT_EQ(captured(), "");
}

// More threads at once than slots: the extra thread's calls are refused
// with the warning and change no context; the process goes on, and once a
// thread has ended the extra one gets a slot.
TEST_F(ContextTest, TooManyThreadsWarnsAndLeavesTheCallUndone) {
  thrini(2);
  PlotContext* mine = qqlevl(0, 3, "main");
  std::atomic<int> stage{0};
  PlotContext* second = nullptr;
  std::thread holder([&] {
    second = qqlevl(0, 3, "two");
    stage.store(1);
    while (stage.load() != 2) std::this_thread::yield();
  });
  while (stage.load() != 1) std::this_thread::yield();
  PlotContext* refused = reinterpret_cast<PlotContext*>(1);
  PlotContext* after_setter = reinterpret_cast<PlotContext*>(1);
  capture();
  std::thread extra([&] {
    refused = qqlevl(0, 3, "three");
    errdev("APPE");
    scale("LOG", "XY");  // a parameter routine: stored nowhere that a plot reads
    after_setter = qqgctx();
  });
  extra.join();
  EXPECT_EQ(captured(), ">>>> Too many threads!\n>>>> Too many threads!\n>>>> Too many threads!\n");
  EXPECT_EQ(refused, nullptr);
  EXPECT_EQ(after_setter, nullptr);
  EXPECT_EQ(mine->core.nerrdv, 0);
  EXPECT_EQ(second->core.nerrdv, 0);
  EXPECT_EQ(mine->axes.axis[0].lent.nlog, 0);
  EXPECT_EQ(second->axes.axis[0].lent.nlog, 0);
  stage.store(2);
  holder.join();
  PlotContext* later = nullptr;
  capture();
  std::thread([&] { later = qqlevl(0, 3, "four"); }).join();
  EXPECT_EQ(captured(), "");
  EXPECT_NE(later, nullptr);
}

// delglb gives the slot back as the end of the thread does; thrfin while
// threads still hold slots frees their contexts, and those threads' ends
// give nothing back twice (the asan build checks the frees).
TEST_F(ContextTest, SlotsGoBackOnceWhateverEndsThem) {
  thrini(1);
  std::atomic<int> stage{0};
  std::thread t([&] {
    qqlevl(0, 3, "one");
    delglb();
    qqlevl(0, 3, "one again");  // the freed slot once more
    stage.store(1);
    while (stage.load() != 2) std::this_thread::yield();
  });
  while (stage.load() != 1) std::this_thread::yield();
  capture();
  thrfin();
  thrini(1);
  stage.store(2);
  t.join();  // ends with a claim of the first table, which is gone
  // The new table's one slot is free for this thread.
  EXPECT_NE(qqlevl(0, 3, "main"), nullptr);
  EXPECT_EQ(captured().find("Too many threads"), std::string::npos);
}

TEST_F(ContextDeathTest, NoMemoryForAContextEndsTheProcess) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  EXPECT_EXIT(
      {
        qqafst(1);
        qqlevl(0, 3, "test");
      },
      ::testing::ExitedWithCode(1), "");
}

TEST(Constants, SinglePrecisionValues) {
  static_assert(kPi == 3.1415927410125732);
  static_assert(kTwoPi == 6.2831854820251465);
  static_assert(f32(0.6) == 0.6000000238418579);
  static_assert(kExpSize == 0.800000011920929);
  static_assert(kUnitInch == 2.5399999618530273);
  static_assert(kUnitPoint == 0.35277798771858215);
  static_assert(kUnitTwip == 0.17638899385929108);
  static_assert(kWmfScale == 5.6692914962768555);
  static_assert(kCgmInchScale == 5.0799999237060547);
  static_assert(kTol1e3 == 0.0010000000474974513);
  static_assert(kTol1e4 == 9.999999747378752e-05);
  static_assert(kColourHigh == 1.0010000467300415);
  static_assert(kItalicDivisor == 3.7320001125335693);
  static_assert(kHatchSpacing == 0.9999899864196777);
  static_assert(kViewHalfAngle == 0.24497869610786438);
  static_assert(kAngleLowTol == -9.999999747378752e-6);
  SUCCEED();
}

}  // namespace
}  // namespace talvek
