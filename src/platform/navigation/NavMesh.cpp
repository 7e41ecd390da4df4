// Queries on a baked mesh.
#include <cmath>
#include <cstring>

#include "platform/navigation/NavMeshImpl.h"

namespace engine {

using navdetail::makeFilter;
using navdetail::ptr;
using navdetail::vec;

// The query points into the mesh it was initialised with, so it goes first. Both free functions
// accept null, which covers an empty mesh.
NavMesh::Impl::~Impl() {
  dtFreeNavMeshQuery(query);
  dtFreeNavMesh(nav);
}

// Takes ownership of `data`, which must come from Detour's allocator: on each path it is either
// freed or handed to the new mesh. `impl` is touched only once both Detour objects exist, so a
// failure leaves its previous mesh and query in place.
bool navdetail::makeDetour(unsigned char* data, int size, NavMesh::Impl& impl, std::string& error) {
  dtNavMesh* nav = dtAllocNavMesh();
  if (!nav) {
    dtFree(data);
    error = "out of memory for the navigation mesh";
    return false;
  }
  if (dtStatusFailed(nav->init(data, size, DT_TILE_FREE_DATA))) {
    dtFree(data);  // init does not take the data over when it fails
    dtFreeNavMesh(nav);
    error = "the navigation mesh data was rejected";
    return false;
  }
  dtNavMeshQuery* query = dtAllocNavMeshQuery();
  if (!query || dtStatusFailed(query->init(nav, kQueryNodes))) {
    // The mesh owns `data` by now through DT_TILE_FREE_DATA, so freeing `nav` releases it as well;
    // another dtFree here would free it twice.
    dtFreeNavMeshQuery(query);
    dtFreeNavMesh(nav);
    error = "out of memory for the navigation query";
    return false;
  }
  dtFreeNavMeshQuery(impl.query);
  dtFreeNavMesh(impl.nav);
  impl.nav = nav;
  impl.query = query;
  // The whole mesh is one tile, so the header of tile 0 gives the totals. The cast selects the
  // public const overload of getTile; the non-const one is private.
  const dtMeshTile* tile = static_cast<const dtNavMesh*>(nav)->getTile(0);
  impl.polyCount = tile->header->polyCount;
  impl.bmin = vec(tile->header->bmin);
  impl.bmax = vec(tile->header->bmax);
  return true;
}

NavMesh::NavMesh() : impl_(std::make_unique<Impl>()) {}
NavMesh::~NavMesh() = default;

std::shared_ptr<const NavMesh> NavMesh::makeEmpty(const NavBuildSettings& settings) {
  std::shared_ptr<NavMesh> m(new NavMesh());
  m->impl_->settings = settings;
  return m;
}

bool NavMesh::empty() const { return impl_->nav == nullptr; }
int NavMesh::polygonCount() const { return impl_->polyCount; }
const NavBuildSettings& NavMesh::settings() const { return impl_->settings; }
Vector3 NavMesh::boundsMin() const { return impl_->bmin; }
Vector3 NavMesh::boundsMax() const { return impl_->bmax; }
const dtNavMesh* NavMesh::detourMesh() const { return impl_->nav; }
uint64_t NavMesh::key() const { return impl_->key; }

Vector3 NavMesh::pathSearchExtents() const {
  // The 0.5 m floor keeps the search box usable for very low agents: a height of 0.2 gives 0.5, a
  // height of 2 stays 2.
  const float h = std::max(impl_->settings.agentHeight, 0.5f);
  return {2.0f, h, 2.0f};
}

namespace {

// Keeps the polygon whose closest point is nearest in straight-line distance. Detour's own
// nearest-polygon search prefers a polygon right below the point over a nearer one beside it,
// which is right for placing agents but not for "nearest point within a distance".
class NearestPointQuery : public dtPolyQuery {
 public:
  NearestPointQuery(const dtNavMeshQuery& q, const float* center) : q_(q) { std::memcpy(center_, center, sizeof(center_)); }
  // queryPolygons may deliver its polygons in several batches, so the best result lives in members
  // and carries over between calls. On equal distances the polygon seen first wins.
  void process(const dtMeshTile*, dtPoly**, dtPolyRef* refs, int count) override {
    for (int i = 0; i < count; ++i) {
      float pt[3];
      if (dtStatusFailed(q_.closestPointOnPoly(refs[i], center_, pt, nullptr))) continue;
      const float dx = pt[0] - center_[0], dy = pt[1] - center_[1], dz = pt[2] - center_[2];
      const float d2 = dx * dx + dy * dy + dz * dz;
      if (d2 < bestD2) {
        bestD2 = d2;
        best = refs[i];
        std::memcpy(bestPt, pt, sizeof(pt));
      }
    }
  }
  float bestD2 = INFINITY;
  dtPolyRef best = 0;
  float bestPt[3] = {0, 0, 0};

 private:
  const dtNavMeshQuery& q_;
  float center_[3];
};

// findRandomPoint takes a plain function pointer; this hands it the caller's generator.
thread_local const std::function<float()>* tRandom = nullptr;
// Runs only while randomPoint has tRandom set; the pointer is dereferenced without a check.
float randomTrampoline() {
  float v = (*tRandom)();
  // Detour indexes with the value; keep it inside [0, 1).
  if (!(v >= 0.0f)) v = 0.0f;
  // This is the largest float below 1. The negated comparison above also catches NaN and turns it
  // into 0.
  if (v >= 1.0f) v = 0.99999994f;
  return v;
}

}  // namespace

bool NavMesh::samplePosition(Vector3 point, float maxDistance, NavHit& hit, int areaMask) const {
  hit = NavHit{};
  // Written as a negation so that a NaN distance is refused along with negative ones. Infinity
  // passes and is replaced below.
  if (empty() || !(maxDistance >= 0) || !std::isfinite(point.x) || !std::isfinite(point.y) || !std::isfinite(point.z)) return false;
  const float r = std::isfinite(maxDistance) ? maxDistance : 1e6f;
  const float ext[3] = {r, r, r};
  const dtQueryFilter filter = makeFilter(areaMask);
  NearestPointQuery q(*impl_->query, ptr(point));
  // The search covers a box, whose corners lie farther away than `r`, so the distance is tested
  // again afterwards. With r = 1, a mesh point offset by 0.8 in both x and z is inside the box but
  // about 1.13 m away, and is rejected.
  impl_->query->queryPolygons(ptr(point), ext, &filter, &q);
  if (!q.best || q.bestD2 > r * r) return false;
  hit.position = vec(q.bestPt);
  hit.distance = std::sqrt(q.bestD2);
  hit.hit = true;
  const dtMeshTile* tile = nullptr;
  const dtPoly* poly = nullptr;
  if (dtStatusSucceed(impl_->nav->getTileAndPolyByRef(q.best, &tile, &poly))) hit.area = poly->getArea();
  return true;
}

bool NavMesh::calculatePath(Vector3 from, Vector3 to, NavPath& path, int areaMask) const {
  path.clear();
  if (empty()) return false;
  const dtQueryFilter filter = makeFilter(areaMask);
  const Vector3 ext = pathSearchExtents();
  dtNavMeshQuery& q = *impl_->query;
  dtPolyRef startRef = 0, endRef = 0;
  float startPt[3], endPt[3];
  // Detour reports success with a zero reference when the box holds no matching polygon, so status
  // and reference are both tested.
  if (dtStatusFailed(q.findNearestPoly(ptr(from), ptr(ext), &filter, &startRef, startPt)) || !startRef) return false;
  if (dtStatusFailed(q.findNearestPoly(ptr(to), ptr(ext), &filter, &endRef, endPt)) || !endRef) return false;

  dtPolyRef polys[navdetail::kMaxPathPolys];
  int npolys = 0;
  const dtStatus st = q.findPath(startRef, endRef, startPt, endPt, &filter, polys, &npolys, navdetail::kMaxPathPolys);
  if (dtStatusFailed(st) || npolys == 0) return false;
  // When the end polygon cannot be reached, findPath still succeeds and returns the polygons
  // leading to the closest one it found. The last polygon then differs from `endRef`.
  const bool partial = dtStatusDetail(st, DT_PARTIAL_RESULT) || polys[npolys - 1] != endRef;
  float target[3];
  std::memcpy(target, endPt, sizeof(target));
  // The wanted end lies outside the polygons of a partial path, so it is replaced by the closest
  // point on the last one reached.
  if (partial) q.closestPointOnPoly(polys[npolys - 1], endPt, target, nullptr);

  float corners[navdetail::kMaxCorners * 3];
  int ncorners = 0;
  // Pulls the chain of polygons tight into corner points, from the start point to `target`.
  const dtStatus sst = q.findStraightPath(startPt, target, polys, npolys, corners, nullptr, nullptr, &ncorners, navdetail::kMaxCorners);
  if (dtStatusFailed(sst) || ncorners == 0) return false;
  path.corners.reserve(static_cast<size_t>(ncorners));
  for (int i = 0; i < ncorners; ++i) path.corners.push_back(vec(&corners[3 * i]));
  // A full corner buffer also counts as Partial, because the corners then stop short of the
  // target.
  path.status = partial || dtStatusDetail(sst, DT_BUFFER_TOO_SMALL) ? NavPathStatus::Partial : NavPathStatus::Complete;
  return true;
}

bool NavMesh::randomPoint(const std::function<float()>& random01, Vector3& out, int areaMask) const {
  if (empty() || !random01) return false;
  const dtQueryFilter filter = makeFilter(areaMask);
  // The old pointer is restored, not cleared, so that a generator that itself calls randomPoint on
  // this thread does not take the outer call's generator away. `out` is written only on success.
  const std::function<float()>* saved = tRandom;
  tRandom = &random01;
  dtPolyRef ref = 0;
  float pt[3];
  const dtStatus st = impl_->query->findRandomPoint(&filter, randomTrampoline, &ref, pt);
  tRandom = saved;
  if (dtStatusFailed(st) || !ref) return false;
  out = vec(pt);
  return true;
}

std::vector<NavLine> NavMesh::debugLines() const {
  std::vector<NavLine> lines;
  if (empty()) return lines;
  const dtNavMesh& nav = *impl_->nav;
  for (int t = 0; t < nav.getMaxTiles(); ++t) {
    const dtMeshTile* tile = nav.getTile(t);
    // getMaxTiles counts slots, not loaded tiles; an unused slot has no header.
    if (!tile || !tile->header) continue;
    for (int i = 0; i < tile->header->polyCount; ++i) {
      const dtPoly& poly = tile->polys[i];
      const dtPolyDetail& pd = tile->detailMeshes[i];
      // Detail triangles number the polygon's own vertices first and its extra detail vertices
      // after them. For a polygon with 4 vertices and a vertBase of 10, index 2 is its third
      // vertex, and index 5 is detail vertex 10 + 5 - 4 = 11.
      auto corner = [&](unsigned char k) {
        return k < poly.vertCount ? vec(&tile->verts[poly.verts[k] * 3]) : vec(&tile->detailVerts[(pd.vertBase + k - poly.vertCount) * 3]);
      };
      for (int j = 0; j < pd.triCount; ++j) {
        // Each detail triangle takes four bytes, three corner indices and one of edge flags, hence
        // the stride of 4.
        const unsigned char* tri = &tile->detailTris[(pd.triBase + static_cast<unsigned>(j)) * 4];
        const Vector3 a = corner(tri[0]), b = corner(tri[1]), c = corner(tri[2]);
        // An edge shared by two triangles is added once for each of them.
        lines.push_back({a, b});
        lines.push_back({b, c});
        lines.push_back({c, a});
      }
    }
  }
  return lines;
}

}  // namespace engine
