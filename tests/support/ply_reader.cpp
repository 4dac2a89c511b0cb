/*
 * Reads the header for the element counts, then the vertices, then the faces, whose indices are
 * replaced by the corner coordinates. This relies on the vertices standing before the faces.
 */
#include "support/ply_reader.h"

#include <cstdio>
#include <fstream>
#include <sstream>

namespace talvek::test {

std::vector<PlyFace> read_ply_faces(const std::string& path) {
  std::ifstream in(path);
  std::string line;
  if (!std::getline(in, line) || line != "ply") return {};
  if (!std::getline(in, line) || line != "format ascii 1.0") return {};
  int nv = -1, nf = -1;
  while (std::getline(in, line) && line != "end_header") {
    // Lines that do not match leave the counts as they are, so -1 afterwards means a missing
    // element.
    std::sscanf(line.c_str(), "element vertex %d", &nv);
    std::sscanf(line.c_str(), "element face %d", &nf);
  }
  if (nv < 0 || nf < 0) return {};
  std::vector<std::array<double, 3>> v(static_cast<size_t>(nv));
  for (auto& p : v) {
    if (!std::getline(in, line)) return {};
    std::istringstream s(line);
    s >> p[0] >> p[1] >> p[2];
  }
  std::vector<PlyFace> out;
  for (int i = 0; i < nf; ++i) {
    if (!std::getline(in, line)) return {};
    std::istringstream s(line);
    int k = 0;
    s >> k;
    PlyFace f;
    for (int j = 0; j < k; ++j) {
      int idx = -1;
      s >> idx;
      // Indices start at 0. A line with too few of them leaves idx at -1 and is refused here.
      if (idx < 0 || idx >= nv) return {};
      f.push_back(v[static_cast<size_t>(idx)]);
    }
    out.push_back(f);
  }
  return out;
}

}  // namespace talvek::test
