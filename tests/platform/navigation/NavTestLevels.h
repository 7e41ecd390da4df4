#pragma once
// Levels built in code for the navigation tests and benchmark.
#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "platform/navigation/NavGeometry.h"
#include "platform/navigation/NavMesh.h"
#include "platform/navigation/ObjMesh.h"

namespace navtest {

using engine::NavArea;
using engine::NavGeometry;
using engine::NavPlacement;
using engine::Vector3;

// The small level: a 30 x 20 m floor (top at y = 0) inside 3 m walls; in its north-east
// corner a room (x 5..15, z 2..10) entered only through a 1.5 m door gap in its south wall
// (x 9.25..10.75); a tall hollow obstacle box; and an island slab east of the outer wall that
// no path reaches.
inline constexpr Vector3 kOpenStart{-12, 0, 0};
inline constexpr Vector3 kOpenTenMetres{-2, 0, 0};  // 10 m east of kOpenStart, nothing between
inline constexpr Vector3 kRoomInside{12, 0, 7};
inline constexpr Vector3 kDoorGap{10, 0, 2};
inline constexpr Vector3 kIsland{21, 0, 0};
inline constexpr Vector3 kObstacleCentre{-8, 0, -5};
inline constexpr Vector3 kObstacleSize{3, 2.5f, 3};

struct LevelBox {
  Vector3 center, size;
  NavArea area = NavArea::Walkable;
};

// A 0.2 m thick wall from (x0, z0) to (x1, z1).
inline LevelBox wall(float x0, float z0, float x1, float z1, float height = 3.0f) {
  const float t = 0.2f;
  return {{(x0 + x1) * 0.5f, height * 0.5f, (z0 + z1) * 0.5f}, {std::max(x1 - x0, t), height, std::max(z1 - z0, t)}};
}

inline std::vector<LevelBox> smallLevelBoxes() {
  return {
      {{0, -0.1f, 0}, {30, 0.2f, 20}},  // floor
      wall(-15.1f, 10.1f, 15.1f, 10.1f),
      wall(-15.1f, -10.1f, 15.1f, -10.1f),
      wall(15.1f, -10.1f, 15.1f, 10.1f),
      wall(-15.1f, -10.1f, -15.1f, 10.1f),
      wall(5.0f, 2.0f, 9.25f, 2.0f),  // the room's south wall, west of the door
      wall(10.75f, 2.0f, 15.0f, 2.0f),
      wall(5.0f, 2.0f, 5.0f, 10.0f),
      {{kObstacleCentre.x, kObstacleSize.y * 0.5f, kObstacleCentre.z}, kObstacleSize, NavArea::NotWalkable},
      {{21, -0.1f, 0}, {6, 0.2f, 6}},  // the island
  };
}

inline NavGeometry smallLevel() {
  NavGeometry g;
  for (const LevelBox& b : smallLevelBoxes()) g.addBox(b.center, b.size, {}, b.area);
  return g;
}

// The small level baked with default settings, once per test program.
inline std::shared_ptr<const engine::NavMesh> smallLevelMesh() {
  static const std::shared_ptr<const engine::NavMesh> mesh = engine::NavMesh::bake(smallLevel(), {}).mesh;
  return mesh;
}

// A two-storey house of realistic size: 16 x 12 m per floor, rooms north and south of a
// 2 m hall with 1 m door gaps (and doors between neighbouring rooms), furniture as obstacles,
// and a stair ramp in the hall (x 1..6, 31 degrees) through a well in the upper floor.
inline NavGeometry houseLevel() {
  NavGeometry g;
  const float storey = 3.0f;
  for (int floor = 0; floor < 2; ++floor) {
    const float y = floor * storey;
    auto slab = [&](float x0, float z0, float x1, float z1) {
      g.addBox({(x0 + x1) * 0.5f, y - 0.1f, (z0 + z1) * 0.5f}, {x1 - x0, 0.2f, z1 - z0}, {}, NavArea::Walkable);
    };
    if (floor == 0) {
      slab(-8, -6, 8, 6);
    } else {
      slab(-8, 1, 8, 6);
      slab(-8, -6, 8, -1);
      slab(-8, -1, 1, 1);
      slab(6, -1, 8, 1);
    }
    auto wall = [&](float x0, float z0, float x1, float z1) {
      const float t = 0.15f;
      g.addBox({(x0 + x1) * 0.5f, y + storey * 0.5f, (z0 + z1) * 0.5f}, {std::max(x1 - x0, t), storey, std::max(z1 - z0, t)}, {},
               NavArea::Walkable);
    };
    wall(-8.1f, -6.1f, 8.1f, -6.1f);
    wall(-8.1f, 6.1f, 8.1f, 6.1f);
    wall(-8.1f, -6.1f, -8.1f, 6.1f);
    wall(8.1f, -6.1f, 8.1f, 6.1f);
    // Three rooms each side of the hall: x -8..-2, -2..3, 3..8.
    const float xs[4] = {-8, -2, 3, 8};
    for (int r = 0; r < 3; ++r) {
      const float door = (xs[r] + xs[r + 1]) * 0.5f;
      for (float z : {1.0f, -1.0f}) {
        wall(xs[r], z, door - 0.5f, z);
        wall(door + 0.5f, z, xs[r + 1], z);
      }
      if (r > 0) {
        // Partition walls with a door half-way along each room.
        wall(xs[r], 1.0f, xs[r], 3.0f);
        wall(xs[r], 4.0f, xs[r], 6.0f);
        wall(xs[r], -6.0f, xs[r], -4.0f);
        wall(xs[r], -3.0f, xs[r], -1.0f);
      }
    }
    const Vector3 furniture[][2] = {
        {{-6.0f, 0.4f, 4.0f}, {1.6f, 0.8f, 2.0f}},   // bed
        {{-4.5f, 1.0f, 5.5f}, {1.2f, 2.0f, 0.6f}},   // wardrobe
        {{0.5f, 0.4f, 3.5f}, {2.0f, 0.8f, 1.0f}},    // table
        {{5.5f, 0.45f, 5.0f}, {2.2f, 0.9f, 0.9f}},   // sofa
        {{-5.0f, 0.45f, -3.5f}, {0.8f, 0.9f, 2.5f}}, // counter
        {{0.0f, 0.5f, -4.5f}, {1.0f, 1.0f, 1.0f}},   // cupboard
        {{5.5f, 0.3f, -3.0f}, {0.6f, 0.6f, 0.6f}},   // chair
    };
    for (const auto& f : furniture) g.addBox({f[0].x, y + f[0].y, f[0].z}, f[1], {}, NavArea::NotWalkable);
  }
  const std::vector<Vector3> ramp = {{1, 0, -0.9f}, {1, 0, 0.9f}, {6, storey, 0.9f}, {6, storey, -0.9f}};
  g.addMesh(ramp, {0, 1, 2, 0, 2, 3}, {}, NavArea::Walkable);
  return g;
}

inline std::string navTestObjPath() { return std::string(HALVIK_TEST_DATA_DIR) + "/levels/nav_test.obj"; }

// Settings for nav_test.obj, the values its geometry was made for.
inline engine::NavBuildSettings navTestSettings() {
  engine::NavBuildSettings s;
  s.agentRadius = 0.6f;
  s.agentHeight = 2.0f;
  s.agentMaxClimb = 0.9f;
  s.cellSize = 0.3f;
  s.cellHeight = 0.2f;
  return s;
}

}  // namespace navtest
