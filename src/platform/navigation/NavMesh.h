#pragma once
// A baked navigation mesh and its queries: nearest-point sampling, path computation with a
// complete / partial / invalid status, random points and a debug view.
//
// Baking turns a NavGeometry (world-space triangles with areas, obstacle volumes) into one
// navigation mesh tile; levels up to a few hundred metres across fit (the bake reports an
// error naming the grid size when a level does not, so the caller can raise the cell size).
// Bakes are cached on disk when the caller gives a cache folder: the file is
// <cacheFolder>/<key as 16 hex digits>.bin, the key a hash of the geometry, the settings and
// the file format. A damaged or foreign cache file is ignored (with a warning) and replaced.
//
// Not thread-safe: a mesh owns one query object that every const query uses.
// No engine moments, messages or routines.
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/math/Vector.h"
#include "platform/navigation/NavGeometry.h"
#include "platform/navigation/NavTypes.h"

class dtNavMesh;

namespace engine {

class NavMesh;

struct NavBakeResult {
  std::shared_ptr<const NavMesh> mesh;  ///< never null; an empty mesh when `ok` is false
  bool ok = false;                      ///< false on bad settings or geometry (see `error`)
  bool fromCache = false;               ///< loaded from the cache folder instead of baked
  std::string error;                    ///< why the bake failed
  std::vector<std::string> warnings;    ///< e.g. a damaged cache file that was replaced
  std::string cacheFile;                ///< the cache file used or written ("" without a folder)
  uint64_t key = 0;                     ///< cache key of this geometry + settings
  double milliseconds = 0;              ///< wall time of the bake or the cache load
};

class NavMesh {
 public:
  ~NavMesh();
  NavMesh(const NavMesh&) = delete;
  NavMesh& operator=(const NavMesh&) = delete;

  /// Bakes `geometry` (or loads the matching bake from `cacheFolder` if one is there).
  /// `cacheFolder` "" disables the cache; the folder is created when missing.
  static NavBakeResult bake(const NavGeometry& geometry, const NavBuildSettings& settings,
                            const std::string& cacheFolder = {});
  /// The cache key `bake` would use.
  static uint64_t cacheKey(const NavGeometry& geometry, const NavBuildSettings& settings);
  /// A mesh with no polygons: every query fails.
  static std::shared_ptr<const NavMesh> makeEmpty(const NavBuildSettings& settings = {});

  bool empty() const;
  int polygonCount() const;
  const NavBuildSettings& settings() const;
  Vector3 boundsMin() const;
  Vector3 boundsMax() const;

  /// Nearest mesh point to `point` within `maxDistance` metres (straight-line distance), over
  /// the areas in `areaMask`. Returns false (and `hit.hit` false) when there is none.
  bool samplePosition(Vector3 point, float maxDistance, NavHit& hit, int areaMask = kAllNavAreas) const;

  /// Path from `from` to `to`. Both ends are first moved to the mesh: the nearest polygon within
  /// pathSearchExtents() of each. Complete: the path reaches the polygon of `to`. Partial: it
  /// cannot, and ends at the reachable point nearest to `to`. Invalid: either end has no
  /// polygon near it (corners empty). Returns true unless the status is Invalid.
  bool calculatePath(Vector3 from, Vector3 to, NavPath& path, int areaMask = kAllNavAreas) const;
  /// Half size of the box searched around a path end: 2 m sideways, the agent height up and down.
  Vector3 pathSearchExtents() const;

  /// A random mesh point, chosen with probability proportional to polygon area.
  /// `random01` returns uniform floats in [0, 1).
  bool randomPoint(const std::function<float()>& random01, Vector3& out, int areaMask = kAllNavAreas) const;

  /// Every triangle of the mesh as its three edges (world space), for debug drawing.
  std::vector<NavLine> debugLines() const;

  /// The underlying Detour mesh (nullptr when empty). For the crowd and for benchmarks.
  const dtNavMesh* detourMesh() const;
  uint64_t key() const;

  struct Impl;

 private:
  NavMesh();
  std::unique_ptr<Impl> impl_;
};

}  // namespace engine
