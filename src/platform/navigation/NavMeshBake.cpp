// Baking: the Recast pipeline from a NavGeometry to Detour tile data, and the cache around it.
#include <DetourNavMeshBuilder.h>
#include <Recast.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstring>
#include <filesystem>
#include <memory>
#include <sstream>

#include "platform/navigation/NavMeshImpl.h"

namespace engine {
namespace {

using navdetail::ptr;

// Gathers Recast's own error lines so that a failed bake can say why.
class BakeContext : public rcContext {
 public:
  BakeContext() : rcContext(true) {}
  std::string errors;

 protected:
  void doLog(const rcLogCategory category, const char* msg, const int len) override {
    if (category != RC_LOG_ERROR) return;
    if (!errors.empty()) errors += "; ";
    errors.append(msg, static_cast<size_t>(len));
  }
};

template <class T, void (*Free)(T*)>
struct RcDeleter {
  void operator()(T* p) const { Free(p); }
};
using HeightfieldPtr = std::unique_ptr<rcHeightfield, RcDeleter<rcHeightfield, rcFreeHeightField>>;
using CompactPtr = std::unique_ptr<rcCompactHeightfield, RcDeleter<rcCompactHeightfield, rcFreeCompactHeightfield>>;
using ContourPtr = std::unique_ptr<rcContourSet, RcDeleter<rcContourSet, rcFreeContourSet>>;
using PolyMeshPtr = std::unique_ptr<rcPolyMesh, RcDeleter<rcPolyMesh, rcFreePolyMesh>>;
using DetailPtr = std::unique_ptr<rcPolyMeshDetail, RcDeleter<rcPolyMeshDetail, rcFreePolyMeshDetail>>;

// Above this many voxel columns one bake would need hundreds of megabytes.
constexpr long kMaxGridColumns = 4l * 1024 * 1024;
// Cells along one axis: Detour quantises bounding volumes to 16 bits per axis, and Recast's
// contour tracing grows with the square of an edge's length in cells (a sliver 8 km long took
// seconds); 16,384 cells are 2.7 km at the default cell size, far beyond a house.
constexpr double kMaxCellsPerAxis = 16384;
// Columns times height layers: the rasteriser's work.
constexpr double kMaxGridCells = 256.0 * 1024 * 1024;

bool checkSettings(const NavBuildSettings& s, std::string& error) {
  auto fin = [](float f) { return std::isfinite(f); };
  std::ostringstream e;
  if (!fin(s.agentRadius) || s.agentRadius < 0) e << "agentRadius must be >= 0 m; ";
  if (!fin(s.agentHeight) || s.agentHeight <= 0) e << "agentHeight must be > 0 m; ";
  if (!fin(s.agentMaxClimb) || s.agentMaxClimb < 0) e << "agentMaxClimb must be >= 0 m; ";
  if (!fin(s.agentMaxSlope) || s.agentMaxSlope < 0 || s.agentMaxSlope >= 90) e << "agentMaxSlope must be in [0, 90) degrees; ";
  if (!fin(s.cellSize) || s.cellSize < 0 || !fin(s.cellHeight) || s.cellHeight < 0)
    e << "cellSize and cellHeight must be >= 0 m (0 picks a value from the agent size); ";
  if (!fin(s.minRegionArea) || s.minRegionArea < 0) e << "minRegionArea must be >= 0 m²; ";
  if (!fin(s.maxEdgeLength) || s.maxEdgeLength < 0) e << "maxEdgeLength must be >= 0 m; ";
  if (!fin(s.maxSimplificationError) || s.maxSimplificationError < 0 || !fin(s.detailSampleDistance) ||
      s.detailSampleDistance < 0 || !fin(s.detailSampleMaxError) || s.detailSampleMaxError < 0)
    e << "the simplification and detail settings must be >= 0; ";
  error = e.str();
  if (!error.empty()) error = "bad navigation bake settings: " + error.substr(0, error.size() - 2);
  return error.empty();
}

bool checkGeometry(const NavGeometry& g, std::string& error) {
  if (g.indices.size() != g.areas.size() * 3) {
    error = "bad navigation geometry: " + std::to_string(g.indices.size()) + " indices for " + std::to_string(g.areas.size()) +
            " triangle areas (need 3 per triangle)";
    return false;
  }
  const int n = static_cast<int>(g.vertices.size());
  for (size_t i = 0; i < g.indices.size(); ++i)
    if (g.indices[i] < 0 || g.indices[i] >= n) {
      error = "bad navigation geometry: triangle " + std::to_string(i / 3) + " refers to vertex " + std::to_string(g.indices[i]) +
              " of " + std::to_string(n);
      return false;
    }
  for (size_t i = 0; i < g.vertices.size(); ++i) {
    Vector3 v = g.vertices[i];
    if (!std::isfinite(v.x) || !std::isfinite(v.y) || !std::isfinite(v.z)) {
      error = "bad navigation geometry: vertex " + std::to_string(i) + " is not finite";
      return false;
    }
  }
  return true;
}

// Runs Recast over the geometry. Returns Detour tile data (caller frees with dtFree), or
// nullptr with `size` 0 when nothing is walkable, or nullptr with `error` set on failure.
unsigned char* bakeTile(const NavGeometry& g, const NavBuildSettings& s, int& size, std::string& error) {
  size = 0;
  BakeContext ctx;
  rcConfig cfg;
  std::memset(&cfg, 0, sizeof(cfg));
  cfg.cs = s.effectiveCellSize();
  cfg.ch = s.effectiveCellHeight();
  cfg.walkableSlopeAngle = s.agentMaxSlope;
  cfg.walkableHeight = static_cast<int>(std::ceil(s.agentHeight / cfg.ch));
  cfg.walkableClimb = static_cast<int>(std::floor(s.agentMaxClimb / cfg.ch));
  cfg.walkableRadius = static_cast<int>(std::ceil(s.agentRadius / cfg.cs));
  cfg.maxEdgeLen = static_cast<int>(s.maxEdgeLength / cfg.cs);
  cfg.maxSimplificationError = s.maxSimplificationError;
  cfg.minRegionArea = static_cast<int>(s.minRegionArea / (cfg.cs * cfg.cs));
  cfg.mergeRegionArea = static_cast<int>(std::max(s.minRegionArea * 10.0f, 20.0f) / (cfg.cs * cfg.cs));
  cfg.maxVertsPerPoly = DT_VERTS_PER_POLYGON;
  cfg.detailSampleDist = s.detailSampleDistance < 0.9f ? 0 : cfg.cs * s.detailSampleDistance;
  cfg.detailSampleMaxError = cfg.ch * s.detailSampleMaxError;

  const float* verts = ptr(g.vertices[0]);
  const int nv = static_cast<int>(g.vertices.size());
  const int nt = g.triangleCount();
  rcCalcBounds(verts, nv, cfg.bmin, cfg.bmax);
  // Room above the highest surface for the agent's clearance test.
  cfg.bmax[1] += s.agentHeight;
  // The grid is counted in floating point first: a far-flung vertex would overflow the ints.
  // Each axis must fit Detour's 16-bit bounding volumes (x and z in cells, y in the finer of
  // the two cell sizes), and the whole box a bounded number of cells, or one bake takes
  // seconds and hundreds of megabytes.
  const double cellsX = (double(cfg.bmax[0]) - cfg.bmin[0]) / cfg.cs, cellsZ = (double(cfg.bmax[2]) - cfg.bmin[2]) / cfg.cs;
  const double cellsY = (double(cfg.bmax[1]) - cfg.bmin[1]) / std::min(cfg.cs, cfg.ch);
  const double columns = (std::floor(cellsX + 0.5) + 1) * (std::floor(cellsZ + 0.5) + 1);
  if (!(cellsX <= kMaxCellsPerAxis && cellsZ <= kMaxCellsPerAxis && cellsY <= kMaxCellsPerAxis && columns <= kMaxGridColumns &&
        columns * (cellsY + 1) <= kMaxGridCells)) {
    std::ostringstream e;
    e << "navigation bake too large: the level spans " << (cfg.bmax[0] - cfg.bmin[0]) << " x " << (cfg.bmax[1] - cfg.bmin[1]) << " x "
      << (cfg.bmax[2] - cfg.bmin[2]) << " m, " << std::llround(cellsX) << " x " << std::llround(cellsY) << " x " << std::llround(cellsZ)
      << " cells of " << cfg.cs << " x " << cfg.ch << " m (at most " << long(kMaxCellsPerAxis) << " per axis, " << kMaxGridColumns
      << " columns, " << long(kMaxGridCells) << " cells); raise cellSize or bake a smaller area";
    error = e.str();
    return nullptr;
  }
  rcCalcGridSize(cfg.bmin, cfg.bmax, cfg.cs, &cfg.width, &cfg.height);
  if (cfg.width <= 0 || cfg.height <= 0) {
    error = "navigation bake: the level has no horizontal extent";
    return nullptr;
  }

  // Walkable triangles whose front faces up within the slope limit become floor; every other
  // triangle is solid but never walked on.
  std::vector<unsigned char> areas(static_cast<size_t>(nt), RC_NULL_AREA);
  const float cosSlope = std::cos(s.agentMaxSlope * kDeg2Rad);
  for (int i = 0; i < nt; ++i) {
    if (g.areas[static_cast<size_t>(i)] != NavArea::Walkable) continue;
    Vector3 a = g.vertices[static_cast<size_t>(g.indices[3 * i])], b = g.vertices[static_cast<size_t>(g.indices[3 * i + 1])],
            c = g.vertices[static_cast<size_t>(g.indices[3 * i + 2])];
    Vector3 n = Vector3::cross(b - a, c - a).normalized();
    if (n.y > cosSlope) areas[static_cast<size_t>(i)] = RC_WALKABLE_AREA;
  }

  HeightfieldPtr solid(rcAllocHeightfield());
  if (!solid || !rcCreateHeightfield(&ctx, *solid, cfg.width, cfg.height, cfg.bmin, cfg.bmax, cfg.cs, cfg.ch)) {
    error = "navigation bake: out of memory for the height field";
    return nullptr;
  }
  if (!rcRasterizeTriangles(&ctx, verts, nv, g.indices.data(), areas.data(), nt, *solid, cfg.walkableClimb)) {
    error = "navigation bake: rasterising failed: " + ctx.errors;
    return nullptr;
  }
  rcFilterLowHangingWalkableObstacles(&ctx, cfg.walkableClimb, *solid);
  rcFilterLedgeSpans(&ctx, cfg.walkableHeight, cfg.walkableClimb, *solid);
  rcFilterWalkableLowHeightSpans(&ctx, cfg.walkableHeight, *solid);

  CompactPtr chf(rcAllocCompactHeightfield());
  if (!chf || !rcBuildCompactHeightfield(&ctx, cfg.walkableHeight, cfg.walkableClimb, *solid, *chf)) {
    error = "navigation bake: compacting failed: " + ctx.errors;
    return nullptr;
  }
  solid.reset();
  // Obstacle volumes go before erosion so the mesh also keeps the agent radius away from them.
  for (const NavVolume& vol : g.volumes) {
    if (vol.footprint.size() < 3) continue;
    std::vector<float> fp;
    for (Vector3 p : vol.footprint) fp.insert(fp.end(), {p.x, vol.minY, p.z});
    // One cell of slack each way: spans sit on rounded voxel heights.
    rcMarkConvexPolyArea(&ctx, fp.data(), static_cast<int>(vol.footprint.size()), vol.minY - cfg.ch, vol.maxY + cfg.ch,
                         RC_NULL_AREA, *chf);
  }
  if (!rcErodeWalkableArea(&ctx, cfg.walkableRadius, *chf) || !rcBuildDistanceField(&ctx, *chf) ||
      !rcBuildRegions(&ctx, *chf, 0, cfg.minRegionArea, cfg.mergeRegionArea)) {
    error = "navigation bake: building regions failed: " + ctx.errors;
    return nullptr;
  }
  ContourPtr cset(rcAllocContourSet());
  if (!cset || !rcBuildContours(&ctx, *chf, cfg.maxSimplificationError, cfg.maxEdgeLen, *cset)) {
    error = "navigation bake: tracing contours failed: " + ctx.errors;
    return nullptr;
  }
  PolyMeshPtr pmesh(rcAllocPolyMesh());
  if (!pmesh || !rcBuildPolyMesh(&ctx, *cset, cfg.maxVertsPerPoly, *pmesh)) {
    error = "navigation bake: building polygons failed: " + ctx.errors;
    return nullptr;
  }
  DetailPtr dmesh(rcAllocPolyMeshDetail());
  if (!dmesh || !rcBuildPolyMeshDetail(&ctx, *pmesh, *chf, cfg.detailSampleDist, cfg.detailSampleMaxError, *dmesh)) {
    error = "navigation bake: building the detail mesh failed: " + ctx.errors;
    return nullptr;
  }
  if (pmesh->npolys == 0) return nullptr;  // nothing walkable: an empty mesh, not an error
  if (pmesh->nverts >= 0xffff) {
    error = "navigation bake: the mesh has " + std::to_string(pmesh->nverts) +
            " vertices, more than one tile holds; raise cellSize or bake a smaller area";
    return nullptr;
  }

  for (int i = 0; i < pmesh->npolys; ++i) {
    // Recast marks every floor RC_WALKABLE_AREA; the mesh stores our area number and the
    // matching area bit as the polygon flags (zero flags would make every query skip it).
    const unsigned char area = pmesh->areas[i] == RC_WALKABLE_AREA ? static_cast<unsigned char>(NavArea::Walkable) : pmesh->areas[i];
    pmesh->areas[i] = area;
    pmesh->flags[i] = static_cast<unsigned short>(1u << (area & 15));
  }

  dtNavMeshCreateParams params;
  std::memset(&params, 0, sizeof(params));
  params.verts = pmesh->verts;
  params.vertCount = pmesh->nverts;
  params.polys = pmesh->polys;
  params.polyAreas = pmesh->areas;
  params.polyFlags = pmesh->flags;
  params.polyCount = pmesh->npolys;
  params.nvp = pmesh->nvp;
  params.detailMeshes = dmesh->meshes;
  params.detailVerts = dmesh->verts;
  params.detailVertsCount = dmesh->nverts;
  params.detailTris = dmesh->tris;
  params.detailTriCount = dmesh->ntris;
  params.walkableHeight = s.agentHeight;
  params.walkableRadius = s.agentRadius;
  params.walkableClimb = s.agentMaxClimb;
  rcVcopy(params.bmin, pmesh->bmin);
  rcVcopy(params.bmax, pmesh->bmax);
  params.cs = cfg.cs;
  params.ch = cfg.ch;
  params.buildBvTree = true;
  unsigned char* data = nullptr;
  if (!dtCreateNavMeshData(&params, &data, &size)) {
    error = "navigation bake: creating the Detour mesh failed";
    size = 0;
    return nullptr;
  }
  return data;
}

std::string hex(uint64_t v) {
  char buf[17];
  std::snprintf(buf, sizeof(buf), "%016llx", static_cast<unsigned long long>(v));
  return buf;
}

}  // namespace

NavBakeResult NavMesh::bake(const NavGeometry& geometry, const NavBuildSettings& settings, const std::string& cacheFolder) {
  const auto t0 = std::chrono::steady_clock::now();
  NavBakeResult r;
  r.key = cacheKey(geometry, settings);
  auto finish = [&](std::shared_ptr<const NavMesh> mesh) {
    r.mesh = mesh ? std::move(mesh) : makeEmpty(settings);
    r.milliseconds = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count();
    return r;
  };
  if (!checkSettings(settings, r.error) || !checkGeometry(geometry, r.error)) return finish(nullptr);

  std::shared_ptr<NavMesh> mesh(new NavMesh());
  mesh->impl_->settings = settings;
  mesh->impl_->key = r.key;

  if (!cacheFolder.empty()) {
    r.cacheFile = (std::filesystem::path(cacheFolder) / (hex(r.key) + ".bin")).string();
    std::vector<unsigned char> cached;
    std::string why;
    if (navdetail::readCacheFile(r.cacheFile, r.key, cached, why)) {
      auto* data = static_cast<unsigned char*>(dtAlloc(cached.size(), DT_ALLOC_PERM));
      std::memcpy(data, cached.data(), cached.size());
      if (navdetail::makeDetour(data, static_cast<int>(cached.size()), *mesh->impl_, why)) {
        r.ok = true;
        r.fromCache = true;
        return finish(mesh);
      }
    }
    if (why != "missing") r.warnings.push_back("navigation cache file " + r.cacheFile + " is " + why + "; baking again");
  }

  if (geometry.empty()) {
    r.ok = true;
    r.warnings.push_back("navigation bake: no geometry, the mesh is empty");
    return finish(mesh);
  }
  int size = 0;
  unsigned char* data = bakeTile(geometry, settings, size, r.error);
  if (!data) {
    if (!r.error.empty()) return finish(nullptr);
    r.ok = true;
    r.warnings.push_back("navigation bake: nothing walkable, the mesh is empty");
    return finish(mesh);
  }
  if (!navdetail::makeDetour(data, size, *mesh->impl_, r.error)) return finish(nullptr);
  r.ok = true;
  if (!r.cacheFile.empty()) {
    const dtMeshTile* tile = static_cast<const dtNavMesh*>(mesh->impl_->nav)->getTile(0);
    std::string why;
    if (!navdetail::writeCacheFile(r.cacheFile, r.key, tile->data, static_cast<size_t>(tile->dataSize), why))
      r.warnings.push_back("navigation cache not written: " + why);
  }
  return finish(mesh);
}

uint64_t NavMesh::cacheKey(const NavGeometry& geometry, const NavBuildSettings& settings) {
  // Mixing the two hashes with distinct odd multipliers keeps swapped inputs apart.
  const uint64_t g = geometry.hash(), s = hashNavSettings(settings);
  uint64_t k = g * 0x9E3779B97F4A7C15ull ^ (s + 0xC2B2AE3D27D4EB4Full) * 0xBF58476D1CE4E5B9ull;
  k ^= k >> 31;
  return k;
}

}  // namespace engine
