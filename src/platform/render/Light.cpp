/*
 * Puts each waking light on the RenderSystem's list, from which frames are built, and binds the
 * field names used in scene files to the members that hold them.
 */
#include "platform/render/Light.h"

#include "platform/core/World.h"
#include "platform/render/RenderSystem.h"

namespace engine {

void Light::awake() { world().system<RenderSystem>().add(*this); }

}  // namespace engine

HALVIK_COMPONENT_AS(engine::Light, Light) {
  type.field("lightType", &engine::Light::type);  // "type" names the component in files
  type.field("color", &engine::Light::color);
  type.field("intensity", &engine::Light::intensity);
  type.field("range", &engine::Light::range);
  type.field("spotAngle", &engine::Light::spotAngle);
  type.field("castShadows", &engine::Light::castShadows);
}
