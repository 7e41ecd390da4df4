/*
 * Casts a single ray for each Place call and lets what it hits decide: the PlacingArea is looked
 * up from that object through its parents, then asked whether it accepts the tool's keys.
 */
#include "kit/PlacingTool.h"

#include "items/PlacingArea.h"
#include "platform/core/World.h"
#include "platform/physics/Physics.h"

engine::GameObject* PlacingTool::Place(engine::Vector3 origin, engine::Vector3 direction) {
  engine::GameObject* templ = Item.get();
  engine::RaycastHit hit;
  if (!templ || !engine::Physics::raycast(world(), origin, direction, hit, Distance, Layers)) return nullptr;
  engine::GameObject* target = hit.gameObject.get();
  PlacingArea* area = target ? target->getComponentInParent<PlacingArea>() : nullptr;
  if (!area || !area->KeyPairChecker(KeyPair)) return nullptr;
  // A snapping area supplies both position and rotation; otherwise the copy stands at the hit
  // point, unrotated even when the area is turned.
  const engine::Transform& spot = area->transform();
  return area->Snap ? &world().instantiate(*templ, spot.position(), spot.rotation())
                    : &world().instantiate(*templ, hit.point, engine::Quaternion::identity());
}

HALVIK_COMPONENT(PlacingTool) {
  type.field("KeyPair", &PlacingTool::KeyPair);
  type.field("Item", &PlacingTool::Item);
  type.field("Distance", &PlacingTool::Distance);
  type.field("Layers", &PlacingTool::Layers);
}
