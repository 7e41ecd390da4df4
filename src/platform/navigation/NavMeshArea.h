#pragma once
// NavMeshArea: marks an object (and everything below it, unless a nearer marker says
// otherwise) as walkable level geometry or as an obstacle for navigation bakes. Static
// colliders without a marker are walkable: floors yield mesh, walls and furniture tops yield
// mesh only where an agent fits. "Not Walkable" geometry yields none and cuts the mesh out
// of the space it fills (the floor inside a wardrobe stays off limits).
//
// Engine moments: none (read by the bakes). Messages: none. Routines: none.
#include "platform/core/Component.h"
#include "platform/navigation/NavTypes.h"

namespace engine {

class NavMeshArea : public Component {
 public:
  NavArea area = NavArea::NotWalkable;  ///< "Walkable" or "Not Walkable"; default "Not Walkable"
};

/// The area of `object`'s geometry: that of its nearest NavMeshArea marker, else Walkable.
NavArea navAreaOf(GameObject& object);

}  // namespace engine

HALVIK_ENUM(engine::NavArea, {{"Walkable", engine::NavArea::Walkable}, {"Not Walkable", engine::NavArea::NotWalkable}})
