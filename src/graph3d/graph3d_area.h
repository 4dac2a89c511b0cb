// Fields of PlotContext owned by the 3-D graphics: the scaling of the 3-D
// axis system and the surface range of `sursze`.
#pragma once
#include <cstdint>

#include "graph3d/shading_area.h"

namespace talvek {

struct Graph3dArea {
  double xax3d[3][4];  // 3-D scaling per axis: lower, upper, first label, step
  int32_t nsursz;      // 1 after sursze
  double xsursz[4];    // surface range xmin, xmax, ymin, ymax
  double xbox3d[3];    // lengths of the axis box (axis3d)
  int32_t nar3nc[3];   // cell counts of 3-D colour plots (autres3d)
  int32_t nres3u;      // cell-size mode of 3-D colour plots
  int32_t nlab3d;      // 3-D axis labels: 0 STAN, 1 HORI, 2 PARA, 3 OTHE
  int32_t nlb3on;      // 1 = axes of 3-D planes use their own axis-end options
  int32_t nzscal;      // 1 = the colour range of zscale is in force
  double xzscal[2];    // that range: zmin, zmax

  // How 3-D objects are drawn (settings3d.cpp).
  uint8_t nprj3d;      // projection: 0 PERS, 1 ORTH
  double xrot3d[9];    // object rotation about x, y, z in degrees, their sines, their cosines
  uint8_t nrotfl[3];   // rotation about that axis active
  uint8_t nface;       // face of materials and mesh colours: 0 TOP, 1 BOTT, 2 BOTH
  int32_t nclp3d;      // 3-D clipping: 0 WORL, 1 EYE, 2 NONE
  int32_t nmshcl;      // mesh colour of front faces, -1 = current colour
  int32_t nmshcb;      // mesh colour of back faces, -1 = current colour
  int32_t nmshcv;      // segments of tube curves, 0 = automatic
  int32_t nnohid;      // 1 = surfaces without hidden-line removal
  double xhsym3;       // size of 3-D symbols
  double xres3d[3];    // size of 3-D colour cells in user units
  uint8_t ntr3on;      // the 3-D user transformation is active
  double xtr3mt[12];   // the 3-D user transformation, 3 x 4, row by row
  int32_t nshlsf;      // 1 = the next surface shields itself (shlsur)

  // Sides of surfaces, read by the horizon of hidden lines.
  int32_t nsurvs;      // visible side: 0 AUTO, 1 TOP, 2 BOTT, 3 BOTH
  int32_t nsurcl;      // 1 = the two sides have colours of their own
  int32_t nsurcc[2];   // top and bottom colours, -1 = nsurcs
  int32_t nsurcs;      // colour saved at the start of the surface
  int32_t nsursd;      // side whose colour is current: 1 top, 2 bottom
  // Options of the surfaces (surface_mesh.cpp).
  int32_t nsurop;      // lines of surfce: 0 BOTH, 1 XISO, 2 YISO
  int32_t nsfgap;      // 1 after a point without data: the next surface point starts a line

  // The view of the 3-D axis system (view.cpp, chain3d.cpp).
  double xax3us[3][2];  // per axis the smallest and largest user value inside the scaling
  double xview[3];     // viewpoint: as given to view3d, box coordinates after graf3d
  int32_t nvwmod;      // how xview is given: 0 not set, 1 ABS, 2 USER, 3 ANGL
  double xfoc3d[3];    // focus point as given to vfoc3d
  int32_t nfcmod;      // how xfoc3d is given: 0 not set (box centre), 1 ABS, 2 USER
  double xfocbx[3];    // focus point in box coordinates
  double xvup3d;       // up angle of the view in radians
  double xvang;        // half of the view angle in radians
  double xvclp[2];     // front and back clipping distance (back < 0: no back plane)
  double xortsc;       // orthographic scale term: the w row of a parallel view is 2 / xortsc
  double x3dscl;       // projection scale in plot units per view unit
  double x3dcen[2];    // projection centre on the page
  double x3dmat[4][4];  // view matrix, rows x, y, z, w applied to (x, y, z, 1)

  // The 3-D pen (pen3d.cpp).
  double xpen3d[4];    // last point: box coordinates, or homogeneous ones under EYE clipping
  int32_t nout3d;      // that point is outside: axes outside the box (WORL), 1 outside the view (EYE)

  // The plane of the 3-D box that 2-D output is mapped onto (box_planes.cpp).
  int32_t ngrfin;      // 1 while a plane is open; 2, 3 while a fill maps its own points
  double xgrfpl[9];    // P1, P2 - P1, P3 - P2 in box coordinates

  // The depth buffer of the z-buffered routines.
  int32_t nzbfon;      // 1 while a z-buffer is in use
  int32_t nzbfsv;      // 1 while the z-buffer renders through image mode
  int32_t ntrifc;      // 1 while triflc runs

  // Lighting, materials and the shaded output (shading_area.h).
  ShadingArea shd;
};

}  // namespace talvek
