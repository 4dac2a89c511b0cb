// The drawing context layer: objects, slots, selections and saved states
// as a back-end sees them (a recording back-end of the test, as a pixel
// surface would fill the same table), the record writers used directly,
// and the font measurements.
#include "platform/gdi.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/metafile_reader.h"
#include "support/test_support.h"

namespace talvek {
namespace {

std::vector<std::string>& log_of(GdiDc* dc) { return *static_cast<std::vector<std::string>*>(dc->out); }
void put(GdiDc* dc, const std::string& s) { log_of(dc).push_back(s); }
std::string str(int v) { return std::to_string(v); }

const GdiBackend kRecording = {
    .name = "recording",
    .first_slot = 1,
    .stock_slots = 0,
    .create = [](GdiDc* dc, const GdiObject& o, uint32_t slot) {
      put(dc, "create " + str(o.kind) + " " + str(static_cast<int>(slot)) + " " + str(static_cast<int>(o.colour)));
    },
    .select = [](GdiDc* dc, uint32_t slot) { put(dc, "select " + str(static_cast<int>(slot))); },
    .remove = [](GdiDc* dc, uint32_t slot) { put(dc, "delete " + str(static_cast<int>(slot))); },
    .moveto = [](GdiDc* dc, int32_t x, int32_t y) { put(dc, "move " + str(x) + " " + str(y)); },
    .lineto = [](GdiDc* dc, int32_t x, int32_t y) { put(dc, "line " + str(x) + " " + str(y)); },
    .poly = [](GdiDc* dc, const GdiPoint*, int n, int closed) { put(dc, (closed ? "polygon " : "polyline ") + str(n)); },
    .rectangle = [](GdiDc* dc, const GdiRect& r) {
      put(dc, "rect " + str(r.l) + " " + str(r.t) + " " + str(r.r) + " " + str(r.b));
    },
    .text = nullptr,
    .textcolour = nullptr,
    .bkmode = nullptr,
    .mapmode = nullptr,
    .windoworg = nullptr,
    .windowext = nullptr,
    .clip = nullptr,
    .save = [](GdiDc* dc) { put(dc, "save"); },
    .restore = [](GdiDc* dc, int32_t which) { put(dc, "restore " + str(which)); },
    .finish = nullptr,
    .release = nullptr,
};

class GdiTest : public ::testing::Test {
 protected:
  void SetUp() override {
    dc = qqgdcn(&kRecording, &log);
    ASSERT_NE(dc, nullptr);
  }
  void TearDown() override { qqgdcf(dc); }
  std::vector<std::string> take() {
    std::vector<std::string> l;
    l.swap(log);
    return l;
  }
  std::vector<std::string> log;
  GdiDc* dc = nullptr;
};

using Log = std::vector<std::string>;

TEST_F(GdiTest, ObjectsAreMadeAtTheirFirstSelectionInTheLowestFreeSlot) {
  EXPECT_TRUE(take().empty());  // the stock objects are selected without a call
  const int red = qqgpen(dc, kPenSolid, 3, qqgrgb(255, 0, 0));
  const int green = qqgpen(dc, kPenSolid, 3, qqgrgb(0, 255, 0));
  EXPECT_TRUE(take().empty());  // nothing is made before it is used
  const int stock = qqgsel(dc, red);
  EXPECT_EQ(stock, qqgstk(dc, kStockBlackPen));
  EXPECT_EQ(take(), (Log{"create 1 1 255", "select 1"}));
  EXPECT_EQ(qqgsel(dc, green), red);
  EXPECT_EQ(qqgdel(dc, red), 1);
  EXPECT_EQ(take(), (Log{"create 1 2 65280", "select 2", "delete 1"}));
  // The freed slot is the next object's.
  const int brush = qqgbrs(dc, qqgrgb(0, 0, 255));
  EXPECT_EQ(qqgsel(dc, brush), qqgstk(dc, kStockWhiteBrush));
  EXPECT_EQ(take(), (Log{"create 2 1 16711680", "select 1"}));
  // Selecting the selected object again writes nothing.
  EXPECT_EQ(qqgsel(dc, brush), brush);
  EXPECT_TRUE(take().empty());
}

TEST_F(GdiTest, SelectedStockAndUnknownObjectsAreNotDeleted) {
  const int pen = qqgpen(dc, kPenSolid, 1, 0);
  qqgsel(dc, pen);
  take();
  EXPECT_EQ(qqgdel(dc, pen), 0);                          // selected
  EXPECT_EQ(qqgdel(dc, qqgstk(dc, kStockNullPen)), 0);    // stock
  EXPECT_EQ(qqgdel(dc, 999), 0);                          // no object
  EXPECT_EQ(qqgsel(dc, 999), 0);
  EXPECT_EQ(qqgsel(dc, 0), 0);
  EXPECT_TRUE(take().empty());
  // An object never selected is deleted without a call of the back-end.
  const int unused = qqgbrs(dc, 0);
  EXPECT_EQ(qqgdel(dc, unused), 1);
  EXPECT_EQ(qqgobj(dc, unused), nullptr);
  EXPECT_TRUE(take().empty());
}

TEST_F(GdiTest, FilledRectangleCoversBothCornersAndKeepsTheSelection) {
  const int pen = qqgpen(dc, kPenSolid, 1, 0);
  qqgsel(dc, pen);
  const int brush = qqgbrs(dc, qqgrgb(1, 2, 3));
  take();
  qqgfrc(dc, GdiRect{10, 20, 30, 40}, brush);
  // The null pen leaves out the right and bottom edges: one unit more.
  // An output without stock objects of its own (stock_slots 0) makes the
  // null pen and the white brush like other objects when they are first
  // selected.
  EXPECT_EQ(take(), (Log{"create 2 2 197121", "select 2", "create 1 3 0", "select 3", "rect 10 20 31 41", "select 1",
                         "create 2 4 16777215", "select 4"}));
  EXPECT_EQ(dc->pen, pen);
  EXPECT_EQ(dc->brush, qqgstk(dc, kStockWhiteBrush));
  // An empty rectangle draws nothing.
  qqgfrc(dc, GdiRect{10, 20, 10, 40}, brush);
  EXPECT_TRUE(take().empty());
}

TEST_F(GdiTest, SavedStatesAreRestoredRelativeToTheTop) {
  EXPECT_EQ(qqgsav(dc), 1);
  EXPECT_EQ(qqgsav(dc), 2);
  EXPECT_EQ(qqgsav(dc), 3);
  take();
  qqgrst(dc, 2);  // back to the state before the second save
  EXPECT_EQ(take(), (Log{"restore -2"}));
  EXPECT_EQ(dc->saved, 1);
  qqgrst(dc, 5);  // no such state
  qqgrst(dc, -3);
  EXPECT_TRUE(take().empty());
  qqgrst(dc, -1);
  EXPECT_EQ(take(), (Log{"restore -1"}));
  EXPECT_EQ(dc->saved, 0);
}

TEST_F(GdiTest, PositionAndShortFigures) {
  qqgmov(dc, 5, 6);
  qqglin(dc, 7, 8);
  const GdiPoint p[3] = {{0, 0}, {1, 1}, {2, 0}};
  qqgpln(dc, p, 1);  // one point is no line
  qqgpln(dc, p, 3);
  qqgpgn(dc, p, 3);
  EXPECT_EQ(take(), (Log{"move 5 6", "line 7 8", "polyline 3", "polygon 3"}));
  EXPECT_EQ(dc->pos.x, 7);
  EXPECT_EQ(dc->pos.y, 8);
}

// The record writers directly: a WMF after room for a head of the caller's,
// and an EMF, both read back by the test's record reader.
class GdiFileTest : public test::LibraryTest {};

TEST_F(GdiFileTest, WmfWriterFillsTheKeptRoomAndItsHeader) {
  int status = 1;
  GdiDc* dc = qqgwmf("direct.wmf", 6, &status);
  ASSERT_NE(dc, nullptr);
  EXPECT_EQ(status, 0);
  const int pen = qqgpen(dc, kPenSolid, 4, qqgrgb(9, 8, 7));
  qqgsel(dc, pen);
  const GdiPoint p[4] = {{0, 0}, {100, 0}, {100, 50}, {40000, -40000}};
  qqgpln(dc, p, 4);
  const uint8_t head[6] = {'h', 'e', 'a', 'd', '!', '!'};
  EXPECT_EQ(qqgdcc(dc, head, 6), 0);
  const std::string f = test::read_file(dir_ / "direct.wmf");
  ASSERT_GT(f.size(), 6u);
  EXPECT_EQ(f.substr(0, 6), "head!!");
  const test::Metafile m = test::read_wmf(f.substr(6));
  ASSERT_EQ(m.error, "");
  EXPECT_EQ(2 * m.size_words, f.size() - 6);
  EXPECT_EQ(m.objects, 1u);
  ASSERT_EQ(m.records.size(), 4u);  // pen, selection, polyline, end
  const test::MetaRecord& line = m.records[2];
  EXPECT_EQ(line.type, 0x0325u);
  EXPECT_EQ(line.s16(0), 4);
  // Coordinates beyond 16 bits are held at the limits.
  EXPECT_EQ(line.s16(2 + 12), 32767);
  EXPECT_EQ(line.s16(2 + 14), -32768);
}

TEST_F(GdiFileTest, EmfWriterUsesWidePolygonsForLargeCoordinates) {
  int status = 1;
  GdiDc* dc = qqgemf("direct.emf", "d", 100, 50, &status);
  ASSERT_NE(dc, nullptr);
  const GdiPoint small[3] = {{0, 0}, {10, 0}, {5, 5}};
  const GdiPoint large[3] = {{0, 0}, {70000, 0}, {5, -70000}};
  qqgpgn(dc, small, 3);
  qqgpgn(dc, large, 3);
  EXPECT_EQ(qqgdcc(dc, nullptr, 0), 0);
  const test::Metafile m = test::read_emf(test::read_file(dir_ / "direct.emf"));
  ASSERT_EQ(m.error, "");
  ASSERT_EQ(m.records.size(), 4u);
  EXPECT_EQ(m.records[1].type, 86u);  // 16-bit points
  EXPECT_EQ(m.records[2].type, 3u);   // 32-bit points
  EXPECT_EQ(m.records[2].s32(20 + 8), 70000);
  EXPECT_EQ(m.records[2].s32(20 + 20), -70000);
  // The bounds of the wide polygon.
  EXPECT_EQ(m.records[2].s32(4), -70000);
  EXPECT_EQ(m.records[2].s32(8), 70000);
}

TEST_F(GdiFileTest, WritersReportFilesThatCannotBeOpened) {
  int status = 0;
  EXPECT_EQ(qqgwmf("no/such/folder/a.wmf", 0, &status), nullptr);
  EXPECT_EQ(status, -1);
  status = 0;
  EXPECT_EQ(qqgemf("no/such/folder/a.emf", "x", 1, 1, &status), nullptr);
  EXPECT_EQ(status, -1);
}

TEST(GdiMetrics, FamiliesAndSizes) {
  GdiFont arial{};
  arial.height = -1000;  // an em of 1000 units
  std::snprintf(arial.face, sizeof arial.face, "Arial");
  const GdiMetrics a = qqgfmt(arial);
  EXPECT_EQ(a.ascent, 905);
  EXPECT_EQ(a.descent, 212);
  EXPECT_EQ(a.leading, 117);
  // A positive height is the cell: ascent and descent.
  arial.height = 1117;
  const GdiMetrics cell = qqgfmt(arial);
  EXPECT_EQ(cell.ascent + cell.descent, 1117);
  // Courier: every character 0.6 em; proportional faces: W wider than i.
  GdiFont courier{};
  courier.height = -100;
  std::snprintf(courier.face, sizeof courier.face, "Courier");
  EXPECT_NEAR(qqgchw(courier, 'W'), 60, 0.5);
  EXPECT_NEAR(qqgchw(courier, 'i'), 60, 0.5);
  arial.height = -100;
  EXPECT_GT(qqgchw(arial, 'W'), 1.5 * qqgchw(arial, 'i'));
  GdiFont bold = arial;
  bold.weight = kWeightBold;
  EXPECT_GE(qqgchw(bold, 'n'), qqgchw(arial, 'n'));
}

}  // namespace
}  // namespace talvek
