/*
 * Finds the navigation area of an object's geometry from its closest NavMeshArea marker, with
 * Walkable as the fallback.
 */
#include "platform/navigation/NavMeshArea.h"

#include "platform/core/GameObject.h"

HALVIK_COMPONENT_AS(engine::NavMeshArea, NavMeshArea) { type.field("area", &engine::NavMeshArea::area); }

namespace engine {

NavArea navAreaOf(GameObject& object) {
  const NavMeshArea* marker = object.getComponentInParent<NavMeshArea>();
  return marker ? marker->area : NavArea::Walkable;
}

}  // namespace engine
