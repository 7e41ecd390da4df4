// The "level" event of the trace: what a plot needs to draw the level from above, written once
// per scene load at the end of the first frame after it (when the navigation mesh has baked):
// each static level collider as the four corners of its footprint with its height range, and
// the navigation mesh's edges.
#include <algorithm>
#include <cmath>

#include "platform/core/GameObject.h"
#include "platform/core/Transform.h"
#include "platform/core/World.h"
#include "platform/diagnostics/Trace.h"
#include "platform/navigation/NavSceneGeometry.h"
#include "platform/navigation/NavigationSystem.h"
#include "platform/physics/Collider.h"

namespace engine {

void TraceSystem::writeLevel() {
  drainLog();
  beginEvent(json_, "level", world_.time().time);
  json_.beginArray("colliders");
  for (Collider* c : world_.findObjectsOfType<Collider>()) {
    if (!isStaticLevelCollider(*c)) continue;
    const ShapeDesc shape = c->shape();
    Vector3 half, mid;
    switch (shape.type) {
      case ShapeType::Box: half = shape.size * 0.5f; break;
      case ShapeType::Sphere: half = Vector3(1, 1, 1) * std::fabs(shape.radius); break;
      case ShapeType::Capsule: {
        const float r = std::fabs(shape.radius);
        half = {r, r, r};
        half[std::clamp(shape.axis, 0, 2)] = std::max(r, std::fabs(shape.height) * 0.5f);
        break;
      }
      case ShapeType::Mesh:
        if (!shape.mesh || shape.mesh->vertices.empty()) continue;
        {
          Vector3 lo = shape.mesh->vertices.front(), hi = lo;
          for (const Vector3& v : shape.mesh->vertices) {
            lo = {std::min(lo.x, v.x), std::min(lo.y, v.y), std::min(lo.z, v.z)};
            hi = {std::max(hi.x, v.x), std::max(hi.y, v.y), std::max(hi.z, v.z)};
          }
          half = (hi - lo) * 0.5f;
          mid = (hi + lo) * 0.5f;  // the mesh's own box centre
        }
        break;
      case ShapeType::None: continue;
    }
    const Transform& t = c->transform();
    Vector3 corners[8];
    float bottom = INFINITY, top = -INFINITY;
    for (int i = 0; i < 8; ++i) {
      const Vector3 local = shape.center + mid + Vector3((i & 1) ? half.x : -half.x, (i & 2) ? half.y : -half.y,
                                                   (i & 4) ? half.z : -half.z);
      corners[i] = t.transformPoint(local);
      bottom = std::min(bottom, corners[i].y);
      top = std::max(top, corners[i].y);
    }
    json_.beginObject();
    json_.field("name", c->gameObject().name());
    // Footprint: the bottom face's corners in order around it, as [x, z].
    json_.beginArray("footprint");
    for (int i : {0, 1, 5, 4}) {
      json_.beginArray();
      json_.field({}, static_cast<double>(corners[i].x));
      json_.field({}, static_cast<double>(corners[i].z));
      json_.endArray();
    }
    json_.endArray();
    json_.field("bottom", bottom);
    json_.field("top", top);
    json_.endObject();
  }
  json_.endArray();
  json_.beginArray("navmesh");  // edges as [x1, z1, x2, z2]
  if (NavigationSystem* nav = NavigationSystem::find(world_))
    for (const NavLine& l : nav->mesh().debugLines()) {
      json_.beginArray();
      json_.field({}, static_cast<double>(l.from.x));
      json_.field({}, static_cast<double>(l.from.z));
      json_.field({}, static_cast<double>(l.to.x));
      json_.field({}, static_cast<double>(l.to.z));
      json_.endArray();
    }
  json_.endArray();
  writeLine(json_.finish());
}

}  // namespace engine
