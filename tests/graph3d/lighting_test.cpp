// The lighting model against hand-computed sums of its ambient, diffuse
// and specular terms, the light and material setters with their warnings,
// the placement of lights in and outside a 3-D axis system, the colours of
// lit polygons under FLAT and SMOO shading and the exchange of the front
// and back attributes.
#include <cmath>
#include <functional>
#include <string>

#include "core/core.h"
#include "draw/colours.h"
#include "graph3d/graph3d.h"
#include "support/recording_test.h"
#include "talvek.h"

namespace talvek {
namespace {

// Drives the public light and material setters and then looks at their effect in two ways: in the
// stored fields of ctx->g3d.shd, and in the colours that the internal routines compute from them.
// The tests share the plot context, so what one call sets stays in force for the calls after it.
// Most tests open the axis system first, because light positions are held in box coordinates, in
// which each axis of 0..10 runs from -1 to 1. Expected colours rest on the default ambient part of
// 0.04 and diffuse part of 0.8, which give 0.84 for a surface that squarely faces one light.
class LightingTest : public test::RecordingTest {
 protected:
  // A failed ASSERT_EQ in here returns from this helper only; the calling test runs on.
  void open_3d() {
    nograf();
    graf3d(0, 10, 0, 2, 0, 10, 0, 2, 0, 10, 0, 2);
    ASSERT_EQ(ctx->core.nlevel, 3);
  }
  // Scales the normal to unit length before it calls qqlitc, so callers can pass a plain direction
  // such as (4, -5, 4). A zero normal would divide by zero.
  void lit(double x, double y, double z, double nx, double ny, double nz, double out[3]) {
    const double n = std::sqrt(nx * nx + ny * ny + nz * nz);
    qqlitc(ctx, x, y, z, nx / n, ny / n, nz / n, out);
  }
};

// The default eye and light 1 both stand at (4, -5, 4) in the default box.
constexpr double kL[3] = {4, -5, 4};
// 16 + 25 + 16 = 57, so the eye and light 1 are about 7.55 from the box centre, the point lit in
// the model test. The attenuation cases use it as their distance: the quadratic one divides by 1 +
// 0.5 * 57 = 29.5.
const double kLen = std::sqrt(57.0);

TEST_F(LightingTest, ModelMatchesHandComputedSums) {
  struct Case {
    const char* what;
    std::function<void()> setup;
    double n[3];
    double rgb[3];
  };
  // With the light straight above and the normal +z, the reflected ray is +z too, so this is the
  // cosine of the specular term. It is about 0.53; squared and times 0.5 it adds 0.14 to 0.84,
  // which stays below the limit of 1. With exponent 0 the power is 1 and the whole 0.1 is added.
  const double c = 4 / kLen;  // cosine between +z and the eye direction
  const Case cases[] = {
      {"defaults, facing the light", [] {}, {4, -5, 4}, {0.84, 0.84, 0.84}},
      {"defaults, facing away", [] {}, {-4, 5, -4}, {0.04, 0.04, 0.04}},
      {"light off", [] { litmod(1, "OFF"); }, {4, -5, 4}, {0.04, 0.04, 0.04}},
      {"coloured diffuse material", [] { matop3(1, 0, 0.5, "DIFF"); }, {4, -5, 4}, {1.0, 0.04, 0.54}},
      {"ambient light", [] { litop3(1, 0.5, 0.25, 0, "AMBI"); }, {-4, 5, -4}, {0.14, 0.09, 0.04}},
      {"linear attenuation", [] { litopt(1, 1, "LINE"); }, {4, -5, 4},
       {0.04 + 0.8 / (1 + kLen), 0.04 + 0.8 / (1 + kLen), 0.04 + 0.8 / (1 + kLen)}},
      {"quadratic attenuation", [] { litopt(1, 0.5, "QUAD"); }, {4, -5, 4},
       {0.04 + 0.8 / 29.5, 0.04 + 0.8 / 29.5, 0.04 + 0.8 / 29.5}},
      {"constant 0 saturates", [] { litopt(1, 0, "CONS"); }, {4, -5, 4}, {1, 1, 1}},
      {"specular from above",
       [] {
         litpos(1, 0, 0, 5, "ABS");
         matopt(0.5, "SPEC");
         matopt(2, "EXPO");
       },
       {0, 0, 1},
       {0.84 + 0.5 * c * c, 0.84 + 0.5 * c * c, 0.84 + 0.5 * c * c}},
      {"specular, exponent 0",
       [] {
         litpos(1, 0, 0, 5, "ABS");
         matopt(0.1, "SPEC");
       },
       {0, 0, 1},
       {0.94, 0.94, 0.94}},
      {"second coloured light",
       [] {
         litmod(1, "OFF");
         litmod(2, "ON");
         litpos(2, 0, 0, 5, "ABS");
         litop3(2, 0.25, 0.5, 1, "DIFF");
       },
       {0, 0, 1},
       {0.24, 0.44, 0.84}},
      {"two lights saturate", [] { litmod(2, "ON"); }, {4, -5, 4}, {1, 1, 1}},
  };
  for (const Case& k : cases) {
    // Each case gets a new plot, since the lights and materials set by the case before would
    // otherwise enter its sums.
    tlvfin();
    start_plot();
    open_3d();
    light("ON");
    k.setup();
    double rgb[3];
    lit(0, 0, 0, k.n[0], k.n[1], k.n[2], rgb);
    for (int i = 0; i < 3; ++i) EXPECT_NEAR(rgb[i], k.rgb[i], 1e-12) << k.what << " component " << i;
  }
}

TEST_F(LightingTest, SettersRefuseBadValuesAndKeepTheOldOnes) {
  struct Case {
    const char* what;
    std::function<void()> call;
    const char* warning;
  };
  // Light numbers 0, 9 and 10 and unknown keywords give warning 2, values out of range warning 1.
  // NaN has its own case because a comparison with zero is false for it.
  const Case cases[] = {
      {"light 0", [] { litop3(0, 1, 1, 1, "DIFF"); }, "Warning 2"},
      {"light 9", [] { litpos(9, 1, 1, 1, "ABS"); }, "Warning 2"},
      {"negative intensity", [] { litopt(1, -1, "DIFF"); }, "Warning 1"},
      {"negative component", [] { litop3(1, 1, -0.5, 1, "DIFF"); }, "Warning 1"},
      {"NaN component", [] { matop3(NAN, 1, 1, "DIFF"); }, "Warning 1"},
      {"negative exponent", [] { matopt(-2, "EXPO"); }, "Warning 1"},
      {"unknown key", [] { matopt(1, "SHIN"); }, "Warning 2"},
      {"unknown kind", [] { litpos(1, 1, 1, 1, "POLR"); }, "Warning 2"},
      {"litmod 10", [] { litmod(10, "ON"); }, "Warning 2"},
  };
  open_3d();
  for (const Case& k : cases) {
    capture();
    k.call();
    const std::string out = captured();
    EXPECT_NE(out.find(k.warning), std::string::npos) << k.what << out;
  }
  // The refused calls must leave the defaults in place: the diffuse factor stays 0.8, the exponent
  // 0 and the x position of light 1 is still 4.
  const ShadingArea& s = ctx->g3d.shd;
  EXPECT_EQ(s.xlitdf[0][1], 1.0);
  EXPECT_EQ(s.xmtdff[0], 0.8);
  EXPECT_EQ(s.xmtexf, 0.0);
  EXPECT_EQ(s.xlitps[0][0], 4.0);
  EXPECT_EQ(s.nliton[9 - 1 - 1], 0);
}

TEST_F(LightingTest, MaterialsFollowTheFaceSelector) {
  matopt(0.5, "DIFF");  // always the front set
  setfce("BOTT");
  // Replaces the 0.5 in the front set although BOTT is selected, so the back set keeps 0.8. The
  // AMBI and EXPO calls after it do follow the selector and change the back set only.
  matopt(0.3, "DIFF");
  matop3(0.1, 0.2, 0.3, "AMBI");
  matopt(4, "EXPO");
  const ShadingArea& s = ctx->g3d.shd;
  EXPECT_EQ(s.xmtdff[0], 0.3);
  EXPECT_EQ(s.xmtdfb[0], 0.8);
  EXPECT_EQ(s.xmtamf[2], 0.2);
  EXPECT_EQ(s.xmtamb[2], 0.3);
  EXPECT_EQ(s.xmtexf, 0.0);
  EXPECT_EQ(s.xmtexb, 4.0);
  setfce("BOTH");
  matop3(0.6, 0.6, 0.6, "SPEC");
  EXPECT_EQ(s.xmtspf[1], 0.6);
  EXPECT_EQ(s.xmtspb[1], 0.6);
}

TEST_F(LightingTest, LightsGivenInThe3dSystemActAtOnceInBoxCoordinates) {
  open_3d();
  litpos(1, 10, 5, 10, "USER");
  const ShadingArea& s = ctx->g3d.shd;
  // The first index is the coordinate, the second the light. User value 10 on an axis of 0..10
  // becomes 1 and the middle value 5 becomes 0.
  EXPECT_DOUBLE_EQ(s.xlitps[0][0], 1.0);
  EXPECT_DOUBLE_EQ(s.xlitps[1][0], 0.0);
  EXPECT_DOUBLE_EQ(s.xlitps[2][0], 1.0);
  EXPECT_EQ(s.nlitpm[0], 1);
  light("ON");
  double rgb[3];
  lit(0, 0, 0, 1, 0, 1, rgb);
  EXPECT_NEAR(rgb[0], 0.84, 1e-12);
  // The angles are a rotation and an elevation in degrees, followed by the distance: 90 and 0 at
  // distance 5 lie on the positive x axis.
  litpos(2, 90, 0, 5, "ANGL");
  EXPECT_NEAR(s.xlitps[0][1], 5.0, 1e-6);
  EXPECT_NEAR(s.xlitps[1][1], 0.0, 1e-6);
  EXPECT_NEAR(s.xlitps[2][1], 0.0, 1e-12);
  litpos(3, 0.5, -0.5, 0.25, "ABS");
  EXPECT_EQ(s.xlitps[1][2], -0.5);
  // A later axis system with other limits keeps the box position.
  endgrf();
  graf3d(0, 20, 0, 5, 0, 20, 0, 5, 0, 20, 0, 5);
  // On the new limits 0..20 the user value 10 would be the box middle, 0; the stored 1 shows that
  // the position is not converted a second time.
  EXPECT_DOUBLE_EQ(s.xlitps[0][0], 1.0);
}

TEST_F(LightingTest, LightsGivenBeforeTheAxisSystemAreConvertedByIt) {
  litpos(1, 10, 0, 5, "USER");
  litpos(2, 0, 90, 3, "ANGL");
  const ShadingArea& s = ctx->g3d.shd;
  // Mode 2 marks a position still in user coordinates, held as given until graf3d knows the
  // limits. It then becomes mode 1, and (10, 0, 5) turns into (1, -1, 0).
  EXPECT_EQ(s.nlitpm[0], 2);
  EXPECT_EQ(s.xlitps[0][0], 10.0);
  open_3d();
  EXPECT_EQ(s.nlitpm[0], 1);
  EXPECT_DOUBLE_EQ(s.xlitps[0][0], 1.0);
  EXPECT_DOUBLE_EQ(s.xlitps[1][0], -1.0);
  EXPECT_DOUBLE_EQ(s.xlitps[2][0], 0.0);
  EXPECT_NEAR(s.xlitps[2][1], 3.0, 1e-9);
  EXPECT_NEAR(s.xlitps[0][1], 0.0, 1e-6);
}

TEST_F(LightingTest, PolygonColoursAreAveragedUnlessSmoothUnderAZBuffer) {
  open_3d();
  light("ON");
  // A triangle in the plane z = 0 whose side-0 normal is +z; light 1
  // straight above its first corner.
  double x[3] = {0, 1, 0}, y[3] = {0, 0, 1}, z[3] = {0, 0, 0};
  litpos(1, 0, 0, 1, "ABS");
  double r[3], g[3], b[3];
  const int flat = qqlitt(ctx, x, y, z, r, g, b, 3, 0);
  // The other two corners are sqrt(2) from the light and see it at a cosine of 1 / sqrt(2), which
  // gives about 0.606. Distance itself does not dim the light by default. The mean of the three
  // corners is about 0.684.
  const double far = 0.04 + 0.8 / std::sqrt(2.0);
  const double mean = (0.84 + 2 * far) / 3;
  EXPECT_EQ(flat, intrgb(mean, mean, mean));
  // Without pixel shading the vertex colours are the model's own.
  EXPECT_NEAR(r[0], 0.84, 1e-12);
  EXPECT_NEAR(r[1], far, 1e-12);
  // The back side sees the light from behind.
  qqlitt(ctx, x, y, z, r, g, b, 3, 1);
  EXPECT_NEAR(r[0], 0.04, 1e-12);
  // Pixel shading: FLAT gives every vertex the mean, SMOO keeps them.
  ctx->core.nimgon = 1;
  qqlitt(ctx, x, y, z, r, g, b, 3, 0);
  EXPECT_NEAR(r[0], mean, 1e-12);
  EXPECT_NEAR(g[2], mean, 1e-12);
  shdmod("SMOO", "SURF");
  qqlitt(ctx, x, y, z, r, g, b, 3, 0);
  EXPECT_NEAR(r[0], 0.84, 1e-12);
  EXPECT_NEAR(b[1], far, 1e-12);
  // Radial normals: a point on the unit sphere towards the light.
  const double px[1] = {0}, py[1] = {0}, pz[1] = {0.5}, qx[1] = {0}, qy[1] = {0}, qz[1] = {0};
  // The normal runs from the q point to the p point, here +z towards the light; side 1 reverses it
  // and leaves only the ambient 0.04.
  qqlitn(ctx, px, py, pz, qx, qy, qz, r, g, b, 1, 0);
  EXPECT_NEAR(r[0], 0.84, 1e-12);
  qqlitn(ctx, px, py, pz, qx, qy, qz, r, g, b, 1, 1);
  EXPECT_NEAR(r[0], 0.04, 1e-12);
  ctx->core.nimgon = 0;
}

TEST_F(LightingTest, FrontAndBackExchangeInPairs) {
  open_3d();
  mshclr(3);
  setfce("BOTT");
  mshclr(5);
  matop3(0.1, 0.1, 0.1, "DIFF");
  Graph3dArea& g = ctx->g3d;
  // With nsurcl set, the surface colours come from nsurcc, front first and back second.
  g.nsurcl = 1;
  g.nsurcc[0] = 40;
  g.nsurcc[1] = 90;
  qqswfb(ctx);  // lighting off: the materials stay
  EXPECT_EQ(g.nmshcl, 5);
  EXPECT_EQ(g.nmshcb, 3);
  EXPECT_EQ(g.nsurcc[0], 90);
  EXPECT_EQ(g.shd.xmtdff[0], 0.8);
  // Swaps back before the lighting is switched on. Materials are exchanged only while lighting is
  // on, so both calls of a pair need the same switch setting, or the materials would end up on the
  // wrong sides.
  qqswfb(ctx);
  light("ON");
  qqswfb(ctx);
  EXPECT_EQ(g.shd.xmtdff[0], 0.1);
  EXPECT_EQ(g.shd.xmtdfb[0], 0.8);
  qqswfb(ctx);
  EXPECT_EQ(g.nmshcl, 3);
  EXPECT_EQ(g.nsurcc[0], 40);
  EXPECT_EQ(g.shd.xmtdff[0], 0.8);
}

TEST_F(LightingTest, UnlitColourChoice) {
  open_3d();
  setclr(70);
  double r[2], g[2], b[2];
  EXPECT_EQ(qqclr3(ctx, r, g, b, 2), 70);
  ctx->g3d.nsurcl = 1;
  ctx->g3d.nsurcc[0] = 120;
  EXPECT_EQ(qqclr3(ctx, r, g, b, 2), 120);
  // A surface colour of -1 counts as not set, so the current colour 70 applies again.
  ctx->g3d.nsurcc[0] = -1;
  EXPECT_EQ(qqclr3(ctx, r, g, b, 2), 70);
  ctx->g3d.shd.nsurmh = 2;
  EXPECT_EQ(qqclr3(ctx, r, g, b, 2), ctx->draw.nclrbk);
  // Under pixel shading the arrays receive the colour.
  ctx->g3d.shd.nsurmh = 0;
  ctx->core.nimgon = 1;
  qqclr3(ctx, r, g, b, 2);
  double er, eg, eb;
  qqcrgb(ctx, 70, &er, &eg, &eb);
  // Checking different elements of the arrays shows that the colour is stored for more than the
  // first vertex.
  EXPECT_EQ(r[1], er);
  EXPECT_EQ(b[0], eb);
  ctx->core.nimgon = 0;
}

TEST_F(LightingTest, GetlitFollowsTheSwitch) {
  open_3d();
  setclr(33);
  // With lighting off the normal has no effect and the current colour comes back; with it on, the
  // same call returns the lit colour as an RGB value.
  EXPECT_EQ(getlit(0, 0, 0, 4 / kLen, -5 / kLen, 4 / kLen), 33);
  light("ON");
  EXPECT_EQ(getlit(0, 0, 0, 4 / kLen, -5 / kLen, 4 / kLen), intrgb(0.84, 0.84, 0.84));
  light("OFF");
  EXPECT_EQ(ctx->g3d.shd.nlight, 0);
}

}  // namespace
}  // namespace talvek
