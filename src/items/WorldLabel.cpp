/*
 * Projects a world point to the screen and draws a text there through the interface.
 */
#include "items/WorldLabel.h"

#include "platform/core/World.h"
#include "platform/render/Camera.h"
#include "platform/ui/Gui.h"

namespace items {

void drawWorldLabel(engine::World& world, engine::Vector3 point, const std::string& text) {
  engine::Camera* cam = engine::Camera::main(world);
  if (!cam) return;
  engine::Gui& gui = world.gui();
  const engine::Vector3 p = cam->worldToScreenPoint(point);
  gui.skin().label.alignment = engine::TextAnchor::MiddleCenter;
  // The subtraction flips the vertical axis: on a screen 1080 high, a projected y of 300 is drawn
  // at 780.
  gui.label(engine::Rect(p.x, static_cast<float>(gui.screenHeight()) - p.y, kLabelWidth, kLabelHeight), text);
}

}  // namespace items
