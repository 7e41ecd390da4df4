#pragma once
// A tiny Wavefront OBJ reader for static level geometry (navigation bakes, level colliders).
// Reads `v` and `f` lines only: polygons are fan-triangulated, face corners may be written as
// `i`, `i/t`, `i//n` or `i/t/n`, and negative indices count back from the last vertex read.
// Every other line kind (normals, texture coordinates, groups, materials, comments) is skipped.
// Bad input never throws or crashes: the functions return false and say what is wrong as
// "<file>:<line>: <problem>".
// Engine moments: none (plain data). Messages: none. Routines: none.
#include <string>
#include <string_view>
#include <vector>

#include "platform/math/Vector.h"

namespace engine {

/// An indexed triangle mesh: three indices into `vertices` per triangle.
struct ObjMesh {
  std::vector<Vector3> vertices;  ///< metres, as written in the file (y up)
  std::vector<int> indices;       ///< 3 per triangle, each in [0, vertices.size())

  int triangleCount() const { return static_cast<int>(indices.size() / 3); }
};

/// Parses OBJ text. `sourceName` is used in error messages only.
/// On failure `out` is left empty and `error` holds "<sourceName>:<line>: <problem>".
bool parseObj(std::string_view text, std::string_view sourceName, ObjMesh& out, std::string& error);

/// Reads an OBJ file. On failure `out` is left empty and `error` names the file (and line).
bool loadObjFile(const std::string& path, ObjMesh& out, std::string& error);

}  // namespace engine
