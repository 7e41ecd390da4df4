#pragma once
// Plain values shared by the navigation layer: area kinds, bake settings, sampling hits,
// computed paths and debug lines. No engine moments, messages or routines.
#include <cstdint>
#include <vector>

#include "platform/math/Vector.h"

namespace engine {

/// What a piece of bake geometry is. Walkable geometry yields mesh where its slope, the
/// agent's height and its climb allow; obstacles never do and cut the mesh out of the space
/// they occupy.
enum class NavArea : uint8_t {
  Walkable = 0,
  NotWalkable = 1,
};

/// Area mask with every area type; masks are bit sets with bit n for area n.
inline constexpr int kAllNavAreas = -1;

/// Settings of one bake. Part of the cache key: changing any of them re-bakes.
struct NavBuildSettings {
  float agentRadius = 0.5f;    ///< m; the mesh keeps this far from walls and obstacles
  float agentHeight = 2.0f;    ///< m; lower ceilings are not walkable
  float agentMaxClimb = 0.4f;  ///< m; highest step an agent walks up
  float agentMaxSlope = 45.0f; ///< degrees; steeper surfaces are not walkable (0..89)
  float cellSize = 0.0f;       ///< m; voxel width; 0 means agentRadius / 3
  float cellHeight = 0.0f;     ///< m; voxel height; 0 means cellSize / 2
  float minRegionArea = 2.0f;  ///< m²; walkable patches smaller than this are dropped
  float maxEdgeLength = 12.0f; ///< m; longer mesh border edges are split
  float maxSimplificationError = 1.3f; ///< cells; how far border edges may stray from the voxels
  float detailSampleDistance = 6.0f;   ///< cells; height sampling step of the detail mesh
  float detailSampleMaxError = 1.0f;   ///< cell heights; allowed height error of the detail mesh

  float effectiveCellSize() const { return cellSize > 0 ? cellSize : agentRadius > 0 ? agentRadius / 3.0f : 0.1f; }
  float effectiveCellHeight() const { return cellHeight > 0 ? cellHeight : effectiveCellSize() * 0.5f; }
};

/// Result of nearest-point sampling.
struct NavHit {
  Vector3 position;      ///< nearest mesh point (meaningful when `hit`)
  float distance = kInfinity; ///< m, straight-line distance from the query point
  int area = -1;         ///< area type of the polygon found, -1 when nothing was found
  bool hit = false;
};

enum class NavPathStatus : uint8_t {
  Complete,  ///< the path ends at the requested point (or the mesh point nearest to it)
  Partial,   ///< the point cannot be reached; the path ends as close to it as the mesh allows
  Invalid,   ///< no path: the start or the end is not near the mesh
};

/// A computed path: the corners an agent walks through, start and end included.
struct NavPath {
  std::vector<Vector3> corners;
  NavPathStatus status = NavPathStatus::Invalid;

  /// Sum of the straight legs between the corners, in metres.
  float length() const {
    float sum = 0;
    for (size_t i = 1; i < corners.size(); ++i) sum += Vector3::distance(corners[i - 1], corners[i]);
    return sum;
  }
  void clear() {
    corners.clear();
    status = NavPathStatus::Invalid;
  }
};

struct NavLine {
  Vector3 from, to;
};

}  // namespace engine
