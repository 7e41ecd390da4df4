/*
 * Joins the InterfaceSystem on waking and makes the blur radius a field that scenes can set by
 * name.
 */
#include "platform/interface/BlurSource.h"

#include "platform/core/World.h"
#include "platform/interface/InterfaceSystem.h"

namespace engine {

void BlurSource::awake() { world().system<InterfaceSystem>().add(*this); }

}  // namespace engine

HALVIK_COMPONENT_AS(engine::BlurSource, BlurSource) { type.field("radius", &engine::BlurSource::radius); }
