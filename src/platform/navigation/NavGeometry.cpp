/*
 * Collects world-space triangles, each with an area, plus upright blocking volumes, and
 * fingerprints the result together with the bake settings. Meshes and boxes all go through the
 * first addMesh, which places the vertices and rebases the indices onto the shared vertex list.
 * Three indices always go in with one area, so the two lists stay in step. The hashes cover
 * contents in stored order, so adding the same pieces in another order gives another value.
 */
#include "platform/navigation/NavGeometry.h"

#include <algorithm>

#include "platform/navigation/ObjMesh.h"

namespace engine {
namespace {

// FNV-1a, 64 bit: stable across runs and platforms of the same endianness, which is all a
// local cache needs.
struct Hasher {
  uint64_t h = 1469598103934665603ull;
  void bytes(const void* data, size_t n) {
    const auto* p = static_cast<const unsigned char*>(data);
    for (size_t i = 0; i < n; ++i) {
      h ^= p[i];
      h *= 1099511628211ull;
    }
  }
  // Hashes the raw bytes of v, so pass only types without padding or pointers; vec() goes
  // component by component for that reason.
  template <class T>
  void value(const T& v) {
    bytes(&v, sizeof(v));
  }
  void vec(Vector3 v) {
    value(v.x);
    value(v.y);
    value(v.z);
  }
};

}  // namespace

// Returns how many triangles were dropped for an index out of range; one or two leftover indices
// at the end are ignored and not counted. With 10 vertices already stored, triangle 0, 1, 2 is
// stored as 10, 11, 12.
int NavGeometry::addMesh(const std::vector<Vector3>& meshVertices, const std::vector<int>& meshIndices,
                         const NavPlacement& placement, NavArea area) {
  const int base = static_cast<int>(vertices.size());
  const int count = static_cast<int>(meshVertices.size());
  for (Vector3 v : meshVertices) vertices.push_back(placement.apply(v));
  int skipped = 0;
  for (size_t i = 0; i + 2 < meshIndices.size(); i += 3) {
    int a = meshIndices[i], b = meshIndices[i + 1], c = meshIndices[i + 2];
    if (a < 0 || b < 0 || c < 0 || a >= count || b >= count || c >= count) {
      ++skipped;
      continue;
    }
    indices.insert(indices.end(), {base + a, base + b, base + c});
    areas.push_back(area);
  }
  return skipped;
}

int NavGeometry::addMesh(const ObjMesh& mesh, const NavPlacement& placement, NavArea area) {
  return addMesh(mesh.vertices, mesh.indices, placement, area);
}

void NavGeometry::addBox(Vector3 center, Vector3 size, const NavPlacement& placement, NavArea area) {
  const Vector3 h = size * 0.5f;
  std::vector<Vector3> corners;
  corners.reserve(8);
  // Bits 0, 1 and 2 of i pick the +x, +y and +z side: corner 5 is (+x, -y, +z). kFaces depends on
  // this numbering.
  for (int i = 0; i < 8; ++i)
    corners.push_back(center + Vector3((i & 1) ? h.x : -h.x, (i & 2) ? h.y : -h.y, (i & 4) ? h.z : -h.z));
  // Outward-facing triangles: the bake takes a triangle as a floor only if its front faces up.
  static const std::vector<int> kFaces = {
      0, 2, 1, 1, 2, 3,  // z = -h
      4, 5, 6, 5, 7, 6,  // z = +h
      0, 1, 4, 1, 5, 4,  // y = -h
      2, 6, 3, 3, 6, 7,  // y = +h
      0, 4, 2, 2, 4, 6,  // x = -h
      1, 3, 5, 3, 7, 5,  // x = +h
  };
  addMesh(corners, kFaces, placement, area);
  if (area == NavArea::NotWalkable) {
    NavVolume vol;
    float minY = kInfinity, maxY = -kInfinity;
    for (Vector3 c : corners) {
      Vector3 w = placement.apply(c);
      minY = std::min(minY, w.y);
      maxY = std::max(maxY, w.y);
    }
    // Footprint: the convex hull of the corners seen from above (a rotated box can show up
    // to six of them).
    std::vector<Vector3> pts;
    for (Vector3 c : corners) pts.push_back(placement.apply(c));
    // The hull scan below needs the points ordered by x, then z.
    std::sort(pts.begin(), pts.end(), [](Vector3 a, Vector3 b) { return a.x < b.x || (a.x == b.x && a.z < b.z); });
    auto cross = [](Vector3 o, Vector3 a, Vector3 b) { return (a.x - o.x) * (b.z - o.z) - (a.z - o.z) * (b.x - o.x); };
    std::vector<Vector3> hull(2 * pts.size());
    size_t k = 0;
    // First half of the hull. Popping on a cross product near zero also removes duplicates, such
    // as the top and bottom corners of an upright box.
    for (size_t i = 0; i < pts.size(); ++i) {
      while (k >= 2 && cross(hull[k - 2], hull[k - 1], pts[i]) <= 1e-9f) --k;
      hull[k++] = pts[i];
    }
    // Second half, walking back; t keeps it from popping points of the first half.
    for (size_t i = pts.size() - 1, t = k + 1; i > 0; --i) {
      while (k >= t && cross(hull[k - 2], hull[k - 1], pts[i - 1]) <= 1e-9f) --k;
      hull[k++] = pts[i - 1];
    }
    // The walk ends on its starting point, so the last entry is dropped: an unrotated box leaves 5
    // entries, then 4.
    hull.resize(k > 1 ? k - 1 : k);
    vol.footprint = std::move(hull);
    vol.minY = minY;
    vol.maxY = maxY;
    // A box with no width seen from above has no footprint area; it adds its triangles but no
    // volume.
    if (vol.footprint.size() >= 3) volumes.push_back(std::move(vol));
  }
}

void NavGeometry::append(const NavGeometry& other) {
  const int base = static_cast<int>(vertices.size());
  vertices.insert(vertices.end(), other.vertices.begin(), other.vertices.end());
  for (int i : other.indices) indices.push_back(base + i);
  areas.insert(areas.end(), other.areas.begin(), other.areas.end());
  volumes.insert(volumes.end(), other.volumes.begin(), other.volumes.end());
}

void NavGeometry::clear() {
  vertices.clear();
  indices.clear();
  areas.clear();
  volumes.clear();
}

// Each list's length goes in before its contents, so values moving from one list to the next
// change the hash.
uint64_t NavGeometry::hash() const {
  Hasher h;
  h.value(vertices.size());
  for (Vector3 v : vertices) h.vec(v);
  h.value(indices.size());
  h.bytes(indices.data(), indices.size() * sizeof(int));
  h.value(areas.size());
  h.bytes(areas.data(), areas.size() * sizeof(NavArea));
  h.value(volumes.size());
  for (const NavVolume& vol : volumes) {
    h.value(vol.footprint.size());
    for (Vector3 v : vol.footprint) h.vec(v);
    h.value(vol.minY);
    h.value(vol.maxY);
  }
  return h.h;
}

// Cell sizes enter as their effective values. A new setting that affects the bake must be added to
// this list, or changing it leaves the hash the same.
uint64_t hashNavSettings(const NavBuildSettings& s) {
  Hasher h;
  for (float f : {s.agentRadius, s.agentHeight, s.agentMaxClimb, s.agentMaxSlope, s.effectiveCellSize(),
                  s.effectiveCellHeight(), s.minRegionArea, s.maxEdgeLength, s.maxSimplificationError,
                  s.detailSampleDistance, s.detailSampleMaxError})
    h.value(f);
  return h.h;
}

}  // namespace engine
