// A small reader of the ASCII PLY files of PLY export, for tests: the
// corners of every face in file order, each as x, y, z (the vertex
// element's first three properties).
#pragma once
#include <array>
#include <string>
#include <vector>

namespace talvek::test {

using PlyFace = std::vector<std::array<double, 3>>;

// The faces of the file; empty when it cannot be read or its head is not
// that of an ASCII PLY file.
std::vector<PlyFace> read_ply_faces(const std::string& path);

}  // namespace talvek::test
