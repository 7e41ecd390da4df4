#pragma once
// The input of a navigation bake: a triangle soup in world space with an area per triangle,
// plus obstacle volumes. Scene code fills it from static colliders; tests and tools fill it
// by hand or from an OBJ file.
//
// Why obstacle volumes: the mesh is baked from surfaces, so the floor inside a hollow or tall
// obstacle (a wardrobe, a box left open at the bottom) would stay walkable. Each volume is a
// vertical prism (convex footprint, bottom and top height) whose inside is cut out of the mesh
// before the mesh is shrunk by the agent radius. `addBox` with NavArea::NotWalkable adds both
// the box's faces and its volume.
// No engine moments, messages or routines.
#include <cstdint>
#include <vector>

#include "platform/math/Quaternion.h"
#include "platform/math/Vector.h"
#include "platform/navigation/NavTypes.h"

namespace engine {

struct ObjMesh;

/// A vertical prism cut out of the mesh: convex footprint corners (x, z; y ignored) in order.
struct NavVolume {
  std::vector<Vector3> footprint;
  float minY = 0, maxY = 0;
};

/// Places local geometry in the world: scale first, then rotation, then translation.
struct NavPlacement {
  Vector3 position;
  Quaternion rotation;
  Vector3 scale = Vector3::one();

  Vector3 apply(Vector3 local) const { return position + rotation * Vector3::scale(local, scale); }
};

class NavGeometry {
 public:
  std::vector<Vector3> vertices;  ///< world space, metres
  std::vector<int> indices;       ///< 3 per triangle
  std::vector<NavArea> areas;     ///< one per triangle
  std::vector<NavVolume> volumes; ///< obstacle volumes

  /// Appends a mesh. Indices outside `vertices` are skipped (with the triangle); returns the
  /// number of triangles skipped so that callers can report broken input.
  int addMesh(const std::vector<Vector3>& meshVertices, const std::vector<int>& meshIndices, const NavPlacement& placement,
              NavArea area);
  int addMesh(const ObjMesh& mesh, const NavPlacement& placement, NavArea area);
  /// Appends the 12 triangles of a box of `size` (full edge lengths) centred at `center` in the
  /// placement's frame; an obstacle box also adds its volume.
  void addBox(Vector3 center, Vector3 size, const NavPlacement& placement, NavArea area);
  void addVolume(NavVolume volume) { volumes.push_back(std::move(volume)); }
  void append(const NavGeometry& other);

  int triangleCount() const { return static_cast<int>(areas.size()); }
  bool empty() const { return areas.empty(); }
  void clear();

  /// 64-bit hash of everything above, bit-exact (the cache key of a bake combines it with the
  /// settings).
  uint64_t hash() const;
};

/// Hash of bake settings (stable across runs).
uint64_t hashNavSettings(const NavBuildSettings& settings);

}  // namespace engine
