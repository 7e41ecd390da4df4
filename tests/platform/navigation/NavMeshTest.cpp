/*
 * Exercises baked navigation meshes at three levels: queries on a finished mesh, the bake call
 * with its error and warning reports, and the raw tile bytes and cache files underneath. The query
 * tests share one mesh baked from the small level, while the cache tests each bake into a folder
 * of their own. Expected distances follow from the level's dimensions and the 0.5 m the mesh keeps
 * from walls. The tests that damage data start from a good bake, change one thing at a time and
 * look for the reason in the reported text, so rewording a message breaks them.
 */
#include "platform/navigation/NavMesh.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <random>

#include <sys/stat.h>

#include "NavTestLevels.h"
#include "platform/navigation/NavMeshImpl.h"
#include "support/TestWorld.h"

namespace engine {
namespace {

using namespace navtest;
namespace fs = std::filesystem;

// GoogleTest builds a new fixture for each test, but smallLevelMesh() keeps its bake in a static,
// so these tests all query the same const mesh and pay for one bake.
class NavMeshSmallLevel : public ::testing::Test {
 protected:
  // A fatal failure in SetUp() keeps the test body from running, so a failed bake shows up once
  // here rather than as a string of failed queries.
  void SetUp() override { ASSERT_FALSE(mesh_->empty()); }
  std::shared_ptr<const NavMesh> mesh_ = smallLevelMesh();
};

// Each row pairs a point with a search radius. The same point appears with a short and a long
// radius for the wall and the obstacle, which shows that the radius alone decides between hit and
// miss. For the obstacle, half its 3 m side plus the 0.5 m margin gives the 2 m: out of reach at 1
// m, within reach at 2.5 m.
TEST_F(NavMeshSmallLevel, SamplingFindsTheNearestPointWithinTheDistanceOnly) {
  struct Case {
    const char* what;
    Vector3 point;
    float maxDistance;
    bool hit;
    float distance;  // expected distance of a hit, to 0.15 m
  };
  const Case cases[] = {
      {"just above the floor", {0, 0.5f, 0}, 1.0f, true, 0.5f},
      {"inside the room", {12, 0.3f, 7}, 1.0f, true, 0.3f},
      {"on the island", {21, 0.2f, 0}, 1.0f, true, 0.2f},
      {"high above the floor", {0, 50, 0}, 1.0f, false, 0},
      {"beside the level", {0, 0, 30}, 1.0f, false, 0},
      // The wall is 0.2 m thick and the mesh keeps 0.5 m from it: 0.6 m to the nearest edge.
      {"inside a wall, reaching the floor beside it", {5, 0, 6}, 1.0f, true, 0.6f},
      {"inside a wall, not reaching", {5, 0, 6}, 0.4f, false, 0},
      // The floor inside a tall hollow obstacle is cut out: its edge lies 2 m from the centre.
      {"inside the hollow obstacle", kObstacleCentre, 1.0f, false, 0},
      {"inside the hollow obstacle, reaching out", kObstacleCentre, 2.5f, true, 2.0f},
  };
  for (const Case& c : cases) {
    // A new NavHit for each row, so that a hit left over from the previous row cannot pass for
    // this one's result.
    NavHit hit;
    EXPECT_EQ(mesh_->samplePosition(c.point, c.maxDistance, hit), c.hit) << c.what;
    EXPECT_EQ(hit.hit, c.hit) << c.what;
    // After a miss there is no position to measure, so the remaining checks apply to hits only.
    if (!c.hit) continue;
    EXPECT_LE(hit.distance, c.maxDistance) << c.what;
    EXPECT_NEAR(hit.distance, c.distance, 0.15f) << c.what << " at " << hit.position;
    // Much tighter than the check above: that one compares with the level's ideal dimensions, this
    // one compares two fields of the same hit, which must agree whatever the bake rounded.
    EXPECT_NEAR(hit.distance, Vector3::distance(c.point, hit.position), 1e-4f) << c.what;
    EXPECT_EQ(hit.area, static_cast<int>(NavArea::Walkable)) << c.what;
  }
}

TEST_F(NavMeshSmallLevel, PathStatusSaysWhetherThePointCanBeReached) {
  struct Case {
    const char* what;
    Vector3 to;
    NavPathStatus status;
  };
  const Case cases[] = {
      {"open floor", kOpenTenMetres, NavPathStatus::Complete},
      {"into the room", kRoomInside, NavPathStatus::Complete},
      {"onto the island", kIsland, NavPathStatus::Partial},
      {"far off the mesh", {0, 40, 0}, NavPathStatus::Invalid},
  };
  for (const Case& c : cases) {
    NavPath path;
    // The return value is true for a partial path as well, so a caller that needs to arrive has to
    // look at the status too.
    EXPECT_EQ(mesh_->calculatePath(kOpenStart, c.to, path), c.status != NavPathStatus::Invalid) << c.what;
    EXPECT_EQ(path.status, c.status) << c.what;
    if (c.status == NavPathStatus::Invalid) {
      // An invalid path has no corners, and the continue keeps front() and back() below away from
      // an empty vector.
      EXPECT_TRUE(path.corners.empty());
      continue;
    }
    // Fatal, because the next lines read the first and last corner.
    ASSERT_GE(path.corners.size(), 2u) << c.what;
    EXPECT_LT(Vector3::distance(path.corners.front(), kOpenStart), 0.2f) << c.what;
    // A partial path stops short of the target, so its last corner is compared only when the path
    // is complete.
    if (c.status == NavPathStatus::Complete) {
      EXPECT_LT(Vector3::distance(path.corners.back(), c.to), 0.2f) << c.what;
    }
  }

  // The way into the room goes through the door gap, and the partial way to the island ends
  // at the east wall, the reachable point nearest to it.
  NavPath room;
  mesh_->calculatePath(kOpenStart, kRoomInside, room);
  bool throughDoor = false;
  for (size_t i = 1; i < room.corners.size(); ++i) {
    Vector3 a = room.corners[i - 1], b = room.corners[i];
    // The room's south wall runs along z = 2. A positive product means both ends of the segment
    // lie on the same side of it, so the segment does not cross.
    if ((a.z - 2) * (b.z - 2) > 0) continue;
    // Interpolates x where the segment meets z = 2. From (9, 0) to (11, 4) in x and z this gives 9
    // + 2 * 2 / 4 = 10, the middle of the door gap.
    const float x = a.x + (b.x - a.x) * (2 - a.z) / (b.z - a.z);
    // Assigned at each crossing, so the last one decides, which is the one that finally enters the
    // room.
    throughDoor = x > 9.25f && x < 10.75f;
  }
  EXPECT_TRUE(throughDoor);
  NavPath island;
  mesh_->calculatePath(kOpenStart, kIsland, island);
  // The east wall is centred on x = 15.1 and 0.2 m thick, so its inner face is at 15.0, and the
  // mesh ends 0.5 m before that.
  EXPECT_NEAR(island.corners.back().x, 15.0f - 0.5f, 0.3f);
}

TEST_F(NavMeshSmallLevel, RandomPointsLieOnTheMeshAndFollowTheSeed) {
  // Builds its generator anew from the seed, so two calls with the same seed feed randomPoint()
  // the same numbers and must give the same 50 points.
  auto draw = [&](unsigned seed) {
    std::mt19937 rng(seed);
    std::uniform_real_distribution<float> u(0.0f, 1.0f);
    std::vector<Vector3> pts;
    for (int i = 0; i < 50; ++i) {
      Vector3 p;
      // The callback captures the generator by reference. Captured by value, it would replay the
      // same numbers for every point.
      EXPECT_TRUE(mesh_->randomPoint([&] { return u(rng); }, p));
      NavHit hit;
      // With a reach of only 5 cm, the sample succeeds only if the point practically lies on the
      // mesh.
      EXPECT_TRUE(mesh_->samplePosition(p, 0.05f, hit)) << p;
      pts.push_back(p);
    }
    return pts;
  };
  const auto a = draw(7), b = draw(7), c = draw(8);
  EXPECT_EQ(a, b);
  EXPECT_NE(a, c);
  // A generator that misbehaves (returns 1, NaN or less than 0) must not make Detour index past
  // its tables; whatever point comes back lies on the mesh.
  for (float bad : {1.0f, NAN, -3.0f}) {
    Vector3 p;
    NavHit hit;
    // Refusing to give a point is accepted here too; only a point that is returned has to be on
    // the mesh.
    if (mesh_->randomPoint([bad] { return bad; }, p)) {
      EXPECT_TRUE(mesh_->samplePosition(p, 0.05f, hit)) << bad;
    }
  }
}

TEST_F(NavMeshSmallLevel, DebugViewCoversTheMeshWithClosedTriangles) {
  const std::vector<NavLine> lines = mesh_->debugLines();
  ASSERT_FALSE(lines.empty());
  // Three lines make one triangle, and the loop steps through them in that grouping.
  EXPECT_EQ(lines.size() % 3, 0u);
  for (size_t i = 0; i < lines.size(); i += 3) {
    // The first line must lead into the second, and the third must return to where the first
    // began.
    EXPECT_EQ(lines[i].to, lines[i + 1].from);
    EXPECT_EQ(lines[i + 2].to, lines[i].from);
    EXPECT_LT(std::fabs(lines[i].from.y), 0.5f);  // every floor of this level is at y = 0
  }
}

// Two floor triangles `length` x `width` m, the far end raised by `rise` m.
NavGeometry strip(float length, float width, float rise = 0) {
  NavGeometry g;
  g.vertices = {{0, 0, 0}, {length, rise, 0}, {length, rise, width}, {0, 0, width}};
  // Both triangles are wound so that their normals point up. Recast judges slope by the upward
  // part of the normal, so the reverse order would make the strip unwalkable whatever its size.
  g.indices = {0, 2, 1, 0, 3, 2};
  g.areas = {NavArea::Walkable, NavArea::Walkable};
  return g;
}

// Each row changes one thing in otherwise usable input, so the expected text can only come from
// that change. The strips are tiny in triangle count but huge in extent, which shows that the size
// limit does not go by the number of triangles.
TEST(NavMeshBake, BadSettingsAndGeometryAreReportedNotBaked) {
  struct Case {
    const char* what;
    NavBuildSettings settings;
    NavGeometry geometry;
    const char* error;
  };
  NavBuildSettings negativeRadius;
  negativeRadius.agentRadius = -1;
  NavBuildSettings steep;
  // The upper bound is exclusive, so exactly 90 is the smallest value refused at that end.
  steep.agentMaxSlope = 90;
  NavBuildSettings tinyCells;
  // With 1 mm cells the 30 m floor alone would be 30,000 cells long.
  tinyCells.cellSize = 0.001f;
  NavGeometry badIndex = smallLevel();
  // Indices come in threes, so index 4 belongs to triangle 4 / 3 = 1, and 1 << 20 is the 1048576
  // expected in the message.
  badIndex.indices[4] = 1 << 20;
  NavGeometry missingAreas = smallLevel();
  // Leaves one area fewer than there are triangles, which breaks the rule of three indices for
  // each area.
  missingAreas.areas.pop_back();
  const Case cases[] = {
      {"negative radius", negativeRadius, smallLevel(), "agentRadius must be >= 0"},
      {"vertical slope", steep, smallLevel(), "agentMaxSlope must be in [0, 90)"},
      {"grid too fine", tinyCells, smallLevel(), "raise cellSize"},
      {"index out of range", {}, badIndex, "triangle 1 refers to vertex 1048576"},
      {"areas missing", {}, missingAreas, "need 3 per triangle"},
      // A strip of four corners, 31.7 km long, or 22 km across: the first would rasterise for
      // seconds, the second overflows Detour's 16-bit bounding volumes.
      {"31.7 km strip", {}, strip(31700, 2), "navigation bake too large"},
      {"22 km across", {}, strip(22000, 3), "navigation bake too large"},
      {"31.7 km tall", {}, strip(2, 2, 31700), "navigation bake too large"},
      // Recast traces a sliver's long edge cell by cell, in time growing with its square.
      {"8.4 km sliver", {}, strip(8416, 4), "navigation bake too large"},
  };
  for (const Case& c : cases) {
    const NavBakeResult r = NavMesh::bake(c.geometry, c.settings);
    EXPECT_FALSE(r.ok) << c.what;
    EXPECT_NE(r.error.find(c.error), std::string::npos) << c.what << ": " << r.error;
    // A failed bake still hands back a mesh object, an empty one, so callers can query it without
    // a null check and simply get false.
    ASSERT_TRUE(r.mesh) << c.what;
    EXPECT_TRUE(r.mesh->empty());
    NavHit hit;
    NavPath path;
    EXPECT_FALSE(r.mesh->samplePosition({0, 0, 0}, 100, hit));
    EXPECT_FALSE(r.mesh->calculatePath({0, 0, 0}, {1, 0, 0}, path));
  }
}

// Nothing to walk on is a valid outcome, unlike bad input: ok stays true and a single warning
// tells of it. Both ways of getting there are covered, no triangles at all and triangles that are
// all marked not walkable.
TEST(NavMeshBake, NothingWalkableGivesAnEmptyMeshWithAWarning) {
  NavGeometry g;
  g.addBox({0, 0.5f, 0}, {4, 1, 4}, {}, NavArea::NotWalkable);
  for (const NavGeometry& geometry : {NavGeometry{}, g}) {
    const NavBakeResult r = NavMesh::bake(geometry, {});
    EXPECT_TRUE(r.ok) << r.error;
    EXPECT_TRUE(r.mesh->empty());
    ASSERT_EQ(r.warnings.size(), 1u);
    EXPECT_NE(r.warnings[0].find("empty"), std::string::npos);
  }
}

// Detour stores a tile as one block of bytes in which polygons refer to vertices, neighbours and
// detail triangles by index. The test works out where each section starts, damages one field per
// case and expects validateTileData() to refuse the bytes with a matching reason.
TEST(NavMeshTile, ValidationRejectsIndicesDetourWouldFollowBlindly) {
  const NavBakeResult r = NavMesh::bake(smallLevel(), {});
  ASSERT_TRUE(r.ok);
  const dtMeshTile* tile = r.mesh->detourMesh()->getTile(0);
  // A copy, because the damage must not reach the tile that the live mesh is using.
  const std::vector<unsigned char> good(tile->data, tile->data + tile->dataSize);
  std::string why;
  // The undamaged bytes have to pass first; otherwise the refusals below would prove nothing about
  // the damage.
  ASSERT_TRUE(navdetail::validateTileData(good.data(), good.size(), why)) << why;

  // Rounds up to a multiple of 4, as Detour pads each section: 13 becomes 16, and 16 stays 16.
  auto align4 = [](size_t x) { return (x + 3) & ~size_t(3); };
  const dtMeshHeader& h = *tile->header;
  // From here on each offset is the previous one plus the padded size of the section before it, in
  // Detour's order: header, vertices, polygons, links, detail meshes, detail vertices, detail
  // triangles. A wrong size in one step shifts all later ones.
  const size_t vertsAt = align4(sizeof(dtMeshHeader));
  const size_t polysAt = vertsAt + align4(sizeof(float) * 3 * h.vertCount);
  const size_t detailsAt = polysAt + align4(sizeof(dtPoly) * h.polyCount) + align4(sizeof(dtLink) * h.maxLinkCount);
  const size_t detailVertsAt = detailsAt + align4(sizeof(dtPolyDetail) * h.detailMeshCount);
  const size_t detailTrisAt = detailVertsAt + align4(sizeof(float) * 3 * h.detailVertCount);
  // Returns a reference into the vector's own bytes, so it holds only until the vector is resized.
  auto header = [](std::vector<unsigned char>& d) -> dtMeshHeader& { return *reinterpret_cast<dtMeshHeader*>(d.data()); };
  auto detail = [&](std::vector<unsigned char>& d, int poly) -> dtPolyDetail& {
    return reinterpret_cast<dtPolyDetail*>(&d[detailsAt])[poly];
  };
  struct Case {
    const char* what;
    std::function<void(std::vector<unsigned char>&)> damage;
    const char* why;
  };
  const Case cases[] = {
      {"cut short", [](auto& d) { d.resize(d.size() - 8); }, "size does not match"},
      {"corner index", [&](auto& d) { reinterpret_cast<dtPoly*>(&d[polysAt])->verts[0] = 0xfff0; }, "corner index out of range"},
      {"neighbour index", [&](auto& d) { reinterpret_cast<dtPoly*>(&d[polysAt])->neis[0] = 0x7ff0; }, "neighbour index"},
      {"wrong magic", [](auto& d) { d[0] ^= 0xff; }, "not a navigation mesh tile"},
      {"detail mesh without triangles", [&](auto& d) { detail(d, 0).triCount = 0; }, "without detail triangles"},
      {"detail triangles without a boundary edge",
       [&](auto& d) {
         // A detail triangle takes four bytes: three corner indices, then the edge flags. Clearing
         // the fourth byte of each triangle of polygon 1 leaves none marked as outline. With
         // triBase 2 and t = 1, the byte is 4 * 3 + 3 = 15 past the section's start.
         for (unsigned t = 0; t < detail(d, 1).triCount; ++t) d[detailTrisAt + 4 * (detail(d, 1).triBase + t) + 3] = 0;
       },
       "without a detail boundary edge"},
      {"tiny tile", [&](auto& d) { header(d).bmax[0] = header(d).bmin[0] + 1e-6f; }, "empty or inverted"},
      {"zero-width tile", [&](auto& d) { header(d).bmax[2] = header(d).bmin[2]; }, "empty or inverted"},
      {"inverted tile", [&](auto& d) { std::swap(header(d).bmin[0], header(d).bmax[0]); }, "empty or inverted"},
      {"far-flung tile", [&](auto& d) { header(d).bmin[0] = -3e38f; }, "out of range"},
      {"vertex outside the tile", [&](auto& d) { reinterpret_cast<float*>(&d[vertsAt])[0] = 1e30f; }, "outside the tile"},
  };
  for (const Case& c : cases) {
    // Starts from the good bytes again, so that damage from earlier cases does not add up.
    std::vector<unsigned char> d = good;
    c.damage(d);
    EXPECT_FALSE(navdetail::validateTileData(d.data(), d.size(), why)) << c.what;
    EXPECT_NE(why.find(c.why), std::string::npos) << c.what << ": " << why;
  }
}

// Gives each test its own temporary directory, so no test finds another's cache files. folder()
// only names a subfolder and does not create it; the first bake is expected to do that.
class NavMeshCache : public ::testing::Test {
 protected:
  testing_support::TempDir dir;
  std::string folder() const { return (dir.path() / "navcache").string(); }
};

// The cache file is chosen by a key made from geometry and settings. Equal input must find the
// stored bake, and a change to either must lead to a new key and a new file.
TEST_F(NavMeshCache, SecondBakeComesFromTheCacheAndNewGeometryBakesAgain) {
  const NavGeometry level = smallLevel();
  const NavBakeResult first = NavMesh::bake(level, {}, folder());
  ASSERT_TRUE(first.ok) << first.error;
  EXPECT_FALSE(first.fromCache);
  EXPECT_TRUE(fs::exists(first.cacheFile));
  EXPECT_EQ(fs::path(first.cacheFile).parent_path(), fs::path(folder()));

  const NavBakeResult second = NavMesh::bake(level, {}, folder());
  ASSERT_TRUE(second.ok);
  EXPECT_TRUE(second.fromCache);
  EXPECT_TRUE(second.warnings.empty());
  // The mesh read from disk must behave like the one baked in memory, down to identical path
  // corners.
  EXPECT_EQ(second.mesh->polygonCount(), first.mesh->polygonCount());
  NavPath a, b;
  first.mesh->calculatePath(kOpenStart, kRoomInside, a);
  second.mesh->calculatePath(kOpenStart, kRoomInside, b);
  EXPECT_EQ(a.corners, b.corners);

  // Moving a wall of the room, or changing a setting, is another bake with another file.
  NavGeometry moved = level;
  // Counts eight vertices to a box, so 40 is the first vertex of box 5, the room's south wall west
  // of the door. Reordering smallLevelBoxes() would move a different box.
  moved.vertices[5 * 8].x += 0.5f;
  NavBuildSettings wider;
  wider.agentRadius = 0.6f;
  for (const auto& [geometry, settings] : {std::pair{moved, NavBuildSettings{}}, std::pair{level, wider}}) {
    const NavBakeResult other = NavMesh::bake(geometry, settings, folder());
    EXPECT_FALSE(other.fromCache);
    EXPECT_NE(other.cacheFile, first.cacheFile);
    EXPECT_NE(other.key, first.key);
  }
  // One file from the first bake and one from each change. The second bake added none, and the new
  // ones did not remove the old.
  EXPECT_EQ(std::distance(fs::directory_iterator(folder()), fs::directory_iterator()), 3);
}

// The cache is only a shortcut: a file that cannot be used costs a warning and a new bake, never a
// failed one.
TEST_F(NavMeshCache, DamagedCacheFileIsIgnoredAndReplaced) {
  const NavGeometry level = smallLevel();
  const NavBakeResult original = NavMesh::bake(level, {}, folder());
  ASSERT_TRUE(original.ok);
  std::vector<char> good;
  {
    std::ifstream in(original.cacheFile, std::ios::binary);
    good.assign(std::istreambuf_iterator<char>(in), {});
  }
  struct Case {
    const char* what;
    std::function<void(std::vector<char>&)> damage;
    const char* why;
  };
  const Case cases[] = {
      {"empty file", [](auto& d) { d.clear(); }, "shorter than its header"},
      {"truncated", [](auto& d) { d.resize(d.size() / 2); }, "truncated"},
      {"byte flipped in the mesh", [](auto& d) { d[d.size() / 2] ^= 0x5a; }, "checksum mismatch"},
      {"foreign file", [](auto& d) { std::fill(d.begin(), d.begin() + 8, 'x'); }, "not a navigation cache file"},
      {"huge size field", [](auto& d) { d[24 + 7] = 0x7f; }, "data size out of range"},
  };
  for (const Case& c : cases) {
    // Damages a copy of the good bytes, so each case shows one kind of damage alone.
    std::vector<char> bytes = good;
    c.damage(bytes);
    {
      // The inner scope closes the stream, which flushes the bytes to disk before the bake below
      // reads the file.
      std::ofstream out(original.cacheFile, std::ios::binary | std::ios::trunc);
      out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    }
    const NavBakeResult r = NavMesh::bake(level, {}, folder());
    EXPECT_TRUE(r.ok) << c.what;
    EXPECT_FALSE(r.fromCache) << c.what;
    // Fatal, because the next lines index the first warning. It must name both the file and the
    // reason.
    ASSERT_EQ(r.warnings.size(), 1u) << c.what;
    EXPECT_NE(r.warnings[0].find(original.cacheFile), std::string::npos) << r.warnings[0];
    EXPECT_NE(r.warnings[0].find(c.why), std::string::npos) << c.what << ": " << r.warnings[0];
    EXPECT_EQ(r.mesh->polygonCount(), original.mesh->polygonCount()) << c.what;
    // The rebuilt bake replaced the damaged file.
    EXPECT_TRUE(NavMesh::bake(level, {}, folder()).fromCache) << c.what;
  }
}

// A cache file whose checksum is right but whose mesh Detour cannot use (here: detail meshes
// without triangles, which crash Detour's closest-point search) is baked again and replaced.
TEST_F(NavMeshCache, WellFormedFileWithAnUnusableMeshIsBakedAgain) {
  const NavGeometry level = smallLevel();
  const NavBakeResult original = NavMesh::bake(level, {}, folder());
  ASSERT_TRUE(original.ok);
  const dtMeshTile* tile = original.mesh->detourMesh()->getTile(0);
  std::vector<unsigned char> bad(tile->data, tile->data + tile->dataSize);
  const dtMeshHeader& h = *tile->header;
  auto align4 = [](size_t x) { return (x + 3) & ~size_t(3); };
  const size_t detailsAt = align4(sizeof(dtMeshHeader)) + align4(sizeof(float) * 3 * h.vertCount) +
                           align4(sizeof(dtPoly) * h.polyCount) + align4(sizeof(dtLink) * h.maxLinkCount);
  // Breaks every polygon rather than one, so that whichever polygon a search came to would be
  // affected.
  for (int i = 0; i < h.polyCount; ++i) reinterpret_cast<dtPolyDetail*>(&bad[detailsAt])[i].triCount = 0;
  std::string why;
  // Written through the regular writer with the original key, so key and checksum both fit and
  // only the check of the tile itself can turn the file down.
  ASSERT_TRUE(navdetail::writeCacheFile(original.cacheFile, original.key, bad.data(), bad.size(), why)) << why;

  const NavBakeResult r = NavMesh::bake(level, {}, folder());
  EXPECT_TRUE(r.ok);
  EXPECT_FALSE(r.fromCache);
  ASSERT_EQ(r.warnings.size(), 1u);
  // This is the reason validateTileData() gives for the same damage, now passed on in the bake's
  // warning.
  EXPECT_NE(r.warnings[0].find("without detail triangles"), std::string::npos) << r.warnings[0];
  NavHit hit;
  // The point lies well outside the level, so the search has to work out the closest point on the
  // mesh rather than find one directly below.
  EXPECT_TRUE(r.mesh->samplePosition({30, 0, 30}, 100, hit));  // the closest-point search Detour crashed in
  EXPECT_TRUE(NavMesh::bake(level, {}, folder()).fromCache);
}

// The temporary file of a cache write gets a fresh name and is created exclusively: a file or
// symbolic link planted under the old fixed name is left alone and nothing outside is written.
TEST_F(NavMeshCache, PlantedTemporaryLinkIsNotFollowed) {
  const NavGeometry level = smallLevel();
  // The folder normally appears with the first bake, but the link has to be in place before that.
  fs::create_directories(folder());
  const fs::path outside = dir.path() / "outside.txt";
  { std::ofstream(outside) << "keep me"; }
  const uint64_t key = NavMesh::cacheKey(level, {});
  char name[32];
  // Sixteen zero-padded hex digits plus ".bin" need 21 bytes with the terminator, so 32 are
  // enough.
  std::snprintf(name, sizeof(name), "%016llx.bin", static_cast<unsigned long long>(key));
  fs::create_symlink(outside, fs::path(folder()) / (std::string(name) + ".tmp"));

  const NavBakeResult r = NavMesh::bake(level, {}, folder());
  ASSERT_TRUE(r.ok) << r.error;
  // GoogleTest evaluates the streamed text only when the check fails, so warnings[0] is not read
  // while the list is empty.
  EXPECT_TRUE(r.warnings.empty()) << r.warnings[0];
  std::ifstream in(outside);
  // Had the cache write followed the link, the mesh bytes would have replaced this text.
  EXPECT_EQ(std::string(std::istreambuf_iterator<char>(in), {}), "keep me");
  EXPECT_TRUE(NavMesh::bake(level, {}, folder()).fromCache);
  // No temporary file is left behind beside the cache file and the planted link.
  EXPECT_EQ(std::distance(fs::directory_iterator(folder()), fs::directory_iterator()), 2);
}

// A pipe under the cache file's name would block the read forever.
TEST_F(NavMeshCache, CacheNameTakenByAPipeIsReplaced) {
  const NavGeometry level = smallLevel();
  const NavBakeResult first = NavMesh::bake(level, {}, folder());
  ASSERT_TRUE(first.ok);
  // A first bake supplies the exact file name; the file then makes way for a pipe of the same
  // name.
  fs::remove(first.cacheFile);
  ASSERT_EQ(::mkfifo(first.cacheFile.c_str(), 0644), 0);
  const NavBakeResult r = NavMesh::bake(level, {}, folder());
  // Getting here at all shows that the bake did not wait on the pipe. The single warning explains
  // why the cache was passed over, and the last bake shows that a regular file has taken its
  // place.
  ASSERT_EQ(r.warnings.size(), 1u);
  EXPECT_NE(r.warnings[0].find("not a regular file"), std::string::npos) << r.warnings[0];
  EXPECT_TRUE(NavMesh::bake(level, {}, folder()).fromCache);
}

}  // namespace
}  // namespace engine
