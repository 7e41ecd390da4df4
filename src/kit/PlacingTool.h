#pragma once
// PlacingTool: the kit's placing tool, as far as placing areas go: aimed along a ray, it puts
// an instance of Item where the ray meets a PlacingArea that accepts the tool's keys (on the
// area's own spot when the area snaps), and nowhere else.
//
// Engine moments: none. Messages: none. Routines: none.
#include <string>
#include <vector>

#include "platform/core/Component.h"
#include "platform/core/GameObject.h"
#include "platform/math/LayerMask.h"

class PlacingTool : public engine::Component {
 public:
  std::vector<std::string> KeyPair;            // the tool's keys; default none
  engine::Ref<engine::GameObject> Item;        // template placed; default none
  float Distance = 3.0f;                       // metres the tool reaches
  engine::LayerMask Layers = engine::LayerMask::defaultQuery();

  /// Places Item where the ray first meets a collider, when that collider belongs to a
  /// PlacingArea that accepts KeyPair. Answers the placed object, or nullptr.
  engine::GameObject* Place(engine::Vector3 origin, engine::Vector3 direction);
};
