// The picture kinds of the picture-file dispatch: which encoder status
// becomes which warning, and warning 240 for a kind without an encoder.
#include <string>

#include "core/core.h"
#include "formats/picture.h"
#include "support/test_support.h"

namespace talvek {
namespace {

class PictureKindsTest : public test::LibraryTest {};

TEST_F(PictureKindsTest, EachStatusBecomesTheWarningOfItsKind) {
  PlotContext* ctx = qqlevl(0, 3, "test");
  struct Case {
    int kind, status, warning;
  };
  // IMAG answers with the statuses of its transfer (1, 2); the other
  // encoders with -1 and -2, PNG's other statuses are compressor errors;
  // a status that a kind does not know gives no warning.
  const Case cases[] = {
      {2, 1, 36},  {2, 2, 53},  {2, -1, 0},  {2, -2, 0},  {4, -1, 36}, {4, -2, 53}, {4, 1, 126},
      {4, -3, 126}, {1, -1, 36}, {1, -2, 53}, {1, 1, 0},  {5, -2, 53}, {6, -1, 36}, {7, -2, 53},
      {7, 3, 0},   {8, -1, 36}, {9, -2, 53}, {9, 1, 0},  {1, 0, 0},   {4, 0, 0},   {3, -1, 36},
      {0, -2, 53}, {10, -1, 36}, {-1, 5, 0},
  };
  for (const Case& cs : cases) {
    capture();
    EXPECT_EQ(qqwirs(ctx, cs.kind, cs.status), cs.warning) << cs.kind << " " << cs.status;
    const std::string out = captured();
    EXPECT_EQ(out.find("ZLIB error") != std::string::npos, cs.warning == 126) << cs.kind << " " << out;
  }
}

TEST_F(PictureKindsTest, AKindWithoutEncoderGivesWarning240) {
  PlotContext* ctx = qqlevl(0, 3, "test");
  for (int kind : {1, 2, 4, 5, 6, 7, 8, 9}) EXPECT_EQ(qqwenc(ctx, kind), 1) << kind;
  for (int kind : {0, 3, 10, -1, 1000}) {
    capture();
    EXPECT_EQ(qqwenc(ctx, kind), 0) << kind;
    const std::string out = captured();
    EXPECT_NE(out.find("Warning 240"), std::string::npos) << kind << " " << out;
  }
}

}  // namespace
}  // namespace talvek
