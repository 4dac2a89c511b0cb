// The module's own quick plots: plot, scattr, plot3, surf3, surface,
// surshade, contour and conshade
// draw a complete axis system with the data in one call and leave the page
// open. The first one opens the page (a screen window unless the script
// chose an output with metafl); later ones clear it (unless ERASE is set to
// a value other than 1) and draw anew.
//
// Arguments are converted and the quick-plot variables copied with the
// interpreter lock held; everything from the opening of the page to the
// screen update runs without it, on the copies only.
#include <algorithm>
#include <climits>
#include <cmath>
#include <cstdio>
#include <cstdlib>

#include "binding/binding.h"
#include "core/context.h"
#include "session/quickplots.h"
#include "talvek.h"

namespace talvek::binding {

namespace {

enum QuickKind { kPlot, kScatter, kPoints3, kCells, kContour, kConshade, kMesh, kShaded };

const char* const kAxis[3] = {"X", "Y", "Z"};

// The length of a vector argument; empty sequences have no data to scale
// and raise ValueError.
int vector_length(PyObject* obj, int* n) {
  const Py_ssize_t len = seq_length(obj);
  if (len < 0) return -1;
  if (len == 0) {
    PyErr_SetString(PyExc_ValueError, "empty sequence");
    return -1;
  }
  if (len > INT_MAX) {
    PyErr_SetString(PyExc_MemoryError, "out of memory");
    return -1;
  }
  *n = static_cast<int>(len);
  return 0;
}

// qp_minmax: smallest and largest of n values (n >= 1); values without
// data (not finite) are passed over while a finite one exists.
void qp_minmax(const double* v, long long n, double out[2]) {
  out[0] = out[1] = v[0];
  bool finite = std::isfinite(v[0]);
  for (long long i = 1; i < n; ++i) {
    if (!std::isfinite(v[i])) continue;
    if (!finite) out[0] = out[1] = v[i];
    finite = true;
    out[0] = std::min(out[0], v[i]);
    out[1] = std::max(out[1], v[i]);
  }
}

// qp_axis_scale: how axis 0..2 is scaled. The four values passed to the
// axis-system routine are used only when XMIN, XMAX, XOR and XSTEP (for
// axis X) are all set; otherwise the axis is scaled automatically, inside
// XMIN..XMAX when both are set.
void qp_axis_scale(const QuickVarSnapshot* vars, const double range[2], int axis, double out[4]) {
  auto number = [&](const char* suffix, double* v) {
    char name[16];
    std::snprintf(name, sizeof name, "%s%s", kAxis[axis], suffix);
    return qp_snapshot_number(vars, name, v);
  };
  double r[2] = {range[0], range[1]};
  for (int k = 0; k < 4; ++k) out[k] = 0.0;
  double v;
  if (number("AUTO", &v) && v != 0) {
    setscl(r, 2, kAxis[axis]);
    return;
  }
  int types[3] = {0, 0, 0};
  getscl(&types[0], &types[1], &types[2]);
  double lo, hi, org, step;
  if (number("MIN", &lo) && number("MAX", &hi)) {
    if (number("OR", &org) && number("STEP", &step)) {
      out[0] = lo;
      out[1] = hi;
      out[2] = org;
      out[3] = step;
      return;
    }
    r[0] = types[axis] == 1 ? std::pow(10.0, lo) : lo;
    r[1] = types[axis] == 1 ? std::pow(10.0, hi) : hi;
  }
  setscl(r, 2, kAxis[axis]);
}

struct QuickData {
  QuickKind kind;
  double* x = nullptr;
  double* y = nullptr;
  double* z = nullptr;
  double* levels = nullptr;
  int nx = 0, ny = 0, nlev = 0;
  bool given_levels = false;
  int metafl_called = 0;
  QuickVarSnapshot* vars = nullptr;

  ~QuickData() {
    free_array(x);
    free_array(y);
    free_array(z);
    free_array(levels);
    qp_snapshot_free(vars);
  }
};

// Everything between the opening of the page and the screen update; runs
// without the interpreter lock.
void draw(QuickData& d) {
  const QuickKind kind = d.kind;
  double v;
  if (getlev() != 0) {
    if (!(qp_snapshot_number(d.vars, "ERASE", &v) && v != 1)) erase();
    reset("setscl");
  } else {
    if (!d.metafl_called) metafl("xwin");
    tlvini();
    complx();
    nochek();
  }
  if (getlev() >= 2) endgrf();
  pagera();
  if (kind == kPlot) {
    incmrk(0);
  } else if (kind == kScatter) {
    incmrk(-1);
    marker(3);
    hsymbl(10);
  } else if (kind == kContour || kind == kConshade) {
    labels("float", "contour");
  }
  qp_snapshot_apply(d.vars);
  double xr[2], yr[2], zr[2] = {0, 0};
  qp_minmax(d.x, d.nx, xr);
  qp_minmax(d.y, d.ny, yr);
  if (d.z) qp_minmax(d.z, kind == kPoints3 ? d.nx : static_cast<long long>(d.nx) * d.ny, zr);
  if ((kind == kContour || kind == kConshade) && !d.given_levels)
    for (int i = 0; i < d.nlev; ++i) d.levels[i] = zr[0] + i * (zr[1] - zr[0]) / 9.0;
  double sx[4], sy[4], sz[4];
  qp_axis_scale(d.vars, xr, 0, sx);
  qp_axis_scale(d.vars, yr, 1, sy);
  if (kind == kCells || kind == kPoints3 || kind == kMesh || kind == kShaded) qp_axis_scale(d.vars, zr, 2, sz);
  switch (kind) {
    case kPlot:
    case kScatter:
      graf(sx[0], sx[1], sx[2], sx[3], sy[0], sy[1], sy[2], sy[3]);
      title();
      curve(d.x, d.y, d.nx);
      break;
    case kPoints3:
      graf3(sx[0], sx[1], sx[2], sx[3], sy[0], sy[1], sy[2], sy[3], sz[0], sz[1], sz[2], sz[3]);
      title();
      curve3(d.x, d.y, d.z, d.nx);
      break;
    case kCells: {
      graf3(sx[0], sx[1], sx[2], sx[3], sy[0], sy[1], sy[2], sy[3], sz[0], sz[1], sz[2], sz[3]);
      title();
      const int colour = getclr();
      if (getlev() >= 2) qqqcel(qqgctx(), d.x, d.nx, d.y, d.ny, d.z);
      setclr(colour);
      break;
    }
    case kContour: {
      graf(sx[0], sx[1], sx[2], sx[3], sy[0], sy[1], sy[2], sy[3]);
      title();
      const int h = gethgt();
      height(25);
      for (int i = 0; i < d.nlev; ++i) contur(d.x, d.nx, d.y, d.ny, d.z, d.levels[i]);
      height(h);
      break;
    }
    case kConshade:
      graf(sx[0], sx[1], sx[2], sx[3], sy[0], sy[1], sy[2], sy[3]);
      title();
      conshd(d.x, d.nx, d.y, d.ny, d.z, d.levels, d.nlev);
      break;
    case kMesh:
    case kShaded:
      noclip();
      graf3d(sx[0], sx[1], sx[2], sx[3], sy[0], sy[1], sy[2], sy[3], sz[0], sz[1], sz[2], sz[3]);
      title();
      if (kind == kMesh)
        surfce(d.x, d.nx, d.y, d.ny, d.z);
      else
        surshd(d.x, d.nx, d.y, d.ny, d.z);
      reset("noclip");
      break;
  }
  sendbf();
}

PyObject* quick_plot(const char* method, QuickKind kind, PyObject* args) {
  QuickData d;
  d.kind = kind;
  PyObject *a = nullptr, *b = nullptr, *c = nullptr, *levels = nullptr;
  if (kind == kPlot || kind == kScatter) {
    if (!PyArg_ParseTuple(args, "OO", &a, &b)) return nullptr;
    int nx, ny;
    if (vector_length(a, &nx) < 0 || vector_length(b, &ny) < 0) return nullptr;
    if (nx != ny) {
      PyErr_SetString(PyExc_ValueError, "mismatch of array sizes");
      return nullptr;
    }
    d.nx = d.ny = nx;
    const ArgWhere wx{method, "x"}, wy{method, "y"};
    if (!(d.x = seq_to_doubles(a, nx, &wx)) || !(d.y = seq_to_doubles(b, ny, &wy))) return nullptr;
  } else if (kind == kPoints3) {
    if (!PyArg_ParseTuple(args, "OOO", &a, &b, &c)) return nullptr;
    int nx, ny, nz;
    if (vector_length(a, &nx) < 0 || vector_length(b, &ny) < 0 || vector_length(c, &nz) < 0) return nullptr;
    if (nx != ny || nx != nz) {
      PyErr_SetString(PyExc_ValueError, "mismatch of array sizes");
      return nullptr;
    }
    d.nx = d.ny = nx;
    const ArgWhere wx{method, "x"}, wy{method, "y"}, wz{method, "z"};
    if (!(d.x = seq_to_doubles(a, nx, &wx)) || !(d.y = seq_to_doubles(b, nx, &wy)) ||
        !(d.z = seq_to_doubles(c, nx, &wz)))
      return nullptr;
  } else {
    const bool grid = kind == kCells || kind == kMesh || kind == kShaded;
    const char* format = grid ? "OOO" : "OOO|O";
    if (!PyArg_ParseTuple(args, format, &c, &a, &b, &levels)) return nullptr;
    if (vector_length(a, &d.nx) < 0 || vector_length(b, &d.ny) < 0) return nullptr;
    if (grid && (d.nx < 2 || d.ny < 2)) {
      PyErr_SetString(PyExc_ValueError, "at least two x and two y values are needed");
      return nullptr;
    }
    if (levels) {
      if (vector_length(levels, &d.nlev) < 0) return nullptr;
      d.given_levels = true;
    } else if (!grid) {
      d.nlev = 10;
    }
    const ArgWhere wx{method, "x"}, wy{method, "y"}, wz{method, "z"}, wl{method, "levels"};
    if (!(d.x = seq_to_doubles(a, d.nx, &wx)) || !(d.y = seq_to_doubles(b, d.ny, &wy))) return nullptr;
    if (!(d.z = matrix_to_doubles(c, d.nx, d.ny, &wz))) return nullptr;
    if (d.given_levels) {
      if (!(d.levels = seq_to_doubles(levels, d.nlev, &wl))) return nullptr;
    } else if (d.nlev > 0) {
      d.levels = static_cast<double*>(std::calloc(static_cast<size_t>(d.nlev), sizeof(double)));
      if (!d.levels) {
        PyErr_SetString(PyExc_MemoryError, "out of memory");
        return nullptr;
      }
    }
  }
  (void)method;
  d.metafl_called = binding_state().metafl_called;
  if (!(d.vars = qp_snapshot())) return nullptr;
  {
    LibraryCall library;
    Py_BEGIN_ALLOW_THREADS;
    draw(d);
    Py_END_ALLOW_THREADS;
  }
  if (raise_callback_error() < 0) return nullptr;
  Py_RETURN_NONE;
}

}  // namespace

PyObject* py_plot(PyObject*, PyObject* args) { return quick_plot("plot", kPlot, args); }
PyObject* py_scattr(PyObject*, PyObject* args) { return quick_plot("scattr", kScatter, args); }
PyObject* py_surf3(PyObject*, PyObject* args) { return quick_plot("surf3", kCells, args); }
PyObject* py_plot3(PyObject*, PyObject* args) { return quick_plot("plot3", kPoints3, args); }
PyObject* py_surface(PyObject*, PyObject* args) { return quick_plot("surface", kMesh, args); }
PyObject* py_surshade(PyObject*, PyObject* args) { return quick_plot("surshade", kShaded, args); }
PyObject* py_contour(PyObject*, PyObject* args) { return quick_plot("contour", kContour, args); }
PyObject* py_conshade(PyObject*, PyObject* args) { return quick_plot("conshade", kConshade, args); }

}  // namespace talvek::binding
