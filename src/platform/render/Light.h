#pragma once
// A light source: the house's lamps, which the game switches with their `enabled` flag (for
// instance on only while the player is near). RenderSystem hands the enabled lights of active
// objects to the backend with each frame.
// Engine moments: awake (joins the RenderSystem). Messages: none. Routines: none.
#include "platform/core/Component.h"
#include "platform/math/Color.h"

namespace engine {

enum class LightType { Spot, Directional, Point };

class Light : public Component {
 public:
  Light() = default;
  Light(const Light&) = default;

  void awake() override;

  LightType type = LightType::Point;  // scene field "lightType": "Spot", "Directional" or "Point"
  Color color = Color::white();       // 0..1
  float intensity = 1.0f;             // multiplier, >= 0
  float range = 10.0f;                // metres (point and spot lights)
  float spotAngle = 30.0f;            // degrees, full cone angle (spot lights)
  bool castShadows = false;
};

}  // namespace engine

HALVIK_ENUM(engine::LightType, {{"Spot", engine::LightType::Spot},
                                {"Directional", engine::LightType::Directional},
                                {"Point", engine::LightType::Point}})
