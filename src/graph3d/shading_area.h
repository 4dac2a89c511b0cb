// Fields of PlotContext owned by the shaded 3-D output: the lighting model
// and the two material sets, the mesh mode of shaded figures, the z-buffer
// settings, the depth list and PLY export switches. Held in Graph3dArea.
#pragma once
#include <cstdint>

namespace talvek {

struct ShadingArea {
  // ---- Lighting (lighting.cpp) ----
  int32_t nlight;        // lighting on (1) or off (0)
  int32_t nliton[8];     // light i on (1) or off (0)
  double xlitam[8][3];   // ambient RGB intensity of light i
  double xlitdf[8][3];   // diffuse RGB intensity of light i
  double xlitsp[8][3];   // specular RGB intensity of light i
  double xlitat[3][8];   // attenuation: constant, linear, quadratic term of light i
  int32_t nlitpm[8];     // how xlitps holds light i: 1 box coordinates, 2 user values, 3 angles
  double xlitps[3][8];   // position of light i: x, y, z
  double xmtamf[3], xmtamb[3];  // ambient reflectance, front and back
  double xmtdff[3], xmtdfb[3];  // diffuse reflectance, front and back
  double xmtspf[3], xmtspb[3];  // specular reflectance, front and back
  double xmtexf, xmtexb;        // specular exponent, front and back
  double xgamb[3];              // global ambient light of the model

  // ---- Shaded figures ----
  int32_t nsurmh;  // mesh mode: 0 OFF, 1 ON, 2 ONLY, 3 LINE, 4 POIN
  int32_t nshd3d;  // mesh edges of a polygon: 0 all, k in 1..n edge k only, other values none

  // ---- Z-buffer (zbuffer3d.cpp) ----
  uint8_t nzbfmd;     // 1: a z-buffer start makes a depth buffer; 0: drawing order only
  double xzbscl;      // resolution factor of the z-buffer picture of page formats, 1..10
  double xrasfc;      // device units to picture pixels while a page format's z-buffer renders, else 1
  int32_t nzbsiz[2];  // picture size that a page format's z-buffer replaced
  uint8_t nzbdep;     // a depth buffer of an earlier start is still held (zbfmod OFF at its end)

  // ---- Depth list (depth_sort.cpp) ----
  uint8_t ndbfon;  // 1 while a depth list is open
  uint8_t ndbfmd;  // 1: collect and sort; 0: the list is only marked open

  // ---- PLY export (ply.cpp) ----
  uint8_t nplyon;  // 1 between plyini and plyfin
};

}  // namespace talvek
