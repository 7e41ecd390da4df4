// libFuzzer target for OBJ level meshes through the navigation bake: every input is an OBJ
// file's text. A refused file must say why on one clean line naming it; an accepted mesh is
// baked (as a scene's static level geometry is), and a mesh that bakes must answer queries.
// A bake that is refused must say why too; the bake's own bounds keep every input quick.
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "FuzzPromise.h"
#include "platform/navigation/NavGeometry.h"
#include "platform/navigation/NavMesh.h"
#include "platform/navigation/ObjMesh.h"

using namespace engine;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  ObjMesh mesh;
  std::string error;
  if (!parseObj(text, "fuzz.obj", mesh, error)) {
    fuzz::requireGoodError(error, "fuzz.obj:");
    fuzz::require(mesh.vertices.empty() && mesh.indices.empty(), "a refused file leaves the mesh empty");
    return 0;
  }
  for (int i : mesh.indices) fuzz::require(i >= 0 && size_t(i) < mesh.vertices.size(), "indices are in range");

  NavGeometry geometry;
  geometry.addMesh(mesh, {}, NavArea::Walkable);
  NavBuildSettings settings;
  settings.cellSize = 0.3f;  // coarser than a level's, so that one input stays quick
  const NavBakeResult r = NavMesh::bake(geometry, settings);
  fuzz::require(r.mesh != nullptr, "a bake always gives a mesh (maybe empty)");
  if (!r.ok) {
    fuzz::require(!r.error.empty(), "a failed bake says why");
    fuzz::require(r.mesh->empty(), "a failed bake gives an empty mesh");
    return 0;
  }
  if (r.mesh->empty()) return 0;
  const Vector3 lo = r.mesh->boundsMin(), hi = r.mesh->boundsMax();
  const Vector3 mid = (lo + hi) * 0.5f;
  NavHit hit;
  if (r.mesh->samplePosition(mid, 1000, hit))
    fuzz::require(std::isfinite(hit.position.x) && std::isfinite(hit.distance), "a sampled point is finite");
  NavPath path;
  r.mesh->calculatePath(lo, hi, path);
  uint32_t state = 1;
  Vector3 random;
  r.mesh->randomPoint([&] { return float((state = state * 1664525u + 1013904223u) >> 8) / 16777216.0f; }, random);
  return 0;
}
